// MeshShape, Vertex, MeshData: the primitive shapes as triangle lists (positions, normals, UVs).
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/reflect.h"

namespace engine {

enum class MeshShape { Box, Cylinder, Sphere, Capsule, Plane, Stairs, Quad };
template <> struct EnumNames<MeshShape> {
    static const std::vector<std::pair<int, const char*>>& get();
};

struct Vertex {
    vec3 position;
    vec3 normal;
    vec2 uv;
};

// A unit normal in 32 bits, as GL reads GL_INT_2_10_10_10_REV normalized: x, y, z in ten signed
// bits each (steps of 1/511), nothing in the top two.
uint32_t packNormal(vec3 n);
vec3 unpackNormal(uint32_t packed);

// A vertex as it is kept and drawn: 24 bytes instead of 32 (a furnished house holds about a
// million of them).
struct MeshVertex {
    vec3 position{0};
    uint32_t normal = 0;  // packNormal
    vec2 uv{0};
    MeshVertex() = default;
    MeshVertex(vec3 p, vec3 n, vec2 t) : position(p), normal(packNormal(n)), uv(t) {}
};
static_assert(sizeof(MeshVertex) == 24);

// Triangle corners in 16 bits while the mesh has at most 65536 vertices, else in 32.
class MeshIndices {
public:
    MeshIndices() = default;
    // `vertexCount` decides the width (every index must be below it).
    MeshIndices(const std::vector<uint32_t>& indices, size_t vertexCount);
    size_t size() const { return wide_ ? wide32_.size() : narrow_.size(); }
    bool empty() const { return size() == 0; }
    uint32_t operator[](size_t i) const { return wide_ ? wide32_[i] : narrow_[i]; }
    bool wide() const { return wide_; }
    const void* data() const { return wide_ ? static_cast<const void*>(wide32_.data()) : narrow_.data(); }
    size_t bytes() const { return wide_ ? wide32_.size() * 4 : narrow_.size() * 2; }

private:
    std::vector<uint16_t> narrow_;
    std::vector<uint32_t> wide32_;
    bool wide_ = false;
};

// Triangles wind so that cross(b - a, c - a) points out of the surface, in the object's own axes.
struct MeshData {
    std::vector<MeshVertex> vertices;
    MeshIndices indices;
    vec3 boundsMin{0}, boundsMax{0};  // of the corners `indices` use
    // Set on a model part's coarser levels: their corners index the vertices of this, the part's
    // full level, and their own `vertices` are empty (one vertex set a part, not one a level).
    std::shared_ptr<const MeshData> sharedVertices;
    const std::vector<MeshVertex>& drawnVertices() const { return sharedVertices ? sharedVertices->vertices : vertices; }
};

// Unit-sized and centred: a box spans [-0.5, 0.5]^3; cylinder and capsule have diameter 1 and
// height 2 along y; a sphere has diameter 1; a plane is 10 x 10 in x-z facing +y; a quad is 1 x 1
// in x-y facing -z; stairs fill the unit box with `steps` steps rising along +z.
MeshData buildMesh(MeshShape shape, int steps = 8);

}  // namespace engine
