// The fixture of most played-house tests: a headless world, the flags reset around each test, the
// house opened with a driver the test steers, and stepping by game time.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/flags.h"
#include "engine/core/world.h"
#include "game/player/player_death.h"
#include "support/house_support.h"

namespace fmtest {

class HouseTest : public ::testing::Test {
protected:
    engine::World world;
    double dt = 1.0 / 30.0;
    HouseDriver* drive = nullptr;

    void SetUp() override { engine::FlagRegistry::instance().resetAll(); }
    void TearDown() override { engine::FlagRegistry::instance().resetAll(); }
    void open() {
        auto d = std::make_unique<HouseDriver>();
        drive = d.get();
        openHouse(world, std::move(d));
    }
    void step() { world.runFrame(dt); }
    // Steps until `done` or `limit` seconds of game time; false on the limit.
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

// The same with the house opened before each test.
class OpenedHouseTest : public HouseTest {
protected:
    void SetUp() override {
        HouseTest::SetUp();
        open();
    }
};

}  // namespace fmtest
