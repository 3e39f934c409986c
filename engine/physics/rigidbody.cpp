// Rigidbody and HingeJoint: the component side of bodies and hinges; the Bullet objects live in
// the physics world.
#include <nlohmann/json.hpp>

#include "engine/core/object.h"
#include "engine/physics/physics_internal.h"

namespace engine {

using namespace physics_detail;

// Forwards calls to the Bullet objects held in BodyData and Impl, which each component allocates
// at construction. Enabling registers the component with its world's Physics; disabling or
// destruction unregisters it through the stored physics pointer. Velocities and forces go straight
// to the Bullet body, and do nothing while there is none. movePosition and moveRotation only leave
// a target for the next step.
Rigidbody::Rigidbody() : data_(std::make_unique<BodyData>()) {}
Rigidbody::~Rigidbody() {
    // Members outlive the destructor's body, so data_ is still valid while removeBody runs.
    if (data_->physics) data_->physics->removeBody(*this);
}

bool Rigidbody::inWorld() const { return data_->physics != nullptr; }

void Rigidbody::onEnable() {
    if (auto* p = physicsOf(*this)) p->addBody(*this);
}

void Rigidbody::onDisable() {
    if (data_->physics) data_->physics->removeBody(*this);
}

vec3 Rigidbody::velocity() const { return data_->body ? gl(data_->body->getLinearVelocity()) : vec3(0); }

void Rigidbody::setVelocity(vec3 v) {
    if (!data_->body) return;
    // The factor scales each axis: (3, 2, 0) with factor (1, 0, 1) becomes (3, 0, 0).
    data_->body->setLinearVelocity(bt(v) * data_->body->getLinearFactor());
    // A sleeping body is not integrated, so motion must wake it; setting zero leaves it asleep.
    if (glm::length(v) > 0) data_->body->activate(true);
}

vec3 Rigidbody::angularVelocity() const { return data_->body ? gl(data_->body->getAngularVelocity()) : vec3(0); }

void Rigidbody::setAngularVelocity(vec3 w) {
    if (!data_->body) return;
    data_->body->setAngularVelocity(bt(w) * data_->body->getAngularFactor());
    if (glm::length(w) > 0) data_->body->activate(true);
}

void Rigidbody::addForce(vec3 f, ForceMode mode) {
    btRigidBody* b = data_->body.get();
    // Either flag drops the force: the public field or the state held in BodyData.
    if (!b || isKinematic || data_->kinematic) return;
    b->activate(true);
    // The floor keeps the Impulse division finite when mass is zero.
    const float m = std::max(mass, 1e-6f);
    switch (mode) {
    case ForceMode::Force: b->applyCentralForce(bt(f)); break;
    // Bullet divides by mass, so multiplying first cancels it: 3 at mass 4 is applied as force 12.
    case ForceMode::Acceleration: b->applyCentralForce(bt(f * m)); break;
    // Changes velocity at once: 10 at mass 2 adds 5.
    case ForceMode::Impulse: b->setLinearVelocity(b->getLinearVelocity() + bt(f / m) * b->getLinearFactor()); break;
    case ForceMode::VelocityChange: b->setLinearVelocity(b->getLinearVelocity() + bt(f) * b->getLinearFactor()); break;
    }
}

void Rigidbody::addRelativeForce(vec3 f, ForceMode mode) { addForce(object()->rotation() * f, mode); }

void Rigidbody::addForceAtPosition(vec3 f, vec3 position, ForceMode mode) {
    btRigidBody* b = data_->body.get();
    if (!b || isKinematic || data_->kinematic) return;
    b->activate(true);
    // Bullet wants the lever arm from the centre of mass, not a world position.
    const btVector3 rel = bt(position) - b->getCenterOfMassPosition();
    const float m = std::max(mass, 1e-6f);
    switch (mode) {
    case ForceMode::Force: b->applyForce(bt(f), rel); break;
    case ForceMode::Acceleration: b->applyForce(bt(f * m), rel); break;
    case ForceMode::Impulse: b->applyImpulse(bt(f), rel); break;
    case ForceMode::VelocityChange: b->applyImpulse(bt(f * m), rel); break;
    }
}

void Rigidbody::addTorque(vec3 t, ForceMode mode) {
    btRigidBody* b = data_->body.get();
    if (!b || isKinematic || data_->kinematic) return;
    b->activate(true);
    switch (mode) {
    case ForceMode::Force: b->applyTorque(bt(t)); break;
    case ForceMode::Acceleration: b->applyTorque(bt(t * std::max(mass, 1e-6f))); break;
    case ForceMode::Impulse: b->applyTorqueImpulse(bt(t)); break;
    // Added directly to the spin, so inertia plays no part, unlike Impulse.
    case ForceMode::VelocityChange: b->setAngularVelocity(b->getAngularVelocity() + bt(t) * b->getAngularFactor()); break;
    }
}

void Rigidbody::movePosition(vec3 p) {
    // A later call before the step overwrites this target.
    data_->movePos = p;
    data_->hasMovePos = true;
}

void Rigidbody::moveRotation(quat r) {
    data_->moveRot = glm::normalize(r);
    data_->hasMoveRot = true;
}

// A body that is missing or out of the world counts as not sleeping.
bool Rigidbody::isSleeping() const { return data_->body && data_->inWorld && !data_->body->isActive(); }

void Rigidbody::wakeUp() {
    if (data_->body) data_->body->activate(true);
}

void Rigidbody::dumpState(nlohmann::json& out) const {
    const vec3 v = velocity();
    out["velocity"] = {v.x, v.y, v.z};
    out["kinematic"] = isKinematic;
    out["sleeping"] = isSleeping();
}

// --- HingeJoint -----------------------------------------------------------------------------

HingeJoint::HingeJoint() : impl_(std::make_unique<Impl>()) {}
HingeJoint::~HingeJoint() {
    if (impl_->physics) impl_->physics->removeJoint(*this);
}

void HingeJoint::onEnable() {
    if (auto* p = physicsOf(*this)) p->addJoint(*this);
}

void HingeJoint::onDisable() {
    if (impl_->physics) impl_->physics->removeJoint(*this);
}

// Reports whether the constraint exists, not whether the component is enabled.
bool HingeJoint::active() const { return impl_->constraint != nullptr; }

// Bullet gives radians; without a constraint the angle reads 0.
float HingeJoint::angle() const { return impl_->constraint ? glm::degrees(impl_->constraint->getHingeAngle()) : 0.0f; }

REGISTER_COMPONENT(Rigidbody)
REGISTER_COMPONENT(HingeJoint)

}  // namespace engine
