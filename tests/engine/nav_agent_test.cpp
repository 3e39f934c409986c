// Navigation agents: arrival at exactly zero velocity, stop and resume, unreachable destinations,
// enabling and disabling, teleports, stairs, avoidance, turning, template copies.
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/dump.h"
#include "support/nav_support.h"

using namespace engine;

namespace {

// Puts navigation agents into small scenes built from boxes and checks where they end up, what
// velocity they report and what state they keep. Tests that need a surface add boxes to
// geom->geometry first and call loadObjects second, so that agents already stand on the mesh when
// the test looks them up. From there a test sets a destination, advances frames with step, runFor
// or runUntil, and compares the object's position with the target. A velocity of exactly zero is
// the shared sign that a walk has ended, so a tiny leftover drift would make these waits time out.
class NavAgentTest : public fmtest::NavTest {
protected:
    // A 20 x 20 room with a wall along z at x = 0 from z = -6 to 6.
    void wallScene(const std::string& agentJson = R"({"type": "NavMeshAgent"})", vec3 start = {-3, 0, 0}) {
        addFloor({0, 0, 0}, {20, 0, 20});
        fmtest::addBox(geom->geometry, {0, 1, 0}, {0.2f, 2, 12});
        // agentJson is pasted unquoted into the components array, so it must be a complete JSON
        // object.
        loadObjects(R"([{"name": "hunter", "position": [)" + std::to_string(start.x) + "," + std::to_string(start.y) + "," +
                    std::to_string(start.z) + R"(], "components": [)" + agentJson + "]}]");
    }
};

TEST_F(NavAgentTest, WalksAroundAWallAndStopsWithExactlyZeroVelocity) {
    wallScene();
    NavMeshAgent* a = agentOn("hunter");
    Object* o = a->object();
    ASSERT_TRUE(a->isOnNavMesh());
    const vec3 target(3, 0, 0);
    ASSERT_TRUE(a->setDestination(target));
    EXPECT_TRUE(a->hasPath());
    // The straight line is 6 m. Round the wall's end at z = 6 it is at least 2 * sqrt(3 * 3 + 6 *
    // 6), about 13.4 m, so a result above 12 shows that the wall was planned around.
    EXPECT_GT(a->remainingDistance(), 12.0f) << "the path goes around the wall";

    bool movedAtOnce = false, crossedThroughWall = false;
    float prevX = o->position().x;
    // Velocity is still zero before the first step, so without i > 1 the loop could end before the
    // agent has moved. The cap is 1200 frames, in case it never arrives.
    for (int i = 0; i < 60 * 20 && !(glm::length(a->velocity()) == 0.0f && i > 1); ++i) {
        a->setDestination(target);  // as the hunters do, every frame
        step();
        if (i == 0) movedAtOnce = glm::length(a->velocity()) > 0;
        const vec3 p = o->position();
        // A sign change of x between two frames means the agent passed the wall's plane. The wall
        // ends at z = 6 and the agent has a width of its own, so a legitimate crossing has its
        // centre beyond 6.2.
        if ((prevX < 0) != (p.x < 0) && std::abs(p.z) < 6.2f) crossedThroughWall = true;
        prevX = p.x;
    }
    EXPECT_TRUE(movedAtOnce);
    EXPECT_FALSE(crossedThroughWall);
    EXPECT_LT(glm::length(o->position() - target), 0.01f);
    EXPECT_EQ(glm::length(a->velocity()), 0.0f);
    EXPECT_TRUE(a->hasPath());
    EXPECT_LT(a->remainingDistance(), 0.01f);
    // It stays put and exactly still while the same destination keeps coming.
    const vec3 rest = o->position();
    for (int i = 0; i < 30; ++i) {
        a->setDestination(target);
        step();
        ASSERT_EQ(glm::length(a->velocity()), 0.0f);
    }
    // Compared without a tolerance: repeating the destination must not nudge the agent even by a
    // rounding error.
    EXPECT_EQ(o->position(), rest);
}

TEST_F(NavAgentTest, StoppingDistanceAndNoBrakingStillEndAtZero) {
    struct Case {
        const char* json;
        float expectDistance;
    };
    for (const Case& c : {Case{R"({"type": "NavMeshAgent", "stoppingDistance": 1.5})", 1.5f},
                          Case{R"({"type": "NavMeshAgent", "autoBraking": false})", 0.0f},
                          Case{R"({"type": "NavMeshAgent", "speed": 9, "acceleration": 40})", 0.0f}}) {
        SCOPED_TRACE(c.json);
        // wallScene adds to the geometry that is already there, so without this reset each case
        // would pile another floor and wall onto the last.
        geom->geometry = {};
        // At z = 8 the route passes 2 m clear of the wall's end, so it is a straight 10 m and only
        // the braking settings differ between cases.
        wallScene(c.json, {-5, 0, 8});
        NavMeshAgent* a = agentOn("hunter");
        const vec3 target(5, 0, 8);
        ASSERT_TRUE(a->setDestination(target));
        step();
        // Movement has to be seen first, otherwise an agent that never set off would satisfy the
        // wait for zero velocity below.
        ASSERT_GT(glm::length(a->velocity()), 0.0f);
        ASSERT_TRUE(runUntil([&] { return glm::length(a->velocity()) == 0.0f; }, 10));
        const float d = glm::length(a->object()->position() - target);
        EXPECT_NEAR(d, c.expectDistance, 0.05f);
        // The remaining distance is still measured to the target itself, not to the stopping
        // circle: with stoppingDistance 1.5 about 1.5 m is left at rest.
        EXPECT_LE(a->remainingDistance(), c.expectDistance + 0.05f);
    }
}

TEST_F(NavAgentTest, StopKeepsThePathAndStandsResumeWalksOn) {
    wallScene(R"({"type": "NavMeshAgent", "speed": 2.3})", {-5, 0, 8});
    NavMeshAgent* a = agentOn("hunter");
    Object* o = a->object();
    EXPECT_FLOAT_EQ(a->speed, 2.3f);
    const vec3 target(5, 0, 8);
    a->setDestination(target);
    runFor(1.0);
    ASSERT_GT(glm::length(a->velocity()), 0.0f);

    a->setStopped(true);
    EXPECT_EQ(glm::length(a->velocity()), 0.0f) << "zero at once, not after braking";
    const vec3 held = o->position();
    const float remaining = a->remainingDistance();
    for (int i = 0; i < 60; ++i) {
        // A new destination must not release the stop; only setStopped(false) does that.
        a->setDestination(target);
        step();
        ASSERT_EQ(glm::length(a->velocity()), 0.0f);
    }
    EXPECT_EQ(o->position(), held);
    EXPECT_TRUE(a->hasPath());
    EXPECT_TRUE(a->isStopped());
    EXPECT_NEAR(a->remainingDistance(), remaining, 1e-3f);
    nlohmann::json state;
    a->dumpState(state);
    EXPECT_EQ(state["isStopped"], true);
    EXPECT_EQ(state["velocity"], nlohmann::json::array({0.0, 0.0, 0.0}));
    EXPECT_NEAR(state["remainingDistance"].get<float>(), remaining, 1e-3f);
    EXPECT_NEAR(state["destination"][0].get<float>(), 5.0f, 1e-3f);

    // Speed 0 stands as well.
    a->setStopped(false);
    // Set before any frame runs after the release, so the agent gets no chance to move and can
    // still be compared with held exactly.
    a->speed = 0;
    step(30);
    EXPECT_EQ(glm::length(a->velocity()), 0.0f);
    EXPECT_EQ(o->position(), held);

    a->speed = 2.3f;
    // No destination is set again here: the path kept through the stop and the zero speed is
    // enough to set off within one frame.
    step();
    EXPECT_GT(glm::length(a->velocity()), 0.0f);
    ASSERT_TRUE(runUntil([&] { return glm::length(a->velocity()) == 0.0f; }, 10));
    EXPECT_LT(glm::length(o->position() - target), 0.01f);
}

TEST_F(NavAgentTest, DestinationOffTheMeshLeadsToTheNearestReachablePoint) {
    // Floor x in [-10, 10]; a 1.2 m block (too high to climb, its top walkable but unreachable).
    addFloor({0, 0, 0}, {20, 0, 20});
    // The block spans x 3.5 to 6.5 and z -6.5 to -3.5, with its top at y = 1.2.
    fmtest::addBox(geom->geometry, {5, 0.6f, -5}, {3, 1.2f, 3});
    loadObjects(R"([{"name": "hunter", "position": [-5, 0, 0], "components": [{"type": "NavMeshAgent"}]}])",
                R"({"agentRadius": 0.5})");
    NavMeshAgent* a = agentOn("hunter");
    // Where it must end: within `tolerance` of `expect` in x-z, or (block cases) beside the block,
    // as far from its centre as half its side plus the radius.
    struct Case {
        vec3 target, expect;
        float tolerance;
        bool besideBlock;
    };
    // Radius 0.5 keeps the agent about 0.5 m off the floor's edge and the block's sides.
    for (const Case& c : {Case{{40, 0, 0}, {9.5f, 0, 0}, 0.15f, false}, Case{{0, -3, 0}, {0, 0, 0}, 0.05f, false},
                          Case{{5, 1.2f, -5}, {}, 0, true}, Case{{5, 0.6f, -5}, {}, 0, true}}) {
        SCOPED_TRACE(::testing::Message() << "target " << c.target.x << "," << c.target.y << "," << c.target.z);
        ASSERT_TRUE(a->setDestination(c.target));
        ASSERT_TRUE(runUntil([&] { return glm::length(a->velocity()) == 0.0f; }, 15));
        const vec3 p = a->object()->position();
        EXPECT_NEAR(p.y, 0.0f, 0.02f);
        if (c.besideBlock) {
            // The larger of the two axis offsets is the distance from the centre in terms of a
            // square. Touching a side gives 1.5 + 0.5 = 2.0, for example at (3, 0, -5), which the
            // limits 1.8 and 2.3 enclose.
            const float off = std::max(std::abs(p.x - 5), std::abs(p.z + 5));
            EXPECT_GT(off, 1.8f);
            EXPECT_LT(off, 2.3f);
        } else {
            EXPECT_LT(glm::length(p - c.expect), c.tolerance);
        }
        // destination() gives the reachable point the agent was sent to, not the one asked for:
        // for the target at x = 40 it lies near x = 9.5.
        EXPECT_LT(glm::length(p - a->destination()), 0.01f) << "it reached the point it headed for";
    }
}

TEST_F(NavAgentTest, DisabledAgentsDoNotMoveAndEnablingPlacesThemOnTheMesh) {
    wallScene(R"({"type": "NavMeshAgent"})", {-5, 0, 8});
    NavMeshAgent* a = agentOn("hunter");
    Object* o = a->object();
    a->setDestination({5, 0, 8});
    runFor(0.5);
    a->setEnabled(false);
    const vec3 left = o->position();
    EXPECT_FALSE(a->isOnNavMesh());
    // With the agent off the mesh the request is refused through the return value, so callers have
    // to check it.
    EXPECT_FALSE(a->setDestination({5, 0, 8}));
    runFor(1.0);
    EXPECT_EQ(o->position(), left) << "disabling leaves the object where it is";
    EXPECT_EQ(glm::length(a->velocity()), 0.0f);

    // Moved while disabled (off the surface, as a parking spot would be), then enabled: it
    // stands on the mesh point nearest that spot at once.
    o->setPosition({-7, 0.8f, -3});
    runFor(0.5);
    EXPECT_EQ(o->position(), vec3(-7, 0.8f, -3));
    a->setEnabled(true);
    // No step lies between enabling and this check, so the placement has to happen inside
    // setEnabled itself.
    EXPECT_TRUE(a->isOnNavMesh());
    EXPECT_LT(glm::length(o->position() - vec3(-7, 0, -3)), 0.02f);
    // The walk begun before disabling is forgotten; the agent needs a new destination to move
    // again.
    EXPECT_FALSE(a->hasPath());
    EXPECT_EQ(glm::length(a->velocity()), 0.0f);
    step();
    EXPECT_LT(glm::length(o->position() - vec3(-7, 0, -3)), 0.02f) << "and stays there the next frame";

    // Deactivating the object counts as disabling.
    o->setActive(false);
    EXPECT_FALSE(a->isOnNavMesh());
    o->setActive(true);
    EXPECT_TRUE(a->isOnNavMesh());

    // An enabled agent far from any mesh is off it, and comes on once its object is moved there.
    o->setPosition({0, 50, 0});
    // Unlike enabling, a position written from outside is only noticed when a frame runs.
    step();
    EXPECT_FALSE(a->isOnNavMesh());
    EXPECT_EQ(o->position(), vec3(0, 50, 0));
    o->setPosition({-3, 0, 3});
    step();
    EXPECT_TRUE(a->isOnNavMesh());
}

TEST_F(NavAgentTest, WritingThePositionOfAnEnabledAgentTeleportsIt) {
    wallScene(R"({"type": "NavMeshAgent"})", {-5, 0, 8});
    NavMeshAgent* a = agentOn("hunter");
    Object* o = a->object();
    a->setDestination({5, 0, 8});
    runFor(0.5);
    // A spawn point on the other side of the wall; the walk then starts from there.
    o->setPosition({6, 0, -3});
    // The agent picks up the written position during this frame; a destination set before it could
    // still be planned from the old spot.
    step();
    EXPECT_LT(glm::length(o->position() - vec3(6, 0, -3)), 0.05f);
    EXPECT_FALSE(a->hasPath()) << "a teleport drops the old path";
    a->setDestination({6, 0, 3});
    // From z = -3 to z = 3 at x = 6 is a straight 6 m.
    EXPECT_NEAR(a->remainingDistance(), 6.0f, 0.1f) << "planned from the new spot, not around the wall";
    ASSERT_TRUE(runUntil([&] { return glm::length(a->velocity()) == 0.0f; }, 5));
    EXPECT_LT(glm::length(o->position() - vec3(6, 0, 3)), 0.01f);

    EXPECT_TRUE(a->warp({-6, 0, -2}));
    // warp moves the object at once, so no step is needed before checking, in contrast to
    // setPosition above.
    EXPECT_LT(glm::length(o->position() - vec3(-6, 0, -2)), 0.02f);
}

TEST_F(NavAgentTest, ClimbsAStaircaseToTheFloorAbove) {
    // Lower floor, a staircase of 8 steps 3 m high along +z, an upper floor at y = 3 beyond it.
    // The whole building is also turned, to cover turned boxes.
    for (float yawDeg : {0.0f, 90.0f, 30.0f}) {
        SCOPED_TRACE(yawDeg);
        const quat r = glm::angleAxis(glm::radians(yawDeg), kUp);
        geom->geometry = {};
        // The lower floor's top is at y = 0 and it runs from z = -6 to 12, so it also lies beneath
        // the upper floor.
        fmtest::addBox(geom->geometry, r * vec3(0, -0.1f, 3), {10, 0.2f, 18}, r);
        // Eight steps over 3 m of height and 6 m of length make each one 0.375 m high and 0.75 m
        // deep.
        fmtest::addStairs(geom->geometry, r * vec3(0, 1.5f, 3), {1.6f, 3, 6}, r, 8);
        fmtest::addBox(geom->geometry, r * vec3(0, 2.9f, 9), {10, 0.2f, 6}, r);
        const vec3 start = r * vec3(0, 0, -4), goal = r * vec3(2, 3, 10);
        // Turning about the up axis leaves y alone, so the start height can stay a literal 0. At
        // 30 degrees the start becomes about (-2, 0, -3.46).
        loadObjects(R"([{"name": "hunter", "position": [)" + std::to_string(start.x) + ",0," + std::to_string(start.z) +
                    R"(], "components": [{"type": "NavMeshAgent"}]}])");
        NavMeshAgent* a = agentOn("hunter");
        ASSERT_TRUE(a->isOnNavMesh());
        ASSERT_TRUE(a->setDestination(goal));
        float highest = 0;
        ASSERT_TRUE(runUntil(
            [&] {
                highest = std::max(highest, a->object()->position().y);
                return glm::length(a->velocity()) == 0.0f;
            },
            20));
        EXPECT_LT(glm::length(a->object()->position() - goal), 0.05f);
        // The lower floor continues under the goal, so an agent that stayed downstairs would end
        // near y = 0.
        EXPECT_NEAR(a->object()->position().y, 3.0f, 0.06f);
    }
}

TEST_F(NavAgentTest, AgentsCrossingAvoidEachOther) {
    addFloor({0, 0, 0}, {20, 0, 20});
    // The two walk towards each other almost head-on, with b only 5 cm off a's line, so neither
    // can reach its goal without giving way.
    loadObjects(R"([{"name": "a", "position": [-4, 0, 0], "components": [{"type": "NavMeshAgent", "speed": 2}]},
                    {"name": "b", "position": [4, 0, 0.05], "components": [{"type": "NavMeshAgent", "speed": 2}]}])");
    NavMeshAgent* a = agentOn("a");
    NavMeshAgent* b = agentOn("b");
    a->setDestination({4, 0, 0});
    b->setDestination({-4, 0, 0});
    // Larger than any distance on this floor, so the first sample replaces it.
    float closest = 100;
    // The condition doubles as a probe that records the smallest gap each time it is evaluated.
    // Its result is not asserted; a timeout shows up in the position checks below.
    runUntil(
        [&] {
            closest = std::min(closest, glm::length(a->object()->position() - b->object()->position()));
            return glm::length(a->velocity()) == 0.0f && glm::length(b->velocity()) == 0.0f;
        },
        15);
    EXPECT_GT(closest, 0.55f) << "radii sum to 0.7";
    EXPECT_LT(glm::length(a->object()->position() - vec3(4, 0, 0)), 0.05f);
    EXPECT_LT(glm::length(b->object()->position() - vec3(-4, 0, 0)), 0.05f);
}

