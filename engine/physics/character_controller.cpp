// CharacterController: the upright capsule, moved by collide-and-slide sweeps (lift by the step
// offset, slide sideways, settle down), with the hit callback on its object's components.
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/object.h"
#include "engine/physics/physics_internal.h"

namespace engine {

using namespace physics_detail;

// Gives one capsule standing along y. The radius grows with the larger horizontal scale and the
// height with the vertical one, but the height never drops below two radii, the point where the
// capsule is a sphere. Radius 0.5 and height 2 at scale (1, 0.25, 2) give radius 1 and height
// max(0.5, 2) = 2. The piece has no offset because frame() already adds the centre.
void CharacterController::pieces(vec3 s, std::vector<ShapePiece>& out) const {
    ShapePiece p;
    p.kind = ShapePiece::Capsule;
    p.axis = 1;
    p.radius = std::abs(radius) * std::max(s.x, s.z);
    p.height = std::max(std::abs(height) * s.y, 2 * p.radius);
    out.push_back(p);
}

// The centre is scaled and turned with the object here, but the returned rotation is identity, so
// a tilted object shifts its capsule without tilting it. moveController takes this position as the
// capsule's middle.
void CharacterController::frame(vec3& position, quat& rotation) const {
    const Object* o = object();
    position = o->position() + o->rotation() * (center * glm::abs(o->lossyScale()));
    rotation = quat(1, 0, 0, 0);
}

// When it returns early, the results stored by the last move stay as they were, so
// collisionFlags() can still report that older move.
CollisionFlags CharacterController::move(vec3 motion) {
    if (!isActiveAndEnabled() || !inWorld()) return CollisionFlags::None;
    return data().physics->moveController(*this, motion);
}

// Clearing grounded_ matters beyond the getter: moveController grants the step lift to a grounded
// capsule, so the first move after re-enabling has to find the ground again before it can climb.
void CharacterController::onDisable() {
    Collider::onDisable();
    grounded_ = false;
    velocity_ = vec3(0);
}

void CharacterController::dumpState(nlohmann::json& out) const {
    Collider::dumpState(out);
    out["height"] = height;
    out["center"] = {center.x, center.y, center.z};
    out["grounded"] = grounded_;
    out["velocity"] = {velocity_.x, velocity_.y, velocity_.z};
}

REGISTER_COMPONENT(CharacterController)

// --- The move -------------------------------------------------------------------------------

namespace {

struct SweepHit {
    bool hit = false;
    float distance = 0;
    vec3 normal{0}, point{0};
    Collider* collider = nullptr;
};

// What the capsule collides with: solid colliders outside its own hierarchy on layers that touch its own.
bool blocks(const Physics& ph, const CharacterController& cc, const Collider* c) {
    // The null test comes first, so the result of colliderOf can be passed in directly even when
    // no owner was found.
    if (!c || c == &cc || !c->inWorld() || c->data().trigger || c->data().zero) return false;
    const Object* o = c->object();
    // Colliders on the controller's own object or below it travel with the capsule, which would
    // otherwise be stopped by its own parts.
    if (o == cc.object() || o->isDescendantOf(cc.object())) return false;
    return ph.layersCollide(cc.object()->layer(), o->layer());
}

struct SweepCallback final : btCollisionWorld::ConvexResultCallback {
    const Physics* ph;
    const CharacterController* cc;
    btVector3 dir;
    SweepHit best;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (o->getUserIndex() == kColliderObject) return blocks(*ph, *cc, static_cast<Collider*>(o->getUserPointer()));
        // A body may hold several colliders on different layers, so it is let through here and
        // judged piece by piece in addSingleResult.
        return o->getUserIndex() == kBodyObject;
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        // For a compound shape Bullet passes the child's index in m_triangleIndex; -1 stands for a
        // hit without one, which colliderOf resolves for standalone colliders and single-piece
        // bodies.
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = colliderOf(r.m_hitCollisionObject, child);
        // Returning the unchanged fraction ignores this hit and lets the sweep go on looking
        // behind it.
        if (!blocks(*ph, *cc, c)) return m_closestHitFraction;
        btVector3 n = normalInWorld ? r.m_hitNormalLocal : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // A zero normal has no direction to slide along and cannot be normalized.
        if (n.length2() < 1e-12f) return m_closestHitFraction;
        n.normalize();
        // Surfaces we move away from or along do not stop us.
        if (n.dot(dir) > -1e-3f) return m_closestHitFraction;
        // Lowering the closest fraction makes Bullet discard farther hits, so `best` ends up as
        // the nearest one that passed the tests above.
        m_closestHitFraction = r.m_hitFraction;
        best.hit = true;
        best.normal = gl(n);
        best.point = gl(r.m_hitPointLocal);
        best.collider = c;
        return r.m_hitFraction;
    }
};

}  // namespace

