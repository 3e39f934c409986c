// The mirror view, the screen locks, the screen-sized rectangle, the watching pumpkin and the
// developer overlay (touch flag, time lock, B to reload, vase copies), in small scenes; and the
// launch switches reaching the overlay through the real program.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sys/wait.h>
#include <unistd.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/app/app.h"
#include "engine/audio/audio.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_system.h"
#include "game/ambience/developer_mode.h"
#include "game/ambience/mirror_camera.h"
#include "game/ambience/pumpkin.h"
#include "game/ambience/screen_fixes.h"
#include "game/scene_helpers.h"
#include "support/input_feed.h"
#include "support/world_fixture.h"

using namespace engine;

namespace {

// Runs small JSON scenes frame by frame, changes settings, input or fields between steps, and
// checks what the components did. The fixture clears the static 手机版b before and after each test,
// because a static outlives the world. Each test adds just the subsystems its scene needs, and
// does so before loading the scene. Key presses and clicks are queued as callbacks on the feed and
// take effect in the step that follows. The closing tests start the built game as a child process
// and read the JSON state it dumps.
class ScreenAidsTest : public fmtest::WorldTest {
protected:
    // Null until SetUp, where addFeed fills it in; tests use it directly for the screen size,
    // while keys go through the feed.
    Input* input = nullptr;
    fmtest::Feed* feed = nullptr;

    void SetUp() override {
        WorldTest::SetUp();
        开发者模式::手机版b = false;
        feed = fmtest::addFeed(world, input);
    }
    void TearDown() override { 开发者模式::手机版b = false; }
    void withUi() { world.addSubsystem(std::make_unique<UiSystem>(world)); }
    // One frame with the key held, then released.
    void tap(Key k) {
        // Press and release are queued for separate frames, so the game sees one whole frame with
        // the key down. Two frames have passed when this returns, and the key is up again.
        feed->next.push_back([k](Input& in) { in.setKey(k, true); });
        step();
        feed->next.push_back([k](Input& in) { in.setKey(k, false); });
        step();
    }
};

// --- Mirror -------------------------------------------------------------------------------------

// Sits after the mirror on the camera and records what the drawing would see.
class CullProbe : public Component {
public:
    // Both start at the value that fails the first check: the first row expects mirrored culling
    // while drawing and normal culling afterwards. A hook that never ran is therefore noticed.
    bool duringRender = false, afterRender = true;
    FIELDS(CullProbe)
    void onPreRender(Camera& c) override { duringRender = c.invertCulling(); }
    void onPostRender(Camera& c) override { afterRender = c.invertCulling(); }
};
// Registration is what lets the scene text below ask for the probe by its type name.
REGISTER_COMPONENT(CullProbe)

TEST_F(ScreenAidsTest, MirrorFollowsOnlyZeroAndOneAndFlipsProjectionAndCulling) {
    world.addSubsystem(Renderer::createNull(world, 1280, 720));
    loadText(R"({"name": "t", "objects": [
      {"name": "cam", "position": [1, 2, 3], "components": [{"type": "Camera"}, {"type": "MirrorCamera"}, {"type": "CullProbe"}]}]})");
    Object* o = world.find("cam");
    auto* cam = o->getComponent<Camera>();
    auto* mirror = o->getComponent<MirrorCamera>();
    auto* probe = o->getComponent<CullProbe>();
    // The scene text gives the mirror no camera, so it has to have found the one on its own
    // object.
    ASSERT_EQ(mirror->摄像机.get(), cam);

    // The rows share one scene, so their order matters: each starts from what the row before left.
    // 2 and -1 come after 1 and must stay mirrored, 7 comes after 0 and must stay plain, and the
    // last two rows flip both ways once more.
    struct Case {
        int setting;
        bool mirrored;
    };
    // Values other than 0 and 1 keep whatever the mirror was.
    for (Case c : {Case{1, true}, Case{2, true}, Case{-1, true}, Case{0, false}, Case{7, false}, Case{1, true}, Case{0, false}}) {
        SCOPED_TRACE(c.setting);
        world.settings().setInt("镜像", c.setting);
        // If the mirror did not reset the view, this shift of 50 along x would still be there when
        // the view is compared with the object's own pose below.
        cam->setWorldToCameraOverride(glm::translate(mat4(1), vec3(50, 0, 0)));  // a stale matrix from elsewhere
        step();
        EXPECT_EQ(mirror->Horizontal, c.mirrored);
        const mat4 shown = cam->projectionMatrix();
        EXPECT_EQ(cam->worldToCameraMatrix(), viewMatrix(o->position(), o->rotation())) << "the view was reset before culling";
        // Dropping the mirror's override gives the camera's own projection to compare with, so the
        // mirrored one had to be read first.
        cam->resetProjectionMatrix();
        const mat4 plain = cam->projectionMatrix();
        // Scaling x by -1 on the right negates the first column of the projection. That also
        // reverses the winding of every triangle on screen, which is why the culling has to flip
        // along with it. Factors of 1 and -1 lose no precision, so the matrices can be compared
        // exactly.
        EXPECT_EQ(shown, plain * glm::scale(mat4(1), vec3(c.mirrored ? -1 : 1, 1, 1)));
        EXPECT_EQ(probe->duringRender, c.mirrored);
        EXPECT_FALSE(probe->afterRender) << "culling is back to normal after the camera drew";
    }
}

