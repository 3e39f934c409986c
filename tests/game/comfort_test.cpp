// Comfort and picture options: each switch takes its effect out of the picture (frames compared),
// brightness lifts the dark, and no flash comes more than three times a second.
#include <gtest/gtest.h>

#include "engine/anim/animation_system.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui_system.h"
#include "game/frontend/player_options.h"
#include "game/player/player_death.h"
#include "game/state/settings_keys.h"
#include "support/offscreen_fixture.h"

using namespace engine;

namespace {

// Draws a small room off screen and compares whole frames byte for byte, with an option on and
// then off. For that the picture must hold still: vignette, grain, bloom and occlusion are
// disabled in the profile, since moving grain alone would make two frames differ. Chromatic
// aberration stays enabled at intensity 0, ready for flash() to raise. The head that shakes is not
// the camera's parent, so a hit can change the picture through the blood panel but not through
// movement.
class ComfortTest : public fmtest::OffscreenTest {
protected:
    PostProcessVolume* volume = nullptr;

    void SetUp() override {
        OffscreenTest::SetUp();
        // Without a renderer the lines below would follow a null pointer, so the scene is not
        // built and volume stays null.
        if (!renderer) return;
        world.addSubsystem(std::make_unique<UiSystem>(world));
        offerUiDrawBackend(renderer->uiDrawBackend());
        world.addSubsystem(std::make_unique<AnimationSystem>());
        renderer->settings().fog = FogMode::None;
        renderer->setQualityLevel(5);
        // A grey room with a white box: edges for the colour fringes, darks for the brightness.
        loadText(R"({"objects": [
          {"name": "Main Camera", "position": [0, 0, -4], "components": [{"type": "Camera", "clear": "color", "clearColor": [0.05, 0.05, 0.05, 1]}]},
          {"name": "box", "components": [{"type": "MeshRenderer", "mesh": "box", "material": {"color": [1, 1, 1, 1], "emission": [0.8, 0.8, 0.8]}}]},
          {"name": "post", "components": [{"type": "PostProcessVolume", "isGlobal": true, "profile": {
            "hasChromaticAberration": true, "chromaticAberration": {"intensity": 0},
            "hasVignette": true, "vignette": {"enabled": false}, "hasGrain": true, "grain": {"enabled": false},
            "hasBloom": true, "bloom": {"enabled": false}, "hasAmbientOcclusion": true, "ambientOcclusion": {"enabled": false}}}]},
          {"name": "画布", "components": [{"type": "Canvas"}], "children": [
            {"name": "血幕", "components": [{"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
              {"type": "FadePanel", "color": [0.7, 0, 0, 0]}]}]},
          {"name": "头", "components": [{"type": "Animation", "clips": ["playerHurt"], "playAutomatically": false}]},
          {"name": "游戏控制", "components": [{"type": "玩家死亡", "血幕": "/画布/血幕", "玩家摄像头动画": "/头"}]}
        ], "assets": {"clip": {"playerHurt": {"length": 0.4, "curves": [
          {"property": "position", "keys": [[0, [0, 0, 0]], [0.1, [0.2, -0.1, 0]], [0.4, [0, 0, 0]]]}]}}}})");
        volume = world.find("post")->getComponent<PostProcessVolume>();
    }
    // Hands back a copy of the pixels, so a frame kept by a test is not overwritten by the next
    // draw.
    std::vector<uint8_t> frame() {
        EXPECT_TRUE(drawFrame());
        return px;
    }
    void flash(float ca) { volume->profile.chromaticAberration.intensity = ca; }
};

TEST_F(ComfortTest, TheChromaticFlashSwitchedOffLeavesThePlainPicture) {
    flash(0);
    const auto plain = frame();
    // Far enough apart that the limiter lets each one through.
    runFor(0.5);
    flash(1);
    const auto fringed = frame();
    EXPECT_NE(fringed, plain) << "the flash shows";
    renderer->playerPicture().chromaticFlash = false;
    // The wait keeps the limiter out of it: a flash held back for coming too soon would also leave
    // the plain picture.
    runFor(0.5);
    // Drawing once at 0 makes the following 1 a new flash rather than the old one still showing.
    flash(0);
    frame();
    flash(1);
    EXPECT_EQ(frame(), plain);
}

