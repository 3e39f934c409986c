// The bot's tour of the real house with the residents off: every room, item and fixture it can
// reach, the puzzle steps that open the shut ones done first (the sewer's way, the lift, the back
// window, the plank bridge), and out by the sewer at the end.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/flags.h"
#include "engine/core/scene.h"
#include "engine/nav/nav_obstacle.h"
#include "engine/nav/navigation.h"
#include "engine/anim/animation.h"
#include "game/bot/bot.h"
#include "game/fixtures/door_state.h"
#include "support/house_support.h"

namespace {

TEST(BotExplore, TheTourReachesEveryRoomItemAndFixtureAndEndsBySewer) {
    engine::FlagRegistry::instance().resetAll();
    engine::World world;
    auto p = std::make_unique<bot::Pad>();
    bot::Pad* pad = p.get();
    fmtest::openHouse(world, std::move(p));
    bot::Bot b(world, *pad, [&] {
        world.runFrame(1.0 / 60);
        return true;
    });
    // Every kind of item lying in the house at the start.
    std::vector<std::string> items;
    for (engine::Object* it : world.scene()->findPath("/物品")->children())
        if (it->activeInHierarchy() && bot::handFlag(it->tag())) items.push_back(bot::itemName(it->tag()));
    ASSERT_GT(items.size(), 30u);
    const bot::Outcome o = b.run("explore");
    EXPECT_TRUE(o.reached) << o.report << "\n" << o.route;
    for (const std::string& item : items) EXPECT_NE(o.route.find("take the " + item), std::string::npos) << item << "\n" << o.route;
    EXPECT_EQ(world.sceneName(), "Menu1") << "the sewer's ending plays out to the menu";
    // The rooms behind a puzzle step or a ride.
    for (const char* room : {"guest room", "elevator", "attic", "surveillance room", "breaking-floor room", "tunnel", "spider cellar",
                             "spider room", "sewer", "sauna", "hidden room"})
        EXPECT_NE(o.route.find("enter the " + std::string(room)), std::string::npos) << room << "\n" << o.route;
    EXPECT_NE(o.route.find("enter the back yard"), std::string::npos) << o.route;
    EXPECT_NE(o.route.find("use 车库/汽车座/汽车/手套箱座/手套箱"), std::string::npos) << "the car's glove box\n" << o.route;
    EXPECT_NE(o.route.find("lay the plank over the gap"), std::string::npos) << o.route;
    EXPECT_NE(o.route.find("ride the lift down"), std::string::npos) << o.route;
    EXPECT_NE(o.route.find("walk to the sewer's far end"), std::string::npos) << "the tour ends by the sewer\n" << o.route;
    engine::FlagRegistry::instance().resetAll();
}

// The player's mesh keeps his own width from the walls: a path that fits the hunters may not fit
// him, and none of his corners lies nearer a wall than his radius allows.
TEST(BotExplore, ThePlayersPathsKeepHisWidthFromTheWalls) {
    engine::FlagRegistry::instance().resetAll();
    engine::World world;
    fmtest::openHouse(world, std::make_unique<fmtest::HouseDriver>());
    auto* nav = world.subsystem<engine::Navigation>();
    ASSERT_TRUE(nav && !nav->hasPlayerMesh()) << "a plain load bakes the agents' mesh alone";
    ASSERT_TRUE(nav->preparePlayerMesh() && nav->hasPlayerMesh());
    const float hunters = nav->settings().agentRadius, player = nav->settings().playerRadius;
    ASSERT_GT(player, hunters);
    // Points along the living room's west wall (x = 0, its face at 0.08): the nearest mesh point
    // for each kind of walker stands off the wall by about its radius.
    for (float z : {9.8f, 10.5f, 11.2f}) {
        SCOPED_TRACE(z);
        engine::vec3 agentAt, playerAt;
        const engine::vec3 atWall = fmtest::standing(0.3f, 0, z);
        ASSERT_TRUE(nav->samplePosition(atWall, 2.0f, agentAt, engine::Clearance::Agent));
        ASSERT_TRUE(nav->samplePosition(atWall, 2.0f, playerAt, engine::Clearance::Player));
        EXPECT_GT(playerAt.x - agentAt.x, 0.1f) << "the player's mesh keeps farther from the wall";
        EXPECT_GE(playerAt.x - fmtest::plan(0.08f), player - 0.16f);
    }
    // Both reach the same rooms: the wider mesh loses no doorway of the ground floor.
    for (auto [x, z] : {std::pair{3.0f, 5.0f}, {4.0f, 10.0f}, {16.0f, 3.5f}, {16.0f, 10.0f}, {-1.3f, 12.75f}}) {
        std::vector<engine::vec3> corners;
        EXPECT_TRUE(nav->calculatePath(fmtest::standing(10.0f, 0, 3.0f), fmtest::standing(x, 0, z), corners, engine::Clearance::Player))
            << x << ", " << z;
    }
    // The carving obstacles cut the player's mesh as they cut the agents': a door set carving leaves
    // neither mesh under its middle, and neither once it stops.
    auto obstacles = world.findComponents<engine::NavMeshObstacle>();
    ASSERT_FALSE(obstacles.empty());
    engine::NavMeshObstacle* door = obstacles.front();
    const engine::vec3 c = door->object()->transformPoint(door->center);
    const engine::vec3 below(c.x, c.y - std::abs(door->size.y * door->object()->lossyScale().y) * 0.5f, c.z);
    engine::vec3 at;
    const bool agentBefore = nav->samplePosition(below, 0.3f, at, engine::Clearance::Agent);
    door->setCarving(true);
    for (int i = 0; i < 10 && !door->applied(); ++i) world.runFrame(1.0 / 60);
    world.runFrame(1.0 / 60);
    EXPECT_FALSE(nav->samplePosition(below, 0.3f, at, engine::Clearance::Agent)) << door->object()->path();
    EXPECT_FALSE(nav->samplePosition(below, 0.3f, at, engine::Clearance::Player)) << door->object()->path();
    door->setCarving(false);
    for (int i = 0; i < 10; ++i) world.runFrame(1.0 / 60);
    EXPECT_EQ(nav->samplePosition(below, 0.3f, at, engine::Clearance::Agent), agentBefore);
    engine::FlagRegistry::instance().resetAll();
}

}  // namespace

namespace {

// The sewer's steel door, once its plate is shot, opens like any door and stays open: it has no
// lock left to shut itself on (locking again would close the sewer for good).
TEST(BotExplore, TheSteelDoorOnceUnlockedDoesNotLockItselfAgain) {
    engine::FlagRegistry::instance().resetAll();
    engine::World world;
    fmtest::openHouse(world, std::make_unique<fmtest::HouseDriver>());
    engine::Object* door = world.find("StealDoor");
    ASSERT_NE(door, nullptr);
    auto* state = door->getComponent<门状态刷新>();
    auto* anim = door->getComponent<engine::Animation>();
    ASSERT_TRUE(state && anim);
    door->setTag("steeldoorClosed");  // what the shot at the plate does
    anim->play(state->开门动画);
    for (int i = 0; i < 60 * 8; ++i) world.runFrame(1.0 / 60);
    EXPECT_EQ(door->tag(), "steeldoorOpen");
    engine::FlagRegistry::instance().resetAll();
}

}  // namespace
