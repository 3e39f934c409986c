// Physics: the Bullet world behind the physics components; keeps it in step with the objects,
// runs the fixed step, answers casts and overlaps, and delivers trigger and collision contacts.
#include "engine/physics/physics.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>

#include "engine/core/field_json.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/physics_internal.h"

namespace engine {

using namespace physics_detail;

namespace {

// Kinematic bodies and standalone colliders are both excluded; this picks out the bodies the
// solver can move.
bool isDynamicBody(const btCollisionObject* o) {
    return o->getUserIndex() == kBodyObject && !o->isStaticOrKinematicObject();
}

// A body is judged by the layer of its own object, even when its member colliders sit on child
// objects with other layers.
int layerOf(const btCollisionObject* o) {
    if (o->getUserIndex() == kBodyObject) return static_cast<Rigidbody*>(o->getUserPointer())->object()->layer();
    return static_cast<Collider*>(o->getUserPointer())->object()->layer();
}

// Trigger colliders keep a collision object of their own and are not merged into a body's shape,
// so a body object is never a trigger here.
bool isTriggerObject(const btCollisionObject* o) {
    return o->getUserIndex() == kColliderObject && static_cast<Collider*>(o->getUserPointer())->data().trigger;
}

// Pairs the solver works on: at least one moving body, neither a trigger, layers that touch.
struct PairFilter final : btOverlapFilterCallback {
    Physics* physics;
    explicit PairFilter(Physics* p) : physics(p) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* a = static_cast<btCollisionObject*>(p0->m_clientObject);
        auto* b = static_cast<btCollisionObject*>(p1->m_clientObject);
        return wanted(a, b);
    }
    bool wanted(const btCollisionObject* a, const btCollisionObject* b) const {
        // Without a moving body there is nothing to solve. Trigger overlaps are left out as well,
        // since detectContacts finds them by its own search.
        if (!isDynamicBody(a) && !isDynamicBody(b)) return false;
        if (isTriggerObject(a) || isTriggerObject(b)) return false;
        return physics->layersCollide(layerOf(a), layerOf(b));
    }
};

// Re-checks the pair filter every dispatch, so layer changes take effect at once.
struct Dispatcher final : btCollisionDispatcher {
    PairFilter* filter = nullptr;
    using btCollisionDispatcher::btCollisionDispatcher;
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        // Bullet's own check still has its say after the filter, for example for two bodies joined
        // by a constraint that turns off their collision.
        return filter->wanted(a, b) && btCollisionDispatcher::needsCollision(a, b);
    }
};

vec3 absScale(const Object& o) { return glm::abs(o.lossyScale()); }
// Expects absolute scale, as from absScale; a mirrored axis passed in with its sign would read as
// zero.
bool zeroScale(vec3 s) { return s.x < 1e-6f || s.y < 1e-6f || s.z < 1e-6f; }

// Marks pieces without usable volume. Callers drop them before building shapes, and a collider
// left with none is treated as zero-sized.
bool degenerate(const ShapePiece& p) {
    switch (p.kind) {
    case ShapePiece::Box:
    case ShapePiece::Cylinder: return p.halfExtents.x < 1e-6f || p.halfExtents.y < 1e-6f || p.halfExtents.z < 1e-6f;
    case ShapePiece::Sphere:
    case ShapePiece::Capsule: return p.radius < 1e-6f;
    case ShapePiece::Hull: return !hullHasVolume(p.points);  // checked every step: no hull built here
    }
    return true;
}

// Converts a drag value to Bullet's damping. Drag 1 at dt 0.02 should scale velocity by 1 / 1.02 =
// 0.9804 per step; raised to the power 50 that is about 0.3715, so the damping is 0.6285, and
// Bullet's 0.3715^0.02 gives 0.9804 back.
float bulletDamping(float drag, float dt) {
    if (drag <= 0 || dt <= 0) return 0;
    // Bullet scales velocity by (1 - d)^dt each step; match v / (1 + dt * drag).
    return std::clamp(1.0f - std::pow(1.0f / (1.0f + dt * drag), 1.0f / dt), 0.0f, 1.0f);
}

// Calls the components of one object in order until `call` returns false or the object goes
// inactive. The size is read again on each turn because a callback may change the component list.
void deliverToObject(Object* o, const std::function<bool(Component&)>& call) {
    if (!o || !o->activeInHierarchy() || o->destroyed()) return;
    for (size_t i = 0; i < o->components().size(); ++i) {
        Component* c = o->components()[i].get();
        if (c->destroyed()) continue;
        if (!call(*c)) return;
        if (!o->activeInHierarchy()) return;
    }
}

// The convex pieces of a collision object in world space (compound children one by one).
struct Piece {
    // Position in the compound, or -1 for a shape that is not one; colliderOf takes both.
    int index;
    const btCollisionShape* shape;
    btTransform t;
};
void piecesOf(const btCollisionObject* o, std::vector<Piece>& out) {
    out.clear();
    const btCollisionShape* s = o->getCollisionShape();
    if (s->isCompound()) {
        auto* c = static_cast<const btCompoundShape*>(s);
        for (int i = 0; i < c->getNumChildShapes(); ++i)
            out.push_back({i, c->getChildShape(i), o->getWorldTransform() * c->getChildTransform(i)});
    } else {
        out.push_back({-1, s, o->getWorldTransform()});
    }
}

struct AnyTouch final : btCollisionWorld::ContactResultCallback {
    bool any = false;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int, const btCollisionObjectWrapper*, int, int) override {
        // Surfaces that just meet, at distance 0, count as touching.
        if (cp.getDistance() <= 0) any = true;
        return 0;
    }
};

// Calls `f(indexA, indexB)` for each pair of pieces of `a` and `b` that overlap. Pieces are tested
// one by one: Bullet's closest-point test of a compound misses a piece deep inside the other shape.
template <class F> void touchingPieces(btCollisionWorld& w, const btCollisionObject* a, const btCollisionObject* b, F&& f) {
    // The lists are reused to save allocations on a path that runs often. Since they are shared
    // per thread, `f` must not call touchingPieces itself: that would overwrite the lists being
    // walked.
    thread_local std::vector<Piece> pa, pb;
    piecesOf(a, pa);
    piecesOf(b, pb);
    btCollisionObject oa, ob;
    for (auto& x : pa) {
        btVector3 amin, amax;
        x.shape->getAabb(x.t, amin, amax);
        for (auto& y : pb) {
            btVector3 bmin, bmax;
            y.shape->getAabb(y.t, bmin, bmax);
            // A cheap box test that spares the exact test for pieces that are clearly apart.
            if (!TestAabbAgainstAabb2(amin, amax, bmin, bmax)) continue;
            oa.setCollisionShape(const_cast<btCollisionShape*>(x.shape));
            oa.setWorldTransform(x.t);
            ob.setCollisionShape(const_cast<btCollisionShape*>(y.shape));
            ob.setWorldTransform(y.t);
            AnyTouch touch;
            w.contactPairTest(&oa, &ob, touch);
            if (touch.any) f(x.index, y.index);
        }
    }
}

bool gone(const Collider* c) { return c->destroyed() || c->object()->destroyed(); }

// Hands out a new number whenever a collider's shape or place changes. Cached touch results
// compare these numbers, so an equal number means the geometry is still the same.
uint64_t nextGeometry() {
    static uint64_t n = 0;
    return ++n;
}

}  // namespace

namespace physics_detail {

// Maps a Bullet object back to the collider that owns the hit. On a body the child index selects
// the owner; without a valid index the answer is certain only when the body has a single piece,
// and otherwise null is returned.
Collider* colliderOf(const btCollisionObject* o, int childIndex) {
    if (o->getUserIndex() == kColliderObject) return static_cast<Collider*>(o->getUserPointer());
    if (o->getUserIndex() == kBodyObject) {
        auto& d = static_cast<Rigidbody*>(o->getUserPointer())->data();
        if (childIndex >= 0 && childIndex < int(d.childOwner.size())) return d.childOwner[childIndex];
        if (d.childOwner.size() == 1) return d.childOwner[0];
    }
    return nullptr;
}

// Bullet reports the pose of the centre of mass, so the offset is taken off to place the object:
// with com (0, 1, 0), no rotation and an origin of (0, 5, 0), the object goes to (0, 4, 0).
// Storing the new pose stamp keeps syncBody from taking this write for a move made from outside.
void BodyMotionState::setWorldTransform(const btTransform& t) {
    target = t;
    auto& d = rb->data();
    const quat r = gl(t.getRotation());
    const vec3 p = gl(t.getOrigin()) - r * d.com;
    rb->object()->setPose(p, r);
    d.stamp = rb->object()->poseStamp();
}

}  // namespace physics_detail

