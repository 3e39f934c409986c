// Collider, BoxCollider, SphereCollider, CapsuleCollider, MeshCollider: pieces, Bullet shapes,
// point tests and registration with the physics world.
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include <LinearMath/btConvexHullComputer.h>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/physics/physics_internal.h"

namespace engine {

using namespace physics_detail;

namespace {
float maxOf(float a, float b) { return a > b ? a : b; }
}  // namespace

namespace physics_detail {

// Builds the bare shape around its own origin. The piece's offset and rotation are not applied
// here; callers place the shape as a compound child when they need them, and must keep the
// returned shape alive as long as Bullet uses it.
std::unique_ptr<btCollisionShape> makeShape(const ShapePiece& p) {
    switch (p.kind) {
    case ShapePiece::Box: return std::make_unique<btBoxShape>(bt(p.halfExtents));
    case ShapePiece::Sphere: return std::make_unique<btSphereShape>(p.radius);
    case ShapePiece::Cylinder: return std::make_unique<btCylinderShape>(bt(p.halfExtents));
    case ShapePiece::Hull: {
        auto hull = std::make_unique<btConvexHullShape>();
        // `false` puts off the bounds update, which is then done once after the last point instead
        // of once per point.
        for (vec3 q : p.points) hull->addPoint(bt(q), false);
        hull->recalcLocalAabb();
        hull->setMargin(0.0f);  // the points are the surface; Bullet's margin would grow it
        return hull;
    }
    case ShapePiece::Capsule: {
        const float cyl = std::max(0.0f, p.height - 2 * p.radius);
        if (p.axis == 0) return std::make_unique<btCapsuleShapeX>(p.radius, cyl);
        if (p.axis == 2) return std::make_unique<btCapsuleShapeZ>(p.radius, cyl);
        return std::make_unique<btCapsuleShape>(p.radius, cyl);
    }
    }
    return nullptr;
}

// Expects the point in the piece's own frame, with offset and rotation already undone. Points on
// the surface count as inside, within a small tolerance.
bool pieceContains(const ShapePiece& p, vec3 l) {
    constexpr float eps = 1e-5f;
    switch (p.kind) {
    case ShapePiece::Box:
        return std::abs(l.x) <= p.halfExtents.x + eps && std::abs(l.y) <= p.halfExtents.y + eps &&
               std::abs(l.z) <= p.halfExtents.z + eps;
    case ShapePiece::Sphere: return glm::length(l) <= p.radius + eps;
    case ShapePiece::Cylinder:
        return std::abs(l.y) <= p.halfExtents.y + eps && l.x * l.x + l.z * l.z <= p.halfExtents.x * p.halfExtents.x + eps;
    case ShapePiece::Capsule: {
        const float half = std::max(0.0f, p.height * 0.5f - p.radius);
        // Leaves the vector from the nearest point of the capsule's core segment, so the caps and
        // the side share one length test. Height 2 and radius 0.5 give half = 0.5; a point at y
        // 0.9 is reduced to 0.4 and is inside.
        l[p.axis] -= std::clamp(l[p.axis], -half, half);
        return glm::length(l) <= p.radius + eps;
    }
    case ShapePiece::Hull: {
        // The hull is triangulated again on each call, and a flat one contains nothing.
        const auto faces = hullTriangles(p.points);
        if (faces.empty()) return false;
        for (const auto& f : faces) {
            const vec3 n = glm::cross(f[2] - f[0], f[1] - f[0]);  // outward
            const float len = glm::length(n);
            // Being in front of a single face is enough to be outside a convex shape; slivers
            // without a usable normal are skipped.
            if (len > 1e-12f && glm::dot(n / len, l - f[0]) > eps) return false;
        }
        return true;
    }
    }
    return false;
}

}  // namespace physics_detail

// --- Collider -------------------------------------------------------------------------------

Collider::Collider() : data_(std::make_unique<ColliderData>()) {}
// Unregisters a collider that is destroyed while still in the world, which would otherwise keep a
// dangling pointer in its lists.
Collider::~Collider() {
    if (data_->physics) data_->physics->removeCollider(*this);
}

// In the world this is the owner settled by refreshStructure; outside it the hierarchy is searched
// instead.
Rigidbody* Collider::attachedRigidbody() const {
    if (data_->physics) return data_->body;
    return object() ? object()->getComponentInParent<Rigidbody>() : nullptr;
}

bool Collider::inWorld() const { return data_->physics != nullptr; }

void Collider::frame(vec3& position, quat& rotation) const {
    position = object()->position();
    rotation = object()->rotation();
}

// Brings the point into the frame of each piece in turn. A registered collider uses the pieces
// cached by the last sync, others compute fresh ones from the current scale.
bool Collider::containsPoint(vec3 p) const {
    vec3 fp;
    quat fr;
    frame(fp, fr);
    std::vector<ShapePiece> fresh;
    const std::vector<ShapePiece>* list = &data_->pieces;
    if (!inWorld()) {
        const vec3 s = glm::abs(object()->lossyScale());
        pieces(s, fresh);
        list = &fresh;
    }
    for (auto& piece : *list) {
        const quat r = fr * piece.rotation;
        const vec3 local = glm::inverse(r) * (p - (fp + fr * piece.offset));
        if (pieceContains(piece, local)) return true;
    }
    return false;
}

// Starts from inverted bounds and grows them piece by piece. The pieces are computed anew, so it
// also works for a collider outside the world.
void Collider::worldBounds(vec3& mn, vec3& mx) const {
    mn = vec3(1e30f);
    mx = vec3(-1e30f);
    vec3 fp;
    quat fr;
    frame(fp, fr);
    std::vector<ShapePiece> list;
    pieces(glm::abs(object()->lossyScale()), list);
    for (auto& piece : list) {
        if (piece.kind == ShapePiece::Hull) {
            // Hull points are transformed one by one, which gives tight bounds; the other kinds go
            // through a box of half extents.
            for (vec3 q : piece.points) {
                const vec3 w = fp + fr * (piece.offset + piece.rotation * q);
                mn = glm::min(mn, w);
                mx = glm::max(mx, w);
            }
            continue;
        }
        vec3 he = piece.halfExtents;
        if (piece.kind == ShapePiece::Sphere) he = vec3(piece.radius);
        if (piece.kind == ShapePiece::Capsule) {
            he = vec3(piece.radius);
            he[piece.axis] = piece.height * 0.5f;
        }
        const glm::mat3 m = glm::mat3_cast(fr * piece.rotation);
        vec3 e{0};
        // Projects the rotated half extents onto the world axes by summing absolute matrix
        // entries. A box with half extents of 1 turned 45 degrees about y reaches 0.707 + 0.707 =
        // 1.414 along x.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) e[i] += std::abs(m[j][i]) * he[j];
        const vec3 c = fp + fr * piece.offset;
        mn = glm::min(mn, c - e);
        mx = glm::max(mx, c + e);
    }
}

// Without a physics subsystem physicsOf logs the problem and returns null, and the collider stays
// unregistered.
void Collider::onEnable() {
    if (auto* p = physicsOf(*this)) p->addCollider(*this);
}

void Collider::onDisable() {
    if (data_->physics) data_->physics->removeCollider(*this);
}

void Collider::dumpState(nlohmann::json& out) const {
    // A collider scaled to nothing is registered but has no Bullet object, so it is dumped as not
    // in the world.
    out["inWorld"] = inWorld() && !data_->zero;
    if (Rigidbody* b = attachedRigidbody()) out["body"] = b->object()->path();
}

// --- Shapes ---------------------------------------------------------------------------------

void BoxCollider::pieces(vec3 s, std::vector<ShapePiece>& out) const {
    ShapePiece p;
    p.kind = ShapePiece::Box;
    p.halfExtents = glm::abs(size) * s * 0.5f;
    p.offset = center * s;
    out.push_back(p);
}

void SphereCollider::pieces(vec3 s, std::vector<ShapePiece>& out) const {
    ShapePiece p;
    p.kind = ShapePiece::Sphere;
    // A sphere stays round under uneven scale by following the largest axis: radius 0.5 at scale
    // (1, 3, 2) becomes 1.5.
    p.radius = std::abs(radius) * maxOf(s.x, maxOf(s.y, s.z));
    p.offset = center * s;
    out.push_back(p);
}

void CapsuleCollider::pieces(vec3 s, std::vector<ShapePiece>& out) const {
    ShapePiece p;
    p.kind = ShapePiece::Capsule;
    // Values out of range fall to the nearest axis, so 5 acts as z.
    p.axis = std::clamp(direction, 0, 2);
    // The two axes across the capsule; for axis 1 these are z and x.
    const int a = (p.axis + 1) % 3, b = (p.axis + 2) % 3;
    p.radius = std::abs(radius) * maxOf(s[a], s[b]);
    p.height = std::max(std::abs(height) * s[p.axis], 2 * p.radius);
    p.offset = center * s;
    out.push_back(p);
}

void MeshCollider::pieces(vec3 s, std::vector<ShapePiece>& out) const {
    ShapePiece p;
    p.offset = center * s;
    if (mesh == "box") {
        p.kind = ShapePiece::Box;
        p.halfExtents = s * 0.5f;
    } else if (mesh == "sphere") {
        p.kind = ShapePiece::Sphere;
        p.radius = 0.5f * maxOf(s.x, maxOf(s.y, s.z));
    } else if (mesh == "cylinder") {
        p.kind = ShapePiece::Cylinder;
        const float r = 0.5f * maxOf(s.x, s.z);
        // The cylinder is 2 units tall at scale 1, hence a half height of s.y and not half of it.
        p.halfExtents = vec3(r, s.y, r);
    } else if (mesh == "capsule") {
        p.kind = ShapePiece::Capsule;
        p.radius = 0.5f * maxOf(s.x, s.z);
        p.height = std::max(2 * s.y, 2 * p.radius);
    } else if (mesh == "plane") {
        // A thin slab whose top is the plane.
        constexpr float half = 0.005f;
        p.kind = ShapePiece::Box;
        p.halfExtents = vec3(5 * s.x, half, 5 * s.z);
        p.offset.y -= half;
    } else if (mesh == "stairs") {
        // At least one step, which also keeps the divisions by `n` valid.
        const int n = std::max(1, steps);
        for (int i = 0; i < n; ++i) {
            ShapePiece step;
            step.kind = ShapePiece::Box;
            // Steps are solid blocks standing on the bottom at -0.5. With n = 4 and i = 1 the top
            // fraction is 0.5, so the box is centred at y -0.25 with half height 0.25 and spans
            // -0.5 to 0.
            const float top = float(i + 1) / float(n);
            step.halfExtents = vec3(0.5f, top * 0.5f, 0.5f / float(n)) * s;
            step.offset = center * s + vec3(0, -0.5f + top * 0.5f, -0.5f + (float(i) + 0.5f) / float(n)) * s;
            out.push_back(step);
        }
        // The steps are already in `out`; falling through would add the unused `p` as an extra
        // box.
        return;
    } else {
        // Logged once because pieces() runs again on syncs and would repeat the message.
        logOnce(LogLevel::Error, "MeshCollider: unknown mesh \"", mesh, "\" (using a box)");
        p.kind = ShapePiece::Box;
        p.halfExtents = s * 0.5f;
    }
    out.push_back(p);
}

void HullCollider::pieces(vec3 s, std::vector<ShapePiece>& out) const {
    ShapePiece p;
    p.kind = ShapePiece::Hull;
    p.offset = center * s;
    p.points.reserve(points.size());
    // Points carry the scale but not the centre, which travels separately in `offset`.
    for (vec3 q : points) p.points.push_back(q * s);
    out.push_back(std::move(p));
}

// Finds a line, then a plane, then a point off that plane, failing at the first stage the points
// cannot fill. The later tolerances are relative to the span, so small and large models are judged
// alike.
bool hullHasVolume(const std::vector<vec3>& points) {
    if (points.size() < 4) return false;
    // The farthest pair, the point farthest from their line, then any point off their plane.
    const vec3 a = points[0];
    vec3 b = a;
    for (vec3 q : points)
        if (glm::length(q - a) > glm::length(b - a)) b = q;
    const float span = glm::length(b - a);
    if (span < 1e-6f) return false;
    const vec3 axis = (b - a) / span;
    vec3 c = a;
    float off = 0;
    for (vec3 q : points) {
        const float d = glm::length(glm::cross(q - a, axis));
        if (d > off) off = d, c = q;
    }
    if (off < 1e-6f * span) return false;
    const vec3 n = glm::normalize(glm::cross(b - a, c - a));
    for (vec3 q : points)
        if (std::abs(glm::dot(q - a, n)) > 1e-6f * span) return true;
    return false;
}

// Wraps the points with Bullet's hull computer, cuts each face into triangles and fixes their
// winding.
std::vector<std::array<vec3, 3>> hullTriangles(const std::vector<vec3>& points) {
    std::vector<std::array<vec3, 3>> out;
    if (points.size() < 4) return out;
    btConvexHullComputer hull;
    hull.compute(&points[0].x, int(sizeof(vec3)), int(points.size()), 0, 0);
    if (hull.faces.size() < 4) return out;  // flat: no volume to wrap
    // The average of the vertices lies inside a convex hull, so it tells the outer side of a face
    // from the inner one.
    vec3 mid{0};
    for (int i = 0; i < hull.vertices.size(); ++i) mid += vec3(hull.vertices[i].x(), hull.vertices[i].y(), hull.vertices[i].z());
    mid /= float(hull.vertices.size());
    auto at = [&](int i) { return vec3(hull.vertices[i].x(), hull.vertices[i].y(), hull.vertices[i].z()); };
    for (int f = 0; f < hull.faces.size(); ++f) {
        const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[f]];
        const vec3 a = at(first->getSourceVertex());
        // Fans the face out from its first vertex: a face with five corners gives three triangles.
        for (const auto* e = first->getNextEdgeOfFace(); e->getTargetVertex() != first->getSourceVertex();
             e = e->getNextEdgeOfFace()) {
            std::array<vec3, 3> t{a, at(e->getSourceVertex()), at(e->getTargetVertex())};
            // Wound like every other face the engine hands out (clockwise seen from outside, in our
            // left-handed axes), whatever the computer's own winding.
            if (glm::dot(glm::cross(t[1] - t[0], t[2] - t[0]), t[0] - mid) > 0) std::swap(t[1], t[2]);
            out.push_back(t);
        }
    }
    return out;
}

REGISTER_COMPONENT(BoxCollider)
REGISTER_COMPONENT(SphereCollider)
REGISTER_COMPONENT(CapsuleCollider)
REGISTER_COMPONENT(MeshCollider)
REGISTER_COMPONENT(HullCollider)

}  // namespace engine
