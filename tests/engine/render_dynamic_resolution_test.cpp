// Holding a frame rate by the scene's resolution: steps down while frames are slow, never below
// its floor, holds inside the band, ignores a lone hitch, climbs back when there is room.
#include <gtest/gtest.h>

#include "engine/render/dynamic_resolution.h"

using namespace engine;

namespace {
float run(DynamicResolution& d, double frame, double seconds) {
    for (double t = 0; t < seconds; t += frame) d.update(frame);
    return d.scale();
}
}  // namespace

TEST(DynamicResolutionTest, FollowsTheFrameTimeInCoarseStepsWithinItsRange) {
    DynamicResolution d;
    EXPECT_EQ(run(d, 0.1, 5), 1.0f) << "off by default";

    d.setTarget(60);
    EXPECT_EQ(run(d, 1.0 / 60, 3), 1.0f) << "on target: no change";
    d.setTarget(60);
    EXPECT_FLOAT_EQ(run(d, 1.0 / 30, 0.6), 0.9f) << "one step after the hold";
    EXPECT_FLOAT_EQ(run(d, 1.0 / 30, 10), DynamicResolution::kMin) << "never below the floor";
    EXPECT_FLOAT_EQ(run(d, 1.0 / 58, 5), DynamicResolution::kMin) << "just over the target: it stays";
    EXPECT_FLOAT_EQ(run(d, 1.0 / 200, 10), 1.0f) << "back up with time to spare, and no higher";

    // A single long frame among fast ones moves nothing.
    d.setTarget(60);
    run(d, 1.0 / 60, 2);
    d.update(0.5);
    EXPECT_EQ(run(d, 1.0 / 60, 2), 1.0f);

    d.setTarget(0);
    EXPECT_EQ(d.update(1.0), 1.0f);
}