// Callers must handle null: without a physics subsystem the component does nothing, and the
// message appears once instead of on repeated calls.
Physics* physicsOf(const Component& c) {
    Physics* p = c.world().subsystem<Physics>();
    if (!p) logOnce(LogLevel::Error, "no physics subsystem: ", c.typeName(), " on \"", c.object()->name(), "\" does nothing");
    return p;
}

// --- World ----------------------------------------------------------------------------------

Physics::Physics(World& world) : world_(world), data_(std::make_unique<WorldData>()) {
    auto& d = *data_;
    d.config = std::make_unique<btDefaultCollisionConfiguration>();
    // One filter serves both the pair cache and the dispatcher, through raw pointers, so WorldData
    // takes ownership of it and keeps it while they are in use.
    auto filter = std::make_unique<PairFilter>(this);
    auto dispatcher = std::make_unique<Dispatcher>(d.config.get());
    dispatcher->filter = filter.get();
    d.dispatcher = std::move(dispatcher);
    d.broadphase = std::make_unique<btDbvtBroadphase>();
    d.solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    d.world = std::make_unique<btDiscreteDynamicsWorld>(d.dispatcher.get(), d.broadphase.get(), d.solver.get(), d.config.get());
    d.world->getPairCache()->setOverlapFilterCallback(filter.get());
    d.filter = std::move(filter);
    // Bullet then skips the bounds of inactive objects during a step. Code that moves an object
    // therefore calls updateSingleAabb itself.
    d.world->setForceUpdateAllAabbs(false);
    d.world->setGravity(bt(gravity_));
    // Each row holds one bit per layer, and all bits set means that every pair collides until a
    // scene excludes some.
    for (auto& row : layerMatrix_) row = ~0u;
}

// Constraints go first because they refer to the bodies. Bodies and colliders are then told that
// their world is gone, so destroying or disabling them later does not call back into it.
Physics::~Physics() {
    auto& d = *data_;
    for (auto* j : d.joints) {
        if (j->impl().constraint) d.world->removeConstraint(j->impl().constraint.get());
        j->impl().constraint.reset();
        j->impl().registered = false;
    }
    for (auto* b : d.bodies) {
        auto& bd = b->data();
        if (bd.inWorld) d.world->removeRigidBody(bd.body.get());
        bd.inWorld = false;
        bd.physics = nullptr;
    }
    for (auto* c : d.colliders) {
        auto& cd = c->data();
        if (cd.objectInWorld) d.world->removeCollisionObject(cd.object.get());
        cd.objectInWorld = false;
        cd.physics = nullptr;
    }
}

void Physics::setGravity(vec3 g) {
    gravity_ = g;
    data_->world->setGravity(bt(g));
}

bool Physics::layersCollide(int a, int b) const {
    // Layers outside 0 to 31 have no bit in the matrix and collide with everything.
    if (a < 0 || a > 31 || b < 0 || b > 31) return true;
    return (layerMatrix_[a] >> b) & 1u;
}

// Writes both halves so the matrix stays symmetric and argument order does not matter. Excluding
// layers 3 and 5 clears bit 5 of row 3 and bit 3 of row 5. Out-of-range layers are ignored.
void Physics::setLayersCollide(int a, int b, bool collide) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return;
    if (collide) {
        layerMatrix_[a] |= 1u << b;
        layerMatrix_[b] |= 1u << a;
    } else {
        layerMatrix_[a] &= ~(1u << b);
        layerMatrix_[b] &= ~(1u << a);
    }
}

// Null gives the defaults. A bad pair throws a FieldError that names its index, such as
// layerCollisions[2], which lets a caller report the exact place.
PhysicsSettings PhysicsSettings::fromJson(const nlohmann::json& j) {
    PhysicsSettings s;
    if (j.is_null()) return s;
    readFieldsStrict(j, s);
    for (size_t i = 0; i < s.layerCollisions.size(); ++i) {
        const auto& pair = s.layerCollisions[i];
        if (pair.size() != 2 || pair[0] < 0 || pair[0] > 31 || pair[1] < 0 || pair[1] > 31)
            throw FieldError("layerCollisions[" + std::to_string(i) + "]", "expected a pair of layers from 0 to 31 that do not collide");
    }
    return s;
}

void Physics::sceneLoaded(Scene& scene) {
    // Starts again from a full matrix, so exclusions made by an earlier scene do not carry over.
    for (auto& row : layerMatrix_) row = ~0u;
    const auto& settings = scene.settings();
    PhysicsSettings s;
    try {
        if (settings.is_object() && settings.contains("physics")) s = PhysicsSettings::fromJson(settings["physics"]);
    } catch (const FieldError& e) {
        // The loader has checked the section already; only a hand-made scene gets here.
        logError("scene \"", scene.name(), "\": settings.physics.", e.field, ": ", e.what(), "; using the defaults");
        s = PhysicsSettings{};
    }
    for (auto& pair : s.layerCollisions) setLayersCollide(pair[0], pair[1], false);
    setGravity(s.gravity);
}

namespace {
const bool kPhysicsSettings = [] {
    // Runs during static initialization. The parsed value is thrown away: the call is there for
    // the exception that a malformed section raises.
    registerSceneSettings("physics", [](const nlohmann::json& j) { PhysicsSettings::fromJson(j); });
    return true;
}();
}  // namespace

// --- Registration ---------------------------------------------------------------------------

void Physics::addCollider(Collider& c) {
    auto& cd = c.data();
    // A second registration is ignored, which keeps the list free of duplicates.
    if (cd.physics) return;
    // The id is given once and kept through later disabling and enabling, so a collider returns to
    // its old place in the order.
    if (c.id_ == 0) c.id_ = nextId_++;
    cd.physics = this;
    cd.body = nullptr;
    cd.inCompound = false;
    cd.trigger = c.isTrigger;
    cd.parent = c.object()->parent();
    // A stamp chosen to differ from the object's real one, so the collider counts as out of date.
    cd.stamp = ~0ull;
    auto& v = data_->colliders;
    // The list stays sorted by id, which gives syncs and body members a stable order. No Bullet
    // object exists yet: the dirty flag makes refreshStructure settle the owner and build it at
    // the next sync.
    v.insert(std::upper_bound(v.begin(), v.end(), &c, [](Collider* a, Collider* b) { return a->id() < b->id(); }), &c);
    structureDirty_ = true;
}

// Detaching comes first because it still needs the owner body, to mark it for a rebuild. Dropping
// the contacts removes the raw pointers held in the contact maps, so a trigger pair ended this way
// gets no exit event.
void Physics::removeCollider(Collider& c) {
    auto& cd = c.data();
    if (cd.physics != this) return;
    detachCollider(c);
    dropContacts(c);
    cd.physics = nullptr;
    auto& v = data_->colliders;
    v.erase(std::remove(v.begin(), v.end(), &c), v.end());
    structureDirty_ = true;
}

// Creates the Bullet body around an empty compound and marks it dirty. rebuildBody gives it its
// real shape, mass and place in the world at the next sync.
void Physics::addBody(Rigidbody& b) {
    auto& bd = b.data();
    if (bd.physics) return;
    if (b.id_ == 0) b.id_ = nextId_++;
    bd.physics = this;
    bd.motion.rb = &b;
    bd.compound = std::make_unique<btCompoundShape>();
    const quat r = b.object()->rotation();
    bd.motion.target = bt(b.object()->position(), r);
    // Mass 0 tells Bullet that a body cannot be pushed, which suits a kinematic one. For others
    // the floor of 1e-6 keeps a zero mass field from making them immovable.
    btRigidBody::btRigidBodyConstructionInfo info(b.isKinematic ? 0 : std::max(b.mass, 1e-6f), &bd.motion, bd.compound.get());
    bd.body = std::make_unique<btRigidBody>(info);
    bd.body->setUserIndex(kBodyObject);
    bd.body->setUserPointer(&b);
    bd.dirty = true;
    bd.stamp = ~0ull;
    // The -1 markers stand for values not applied yet, so the next syncBody writes the fields to
    // Bullet.
    bd.appliedMass = bd.appliedDrag = bd.appliedAngularDrag = -1;
    bd.appliedConstraints = bd.appliedGravity = -1;
    auto& v = data_->bodies;
    v.insert(std::upper_bound(v.begin(), v.end(), &b, [](Rigidbody* x, Rigidbody* y) { return x->id() < y->id(); }), &b);
    structureDirty_ = true;
}

