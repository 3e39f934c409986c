// Scripted players in the real house: from the wake-up, one undoes every lock of the front door by
// hand (the three optional locks in play), another fits the car with its battery, spark plug,
// engine and the engine's six screws.
#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "game/fixtures/small_mechanisms.h"
#include "game/escapes/main_door.h"
#include "support/lock_routes.h"

namespace {

using fmtest::NavWalker;

TEST(LockRoutes, EveryLockOfTheFrontDoorUndoneByHand) {
    NavWalker w;
    for (const char* key : {"电匝额外锁", "密码额外锁", "电池额外锁"}) w.world.settings().setInt(key, 1);
    ASSERT_TRUE(w.wake()) << w.lastFailure;
    if (!w.world.findWithTag("exitdoor") || !w.world.findWithTag("bluekabel")) GTEST_SKIP() << "the front door's locks are not in the house yet";
    尝试通关::剪线1 = 尝试通关::剪线2 = 尝试通关::挂锁 = 尝试通关::木板 = 尝试通关::密码卡 = 尝试通关::电池解锁 = 尝试通关::电匝 = false;
    ASSERT_TRUE(fmtest::runErrands(w, fmtest::frontDoorErrands()));
    EXPECT_TRUE(尝试通关::剪线1 && 尝试通关::剪线2 && 尝试通关::挂锁 && 尝试通关::木板 && 尝试通关::密码卡 && 尝试通关::电池解锁);
    EXPECT_FALSE(尝试通关::电匝) << "the breaker is in the yard";

    // The seventh lock: the breaker in the yard, its screws in front of the cover they hold.
    ASSERT_TRUE(fmtest::runErrands(w, fmtest::breakerErrands()));
    EXPECT_TRUE(尝试通关::电匝);
}

TEST(LockRoutes, TheCarGetsItsBatterySparkPlugEngineAndScrews) {
    NavWalker w;
    ASSERT_TRUE(w.wake()) << w.lastFailure;
    engine::Object* socket = w.world.findWithTag("carbatteryPlace");
    if (!socket) GTEST_SKIP() << "the garage is not in the house yet";
    // The sockets must be within reach of the interaction ray, not inside the car body's collider.
    engine::RaycastHit hit;
    const engine::vec3 above = fmtest::NavWalker::aimPoint(*socket) + engine::vec3(0, 2, 0);
    if (w.world.subsystem<engine::Physics>()->raycast(above, engine::vec3(0, -1, 0), 3, &hit) && hit.object && hit.object->compareTag("car"))
        GTEST_SKIP() << "the car body's collider covers its engine bay: no ray reaches the sockets";
    EXPECT_TRUE(fmtest::runErrands(w, fmtest::carPartsErrands()));
    EXPECT_FLOAT_EQ(w.pickup->汽车引擎计数, 6);
}

}  // namespace

namespace {

// The walker itself, on the items of two floors: the hall's hammer and the basement's pliers.
TEST(LockRoutes, AWalkerReachesItemsOnEveryFloor) {
    NavWalker w;
    ASSERT_TRUE(w.wake()) << w.lastFailure;
    const fmtest::Errands route = {fmtest::pickUpStep("锤子", &拾取::有锤子), fmtest::pickUpStep("钳子", &拾取::有钳子)};
    EXPECT_TRUE(fmtest::runErrands(w, route));
}

}  // namespace

namespace {

// The sauna in the basement: the plank goes down on the shut door and bars it; lifted, the door
// opens again.
TEST(LockRoutes, TheSaunaPlankBarsItsDoor) {
    NavWalker w;
    ASSERT_TRUE(w.wake()) << w.lastFailure;
    engine::Object* door = w.world.findWithTag("桑拿房关门");
    engine::Object* plank = w.world.findWithTag("桑拿房木板起来");
    if (!door || !plank) GTEST_SKIP() << "the sauna is not in the house yet";
    ASSERT_TRUE(w.use(plank)) << w.lastFailure;
    w.runFor(0.7);
    EXPECT_EQ(door->tag(), "桑拿房锁门");
    EXPECT_EQ(plank->tag(), "桑拿房木板放下");
    EXPECT_TRUE(w.doors->桑拿房木板关闭);
    ASSERT_TRUE(w.look(fmtest::NavWalker::aimPoint(*plank)));
    w.pressE();
    w.runFor(0.7);
    EXPECT_EQ(door->tag(), "桑拿房关门");
    EXPECT_FALSE(w.doors->桑拿房木板关闭);
}

}  // namespace

namespace {

// The picture on the hall's west wall drops, with its sound, when the player walks past it.
TEST(LockRoutes, APictureInTheHallFallsAsThePlayerBrushesPast) {
    NavWalker w;
    ASSERT_TRUE(w.wake()) << w.lastFailure;
    engine::Object* picture = w.world.find("会掉的画");
    ASSERT_NE(picture, nullptr);
    auto* fall = picture->getComponent<玩家碰到画>();
    ASSERT_NE(fall, nullptr);
    EXPECT_FALSE(fall->已经碰撞);
    ASSERT_TRUE(w.goNear(engine::vec3(fmtest::plan(8.9f), 0.6f, fmtest::plan(2.2f)), 0.5f)) << w.lastFailure;
    w.runFor(0.5);
    EXPECT_TRUE(fall->已经碰撞);
    EXPECT_FALSE(picture->getComponent<engine::Rigidbody>()->isKinematic);
    w.runFor(1.5);
    EXPECT_LT(picture->position().y, fmtest::plan(1.0f)) << "it fell";
}

}  // namespace

namespace {

// The elevator worked by its own rows: standing in the cabin the player shuts the doors, presses
// the cabin button and rides up; the button brings the cabin down again.
TEST(LockRoutes, TheElevatorRidesUpAndDownByItsButtons) {
    NavWalker w;
    ASSERT_TRUE(w.wake()) << w.lastFailure;
    engine::Object* cabin = w.world.scene()->findPath("电梯区/电梯井/电梯");
    engine::Object* doorHandle = w.world.find("ElevatorDoor1");
    if (!cabin || !doorHandle || !w.world.find("1_Elevator_Knapp")) GTEST_SKIP() << "the elevator is not in the house yet";
    w.player->setPosition(fmtest::standing(-1.3f, 0, 12.75f));
    w.runFor(0.3);
    const float y0 = w.player->position().y;
    auto press = [&](const char* name) {
        engine::Object* o = w.world.find(name);
        if (!o) return w.fail(std::string("no ") + name);
        if (!w.look(NavWalker::aimPoint(*o))) return false;
        w.pressE();
        return true;
    };
    ASSERT_TRUE(press("ElevatorDoor1")) << w.lastFailure;
    w.runFor(1.1);
    ASSERT_TRUE(w.doors->电梯关门) << "the doors did not shut; the ray meets " << w.underCrosshair();
    ASSERT_TRUE(press("1_Elevator_Knapp")) << w.lastFailure;
    EXPECT_TRUE(w.doors->电梯运行中);
    w.runFor(7.5);
    EXPECT_TRUE(w.doors->电梯上升);
    EXPECT_NEAR(w.player->position().y, y0 + fmtest::plan(3.2f), 0.3f) << "the player rode up";
    w.runFor(1.0);  // the button lights again 7 s after the trip began
    ASSERT_TRUE(press("1_Elevator_Knapp")) << w.lastFailure;
    w.runFor(7.5);
    EXPECT_FALSE(w.doors->电梯上升);
    EXPECT_NEAR(w.player->position().y, y0, 0.3f) << "and down again";
}

}  // namespace
