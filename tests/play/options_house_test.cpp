// The player's options in the real house: a rebound key walks and shows in the hiding prompt, the
// field of view reaches the player camera, losing the window's focus or the gamepad pauses and
// says why, and her footsteps are captioned through the walls and go again.
#include <gtest/gtest.h>

#include <set>

#include "engine/audio/audio.h"
#include "engine/render/components.h"
#include "game/enemies/grandmother_ai.h"
#include "game/frontend/controls.h"
#include "game/frontend/text_language.h"
#include "game/house/day_controller.h"
#include "game/player/hiding.h"
#include "game/player/player_death.h"
#include "game/state/settings_keys.h"
#include "support/house_support.h"

using namespace engine;

namespace {

// Stands in for the keyboard: a test changes `held`, and the next poll passes it on.
class Keys : public InputSource {
public:
    std::set<Key> held;
    void poll(Input& in) override {
        // Each key is written on each poll, held or not, so taking a key out of the set is what
        // releases it.
        for (int k = 0; k < int(Key::Count); ++k) in.setKey(Key(k), held.count(Key(k)) > 0);
    }
};

class OptionsHouseTest : public ::testing::Test {
protected:
    World world;
    // Only a view: the source itself is moved into openHouse, so this must not be deleted here.
    Keys* keys = nullptr;
    Object* player = nullptr;
    const double dt = 1.0 / 60.0;

    // Called by each test rather than from SetUp, so that a test can store settings before the
    // house loads.
    void open() {
        ASSERT_TRUE(fmtest::houseIncludes({"scenes/house/player.json", "scenes/house/hiding.json", "scenes/house/grandma.json"}));
        // These flags are static and outlive the world, so a value left by an earlier test would
        // carry over into this one.
        玩家死亡::玩家死亡判断 = false;
        开始新一天::暂停游戏 = false;
        world.random().reseed(11);
        auto k = std::make_unique<Keys>();
        keys = k.get();
        fmtest::openHouse(world, std::move(k));
        // Allows up to 20 s of game time for the wake-up to bring the player object in.
        for (int i = 0; i < 60 * 20 && !world.find("Player"); ++i) step();
        player = world.find("Player");
        ASSERT_NE(player, nullptr) << "the player never woke up";
    }
    void TearDown() override {
        if (开始新一天::暂停游戏) world.time().setTimeScale(1);
        开始新一天::暂停游戏 = false;
        躲藏模块::躲藏 = false;
        玩家死亡::玩家死亡判断 = false;
    }
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) world.runFrame(dt);
    }
    // Returns the distance over the floor only, height ignored. It includes the 30 frames after
    // the key is let go, so the player has come to rest before the next measurement.
    float walked(Key k, int frames) {
        const vec3 at = player->position();
        keys->held = {k};
        step(frames);
        keys->held.clear();
        step(30);
        return glm::length(vec2(player->position().x - at.x, player->position().z - at.z));
    }
};

TEST_F(OptionsHouseTest, AReboundKeyWalksAndTheHidingPromptNamesTheNewKey) {
    open();
    // Both keys are changed with the house already open, so the new bindings must take effect in a
    // running game.
    ASSERT_EQ(game::改键(world, Action::Forward, Key::I), std::nullopt);
    ASSERT_EQ(game::改键(world, Action::Hide, Key::G), std::nullopt);
    EXPECT_GT(walked(Key::I, 40), 1.0f);
    EXPECT_LT(walked(Key::W, 40), 0.05f) << "W no longer walks";

    文字语言切换* prompt = nullptr;
    // The prompt is found by its 语言 field, which still says [R] after the rebinding; only the Text
    // shown on screen takes the new key.
    for (auto* t : world.findComponents<文字语言切换>(true))
        if (t->语言 == "Hide [R]") prompt = t;
    ASSERT_NE(prompt, nullptr);
    // Switching the parent on brings the prompt up without walking to a hiding place.
    prompt->object()->parent()->setActive(true);
    step(2);
    EXPECT_EQ(prompt->object()->getComponent<Text>()->text, "Hide [G]");
}

