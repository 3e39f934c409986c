// MeshShape, Vertex, MeshData: the primitive shapes as triangle lists (positions, normals, UVs).
#pragma once
#include <cstdint>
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

// Triangles wind so that cross(b - a, c - a) points out of the surface, in the object's own axes.
struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
    vec3 boundsMin{0}, boundsMax{0};
};

// Unit-sized and centred: a box spans [-0.5, 0.5]^3; cylinder and capsule have diameter 1 and
// height 2 along y; a sphere has diameter 1; a plane is 10 x 10 in x-z facing +y; a quad is 1 x 1
// in x-y facing -z; stairs fill the unit box with `steps` steps rising along +z.
MeshData buildMesh(MeshShape shape, int steps = 8);

}  // namespace engine
