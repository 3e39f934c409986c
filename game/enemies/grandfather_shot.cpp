// 爷爷动画管理 and 爷爷猎枪子弹: the grandfather's shot, fired by his clips' events.
#include "game/enemies/grandfather_shot.h"

#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "game/enemies/grandfather_ai.h"
#include "game/enemies/grandmother_ai.h"
#include "game/player/hiding.h"
#include "game/player/player_death.h"

using namespace engine;

namespace {
// Units per second. With a physics step of 0.02 s that is 3 units per step, enough to jump over a
// body between two steps.
constexpr float kPelletSpeed = 150;
constexpr float kRayLength = 500;

// The copy is switched on explicitly, so the template itself can stay inactive in the scene. An
// empty template means no smoke.
void smokeAt(World& w, const Ref<Object>& tmpl, vec3 at, std::optional<quat> turn = std::nullopt) {
    if (tmpl) w.instantiate(*tmpl, at, turn)->setActive(true);
}
}  // namespace

namespace grandfather {
// The tags sit on the part that was hit, and the AI is found by climbing to the tagged root. For
// the grandparents this only raises 被枪杀; their own update starts the knock-out.
void 命中(Object* hit, Object* shooter, bool spareShooterOnly, Object* gameControl, Component&) {
    if (!hit) return;
    if (hit->compareTag("mauldra"))
        if (Object* root = hit->findInParentsWithTag("奶奶"))
            if (auto* ai = root->getComponent<奶奶AI>()) ai->被枪杀 = true;
    if (hit->compareTag("granpa"))
        if (Object* root = hit->findInParentsWithTag("爷爷"))
            if (auto* ai = root->getComponent<爷爷AI>()) {
                // A pellet never knocks out the grandfather who fired it (nor any, unsigned).
                const bool spared = spareShooterOnly && (!shooter || root == shooter);
                // With the pellet, the shooter's own root is spared and another grandfather is
                // hit. The ray passes false for spareShooterOnly, so nobody is spared there.
                if (!spared) ai->被枪杀 = true;
            }
    if (hit->compareTag("Player")) {
        if (auto* death = gameControl ? gameControl->getComponent<玩家死亡>() : nullptr) death->死亡模块();
        // The hiding state is cleared even when no 玩家死亡 component was found.
        躲藏模块::躲藏 = false;
        躲藏模块::消除按钮 = true;
    }
}
}  // namespace grandfather

void 爷爷动画管理::可以开枪() {
    // 追击分支 reads this flag together with the 2 s of aiming, so opening the window does not fire by
    // itself.
    if (爷爷) 爷爷->可以开枪 = true;
}
void 爷爷动画管理::不能开枪() {
    if (爷爷) 爷爷->可以开枪 = false;
}
void 爷爷动画管理::看向玩家() {
    if (腰部) 腰部->constraintActive = true;
    if (肩部) 肩部->constraintActive = true;
}
void 爷爷动画管理::不看向玩家() {
    if (腰部) 腰部->constraintActive = false;
    if (肩部) 肩部->constraintActive = false;
}
void 爷爷动画管理::开枪完成() {
    if (!爷爷) return;
    爷爷->开枪时间 = 0;
    爷爷->正在开枪 = 爷爷->可以开枪 = 爷爷->开一次枪 = false;
}

void 爷爷动画管理::开枪() {
    auto& w = world();
    // Smoke and sound come before any test of the target, so they appear even when the shot then
    // hits nothing or cannot be made.
    if (枪) smokeAt(w, 烟雾, 枪->position());
    if (auto* src = 手 ? 手->getComponent<AudioSource>() : nullptr) src->play();
    if (射线) {
        auto* physics = w.subsystem<Physics>();
        if (!physics || !爷爷头部 || !玩家头部) return;
        const vec3 from = 爷爷头部->position();
        const vec3 d = 玩家头部->position() - from;
        // Normalising a vector of almost no length would give an unusable direction.
        if (glm::length(d) < 1e-5f) return;
        RaycastHit hit;
        if (!physics->raycast(from, glm::normalize(d), kRayLength, &hit)) return;
        smokeAt(w, 命中烟雾, hit.point, quat(1, 0, 0, 0));
        grandfather::命中(hit.object, nullptr, false, 游戏控制.get(), *this);
        return;
    }
    if (!猎枪子弹 || !开枪位置) return;
    const vec3 at = 开枪位置->position();
    Object* pellet = w.instantiate(*猎枪子弹, at, 开枪位置->rotation());
    pellet->setActive(true);
    // Set before the pellet gets its speed, so that 命中 knows whom to spare from the first contact
    // on.
    if (auto* p = pellet->getComponent<爷爷猎枪子弹>()) p->开枪的爷爷 = 爷爷 ? 爷爷->object() : nullptr;
    // Stays zero without a player or when he stands at the muzzle; the pellet then gets no speed
    // and keeps the muzzle's rotation.
    vec3 v(0);
    if (玩家) {
        const vec3 d = 玩家->position() - at;
        if (glm::length(d) >= 0.00001f) v = glm::normalize(d) * kPelletSpeed;
    }
    // A body made this frame joins the physics world at its next sync; it needs it now to fly.
    if (auto* physics = w.subsystem<Physics>()) physics->sync();
    if (auto* body = pellet->getComponent<Rigidbody>()) body->setVelocity(v);
    if (glm::length(v) > 0) pellet->setRotation(lookRotation(glm::normalize(v)));
}

void 爷爷猎枪子弹::awake() { 游戏控制 = world().find("游戏控制.2"); }

void 爷爷猎枪子弹::fixedUpdate() {
    auto* body = object()->getComponent<Rigidbody>();
    auto* physics = world().subsystem<Physics>();
    if (已击中 || !body || !physics) return;
    const vec3 v = body->velocity();
    // Distance the pellet covers in this step. The test below also keeps the division by the speed
    // from dividing by zero.
    const float reach = glm::length(v) * time().fixedDeltaTime();
    if (reach < 1e-5f) return;
    RaycastHit hit;
    // Every layer: the player's capsule too, which ordinary casts pass.
    if (!physics->raycast(object()->position(), v / glm::length(v), reach, &hit, kAllLayers)) return;
    // A loose thing in the way takes the pellet's momentum.
    if (hit.body && !hit.body->isKinematic) hit.body->addForceAtPosition(v * body->mass, hit.point, ForceMode::Impulse);
    击中(hit.object);
}

void 爷爷猎枪子弹::onCollisionEnter(const Collision& c) { 击中(c.object); }

void 爷爷猎枪子弹::击中(Object* hit) {
    if (已击中) return;
    // The look-ahead cast and the collision callback can both report a contact; the first one
    // counts and the other returns early.
    已击中 = true;
    auto& w = world();
    grandfather::命中(hit, 开枪的爷爷.get(), true, 游戏控制.get(), *this);
    smokeAt(w, 烟雾, object()->position(), object()->rotation());
    // 本身 is destroyed when it is set, otherwise the object carrying this component.
    if (本身) w.destroy(本身.get());
    else w.destroy(object());
}

REGISTER_COMPONENT(爷爷动画管理)
REGISTER_COMPONENT(爷爷猎枪子弹)