TEST_F(NavAgentTest, TurnsTowardsItsMotionAtItsAngularSpeed) {
    addFloor({0, 0, 0}, {20, 0, 20});
    // The high acceleration gets a moving along +x almost at once, so its turn starts with hardly
    // any delay.
    loadObjects(R"([{"name": "a", "position": [-4, 0, 0], "components": [{"type": "NavMeshAgent", "acceleration": 100}]},
                    {"name": "b", "position": [-4, 0, 4], "components": [{"type": "NavMeshAgent", "updateRotation": false}]}])");
    NavMeshAgent* a = agentOn("a");
    NavMeshAgent* b = agentOn("b");
    a->setDestination({6, 0, 0});
    b->setDestination({6, 0, 4});
    runFor(0.25);
    // Facing +z at first, it turns towards +x at 120 degrees a second.
    const float turned = glm::degrees(std::acos(std::clamp(glm::dot(a->object()->forward(), kForward), -1.0f, 1.0f)));
    // 0.25 s at 120 degrees a second gives 30 degrees.
    EXPECT_NEAR(turned, 30.0f, 3.0f);
    runFor(1.0);
    // The quarter turn takes 0.75 s, so it is complete after 1.25 s. A dot product above 0.999
    // allows an error of about 2.5 degrees.
    EXPECT_GT(glm::dot(a->object()->forward(), kRight), 0.999f);
    EXPECT_GT(glm::dot(b->object()->forward(), kForward), 0.999f) << "updateRotation off";
}