// The order follows who points at whom: joint constraints go first since they hold the body, then
// the body leaves the world, members lose their owner, and finally the body is freed before the
// shapes it uses.
void Physics::removeBody(Rigidbody& b) {
    auto& bd = b.data();
    if (bd.physics != this) return;
    for (auto* j : data_->joints) {
        auto& ji = j->impl();
        if (ji.body == &b || ji.other == &b) {
            if (ji.constraint) data_->world->removeConstraint(ji.constraint.get());
            ji.constraint.reset();
            // The partner may be asleep in a pose the joint was holding, so it is woken to react
            // to the loss.
            if (ji.body && ji.body != &b && ji.body->data().body) ji.body->data().body->activate(true);
            if (ji.other && ji.other != &b && ji.other->data().body) ji.other->data().body->activate(true);
            ji.body = ji.other = nullptr;
        }
    }
    if (bd.inWorld) data_->world->removeRigidBody(bd.body.get());
    bd.inWorld = false;
    for (auto* c : data_->colliders) {
        auto& cd = c->data();
        if (cd.body == &b) {
            cd.body = nullptr;
            cd.inCompound = false;
            // The value 1 is a marker to compare against, not an address to follow. It differs
            // from a real parent and from null, so refreshStructure sees a change even for an
            // object at the root.
            cd.parent = reinterpret_cast<Object*>(1);  // forces the owner to be settled again
        }
    }
    bd.members.clear();
    bd.childOwner.clear();
    bd.body.reset();
    bd.compound.reset();
    bd.shapes.clear();
    bd.physics = nullptr;
    auto& v = data_->bodies;
    v.erase(std::remove(v.begin(), v.end(), &b), v.end());
    structureDirty_ = true;
}

// Only registers the joint. syncJoints builds the constraint once the body is in the world, so the
// order in which joint and bodies are enabled does not matter.
void Physics::addJoint(HingeJoint& j) {
    auto& ji = j.impl();
    if (ji.registered) return;
    ji.registered = true;
    ji.physics = this;
    data_->joints.push_back(&j);
}

// Removes the constraint from the world before freeing it, then wakes both bodies, since either
// may have been at rest because of the joint.
void Physics::removeJoint(HingeJoint& j) {
    auto& ji = j.impl();
    if (!ji.registered) return;
    if (ji.constraint) {
        data_->world->removeConstraint(ji.constraint.get());
        ji.constraint.reset();
    }
    if (ji.body && ji.body->data().body) ji.body->data().body->activate(true);
    if (ji.other && ji.other->data().body) ji.other->data().body->activate(true);
    ji.body = ji.other = nullptr;
    ji.registered = false;
    ji.physics = nullptr;
    auto& v = data_->joints;
    v.erase(std::remove(v.begin(), v.end(), &j), v.end());
}

// Clears the collider from both the current and the upcoming maps. deliverContacts works from its
// own event list, so a callback may end up here without upsetting its loop.
void Physics::dropContacts(Collider& c) {
    auto& d = *data_;
    for (auto* m : {&d.triggers, &d.nextTriggers})
        for (auto it = m->begin(); it != m->end();)
            it = (it->second.a == &c || it->second.b == &c) ? m->erase(it) : std::next(it);
    for (auto* m : {&d.collisions, &d.nextCollisions})
        for (auto it = m->begin(); it != m->end();)
            it = (it->second.a == &c || it->second.b == &c) ? m->erase(it) : std::next(it);
}

// Sleeping bodies do not notice that something beside or beneath them changed, so those near the
// given box are woken. Inverted bounds mean an empty box and are skipped.
void Physics::wakeBodiesNear(vec3 mn, vec3 mx) {
    if (data_->bodies.empty() || mn.x > mx.x) return;
    struct Waker final : btBroadphaseAabbCallback {
        bool process(const btBroadphaseProxy* p) override {
            auto* o = static_cast<btCollisionObject*>(p->m_clientObject);
            if (isDynamicBody(o)) const_cast<btCollisionObject*>(o)->activate(true);
            return true;
        }
    } waker;
    // A small margin catches bodies that rest against the surface without reaching into the box.
    const vec3 margin(0.05f);
    data_->broadphase->aabbTest(bt(mn - margin), bt(mx + margin), waker);
}

// --- Keeping Bullet in step with the objects -------------------------------------------------

void Physics::detachCollider(Collider& c) {
    auto& cd = c.data();
    if (cd.objectInWorld) {
        btVector3 mn, mx;
        // The bounds are read while the shape still exists, because bodies resting on it must be
        // woken after it has gone.
        cd.object->getCollisionShape()->getAabb(cd.object->getWorldTransform(), mn, mx);
        data_->world->removeCollisionObject(cd.object.get());
        cd.objectInWorld = false;
        wakeBodiesNear(gl(mn), gl(mx));
    }
    cd.object.reset();
    cd.shapes.clear();
    // The body's compound still holds this collider's pieces, so it must be built again without
    // them.
    if (cd.inCompound && cd.body) cd.body->data().dirty = true;
    cd.inCompound = false;
}

