// The ways out in the real house: the front door from a fresh morning through "EndScene" to the
// main menu, and the sewer's far end to its ending and the menu.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/app/app.h"
#include "engine/core/flags.h"
#include "engine/input/input.h"
#include "engine/render/components.h"
#include "engine/render/renderer.h"
#include "game/escapes/main_door.h"
#include "game/house/day_controller.h"
#include "game/player/player_control.h"
#include "game/player/player_death.h"
#include "support/house_support.h"

using namespace engine;

namespace {

class WayOut : public ::testing::Test {
protected:
    World world;
    double dt = 1.0 / 30.0;
    fmtest::HouseDriver* drive = nullptr;

    void SetUp() override {
        ASSERT_TRUE(fmtest::houseIncludes({"scenes/house/executions.json", "scenes/house/sewer_end.json"}));
        FlagRegistry::instance().resetAll();
    }
    void TearDown() override { FlagRegistry::instance().resetAll(); }
    void open() {
        auto d = std::make_unique<fmtest::HouseDriver>();
        drive = d.get();
        fmtest::openHouse(world, std::move(d));
    }
    void step() { world.runFrame(dt); }
    template <class F> bool until(F done, double limit) {
        const double end = world.time().time() + limit;
        while (!done()) {
            if (world.time().time() > end) return false;
            step();
        }
        return true;
    }
    bool awake() { return world.find("Player") && !玩家死亡::玩家死亡判断; }
};

TEST_F(WayOut, TheFrontDoorFromAFreshMorningThroughTheEndingSceneToTheMenu) {
    open();
    ASSERT_TRUE(until([&] { return awake(); }, 20));
    // The locks a game undoes (their fixtures are not in the house yet): the three extra ones are
    // off in a fresh store, so the four fixed ones are all it takes.
    EXPECT_FALSE(尝试通关::全部解锁());
    尝试通关::剪线1 = 尝试通关::剪线2 = 尝试通关::挂锁 = 尝试通关::木板 = true;
    // Into the hall and up to the front door (plan x 10, z 0).
    Object* player = world.find("Player");
    player->setPosition(fmtest::plan(10.0f, 0.0f, 2.2f) + vec3(0, 0.6f, 0));
    Object* camera = world.find("Main Camera");
    ASSERT_TRUE(until([&] { return fmtest::aimAt(*drive, *camera, fmtest::plan(10.0f, 1.0f, 0.0f)); }, 3));
    drive->forward = true;
    until([&] { return player->position().z < fmtest::plan(1.2f); }, 3);
    drive->forward = false;
    EXPECT_LT(player->position().z, fmtest::plan(1.3f)) << "walked up to the door";
    // The house key on the door.
    world.find("游戏控制.2")->getComponent<尝试通关>()->大门尝试通关();
    EXPECT_FALSE(player->getComponent<玩家控制>()->enabled());
    ASSERT_TRUE(until([&] { return world.sceneName() == "EndScene"; }, 4.2));
    ASSERT_TRUE(until([&] { return world.sceneName() == "Menu1"; }, 16)) << "Unbreakable, no teddy: the 14.7 s ending";
    EXPECT_FALSE(尝试通关::剪线1) << "the next game starts with every lock shut";
}

TEST_F(WayOut, TheSewersFarEndEndsTheGameInNineteenAndAHalfSeconds) {
    world.settings().setInt("奶奶", 1);
    open();
    ASSERT_TRUE(until([&] { return awake(); }, 20));
    Object* player = world.find("Player");
    Object* volume = world.find("下水道通关");
    ASSERT_NE(volume, nullptr);
    player->setPosition(volume->position() + vec3(0, 0.2f, 0));
    const double start = world.time().time();
    ASSERT_TRUE(until([&] { return world.find("下水道通关结局") != nullptr; }, 1.5));
    EXPECT_EQ(world.find("奶奶"), nullptr) << "the house's grandmother is stopped";
    ASSERT_TRUE(until([&] { return world.sceneName() == "Menu1"; }, 21));
    EXPECT_NEAR(world.time().time() - start, 19.5, 0.2);
}

// Not part of the suite: writes docs/screens/ending_sewer.png (run with --gtest_also_run_disabled_tests).
TEST_F(WayOut, DISABLED_ScreenshotOfTheSewerEnding) {
    dt = 0.1;
    world.setAssetsDir(std::string(FM_SOURCE_DIR) + "/assets");
    world.settings().setInt("奶奶", 1);
    world.settings().setInt("Morv妈", 1);
    world.settings().setInt("快速起床", 1);
    AppOptions o;
    o.headless = true;
    o.screenshot = "wanted";
    installSubsystems(world, o);
    auto* in = world.subsystem<Input>();
    if (!in) in = static_cast<Input*>(world.addSubsystem(std::make_unique<Input>()));
    in->attach(&world);
    world.loadSceneNow("Scene");
    ASSERT_TRUE(until([&] { return awake(); }, 20));
    world.find("Player")->setPosition(world.find("下水道通关")->position());
    const double start = world.time().time();
    until([&] { return world.time().time() - start > 13.5; }, 20);
    std::string err;
    EXPECT_TRUE(world.subsystem<Renderer>()->writeScreenshot(
        (std::filesystem::path(FM_SOURCE_DIR) / "docs/screens/ending_sewer.png").string(), err))
        << err;
}

}  // namespace
