// Primitive mesh builders.
#include "engine/render/mesh.h"

#include <algorithm>
#include <cmath>

namespace engine {

const std::vector<std::pair<int, const char*>>& EnumNames<MeshShape>::get() {
    static const std::vector<std::pair<int, const char*>> v{{int(MeshShape::Box), "box"},         {int(MeshShape::Cylinder), "cylinder"},
                                                            {int(MeshShape::Sphere), "sphere"},   {int(MeshShape::Capsule), "capsule"},
                                                            {int(MeshShape::Plane), "plane"},     {int(MeshShape::Stairs), "stairs"},
                                                            {int(MeshShape::Quad), "quad"}};
    return v;
}

// Normalises first, then stores each component as a two's complement ten-bit field. For example
// (0, 1, 0) gives 511 << 10, and a component of -1 gives -511 & 0x3ff = 513. The negated
// comparison also catches a NaN length, so a zero or broken normal becomes straight up instead of
// dividing by it.
uint32_t packNormal(vec3 n) {
    const float len = glm::length(n);
    if (!(len > 0)) n = vec3(0, 1, 0);
    else n /= len;
    auto field = [](float c) { return uint32_t(int32_t(std::lround(std::clamp(c, -1.0f, 1.0f) * 511.0f)) & 0x3ff); };
    return field(n.x) | field(n.y) << 10 | field(n.z) << 20;
}

vec3 unpackNormal(uint32_t packed) {
    auto field = [&](int shift) {
        int32_t v = int32_t(packed >> shift & 0x3ff);
        // Restores the sign of a ten-bit value: 513 becomes -511 and so -1.0. The pattern 512
        // would give -512/511, just past -1, hence the max below.
        if (v >= 512) v -= 1024;
        return std::max(float(v) / 511.0f, -1.0f);
    };
    return {field(0), field(10), field(20)};
}

// The limit is 65536 and not 65535 because the highest index is one less than the count, and 65535
// still fits in 16 bits. Only one of the two vectors is filled; the accessors choose by wide_.
MeshIndices::MeshIndices(const std::vector<uint32_t>& indices, size_t vertexCount) : wide_(vertexCount > 65536) {
    if (wide_) wide32_ = indices;
    else narrow_.assign(indices.begin(), indices.end());
}

namespace {
constexpr float kPi = 3.14159265358979f;

struct Builder {
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
    uint32_t add(vec3 p, vec3 n, vec2 uv) {
        vertices.push_back({p, n, uv});
        return uint32_t(vertices.size() - 1);
    }
    // Orders the triangle so that its winding agrees with the vertex normals.
    void tri(uint32_t a, uint32_t b, uint32_t c) {
        const auto& va = vertices[a];
        const auto& vb = vertices[b];
        const auto& vc = vertices[c];
        const vec3 face = glm::cross(vb.position - va.position, vc.position - va.position);
        // The squared length of the cross product is the square of twice the area. Near a pole a
        // ring shrinks to a point, two corners fall together and the direction of the face means
        // nothing, so this test has to come before the winding test.
        if (glm::dot(face, face) < 1e-14f) return;  // degenerate (a pole)
        if (glm::dot(face, va.normal + vb.normal + vc.normal) < 0) std::swap(b, c);
        indices.insert(indices.end(), {a, b, c});
    }
    // The corners must go round the outline in order, as the split runs along p0 to p2. Each quad
    // adds four vertices of its own, so neighbouring faces share no normals and edges stay sharp.
    void quad(vec3 p0, vec3 p1, vec3 p2, vec3 p3, vec3 n, vec2 size) {
        const uint32_t a = add(p0, n, {0, 0}), b = add(p1, n, {size.x, 0}), c = add(p2, n, {size.x, size.y}), d = add(p3, n, {0, size.y});
        tri(a, b, c);
        tri(a, c, d);
    }
    // An axis-aligned box from lo to hi.
    void box(vec3 lo, vec3 hi) {
        // The UVs run to the face's size in units, not to 1, so a texture keeps its scale on a
        // small box: a stair tread 0.125 deep takes 0.125 of the texture.
        const vec3 s = hi - lo;
        quad({hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {hi.x, hi.y, lo.z}, {1, 0, 0}, {s.z, s.y});
        quad({lo.x, lo.y, hi.z}, {lo.x, lo.y, lo.z}, {lo.x, hi.y, lo.z}, {lo.x, hi.y, hi.z}, {-1, 0, 0}, {s.z, s.y});
        quad({lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}, {0, 1, 0}, {s.x, s.z});
        quad({lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, lo.y, lo.z}, {lo.x, lo.y, lo.z}, {0, -1, 0}, {s.x, s.z});
        quad({hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z}, {lo.x, hi.y, hi.z}, {hi.x, hi.y, hi.z}, {0, 0, 1}, {s.x, s.y});
        quad({lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z}, {0, 0, -1}, {s.x, s.y});
    }
    // A surface of revolution about y from a profile of (radius, y, normal) rings.
    struct Ring {
        float r, y;
        vec2 n;  // (radial, y) normal
        float v;
    };
    // Sweeps each ring round the y axis and joins it to the one before. A ring has segments + 1
    // vertices: the last lies where the first does but has u = 1, so the final strip does not run
    // the texture backwards to 0.
    void lathe(const std::vector<Ring>& rings, int segments) {
        std::vector<uint32_t> prev;
        for (size_t i = 0; i < rings.size(); ++i) {
            std::vector<uint32_t> cur;
            for (int s = 0; s <= segments; ++s) {
                const float a = 2 * kPi * float(s) / float(segments);
                const vec3 dir{std::sin(a), 0, std::cos(a)};
                const auto& ring = rings[i];
                cur.push_back(add(dir * ring.r + vec3(0, ring.y, 0), glm::normalize(dir * ring.n.x + vec3(0, ring.n.y, 0)),
                                  {float(s) / float(segments), ring.v}));
            }
            if (!prev.empty())
                for (int s = 0; s < segments; ++s) {
                    // Corner order need not depend on whether the profile goes up or down, since
                    // tri turns each triangle to match its normals.
                    tri(prev[s], prev[s + 1], cur[s + 1]);
                    tri(prev[s], cur[s + 1], cur[s]);
                }
            prev = std::move(cur);
        }
    }
    // A fan round a centre vertex. The rim gets vertices of its own with the flat normal ny, so a
    // cap does not blend its shading with the side of a cylinder.
    void disc(float y, float r, float ny, int segments) {
        const uint32_t c = add({0, y, 0}, {0, ny, 0}, {0.5f, 0.5f});
        std::vector<uint32_t> rim;
        for (int s = 0; s <= segments; ++s) {
            const float a = 2 * kPi * float(s) / float(segments);
            rim.push_back(add({std::sin(a) * r, y, std::cos(a) * r}, {0, ny, 0}, {0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)}));
        }
        for (int s = 0; s < segments; ++s) tri(c, rim[s], rim[s + 1]);
    }
    void hemisphereRings(std::vector<Ring>& out, float centreY, float r, bool top, int rings) {
        for (int i = 0; i <= rings; ++i) {
            // top: from the equator up to the pole; bottom: from the pole up to the equator.
            const float t = float(i) / float(rings);
            // With 8 rings the bottom half runs from -90 to 0 degrees and the top half from 0 to
            // 90, so y rises in both. The v of these rings stays 0 for the caller to fill in.
            const float phi = top ? t * kPi / 2 : -kPi / 2 + t * kPi / 2;
            out.push_back({r * std::cos(phi), centreY + r * std::sin(phi), {std::cos(phi), std::sin(phi)}, 0});
        }
    }
};
}  // namespace

MeshData buildMesh(MeshShape shape, int steps) {
    Builder b;
    constexpr int kSegments = 24;
    switch (shape) {
    case MeshShape::Box: b.box(vec3(-0.5f), vec3(0.5f)); break;
    case MeshShape::Plane: b.quad({-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}, {0, 1, 0}, {1, 1}); break;
    case MeshShape::Quad: b.quad({-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0, 0, -1}, {1, 1}); break;
    case MeshShape::Cylinder:
        b.lathe({{0.5f, -1, {1, 0}, 0}, {0.5f, 1, {1, 0}, 1}}, kSegments);
        b.disc(1, 0.5f, 1, kSegments);
        b.disc(-1, 0.5f, -1, kSegments);
        break;
    case MeshShape::Sphere: {
        std::vector<Builder::Ring> rings;
        constexpr int kRings = 16;
        for (int i = 0; i <= kRings; ++i) {
            // Seventeen rings, 11.25 degrees apart, from the south pole to the north. The radius
            // is near zero at both ends, where tri drops the collapsed triangles.
            const float phi = -kPi / 2 + kPi * float(i) / float(kRings);
            rings.push_back({0.5f * std::cos(phi), 0.5f * std::sin(phi), {std::cos(phi), std::sin(phi)}, float(i) / float(kRings)});
        }
        b.lathe(rings, kSegments);
        break;
    }
    case MeshShape::Capsule: {
        std::vector<Builder::Ring> rings;
        // Bottom first, so the profile climbs without a break. The two equators, at y = -0.5 and y
        // = 0.5, have the same radius, and the strip lathe puts between them is the straight side.
        b.hemisphereRings(rings, -0.5f, 0.5f, false, 8);
        b.hemisphereRings(rings, 0.5f, 0.5f, true, 8);
        // Spreads v over the full height of 2: y = -1 gives 0, y = -0.5 gives 0.25 and y = 1 gives
        // 1.
        for (auto& r : rings) r.v = (r.y + 1) / 2;
        b.lathe(rings, kSegments);
        break;
    }
    case MeshShape::Stairs: {
        // A count of zero or less still yields one step and keeps the divisions below valid. Each
        // step is a box reaching down to the floor: with n = 4, step 1 spans z from -0.25 to 0 and
        // y from -0.5 to 0.
        const int n = std::max(1, steps);
        for (int i = 0; i < n; ++i)
            b.box({-0.5f, -0.5f, -0.5f + float(i) / float(n)}, {0.5f, -0.5f + float(i + 1) / float(n), -0.5f + float(i + 1) / float(n)});
        break;
    }
    }
    MeshData m;
    m.vertices.reserve(b.vertices.size());
    // The builder works with full normals, which tri needs; they are packed only here.
    for (const Vertex& v : b.vertices) m.vertices.emplace_back(v.position, v.normal, v.uv);
    m.indices = MeshIndices(b.indices, b.vertices.size());
    if (!m.vertices.empty()) {
        // Starts from a real corner, so the origin is not drawn into the bounds of a mesh that
        // does not contain it.
        m.boundsMin = m.boundsMax = m.vertices[0].position;
        for (auto& v : m.vertices) {
            m.boundsMin = glm::min(m.boundsMin, v.position);
            m.boundsMax = glm::max(m.boundsMax, v.position);
        }
    }
    return m;
}

}  // namespace engine
