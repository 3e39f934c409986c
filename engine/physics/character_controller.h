// CharacterController, CollisionFlags: the upright capsule a player walks with, moved by
// collide-and-slide sweeps. It is also a collider (kinematic capsule) for triggers and casts.
#pragma once
#include "engine/physics/collider.h"

namespace engine {

// Where a move was blocked: bit flags.
enum class CollisionFlags : int { None = 0, Sides = 1, Above = 2, Below = 4 };
inline constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) { return CollisionFlags(int(a) | int(b)); }
inline constexpr CollisionFlags operator&(CollisionFlags a, CollisionFlags b) { return CollisionFlags(int(a) & int(b)); }
inline CollisionFlags& operator|=(CollisionFlags& a, CollisionFlags b) { return a = a | b; }
inline constexpr bool any(CollisionFlags f) { return f != CollisionFlags::None; }

class CharacterController : public Collider {
public:
    using Base = Collider;
    float height = 2;
    float radius = 0.5f;
    float stepOffset = 0.3f;
    float slopeLimit = 45;   // degrees
    float skinWidth = 0.02f; // gap kept to what the capsule touches
    FIELDS(CharacterController, height, radius, stepOffset, slopeLimit, skinWidth)
    // `center` (inherited) places the capsule in the object's frame.

    // Moves by `motion` (world units), sliding along what it hits and stepping up low steps.
    // Disabled or inactive: no move, returns None.
    CollisionFlags move(vec3 motion);
    bool isGrounded() const { return grounded_; }
    CollisionFlags collisionFlags() const { return flags_; }
    // Displacement of the last move divided by the step time it ran in.
    vec3 velocity() const { return velocity_; }

    void pieces(vec3 scale, std::vector<ShapePiece>& out) const override;
    void frame(vec3& position, quat& rotation) const override;
    void onDisable() override;
    void dumpState(nlohmann::json& out) const override;

private:
    friend class Physics;
    bool grounded_ = false;
    CollisionFlags flags_ = CollisionFlags::None;
    vec3 velocity_{0};
};

}  // namespace engine