// Gives a collider its own Bullet object, used for colliders without a body and for triggers.
// Pieces, scale, pose and stamp are recorded even when the result is zero-sized, so that
// syncCollider can tell when it becomes solid again.
void Physics::attachStandalone(Collider& c) {
    auto& cd = c.data();
    cd.object.reset();
    cd.shapes.clear();
    cd.objectInWorld = false;
    cd.pieces.clear();
    const vec3 s = absScale(*c.object());
    c.pieces(s, cd.pieces);
    cd.pieces.erase(std::remove_if(cd.pieces.begin(), cd.pieces.end(), degenerate), cd.pieces.end());
    cd.zero = zeroScale(s) || cd.pieces.empty();
    cd.stamp = c.object()->poseStamp();
    cd.scale = s;
    c.frame(cd.pos, cd.rot);
    // A new number makes cached touch results for this collider stale.
    cd.geometry = nextGeometry();
    if (cd.zero) return;
    btCollisionShape* root = nullptr;
    const ShapePiece& first = cd.pieces.front();
    // One piece sitting exactly on the frame can be the root shape itself, without the cost of a
    // compound.
    if (cd.pieces.size() == 1 && first.offset == vec3(0) && first.rotation == quat(1, 0, 0, 0)) {
        cd.shapes.push_back(makeShape(first));
        root = cd.shapes.back().get();
    } else {
        auto compound = std::make_unique<btCompoundShape>(true, int(cd.pieces.size()));
        for (auto& p : cd.pieces) {
            cd.shapes.push_back(makeShape(p));
            compound->addChildShape(bt(p.offset, p.rotation), cd.shapes.back().get());
        }
        root = compound.get();
        // The compound does not own its children, so it goes into the same list and they are all
        // released together.
        cd.shapes.push_back(std::move(compound));
    }
    cd.object = std::make_unique<btCollisionObject>();
    cd.object->setCollisionShape(root);
    cd.object->setUserIndex(kColliderObject);
    cd.object->setUserPointer(&c);
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (cd.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    // A controller's flags replace the static and trigger ones outright: it is moved by code and
    // not by the solver.
    if (dynamic_cast<CharacterController*>(&c)) flags = btCollisionObject::CF_KINEMATIC_OBJECT;
    cd.object->setCollisionFlags(flags);
    cd.object->setWorldTransform(bt(cd.pos, cd.rot));
    data_->world->addCollisionObject(cd.object.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    cd.objectInWorld = true;
    btVector3 mn, mx;
    root->getAabb(cd.object->getWorldTransform(), mn, mx);
    // A trigger does not push, so its arrival leaves sleeping bodies alone.
    if (!cd.trigger) wakeBodiesNear(gl(mn), gl(mx));
}

// Decides for each collider which body owns it and whether it lives in that body's compound or as
// its own object, then detaches and attaches those whose answer changed. Afterwards the member
// lists of the bodies are compared, and a different list marks the body for a rebuild.
void Physics::refreshStructure() {
    structureDirty_ = false;
    auto& d = *data_;
    for (auto* c : d.colliders) {
        auto& cd = c->data();
        Rigidbody* owner = nullptr;
        // A controller gets no owner even beneath a body. For others the search goes from the
        // collider's own object upwards and stops at the first registered body.
        if (!dynamic_cast<CharacterController*>(c))
            for (Object* o = c->object(); o && !owner; o = o->parent())
                for (auto* b : o->getComponents<Rigidbody>())
                    if (b->inWorld()) {
                        owner = b;
                        break;
                    }
        // A trigger remembers its owner but stays out of the compound, since it must not add mass
        // or contacts to the body.
        const bool compound = owner && !c->isTrigger;
        // A zero-sized collider has no object on purpose and does not count as missing one.
        const bool standaloneMissing = !compound && !cd.object && !cd.zero;
        if (owner != cd.body || compound != cd.inCompound || cd.trigger != c->isTrigger || standaloneMissing ||
            cd.parent != c->object()->parent()) {
            detachCollider(*c);
            cd.body = owner;
            cd.trigger = c->isTrigger;
            cd.parent = c->object()->parent();
            cd.inCompound = compound;
            if (compound) owner->data().dirty = true;
            else attachStandalone(*c);
        }
    }
    for (auto* b : d.bodies) {
        auto& bd = b->data();
        // Collected in the id order of the collider list, so the comparison with the stored list
        // fails for a real change and not for a shuffled order.
        std::vector<Collider*> members;
        for (auto* c : d.colliders)
            if (c->data().body == b && c->data().inCompound) members.push_back(c);
        if (members != bd.members) {
            bd.members = std::move(members);
            bd.dirty = true;
        }
    }
}

// Follows one standalone collider; compound members are handled by syncBody. A quick sync stops at
// an unchanged pose stamp, while a full one recomputes the pieces too, because a field such as the
// radius can change without the object moving.
void Physics::syncCollider(Collider& c, bool full) {
    auto& cd = c.data();
    if (cd.inCompound) return;
    const uint64_t stamp = c.object()->poseStamp();
    const bool moved = stamp != cd.stamp;
    if (!full && !moved) return;
    auto& scratch = data_->scratch;
    scratch.clear();
    // The world scale is part of the pose, so it is read again only after a move.
    const vec3 s = moved ? absScale(*c.object()) : cd.scale;
    c.pieces(s, scratch);
    scratch.erase(std::remove_if(scratch.begin(), scratch.end(), degenerate), scratch.end());
    const bool zero = zeroScale(s) || scratch.empty();
    // A different shape needs a new Bullet object. When just the pose changed, the existing one is
    // moved below.
    if (zero != cd.zero || scratch != cd.pieces) {
        detachCollider(c);
        attachStandalone(c);
        return;
    }
    if (!moved) return;
    cd.stamp = stamp;
    cd.scale = s;
    vec3 p;
    quat r;
    c.frame(p, r);
    // The stamp can change while the frame does not, as when a controller with a zero centre turns
    // on the spot. Leaving here keeps the geometry number, and with it the cached touches, valid.
    if (p == cd.pos && r == cd.rot) return;
    btVector3 mn0, mx0;
    // The old bounds are taken before the move; they are joined with the new ones below.
    if (cd.objectInWorld) cd.object->getCollisionShape()->getAabb(cd.object->getWorldTransform(), mn0, mx0);
    cd.pos = p;
    cd.rot = r;
    cd.geometry = nextGeometry();
    if (!cd.objectInWorld) return;
    cd.object->setWorldTransform(bt(p, r));
    cd.object->setInterpolationWorldTransform(cd.object->getWorldTransform());
    // Casts and overlaps may run before the next step, so the broadphase must learn of the new
    // place now.
    data_->world->updateSingleAabb(cd.object.get());
    if (!cd.trigger) {
        btVector3 mn, mx;
        cd.object->getCollisionShape()->getAabb(cd.object->getWorldTransform(), mn, mx);
        // The joined box covers where the collider was and where it is, so bodies that lost their
        // support wake as well as those it has moved against.
        mn.setMin(mn0);
        mx.setMax(mx0);
        wakeBodiesNear(gl(mn), gl(mx));
    }
}

// Builds the compound, centre of mass, mass and flags again from the current members. The body
// leaves the world first and is added back at the end, so Bullet does not see it half changed.
void Physics::rebuildBody(Rigidbody& b) {
    auto& bd = b.data();
    auto& w = *data_->world;
    // Speeds are carried over only from a body that was already dynamic, so they are read before
    // anything is altered.
    const bool wasDynamic = bd.inWorld && !bd.kinematic;
    const btVector3 v = bd.body->getLinearVelocity(), av = bd.body->getAngularVelocity();
    if (bd.inWorld) w.removeRigidBody(bd.body.get());
    bd.inWorld = false;
    bd.dirty = false;
    // Joints and cached trigger results store this version. Raising it makes both refresh, since
    // pivots and child indices belong to the old shape.
    bd.version++;

    Object* bo = b.object();
    const vec3 bp = bo->position();
    const quat br = bo->rotation();
    const quat inv = glm::inverse(br);
    struct Child {
        btTransform t;
        Collider* owner;
        ShapePiece piece;
    };
    std::vector<Child> children;
    vec3 comSum{0};
    float weight = 0;
    for (auto* c : bd.members) {
        auto& cd = c->data();
        cd.pieces.clear();
        const vec3 s = absScale(*c->object());
        c->pieces(s, cd.pieces);
        cd.pieces.erase(std::remove_if(cd.pieces.begin(), cd.pieces.end(), degenerate), cd.pieces.end());
        cd.zero = zeroScale(s) || cd.pieces.empty();
        vec3 fp;
        quat fr;
        c->frame(fp, fr);
        // The member's place relative to the body's object, kept so syncBody can tell a member
        // that shifted on the body from one that was carried along.
        cd.relPos = inv * (fp - bp);
        cd.relRot = glm::normalize(inv * fr);
        cd.stamp = c->object()->poseStamp();
        if (cd.zero) continue;
        for (auto& p : cd.pieces) {
            const vec3 lp = cd.relPos + cd.relRot * p.offset;
            const quat lr = cd.relRot * p.rotation;
            // A rough weight per piece for the centre of mass. Boxes use their volume, hulls and
            // cylinders the volume of their enclosing box, and round pieces an estimate from
            // radius and height.
            float vol = 1;
            if (p.kind == ShapePiece::Box || p.kind == ShapePiece::Cylinder) vol = 8 * p.halfExtents.x * p.halfExtents.y * p.halfExtents.z;
            else if (p.kind == ShapePiece::Hull) {
                vec3 lo{1e30f}, hi{-1e30f};
                for (vec3 q : p.points) lo = glm::min(lo, q), hi = glm::max(hi, q);
                vol = p.points.empty() ? 0 : (hi.x - lo.x) * (hi.y - lo.y) * (hi.z - lo.z);
            } else vol = p.radius * p.radius * std::max(p.radius, p.height);
            comSum += lp * vol;
            weight += vol;
            children.push_back({bt(lp, lr), c, p});
        }
    }
    // A volume-weighted average: a piece of weight 1 at x = 0 and one of weight 8 at x = 3 put the
    // centre at 24 / 9, about 2.67. A body without pieces keeps its centre at the object's origin.
    bd.com = weight > 0 ? comSum / weight : vec3(0);
    auto compound = std::make_unique<btCompoundShape>(true, int(children.size()));
    bd.shapes.clear();
    bd.childOwner.clear();
    for (auto& ch : children) {
        bd.shapes.push_back(makeShape(ch.piece));
        btTransform t = ch.t;
        // Bullet takes a body's origin as its centre of mass, so the children are shifted back by
        // that amount. The body transform below adds it again.
        t.setOrigin(t.getOrigin() - bt(bd.com));
        compound->addChildShape(t, bd.shapes.back().get());
        // Pushed in step with the children, so a child index from Bullet is also an index into
        // this list; colliderOf depends on that.
        bd.childOwner.push_back(ch.owner);
    }
    // A single piece on the centre of mass needs no compound (Bullet's compound pairs cost more).
    bd.root = compound.get();
    if (children.size() == 1 && compound->getChildTransform(0).getOrigin().length2() < 1e-12f &&
        compound->getChildTransform(0).getRotation().getW() > 1 - 1e-7f)
        bd.root = bd.shapes[0].get();
    // The body gets its new root before the assignment below frees the old compound.
    bd.body->setCollisionShape(bd.root);
    bd.compound = std::move(compound);

    bd.kinematic = b.isKinematic;
    const float mass = bd.kinematic ? 0.0f : std::max(b.mass, 1e-6f);
    btVector3 inertia(0, 0, 0);
    if (!bd.kinematic) {
        if (!children.empty()) bd.root->calculateLocalInertia(mass, inertia);
        else inertia = btVector3(1, 1, 1) * (0.1f * mass);
    }
    bd.body->setMassProps(mass, inertia);
    bd.body->updateInertiaTensor();
    int flags = bd.body->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (bd.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    bd.body->setCollisionFlags(flags);
    const btTransform t = bt(bp + br * bd.com, br);
    bd.body->setWorldTransform(t);
    bd.body->setInterpolationWorldTransform(t);
    bd.motion.target = t;
    bd.stamp = bo->poseStamp();
    // Resetting the markers makes syncBody apply mass, damping, constraints and gravity again
    // after the rebuild.
    bd.appliedMass = bd.appliedDrag = bd.appliedAngularDrag = -1;
    bd.appliedConstraints = bd.appliedGravity = -1;
    if (bd.kinematic) {
        // A kinematic body is moved by its object and must not fall asleep between moves.
        bd.body->setActivationState(DISABLE_DEACTIVATION);
        bd.body->setLinearVelocity(btVector3(0, 0, 0));
        bd.body->setAngularVelocity(btVector3(0, 0, 0));
    } else {
        bd.body->forceActivationState(ACTIVE_TAG);
        bd.body->setDeactivationTime(0);
        // A body that was kinematic starts at rest: the speed Bullet derived from its carried
        // (or teleported) moves is not a speed it had.
        bd.body->setLinearVelocity(wasDynamic ? v : btVector3(0, 0, 0));
        bd.body->setAngularVelocity(wasDynamic ? av : btVector3(0, 0, 0));
    }
    w.addRigidBody(bd.body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    bd.inWorld = true;
}

// Brings one body in line with its component in three stages: rebuild it if members or the
// kinematic flag changed, push changed fields to Bullet, then pass on a move made to the object
// from outside. The order matters because a rebuild resets the applied values and the stamp used
// by the later stages.
void Physics::syncBody(Rigidbody& b, bool full) {
    auto& bd = b.data();
    if (!bd.body) return;
    Object* bo = b.object();
    if (!bd.dirty && b.isKinematic != bd.kinematic) bd.dirty = true;
    if (!bd.dirty) {
        // Members whose shape or place on the body changed make the body again.
        const quat inv = glm::inverse(bo->rotation());
        auto& scratch = data_->scratch;
        for (auto* c : bd.members) {
            auto& cd = c->data();
            const uint64_t memberStamp = c->object()->poseStamp();
            // A quick sync skips members whose pose stamp is unchanged; a full one also compares
            // their shapes.
            if (!full && memberStamp == cd.stamp) continue;
            cd.stamp = memberStamp;
            scratch.clear();
            const vec3 s = absScale(*c->object());
            c->pieces(s, scratch);
            scratch.erase(std::remove_if(scratch.begin(), scratch.end(), degenerate), scratch.end());
            if (scratch != cd.pieces || (zeroScale(s) || scratch.empty()) != cd.zero) {
                bd.dirty = true;
                break;
            }
            // Members on the body's own object move with it exactly, so their relative place needs
            // no check.
            if (c->object() != bo) {
                vec3 fp;
                quat fr;
                c->frame(fp, fr);
                const vec3 rp = inv * (fp - bo->position());
                const quat rr = glm::normalize(inv * fr);
                // The absolute value is needed because q and -q are the same rotation. The
                // tolerances absorb rounding from world poses, which would otherwise cause
                // rebuilds while a body merely moves.
                if (glm::length(rp - cd.relPos) > 1e-4f || std::abs(glm::dot(rr, cd.relRot)) < 1 - 1e-6f) {
                    bd.dirty = true;
                    break;
                }
            }
        }
    }
    if (bd.dirty) rebuildBody(b);
    btRigidBody& rb = *bd.body;

    // A new mass changes the inertia but not the shape, so no rebuild is needed.
    if (!bd.kinematic && b.mass != bd.appliedMass) {
        const float mass = std::max(b.mass, 1e-6f);
        btVector3 inertia(1, 1, 1);
        if (!bd.childOwner.empty()) bd.root->calculateLocalInertia(mass, inertia);
        else inertia *= 0.1f * mass;
        rb.setMassProps(mass, inertia);
        rb.updateInertiaTensor();
        bd.appliedMass = b.mass;
    }
    const float dt = world_.time().fixedDeltaTime();
    if (b.drag != bd.appliedDrag || b.angularDrag != bd.appliedAngularDrag) {
        rb.setDamping(bulletDamping(b.drag, dt), bulletDamping(b.angularDrag, dt));
        bd.appliedDrag = b.drag;
        bd.appliedAngularDrag = b.angularDrag;
    }
    if (b.constraints != bd.appliedConstraints) {
        const int k = b.constraints;
        using namespace RigidbodyConstraints;
        // A factor of 0 cancels motion on that axis and 1 leaves it free, so FreezePositionY alone
        // gives (1, 0, 1).
        rb.setLinearFactor(btVector3(k & FreezePositionX ? 0 : 1, k & FreezePositionY ? 0 : 1, k & FreezePositionZ ? 0 : 1));
        rb.setAngularFactor(btVector3(k & FreezeRotationX ? 0 : 1, k & FreezeRotationY ? 0 : 1, k & FreezeRotationZ ? 0 : 1));
        bd.appliedConstraints = k;
        // A sleeping body would not react to the new freedom until something else woke it.
        rb.activate(true);
    }
    if (int(b.useGravity) != bd.appliedGravity) {
        if (b.useGravity) {
            // The flag decides whether later changes to the world's gravity reach this body; the
            // vector set next takes effect right away.
            rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            rb.setGravity(data_->world->getGravity());
        } else {
            rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            rb.setGravity(btVector3(0, 0, 0));
        }
        bd.appliedGravity = int(b.useGravity);
        rb.activate(true);
    }

    // Whatever moved the object moves the body: kinematic bodies are carried, dynamic ones teleported.
    const uint64_t stamp = bo->poseStamp();
    // Poses that Bullet wrote back have already stored their stamp, so a difference here means
    // that other code moved the object.
    if (stamp == bd.stamp) return;
    bd.stamp = stamp;
    const quat r = bo->rotation();
    const btTransform t = bt(bo->position() + r * bd.com, r);
    bd.motion.target = t;
    if (!bd.kinematic) {
        const btTransform& cur = rb.getWorldTransform();
        // A changed stamp need not mean a changed pose. Leaving here keeps a resting body asleep
        // and avoids a needless teleport.
        if ((cur.getOrigin() - t.getOrigin()).length2() < 1e-12f && std::abs(cur.getRotation().dot(t.getRotation())) > 1 - 1e-9f)
            return;
        rb.setWorldTransform(t);
        // The interpolation pose is moved as well, so the jump does not leave an old pose behind.
        // The velocity is not touched.
        rb.setInterpolationWorldTransform(t);
        rb.activate(true);
    }
    if (bd.inWorld) data_->world->updateSingleAabb(&rb);
}

// Keeps one hinge constraint per joint in line with the two bodies it links, building it again
// when either body or its version changed.
void Physics::syncJoints() {
    for (auto* j : data_->joints) {
        auto& ji = j->impl();
        Rigidbody* body = nullptr;
        for (auto* b : j->object()->getComponents<Rigidbody>())
            if (b->inWorld()) body = b;
        Rigidbody* other = j->connectedBody.get();
        if (other && !other->inWorld()) other = nullptr;
        if (!j->connectedBody.get()) other = nullptr;
        // The version test matters even for the same bodies: pivots are stored relative to the
        // centre of mass, which a rebuild can move.
        const bool same = ji.constraint && ji.body == body && ji.other == other && body->data().version == ji.bodyVersion &&
                          (!other || other->data().version == ji.otherVersion);
        if (same) continue;
        if (ji.constraint) {
            data_->world->removeConstraint(ji.constraint.get());
            ji.constraint.reset();
        }
        ji.body = body;
        ji.other = other;
        // A joint whose connected body is set but not in the world waits without a constraint.
        // Carrying on would hinge its body to the world instead.
        if (!body || (j->connectedBody.get() && !other)) continue;
        auto& bd = body->data();
        Object* bo = body->object();
        const vec3 worldAnchor = j->object()->transformPoint(j->anchor);
        const vec3 worldAxis = normalizeSafe(j->object()->transformDirection(j->axis));
        if (worldAxis == vec3(0)) {
            logOnce(LogLevel::Error, "HingeJoint on \"", j->object()->name(), "\": zero axis");
            continue;
        }
        const btTransform ta = bd.body->getWorldTransform();
        // Anchor and axis are given to Bullet in each body's own centre-of-mass frame. The
        // transposed basis is the inverse rotation, which is what a direction needs.
        const btVector3 pivotA = ta.inverse() * bt(worldAnchor);
        const btVector3 axisA = ta.getBasis().transpose() * bt(worldAxis);
        (void)bo;
        if (other) {
            const btTransform tb = other->data().body->getWorldTransform();
            ji.constraint = std::make_unique<btHingeConstraint>(*bd.body, *other->data().body, pivotA, tb.inverse() * bt(worldAnchor), axisA,
                                                                tb.getBasis().transpose() * bt(worldAxis));
            ji.otherVersion = other->data().version;
        } else {
            // With no connected body the hinge is fixed to a point in the world.
            ji.constraint = std::make_unique<btHingeConstraint>(*bd.body, pivotA, axisA);
        }
        if (j->useLimits) ji.constraint->setLimit(glm::radians(j->limitMin), glm::radians(j->limitMax));
        ji.bodyVersion = bd.version;
        // `true` turns off collisions between the two linked bodies.
        data_->world->addConstraint(ji.constraint.get(), true);
        bd.body->activate(true);
    }
}

void Physics::sync() { syncAll(true); }

// Cheap enough to call before each query: nothing is done while no pose and no structure has
// changed. A shape field edited on its own does not pass this test and waits for the next full
// sync.
void Physics::syncForQuery() {
    if (!structureDirty_ && Object::poseEpoch() == syncedEpoch_) return;
    syncAll(false);
}

// The order is fixed. Ownership is settled first, since bodies and colliders depend on it; bodies
// are rebuilt before joints read their versions; the epoch is stored last, to mark that poses up
// to now are covered.
void Physics::syncAll(bool full) {
    auto& d = *data_;
    for (auto* c : d.colliders) {
        auto& cd = c->data();
        if (cd.trigger != c->isTrigger || cd.parent != c->object()->parent()) structureDirty_ = true;
    }
    if (structureDirty_) refreshStructure();
    for (auto* b : d.bodies) syncBody(*b, full);
    for (auto* c : d.colliders) syncCollider(*c, full);
    syncJoints();
    syncedEpoch_ = Object::poseEpoch();
}

// --- The step and contacts ------------------------------------------------------------------

void Physics::phase(Phase p) {
    if (p == Phase::FixedStep) step(world_.time().fixedDeltaTime());
}

void Physics::step(float dt) {
    auto& d = *data_;
    for (auto* b : d.bodies) {
        auto& bd = b->data();
        // Requested moves are written to the object first, so the sync below carries them to
        // Bullet like other moves. The requests are then cleared and act for one step.
        if (bd.hasMovePos) b->object()->setPosition(bd.movePos);
        if (bd.hasMoveRot) b->object()->setRotation(bd.moveRot);
        bd.hasMovePos = bd.hasMoveRot = false;
    }
    sync();
    for (auto* b : d.bodies) {
        auto& bd = b->data();
        // Kept from before the solver runs, because by the time contacts are delivered it has
        // already stopped or deflected the bodies.
        bd.preVelocity = gl(bd.body->getLinearVelocity());
        bd.preAngular = gl(bd.body->getAngularVelocity());
    }
    // Zero substeps make Bullet advance by exactly dt once, without collecting leftover time. With
    // dt 0 the contacts are still looked up.
    if (dt > 0) d.world->stepSimulation(dt, 0, dt);
    // Triggers riding bodies follow the poses just written back.
    for (auto* c : d.colliders) syncCollider(*c, false);
    // The write-back has moved objects and raised the epoch. Recording it here spares the next
    // query a pointless sync.
    syncedEpoch_ = Object::poseEpoch();
    detectContacts();
    deliverContacts();
}

// Fills the upcoming trigger and collision maps and calls no component. Comparing them with the
// previous step is left to deliverContacts.
void Physics::detectContacts() {
    auto& d = *data_;
    d.nextTriggers.clear();
    d.nextCollisions.clear();

    // Trigger overlaps: every trigger against what its bounds touch.
    struct Gather final : btBroadphaseAabbCallback {
        std::vector<btCollisionObject*> hits;
        bool process(const btBroadphaseProxy* p) override {
            hits.push_back(static_cast<btCollisionObject*>(p->m_clientObject));
            return true;
        }
    };
    auto eligible = [&](Collider* t, Collider* o) {
        // Deactivated, zero-sized and destroyed colliders are refused, as is a null owner from
        // colliderOf.
        if (!o || o == t || !o->inWorld() || o->data().zero || gone(o)) return false;
        if (o->object() == t->object()) return false;
        // Two colliders of the same body do not trigger each other. The null check matters: two
        // colliders without a body would otherwise look like siblings.
        if (t->data().body && t->data().body == o->data().body) return false;
        return layersCollide(t->object()->layer(), o->object()->layer());
    };
    for (auto* t : d.colliders) {
        auto& td = t->data();
        if (!td.trigger || !td.objectInWorld || gone(t)) continue;
        btVector3 mn, mx;
        td.object->getCollisionShape()->getAabb(td.object->getWorldTransform(), mn, mx);
        Gather g;
        d.broadphase->aabbTest(mn, mx, g);
        // The body a trigger rides on is never its contact: skip it before the narrow phase,
        // which is the expensive part for an item's trigger inside its own body.
        const btCollisionObject* ownBody = td.body ? td.body->data().body.get() : nullptr;
        auto add = [&](Collider* other) {
            // The lower id goes first, so when two triggers find each other from both sides they
            // produce the same key, and the second emplace changes nothing.
            d.nextTriggers.emplace(pairKey(t->id(), other->id()), t->id() < other->id() ? TriggerPair{t, other} : TriggerPair{other, t});
        };
        for (btCollisionObject* o : g.hits) {
            if (o == td.object.get() || o == ownBody) continue;
            // Whether two still shapes touch only changes when one of them moves, so the answer is
            // kept while both stay put (zones against the walls, items resting on the floor).
            if (o->getUserIndex() == kColliderObject) {
                Collider* other = colliderOf(o, -1);
                if (!eligible(t, other)) continue;
                const uint64_t ga = td.geometry, gb = other->data().geometry;
                auto [it, fresh] = d.stillTouches.try_emplace(pairKey(t->id(), other->id()));
                auto& st = it->second;
                // Geometry numbers are stored in id order too, so the cached entry is valid
                // whichever of two triggers looks it up.
                const bool a0 = t->id() < other->id();
                if (fresh || st.geometryA != (a0 ? ga : gb) || st.geometryB != (a0 ? gb : ga)) {
                    st.touching = false;
                    // The exact test runs for a new pair or when either side has changed;
                    // otherwise the stored answer is used.
                    touchingPieces(*d.world, td.object.get(), o, [&](int, int) { st.touching = true; });
                    st.geometryA = a0 ? ga : gb;
                    st.geometryB = a0 ? gb : ga;
                }
                // Marks the entry as used in this pass, which protects it from the clean-up below.
                st.step = d.contactStep;
                if (st.touching) add(other);
                continue;
            }
            if (o->getUserIndex() != kBodyObject) continue;
            Rigidbody* body = static_cast<Rigidbody*>(o->getUserPointer());
            auto& bd = body->data();
            // Layers before the narrow phase: a body none of whose pieces may meet this trigger
            // is not tested at all.
            bool any = false;
            for (Collider* c : bd.childOwner)
                if (eligible(t, c)) {
                    any = true;
                    break;
                }
            if (!any) continue;
            // The body's shape changes with its version and its place with its object's pose.
            const uint64_t gb = (uint64_t(bd.version) << 48) ^ body->object()->poseStamp();
            auto [it, fresh] = d.stillTouchesBody.try_emplace(pairKey(t->id(), body->id()));
            auto& st = it->second;
            if (fresh || st.geometryA != td.geometry || st.geometryB != gb) {
                st.children.clear();
                // Stores the touching child indices rather than colliders, so owners are looked up
                // afresh on each pass.
                touchingPieces(*d.world, td.object.get(), o, [&](int, int child) { st.children.push_back(child); });
                st.geometryA = td.geometry;
                st.geometryB = gb;
            }
            st.step = d.contactStep;
            for (int child : st.children) {
                Collider* other = colliderOf(o, child);
                // Asked again for the cached children, since a layer change does not alter the
                // geometry numbers.
                if (eligible(t, other)) add(other);
            }
        }
    }
    // Forget pairs that no longer meet, now and then, so the cache holds about what is in use.
    if (++d.contactStep % 256 == 0)
    {
        // The counter has just gone up, so entries used in this pass carry the value before it;
        // the rest are dropped.
        std::erase_if(d.stillTouches, [&](const auto& kv) { return kv.second.step != d.contactStep - 1; });
        std::erase_if(d.stillTouchesBody, [&](const auto& kv) { return kv.second.step != d.contactStep - 1; });
    }

    // Solid contacts from the solver's manifolds.
    const int n = d.dispatcher->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = d.dispatcher->getManifoldByIndexInternal(i);
        for (int k = 0; k < m->getNumContacts(); ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            // The solver's manifolds can hold points that are still slightly apart; gaps of up to
            // 0.01 count as contact.
            if (pt.getDistance() > 0.01f) continue;
            Collider* a = colliderOf(m->getBody0(), pt.m_index0);
            Collider* b = colliderOf(m->getBody1(), pt.m_index1);
            if (!a || !b || a == b || !a->inWorld() || !b->inWorld() || a->data().trigger || b->data().trigger || gone(a) || gone(b))
                continue;
            const uint64_t key = pairKey(a->id(), b->id());
            // One contact per collider pair is kept, the first one found, however many points the
            // manifolds hold.
            if (d.nextCollisions.count(key)) continue;
            // The reported point lies midway between the two surfaces. The normal points from `b`
            // towards `a`.
            d.nextCollisions[key] = CollisionContact{a, b, gl((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f), gl(pt.m_normalWorldOnB)};
        }
    }
}

namespace {
enum class Event { Enter, Stay, Exit, Collide };
struct ContactEvent {
    Event kind;
    Collider* a;
    Collider* b;
    vec3 point, normalOnB;
    // Taken while both colliders exist, so it can be asked later whether they still do without
    // touching their pointers.
    Lifetime la, lb;
};

// Velocity of a collider's point as it was before the step (the solver has stopped it since).
vec3 pointVelocity(Collider* c, vec3 at) {
    Rigidbody* b = c->data().body;
    // Colliders without a body are treated as standing still.
    if (!b || !b->inWorld() || !b->data().body) return vec3(0);
    auto& bd = b->data();
    // Linear velocity plus spin about the centre of mass: a spin of (0, 0, 2) at a point (1, 0, 0)
    // from the centre adds (0, 2, 0).
    return bd.preVelocity + glm::cross(bd.preAngular, at - gl(bd.body->getCenterOfMassPosition()));
}
}  // namespace

// Compares this step's maps with the last ones to get exits, enters, stays and new collisions, in
// that order. The whole list is made before the first callback, so callbacks may add, remove or
// destroy colliders. A lasting solid contact is reported once, when it begins.
void Physics::deliverContacts() {
    auto& d = *data_;
    std::vector<ContactEvent> events;
    for (auto& [key, p] : d.triggers)
        if (!d.nextTriggers.count(key)) events.push_back({Event::Exit, p.a, p.b, {}, {}, p.a->lifetime(), p.b->lifetime()});
    for (auto& [key, p] : d.nextTriggers)
        if (!d.triggers.count(key)) events.push_back({Event::Enter, p.a, p.b, {}, {}, p.a->lifetime(), p.b->lifetime()});
    for (auto& [key, p] : d.nextTriggers)
        if (d.triggers.count(key)) events.push_back({Event::Stay, p.a, p.b, {}, {}, p.a->lifetime(), p.b->lifetime()});
    for (auto& [key, c] : d.nextCollisions)
        if (!d.collisions.count(key)) events.push_back({Event::Collide, c.a, c.b, c.point, c.normalOnB, c.a->lifetime(), c.b->lifetime()});
    // Swapped before the callbacks run, so a collider removed by one of them is erased from the
    // state the next step compares with.
    std::swap(d.triggers, d.nextTriggers);
    std::swap(d.collisions, d.nextCollisions);

    for (auto& e : events) {
        // The lifetimes are read first because the raw pointers may no longer be valid. It is
        // asked again between callbacks, as one of them can end the contact for those still
        // waiting.
        auto live = [&] { return *e.la && *e.lb && e.a->inWorld() && e.b->inWorld() && !gone(e.a) && !gone(e.b); };
        if (!live()) continue;
        // Both sides are told, each with the other one as the argument.
        for (int side = 0; side < 2; ++side) {
            Collider* self = side == 0 ? e.a : e.b;
            Collider* other = side == 0 ? e.b : e.a;
            Object* targets[2] = {self->object(), nullptr};
            // A collider on a child object also reports to its body's object; when they are the
            // same object it is told once.
            if (Rigidbody* b = self->data().body; b && b->object() != self->object()) targets[1] = b->object();
            Collision col;
            if (e.kind == Event::Collide) {
                col.collider = other;
                col.object = other->object();
                col.body = other->data().body;
                col.point = e.point;
                // Flipped for the second side, so each receiver gets a normal pointing from the
                // other collider towards itself.
                col.normal = side == 0 ? e.normalOnB : -e.normalOnB;
                // A ball falling at 3 onto a still floor receives (0, -3, 0), and the floor
                // receives (0, 3, 0).
                col.relativeVelocity = pointVelocity(self, e.point) - pointVelocity(other, e.point);
            }
            for (Object* o : targets) {
                if (!o || !live()) continue;
                deliverToObject(o, [&](Component& c) {
                    switch (e.kind) {
                    case Event::Enter: c.onTriggerEnter(*other); break;
                    case Event::Stay: c.onTriggerStay(*other); break;
                    case Event::Exit: c.onTriggerExit(*other); break;
                    case Event::Collide: c.onCollisionEnter(col); break;
                    }
                    return live();
                });
            }
        }
    }
}

// --- Queries --------------------------------------------------------------------------------

namespace {
struct RayFilter final : btCollisionWorld::RayResultCallback {
    vec3 origin;
    int mask;
    bool triggers;
    Collider* best = nullptr;
    btVector3 normal;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (o->getUserIndex() == kColliderObject) {
            auto* c = static_cast<Collider*>(o->getUserPointer());
            // Standalone colliders can be refused before the exact test. Bodies pass, because the
            // collider that was hit, and so its layer, is known only afterwards.
            return (triggers || !c->data().trigger) && layerInMask(mask, c->object()->layer());
        }
        return o->getUserIndex() == kBodyObject;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = colliderOf(r.m_collisionObject, child);
        if (!c || !c->inWorld() || (!triggers && c->data().trigger) || !layerInMask(mask, c->object()->layer())) return m_closestHitFraction;
        // A ray that starts inside a collider passes out of it unhindered and can hit what lies
        // beyond.
        if (c->containsPoint(origin)) return m_closestHitFraction;
        best = c;
        m_collisionObject = r.m_collisionObject;
        m_closestHitFraction = r.m_hitFraction;
        normal = normalInWorld ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Returning the new fraction shortens the ray, so later results can only be nearer.
        return r.m_hitFraction;
    }
};
}  // namespace

// Finds the nearest collider along the ray. The direction may have any length above 1e-8, since it
// is normalized here; `hit` may be null when the yes or no is enough, and it stays untouched on a
// miss.
bool Physics::raycast(vec3 origin, vec3 direction, float maxDistance, RaycastHit* hit, int layerMask, bool hitTriggers) {
    const float len = glm::length(direction);
    // The conditions are negated so that NaN fails them as well.
    if (!(len > 1e-8f) || !(maxDistance > 0) || !std::isfinite(len)) return false;
    syncForQuery();
    const vec3 dir = direction / len;
    // An infinite range is cut to 1e7, because the end point must be finite.
    const float dist = std::isfinite(maxDistance) ? std::min(maxDistance, 1e7f) : 1e7f;
    RayFilter cb;
    cb.origin = origin;
    cb.mask = layerMask;
    cb.triggers = hitTriggers;
    const btVector3 from = bt(origin), to = bt(origin + dir * dist);
    data_->world->rayTest(from, to, cb);
    if (!cb.best) return false;
    if (hit) {
        hit->collider = cb.best;
        hit->object = cb.best->object();
        hit->body = cb.best->data().body;
        hit->distance = cb.m_closestHitFraction * dist;
        hit->point = origin + dir * hit->distance;
        hit->normal = normalizeSafe(gl(cb.normal));
    }
    return true;
}

bool Physics::linecast(vec3 from, vec3 to, RaycastHit* hit, int layerMask, bool hitTriggers) {
    const vec3 d = to - from;
    const float len = glm::length(d);
    // Two points that nearly coincide give no direction and report no hit.
    if (len < 1e-8f) return false;
    return raycast(from, d, len, hit, layerMask, hitTriggers);
}

namespace {
// Shared by the overlap queries: collects candidates by bounds, tests them piece by piece, then
// maps the touching pieces to their colliders. The probe object is not added to the world, so it
// cannot affect the simulation.
std::vector<Collider*> overlapWith(Physics& ph, btCollisionShape& shape, const btTransform& t, int mask, bool triggers) {
    ph.syncForQuery();
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(t);
    struct Gather final : btBroadphaseAabbCallback {
        std::vector<btCollisionObject*> hits;
        bool process(const btBroadphaseProxy* p) override {
            hits.push_back(static_cast<btCollisionObject*>(p->m_clientObject));
            return true;
        }
    } g;
    btVector3 mn, mx;
    shape.getAabb(t, mn, mx);
    ph.data().broadphase->aabbTest(mn, mx, g);
    std::vector<Collider*> out;
    for (btCollisionObject* o : g.hits)
        touchingPieces(*ph.data().world, &probe, o, [&](int, int child) {
            Collider* c = colliderOf(o, child);
            if (!c || !c->inWorld() || (!triggers && c->data().trigger) || !layerInMask(mask, c->object()->layer())) return;
            // A collider made of several pieces, such as stairs, can touch more than once but is
            // listed once.
            if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
        });
    // Sorted by id, so the result does not depend on the order in which the broadphase found the
    // candidates.
    std::sort(out.begin(), out.end(), [](Collider* a, Collider* b) { return a->id() < b->id(); });
    return out;
}
}  // namespace

std::vector<Collider*> Physics::overlapSphere(vec3 center, float radius, int layerMask, bool hitTriggers) {
    // Written this way round so that NaN is turned away along with zero and negative radii.
    if (!(radius > 0)) return {};
    btSphereShape s(radius);
    return overlapWith(*this, s, bt(center, quat(1, 0, 0, 0)), layerMask, hitTriggers);
}

std::vector<Collider*> Physics::overlapBox(vec3 center, vec3 halfExtents, quat rotation, int layerMask, bool hitTriggers) {
    // Negative extents are read by size alone; a box thinner than 1e-6 along an axis finds
    // nothing.
    const vec3 he = glm::abs(halfExtents);
    if (he.x < 1e-6f || he.y < 1e-6f || he.z < 1e-6f) return {};
    btBoxShape s(bt(he));
    return overlapWith(*this, s, bt(center, glm::normalize(rotation)), layerMask, hitTriggers);
}

// --- Navigation geometry --------------------------------------------------------------------

void Physics::collectNavGeometry(Scene& scene, NavGeometry& out) {
    // A full sync first, so shape fields edited since the last step are part of the geometry.
    sync();
    for (auto* c : data_->colliders) {
        auto& cd = c->data();
        // Takes the solid, still colliders of this scene. Anything owned by a body is left out,
        // since it may move after the geometry is baked.
        if (c->object()->scene() != &scene || cd.trigger || cd.body || !c->navStatic || cd.zero || !cd.objectInWorld) continue;
        if (dynamic_cast<CharacterController*>(c)) continue;
        vec3 fp;
        quat fr;
        c->frame(fp, fr);
        for (auto& p : cd.pieces) {
            const quat r = fr * p.rotation;
            const vec3 o = fp + fr * p.offset;
            auto W = [&](vec3 l) { return o + r * l; };
            if (p.kind == ShapePiece::Hull) {
                // Hulls are triangulated from their points, and a flat one adds nothing.
                for (const auto& t : hullTriangles(p.points)) out.addTriangle(W(t[0]), W(t[1]), W(t[2]));
                continue;
            }
            if (p.kind == ShapePiece::Box) {
                const vec3 h = p.halfExtents;
                vec3 v[8];
                // The bits of `i` choose the signs: bit 0 for x, bit 1 for y, bit 2 for z. Corner
                // 5 is (+x, -y, +z).
                for (int i = 0; i < 8; ++i) v[i] = W(vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z));
                // The four corners of each side in order around its edge, so that two triangles
                // from the first corner cover it.
                static const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
                for (auto& f : faces) {
                    out.addTriangle(v[f[0]], v[f[1]], v[f[2]]);
                    out.addTriangle(v[f[0]], v[f[2]], v[f[3]]);
                }
                continue;
            }
            // Round pieces as twelve-sided prisms along their axis.
            int axis = 1;
            // The starting values suit a sphere, which becomes a prism as tall as its diameter.
            // Cylinders and capsules replace what differs.
            float radius = p.radius, half = p.radius;
            if (p.kind == ShapePiece::Cylinder) {
                radius = p.halfExtents.x;
                half = p.halfExtents.y;
            } else if (p.kind == ShapePiece::Capsule) {
                axis = p.axis;
                // A capsule is taken at full height with flat ends, so its caps are not rounded in
                // the result.
                half = p.height * 0.5f;
            }
            // A point on the prism's rim, at the given angle around the axis and height `h` along
            // it, in world space.
            auto at = [&](float angle, float h) {
                vec3 l{0};
                const int a = (axis + 1) % 3, b = (axis + 2) % 3;
                l[axis] = h;
                l[a] = radius * std::cos(angle);
                l[b] = radius * std::sin(angle);
                return W(l);
            };
            constexpr int kSides = 12;
            vec3 top = W(vec3(0)), bottom = top;
            {
                vec3 l{0};
                l[axis] = half;
                top = W(l);
                l[axis] = -half;
                bottom = W(l);
            }
            for (int i = 0; i < kSides; ++i) {
                // Each side spans 30 degrees and adds two triangles for the wall and one for each
                // end, 48 for the whole piece.
                const float a0 = 6.2831853f * float(i) / kSides, a1 = 6.2831853f * float(i + 1) / kSides;
                out.addTriangle(at(a0, -half), at(a1, -half), at(a1, half));
                out.addTriangle(at(a0, -half), at(a1, half), at(a0, half));
                out.addTriangle(top, at(a0, half), at(a1, half));
                out.addTriangle(bottom, at(a1, -half), at(a0, -half));
            }
        }
    }
}

}  // namespace engine
