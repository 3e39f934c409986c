// The bot's walker in the real house where the mesh alone misleads it: the basement stairs with
// something in the way for a while (she coming up as he goes down) are tried again from their
// head, not given up; a fixture by the front door is approached from indoors.
#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "support/nav_walker.h"

namespace {

using fmtest::NavWalker;
using fmtest::plan;

TEST(BotWalkerStairs, ABlockedFlightIsTriedAgainOnceClear) {
    NavWalker w;
    ASSERT_TRUE(w.wake()) << w.lastFailure;
    ASSERT_TRUE(w.goNear(plan(10.0f, 0.0f, 5.0f) + engine::vec3(0, 0.65f, 0), 1.0f, 30)) << w.lastFailure;
    // A wall across the flight halfway down, taken away once the first walk has given up.
    engine::Object* block = w.world.createObject("挡路");
    block->setPosition(engine::vec3(plan(8.8f), -1.5f, plan(10.5f)));
    auto* box = block->addComponent<engine::BoxCollider>();
    box->size = engine::vec3(plan(2.4f), 6.0f, 0.5f);
    bool gaveUp = false;
    w.lastFailure.clear();
    w.afterFrame = [&] {
        if (!gaveUp && !w.lastFailure.empty()) {
            gaveUp = true;
            block->setActive(false);
        }
    };
    EXPECT_TRUE(w.takeStairs(-1)) << w.lastFailure << " at " << w.where();
    EXPECT_TRUE(gaveUp) << "the wall never stopped the walk: the test tests nothing";
    EXPECT_EQ(bot::Walker::storeyOf(w.player->position().y), -1) << w.where();
}

}  // namespace

namespace {

// From the garage the mesh reaches the front door's yard side too (out through the garage door,
// which stays shut): the place to stand at it is chosen indoors.
TEST(BotWalkerApproach, TheFrontDoorIsApproachedFromIndoorsEvenFromTheGarage) {
    NavWalker w;
    ASSERT_TRUE(w.wake()) << w.lastFailure;
    ASSERT_TRUE(w.goNear(plan(24.0f, 0.0f, 1.0f) + engine::vec3(0, 0.65f, 0), 1.0f, 60)) << w.lastFailure;
    engine::Object* door = w.world.findWithTag("exitdoor");
    ASSERT_NE(door, nullptr);
    engine::vec3 at;
    ASSERT_TRUE(w.approachPoint(bot::Walker::aimPoint(*door), 1.6f, at, door));
    EXPECT_TRUE(bot::insideTheHouse(at)) << "(" << at.x << ", " << at.y << ", " << at.z << ")";
}

}  // namespace
