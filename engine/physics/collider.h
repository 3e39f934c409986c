// Collider, BoxCollider, SphereCollider, CapsuleCollider, MeshCollider: the shapes the physics
// world is built from. Each follows its object (position, rotation and scale).
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

class btCollisionShape;

namespace engine {

class Physics;
class Rigidbody;
struct NavGeometry;
namespace physics_detail {
struct ColliderData;
}

// One convex piece of a collider, in its object's frame with the object's scale applied.
struct ShapePiece {
    enum Kind { Box, Sphere, Capsule, Cylinder, Hull };
    Kind kind = Box;
    vec3 offset{0};
    quat rotation{1, 0, 0, 0};
    vec3 halfExtents{0.5f};  // box, cylinder (x, z radii; y half height)
    float radius = 0.5f;     // sphere, capsule
    float height = 0;        // capsule: total height including the caps
    int axis = 1;            // capsule: 0 x, 1 y, 2 z (cylinders stand along y)
    std::vector<vec3> points;  // hull: the points it wraps, relative to `offset`
    bool operator==(const ShapePiece&) const = default;
};

class Collider : public Component {
public:
    bool isTrigger = false;
    vec3 center{0};
    // Part of the baked walkable world when static (no body) and solid.
    bool navStatic = true;
    FIELDS(Collider, isTrigger, center, navStatic)

    Collider();
    ~Collider() override;

    // The body this collider belongs to (its own object's or the nearest parent's), if any.
    Rigidbody* attachedRigidbody() const;
    // Registered with the physics world (enabled, active, not destroyed).
    bool inWorld() const;
    // Whether `p` (world space) lies inside the collider's volume.
    bool containsPoint(vec3 worldPoint) const;
    // World-space axis-aligned bounds of the collider (empty: min > max).
    void worldBounds(vec3& min, vec3& max) const;

    // The collider's pieces for the given absolute world scale of its object, in its frame.
    virtual void pieces(vec3 scale, std::vector<ShapePiece>& out) const = 0;
    // The frame the pieces are placed in: the object's pose (the capsule of a character stays upright).
    virtual void frame(vec3& position, quat& rotation) const;

    void onEnable() override;
    void onDisable() override;
    void dumpState(nlohmann::json& out) const override;

    // Internal to the physics world.
    physics_detail::ColliderData& data() const { return *data_; }
    uint32_t id() const { return id_; }

private:
    friend class Physics;
    std::unique_ptr<physics_detail::ColliderData> data_;
    uint32_t id_ = 0;
};

class BoxCollider : public Collider {
public:
    using Base = Collider;
    vec3 size{1};
    FIELDS(BoxCollider, size)
    void pieces(vec3 scale, std::vector<ShapePiece>& out) const override;
};

class SphereCollider : public Collider {
public:
    using Base = Collider;
    float radius = 0.5f;
    FIELDS(SphereCollider, radius)
    void pieces(vec3 scale, std::vector<ShapePiece>& out) const override;
};

class CapsuleCollider : public Collider {
public:
    using Base = Collider;
    float radius = 0.5f;
    float height = 2;
    int direction = 1;  // 0 x, 1 y, 2 z
    FIELDS(CapsuleCollider, radius, height, direction)
    void pieces(vec3 scale, std::vector<ShapePiece>& out) const override;
};

// A collider made from one of the primitive meshes: "box", "cylinder", "sphere", "capsule",
// "plane" (10 x 10, facing +y) or "stairs" (`steps` steps rising along +z).
class MeshCollider : public Collider {
public:
    using Base = Collider;
    std::string mesh = "box";
    int steps = 8;
    bool convex = false;
    FIELDS(MeshCollider, mesh, steps, convex)
    void pieces(vec3 scale, std::vector<ShapePiece>& out) const override;
};

// A convex hull around a set of points in its object's frame (before the object's scale), such as
// a furniture model's hull point set. Set from code; a scene names the model that gives the points.
class HullCollider : public Collider {
public:
    using Base = Collider;
    std::vector<vec3> points;
    FIELDS(HullCollider)
    void pieces(vec3 scale, std::vector<ShapePiece>& out) const override;
};

// The hull of `points` as triangles wound like the engine's other faces, clockwise seen from
// outside (empty when the points span no volume).
std::vector<std::array<vec3, 3>> hullTriangles(const std::vector<vec3>& points);
// Whether the points enclose a volume (not all on one plane): what a hull needs, without building it.
bool hullHasVolume(const std::vector<vec3>& points);

}  // namespace engine