// The render setup's pass runs for every drawing camera, after the camera's pre-render hooks
// (opaque geometry) and before its post-render ones.
class PassOrder : public Component {
public:
    // Stays null until the test hands over its list; the hooks record nothing before then.
    std::vector<std::string>* log = nullptr;
    FIELDS(PassOrder)
    void onPreRender(Camera& c) override {
        if (log) log->push_back(c.object()->name() + " pre");
    }
    void onPostRender(Camera& c) override {
        if (log) log->push_back(c.object()->name() + " post");
    }
};
REGISTER_COMPONENT(PassOrder)

TEST_F(ScreenAidsTest, RunsGetTheRenderSetupsPassAfterOpaqueForEveryCamera) {
    // A second world, apart from the fixture's, filled by the same installSubsystems call with
    // headless options. It shows that the pass is there without the test adding it.
    World run;
    AppOptions o;
    o.headless = true;
    installSubsystems(run, o);
    auto* r = run.subsystem<Renderer>();
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->passes().size(), 1u);
    EXPECT_EQ(r->passes()[0]->event(), RenderPassEvent::AfterOpaque);

    // The same hook in a test's own renderer, with a pass that tells when its steps ran.
    std::vector<std::string> log;
    // A local struct cannot reach the test's own local variables, so the list is passed in as a
    // pointer.
    struct Logged : RenderPass {
        std::vector<std::string>* log;
        explicit Logged(std::vector<std::string>* l) : log(l) {}
        const char* name() const override { return "logged"; }
        void setup(Camera& c) override { log->push_back(c.object()->name() + " setup"); }
        void execute(Camera& c) override { log->push_back(c.object()->name() + " execute"); }
        void cleanup(Camera& c) override { log->push_back(c.object()->name() + " cleanup"); }
    };
    // The world owns the renderer; this pointer is kept only to add the logging pass before the
    // first frame.
    auto* mine = static_cast<Renderer*>(world.addSubsystem(Renderer::createNull(world, 320, 180)));
    mine->addPass(std::make_unique<Logged>(&log));
    loadText(R"({"name": "t", "objects": [
      {"name": "a", "components": [{"type": "Camera", "depth": 0}, {"type": "PassOrder"}]},
      {"name": "b", "components": [{"type": "Camera", "depth": 1, "viewport": [0, 0, 0.5, 0.5]}, {"type": "PassOrder"}]}]})");
    // Set after loading and just before a single step, so the list holds exactly one frame.
    for (auto* p : world.findComponents<PassOrder>()) p->log = &log;
    step();
    // Comparing the whole list checks the order and also that nothing ran twice. The camera of
    // depth 0 finishes completely before the one of depth 1 starts, and b gets the pass too
    // although it covers only a quarter of the screen.
    EXPECT_EQ(log, (std::vector<std::string>{"a pre", "a setup", "a execute", "a cleanup", "a post",
                                              "b pre", "b setup", "b execute", "b cleanup", "b post"}));
}

// --- Screen locks and auto adjust ------------------------------------------------------------------

