// Death and hiding in the real house: a fall from a height kills the player through the landing
// check, leaves one corpse and brings the next morning 3 s later; the bedroom bed and the nursery
// chest hide the player and let them out.
#include <gtest/gtest.h>

#include <string>

#include "engine/app/app.h"
#include "support/house_support.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "game/house/day_controller.h"
#include "game/player/hiding.h"
#include "game/player/player_death.h"

using namespace engine;

namespace {

class Taps : public InputSource {
public:
    std::vector<Key> taps;
    // Press and release go in during the same poll, so no key stays held into later frames.
    // Clearing the list makes each queued tap count once.
    void poll(Input& in) override {
        for (Key k : taps) {
            in.setKey(k, true);
            in.setKey(k, false);
        }
        taps.clear();
    }
};

class HouseDeathTest : public ::testing::Test {
protected:
    World world;
    // Not owned: the Taps object is handed to the world in SetUp, so this pointer is usable only
    // while the world keeps its input source.
    Taps* input = nullptr;
    Object* player = nullptr;
    const double dt = 1.0 / 60.0;

    void SetUp() override {
        ASSERT_TRUE(fmtest::houseIncludes({"scenes/house/death.json", "scenes/house/hiding.json", "scenes/house/player.json"}));
        // These flags are static and outlive a World, so a value left by an earlier test in the
        // process would carry into this one.
        玩家死亡::玩家死亡判断 = false;
        开始新一天::暂停游戏 = false;
        auto t = std::make_unique<Taps>();
        input = t.get();
        fmtest::openHouse(world, std::move(t));
        // Waits at most 1200 frames, 20 s at 60 per second, and stops at the first frame where the
        // player can be found.
        for (int i = 0; i < 60 * 20 && !world.find("Player"); ++i) step();
        player = world.find("Player");
        ASSERT_NE(player, nullptr) << "the player never woke up";
        runFor(0.5);
    }
    void TearDown() override {
        玩家死亡::玩家死亡判断 = false;
        躲藏模块::躲藏 = 躲藏模块::躲藏床 = 躲藏模块::躲藏箱子 = 躲藏模块::出来 = 躲藏模块::消除按钮 = false;
    }
    void step() { world.runFrame(dt); }
    void runFor(double s) {
        // Measured on the world's clock, so the run ends on the first frame at or past the target
        // and may overshoot by part of a frame.
        const double end = world.time().time() + s;
        while (world.time().time() < end) step();
    }
    void tap(Key k) {
        // Queued before the step, because the source is polled while frames run.
        input->taps.push_back(k);
        step();
    }
    // Destroyed objects can still be listed in the scene, so they are skipped by hand.
    int corpses() {
        int n = 0;
        for (auto& o : world.scene()->objects())
            if (o->name() == "玩家尸体(Clone)" && !o->destroyed()) ++n;
        return n;
    }
};

TEST_F(HouseDeathTest, AFallFromAHeightKillsAndTheNextMorningComesThreeSecondsLater) {
    auto* day = world.find("游戏控制.2")->getComponent<开始新一天>();
    ASSERT_EQ(day->天数, 0);
    player->setPosition({10, 15, -8});  // over the front yard
    int frames = 0;
    // The fall gets at most 600 frames, 10 s, so a landing that does not kill fails the test
    // instead of hanging it.
    while (!玩家死亡::玩家死亡判断 && frames < 60 * 10) {
        step();
        ++frames;
    }
    ASSERT_TRUE(玩家死亡::玩家死亡判断) << "the landing did not kill";
    EXPECT_FALSE(player->activeSelf());
    ASSERT_EQ(corpses(), 1);
    Object* corpse = world.find("玩家尸体(Clone)");
    EXPECT_LT(std::abs(corpse->position().x - 10), 0.5f);
    EXPECT_LT(corpse->position().y, 1.0f) << "left on the ground";
    // The two runs bracket the 3 s delay: at about 2.9 s it is still day 0, at about 3.1 s day 1.
    runFor(2.9);
    EXPECT_EQ(day->天数, 0);
    runFor(0.2);
    EXPECT_EQ(day->天数, 1);
    EXPECT_EQ(corpses(), 1);
    // About 5.2 s after the death. The corpse outlasts the change of day and goes during the
    // morning that follows.
    runFor(2.1);
    EXPECT_EQ(corpses(), 0) << "the morning clears the corpse";
    runFor(13);
    EXPECT_TRUE(player->activeSelf());
    EXPECT_FALSE(玩家死亡::玩家死亡判断);
    EXPECT_EQ(day->天数, 1);
}

TEST_F(HouseDeathTest, TheBedroomBedAndTheNurseryChestHideThePlayer) {
    auto* bed = world.find("卧室床")->getComponent<躲藏模块>();
    auto* chest = world.find("儿童房箱子")->getComponent<躲藏模块>();
    ASSERT_TRUE(bed && chest);
    // The player wakes beside the bed, inside its volume.
    EXPECT_TRUE(bed->在当前位置);
    EXPECT_TRUE(world.find("卧室床躲藏图标") != nullptr);
    tap(Key::R);
    EXPECT_TRUE(躲藏模块::躲藏床);
    // Hiding sets its flag at once, but the camera needs time to travel, so its height is read a
    // second later.
    runFor(1);
    Object* camera = world.find("Main Camera");
    EXPECT_LT(camera->position().y, fmtest::plan(0.6f)) << "the view is down under the bed";
    EXPECT_FALSE(player->getComponent<CharacterController>()->enabled());
    // The same key lets the player out again.
    tap(Key::R);
    EXPECT_FALSE(躲藏模块::躲藏);
    runFor(1);
    EXPECT_GT(camera->position().y, fmtest::plan(1.1f)) << "standing again, not stunned by the time spent hidden";
    EXPECT_TRUE(player->getComponent<CharacterController>()->isGrounded());

    // Upstairs: step in front of the chest.
    player->setPosition(fmtest::standing(6.5f, 3.2f, 2.1f));
    // Time for the bed to notice that the player has left and for the chest to notice the arrival,
    // before either flag is read.
    runFor(0.5);
    EXPECT_FALSE(bed->在当前位置);
    ASSERT_TRUE(chest->在当前位置);
    tap(Key::R);
    EXPECT_TRUE(躲藏模块::躲藏箱子);
    // Checked on the very frame of the tap: any turn away from zero counts, not a particular
    // angle.
    EXPECT_NE(chest->箱子盖板->localEuler().x, 0.0f) << "the lid lifts";
    runFor(1);
    tap(Key::R);
    EXPECT_FALSE(躲藏模块::躲藏箱子);
    runFor(1);
    EXPECT_TRUE(player->getComponent<CharacterController>()->isGrounded());
    // Being grounded alone would also hold on a lower floor, so the height is compared with the
    // 3.2 level the player was placed on.
    EXPECT_GT(player->position().y, fmtest::plan(3.2f)) << "out on the nursery floor";
}

}  // namespace