TEST_F(ComfortTest, BloodOnTheScreenSwitchedOffIsNeverDrawn) {
    auto* death = world.find("游戏控制")->getComponent<玩家死亡>();
    auto* blood = world.find("血幕")->getComponent<FadePanel>();
    const auto plain = frame();
    world.settings().setInt(设置::屏幕血迹, 0);
    death->startSequence(death->受伤延迟());
    EXPECT_EQ(frame(), plain);
    // The panel itself stays clear, so the equal frames are not just a matter of timing.
    EXPECT_EQ(blood->alpha(), 0.0f);
    world.settings().setInt(设置::屏幕血迹, 1);
    death->startSequence(death->受伤延迟());
    EXPECT_NE(frame(), plain) << "on, the hit reddens the screen";
}

TEST_F(ComfortTest, CameraShakeSwitchedOffLeavesTheHeadStill) {
    auto* death = world.find("游戏控制")->getComponent<玩家死亡>();
    Object* head = world.find("头");
    // Starts a hit and returns the farthest the head gets from its origin in 20 steps. The clip
    // peaks at (0.2, -0.1, 0), about 0.22 away, well over the 0.05 asked for.
    auto shake = [&] {
        death->startSequence(death->受伤延迟());
        float most = 0;
        for (int i = 0; i < 20; ++i) {
            step();
            most = std::max(most, glm::length(head->localPosition()));
        }
        return most;
    };
    EXPECT_GT(shake(), 0.05f);
    step(30);  // the shake runs out
    world.settings().setInt(设置::镜头震动, 0);
    // Exactly 0 can be asked because the clip ends at the origin; without the wait above, the tail
    // of the first shake would be measured here.
    EXPECT_EQ(shake(), 0.0f);
}

TEST_F(ComfortTest, BrightnessLiftsTheDarkEndAndTheCalibrationShowsTheSameCurve) {
    const auto normal = frame();
    renderer->playerPicture().brightness = 1.6f;
    const auto bright = frame();
    // The corner is the dark clear colour.
    EXPECT_GT(int(bright[0]), int(normal[0]) + 10);
    // At brightness 1 the curve returns its input unchanged, so the default setting does not alter
    // the picture.
    EXPECT_EQ(Renderer::brightened(0.3f, 1), 0.3f);
    EXPECT_GT(Renderer::brightened(0.05f, 1.6f), 0.1f);
    EXPECT_EQ(Renderer::brightened(1, 1.6f), 1.0f) << "white stays white";
}

// Feeds the limiter plain numbers and times in seconds, with no renderer, and counts how often its
// output rises past one half.
TEST(FlashLimiter, AFlickerIsHeldToThreeFlashesASecond) {
    FlashLimiter limit;
    int flashes = 0;
    bool was = false;
    // A 10 Hz on-off flicker for two seconds at 60 frames a second.
    for (int f = 0; f < 120; ++f) {
        // Three frames on and three off make a cycle of six frames, so 20 flashes go in over the
        // two seconds and at most 6 may come out.
        const float in = (f / 3) % 2 == 0 ? 1.0f : 0.0f;
        const bool high = limit.limit(in, f / 60.0) >= 0.5f;
        // Counts rising edges, so a flash lasting several frames adds one.
        flashes += high && !was;
        was = high;
    }
    EXPECT_LE(flashes, 6);
    EXPECT_GE(flashes, 5) << "slowed, not stopped";
    // A steady light is one flash, however long.
    FlashLimiter steady;
    EXPECT_EQ(steady.limit(1, 0), 1.0f);
    // The second sample comes well within a third of a second of the first and still passes in
    // full: a light that stays on is not cut.
    EXPECT_EQ(steady.limit(1, 0.05), 1.0f);
}

}  // namespace
