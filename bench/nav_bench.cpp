// Navigation benchmarks: baking a house-sized scene (3 floors, 40 rooms, 2000 boxes), loading
// it from the bake cache, one frame of 10 agents walking it, and a door carving the mesh.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <cmath>
#include <random>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/geom/nav_geometry.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_obstacle.h"
#include "engine/nav/navigation.h"

using namespace engine;

namespace {

void addBox(NavGeometry& g, vec3 center, vec3 size, quat r = quat(1, 0, 0, 0)) {
    vec3 c[8];
    // The bits of i choose the corner: bit 0 is +x, bit 1 is +y, bit 2 is +z, so corner 5 is (+x,
    // -y, +z). The face table below relies on this numbering.
    for (int i = 0; i < 8; ++i)
        c[i] = center + r * (vec3((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f) * size);
    // The six quads go round in the same sense as seen from outside the box; a changed entry must
    // keep that order, or its two triangles face the other way from the rest.
    const int faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    for (auto& f : faces) {
        g.addTriangle(c[f[0]], c[f[1]], c[f[2]]);
        g.addTriangle(c[f[0]], c[f[2]], c[f[3]]);
    }
}

constexpr float kWidth = 30, kDepth = 20, kStorey = 3;
constexpr int kCols = 5;

struct Rect {
    float x0, z0, x1, z1;
};
// Each staircase rises one storey along +z in a corner room; the slab above has a hole for it.
const Rect kStairs[2] = {{2, 1, 3.6f, 5.8f}, {26, 1, 27.6f, 5.8f}};

// Three floors of rooms on a grid, a doorway in every inner wall, a staircase to each upper
// floor, and furniture (kept out of doorways and stairwells) until the house has 2000 boxes.
NavGeometry house(int* boxes = nullptr) {
    NavGeometry g;
    int n = 0;
    auto box = [&](vec3 c, vec3 s, quat r = quat(1, 0, 0, 0)) {
        addBox(g, c, s, r);
        ++n;
    };
    // A fixed seed, so repeated calls give the same house and the bakes compare like with like.
    // Adding or moving a draw changes the furniture that follows it.
    std::mt19937 rng(7);
    auto uni = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    const int rowsPerFloor[3] = {3, 3, 2};
    std::vector<vec3> doors;
    for (int f = 0; f < 3; ++f) {
        const float y = f * kStorey;
        const int rows = rowsPerFloor[f];
        const float depth = kDepth * rows / 3;
        const float cw = kWidth / kCols, cd = depth / rows;
        // Lays a floor piece whose top is exactly at y, the level the agents walk on. Pieces
        // without area are dropped and not counted.
        auto slab = [&](float x0, float z0, float x1, float z1) {
            if (x1 > x0 && z1 > z0) box({(x0 + x1) / 2, y - 0.1f, (z0 + z1) / 2}, {x1 - x0, 0.2f, z1 - z0});
        };
        if (f == 0) {
            slab(0, 0, kWidth, depth);
        } else {
            // Floor f has its hole above staircase f - 1, which comes up from the floor below.
            // Four slabs surround the hole: left and right over the full depth, then the strips
            // before and behind it.
            const Rect& h = kStairs[f - 1];
            slab(0, 0, h.x0, depth);
            slab(h.x1, 0, kWidth, depth);
            slab(h.x0, 0, h.x1, h.z0);
            slab(h.x0, h.z1, h.x1, depth);
        }
        // Walls are 2.8 high because the slab above is 0.2 thick and hangs below its floor level:
        // 2.8 + 0.2 makes one storey of 3.
        box({kWidth / 2, y + 1.4f, 0}, {kWidth, 2.8f, 0.2f});
        box({kWidth / 2, y + 1.4f, depth}, {kWidth, 2.8f, 0.2f});
        box({0, y + 1.4f, depth / 2}, {0.2f, 2.8f, depth});
        box({kWidth, y + 1.4f, depth / 2}, {0.2f, 2.8f, depth});
        // Inner walls, each with a 1 m doorway and a lintel.
        auto wall = [&](vec3 a, vec3 b) {
            const vec3 d = b - a;
            const float len = glm::length(d);
            const vec3 u = d / len;
            // The doorway is centred. A wall 6 long gets two pieces of 2.5 with the gap from 2.5
            // to 3.5, and a lintel from 2.2 to 2.8 above the floor. Lengths go in the boxes' z
            // size, since r turns +z onto the wall's direction.
            const float door = len * 0.5f;
            const quat r = glm::angleAxis(std::atan2(u.x, u.z), kUp);
            const float l1 = door - 0.5f, l2 = len - door - 0.5f;
            box(vec3(a + u * (l1 * 0.5f)) + vec3(0, y + 1.4f, 0), {0.15f, 2.8f, l1}, r);
            box(vec3(b - u * (l2 * 0.5f)) + vec3(0, y + 1.4f, 0), {0.15f, 2.8f, l2}, r);
            box(vec3(a + u * door) + vec3(0, y + 2.5f, 0), {0.15f, 0.6f, 1}, r);
            doors.push_back(a + u * door + vec3(0, y, 0));
        };
        for (int c = 1; c < kCols; ++c)
            for (int r = 0; r < rows; ++r) wall({c * cw, 0, r * cd}, {c * cw, 0, (r + 1) * cd});
        for (int r = 1; r < rows; ++r)
            for (int c = 0; c < kCols; ++c) wall({c * cw, 0, r * cd}, {(c + 1) * cw, 0, r * cd});
    }
    for (int f = 0; f < 2; ++f) {
        const Rect& s = kStairs[f];
        const int steps = 12;
        const float run = (s.z1 - s.z0) / steps;
        for (int i = 0; i < steps; ++i) {
            // Each step is a solid block from the floor up to its tread, 0.25 higher and 0.4
            // further along than the one before. The twelfth tread is at 3, level with the upper
            // floor, and ends at z1 where that floor's slab begins.
            const float top = (i + 1) * kStorey / steps;
            box({(s.x0 + s.x1) / 2, f * kStorey + top / 2, s.z0 + (i + 0.5f) * run}, {s.x1 - s.x0, top, run});
        }
    }
    // Tests only the centre of a piece, so the margins must also cover its size. The largest, a
    // table of 1.2 by 0.8, reaches 0.72 from its centre, which leaves about 0.88 around a
    // doorway's middle. A staircase blocks two floors: the one it stands on and the one with its
    // hole.
    auto clear = [&](vec3 c, int f) {
        for (const vec3& d : doors)
            if (std::abs(d.y - f * kStorey) < 0.1f && std::hypot(d.x - c.x, d.z - c.z) < 1.6f) return false;
        for (int k = 0; k < 2; ++k) {
            const Rect& s = kStairs[k];
            if ((f == k || f == k + 1) && c.x > s.x0 - 1.4f && c.x < s.x1 + 1.4f && c.z > s.z0 - 1.4f && c.z < s.z1 + 1.4f)
                return false;
        }
        return true;
    };
    // Furniture: tables and shelves with things on them, crates.
    while (n < 2000) {
        // Rounding in a float distribution can yield the upper bound itself; the min keeps that
        // from becoming floor 3, past the end of rowsPerFloor.
        const int f = std::min(2, int(uni(0, 3)));
        const float y = f * kStorey;
        const float depth = kDepth * rowsPerFloor[f] / 3;
        const vec3 c(uni(0.8f, kWidth - 0.8f), 0, uni(0.8f, depth - 0.8f));
        if (!clear(c, f)) continue;
        const quat r = glm::angleAxis(uni(0, 6.28f), kUp);
        const int kind = std::min(2, int(uni(0, 3)));
        if (kind == 0) {
            box(c + vec3(0, y + 0.75f, 0), {1.2f, 0.05f, 0.8f}, r);
            // The table top ends at 0.775, and things 0.15 high centred at 0.85 start there, so
            // they rest on it.
            for (int k = 0; k < 6 && n < 2000; ++k)
                box(c + r * vec3(uni(-0.5f, 0.5f), 0, uni(-0.3f, 0.3f)) + vec3(0, y + 0.85f, 0), {0.15f, 0.15f, 0.15f}, r);
        } else if (kind == 1) {  // a shelf with things on its boards
            box(c + vec3(0, y + 1.0f, 0), {1.0f, 2.0f, 0.4f}, r);
            for (int k = 0; k < 4 && n < 2000; ++k)
                box(c + r * vec3(uni(-0.4f, 0.4f), 0, 0) + vec3(0, y + 0.5f + 0.4f * k, 0), {0.2f, 0.25f, 0.3f}, r);
        } else {
            const float h = uni(0.2f, 1.0f);
            box(c + vec3(0, y + h / 2, 0), {uni(0.3f, 0.8f), h, uni(0.3f, 0.8f)}, r);
        }
    }
    if (boxes) *boxes = n;
    return g;
}

class HouseGeometry : public Subsystem, public NavGeometryProvider {
public:
    NavGeometry geometry = house();
    const char* name() const override { return "house-geometry"; }
    // Overwrites out instead of appending, so geometry gathered there earlier would be lost;
    // HouseWorld adds no other provider of its own.
    void collectNavGeometry(Scene&, NavGeometry& out) override { out = geometry; }
};

void BM_BakeHouse(benchmark::State& state) {
    World world;
    Navigation nav(world);
    int boxes = 0;
    const NavGeometry g = house(&boxes);
    NavSettings s;
    // With the cache on, later iterations could load the first result instead of baking.
    s.cache = false;
    for (auto _ : state) benchmark::DoNotOptimize(nav.bake(g, s));
    state.counters["boxes"] = boxes;
    state.counters["triangles"] = nav.bakeStats().triangles;
    state.counters["layers"] = nav.bakeStats().layers;
    state.counters["polygons"] = nav.bakeStats().polygons;
}
BENCHMARK(BM_BakeHouse)->Unit(benchmark::kMillisecond);

void BM_BakeHouseFromCache(benchmark::State& state) {
    const std::string dir = (std::filesystem::temp_directory_path() / "fm-navcache-bench").string();
    World world;
    Navigation nav(world);
    nav.setCacheDir(dir);
    const NavGeometry g = house();
    // An untimed bake fills the cache, so the loop measures loading. The check after the loop
    // looks at the last bake only.
    nav.bake(g, NavSettings{});
    for (auto _ : state) benchmark::DoNotOptimize(nav.bake(g, NavSettings{}));
    if (!nav.bakeStats().fromCache) state.SkipWithError("the cache was not used");
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_BakeHouseFromCache)->Unit(benchmark::kMillisecond);

struct HouseWorld {
    World world;
    Navigation* nav;
    std::vector<NavMeshAgent*> agents;
    std::mt19937 rng{3};
    std::vector<vec3> spots;

    explicit HouseWorld(int count) {
        world.addSubsystem(std::make_unique<HouseGeometry>());
        nav = static_cast<Navigation*>(world.addSubsystem(std::make_unique<Navigation>(world)));
        // One spot near the middle of each of the 40 rooms, 15 + 15 + 10 over the floors. For c =
        // 1, r = 2 on the ground floor it is (9.2, 0, 16.3).
        for (int f = 0; f < 3; ++f)
            for (int c = 0; c < kCols; ++c)
                for (int r = 0; r < (f == 2 ? 2 : 3); ++r) spots.push_back({c * 6.0f + 3.2f, f * kStorey, r * 6.6f + 3.1f});
        for (int i = 0; i < count; ++i) {
            Object* o = world.createObject("agent" + std::to_string(i));
            o->setPosition(spots[size_t(i) % spots.size()]);
            agents.push_back(o->addComponent<NavMeshAgent>());
        }
        // The mesh is baked before any agent is given a destination on it.
        nav->rebake();
        for (auto* a : agents) retarget(a);
    }
    void retarget(NavMeshAgent* a) { a->setDestination(spots[std::uniform_int_distribution<size_t>(0, spots.size() - 1)(rng)]); }
};

void BM_TenAgentsFrame(benchmark::State& state) {
    HouseWorld h(10);
    for (auto _ : state) {
        // The hunters set their destination every frame; new targets when they get there.
        for (auto* a : h.agents) {
            // Standing still counts as having arrived. An agent that is stuck, or drew the spot it
            // is already on, therefore gets a new target as well.
            if (glm::length(a->velocity()) == 0.0f) h.retarget(a);
            else a->setDestination(a->destination());
        }
        h.world.runFrame(1.0 / 60.0);
    }
}
BENCHMARK(BM_TenAgentsFrame)->Unit(benchmark::kMicrosecond);

void BM_DoorCarveFrame(benchmark::State& state) {
    HouseWorld h(int(state.range(0)));
    Object* door = h.world.createObject("door");
    // Fills the ground-floor doorway in the wall at x = 6 between the first two rooms: that wall
    // runs from z = 0 to 6.67, so its 1 m gap is centred at 3.33.
    door->setPosition({6, 1, 3.33f});
    door->setLocalScale({0.2f, 2, 1});
    auto* obstacle = door->addComponent<NavMeshObstacle>();
    for (auto _ : state) {
        obstacle->setCarving(!obstacle->isCarving());
        h.world.runFrame(1.0 / 60.0);
    }
}
// The argument is the number of agents. They keep their first destination here, unlike in
// BM_TenAgentsFrame.
BENCHMARK(BM_DoorCarveFrame)->Arg(0)->Arg(10)->Unit(benchmark::kMicrosecond);

}  // namespace
