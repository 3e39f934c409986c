// Navigation mesh: the bake and its settings, queries on the mesh, the debug view, rebaking, cache.
#include <filesystem>
#include <unistd.h>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/field_json.h"
#include "engine/core/log.h"
#include "engine/nav/nav_bake.h"
#include "support/nav_support.h"

using namespace engine;

namespace {

class NavQueryTest : public fmtest::NavTest {
protected:
    void wallRoom(const std::string& navigation = "{}", const std::string& objects = "[]") {
        addFloor({0, 0, 0}, {20, 0, 20});
        fmtest::addBox(geom->geometry, {0, 1, 0}, {0.2f, 2, 12});
        loadObjects(objects, navigation);
    }
};

TEST_F(NavQueryTest, QueriesAnswerOnTheBakedMesh) {
    wallRoom();
    ASSERT_TRUE(nav->hasMesh());
    EXPECT_GT(nav->bakeStats().polygons, 0);

    vec3 p;
    ASSERT_TRUE(nav->samplePosition({-3, 0.7f, 2}, 1.0f, p));
    EXPECT_LT(glm::length(p - vec3(-3, 0, 2)), 0.02f);
    EXPECT_FALSE(nav->samplePosition({-3, 1.5f, 2}, 1.0f, p)) << "farther than maxDistance";
    ASSERT_TRUE(nav->samplePosition({0, 0, 3}, 1.0f, p)) << "inside the wall: the nearest floor beside it";
    // Half the wall and the radius, both rounded up to whole cells (0.15 m).
    EXPECT_GE(std::abs(p.x), 0.45f);
    EXPECT_LE(std::abs(p.x), 0.75f);

    std::vector<vec3> corners;
    ASSERT_TRUE(nav->calculatePath({-3, 0, 0}, {3, 0, 0}, corners));
    ASSERT_GE(corners.size(), 4u) << "start, two corners round the wall's end, goal";
    EXPECT_LT(glm::length(corners.front() - vec3(-3, 0, 0)), 0.02f);
    EXPECT_LT(glm::length(corners.back() - vec3(3, 0, 0)), 0.02f);
    for (size_t i = 1; i + 1 < corners.size(); ++i) EXPECT_GT(std::abs(corners[i].z), 6.0f);

    vec3 hit;
    ASSERT_TRUE(nav->raycast({-3, 0, 0}, {3, 0, 0}, hit)) << "the wall stops the ray";
    EXPECT_LE(hit.x, -0.45f);
    EXPECT_GE(hit.x, -0.75f);
    EXPECT_FALSE(nav->raycast({-3, 0, 8}, {3, 0, 8}, hit));
    EXPECT_EQ(hit, vec3(3, 0, 8));
}

TEST_F(NavQueryTest, SettingsComeFromTheSceneFile) {
    // A wider agent keeps farther from walls; a lower climb makes a 0.3 m step a wall.
    struct Case {
        const char* navigation;
        float wallGap;
        bool stepClimbable;
    };
    for (const Case& c : {Case{"{}", 0.45f, true}, Case{R"({"agentRadius": 0.6, "maxClimb": 0.2})", 0.69f, false},
                          Case{R"({"cellSize": 0.1, "cellHeight": 0.02, "tileSize": 64})", 0.45f, true}}) {
        SCOPED_TRACE(c.navigation);
        geom->geometry = {};
        fmtest::addBox(geom->geometry, {5, 0.15f, 5}, {3, 0.3f, 3});  // a low platform
        wallRoom(c.navigation);
        vec3 p;
        ASSERT_TRUE(nav->samplePosition({0, 0, 3}, 1.0f, p));
        EXPECT_GE(std::abs(p.x), c.wallGap);
        EXPECT_LE(std::abs(p.x), c.wallGap + 0.3f);
        std::vector<vec3> corners;
        EXPECT_EQ(nav->calculatePath({-3, 0, 5}, {5, 0.3f, 5}, corners), c.stepClimbable);
    }
    EXPECT_FLOAT_EQ(nav->settings().cellSize, 0.1f);
    EXPECT_EQ(nav->settings().tileSize, 64);
}

TEST_F(NavQueryTest, BadSettingsStopTheLoadNamingTheKey) {
    struct Case {
        const char* navigation;
        const char* field;
    };
    for (const Case& c : {Case{R"({"agentRadius": "wide"})", "agentRadius"}, Case{R"({"maxSlope": 120})", "maxSlope"},
                          Case{R"({"agentHieght": 2})", "agentHieght"}, Case{R"({"tileSize": 4294967304})", "tileSize"}}) {
        try {
            NavSettings::fromJson(nlohmann::json::parse(c.navigation));
            ADD_FAILURE() << c.navigation;
        } catch (const FieldError& e) {
            EXPECT_EQ(e.field, c.field) << e.what();
        }
    }
    EXPECT_FLOAT_EQ(NavSettings::fromJson(nlohmann::json::parse(R"({"agentRadius": 0.5})")).agentRadius, 0.5f);
}

TEST_F(NavQueryTest, DebugViewHoldsTheMeshEdgesAndEachAgentsPath) {
    wallRoom("{}", R"([{"name": "a", "position": [-3, 0, 0], "components": [{"type": "NavMeshAgent"}]}])");
    auto* a = agentOn("a");
    a->setDestination({3, 0, 0});
    const NavDebug& d = nav->debug();
    ASSERT_FALSE(d.meshEdges.empty());
    EXPECT_EQ(d.meshEdges.size() % 2, 0u);
    for (const vec3& v : d.meshEdges) {
        EXPECT_LE(std::abs(v.x), 10.0f);
        EXPECT_NEAR(v.y, 0.0f, 0.06f);
    }
    ASSERT_EQ(d.agents.size(), 1u);
    EXPECT_EQ(d.agents[0].object.get(), a->object());
    ASSERT_GE(d.agents[0].corners.size(), 3u);
    EXPECT_LT(glm::length(d.agents[0].corners.back() - vec3(3, 0, 0)), 0.02f);
    step(30);
    EXPECT_LT(glm::length(nav->debug().agents[0].corners.front() - a->object()->position()), 0.02f);
}

TEST_F(NavQueryTest, RebakeTakesNewGeometryAndKeepsAgentsWalking) {
    addFloor({0, 0, 0}, {20, 0, 20});
    loadObjects(R"([{"name": "a", "position": [-3, 0, 0], "components": [{"type": "NavMeshAgent"}]}])");
    auto* a = agentOn("a");
    a->setDestination({3, 0, 0});
    EXPECT_NEAR(a->remainingDistance(), 6.0f, 0.05f);
    const uint64_t version = nav->meshVersion();
    fmtest::addBox(geom->geometry, {0, 1, 0}, {0.2f, 2, 12});
    nav->rebake();
    EXPECT_GT(nav->meshVersion(), version);
    EXPECT_TRUE(a->isOnNavMesh());
    EXPECT_TRUE(a->hasPath()) << "it keeps its destination";
    EXPECT_GT(a->remainingDistance(), 12.0f);
    ASSERT_TRUE(runUntil([&] { return glm::length(a->velocity()) == 0.0f; }, 10));
    EXPECT_LT(glm::length(a->object()->position() - vec3(3, 0, 0)), 0.01f);
}

TEST_F(NavQueryTest, CachedBakeGivesTheSameMesh) {
    // Its own folder: suites of other checkouts may run at the same time.
    const std::string dir = ::testing::TempDir() + "fm-navcache-test-" + std::to_string(::getpid());
    std::filesystem::remove_all(dir);
    nav->setCacheDir(dir);
    wallRoom();
    EXPECT_FALSE(nav->bakeStats().fromCache);
    const int polygons = nav->bakeStats().polygons;
    nav->rebake();
    EXPECT_TRUE(nav->bakeStats().fromCache);
    EXPECT_EQ(nav->bakeStats().polygons, polygons);
    std::vector<vec3> corners;
    EXPECT_TRUE(nav->calculatePath({-3, 0, 0}, {3, 0, 0}, corners));

    // Other geometry misses the cache; a damaged file is rebuilt, not trusted.
    fmtest::addBox(geom->geometry, {5, 1, 5}, {1, 2, 1});
    nav->rebake();
    EXPECT_FALSE(nav->bakeStats().fromCache);
    auto damage = [&](auto how) {
        for (auto& f : std::filesystem::directory_iterator(dir)) how(f.path());
        nav->rebake();
        EXPECT_FALSE(nav->bakeStats().fromCache);
        EXPECT_TRUE(nav->hasMesh());
        nav->rebake();
        EXPECT_TRUE(nav->bakeStats().fromCache) << "written again";
    };
    damage([](const std::filesystem::path& p) { std::filesystem::resize_file(p, 100); });
    damage([](const std::filesystem::path& p) {
        std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(long(std::filesystem::file_size(p) / 2));
        f.put('\x5a');
    });
    std::filesystem::remove_all(dir);
}

// Tiles are baked by several workers at once: the layers must be the same, byte for byte and in
// the same order, as one worker's (the bake cache and every path depend on it).
TEST(NavBakeThreads, AnyNumberOfWorkersBakesTheSameLayers) {
    NavGeometry g;
    fmtest::addBox(g, {0, -0.1f, 0}, {60, 0.2f, 40});  // many tiles
    for (int i = 0; i < 12; ++i) fmtest::addBox(g, {-25.f + 4.5f * float(i), 1, float(i % 3) * 6.f - 6.f}, {0.3f, 2, 5});
    fmtest::addBox(g, {10, 2.9f, 5}, {14, 0.2f, 10});  // a floor above: more than one layer per tile
    NavSettings s;
    s.tileSize = 32;
    NavBake one, many;
    ASSERT_TRUE(bakeNavLayers(g, s, one, 1));
    ASSERT_TRUE(bakeNavLayers(g, s, many, 7));
    EXPECT_GT(one.tilesX * one.tilesZ, 7);
    EXPECT_GT(one.layers.size(), size_t(one.tilesX * one.tilesZ));
    EXPECT_TRUE(one.layers == many.layers);
}

}  // namespace
