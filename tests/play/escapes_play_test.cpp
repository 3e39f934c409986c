// The ways out in the real house: the front door from a fresh morning through "EndScene" to the
// main menu; the car fuelled, started from its seat and driven through the wall; the sewer's far end.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/anim/animation.h"
#include "engine/app/app.h"
#include "engine/core/flags.h"
#include "engine/input/input.h"
#include "engine/render/components.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui.h"
#include "game/escapes/car_escape.h"
#include "game/escapes/main_door.h"
#include "game/fixtures/door_controller.h"
#include "game/frontend/long_press.h"
#include "game/items/pickup.h"
#include "game/house/day_controller.h"
#include "game/player/player_control.h"
#include "game/player/player_death.h"
#include "support/house_support.h"
#include "support/house_test.h"
#include "support/nav_walker.h"

using namespace engine;

namespace {

class WayOut : public fmtest::HouseTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(fmtest::houseIncludes({"scenes/house/executions.json", "scenes/house/sewer_end.json"}));
        HouseTest::SetUp();
    }
};

// The house key fetched from where it lies and used on the front door by the walker, as a player
// would: first with a lock still on (refused, nothing changes), then with every lock undone.
TEST(FrontDoorHouse, TheHouseKeyOnTheDoorFromAFreshMorningThroughTheEndingSceneToTheMenu) {
    FlagRegistry::instance().resetAll();
    fmtest::NavWalker w;
    ASSERT_TRUE(w.wake()) << w.lastFailure;
    // The three extra locks are off in a fresh store. The others are undone by hand in the lock
    // routes' test; here all but the padlock are taken as done.
    EXPECT_FALSE(尝试通关::全部解锁());
    尝试通关::剪线1 = 尝试通关::剪线2 = 尝试通关::木板 = true;
    ASSERT_TRUE(w.pickUp("大门钥匙", &拾取::有大门钥匙)) << w.lastFailure << " (at " << w.where() << ")";

    ASSERT_TRUE(w.useTagged("exitdoor")) << w.lastFailure << " (at " << w.where() << ")";
    w.runFor(0.2);
    EXPECT_EQ(w.message(), "I can't go out now.") << "the padlock is still on";
    EXPECT_TRUE(w.player->getComponent<玩家控制>()->enabled());
    EXPECT_TRUE(w.pickup->有大门钥匙) << "the key stays in hand";

    尝试通关::挂锁 = true;
    ASSERT_TRUE(w.look(fmtest::NavWalker::aimPoint(*w.world.findWithTag("exitdoor")))) << w.lastFailure;
    w.pressE();
    EXPECT_FALSE(w.player->getComponent<玩家控制>()->enabled()) << "the escape has begun";
    auto until = [&](auto done, double limit) {
        const double end = w.world.time().time() + limit;
        while (!done() && w.world.time().time() <= end) w.tick();  // the ending scene takes the player away
        return done();
    };
    ASSERT_TRUE(until([&] { return w.world.sceneName() == "EndScene"; }, 4.2));
    ASSERT_TRUE(until([&] { return w.world.sceneName() == "Menu1"; }, 16)) << "Unbreakable, no teddy: the 14.7 s ending";
    EXPECT_FALSE(尝试通关::剪线1) << "the next game starts with every lock shut";
    FlagRegistry::instance().resetAll();
}

TEST_F(WayOut, TheSewersFarEndEndsTheGameInNineteenAndAHalfSeconds) {
    world.settings().setInt("奶奶", 1);
    open();
    ASSERT_TRUE(until([&] { return awake(); }, 20));
    Object* player = world.find("Player");
    Object* volume = world.find("下水道通关");
    ASSERT_NE(volume, nullptr);
    int sets = 0;
    for (const auto& o : world.scene()->objects()) sets += o->name() == "下水道通关结局";
    EXPECT_EQ(sets, 1) << "one ending set, so a lookup by its name finds the one that plays";
    player->setPosition(volume->position() + vec3(0, 0.2f, 0));
    const double start = world.time().time();
    ASSERT_TRUE(until([&] { return world.find("下水道通关结局") != nullptr; }, 1.5));
    EXPECT_EQ(world.find("奶奶"), nullptr) << "the house's grandmother is stopped";
    ASSERT_TRUE(until([&] { return world.sceneName() == "Menu1"; }, 21));
    EXPECT_NEAR(world.time().time() - start, 19.5, 0.2);
}

