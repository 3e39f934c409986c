// 下水道通关: the sewer's way out and its ending.
#include "game/escapes/sewer_escape.h"

#include <algorithm>

#include "engine/anim/animation.h"
#include "engine/core/world.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/physics.h"
#include "game/enemies/spider_mother_ai.h"
#include "game/items/hand_item.h"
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

// Plays the sewer ending when an object tagged "Player" enters the trigger, then goes back to the
// main menu. A single sequence drives it: a fade to black, the swap from the player to the ending
// set, a fade back in, a camera clip and the game-over panel. The fades are started beside it, so
// its own waits decide when each step happens.
void 下水道通关::onTriggerEnter(engine::Collider& other) {
    // Every contact starts its own ending; both end in the menu.
    if (other.object()->compareTag("Player")) startSequence(下水道通关结局动画());
}

// Replaces only the source at index 0 and keeps the others in order; a null constraint or target
// leaves everything as it was.
void 下水道通关::更新看向源(engine::LookAtConstraint* 约束, Object* 目标, float 权重) {
    if (!约束 || !目标) return;
    if (约束->sourceCount() > 0) 约束->removeSource(0);
    约束->sources.insert(约束->sources.begin(), engine::LookAtSource{Ref<Object>(目标), 权重});
}

Sequence 下水道通关::下水道通关结局动画() {
    auto& s = world().settings();
    const int grandmother = s.getInt(设置::奶奶);
    if (grandmother == 1 || grandmother == 2)
        for (Object* o : world().findAllWithTag("奶奶")) o->setActive(false);
    // Set before the wait because the player object stays active for another second.
    if (auto* control = 玩家 ? 玩家->getComponent<玩家控制>() : nullptr) control->死亡 = true;
    startSequence(淡入模块(黑幕, 2));
    co_await seconds(1);

    setActive(下水道通关结局, true);
    setActive(手机版图标, false);
    setActive(物品名字, false);
    startSequence(淡出模块(黑幕, 2));
    setActive(玩家, false);
    if (s.getInt(设置::Morv妈) == 0) setActive(Morv妈, false);
    if (grandmother == 0) setActive(奶奶, false);
    if (Morv妈) {
        auto* agent = Morv妈->getComponent<engine::NavMeshAgent>();
        // The agent is off while the object is moved to its mark and comes back on last, after the
        // look-at is set. The AI is not switched on again in this sequence.
        if (agent) agent->setEnabled(false);
        if (auto* ai = Morv妈->getComponent<Morv妈AI>()) ai->setEnabled(false);
        if (Morv妈位置) Morv妈->setPose(Morv妈位置->position(), Morv妈位置->rotation());
        更新看向源(Morv妈头部.get(), 下水道摄像机.get(), 1);
        if (Morv妈头部) Morv妈头部->weight = 1;
        if (agent) agent->setEnabled(true);
    }
    if (auto* a = Morv妈动画 ? Morv妈动画->getComponent<engine::Animation>() : nullptr) a->play("idle");
    if (auto* hand = 手上的东西 ? 手上的东西->getComponent<手上的物品>() : nullptr) hand->摄像机 = 下水道摄像机;
    if (auto* cam = 下水道摄像机 ? 下水道摄像机->getComponent<engine::Animation>() : nullptr) {
        // Settings other than 0, 1 and 2 start no camera clip, but the waits below still run.
        if (grandmother == 0) cam->play("escapeSceneCamNoMauldra");
        else if (grandmother == 1 || grandmother == 2) cam->play("escapeSceneCam");
    }
    setActive(物品, false);
    setActive(准心, false);
    // With the waits around it, the ending lasts 1 + 14.5 + 1 + 3 = 19.5 s from contact to menu.
    co_await seconds(14.5);

    startSequence(淡入模块(黑幕, 1));
    co_await seconds(1);
    setActive(游戏结束, true);
    co_await seconds(3);
    game::回到主菜单(world());
}

Sequence 下水道通关::淡入模块(Ref<FadePanel> 面板, float 速率) { return game::淡变(time(), 面板, 0, 1, 速率); }

Sequence 下水道通关::淡出模块(Ref<FadePanel> 面板, float 速率) { return game::淡变(time(), 面板, 1, 0, 速率); }

REGISTER_COMPONENT(下水道通关)
