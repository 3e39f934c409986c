// 弩射击, 弩针互动 and 弩针碰掉物品.
#include "game/combat/crossbow.h"

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "game/combat/targets.h"
#include "game/enemies/grandfather_ai.h"
#include "game/enemies/grandmother_ai.h"
#include "game/house/day_controller.h"
#include "game/items/pickup.h"
#include "game/state/ref_helpers.h"
#include "game/state/settings_keys.h"
#include "game/state/texts.h"
#include "game/frontend/controls.h"

using namespace engine;

namespace {
// Turns a fire request into a flying bolt and handles what that bolt strikes. Click, pad and
// button only raise 可以开枪; the crossbow's update spends that request, clears the loaded flag kept
// in 拾取 and launches a copy of 射出去的针. From then on the copy looks ahead on each physics step for a
// contact, then drops, or hangs in a grandparent until a timed sequence lets it go. 装填 sets the
// same loaded flag again, which also draws the crossbow on the next update.
constexpr float kBoltSpeed = 30;
constexpr float kBlock = 1;
constexpr float kAim = 100000;
constexpr float kSky = 6000;

::拾取* pickupOf(const Ref<Object>& o) { return o ? o->getComponent<::拾取>() : nullptr; }
}  // namespace

void 弩射击::awake() { 剔除图层 = everyLayerExcept({3, 5, 7, 9, 10, 11}); }

Button* 弩射击::按钮() const { return 按左键射击 ? 按左键射击->object()->getComponentInParent<Button>() : nullptr; }

void 弩射击::手机版适配() {
    if (!开始新一天::暂停游戏 && !有遮挡物) 可以开枪 = true;
}

void 弩射击::显示(bool drawn) {
    setActive(弩拉开, drawn);
    setActive(弩上的针, drawn);
    setActive(弩关闭, !drawn);
    if (!按左键射击) return;
    if (!drawn) {
        按左键射击->text.clear();
        return;
    }
    const auto& s = world().settings();
    const bool pad = s.getInt(设置::手柄) == 1;
    if (auto t = game::按语言(s, pad ? game::双语{"(RB) to shoot", "(RB)射击"} : game::双语{"Shoot", "射击"}))
        按左键射击->text = game::手柄提示(world(), *t);
}

void 弩射击::update() {
    auto& w = world();
    if (!开始新一天::暂停游戏 && !有遮挡物)
        if (combat::右肩键(w.subsystem<Input>(), 按下一次A键)) 可以开枪 = true;

    if (combat::左键(w)) 手机版适配();
    auto* pickup = pickupOf(拾取);
    显示(pickup && pickup->有弩针);

    auto* physics = w.subsystem<Physics>();
    if (!摄像机 || !physics) return;
    const vec3 from = 摄像机->position(), dir = 摄像机->forward();
    // Refreshed after the fire requests above, so a request is tested against the block found on
    // the previous frame.
    有遮挡物 = physics->raycast(from, dir, kBlock, nullptr, 剔除图层);
    if (auto* b = 按钮()) b->interactable = !有遮挡物;

    if (!可以开枪) return;
    // The request is spent before the bolt is checked, so a click with an empty crossbow is not
    // saved up and fired on loading.
    可以开枪 = false;
    if (!pickup || !pickup->有弩针) return;
    pickup->有弩针 = false;
    if (射击声音) 射击声音->play();
    显示(false);

    RaycastHit hit;
    const vec3 aim = physics->raycast(from, dir, kAim, &hit, 剔除图层) ? hit.point : dir * kSky;
    if (!射出去的针 || !射击位置) return;
    const vec3 at = 射击位置->position();
    Object* bolt = w.instantiate(*射出去的针, at, 射击位置->rotation());
    bolt->setActive(true);
    // Aimed from the muzzle at the point under the crosshair, not along the camera's direction,
    // since the two start apart. An offset of (0, 3, 4) has length 5 and gives a velocity of (0,
    // 18, 24), which is 30 units/s. A near-zero offset cannot be normalised and leaves the bolt at
    // rest.
    const vec3 d = aim - at;
    const vec3 v = glm::length(d) < 1e-5f ? vec3(0) : glm::normalize(d) * kBoltSpeed;
    physics->sync();  // the new bolt's body must be in the physics world to take its speed
    if (auto* body = bolt->getComponentInChildren<Rigidbody>()) body->setVelocity(v);
    if (glm::length(v) > 0) bolt->setRotation(lookRotation(glm::normalize(v)));
}

// Both refusals return before anything changes, so the bolt in the world survives them. A null 弩针
// still loads the crossbow.
弩射击::装填结果 弩射击::装填(Object* 弩针) {
    auto* pickup = pickupOf(拾取);
    if (!pickup || !pickup->有弩) return 装填结果::没有弩;
    if (pickup->有弩针) return 装填结果::已满;
    pickup->有弩针 = true;
    if (弩针) world().destroy(弩针);
    return 装填结果::装上;
}

// --- 弩针互动 ---------------------------------------------------------------------------------