TEST_F(ScreenAidsTest, LocksKeepLandscapeAndTheHouseKeepsTheScreenAwake) {
    // Static so that the handler can use it without a capture, and so that it is still alive for
    // as long as the world keeps the handler. It is cleared because it would keep its entries if
    // the test were repeated in one process.
    static std::vector<ScreenPolicy> heard;
    heard.clear();
    world.system().screenHandler = [](const ScreenPolicy& p) { heard.push_back(p); };
    ScreenPolicy portrait;
    portrait.orientation = ScreenOrientation::Portrait;
    // This is the first of the two changes counted below; the lock that comes with the loaded
    // scene is the second, and the three frames after it must add none.
    world.system().setScreen(portrait);
    loadText(R"({"name": "t", "objects": [{"name": "fix", "components": [{"type": "修正相机"}]}]})");
    const ScreenPolicy& s = world.system().screen();
    EXPECT_EQ(s.orientation, ScreenOrientation::LandscapeLeft);
    EXPECT_TRUE(s.neverSleep);
    EXPECT_FALSE(s.autorotateToLandscapeLeft || s.autorotateToLandscapeRight || s.autorotateToPortrait || s.autorotateToPortraitUpsideDown);
    step(3);
    EXPECT_EQ(heard.size(), 2u) << "the device hears of changes, not of every frame";

    // The device turned behind the game's back: the next frame turns it back.
    ScreenPolicy turned = s;
    // A copy, because s refers to the live policy. Only the orientation differs, as if the device
    // alone had turned.
    turned.orientation = ScreenOrientation::PortraitUpsideDown;
    world.system().setScreen(turned);
    step();
    EXPECT_EQ(world.system().screen().orientation, ScreenOrientation::LandscapeLeft);
    EXPECT_TRUE(world.system().screen().neverSleep);
}

// The fix is checked twice: straight after loading, when the scene's 40 degree turn and size 2
// must already be gone, and after a frame that began with turn, size and projection all spoiled.
// It is the local rotation that must be zero; the rig's own tilt still applies to the camera.
TEST_F(ScreenAidsTest, MenuCameraFixUnturnsTheCameraAndResetsItsProjection) {
    loadText(R"({"name": "t", "objects": [
      {"name": "rig", "rotation": [9, -6, 0], "children": [
        {"name": "cam", "rotation": [0, 40, 0], "components": [{"type": "Camera", "orthographic": true, "orthographicSize": 2}, {"type": "MenuCameraFix"}]}]}]})");
    Object* o = world.find("cam");
    auto* cam = o->getComponent<Camera>();
    EXPECT_EQ(o->localRotation(), quat(1, 0, 0, 0));
    EXPECT_FLOAT_EQ(cam->orthographicSize, 5);
    // A diagonal of twos is a matrix that no orthographic projection can equal, since those end in
    // 1, so finding it gone proves the reset.
    cam->setProjectionOverride(mat4(2));
    o->setEuler({0, 90, 0});
    cam->orthographicSize = 1;
    step();
    EXPECT_EQ(o->localRotation(), quat(1, 0, 0, 0));
    EXPECT_FLOAT_EQ(cam->orthographicSize, 5);
    EXPECT_NE(cam->projectionMatrix(), mat4(2));
    EXPECT_EQ(world.system().screen().orientation, ScreenOrientation::LandscapeLeft);
}

TEST_F(ScreenAidsTest, AutoAdjustScalesTheRectangleWithTheScreen) {
    // The recorded size is this object's own; the one sized is the configured target.
    loadText(R"({"name": "t", "objects": [
      {"name": "target", "components": [{"type": "UiRect", "sizeDelta": [50, 50]}]},
      {"name": "self", "components": [{"type": "UiRect", "sizeDelta": [200, 100]},
        {"type": "自动调整", "缩放": "/target", "原始X缩放倍数": 1920, "原始Y缩放倍数": 1080}]}]})");
    auto* adjust = world.find("self")->getComponent<自动调整>();
    auto* target = world.find("target")->getComponent<UiRect>();
    // Read before any step: the original size is taken from this object's own rectangle on
    // loading, not from the target's 50 by 50.
    EXPECT_FLOAT_EQ(adjust->原始X缩放, 200);
    EXPECT_FLOAT_EQ(adjust->原始Y缩放, 100);
    // Each axis is the recorded size times screen over reference, independently of the other. At
    // 1280 x 720 that is 200 * 1280 / 1920 = 133.3 by 66.7; at 3840 x 1080 the width doubles to
    // 400 while the height stays 100.
    struct Case {
        vec2 screen, size;
    };
    for (Case c : {Case{{1920, 1080}, {200, 100}}, Case{{1280, 720}, {200.f * 1280 / 1920, 100.f * 720 / 1080}},
                   Case{{3840, 1080}, {400, 100}}, Case{{1000, 2160}, {200.f * 1000 / 1920, 200}}}) {
        input->setScreenSize(c.screen);
        step();
        EXPECT_FLOAT_EQ(target->size().x, c.size.x) << c.screen.x;
        EXPECT_FLOAT_EQ(target->size().y, c.size.y) << c.screen.y;
        EXPECT_FLOAT_EQ(adjust->X缩放, c.size.x);
    }
    // A reference of zero would give an infinite rectangle: that axis keeps its size.
    adjust->原始Y缩放倍数 = 0;
    input->setScreenSize({960, 540});
    step();
    // The width follows the new screen, 200 * 960 / 1920 = 100. The height is still the 200 left
    // by the last row, when the screen was 2160 high.
    EXPECT_FLOAT_EQ(target->size().x, 100);
    EXPECT_FLOAT_EQ(target->size().y, 200);
}

