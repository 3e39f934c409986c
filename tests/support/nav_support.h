// Test support for navigation: box and staircase triangles, a subsystem that hands them to the
// bake in place of physics, and a world fixture with navigation installed.
#pragma once
#include <functional>
#include <string>

#include "engine/core/math.h"
#include "engine/geom/nav_geometry.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_obstacle.h"
#include "engine/nav/navigation.h"
#include "support/world_fixture.h"

namespace fmtest {

// The 12 triangles of a box of `size` centred on `center`, turned by `rotation`.
inline void addBox(engine::NavGeometry& g, engine::vec3 center, engine::vec3 size,
                   engine::quat rotation = engine::quat(1, 0, 0, 0)) {
    using engine::vec3;
    vec3 c[8];
    for (int i = 0; i < 8; ++i) {
        const vec3 local((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
        c[i] = center + rotation * (local * size);
    }
    // Faces as corner quads (bit 0: +x, bit 1: +y, bit 2: +z).
    const int faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    for (auto& f : faces) {
        g.addTriangle(c[f[0]], c[f[1]], c[f[2]]);
        g.addTriangle(c[f[0]], c[f[2]], c[f[3]]);
    }
}

// The "stairs" primitive: the box of `size` filled with `steps` steps rising along its +z.
inline void addStairs(engine::NavGeometry& g, engine::vec3 center, engine::vec3 size, engine::quat rotation, int steps) {
    using engine::vec3;
    for (int i = 0; i < steps; ++i) {
        const float n = float(steps);
        const float top = -0.5f + (i + 1) / n;
        const vec3 unitCenter(0, (-0.5f + top) * 0.5f, -0.5f + (i + 0.5f) / n);
        const vec3 unitSize(1, (i + 1) / n, 1 / n);
        addBox(g, center + rotation * (unitCenter * size), unitSize * size, rotation);
    }
}

// Stands in for physics: the bake reads whatever geometry the test put here.
class TestNavGeometry : public engine::Subsystem, public engine::NavGeometryProvider {
public:
    engine::NavGeometry geometry;
    const char* name() const override { return "test-nav-geometry"; }
    void collectNavGeometry(engine::Scene&, engine::NavGeometry& out) override {
        const int base = int(out.vertices.size());
        out.vertices.insert(out.vertices.end(), geometry.vertices.begin(), geometry.vertices.end());
        for (int i : geometry.triangles) out.triangles.push_back(base + i);
    }
};

class NavTest : public WorldTest {
protected:
    TestNavGeometry* geom = nullptr;
    engine::Navigation* nav = nullptr;

    void SetUp() override {
        WorldTest::SetUp();
        geom = static_cast<TestNavGeometry*>(world.addSubsystem(std::make_unique<TestNavGeometry>()));
        nav = static_cast<engine::Navigation*>(world.addSubsystem(std::make_unique<engine::Navigation>(world)));
    }
    // A flat floor whose top is at y = 0.
    void addFloor(engine::vec3 center, engine::vec3 size) {
        addBox(geom->geometry, center - engine::vec3(0, 0.1f, 0), engine::vec3(size.x, 0.2f, size.z));
    }
    // Loads a scene of these objects (JSON list); the bake runs as it loads.
    void loadObjects(const std::string& objects, const std::string& navigation = "{}") {
        loadText(R"({"settings": {"navigation": )" + navigation + R"(}, "objects": )" + objects + "}");
    }
    engine::NavMeshAgent* agentOn(const char* name) { return world.find(name)->getComponent<engine::NavMeshAgent>(); }
};

}  // namespace fmtest