void 弩针互动::awake() {
    auto& w = world();
    蜘蛛 = w.find("Spider2Parent");
    下水道铁门 = w.find("StealDoor");
    下水道铁门挡板 = w.find("SkjutplattaStealDoor");
    下水道铁门锁 = w.find("SkjutplattaDel2");
    蜘蛛挡板 = w.find("蜘蛛门板");
}

void 弩针互动::扎住(Object* hit) {
    startSequence(针掉落());
    if (!主体) return;
    if (auto* body = 主体->getComponent<Rigidbody>()) {
        body->isKinematic = true;
        body->constraints = RigidbodyConstraints::FreezeAll;
    }
    主体->setParent(hit, true);
}

void 弩针互动::onTriggerEnter(Collider& other) {
    auto& w = world();
    Object* o = other.object();
    // A copy, because the later comparisons still need the tag after a branch has destroyed the
    // object.
    const std::string tag = o->tag();
    if (tag == "skjutplatta") {
        w.destroy(o);
        combat::播放声音和动画(下水道铁门挡板.get());
        if (auto* a = 下水道铁门锁 ? 下水道铁门锁->getComponent<Animation>() : nullptr) a->play();
        if (下水道铁门) 下水道铁门->setTag("steeldoorClosed");
    }
    if (tag == "mauldra")
        if (Object* root = o->findInParentsWithTag("奶奶"))
            if (auto* ai = root->getComponent<奶奶AI>(); ai && !ai->被弩扎) {
                奶奶 = ai;
                扎住(o);
                ai->被弩扎 = true;
            }
    if (tag == "granpa")
        if (Object* root = o->findInParentsWithTag("爷爷"))
            if (auto* ai = root->getComponent<爷爷AI>(); ai && !ai->被弩扎) {
                爷爷 = ai;
                // A ghost is marked as hit like the living one, but the bolt does not stick in it
                // and falls instead.
                if (!ai->幽魂) 扎住(o);
                ai->被弩扎 = true;
            }
    if (tag == "shootbutton") {
        // With the spider away from its nest the button stays in place, so a later bolt can still
        // use it. With no spider at all it works at once.
        if (蜘蛛) {
            if (combat::蜘蛛在窝里(蜘蛛.get())) {
                w.destroy(o);
                combat::蜘蛛被关(蜘蛛.get());
                combat::播放声音和动画(蜘蛛挡板.get());
            }
        } else {
            w.destroy(o);
            combat::播放声音和动画(蜘蛛挡板.get());
        }
    }
    if (tag != "noiseobject" && tag != "Grandpanoiseobject") {
        // The disabled trigger also ends the look-ahead in fixedUpdate, which returns early
        // without it.
        if (auto* trigger = object()->getComponent<CapsuleCollider>()) trigger->setEnabled(false);
        // It flew straight; from its first contact on it falls like any loose thing.
        if (auto* body = 主体 ? 主体->getComponent<Rigidbody>() : nullptr) body->useGravity = true;
    }
}

void 弩针互动::fixedUpdate() {
    auto* trigger = object()->getComponent<CapsuleCollider>();
    auto* body = 主体 ? 主体->getComponent<Rigidbody>() : nullptr;
    auto* physics = world().subsystem<Physics>();
    if (!trigger || !trigger->enabled() || !body || body->isKinematic || !physics) return;
    const vec3 v = body->velocity();
    const float speed = glm::length(v);
    // The distance covered in one step: at 30 units/s and a step of 0.02 s that is 0.6, so the ray
    // below reaches 0.7. The check that follows also keeps a resting bolt from dividing by a zero
    // speed.
    const float reach = speed * time().fixedDeltaTime();
    if (reach < 1e-4f) return;
    RaycastHit hit;
    if (!physics->raycast(object()->position(), v / speed, reach + 0.1f, &hit)) return;
    // It meets this before the next step: the contact now, then it drops where it struck.
    if (auto* knock = object()->getComponent<弩针碰掉物品>()) knock->onTriggerEnter(*hit.collider);
    onTriggerEnter(*hit.collider);
    // A kinematic body here means the bolt has just stuck in a grandparent and must keep its
    // place. Any other bolt is set 0.25 units short of the surface and stopped.
    if (!body->isKinematic) {
        主体->setPosition(hit.point - v / speed * 0.25f);
        body->setVelocity(vec3(0));
    }
}

Sequence 弩针互动::针掉落() {
    co_await seconds(2.5);
    // The bolt may have been destroyed during the wait.
    if (!主体) co_return;
    // Out of the body it hung in, into the house, so it lies where it fell and can be used again.
    主体->setParent(nullptr, true);
    if (auto* body = 主体->getComponent<Rigidbody>()) {
        body->constraints = RigidbodyConstraints::None;
        body->isKinematic = false;
        body->useGravity = true;
    }
}

// --- 弩针碰掉物品 -----------------------------------------------------------------------------

void 弩针碰掉物品::onTriggerEnter(Collider& other) { combat::碰掉(other.object()); }

REGISTER_COMPONENT(弩射击)
REGISTER_COMPONENT(弩针互动)
REGISTER_COMPONENT(弩针碰掉物品)
