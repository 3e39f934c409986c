// Rigidbody, ForceMode, RigidbodyConstraints: a body the physics step moves, made of the solid
// colliders on its object and its children.
#pragma once
#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

namespace physics_detail {
struct BodyData;
}

enum class ForceMode { Force, Impulse, VelocityChange, Acceleration };

// Bit flags for Rigidbody::constraints.
namespace RigidbodyConstraints {
inline constexpr int None = 0;
inline constexpr int FreezePositionX = 1 << 1;
inline constexpr int FreezePositionY = 1 << 2;
inline constexpr int FreezePositionZ = 1 << 3;
inline constexpr int FreezeRotationX = 1 << 4;
inline constexpr int FreezeRotationY = 1 << 5;
inline constexpr int FreezeRotationZ = 1 << 6;
inline constexpr int FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ;
inline constexpr int FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ;
inline constexpr int FreezeAll = FreezePosition | FreezeRotation;
}  // namespace RigidbodyConstraints

class Rigidbody : public Component {
public:
    float mass = 1;
    float drag = 0;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    int constraints = RigidbodyConstraints::None;
    FIELDS(Rigidbody, mass, drag, angularDrag, useGravity, isKinematic, constraints)

    Rigidbody();
    ~Rigidbody() override;

    // Velocity of the centre of mass, world axes.
    vec3 velocity() const;
    void setVelocity(vec3 v);
    vec3 angularVelocity() const;  // radians per second, world axes
    void setAngularVelocity(vec3 w);

    // Force and Acceleration act over the next fixed step only; Impulse and VelocityChange at once.
    void addForce(vec3 force, ForceMode mode = ForceMode::Force);
    // A force in the body's own axes.
    void addRelativeForce(vec3 force, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(vec3 force, vec3 position, ForceMode mode = ForceMode::Force);
    void addTorque(vec3 torque, ForceMode mode = ForceMode::Force);

    // Kinematic bodies: where the next step takes the body (and its object).
    void movePosition(vec3 p);
    void moveRotation(quat r);

    bool isSleeping() const;
    void wakeUp();
    bool inWorld() const;

    void onEnable() override;
    void onDisable() override;
    void dumpState(nlohmann::json& out) const override;

    physics_detail::BodyData& data() const { return *data_; }
    uint32_t id() const { return id_; }

private:
    friend class Physics;
    std::unique_ptr<physics_detail::BodyData> data_;
    uint32_t id_ = 0;
};

// A hinge between this object's body and `connectedBody` (null: the world). `anchor` and `axis`
// are in this object's local space; limits in degrees.
class HingeJoint : public Component {
public:
    Ref<Rigidbody> connectedBody;
    vec3 anchor{0};
    vec3 axis{1, 0, 0};
    bool useLimits = false;
    float limitMin = 0, limitMax = 0;
    FIELDS(HingeJoint, connectedBody, anchor, axis, useLimits, limitMin, limitMax)

    HingeJoint();
    ~HingeJoint() override;
    // The current angle about the axis in degrees (0 where the joint was made).
    float angle() const;
    bool active() const;

    void onEnable() override;
    void onDisable() override;

    struct Impl;
    Impl& impl() const { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
