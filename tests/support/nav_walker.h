// Test support for scripted runs through the real house: the bot's walker (game/bot/walker.h) on a
// headless house of the test's own, stepped at a fixed frame time, and its routes as gtest results.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "game/bot/pad.h"
#include "game/bot/walker.h"
#include "game/fixtures/door_controller.h"
#include "game/items/pickup.h"
#include "support/house_support.h"

namespace fmtest {

struct OwnedHouse {
    engine::World house;
    std::unique_ptr<bot::Pad> padStore = std::make_unique<bot::Pad>();
    bot::Pad* padPtr = padStore.get();
};

class NavWalker : private OwnedHouse, public bot::Walker {
public:
    double dt = 1.0 / 60.0;
    bot::Pad* drive = padPtr;  // the keys and mouse a test may press itself
    NavWalker() : bot::Walker(house, *padPtr, [this] {
                      house.runFrame(dt);
                      return true;
                  }) {}
    // Opens the house and waits out the wake-up; false (with lastFailure) if the player never wakes.
    bool wake() {
        openHouse(house, std::move(padStore));
        return awaken(20);
    }
};

using bot::Errand;
using bot::Errands;
using bot::openDoorStep;
using bot::pickUpStep;
using bot::screwsStep;
using bot::useTaggedStep;

inline ::testing::AssertionResult runErrands(bot::Walker& w, const Errands& route) {
    std::string failure;
    try {
        failure = bot::runErrands(w, route);
    } catch (const bot::Interrupt& i) {
        failure = std::string(i.kind == bot::Interrupt::Caught ? "the player was caught or lost" : "interrupted") + " at " + w.where() +
                  (w.lastFailure.empty() ? "" : " after: " + w.lastFailure);
    }
    if (failure.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << failure;
}

}  // namespace fmtest