// --- Pumpkin --------------------------------------------------------------------------------------

TEST_F(ScreenAidsTest, PumpkinSoundsOnceButTurnsEveryFrameWithinFiveMetres) {
    world.addSubsystem(std::make_unique<Audio>(world, nullptr));
    loadText(R"({"name": "t", "assets": {"sound": {"笑": {"length": 0.5, "layers": [{"type": "tone"}]}}},
      "objects": [
        {"name": "eye", "position": [0, 1.6, 6]},
        {"name": "南瓜", "position": [0, 0.2, 0], "components": [
          {"type": "南瓜看向我", "玩家摄像头": "/eye", "发现音频": "笑"}, {"type": "AudioSource"}]}]})");
    Object* eye = world.find("eye");
    Object* pumpkin = world.find("南瓜");
    auto* look = pumpkin->getComponent<南瓜看向我>();
    auto* src = pumpkin->getComponent<AudioSource>();
    // Counts the one-shot sounds still playing on the source. A finished one drops out, so the 0.5
    // s clip has to outlast the twelve frames of the walk for the count of 1 below.
    auto shots = [&] {
        nlohmann::json j;
        src->dumpState(j);
        return j["oneShots"].size();
    };
    // The eye is 6 m off and 1.4 m higher, about 6.16 m in all, so out of range.
    step(2);
    EXPECT_FALSE(look->第一次发现);
    EXPECT_EQ(pumpkin->rotation(), quat(1, 0, 0, 0)) << "out of range it does not turn";
    EXPECT_EQ(shots(), 0u);

    // Round the pumpkin at 4 m, a step each frame: it faces the eye level, every frame.
    for (int i = 0; i < 12; ++i) {
        // Twelve turns of 30 degrees make a full circle. With the 1.4 m of height the distance is
        // about 4.24 m, inside the range all the way round.
        const float a = glm::radians(30.f * float(i));
        eye->setPosition({4 * std::sin(a), 1.6f, 4 * std::cos(a)});
        step();
        const vec3 f = pumpkin->forward();
        // Looking straight at the raised eye would tilt the pumpkin up by about a third (1.4 /
        // 4.24), so a level forward vector shows that the height is left out.
        EXPECT_NEAR(f.y, 0, 1e-5) << "turns about the vertical axis only";
        EXPECT_NEAR(f.x, std::sin(a), 1e-4) << i;
        EXPECT_NEAR(f.z, std::cos(a), 1e-4) << i;
    }
    EXPECT_TRUE(look->第一次发现);
    EXPECT_EQ(shots(), 1u) << "played once, not once a frame";

    // Away until the sound is over, then back: no second sound.
    eye->setPosition({0, 1.6f, 9});
    // One second is longer than the clip, so the count falls to 0 and any later shot could only be
    // a new one.
    runFor(1);
    EXPECT_EQ(shots(), 0u);
    const quat away = pumpkin->rotation();
    eye->setPosition({-3, 0.2f, 0});
    step(3);
    EXPECT_EQ(shots(), 0u);
    // The eye is now level with the pumpkin, so the distance is simply the 3 m along x.
    EXPECT_NEAR(look->距离, 3, 1e-4);
    EXPECT_NE(pumpkin->rotation(), away);
}

