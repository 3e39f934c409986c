// Navigation obstacles: a carving door blocks a corridor, freeing it lets agents through, turned
// and disabled obstacles, non-carving ones leave paths alone.
#include "support/nav_support.h"

using namespace engine;

namespace {

class NavObstacleTest : public fmtest::NavTest {
protected:
    NavMeshAgent* agent = nullptr;
    NavMeshObstacle* door = nullptr;

    // Two rooms (x < 0 and x > 0) joined only by a 1.2 m doorway at z = 0 in the wall at x = 0.
    // The door object stands in the doorway; `doorJson` is its obstacle component.
    void doorScene(const std::string& doorJson, const std::string& doorPose = R"("position": [0, 1, 0], "scale": [0.2, 2, 1.2])") {
        addFloor({0, 0, 0}, {20, 0, 20});
        fmtest::addBox(geom->geometry, {0, 1, -5.3f}, {0.2f, 2, 9.4f});
        fmtest::addBox(geom->geometry, {0, 1, 5.3f}, {0.2f, 2, 9.4f});
        loadObjects(R"([{"name": "hunter", "position": [-5, 0, 0], "components": [{"type": "NavMeshAgent"}]},
                        {"name": "door", )" + doorPose + R"(, "components": [)" + doorJson + "]}]");
        agent = agentOn("hunter");
        door = world.find("door")->getComponent<NavMeshObstacle>();
    }
    bool standsStill(double seconds) {
        return runUntil([&] { return glm::length(agent->velocity()) == 0.0f; }, seconds);
    }
};

TEST_F(NavObstacleTest, CarvingDoorBlocksTheCorridorAndFreeingItLetsTheAgentThrough) {
    doorScene(R"({"type": "NavMeshObstacle", "carving": true})");
    EXPECT_TRUE(door->applied()) << "carved during the bake";
    const vec3 goal(5, 0, 0);
    std::vector<vec3> corners;
    EXPECT_FALSE(nav->calculatePath({-5, 0, 0}, goal, corners));

    ASSERT_TRUE(agent->setDestination(goal));
    ASSERT_TRUE(standsStill(10));
    const vec3 blocked = agent->object()->position();
    EXPECT_LT(blocked.x, -0.3f) << "it waits on its own side of the door";
    EXPECT_GT(blocked.x, -1.0f);

    door->setCarving(false);
    // The mesh follows within a frame or two, and the waiting agent sets off.
    step(2);
    EXPECT_TRUE(door->applied());
    EXPECT_TRUE(nav->calculatePath({-5, 0, 0}, goal, corners));
    EXPECT_GT(glm::length(agent->velocity()), 0.0f);
    ASSERT_TRUE(standsStill(10));
    EXPECT_LT(glm::length(agent->object()->position() - goal), 0.01f);

    // Closing it again while the agent walks back: it re-plans and stops at the door.
    agent->setDestination({-5, 0, 0});
    runFor(0.5);
    door->setCarving(true);
    step(2);
    EXPECT_TRUE(door->applied());
    ASSERT_TRUE(standsStill(10));
    EXPECT_GT(agent->object()->position().x, 0.3f);
}

TEST_F(NavObstacleTest, DisablingAnObstacleFreesTheWayNonCarvingOnesNeverBlock) {
    doorScene(R"({"type": "NavMeshObstacle", "carving": true})");
    std::vector<vec3> corners;
    EXPECT_FALSE(nav->calculatePath({-5, 0, 0}, {5, 0, 0}, corners));
    door->setEnabled(false);
    step();
    EXPECT_TRUE(nav->calculatePath({-5, 0, 0}, {5, 0, 0}, corners));

    geom->geometry = {};
    doorScene(R"({"type": "NavMeshObstacle", "carving": false})");
    EXPECT_TRUE(nav->calculatePath({-5, 0, 0}, {5, 0, 0}, corners));
    agent->setDestination({5, 0, 0});
    ASSERT_TRUE(standsStill(10));
    EXPECT_LT(glm::length(agent->object()->position() - vec3(5, 0, 0)), 0.01f);
}

