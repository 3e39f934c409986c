// 冰冻陷阱, 有人触发冰冻陷阱, 玩家在冰冻陷阱内, 触发冰冻陷阱, 冰冻陷阱检测范围修正.
#include "game/combat/freeze_trap.h"

#include "engine/anim/particles.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "game/enemies/grandfather_ai.h"
#include "game/enemies/grandmother_ai.h"
#include "game/enemies/spider_ai.h"
#include "game/enemies/spider_mother_ai.h"
#include "game/player/player_control.h"
#include "game/state/ref_helpers.h"

// Arms a trap on landing, sets it off on a touch and freezes whoever enters its cloud. The landing
// enables the trigger object, a tagged visitor sets 触发, and from then on update runs the cloud on
// one timer. The cloud's contacts write freeze flags straight into the creatures' AI and into a
// static flag for the player, and call 延长 to push that timer back.
void 冰冻陷阱::onCollisionEnter(const engine::Collision& c) {
    if (!c.object || !(c.object->compareTag("golv") || c.object->compareTag("平滑楼梯"))) return;
    触发冰冻陷阱b = true;
    if (冰冻陷阱贴图) 冰冻陷阱贴图->setTexture(触发冰冻陷阱);
    setActive(触发冰冻陷阱碰撞器, true);
    // Armed, it stays where it landed: a foot stepping onto the plate would otherwise kick it away
    // before it could go off.
    if (auto* body = object()->getComponent<engine::Rigidbody>()) body->isKinematic = true;
}

void 有人触发冰冻陷阱::onTriggerEnter(engine::Collider& other) {
    for (const char* tag : {"Player", "Spider", "mauldra", "granpa", "spiderMom"})
        if (other.object()->compareTag(tag)) 触发 = true;
}

void 有人触发冰冻陷阱::update() {
    if (!触发) return;
    // Once off, it stays off: the three steps repeat every frame and settle into a spent trap.
    setActive(烟雾, true);
    setActive(碰撞识别, true);
    if (冰冻陷阱) {
        冰冻陷阱->object()->setTag("Untagged");
        冰冻陷阱->setTexture(未触发);
    }
    // Without a creature the cloud ends at 7 s and the trap can be picked up at 9 s. One creature
    // takes 2 s off the timer, so the two moments move to 9 s and 11 s.
    计时器 += time().deltaTime();
    if (计时器 >= k云时长) {
        if (烟雾)
            if (auto* p = 烟雾->getComponent<engine::ParticleSystem>()) p->stop();
        setActive(碰撞识别, false);
        // Cleared by hand, so the player is released even if still standing in the volume that was
        // just switched off.
        玩家控制::在冰冻陷阱内 = false;
    }
    // Must come after the reset to Untagged above, which runs again every frame and would
    // otherwise win.
    if (计时器 >= k可拾取 && 冰冻陷阱) 冰冻陷阱->object()->setTag("freezetrap");
}

void 玩家在冰冻陷阱内::awake() { 蜘蛛 = world().find("Spider2Parent"); }

void 玩家在冰冻陷阱内::onTriggerEnter(engine::Collider& other) {
    engine::Object* o = other.object();
    auto* 云 = 冰冻陷阱 ? 冰冻陷阱->getComponent<有人触发冰冻陷阱>() : nullptr;
    auto 延长 = [&] {
        if (云) 云->延长();
    };
    if (o->compareTag("Player")) {
        玩家控制::在冰冻陷阱内 = true;
    } else if (o->compareTag("Spider")) {
        // The flag goes to the AI on the object found by name in awake, not to the collider that
        // entered.
        if (蜘蛛)
            if (auto* s = 蜘蛛->getComponent<蜘蛛AI>()) s->冰冻 = true;
        延长();
    } else if (o->compareTag("mauldra")) {
        if (engine::Object* root = o->findInParentsWithTag("奶奶"))
            if (auto* ai = root->getComponent<奶奶AI>()) ai->被冰冻陷阱杀 = true;
        // Runs even when no AI was found: the contact's tag alone prolongs the cloud.
        延长();
    } else if (o->compareTag("granpa")) {
        if (engine::Object* root = o->findInParentsWithTag("爷爷"))
            if (auto* ai = root->getComponent<爷爷AI>()) ai->被冰冻陷阱杀 = true;
        延长();
    } else if (o->compareTag("spiderMom")) {
        if (auto* ai = o->getComponent<Morv妈AI>()) ai->被冰冻陷阱杀 = true;
        延长();
    }
}

// Only the player thaws on leaving; the creatures' flags are not cleared here.
void 玩家在冰冻陷阱内::onTriggerExit(engine::Collider& other) {
    if (other.object()->compareTag("Player")) 玩家控制::在冰冻陷阱内 = false;
}

REGISTER_COMPONENT(冰冻陷阱)
REGISTER_COMPONENT(有人触发冰冻陷阱)
REGISTER_COMPONENT(玩家在冰冻陷阱内)
REGISTER_COMPONENT(触发冰冻陷阱)
REGISTER_COMPONENT(冰冻陷阱检测范围修正)