TEST_F(ScreenAidsTest, PumpkinRangeIsAtMostFiveMetres) {
    world.addSubsystem(std::make_unique<Audio>(world, nullptr));
    for (auto [d, seen] : {std::pair{4.99f, true}, std::pair{5.0f, true}, std::pair{5.01f, false}}) {
        SCOPED_TRACE(d);
        // Loaded afresh for each row, so that a flag set at 4.99 or 5 m cannot carry over into the
        // 5.01 m row.
        loadText(R"({"name": "t", "objects": [{"name": "eye"},
          {"name": "南瓜", "components": [{"type": "南瓜看向我", "玩家摄像头": "/eye"}]}]})");
        world.find("eye")->setPosition({d, 0, 0});
        step();
        EXPECT_EQ(world.find("南瓜")->getComponent<南瓜看向我>()->第一次发现, seen);
    }
}

// --- Developer overlay ------------------------------------------------------------------------------

TEST_F(ScreenAidsTest, OverlayPassCopiesThePhoneSwitchEveryFrameHeadless) {
    // Only the UI system is added and no renderer, so the pass has to do its copying without
    // anything being drawn.
    withUi();
    loadText(R"({"name": "t", "objects": [{"name": "dev", "components": [{"type": "开发者模式", "手机版": true}]}]})");
    auto* dev = world.find("dev")->getComponent<开发者模式>();
    step();
    EXPECT_TRUE(开发者模式::手机版b);
    EXPECT_FLOAT_EQ(dev->屏幕宽度, 1280);
    EXPECT_FLOAT_EQ(dev->屏幕高度, 720);
    dev->手机版 = false;
    for (int i = 0; i < 3; ++i) {
        开发者模式::手机版b = true;  // whatever anyone wrote in between, the pass writes it again
        step();
        EXPECT_FALSE(开发者模式::手机版b);
    }
}

TEST_F(ScreenAidsTest, LaunchSwitchesTurnOnTheOverlaysFields) {
    struct Case {
        bool touch, overlay;
    };
    for (Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        // Set before loading, because the fields are checked without a single step in between. The
        // four rows cover both switches in every combination, so neither can lean on the other.
        world.system().launch = {c.touch, c.overlay};
        loadText(R"({"name": "t", "objects": [{"name": "dev", "components": [{"type": "开发者模式"}]}]})");
        auto* dev = world.find("dev")->getComponent<开发者模式>();
        EXPECT_EQ(dev->手机版, c.touch);
        EXPECT_EQ(dev->游戏内UI, c.overlay);
        EXPECT_EQ(dev->显示键鼠, c.overlay);
    }
}

TEST_F(ScreenAidsTest, LeavingTheTimeLockRestoresExactlyOneEvenAfterAPause) {
    loadText(R"({"name": "t", "objects": [{"name": "dev", "components": [{"type": "开发者模式", "锁定时间": true, "时间": 0.3}]}]})");
    auto* dev = world.find("dev")->getComponent<开发者模式>();
    Time& t = world.time();
    step();
    EXPECT_FLOAT_EQ(t.timeScale(), 0.3f);
    // Goes with the lock: true while the lock holds, and false again after the pass that puts the
    // scale back to 1.
    EXPECT_TRUE(dev->刷新时间);
    t.setTimeScale(0.001f);  // the pause menu, while locked: the lock wins on the next pass
    step();
    EXPECT_FLOAT_EQ(t.timeScale(), 0.3f);

    dev->锁定时间 = false;
    t.setTimeScale(0.001f);  // paused again, then the lock is let go
    step();
    // Compared exactly: the release has to write 1 itself, not bring back the paused 0.001 or the
    // locked 0.3.
    EXPECT_EQ(t.timeScale(), 1.0f);
    EXPECT_FALSE(dev->刷新时间);
    // Once released the overlay leaves time alone: a later pause stays.
    t.setTimeScale(0.001f);
    step(2);
    EXPECT_FLOAT_EQ(t.timeScale(), 0.001f);
}

