// 炸死玩家, 三楼木板破碎, 碰到铃铛.
#include "game/combat/hazards.h"

#include "engine/anim/animation.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "game/combat/targets.h"
#include "game/enemies/grandmother_ai.h"
#include "game/items/noise.h"
#include "game/player/player_death.h"
#include "game/state/settings_keys.h"

using engine::Object;

// Handles three things that react to being touched: an explosion, breaking boards and a bell. The
// explosion ages in update, which decides whether it is still lethal; objects entering it are
// remembered, and while anything stays inside, the lethal phase tests lines of sight and throws
// the remembered bodies outward. The boards break once, while the bell answers each time the
// player enters.
void 炸死玩家::awake() {
    Morv妈 = world().findWithTag("spiderMom");
    游戏控制 = world().find("游戏控制.2");
    // Layer 8 is left out, the one the broken boards are moved to, so a loose board does not
    // shield anyone.
    剔除图层 = engine::everyLayerExcept({5, 7, 8, 9, 10, 11});
}

void 炸死玩家::update() {
    存在时间 += time().deltaTime();
    可以炸死 = 存在时间 <= k致命;
    if (存在时间 >= k寿命 && 主物体) world().destroy(主物体.get());
}

void 炸死玩家::onTriggerEnter(engine::Collider& other) {
    Object* o = other.object();
    // An object may be listed twice, which is harmless: its velocity is set, not added to.
    被炸飞的物品.emplace_back(o);
    // Walking into the fire counts as a shot for its whole life, not only the lethal half second.
    if (o->compareTag("mauldra")) combat::枪杀奶奶(o);
    else if (o->compareTag("granpa")) combat::枪杀爷爷(o);
}

bool 炸死玩家::直线命中(Object* target, const char* tag) const {
    auto* physics = world().subsystem<engine::Physics>();
    if (!physics || !target) return false;
    const engine::vec3 from = object()->position(), to = target->position() - from;
    if (glm::length(to) < 1e-6f) return false;
    engine::RaycastHit hit;
    // True only if the first thing met on the way carries the tag.
    return physics->raycast(from, glm::normalize(to), 1000, &hit, 剔除图层) && hit.object && hit.object->compareTag(tag);
}

void 炸死玩家::onTriggerStay(engine::Collider& other) {
    if (other.object()->compareTag("Player")) {
        玩家 = world().find("Main Camera");
        // A wall between the blast and the player takes it: the ray then stops at the wall.
        if (可以炸死 && 直线命中(玩家.get(), "Player") && 游戏控制)
            if (auto* death = 游戏控制->getComponent<玩家死亡>()) death->startSequence(death->死亡延迟());
        if (可以炸死 && Morv妈 && 直线命中(Morv妈.get(), "spiderMom")) combat::Morv妈受伤(Morv妈.get());
    }
    if (!可以炸死) return;
    for (auto& r : 被炸飞的物品) {
        // A remembered object may have been destroyed since it entered.
        if (!r) continue;
        auto* body = r->getComponent<engine::Rigidbody>();
        if (!body || body->isKinematic) continue;
        const engine::vec3 d = r->position() - object()->position();
        const float dist = glm::length(d);
        // Directed away from the centre at a speed of 10 divided by the distance: 5 units/s at 2
        // units, 20 at half a unit. At the centre itself there is no direction, so the body is
        // stopped.
        body->setVelocity(dist > 1e-6f ? d / dist * (10 / dist) : engine::vec3(0));
    }
}

void 三楼木板破碎::onTriggerEnter(engine::Collider& other) {
    if (破碎 || !other.object()->compareTag("Player")) return;
    破碎 = true;
    if (auto* s = object()->getComponent<engine::AudioSource>()) s->play();
    for (auto* b : {&木板1, &木板2, &木板3, &木板4}) {
        if (!*b) continue;
        // The boards are held in place by being kinematic; clearing that lets physics drop them.
        if (auto* body = (*b)->getComponent<engine::Rigidbody>()) body->isKinematic = false;
        (*b)->setLayer(8);
    }
}

void 碰到铃铛::awake() {
    // Without a separate bell the touched object itself makes the sound, and no animation is
    // played.
    if (!铃铛) 发声物品 = object();
}

void 碰到铃铛::onTriggerEnter(engine::Collider& other) {
    if (!other.object()->compareTag("Player")) return;
    if (发声物品) {
        if (auto* s = 发声物品->getComponent<engine::AudioSource>()) s->playOneShot(音频资源);
        if (铃铛)
            if (auto* a = 发声物品->getComponent<engine::Animation>()) a->play();
    }
    noise::放置奶奶噪声(world(), 噪声.get(), object()->position());
    // On top of the noise placed above, this tells every grandmother directly, wherever she is.
    if (奶奶可以听到 && world().settings().getInt(设置::奶奶) == 1)
        for (Object* o : world().findAllWithTag("奶奶"))
            if (auto* ai = o->getComponent<奶奶AI>()) ai->听到声音 = true;
}

REGISTER_COMPONENT(炸死玩家)
REGISTER_COMPONENT(三楼木板破碎)
REGISTER_COMPONENT(碰到铃铛)
