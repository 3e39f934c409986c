// 森林入场动画: the intro's timeline (60.9 s from the scene's creation to the house), its fades and
// the skip paths.
#include "game/frontend/forest_intro.h"

#include <algorithm>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "game/state/fade.h"
#include "game/state/ref_helpers.h"
#include "game/state/settings_keys.h"
#include "game/state/texts.h"

using engine::FadePanel;
using engine::Object;
using engine::Ref;
using engine::Sequence;
using engine::seconds;

// Runs the forest intro as one timed sequence started on waking, while the frame update keeps its
// own counter for the early exit. The timeline, the Pause action and the skip operation all end by
// loading "Scene".
void 森林入场动画::awake() { startSequence(入场动画()); }

void 森林入场动画::update() {
    time += 时钟().deltaTime();
    if (time < 跳过保护) return;
    auto* in = world().subsystem<engine::Input>();
    if (!in) {
        // Logged once because this branch would otherwise repeat every frame.
        engine::logOnce(engine::LogLevel::Warn, "森林入场动画: no input subsystem, Escape cannot skip the intro");
        return;
    }
    if (in->getActionDown(engine::Action::Pause)) world().loadScene("Scene");
}

// Has no opening delay, unlike the Pause action in the update.
void 森林入场动画::跳过动画() { world().loadScene("Scene"); }

Sequence 森林入场动画::入场动画() {
    setActive(奶奶, false);
    startSequence(淡出模块(黑幕, 0.4f));
    co_await seconds(2);

    if (跳过)
        if (auto t = game::按语言(world().settings(), {"Skip", "跳过"})) 跳过->setText(std::string(*t));
    co_await seconds(20);

    if (auto* ambience = 玩家相机 ? 玩家相机->getComponent<engine::AudioSource>() : nullptr) ambience->play();
    co_await seconds(28);

    // Reached 50 s in, after waits of 2, 20 and 28 s; the blow follows at 55.2 s.
    setActive(奶奶, true);
    co_await seconds(3);

    setActive(奶奶出现音频, true);
    co_await seconds(2.2);

    setActive(被打音效, true);
    if (奶奶动画) 奶奶动画->crossFade("Hit");
    co_await seconds(0.7);

    setActive(血屏, true);
    co_await seconds(2);

    startSequence(淡入模块(黑幕, 0.4f));
    // Gives the fade, which runs alongside, three seconds before the scene is replaced.
    co_await seconds(3);

    world().loadScene("Scene");
}

Sequence 森林入场动画::淡入模块(Ref<FadePanel> 面板, float 速率) { co_await game::淡变(时钟(), 面板, 0, 1, 速率); }

Sequence 森林入场动画::淡出模块(Ref<FadePanel> 面板, float 速率) { co_await game::淡变(时钟(), 面板, 1, 0, 速率); }

REGISTER_COMPONENT(森林入场动画)
