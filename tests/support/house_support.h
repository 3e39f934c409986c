// Test support for runs in the real house: a headless world with every subsystem, the house
// loaded, and an input source a test steers frame by frame (keys held or tapped, mouse motion).
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "game/bot/walker.h"

namespace fmtest {

// Whether the house scene file includes each of these content files; a house test without them
// would test nothing, so it fails naming the missing one.
inline ::testing::AssertionResult houseIncludes(std::initializer_list<const char*> parts) {
    std::ifstream f(std::string(FM_SOURCE_DIR) + "/assets/scenes/Scene.json");
    std::stringstream text;
    text << f.rdbuf();
    for (const char* part : parts)
        if (text.str().find(part) == std::string::npos)
            return ::testing::AssertionFailure() << "the house scene does not include " << part;
    return ::testing::AssertionSuccess();
}

// Keys held or tapped and mouse motion, applied at the start of each frame.
class HouseDriver : public engine::InputSource {
public:
    bool forward = false;
    engine::vec2 mouse{0};  // window pixels, y down
    std::vector<engine::Key> taps, releases;
    void poll(engine::Input& in) override {
        for (engine::Key k : releases) in.setKey(k, false);
        releases.clear();
        for (engine::Key k : taps) {
            in.setKey(k, true);
            releases.push_back(k);
        }
        taps.clear();
        in.setKey(engine::Key::W, forward);
        in.addMouseMotion(mouse);
        mouse = engine::vec2(0);
    }
};

// The house is planned in ordinary metres (tools/house_plan.py) and built kHouseScale times larger,
// in the player's units. Tests name places by the plan, so a new scale changes this one number.
inline constexpr float kHouseScale = 1.7f;
inline float plan(float v) { return v * kHouseScale; }
inline engine::vec3 plan(float x, float y, float z) { return engine::vec3(x, y, z) * kHouseScale; }
// The player's origin standing on a floor at plan height `floor` (the feet just above the boards).
inline engine::vec3 standing(float x, float floor, float z) {
    return engine::vec3(x * kHouseScale, floor * kHouseScale + 0.65f, z * kHouseScale);
}

inline float wrap180(float a) {
    while (a > 180) a -= 360;
    while (a < -180) a += 360;
    return a;
}

// Installs a headless run's subsystems, adds `source` to the input and loads the house.
// The program's headless subsystems on the real assets, with the input attached; `drawn` adds
// the renderer the program makes for a screenshot (the opt-in picture runs).
inline engine::Input* installHeadless(engine::World& world, bool drawn = false) {
    world.setAssetsDir(std::string(FM_SOURCE_DIR) + "/assets");
    engine::AppOptions o;
    o.headless = true;
    if (drawn) o.screenshot = "wanted";
    engine::installSubsystems(world, o);
    auto* in = world.subsystem<engine::Input>();
    if (!in) in = static_cast<engine::Input*>(world.addSubsystem(std::make_unique<engine::Input>()));
    in->attach(&world);
    return in;
}

inline void openHouse(engine::World& world, std::unique_ptr<engine::InputSource> source, bool drawn = false) {
    engine::Input* in = installHeadless(world, drawn);
    if (source) in->addSource(std::move(source));
    world.loadSceneNow("Scene");
}

// Turns the camera toward `target` by mouse motion this frame; true once within `tolerance` degrees.
// `drive` is any input source with a `mouse` to move (HouseDriver, the bot's Pad).
template <class Driver>
inline bool aimAt(Driver& drive, const engine::Object& camera, engine::vec3 target, float tolerance = 2) {
    return bot::aimMouse(drive.mouse, camera, target, tolerance);
}

}  // namespace fmtest