// The car: into the driver's seat, the tank filled, the engine started, backed up and rammed three
// times through the open garage door into the wall, the ending, the menu.
TEST_F(WayOut, TheCarFromTheSeatThroughTheWallToTheMenu) {
    open();
    ASSERT_TRUE(until([&] { return awake(); }, 20));
    Object* player = world.find("Player");
    Object* camera = world.find("Main Camera");
    auto* pickup = world.find("玩家交互")->getComponent<拾取>();
    // What the day's work puts in place (battery and spark plug in, the six screws, the key and can in hand).
    world.find("电池位置")->findChild("车上的电池")->setActive(true);
    world.find("火花塞位置")->findChild("车上的火花塞")->setActive(true);
    pickup->汽车引擎计数 = 6;
    pickup->有油桶 = true;
    // Fuel: at the filler, the pour button held for 10 s.
    Object* filler = world.find("加油口");
    player->setPosition(filler->position() + vec3(-1.6f, 0.2f, 0));
    const double placed = world.time().time();
    until([&] { return world.time().time() > placed + 0.6; }, 1);  // settle on the floor
    ASSERT_TRUE(until([&] { return fmtest::aimAt(*drive, *camera, filler->position()); }, 3));
    ASSERT_TRUE(until([&] { return fmtest::aimAt(*drive, *camera, filler->position()) && world.find("加油长按") != nullptr; }, 1))
        << "the pour button shows at the open cap";
    auto* hold = world.find("加油长按")->getComponent<长按检测>();
    auto* fuel = filler->getComponent<汽车加油>();
    const double pourStart = world.time().time();
    while (fuel->进度 <= 10 && world.time().time() - pourStart < 14) {
        hold->isPressing = true;
        fmtest::aimAt(*drive, *camera, filler->position());
        step();
    }
    hold->isPressing = false;
    ASSERT_GT(fuel->进度, 10.0f) << "the tank never filled";
    pickup->有油桶 = false;
    pickup->有汽车钥匙 = true;
    // Into the seat.
    Object* seat = world.find("汽车座位");
    player->setPosition(seat->position() + vec3(0, -0.9f, 0));
    step();
    step();
    drive->taps.push_back(Key::R);
    ASSERT_TRUE(until([&] { return 尝试开车逃离::可以开车; }, 2)) << "the seat did not take the player";
    auto* car = world.find("汽车")->getComponent<尝试开车逃离>();
    drive->taps.push_back(Key::E);
    ASSERT_TRUE(until([&] { return car->开车; }, 2)) << "the engine did not start";
    world.find("玩家交互")->getComponent<玩家开关门>()->车库门打开 = true;
    // The driver's head is thrown back as the car stops behind and forward at each ram.
    Object* head = world.find("CameraShakeAnim");
    auto* headClips = head->getComponent<Animation>();
    float back = 0, forward = 0;  // the largest pitch of the head each way
    auto watchHead = [&] {
        const float pitch = fmtest::wrap180(head->localEuler().x);
        if (headClips->isPlaying("HeadBackward")) back = std::min(back, pitch);
        if (headClips->isPlaying("HeadForward")) forward = std::max(forward, pitch);
    };
    for (int ram = 1; ram <= 3; ++ram) {
        drive->taps.push_back(Key::S);
        ASSERT_TRUE(until([&] { watchHead(); return car->车在后面; }, 4)) << "ram " << ram;
        drive->taps.push_back(Key::S);
        ASSERT_TRUE(until([&] { watchHead(); return car->汽车运行中; }, 1));
        if (ram < 3) {
            ASSERT_TRUE(until([&] { watchHead(); return car->车载前面; }, 3));
        }
    }
    EXPECT_LT(back, -5.0f) << "thrown back when the car stops behind";
    EXPECT_GT(forward, 10.0f) << "thrown forward at a ram";
    ASSERT_TRUE(until([&] { return world.find("石墙破碎") != nullptr; }, 2)) << "the wall did not break";
    ASSERT_TRUE(until([&] { return world.sceneName() == "Menu1"; }, 14));
}

// Not part of the suite: writes docs/screens/ending_car.png (run with --gtest_also_run_disabled_tests).
TEST_F(WayOut, DISABLED_ScreenshotOfTheCarEnding) {
    dt = 0.1;
    world.settings().setInt("快速起床", 1);
    auto d = std::make_unique<fmtest::HouseDriver>();
    drive = d.get();
    fmtest::openHouse(world, std::move(d), true);
    ASSERT_TRUE(until([&] { return awake(); }, 20));
    auto* pickup = world.find("玩家交互")->getComponent<拾取>();
    world.find("电池位置")->findChild("车上的电池")->setActive(true);
    world.find("火花塞位置")->findChild("车上的火花塞")->setActive(true);
    pickup->汽车引擎计数 = 6;
    pickup->有汽车钥匙 = true;
    world.find("汽车界面")->findChild("进度条")->findChild("油桶进度")->getComponent<Image>()->fillAmount = 1;
    world.find("Player")->setPosition(world.find("汽车座位")->position() + vec3(0, -0.9f, 0));
    step();
    drive->taps.push_back(Key::R);
    ASSERT_TRUE(until([&] { return 尝试开车逃离::可以开车; }, 2));
    auto* car = world.find("汽车")->getComponent<尝试开车逃离>();
    drive->taps.push_back(Key::E);
    ASSERT_TRUE(until([&] { return car->开车; }, 2));
    world.find("玩家交互")->getComponent<玩家开关门>()->车库门打开 = true;
    car->撞击次数 = 2;
    drive->taps.push_back(Key::S);
    ASSERT_TRUE(until([&] { return car->车在后面; }, 4));
    drive->taps.push_back(Key::S);
    ASSERT_TRUE(until([&] { return world.find("汽车通关") != nullptr; }, 3));
    const double start = world.time().time();
    until([&] { return world.time().time() - start > 2.0; }, 5);
    std::string err;
    EXPECT_TRUE(world.subsystem<Renderer>()->writeScreenshot(
        (std::filesystem::path(FM_SOURCE_DIR) / "docs/screens/ending_car.png").string(), err))
        << err;
}

// Not part of the suite: writes docs/screens/ending_sewer.png (run with --gtest_also_run_disabled_tests).
TEST_F(WayOut, DISABLED_ScreenshotOfTheSewerEnding) {
    dt = 0.1;
    world.settings().setInt("奶奶", 1);
    world.settings().setInt("Morv妈", 1);
    world.settings().setInt("快速起床", 1);
    fmtest::openHouse(world, nullptr, true);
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