TEST_F(ScreenAidsTest, BReloadsTheHouseOnlyWhenAsked) {
    // The house, as far as this test is concerned: a marker in a scene named "Scene".
    namespace fs = std::filesystem;
    // The process id keeps test processes running side by side out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("fm-screenaids-" + std::to_string(::getpid()));
    fs::create_directories(dir / "scenes");
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before B can load it.
    std::ofstream(dir / "scenes" / "Scene.json") << R"({"name": "Scene", "objects": [{"name": "重进了"}]})";
    world.setAssetsDir(dir.string());

    for (bool asked : {false, true}) {
        SCOPED_TRACE(asked);
        loadText(std::string(R"({"name": "t", "objects": [{"name": "dev", "components": [{"type": "开发者模式", "按B重进": )") +
                 (asked ? "true" : "false") + "}]}]}");
        step();
        tap(Key::A);
        // The loaded text calls itself "t", but scenes brought in through loadText go by the name
        // "test" here.
        EXPECT_EQ(world.sceneName(), "test") << "another key does nothing";
        tap(Key::B);
        EXPECT_EQ(world.sceneName(), asked ? "Scene" : "test");
        // The marker exists only in the file on disk, so finding it shows that the scene was
        // really loaded and not just renamed.
        EXPECT_EQ(world.find("重进了") != nullptr, asked);
    }
    fs::remove_all(dir);
}

TEST_F(ScreenAidsTest, VaseButtonsDropCopiesAtTheDropPoint) {
    world.addSubsystem(std::make_unique<Physics>(world));
    withUi();
    loadText(R"({"name": "t", "objects": [
      {"name": "eye", "position": [0, 1.6, 0]},
      {"name": "丢弃位置", "position": [2, 1.5, 1], "rotation": [0, 90, 0]},
      {"name": "模板", "active": false, "children": [
        {"name": "丢弃花瓶", "scale": [0.2, 0.3, 0.2], "components": [{"type": "BoxCollider"}, {"type": "Rigidbody", "mass": 1}]},
        {"name": "丢弃蓝色花瓶", "scale": [0.2, 0.3, 0.2], "components": [{"type": "BoxCollider"}, {"type": "Rigidbody", "mass": 1}]},
        {"name": "丢弃爷爷花瓶", "scale": [0.2, 0.3, 0.2], "components": [{"type": "BoxCollider"}, {"type": "Rigidbody", "mass": 1}]}]},
      {"name": "玩家交互", "components": [{"type": "拾取", "拾取物品": "/eye", "丢弃位置": "/丢弃位置",
        "丢弃花瓶": "/模板/丢弃花瓶", "丢弃蓝色花瓶": "/模板/丢弃蓝色花瓶", "丢弃爷爷花瓶": "/模板/丢弃爷爷花瓶"}]},
      {"name": "dev", "components": [{"type": "开发者模式", "游戏内UI": true, "拾取物品": "/玩家交互"}]}]})");
    auto* dev = world.find("dev")->getComponent<开发者模式>();
    // Screen 1280 x 720; clicks at the buttons' centres, in window pixels from the top left.
    auto click = [&](float xPercent, float yPercent) { fmtest::clickAt(*feed, [&] { step(); }, xPercent, yPercent); };
    // One frame first, so the overlay has run before the first click arrives.
    step();
    // Percentages count from the bottom left: 12.5 % up is 720 - 90 = 630 pixels from the top, and
    // 73 % across is 934.4.
    click(73, 12.5f);  // where the blue vase's button will be: the list is shut
    EXPECT_EQ(world.find("丢弃蓝色花瓶(Clone)"), nullptr);
    click(84, 7.5f);  // the list toggle
    EXPECT_TRUE(dev->克隆列表打开);

    // The three buttons share one column and lie 5 % apart, at 666, 630 and 594 pixels from the
    // top.
    struct Case {
        float y;
        const char* made;
    };
    for (Case c : {Case{7.5f, "丢弃花瓶(Clone)"}, Case{12.5f, "丢弃蓝色花瓶(Clone)"}, Case{17.5f, "丢弃爷爷花瓶(Clone)"}}) {
        SCOPED_TRACE(c.made);
        // Counted anew for each row, as copies from earlier rows stay in the scene.
        const size_t before = world.findComponents<Rigidbody>().size();
        click(73, c.y);
        EXPECT_EQ(world.findComponents<Rigidbody>().size(), before + 1) << "one copy a press";
        Object* copy = world.find(c.made);
        ASSERT_NE(copy, nullptr);
        // Still exactly at the drop point after the click's three frames, which fits a copy made
        // in the last of them, on release, before physics has moved it.
        EXPECT_EQ(copy->position(), vec3(2, 1.5f, 1));
        step(2);  // made in the overlay pass, after this frame's physics
        // Pushed along the drop point's forward (+x here), falling from where it was made.
        const vec3 v = copy->getComponent<Rigidbody>()->velocity();
        EXPECT_GT(v.x, 1);
        EXPECT_NEAR(v.z, 0, 1e-3);
        EXPECT_GT(copy->position().x, 2);
        EXPECT_NEAR(copy->position().z, 1, 1e-3);
    }
    // The call the buttons make, straight: at the drop point with its turn.
    Object* direct = dev->放出副本(world.scene()->findPath("/模板/丢弃花瓶"));
    ASSERT_NE(direct, nullptr);
    EXPECT_EQ(direct->position(), vec3(2, 1.5f, 1));
    // A quaternion and its negative are the same rotation, so the dot product may come out as 1 or
    // -1.
    EXPECT_NEAR(glm::abs(glm::dot(direct->rotation(), eulerToQuat({0, 90, 0}))), 1, 1e-5);
    // Nothing to copy, or nowhere to put it: nothing made.
    EXPECT_EQ(dev->放出副本(nullptr), nullptr);
    world.destroy(world.find("丢弃位置"));
    // A frame passes so that the drop point is really gone before the next copy is asked for.
    step();
    EXPECT_EQ(dev->放出副本(world.scene()->findPath("/模板/丢弃花瓶")), nullptr);
}

