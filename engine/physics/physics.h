// Physics (the Bullet world: step, casts, overlaps, contacts), RaycastHit, Collision,
// ControllerColliderHit, layer masks. Includes every physics component header.
#pragma once
#include <initializer_list>
#include <cstdint>
#include <memory>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/math.h"
#include "engine/core/reflect.h"
#include "engine/core/world.h"
#include "engine/geom/nav_geometry.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace engine {

// Masks are signed 32-bit ints, bit n = layer n. Layer 2 is left out of casts unless asked for.
inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr int kAllLayers = -1;
inline constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);
inline constexpr bool layerInMask(int mask, int layer) {
    return layer >= 0 && layer < 32 && ((uint32_t(mask) >> layer) & 1u) != 0;
}
// A mask that names the layers it leaves out, so a reader sees which: everyLayerExcept({3, 5, 7}).
inline constexpr int everyLayerExcept(std::initializer_list<int> left_out) {
    uint32_t m = ~0u;
    for (int l : left_out) m &= ~(1u << l);
    return int(m);
}

struct RaycastHit {
    Collider* collider = nullptr;
    Object* object = nullptr;  // the collider's own object
    Rigidbody* body = nullptr;
    vec3 point{0}, normal{0};
    float distance = 0;
};

// What a component is told when its collider starts touching another: the other side.
struct Collision {
    Collider* collider = nullptr;
    Object* object = nullptr;
    Rigidbody* body = nullptr;
    vec3 point{0}, normal{0};  // normal points from the other side towards the receiver
    vec3 relativeVelocity{0};  // receiver's velocity minus the other's
};

struct ControllerColliderHit {
    CharacterController* controller = nullptr;
    Collider* collider = nullptr;
    Object* object = nullptr;
    Rigidbody* body = nullptr;
    vec3 point{0}, normal{0};
    vec3 moveDirection{0};  // the whole move's direction
    float moveLength = 0;   // how far the move had gone when it hit
};

// The scene file's "settings": {"physics": {...}} section, every key optional:
//   "gravity": [x, y, z]                        m/s² (default [0, -9.81, 0])
//   "layerCollisions": [[a, b], ...]            pairs of layers (0..31) that do not collide
struct PhysicsSettings {
    vec3 gravity{0, -9.81f, 0};
    std::vector<std::vector<int>> layerCollisions;
    STRUCT_FIELDS(gravity, layerCollisions)
    // Throws FieldError naming the key at fault.
    static PhysicsSettings fromJson(const nlohmann::json& physics);
};

namespace physics_detail {
struct WorldData;
}

class Physics : public Subsystem, public NavGeometryProvider {
public:
    Physics(World& world);
    ~Physics() override;
    const char* name() const override { return "physics"; }
    void phase(Phase p) override;
    void sceneLoaded(Scene& scene) override;
    void collectNavGeometry(Scene& scene, NavGeometry& out) override;

    // First hit along the ray. Skips triggers unless `hitTriggers`, colliders the origin lies
    // inside, and layers outside `layerMask`.
    bool raycast(vec3 origin, vec3 direction, float maxDistance, RaycastHit* hit = nullptr,
                 int layerMask = kDefaultRaycastLayers, bool hitTriggers = false);
    bool linecast(vec3 from, vec3 to, RaycastHit* hit = nullptr, int layerMask = kDefaultRaycastLayers,
                  bool hitTriggers = false);
    // Colliders overlapping the volume, in a repeatable order.
    std::vector<Collider*> overlapSphere(vec3 center, float radius, int layerMask = kAllLayers,
                                         bool hitTriggers = true);
    std::vector<Collider*> overlapBox(vec3 center, vec3 halfExtents, quat rotation = quat(1, 0, 0, 0),
                                      int layerMask = kAllLayers, bool hitTriggers = true);

    vec3 gravity() const { return gravity_; }
    void setGravity(vec3 g);
    // The layer collision table: which layers' colliders touch (bodies, the capsule, triggers).
    bool layersCollide(int a, int b) const;
    void setLayersCollide(int a, int b, bool collide);

    // Brings the Bullet world up to date with the objects and the colliders' fields. Casts see
    // every pose written since, at once; size fields written between steps count from the next step.
    void sync();
    void syncForQuery();
    // One physics step of `dt` seconds with contact delivery (the FixedStep phase calls this).
    void step(float dt);

    // Internal, for the physics components.
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void addBody(Rigidbody& b);
    void removeBody(Rigidbody& b);
    void addJoint(HingeJoint& j);
    void removeJoint(HingeJoint& j);
    void markDirty() { structureDirty_ = true; }
    CollisionFlags moveController(CharacterController& cc, vec3 motion);
    physics_detail::WorldData& data() { return *data_; }
    World& world() { return world_; }

private:
    void refreshStructure();
    void syncAll(bool full);
    void syncCollider(Collider& c, bool full);
    void syncBody(Rigidbody& b, bool full);
    void rebuildBody(Rigidbody& b);
    void attachStandalone(Collider& c);
    void detachCollider(Collider& c);
    void dropContacts(Collider& c);
    void wakeBodiesNear(vec3 min, vec3 max);
    void detectContacts();
    void deliverContacts();
    void syncJoints();

    World& world_;
    std::unique_ptr<physics_detail::WorldData> data_;
    vec3 gravity_{0, -9.81f, 0};
    uint32_t layerMatrix_[32];
    bool structureDirty_ = false;
    uint32_t nextId_ = 1;
    uint64_t syncedEpoch_ = ~0ull;
};

// The physics subsystem of a component's world, or null (logged once).
Physics* physicsOf(const Component& c);

}  // namespace engine