// Works on the capsule's centre in a local `pos`: push it out of overlaps, try the move with and
// perhaps without a step lift, then shift the object once by the total. Flags, ground state and
// velocity are stored before the callbacks run, so a callback reads the finished move.
CollisionFlags Physics::moveController(CharacterController& cc, vec3 motion) {
    syncForQuery();
    syncCollider(cc, true);  // a clip may have changed its height or centre
    auto& cd = cc.data();
    Object* obj = cc.object();
    const float dt = world_.time().deltaTime();
    const vec3 startObj = obj->position();
    if (!cd.objectInWorld || cd.zero || cd.pieces.empty()) {
        // Nothing to collide with: a capsule scaled to nothing just moves.
        obj->setPosition(startObj + motion);
        cc.velocity_ = dt > 0 ? motion / dt : vec3(0);
        cc.grounded_ = false;
        cc.flags_ = CollisionFlags::None;
        return CollisionFlags::None;
    }
    const ShapePiece& piece = cd.pieces.front();
    // Bullet wants the length between the cap centres, not the full height: height 2 with radius
    // 0.5 gives 1.
    btCapsuleShape shape(piece.radius, std::max(0.0f, piece.height - 2 * piece.radius));
    const float skin = std::clamp(cc.skinWidth, 0.001f, piece.radius * 0.5f);
    // A surface can be stood on when the y of its unit normal is at least this value. A limit of
    // 45 degrees gives about 0.707; a smaller y means a steeper surface.
    const float cosSlope = std::cos(glm::radians(std::clamp(cc.slopeLimit, 0.0f, 90.0f)));
    vec3 startCentre;
    quat unused;
    cc.frame(startCentre, unused);
    vec3 pos = startCentre;
    const vec3 moveDir = normalizeSafe(motion);

    struct Hit {
        SweepHit h;
        float travelled;
    };
    // Casts the upright capsule from `from` along `delta` and returns the nearest blocking hit,
    // its distance in world units. A delta shorter than 1e-7 counts as no hit, which also keeps
    // the division by `len` away from zero.
    auto sweep = [&](vec3 from, vec3 delta) {
        SweepCallback cb;
        cb.ph = this;
        cb.cc = &cc;
        const float len = glm::length(delta);
        if (len < 1e-7f) return SweepHit{};
        cb.dir = bt(delta / len);
        const btQuaternion id(0, 0, 0, 1);
        data_->world->convexSweepTest(&shape, btTransform(id, bt(from)), btTransform(id, bt(from + delta)), cb, 0);
        if (cb.best.hit) cb.best.distance = cb.m_closestHitFraction * len;
        return cb.best;
    };

    // Push out of anything the capsule was left inside (a teleport, a taller capsule).
    {
        struct Overlap final : btCollisionWorld::ContactResultCallback {
            const Physics* ph;
            const CharacterController* cc;
            const btCollisionObject* self;
            btVector3 push{0, 0, 0};
            bool needsCollision(btBroadphaseProxy* proxy) const override {
                auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
                if (o->getUserIndex() == kColliderObject) return blocks(*ph, *cc, static_cast<Collider*>(o->getUserPointer()));
                return o->getUserIndex() == kBodyObject;
            }
            btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0, const btCollisionObjectWrapper* w1, int,
                                     int i1) override {
                const float d = cp.getDistance();
                // Overlap is a negative distance; contacts shallower than 1e-4 are left alone so
                // that mere touching does not push the capsule.
                if (d >= -1e-4f) return 0;
                // Bullet may hand over the pair in either order. The capsule's side decides whose
                // owner is looked up and which way the normal must point.
                const bool first = w0->getCollisionObject() == self;
                if (!blocks(*ph, *cc, colliderOf(first ? w1->getCollisionObject() : w0->getCollisionObject(), first ? i1 : i0))) return 0;
                // Bullet's normal points from B towards A, so it is flipped when the capsule is B
                // and then leads out of the obstacle in both cases.
                const btVector3 n = first ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
                push += n * -d;
                return 0;
            }
        };
        // Leaving one collider can press the capsule into another, so up to four passes run, each
        // from the newly pushed position, ending early once the push is negligible.
        for (int i = 0; i < 4; ++i) {
            cd.object->setWorldTransform(bt(pos, quat(1, 0, 0, 0)));
            Overlap ov;
            ov.ph = this;
            ov.cc = &cc;
            ov.self = cd.object.get();
            data_->world->contactTest(cd.object.get(), ov);
            if (ov.push.length2() < 1e-10f) break;
            pos += gl(ov.push);
        }
    }

    const vec3 horizontal(motion.x, 0, motion.z);
    const float up = std::max(motion.y, 0.0f);
    // The outcome of one trial. A trial changes neither the object nor the controller, so two can
    // be compared before one is applied.
    struct Attempt {
        vec3 pos;
        CollisionFlags flags = CollisionFlags::None;
        std::vector<Hit> hits;
        float progress = 0;   // horizontal distance gained
        bool badStep = false; // lifted, then landed on something too steep to stand on
        bool blocked = false;
    };
    auto attempt = [&](vec3 pos, float lift) {
        Attempt a;
        float travelled = 0;
        const vec3 startPos = pos;
        // 1. Up: what the move asks for, plus the step lift.
        float liftGained = 0;
        if (up + lift > 0) {
            const SweepHit h = sweep(pos, vec3(0, up + lift, 0));
            // Stops one skin width short of the hit; a hit closer than that gives 0 instead of a
            // step backwards.
            const float moved = h.hit ? std::max(0.0f, h.distance - skin) : up + lift;
            pos.y += moved;
            // The height gained beyond the requested rise, to be given back in the down phase.
            // With no rise asked, a lift of 0.3, a ceiling 0.12 away and a skin of 0.02, the
            // capsule moves 0.1 and all of it is lift.
            liftGained = std::max(0.0f, moved - up);
            // A ceiling met merely by the step lift is not reported as Above; it has to block the
            // rise that was asked for.
            if (h.hit && up > 0 && h.distance <= up + skin) {
                a.flags |= CollisionFlags::Above;
                a.hits.push_back({h, travelled});
            }
            travelled += std::min(moved, up);
        }
        // 2. Sideways, sliding along what stops us.
        vec3 remaining = horizontal;
        // Each pass uses up part of the motion and redirects the rest, so a corner can be
        // followed; four passes bound the work.
        for (int i = 0; i < 4 && glm::length(remaining) > 1e-6f; ++i) {
            const SweepHit h = sweep(pos, remaining);
            if (!h.hit) {
                pos += remaining;
                travelled += glm::length(remaining);
                break;
            }
            a.blocked = true;
            const float len = glm::length(remaining);
            const vec3 dir = remaining / len;
            const float go = std::max(0.0f, h.distance - skin);
            pos += dir * go;
            travelled += go;
            a.hits.push_back({h, travelled});
            if (h.normal.y >= cosSlope) a.flags |= CollisionFlags::Below;
            else if (h.normal.y <= -cosSlope) a.flags |= CollisionFlags::Above;
            else a.flags |= CollisionFlags::Sides;
            const vec3 left = dir * (len - go);
            vec3 n = h.normal;
            // Walkable slopes keep their full normal, so the slide can climb them. For steeper
            // surfaces the normal is flattened first.
            if (n.y < cosSlope) {
                // Walls and steep slopes do not lift the capsule.
                n.y = 0;
                n = normalizeSafe(n);
                if (n == vec3(0)) break;
            }
            // Removes the part that presses into the surface. With (1, 0, 1) left and a wall
            // normal of (-1, 0, 0), the dot product is -1 and (0, 0, 1) remains.
            remaining = left - n * glm::dot(left, n);
            // Ends the slide when it no longer gains ground in the requested direction, which
            // keeps the capsule from bouncing between the walls of a corner.
            if (glm::dot(remaining, horizontal) <= 1e-7f) break;
        }
        // 3. Down: what the move asks for, plus the lift taken back; a short probe finds the ground.
        const float down = std::max(-motion.y, 0.0f) + liftGained;
        // The sweep reaches two skins past the wanted drop, so ground under a capsule resting at
        // its skin gap is found even when the move asks for no descent.
        const SweepHit h = sweep(pos, vec3(0, -(down + 2 * skin), 0));
        if (h.hit && h.distance <= down + skin) pos.y -= std::clamp(h.distance - skin, 0.0f, down);
        else pos.y -= down;
        // A rising move does not count the floor it is leaving. Steep ground facing upwards still
        // sets Below here.
        if (h.hit && motion.y <= 0 && h.normal.y > 0.0f) {
            a.flags |= CollisionFlags::Below;
            a.hits.push_back({h, travelled + std::max(0.0f, h.distance - skin)});
            // Standing on an edge higher than the step offset is not a step.
            const float bottom = startPos.y - piece.height * 0.5f;
            if (liftGained > 0 && h.normal.y < cosSlope && h.point.y > bottom + cc.stepOffset + skin) a.badStep = true;
        }
        a.progress = glm::length(vec3(pos.x - startPos.x, 0, pos.z - startPos.z));
        a.pos = pos;
        return a;
    };

    // Stepping up needs ground from the previous move and some horizontal motion; an airborne
    // capsule gets no lift.
    const float lift = (cc.grounded_ && glm::length(horizontal) > 1e-6f) ? std::max(cc.stepOffset, 0.0f) : 0.0f;
    Attempt result = attempt(pos, lift);
    if (lift > 0 && (result.badStep || result.blocked)) {
        // The lift may be what stopped us (a low ceiling) or carried us onto an edge: try without it.
        Attempt flat = attempt(pos, 0);
        // The flat trial must be clearly farther along to win, so near ties keep the lifted one;
        // after a bad step it wins regardless.
        if (result.badStep || flat.progress > result.progress + 1e-4f) result = std::move(flat);
    }
    pos = result.pos;
    const CollisionFlags flags = result.flags;
    std::vector<Hit>& hits = result.hits;

    // The object moves by the same amount as the capsule's centre, push-out included, which keeps
    // the offset between them.
    obj->setPosition(startObj + (pos - startCentre));
    syncCollider(cc, false);
    cc.flags_ = flags;
    cc.grounded_ = any(flags & CollisionFlags::Below);
    // Taken from the distance really covered, so walking straight into a wall reads as about zero
    // whatever `motion` was.
    cc.velocity_ = dt > 0 ? (obj->position() - startObj) / dt : vec3(0);

    // One call per collider hit, after the capsule is in place.
    std::vector<Collider*> seen;
    // Kept as a local copy because a callback may destroy the controller; it is read before each
    // further callback.
    const Lifetime self = cc.lifetime();
    for (auto& h : hits) {
        if (!h.h.collider || std::find(seen.begin(), seen.end(), h.h.collider) != seen.end()) continue;
        seen.push_back(h.h.collider);
        if (!h.h.collider->inWorld()) continue;
        ControllerColliderHit hit;
        hit.controller = &cc;
        hit.collider = h.h.collider;
        hit.object = h.h.collider->object();
        hit.body = h.h.collider->data().body;
        hit.point = h.h.point;
        hit.normal = h.h.normal;
        hit.moveDirection = moveDir;
        hit.moveLength = h.travelled;
        // Indexed with the size read anew on each turn, since a callback may add or remove
        // components and would invalidate iterators.
        for (size_t i = 0; i < obj->components().size(); ++i) {
            if (!*self || !obj->activeInHierarchy()) return flags;
            Component* c = obj->components()[i].get();
            if (!c->destroyed()) c->onControllerColliderHit(hit);
        }
    }
    return flags;
}

}  // namespace engine
