// 尝试通关: the front door's locks, the attempt and the escape. 大门通关结局: the ending scene.
#include "game/escapes/main_door.h"

#include "engine/anim/animation.h"
#include "engine/core/flags.h"
#include "engine/core/world.h"
#include "game/enemies/teddy_summon.h"
#include "game/items/pickup.h"
#include "game/player/player_control.h"
#include "game/state/fade.h"
#include "game/state/new_game.h"
#include "game/state/ref_helpers.h"
#include "game/state/settings_keys.h"

using engine::FadePanel;
using engine::Object;
using engine::Ref;
using engine::Sequence;
using engine::seconds;

namespace {

// Lets the player out through the front door once seven static flags are all true, then plays one
// of four endings in a separate scene. The door component sets the flags when it wakes and tests
// them when the door is tried, starting either the escape sequence or the pickup component's
// refusal. The ending component starts its sequence on waking, chooses a branch from the
// difficulty setting and a static teddy bear flag, and finishes in the main menu. Fades run as
// sequences of their own, so the waits in the main sequences set the pace.
engine::Animation* animationOf(const Ref<Object>& o) { return o ? o->getComponent<engine::Animation>() : nullptr; }

}  // namespace

// --- 尝试通关 ---------------------------------------------------------------------------------

void 尝试通关::awake() {
    // An extra lock switched off in the menu counts as undone from the start.
    auto& s = world().settings();
    电匝 = s.getInt(设置::电匝额外锁) == 0;
    密码卡 = s.getInt(设置::密码额外锁) == 0;
    电池解锁 = s.getInt(设置::电池额外锁) == 0;
    // The flags are static and outlive the component, so all seven are assigned here; otherwise
    // locks undone in an earlier run would still count as undone.
    剪线1 = 剪线2 = 木板 = 挂锁 = false;
}

bool 尝试通关::全部解锁() { return 电池解锁 && 剪线1 && 剪线2 && 木板 && 挂锁 && 密码卡 && 电匝; }

void 尝试通关::大门尝试通关() {
    if (全部解锁()) {
        startSequence(大门通关());
    } else if (auto* pickup = 拾取 ? 拾取->getComponent<::拾取>() : nullptr) {
        // Reached while at least one lock still holds; without a pickup component the attempt does
        // nothing.
        pickup->不能大门通关();
    }
}

Sequence 尝试通关::大门通关() {
    if (门锁) 门锁->setTag("Untagged");
    if (通关音频) 通关音频->play();
    if (auto* control = 玩家 ? 玩家->getComponent<玩家控制>() : nullptr) control->setEnabled(false);
    startSequence(淡入模块(黑幕, 1));
    // The wait runs alongside the fade, so the four seconds count from the start of the fade and
    // not from its end.
    co_await seconds(4);
    world().loadScene("EndScene");
}

Sequence 尝试通关::淡入模块(Ref<FadePanel> 面板, float 速率) { return game::淡变(time(), 面板, 0, 1, 速率); }
Sequence 尝试通关::淡出模块(Ref<FadePanel> 面板, float 速率) { return game::淡变(time(), 面板, 1, 0, 速率); }

// --- 大门通关结局 -------------------------------------------------------------------------------

大门通关结局::结局 大门通关结局::选结局(int 难度, bool 扔泰迪熊) {
    // Difficulty 5 is practice. For example, 5 with the bear thrown gives 练习有泰迪熊, while 3 without
    // it gives 奶奶追上.
    if (难度 == 5) return 扔泰迪熊 ? 结局::练习有泰迪熊 : 结局::练习无泰迪熊;
    return 扔泰迪熊 ? 结局::好结局 : 结局::奶奶追上;
}

void 大门通关结局::awake() { startSequence(结局动画()); }

Sequence 大门通关结局::结局动画() {
    startSequence(淡出模块(黑幕, 0.5f));
    // The bear flag is a static member of another class, so it can be read here without a
    // reference to an object from the house.
    switch (选结局(world().settings().getInt(设置::难度), 泰迪熊召唤Morv姐::扔泰迪熊)) {
    case 结局::练习有泰迪熊:
        setActive(练习模式字体, true);
        setActive(正常字体, false);
        setActive(好结局奶奶, true);
        setActive(好结局的奶奶, false);
        setActive(好结局摄像机, true);
        setActive(摄像机, false);
        setActive(无奶奶, true);
        co_await seconds(16);
        break;
    case 结局::练习无泰迪熊:
        setActive(练习模式字体, true);
        setActive(正常字体, false);
        setActive(摄像机, true);
        setActive(好结局摄像机, false);
        setActive(无奶奶, true);
        co_await seconds(16);
        break;
    case 结局::好结局:
        setActive(练习模式字体, false);
        setActive(正常字体通关, true);
        setActive(好结局奶奶, true);
        setActive(好结局摄像机, true);
        setActive(摄像机, false);
        co_await seconds(12);
        break;
    case 结局::奶奶追上:
        setActive(练习模式字体, false);
        setActive(正常字体通关, true);
        setActive(摄像机, true);
        setActive(好结局摄像机, false);
        setActive(奶奶, true);
        // Times in this branch add up from its start: the chase animation plays at 9 s, its sound
        // at 10 s, the blow at 11 s, the camera's reaction at about 11.67 s, and the branch ends
        // at about 12.67 s.
        co_await seconds(9);
        if (auto* a = animationOf(奶奶追赶玩家)) a->play();
        co_await seconds(1);
        setActive(奶奶追赶玩家音频, true);
        co_await seconds(1);
        if (auto* a = animationOf(奶奶动画)) a->crossFade("Hit");
        if (奶奶跳杀) 奶奶跳杀->play();
        co_await seconds(0.6666667);
        if (auto* a = animationOf(摄像机)) a->play("结局被打");
        if (被打) 被打->play();
        co_await seconds(1);
        break;
    }
    // Every ending joins here; the fade has two seconds before the menu replaces the scene.
    startSequence(淡入模块(黑幕, 0.5f));
    co_await seconds(2);
    game::回到主菜单(world());
}

Sequence 大门通关结局::淡入模块(Ref<FadePanel> 面板, float 速率) { return game::淡变(time(), 面板, 0, 1, 速率); }
Sequence 大门通关结局::淡出模块(Ref<FadePanel> 面板, float 速率) { return game::淡变(time(), 面板, 1, 0, 速率); }

REGISTER_COMPONENT(尝试通关)
REGISTER_COMPONENT(大门通关结局)
REGISTER_FLAGS(尝试通关, 电池解锁, 剪线1, 剪线2, 木板, 挂锁, 密码卡, 电匝)
