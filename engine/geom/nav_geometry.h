// NavGeometryProvider: where the navigation bake gets the scene's walkable and blocking
// triangles from. Physics provides them from its static colliders; tests may provide their own.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Scene;

struct NavGeometry {
    std::vector<vec3> vertices;   // world space
    std::vector<int> triangles;   // three indices a triangle, wound either way
    void addTriangle(vec3 a, vec3 b, vec3 c) {
        const int base = int(vertices.size());
        vertices.insert(vertices.end(), {a, b, c});
        triangles.insert(triangles.end(), {base, base + 1, base + 2});
    }
};

class NavGeometryProvider {
public:
    virtual ~NavGeometryProvider() = default;
    // Appends the geometry that is navigation-static in `scene` (solid, enabled, active,
    // not moved by physics).
    virtual void collectNavGeometry(Scene& scene, NavGeometry& out) = 0;
};

}  // namespace engine
