// Faults a player met in the real house with every resident on.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "engine/anim/animation.h"
#include "engine/anim/clip.h"
#include "engine/core/flags.h"
#include "engine/core/scene.h"
#include "game/bot/bot.h"
#include "game/enemies/ghost_girl_ai.h"
#include "game/house/day_controller.h"
#include "game/player/player_control.h"
#include "game/player/player_death.h"
#include "game/state/settings_keys.h"
#include "support/house_support.h"
#include "support/house_test.h"

using namespace engine;

namespace {

using PlayedHouse3 = fmtest::HouseTest;

// The ghost girl showed up and took hold of the view while the player lay waking up after a
// catch (and went on dragging it through the catch itself): she, like the grandparents, waits
// until he is up.
TEST_F(PlayedHouse3, TheGhostGirlLeavesTheTakenPlayerAloneUntilHeIsUp) {
    world.settings().setInt(设置::Morv姐, 1);
    open();
    ASSERT_TRUE(until([&] { return awake(); }, 40));
    Object* girl = world.find("Morv姐");
    ASSERT_NE(girl, nullptr);
    auto* ai = girl->getComponent<MorvAI>();
    ASSERT_TRUE(ai && ai->enabled() && ai->Morv姐待机位置 && ai->玩家);
    auto* death = world.find("游戏控制.2")->getComponent<玩家死亡>();
    ASSERT_NE(death, nullptr);
    const vec3 waiting = ai->Morv姐待机位置->position();
    auto out = [&] { return glm::distance(girl->position(), waiting) > 0.5f; };

    // Out by the player when he is caught: she goes back to her wait at once.
    ai->Morv姐待机倒计时 = 0.01f;
    ASSERT_TRUE(until(out, 1)) << "she should have shown up";
    ASSERT_TRUE(ai->Morv姐离开倒计时开始);
    death->死亡模块();
    step();
    step();
    EXPECT_FALSE(out()) << "she stays by the taken player";
    EXPECT_FALSE(ai->Morv姐离开倒计时开始 || ai->被锁视角 || ai->玩家->被锁视角);

    // Her wait running out while he wakes: she shows up only once he is up.
    ASSERT_TRUE(until([&] { return !world.find("玩家尸体(Clone)"); }, 10)) << "the next morning did not begin";
    ASSERT_FALSE(awake());
    ai->Morv姐待机倒计时 = 0.01f;
    bool early = false;
    ASSERT_TRUE(until(
        [&] {
            early |= out() || ai->玩家->被锁视角;
            return awake();
        },
        40));
    EXPECT_FALSE(early) << "she appeared during the wake-up";
    EXPECT_TRUE(until(out, 1)) << "her wait resumes once he is up";
}

// Killed by her stare, the player woke to the stare still on him: the overlay stayed over the next
// day (the kill clears the controller's stare state, so its own let-go never ran).
TEST_F(PlayedHouse3, AfterTheGhostGirlsKillTheNextMorningIsClearOfHerStare) {
    world.settings().setInt(设置::Morv姐, 1);
    world.settings().setInt(设置::难度, 0);
    open();
    ASSERT_TRUE(until([&] { return awake(); }, 40));
    auto* ai = world.find("Morv姐")->getComponent<MorvAI>();
    ASSERT_TRUE(ai && ai->玩家 && ai->玩家->Morv姐发现幕布);
    Object* camera = world.find("Main Camera");
    Object* head = world.find("Morv姐头部");
    ASSERT_TRUE(camera && head);
    auto* control = ai->玩家.get();
    auto* day = world.find("游戏控制.2")->getComponent<开始新一天>();
    const int first = day->天数;
    ai->Morv姐待机倒计时 = 0.01f;
    bool locked = false;
    ASSERT_TRUE(until(
        [&] {
            if (!玩家死亡::玩家死亡判断) fmtest::aimAt(*drive, *camera, head->position(), 1);
            locked |= control->被锁视角;
            return 玩家死亡::玩家死亡判断;
        },
        20))
        << "her stare did not kill";
    ASSERT_TRUE(locked);
    drive->mouse = vec2(0);
    ASSERT_TRUE(until([&] { return awake() && day->天数 != first; }, 40));
    step();
    EXPECT_FALSE(control->被锁视角);
    EXPECT_LE(control->Morv姐发现幕布->alpha(), 0.01f) << "her stare's overlay is still up";
    for (auto* s : {control->被Morv姐发现音频.get(), control->看到Morv姐音频.get()}) {
        ASSERT_NE(s, nullptr);
        EXPECT_FALSE(s->isPlaying()) << s->object()->path();
    }
}

// Clip assets are named scene-wide, so a clip defined twice under one name is silently the last
// one loaded: the player's ghost-stare camera played the grandmother's "idle" (a curve on her head,
// "no child at 头" in the log). Every clip of every figure must fit the figure it moves.
TEST_F(PlayedHouse3, EveryClipMovesPartsOfTheObjectThatPlaysIt) {
    world.settings().setInt(设置::Morv姐, 1);
    world.settings().setInt(设置::奶奶, 1);
    world.settings().setInt(设置::爷爷, 1);
    open();
    step();
    std::string missing;
    int checked = 0;
    for (Animation* a : world.findComponents<Animation>(true)) {
        for (const auto& ref : a->clips) {
            if (!ref.ptr) {
                missing += a->object()->path() + ": no clip \"" + ref.name + "\"\n";
                continue;
            }
            for (const AnimationCurve& c : ref.ptr->curves) {
                ++checked;
                if (!c.path.empty() && !Scene::findRelative(a->object(), c.path))
                    missing += a->object()->path() + ": \"" + ref.name + "\" moves \"" + c.path + "\"\n";
            }
        }
    }
    EXPECT_GT(checked, 100);
    EXPECT_EQ(missing, "");
}

// The files the house is made of, each naming its clips: none may name one another file names too.
void clipsOf(const std::filesystem::path& file, std::map<std::string, std::string>& owner, std::string& twice) {
    // A file of assets alone is included by several others: it is read once.
    if (std::find_if(owner.begin(), owner.end(), [&](const auto& kv) { return kv.second == file.filename().string(); }) != owner.end()) return;
    std::ifstream in(file);
    ASSERT_TRUE(in) << file;
    const nlohmann::json doc = nlohmann::json::parse(in);
    if (doc.contains("assets") && doc["assets"].contains("clip"))
        for (auto& [name, def] : doc["assets"]["clip"].items()) {
            auto [it, fresh] = owner.emplace(name, file.filename().string());
            if (!fresh) twice += "\"" + name + "\" in " + it->second + " and " + file.filename().string() + "\n";
        }
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& o) {
        if (o.contains("include")) clipsOf(std::filesystem::path(FM_SOURCE_DIR) / "assets" / o["include"].get<std::string>(), owner, twice);
        if (o.contains("children"))
            for (const auto& c : o["children"]) walk(c);
    };
    if (doc.contains("objects"))
        for (const auto& o : doc["objects"]) walk(o);
}

