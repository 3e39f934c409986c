// 老鼠AI: patrol and bite; 坩埚老鼠识别.
#include "game/enemies/rat_ai.h"

#include "engine/anim/animation.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "game/enemies/grandmother_ai.h"
#include "game/player/player_death.h"
#include "game/state/ref_helpers.h"
#include "game/state/settings_keys.h"

using namespace engine;

namespace {
// Moves a nav-mesh agent between random patrol points and answers two trigger contacts. Each frame
// re-sends the destination; while the agent stands still, idle time builds up until 随机巡逻 picks a
// new target. A touch by the player starts the death sequence, sends the rat off and leaves a
// noise marker.
constexpr float kSpeed = 7, kIdle = 10;
}

void 老鼠AI::awake() {
    自身 = object()->getComponent<NavMeshAgent>();
    if (Object* body = object()->findChild("rat_02")) 动画组件 = body->getComponent<Animator>();
    游戏控制 = world().find("游戏控制.2");
    老鼠叫声 = object()->getComponent<AudioSource>();
}

void 老鼠AI::start() {
    if (自身) 自身->speed = kSpeed;
    随机巡逻();
}

void 老鼠AI::随机巡逻() {
    if (自身 && 自身->enabled()) 自身->setStopped(false);
    // If the pick yields nothing or an empty reference, the previous 目标 stays in force.
    if (auto* p = world().random().pick(巡逻点); p && *p) 目标 = *p;
}

void 老鼠AI::update() {
    if (自身 && 自身->enabled() && 目标) 自身->setDestination(目标->position());
    if (自身 && glm::length(自身->velocity()) > 0) {
        if (动画组件) 动画组件->setBool("run", true);
        return;
    }
    if (动画组件) 动画组件->setBool("run", false);
    待机时间 += time().deltaTime();
    // Walking does not clear the timer, so separate halts add up: 4 s at one stop and 6 s at the
    // next reach the 10 s limit.
    if (待机时间 >= kIdle) {
        待机时间 = 0;
        随机巡逻();
    }
}

void 老鼠AI::onTriggerEnter(Collider& other) {
    if (!other.object()->compareTag("Player")) return;
    auto& w = world();
    if (老鼠叫声) 老鼠叫声->play();
    if (游戏控制)
        if (auto* d = 游戏控制->getComponent<玩家死亡>()) d->startSequence(d->被老鼠咬延迟());
    随机巡逻();
    // The sweep comes before the spawn so that it cannot take the new marker along with the old
    // ones.
    for (Object* o : w.findAllWithTag("noiseobject")) w.destroy(o);
    if (噪声) {
        Object* marker = w.instantiate(*噪声, object()->position());
        if (marker) marker->setActive(true);
    }
    if (w.settings().getInt(设置::奶奶) == 1)
        for (Object* o : w.findAllWithTag("奶奶"))
            if (auto* ai = o->getComponent<奶奶AI>()) ai->听到声音 = true;
}

void 坩埚老鼠识别::onTriggerEnter(Collider& other) {
    if (!other.object()->compareTag("deadrat")) return;
    world().destroy(other.object());
    setActive(鬼魂, true);
    setActive(烟雾, true);
    startSequence(切换动画());
}

Sequence 坩埚老鼠识别::切换动画() {
    co_await seconds(10);
    // Tested again after the 10 s wait, because the ghost may be gone by then.
    if (鬼魂)
        if (auto* a = 鬼魂->getComponent<Animation>()) a->crossFade("游荡");
}

REGISTER_COMPONENT(老鼠AI)
REGISTER_COMPONENT(坩埚老鼠识别)
