// Test support: the real house with the zone and trap files included (added to the house's own
// list when it does not name them yet), opened headless with a steerable driver.
#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/app/app.h"
#include "engine/audio/audio.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "game/player/player_control.h"
#include "game/player/zone_check.h"
#include "support/house_support.h"

namespace fmtest {

// The area flags that are up, in a fixed order.
inline std::string flags() {
    std::string s;
    if (位置判断::在地下室) s += "地下室 ";
    if (位置判断::在隐藏房间) s += "隐藏房间 ";
    if (位置判断::在1楼) s += "1楼 ";
    if (位置判断::在二楼) s += "二楼 ";
    if (位置判断::在三楼) s += "三楼 ";
    return s;
}

// The clip names of the one-shots a source is playing.
inline std::vector<std::string> oneShots(const engine::AudioSource& s) {
    nlohmann::json j;
    s.dumpState(j);
    std::vector<std::string> out;
    for (auto& shot : j["oneShots"]) out.push_back(shot["clip"].get<std::string>());
    return out;
}

// The house's scene text with both files included; "" (and a test failure) when one is missing.
inline std::string houseWithZonesAndTraps() {
    const std::string dir = std::string(FM_SOURCE_DIR) + "/assets/";
    std::ifstream f(dir + "scenes/Scene.json");
    std::stringstream text;
    text << f.rdbuf();
    nlohmann::json scene = nlohmann::json::parse(text.str());
    for (const char* part : {"scenes/house/zones.json", "scenes/house/traps.json"}) {
        if (!std::ifstream(dir + part)) {
            ADD_FAILURE() << "missing content file " << part;
            return "";
        }
        if (text.str().find(part) == std::string::npos) scene["objects"].push_back({{"include", part}});
    }
    return scene.dump();
}

class FloorTrapHouseTest : public ::testing::Test {
protected:
    engine::World world;
    HouseDriver* drive = nullptr;
    engine::Object* player = nullptr;
    engine::Object* camera = nullptr;
    const double dt = 1.0 / 60.0;

    void SetUp() override {
        const std::string text = houseWithZonesAndTraps();
        ASSERT_FALSE(text.empty());
        world.setAssetsDir(std::string(FM_SOURCE_DIR) + "/assets");
        world.settings().setInt("奶奶", 0);
        world.random().reseed(11);
        engine::AppOptions o;
        o.headless = true;
        engine::installSubsystems(world, o);
        auto* in = world.subsystem<engine::Input>();
        if (!in) in = static_cast<engine::Input*>(world.addSubsystem(std::make_unique<engine::Input>()));
        in->attach(&world);
        auto d = std::make_unique<HouseDriver>();
        drive = d.get();
        in->addSource(std::move(d));
        engine::SceneLoader loader(world);
        world.enterScene(loader.loadText(text, "Scene"));
        for (int i = 0; i < 60 * 20 && !(world.find("Player") && world.find("Main Camera")); ++i) step();
        player = world.find("Player");
        camera = world.find("Main Camera");
        ASSERT_TRUE(player && camera) << "the player never woke up";
        for (int i = 0; i < 60 * 15 && player->getComponent<玩家控制>()->死亡; ++i) step();
    }
    void TearDown() override { 位置判断::在地下室 = 位置判断::在三楼 = 位置判断::在二楼 = 位置判断::在1楼 = 位置判断::在隐藏房间 = false; }
    void step() { world.runFrame(dt); }
    void runFor(double seconds) {
        const double end = world.time().time() + seconds;
        while (world.time().time() + 1e-9 < end) step();
    }
    void place(engine::vec3 at) {
        player->setPosition(at);
        for (int i = 0; i < 10; ++i) step();
    }
    // Walks toward (x, z) at eye height; true when it got within reach.
    bool walkTo(float x, float z, double limit = 12) {
        const double end = world.time().time() + limit;
        bool there = false;
        while (world.time().time() < end && !there) {
            const engine::vec3 p = player->position();
            there = std::hypot(x - p.x, z - p.z) < 0.4f;
            drive->forward = !there && aimAt(*drive, *camera, engine::vec3(x, camera->position().y, z), 12);
            step();
        }
        drive->forward = false;
        step();
        return there;
    }
};

}  // namespace fmtest