TEST_F(NavObstacleTest, ObstacleShapeFollowsItsObjectsPoseAndFields) {
    struct Case {
        const char* name;
        std::string obstacle, pose;
        bool blocks;
    };
    const std::string carve = R"({"type": "NavMeshObstacle", "carving": true})";
    for (const Case& c : {
             Case{"in the doorway", carve, R"("position": [0, 1, 0], "scale": [0.2, 2, 1.2])", true},
             // A 2.4 m panel along the wall beside the doorway leaves it free; turned a quarter it
             // reaches across it, tilted as well it still does.
             Case{"beside", carve, R"("position": [0, 1, 1.2], "scale": [2.4, 2, 0.2])", false},
             Case{"beside, turned", carve, R"("position": [0, 1, 1.2], "rotation": [0, 90, 0], "scale": [2.4, 2, 0.2])", true},
             Case{"beside, turned and tilted", carve,
                  R"("position": [0, 1, 1.2], "rotation": [0, 90, 20], "scale": [2.4, 2, 0.2])", true},
             // A diagonal panel: which way it turns decides whether its end lies in the doorway.
             Case{"diagonal, yaw 45", carve, R"("position": [1.5, 1, 1.5], "rotation": [0, 45, 0], "scale": [4.6, 2, 0.2])", false},
             Case{"diagonal, yaw 315", carve, R"("position": [1.5, 1, 1.5], "rotation": [0, 315, 0], "scale": [4.6, 2, 0.2])", true},
             Case{"centre moved away", R"({"type": "NavMeshObstacle", "carving": true, "center": [0, 0, 3]})",
                  R"("position": [0, 1, 0], "scale": [0.2, 2, 1.2])", false},
             Case{"sized down", R"({"type": "NavMeshObstacle", "carving": true, "size": [1, 1, 0.1]})",
                  R"("position": [0, 1, 0.6], "scale": [0.2, 2, 1.2])", false},
             Case{"above the agents' heads", carve, R"("position": [0, 4.2, 0], "scale": [0.2, 2, 1.2])", false},
         }) {
        SCOPED_TRACE(c.name);
        geom->geometry = {};
        doorScene(c.obstacle, c.pose);
        std::vector<vec3> corners;
        EXPECT_EQ(nav->calculatePath({-5, 0, 0}, {5, 0, 0}, corners), !c.blocks);
    }
}

TEST_F(NavObstacleTest, AMovingObstacleCarvesWhereItIsNow) {
    doorScene(R"({"type": "NavMeshObstacle", "carving": true})");
    std::vector<vec3> corners;
    EXPECT_FALSE(nav->calculatePath({-5, 0, 0}, {5, 0, 0}, corners));
    world.find("door")->setPosition({0, 1, 3});
    step();
    EXPECT_TRUE(nav->calculatePath({-5, 0, 0}, {5, 0, 0}, corners));
    world.find("door")->setPosition({0, 1, 0});
    step();
    EXPECT_FALSE(nav->calculatePath({-5, 0, 0}, {5, 0, 0}, corners));
}

}  // namespace

namespace {

TEST_F(NavObstacleTest, ASwingingDoorCarvesInStepsAndSettlesOnItsFinalPose) {
    doorScene(R"({"type": "NavMeshObstacle", "carving": true})");
    Object* panel = world.find("door");
    std::vector<vec3> corners;
    ASSERT_FALSE(nav->calculatePath({-5, 0, 0}, {5, 0, 0}, corners));
    // Hinged at the doorway's edge, it swings open by 90 degrees over 1.5 s.
    const vec3 hinge(0, 1, 0.6f);
    const uint64_t before = nav->meshVersion();
    for (int i = 1; i <= 90; ++i) {
        const quat r = glm::angleAxis(glm::radians(float(i)), kUp);
        panel->setPose(hinge + r * vec3(0, 0, -0.6f), r);
        step();
    }
    const uint64_t changes = nav->meshVersion() - before;
    EXPECT_GE(changes, 5u);
    EXPECT_LE(changes, 25u) << "not once a frame";
    step();
    EXPECT_TRUE(door->applied());
    EXPECT_TRUE(nav->calculatePath({-5, 0, 0}, {5, 0, 0}, corners)) << "open: the doorway is free";
}

}  // namespace