TEST(HouseClips, NoTwoFilesOfTheHouseNameTheSameClip) {
    std::map<std::string, std::string> owner;
    std::string twice;
    clipsOf(std::filesystem::path(FM_SOURCE_DIR) / "assets/scenes/Scene.json", owner, twice);
    EXPECT_GT(owner.size(), 100u);
    EXPECT_EQ(twice, "");
}

// In a window the frames come uneven (a loaded machine: 15 to 80 ms); headless runs step a fixed
// 1/60. The front door's planks swing once struck, so the aim at them is taken while they move.
TEST(BotUnevenFrames, TheFrontDoorWithEveryLockInPlay) {
    for (uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        FlagRegistry::instance().resetAll();
        World world;
        for (const char* k : {设置::密码额外锁, 设置::电池额外锁, 设置::电匝额外锁}) world.settings().setInt(k, 1);
        world.random().reseed(seed);
        auto p = std::make_unique<bot::Pad>();
        bot::Pad* pad = p.get();
        fmtest::openHouse(world, std::move(p));
        std::mt19937 frames(seed);
        std::uniform_real_distribution<double> dt(1.0 / 70, 1.0 / 12);
        bot::Bot b(world, *pad, [&] {
            world.runFrame(dt(frames));
            return true;
        });
        const bot::Outcome o = b.run("door");
        EXPECT_TRUE(o.reached) << o.report;
        EXPECT_EQ(world.sceneName(), "Menu1") << o.report;
        FlagRegistry::instance().resetAll();
    }
}

}  // namespace
