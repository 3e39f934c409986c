// Fixtures of the real house seen and worked as a player meets them: the pointer stick on the
// item HUD, the crow behind its cage's bars, the kitchen hatch's way down, the front door's planks.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "game/fixtures/small_mechanisms.h"
#include "support/input_feed.h"
#include "support/nav_walker.h"

namespace {

using fmtest::NavWalker;
using fmtest::plan;

// A finger on the item HUD's stick drags its knob to the ring's edge and lets it spring back.
TEST(HouseFixtures, ThePointerStickFollowsAFingerAndSpringsBack) {
    NavWalker w;
    w.world.settings().setInt("奶奶", 0);
    ASSERT_TRUE(w.wake()) << w.lastFailure;
    engine::Object* base = w.world.scene()->findPath("/物品界面/摇杆");
    ASSERT_NE(base, nullptr);
    auto* stick = base->getComponent<摇杆>();
    ASSERT_TRUE(stick && stick->摇杆圆心) << "the stick and its knob";
    auto* knob = stick->摇杆圆心->getComponent<engine::UiRect>();
    ASSERT_NE(knob, nullptr);
    auto feed = std::make_unique<fmtest::Feed>();
    fmtest::Feed* f = feed.get();
    w.world.subsystem<engine::Input>()->addSource(std::move(feed));
    auto finger = [&](engine::TouchPhase ph, engine::vec2 p) {
        f->next.push_back([=](engine::Input& in) { in.touch(3, ph, p); });
        w.step();
    };
    const engine::vec2 centre = knob->screenPosition();
    finger(engine::TouchPhase::Began, centre + engine::vec2(10, 0));
    finger(engine::TouchPhase::Moved, centre + engine::vec2(0, 300));
    EXPECT_NEAR(stick->距离中心距离.x, 0, 1e-3);
    EXPECT_NEAR(stick->距离中心距离.y, 1, 1e-3) << "far past the ring: a unit offset";
    EXPECT_NEAR(knob->screenPosition().y, centre.y + stick->最大距离, 1.0f) << "the knob stops at the ring";
    finger(engine::TouchPhase::Ended, centre + engine::vec2(0, 300));
    EXPECT_EQ(stick->距离中心距离, engine::vec2(0));
    EXPECT_NEAR(glm::distance(knob->screenPosition(), centre), 0, 1.0f) << "back in the middle";
}

}  // namespace
