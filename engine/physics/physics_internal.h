// ColliderData, BodyData, WorldData, HingeJoint::Impl: the Bullet objects behind the physics
// components, shared by the physics sources only.
#pragma once
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/physics/physics.h"

namespace engine::physics_detail {

// What a Bullet collision object stands for (its user index).
enum ObjectKind { kColliderObject = 1, kBodyObject = 2 };

inline btVector3 bt(vec3 v) { return {v.x, v.y, v.z}; }
inline vec3 gl(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion bt(quat q) { return {q.x, q.y, q.z, q.w}; }
inline quat gl(const btQuaternion& q) { return quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform bt(vec3 p, quat r) { return btTransform(bt(r), bt(p)); }

std::unique_ptr<btCollisionShape> makeShape(const ShapePiece& p);
// Whether a point in the piece's own frame is inside it.
bool pieceContains(const ShapePiece& p, vec3 local);

struct ColliderData {
    Physics* physics = nullptr;
    Rigidbody* body = nullptr;  // the body it belongs to (compound member, or a trigger riding it)
    bool inCompound = false;
    bool trigger = false;
    bool zero = false;  // scaled to nothing: out of the world
    Object* parent = nullptr;  // parent when ownership was last settled
    std::vector<ShapePiece> pieces;
    // Standalone collision object (static, trigger, capsule) and its shapes.
    std::unique_ptr<btCollisionObject> object;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    bool objectInWorld = false;
    uint64_t stamp = ~0ull;
    // Changes whenever the standalone object is rebuilt or moved; never reused, so a cached overlap
    // of two still objects stays valid exactly while both numbers do.
    uint64_t geometry = 0;
    vec3 scale{1};
    vec3 pos{0};
    quat rot{1, 0, 0, 0};
    // Compound member: pose relative to the body's object when the body was built.
    vec3 relPos{0};
    quat relRot{1, 0, 0, 0};
};

struct BodyData;

struct BodyMotionState : btMotionState {
    Rigidbody* rb = nullptr;
    btTransform target = btTransform::getIdentity();
    void getWorldTransform(btTransform& t) const override { t = target; }
    void setWorldTransform(const btTransform& t) override;
};

struct BodyData {
    Physics* physics = nullptr;
    std::unique_ptr<btCompoundShape> compound;
    btCollisionShape* root = nullptr;  // the compound, or its only piece
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<Collider*> childOwner;  // compound child index -> collider
    std::vector<Collider*> members;
    BodyMotionState motion;
    std::unique_ptr<btRigidBody> body;
    bool inWorld = false;
    bool dirty = true;
    bool kinematic = false;
    vec3 com{0};  // centre of mass in the object's (unscaled) frame
    uint64_t stamp = ~0ull;
    uint32_t version = 0;
    float appliedMass = -1, appliedDrag = -1, appliedAngularDrag = -1;
    int appliedConstraints = -1;
    int appliedGravity = -1;
    vec3 preVelocity{0}, preAngular{0};  // before the current step, for contact reports
    bool hasMovePos = false, hasMoveRot = false;
    vec3 movePos{0};
    quat moveRot{1, 0, 0, 0};
};

struct TriggerPair {
    Collider* a;  // the lower id
    Collider* b;
};
struct CollisionContact {
    Collider* a;
    Collider* b;
    vec3 point, normalOnB;  // normal from b towards a
};

struct WorldData {
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btBroadphaseInterface> broadphase;
    std::unique_ptr<btOverlapFilterCallback> filter;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    std::vector<Collider*> colliders;  // registered, by id
    std::vector<Rigidbody*> bodies;
    std::vector<HingeJoint*> joints;
    std::map<uint64_t, TriggerPair> triggers, nextTriggers;
    std::map<uint64_t, CollisionContact> collisions, nextCollisions;
    // Narrow-phase answers for trigger pairs of standalone objects, reused while neither moves.
    struct StillTouch {
        uint64_t geometryA, geometryB;
        uint32_t step;
        bool touching;
    };
    std::unordered_map<uint64_t, StillTouch> stillTouches;
    // The same for a trigger against a body's compound: which of its pieces the trigger touches.
    struct StillTouchBody {
        uint64_t geometryA, geometryB;
        uint32_t step;
        std::vector<int> children;
    };
    std::unordered_map<uint64_t, StillTouchBody> stillTouchesBody;
    uint32_t contactStep = 0;
    std::vector<ShapePiece> scratch;
};

inline uint64_t pairKey(uint32_t a, uint32_t b) {
    if (a > b) std::swap(a, b);
    return (uint64_t(a) << 32) | b;
}

// The collider a Bullet hit stands for: a standalone collider, or a body's compound child.
Collider* colliderOf(const btCollisionObject* o, int childIndex);

}  // namespace engine::physics_detail

namespace engine {
struct HingeJoint::Impl {
    std::unique_ptr<btHingeConstraint> constraint;
    Physics* physics = nullptr;
    Rigidbody* body = nullptr;
    Rigidbody* other = nullptr;
    uint32_t bodyVersion = 0, otherVersion = 0;
    bool registered = false;
};
}  // namespace engine
