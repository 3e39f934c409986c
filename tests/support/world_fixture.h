// Test support: a world with a fixed frame time, stepped by hand.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "support/run_until.h"

namespace fmtest {

class WorldTest : public ::testing::Test {
protected:
    engine::World world;
    double dt = 1.0 / 60.0;

    void SetUp() override { world.setAssetsDir(std::string(FM_SOURCE_DIR) + "/assets"); }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.runFrame(dt);
    }
    // Runs frames until `game seconds` of game time have passed.
    void runFor(double seconds) {
        const double end = world.time().time() + seconds;
        while (world.time().time() + 1e-9 < end) world.runFrame(dt);
    }
    bool runUntil(const std::function<bool()>& done, double seconds) { return fmtest::runUntil(world, dt, done, seconds); }
    void loadText(const std::string& text, const std::string& name = "test") {
        engine::SceneLoader loader(world);
        world.enterScene(loader.loadText(text, name));
    }
};

}  // namespace fmtest
