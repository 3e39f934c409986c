// Scripted players in the real house: from the wake-up, one undoes every lock of the front door by
// hand (the three optional locks in play), another fits the car with its battery, spark plug,
// engine and the engine's six screws.
#include <gtest/gtest.h>

#include "game/escapes/main_door.h"
#include "support/house_routes.h"

namespace {

using fmtest::HouseWalker;

TEST(HouseRoutes, EveryLockOfTheFrontDoorUndoneByHand) {
    HouseWalker w;
    for (const char* key : {"电匝额外锁", "密码额外锁", "电池额外锁"}) w.world.settings().setInt(key, 1);
    ASSERT_TRUE(w.wake()) << w.lastFailure;
    if (!w.world.findWithTag("exitdoor") || !w.world.findWithTag("bluekabel")) GTEST_SKIP() << "the front door's locks are not in the house yet";
    尝试通关::剪线1 = 尝试通关::剪线2 = 尝试通关::挂锁 = 尝试通关::木板 = 尝试通关::密码卡 = 尝试通关::电池解锁 = 尝试通关::电匝 = false;
    EXPECT_TRUE(fmtest::runRoute(w, fmtest::frontDoorRoute()));
    EXPECT_TRUE(尝试通关::剪线1 && 尝试通关::剪线2 && 尝试通关::挂锁 && 尝试通关::木板 && 尝试通关::密码卡 && 尝试通关::电池解锁 && 尝试通关::电匝);
}

TEST(HouseRoutes, TheCarGetsItsBatterySparkPlugEngineAndScrews) {
    HouseWalker w;
    ASSERT_TRUE(w.wake()) << w.lastFailure;
    if (!w.world.findWithTag("topplockPlace")) GTEST_SKIP() << "the garage is not in the house yet";
    EXPECT_TRUE(fmtest::runRoute(w, fmtest::carPartsRoute()));
    EXPECT_FLOAT_EQ(w.pickup->汽车引擎计数, 6);
}

}  // namespace

namespace {

// The walker itself, on the items of three floors: the hall's hammer, the basement's pliers and a
// piece of the painting upstairs.
TEST(HouseRoutes, AWalkerReachesItemsOnEveryFloor) {
    HouseWalker w;
    ASSERT_TRUE(w.wake()) << w.lastFailure;
    const fmtest::Route route = {fmtest::pickUpStep("锤子", &拾取::有锤子), fmtest::pickUpStep("钳子", &拾取::有钳子),
                                 fmtest::pickUpStep("画4", &拾取::有画4)};
    EXPECT_TRUE(fmtest::runRoute(w, route));
}

}  // namespace

namespace {

// The sauna in the basement: the plank goes down on the shut door and bars it; lifted, the door
// opens again.
TEST(HouseRoutes, TheSaunaPlankBarsItsDoor) {
    HouseWalker w;
    ASSERT_TRUE(w.wake()) << w.lastFailure;
    engine::Object* door = w.world.findWithTag("桑拿房关门");
    engine::Object* plank = w.world.findWithTag("桑拿房木板起来");
    if (!door || !plank) GTEST_SKIP() << "the sauna is not in the house yet";
    ASSERT_TRUE(w.use(plank)) << w.lastFailure;
    w.runFor(0.7);
    EXPECT_EQ(door->tag(), "桑拿房锁门");
    EXPECT_EQ(plank->tag(), "桑拿房木板放下");
    EXPECT_TRUE(w.doors->桑拿房木板关闭);
    ASSERT_TRUE(w.look(fmtest::HouseWalker::aimPoint(*plank)));
    w.pressE();
    w.runFor(0.7);
    EXPECT_EQ(door->tag(), "桑拿房关门");
    EXPECT_FALSE(w.doors->桑拿房木板关闭);
}

}  // namespace
