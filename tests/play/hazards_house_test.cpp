// The house's hazards in play: a freeze trap carried, dropped on a floor, set off by the player
// who walks onto it, freezing the grandmother who comes by, and picked up again once it has cooled;
// the bell over the basement stairs that rings as the player goes down and calls her.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>


#include "engine/app/app.h"
#include "engine/core/flags.h"
#include "engine/input/input.h"
#include "engine/render/renderer.h"
#include "engine/nav/nav_agent.h"
#include "game/combat/freeze_trap.h"
#include "game/enemies/grandmother_ai.h"
#include "game/player/player_control.h"
#include "game/player/player_death.h"
#include "game/state/settings_keys.h"
#include "support/house_support.h"
#include "support/nav_walker.h"

using namespace engine;

namespace {

class HazardsHouseTest : public ::testing::Test {
protected:
    fmtest::NavWalker w;
    void SetUp() override { FlagRegistry::instance().resetAll(); }
    void TearDown() override { FlagRegistry::instance().resetAll(); }
    // Degrees the view turns for the same mouse motion.
    float turn() {
        auto yaw = [&] { return glm::degrees(std::atan2(w.camera->forward().x, w.camera->forward().z)); };
        const float from = yaw();
        for (int i = 0; i < 5; ++i) {
            w.drive->mouse = vec2(20, 0);
            w.step();
        }
        w.step();
        return std::abs(fmtest::wrap180(yaw() - from));
    }
    template <class F> bool until(F done, double limit) {
        const double end = w.world.time().time() + limit;
        while (!done()) {
            if (w.world.time().time() > end) return false;
            w.step();
        }
        return true;
    }
};

TEST_F(HazardsHouseTest, AFreezeTrapDroppedOnTheFloorHoldsThePlayerFreezesHerAndCoolsToBePickedUp) {
    w.world.settings().setInt(设置::奶奶, 1);
    ASSERT_TRUE(w.wake()) << w.lastFailure;
    // She keeps out of the way until the trap is up.
    Object* granny = w.world.findWithTag("奶奶");
    auto* ai = granny->getComponent<奶奶AI>();
    auto* agent = granny->getComponent<NavMeshAgent>();
    ai->setEnabled(false);
    agent->setEnabled(false);
    granny->setPosition(vec3(0, -200, 0));

    ASSERT_TRUE(w.pickUp("冰冻陷阱", &拾取::有冰冻陷阱)) << w.lastFailure;
    w.drive->taps = {Key::Space};
    w.step();
    w.runFor(1.5);
    Object* trap = w.world.find("丢弃冰冻陷阱(Clone)");
    ASSERT_NE(trap, nullptr) << "nothing was dropped";
    EXPECT_TRUE(trap->getComponent<冰冻陷阱>()->触发冰冻陷阱b) << "armed on the floor";
    auto* cloud = trap->findChild("冰冻触发器")->getComponent<有人触发冰冻陷阱>();
    EXPECT_FALSE(cloud->触发) << "dropped in front of the feet, it waits";
    EXPECT_EQ(trap->tag(), "freezetrap");

    // Onto the plate (a foot may kick it a little first): the cloud goes up and holds the player.
    for (int i = 0; i < 4 && !cloud->触发; ++i) {
        w.walkTo(trap->position().x, trap->position().z, 0.15f, 2);
        w.runFor(0.1);
    }
    const vec3 at = trap->position();
    ASSERT_TRUE(cloud->触发) << "the trap was not set off; the player stands at " << w.where();
    const double off = w.world.time().time() - cloud->计时器;
    ASSERT_TRUE(until([] { return 玩家控制::在冰冻陷阱内; }, 0.5)) << "the player is in the cloud";
    EXPECT_EQ(trap->tag(), "Untagged") << "no picking it up while the cloud is up";
    w.runFor(1.5);  // the frost settles over the view
    auto* control = w.player->getComponent<玩家控制>();
    EXPECT_GT(control->移速减慢, 5.0f);
    const float frozenTurn = turn();

    // She walks into the cloud: frozen, and the cloud lasts 2 s longer.
    ai->setEnabled(true);
    agent->setEnabled(true);
    granny->setPosition(at + vec3(0.8f, 0, 0.8f));
    ASSERT_TRUE(until([&] { return ai->死亡; }, 1.0)) << "the cloud did not freeze her";
    EXPECT_GT(ai->复活时间, 0.0f) << "away for a while";

    // The player who stays inside is released when the cloud ends, 7 + 2 s after it went off.
    ASSERT_TRUE(until([] { return !玩家控制::在冰冻陷阱内; }, 10));
    EXPECT_NEAR(w.world.time().time() - off, 9.0, 0.1);
    EXPECT_EQ(trap->tag(), "Untagged") << "still cooling";
    ASSERT_TRUE(until([&] { return trap->compareTag("freezetrap"); }, 2.2));
    EXPECT_NEAR(w.world.time().time() - off, 11.0, 0.1);
    w.runFor(5.5);  // the frost thaws off the view
    EXPECT_LT(frozenTurn * 5, turn()) << "the frost slows the look";
    ASSERT_TRUE(w.use(trap)) << w.lastFailure;
    EXPECT_TRUE(w.pickup->有冰冻陷阱) << "picked up again once cooled";
}

// Down the basement stairs for the pliers: the bell over their head rings, leaves a noise marker
// there, and she hears it only when she is the one hunting ("奶奶" exactly 1).
TEST_F(HazardsHouseTest, TheBellOverTheBasementStairsRingsAndCallsHer) {
    for (int grandmother : {1, 2}) {
        SCOPED_TRACE(grandmother);
        FlagRegistry::instance().resetAll();
        fmtest::NavWalker walker;
        walker.world.settings().setInt(设置::奶奶, grandmother);
        ASSERT_TRUE(walker.wake()) << walker.lastFailure;
        Object* granny = walker.world.findWithTag("奶奶");
        ASSERT_NE(granny, nullptr);
        auto* ai = granny->getComponent<奶奶AI>();
        ai->setEnabled(false);  // so what she heard stays to be read
        ai->听到声音 = false;
        Object* bell = walker.world.find("铃铛");
        ASSERT_NE(bell, nullptr);
        ASSERT_TRUE(walker.pickUp("钳子", &拾取::有钳子)) << walker.lastFailure;
        Object* marker = walker.world.findWithTag("noiseobject");
        ASSERT_NE(marker, nullptr) << "no noise marker: the bell never rang";
        EXPECT_LT(glm::distance(marker->position(), bell->position()), 0.5f) << "the marker lies where the bell hangs";
        EXPECT_EQ(ai->听到声音, grandmother == 1);
    }
}

// Not part of the suite: writes docs/screens/freeze-trap-armed.png and freeze-trap-cloud.png (run
// with --gtest_also_run_disabled_tests).
TEST(HazardsHouseScreens, DISABLED_TheFreezeTrapArmedAndItsCloud) {
    FlagRegistry::instance().resetAll();
    World world;
    world.settings().setInt(设置::快速起床, 1);
    world.settings().setInt(设置::手电筒, 1);
    auto d = std::make_unique<fmtest::HouseDriver>();
    fmtest::HouseDriver* drive = d.get();
    fmtest::openHouse(world, std::move(d), true);
    const double dt = 0.1;
    for (int i = 0; i < 300 && !(world.find("Player") && !玩家死亡::玩家死亡判断); ++i) world.runFrame(dt);
    Object* player = world.find("Player");
    Object* camera = world.find("Main Camera");
    ASSERT_TRUE(player && camera);
    vec3 ahead = camera->forward();
    ahead.y = 0;
    const vec3 at = player->position() + glm::normalize(ahead) * 1.8f + vec3(0, -0.3f, 0);
    Object* trap = world.instantiate(*world.scene()->findPath("/物品模板/丢弃冰冻陷阱"), at, quat(1, 0, 0, 0));
    for (int i = 0; i < 15; ++i) world.runFrame(dt);
    for (int i = 0; i < 60 && !fmtest::aimAt(*drive, *camera, trap->position()); ++i) world.runFrame(1.0 / 30);
    drive->mouse = vec2(0);
    world.runFrame(dt);
    const std::filesystem::path dir = std::filesystem::path(FM_SOURCE_DIR) / "docs/screens";
    std::string err;
    EXPECT_TRUE(world.subsystem<Renderer>()->writeScreenshot((dir / "freeze-trap-armed.png").string(), err)) << err;
    trap->findChild("冰冻触发器")->getComponent<有人触发冰冻陷阱>()->触发 = true;
    for (int i = 0; i < 15; ++i) world.runFrame(dt);
    EXPECT_TRUE(world.subsystem<Renderer>()->writeScreenshot((dir / "freeze-trap-cloud.png").string(), err)) << err;
}

}  // namespace