// --- Through the program ----------------------------------------------------------------------------

nlohmann::json runDump(const std::string& args) {
    namespace fs = std::filesystem;
    // Holds both the dump and the settings folder. With its own settings folder, a run neither
    // reads nor changes the settings of a real game, and since everything is deleted at the end,
    // one run's settings cannot reach the next.
    const fs::path dir = fs::temp_directory_path() / ("fm-screenaids-cli-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path dump = dir / "d.json";
    // Error output is merged into standard output, so a failed run shows all of its messages in
    // the assertion below.
    const std::string cmd = std::string(FM_GAME_BINARY) + " --scene-dir " FM_SOURCE_DIR "/tests/scenes --headless --settings-dir " + (dir / "s").string() + " --dump " +
                            dump.string() + " " + args + " 2>&1";
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    // The output was read to its end first; a child blocked on a full pipe would never exit. The
    // result is a wait status, and the exit code in it means something only if the child ended by
    // itself.
    const int status = pclose(p);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
    nlohmann::json j;
    // Parsing without exceptions: broken text gives a discarded value and a missing file leaves
    // null. The stream closes with this statement, before the folder is removed.
    if (std::ifstream in(dump); in) j = nlohmann::json::parse(in, nullptr, false);
    fs::remove_all(dir);
    return j;
}

// Returns the fields of the first match. If the object or component is not there the result is
// null, which equals neither true nor false, so a check on it cannot pass by accident.
nlohmann::json fieldsOf(const nlohmann::json& dump, const std::string& object, const std::string& type) {
    for (auto& o : dump["objects"])
        if (o["name"] == object)
            for (auto& c : o["components"])
                if (c["type"] == type) return c["fields"];
    return {};
}

// Each switch gets its own run and must leave the other's effect off; the plain run shows that
// both are off by default.
TEST(ScreenAidsProgram, TouchAndOverlaySwitchesReachTheOverlay) {
    const auto plain = runDump("--scene screen_aids_test --frames 3");
    EXPECT_EQ(plain["flags"]["开发者模式.手机版b"], false);
    EXPECT_EQ(fieldsOf(plain, "开发者模式", "开发者模式")["游戏内UI"], false);

    const auto touch = runDump("--scene screen_aids_test --frames 3 --touch");
    EXPECT_EQ(touch["flags"]["开发者模式.手机版b"], true);
    EXPECT_EQ(fieldsOf(touch, "开发者模式", "开发者模式")["游戏内UI"], false);

    // The mirror setting rides along in this run to show that a value given by --set reaches the
    // camera's component.
    const auto overlay = runDump("--scene screen_aids_test --frames 3 --dev-overlay --set 镜像=1");
    const auto dev = fieldsOf(overlay, "开发者模式", "开发者模式");
    EXPECT_EQ(dev["游戏内UI"], true);
    EXPECT_EQ(dev["显示键鼠"], true);
    EXPECT_EQ(overlay["flags"]["开发者模式.手机版b"], false);
    EXPECT_EQ(fieldsOf(overlay, "Main Camera", "MirrorCamera")["Horizontal"], true);
}

}  // namespace