TEST_F(OptionsHouseTest, TheFieldOfViewReachesThePlayerCamera) {
    // Set once before the house opens and once while it runs, so both the starting value and a
    // later change must reach the camera.
    world.settings().setFloat(设置::视野, 90);
    open();
    auto* cam = world.find("Main Camera")->getComponent<Camera>();
    step(2);
    EXPECT_EQ(cam->fieldOfView, 90.0f);
    world.settings().setFloat(设置::视野, 140);
    step(2);
    EXPECT_EQ(cam->fieldOfView, 100.0f) << "held to 60..100";
}

TEST_F(OptionsHouseTest, LosingFocusOrTheGamepadPausesAndSaysSo) {
    open();
    auto* in = world.subsystem<Input>();
    auto reason = [&] { return world.find("暂停原因")->getComponent<Text>()->text; };
    step(2);
    EXPECT_FALSE(开始新一天::暂停游戏);
    // Raising the counter by hand plays the part of a window losing focus, which a headless run
    // has no other way to show.
    ++in->focusLosses;
    step(2);
    EXPECT_TRUE(开始新一天::暂停游戏);
    EXPECT_EQ(reason(), "Paused: the game window lost focus");
    // Down for one frame, then up: a single tap, so the pause is not toggled twice.
    keys->held = {Key::Escape};
    step(1);
    keys->held.clear();
    step(2);
    EXPECT_FALSE(开始新一天::暂停游戏) << "resumed as any pause is";
    EXPECT_EQ(reason(), "");
    // The language changes between the two pauses, so the second reason must come out in Chinese.
    world.settings().setInt(设置::语言, 1);
    ++in->padsLost;
    step(2);
    EXPECT_TRUE(开始新一天::暂停游戏);
    EXPECT_EQ(reason(), "已暂停：手柄已断开");
}

TEST_F(OptionsHouseTest, HerFootstepsAreCaptionedThroughTheWallsAndGoAgain) {
    world.settings().setInt(设置::奶奶, 1);
    world.settings().setInt(设置::难度, 3);
    world.settings().setInt(设置::字幕, 1);
    open();
    // Hidden from the start she never sees the player, and walks her rounds.
    躲藏模块::躲藏 = true;
    Object* granny = world.findWithTag("奶奶");
    ASSERT_NE(granny, nullptr);
    auto* physics = world.subsystem<Physics>();
    Object* eyes = world.find("Main Camera");
    auto caption = [&] { return world.find("字幕")->getComponent<Text>()->text; };
    bool heardUnseen = false;
    std::string line;
    // Up to two minutes of game time, ending at the first frame where her steps are captioned
    // while something stands between her and the camera.
    for (int i = 0; i < 60 * 120 && !heardUnseen; ++i) {
        step();
        const std::string c = caption();
        if (c.find("Mauldra's footsteps") == std::string::npos) continue;
        RaycastHit hit;
        const vec3 from = eyes->position(), to = granny->position() + vec3(0, 1.5f, 0);
        // The ray aims 1.5 above her origin and stops 0.8 short of that point, so that her own
        // body is not taken for a wall: at a distance of 5 it reaches 4.2.
        const bool blocked = physics->raycast(from, glm::normalize(to - from), glm::distance(from, to) - 0.8f, &hit,
                                              everyLayerExcept({2, 3, 5, 7, 8, 9}));
        if (blocked && hit.object && hit.object->tag() != "奶奶") {
            heardUnseen = true;
            // Kept because the caption on screen changes with later frames.
            line = c;
        }
    }
    ASSERT_TRUE(heardUnseen) << "no caption of her steps from behind a wall or door in two minutes";
    // Only the opening of the bracket is matched, so further words may follow the direction.
    EXPECT_TRUE(line.find("(ahead") != std::string::npos || line.find("(behind") != std::string::npos ||
                line.find("(left") != std::string::npos || line.find("(right") != std::string::npos ||
                line.find("(above") != std::string::npos || line.find("(below") != std::string::npos)
        << line;

    // Gone from the house, her steps fade from the captions within their time on screen.
    granny->setActive(false);
    // 150 frames, the longest a caption of her last step may linger.
    step(int(60 * 2.5));
    EXPECT_EQ(caption().find("Mauldra's footsteps"), std::string::npos) << caption();

    // Turning captions off must clear the line within one frame.
    world.settings().setInt(设置::字幕, 0);
    step(1);
    EXPECT_EQ(caption(), "");
}

}  // namespace