TEST_F(NavAgentTest, FollowsATargetSetEveryFrame) {
    addFloor({0, 0, 0}, {20, 0, 20});
    loadObjects(R"([{"name": "a", "position": [-6, 0, -6], "components": [{"type": "NavMeshAgent"}]}])");
    NavMeshAgent* a = agentOn("a");
    // The target walks at 1.5 m/s along z; the agent chases it and catches up.
    vec3 target(4, 0, -6);
    for (int i = 0; i < 60 * 10; ++i) {
        // The target covers 12 m in 8 s, or 480 of the 600 frames, and then waits at z = 6, which
        // leaves the agent 2 s to close in and come to rest.
        target.z = std::min(6.0f, target.z + 1.5f / 60.0f);
        a->setDestination(target);
        step();
    }
    EXPECT_LT(glm::length(a->object()->position() - target), 0.05f);
    EXPECT_EQ(glm::length(a->velocity()), 0.0f);
}

TEST_F(NavAgentTest, TemplateCopyIsAWorkingAgent) {
    addFloor({0, 0, 0}, {20, 0, 20});
    loadObjects(R"([{"name": "prefab", "position": [0, 0, 0], "active": false,
                     "components": [{"type": "NavMeshAgent", "speed": 7, "stoppingDistance": 0.5, "radius": 0.3}]}])");
    Object* tmpl = world.scene()->findPath("/prefab");
    ASSERT_NE(tmpl, nullptr);
    // Spawned 0.3 m above the floor, so the height check below shows that activation put the copy
    // onto the mesh.
    Object* copy = world.instantiate(*tmpl, vec3(-5, 0.3f, 2));
    copy->setActive(true);
    auto* a = copy->getComponent<NavMeshAgent>();
    ASSERT_NE(a, nullptr);
    EXPECT_FLOAT_EQ(a->speed, 7.0f);
    EXPECT_FLOAT_EQ(a->stoppingDistance, 0.5f);
    EXPECT_FLOAT_EQ(a->radius, 0.3f);
    EXPECT_TRUE(a->isOnNavMesh());
    EXPECT_LT(glm::length(copy->position() - vec3(-5, 0, 2)), 0.02f);
    ASSERT_TRUE(a->setDestination({5, 0, 2}));
    ASSERT_TRUE(runUntil([&] { return glm::length(a->velocity()) == 0.0f; }, 5));
    // stoppingDistance carries over to the copy's behaviour too: it halts near x = 4.5, half a
    // metre short of the target.
    EXPECT_NEAR(glm::length(copy->position() - vec3(5, 0, 2)), 0.5f, 0.05f);
    // The dump shows the fields and the agent's state.
    const nlohmann::json fields = dumpComponentFields(*a);
    EXPECT_EQ(fields["speed"], 7.0);
    EXPECT_TRUE(fields.contains("angularSpeed") && fields.contains("autoBraking") && fields.contains("updateRotation"));
}

TEST_F(NavAgentTest, WithoutAMeshAgentsStandAndSayTheyAreOffIt) {
    // No geometry is added before loading, so there is nothing to build a mesh from.
    loadObjects(R"([{"name": "a", "components": [{"type": "NavMeshAgent"}]}])");
    NavMeshAgent* a = agentOn("a");
    EXPECT_FALSE(nav->hasMesh());
    EXPECT_FALSE(a->isOnNavMesh());
    EXPECT_FALSE(a->setDestination({1, 0, 1}));
    step(3);
    EXPECT_EQ(glm::length(a->velocity()), 0.0f);
    // Off the mesh the remaining distance reads 0, the same as on arrival, so it cannot be taken
    // as proof of arrival without also checking isOnNavMesh.
    EXPECT_EQ(a->remainingDistance(), 0.0f);
}

}  // namespace
