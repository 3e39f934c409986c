// The touch controls in the real house: the stick walks the player, the buttons crouch and hide.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/app/app.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/render/components.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_system.h"
#include "game/ambience/developer_mode.h"
#include "game/frontend/long_press.h"
#include "game/frontend/swipe_look.h"
#include "game/frontend/touch_layout.h"
#include "game/frontend/touch_panel.h"
#include "game/frontend/touch_stick.h"
#include "game/house/day_controller.h"
#include "game/player/hiding.h"
#include "game/player/player_control.h"
#include "game/player/player_death.h"
#include "support/house_support.h"
#include "support/input_feed.h"
#include "support/world_fixture.h"

using namespace engine;

namespace {

// --- The real house ----------------------------------------------------------------------------

class HouseTouch : public ::testing::Test {
protected:
    World world;
    // Borrowed pointer: SetUp moves the feed itself into Input, and finger() queues touches
    // through this one.
    fmtest::Feed* feed = nullptr;
    // Fixed frame length, so 60 steps make one simulated second whatever the speed of the machine.
    const double dt = 1.0 / 60.0;

    // Loads the house headless with the touch controls in it, then puts the shared flags into a
    // known state. The scene must be entered before setTouchMode runs, because that call looks up
    // components in the world.
    void SetUp() override {
        const std::string assets = std::string(FM_SOURCE_DIR) + "/assets";
        std::ifstream touch(assets + "/scenes/house/touch.json");
        ASSERT_TRUE(touch.good()) << "assets/scenes/house/touch.json is missing";
        std::ifstream f(assets + "/scenes/Scene.json");
        std::stringstream text;
        text << f.rdbuf();
        nlohmann::json scene = nlohmann::json::parse(text.str());
        bool included = false;
        // Objects without an "include" key read as "", so they never match. The file is appended
        // only when no entry names it, which keeps the controls from being listed twice.
        for (auto& o : scene["objects"]) included |= o.value("include", "") == "scenes/house/touch.json";
        if (!included) scene["objects"].push_back({{"include", "scenes/house/touch.json"}});

        Input* in = fmtest::installHeadless(world);
        auto source = std::make_unique<fmtest::Feed>();
        // Taken before the move below, which leaves source null.
        feed = source.get();
        in->addSource(std::move(source));
        SceneLoader loader(world);
        world.enterScene(loader.loadText(scene.dump(), "Scene", assets + "/scenes/Scene.json"));
        // These flags are static and outlive the world, so a value left by an earlier test would
        // carry over into this one.
        开始新一天::暂停游戏 = false;
        玩家死亡::玩家死亡判断 = false;
        setTouchMode(true);
    }
    // Clears the static state that destroying the world does not reset, so the next test starts
    // with no touch mode, a centred stick and nobody hiding.
    void TearDown() override {
        setTouchMode(false);
        摇杆滑动::最终方位 = vec2(0);
        躲藏模块::躲藏 = 躲藏模块::躲藏床 = 躲藏模块::躲藏箱子 = 躲藏模块::出来 = 躲藏模块::消除按钮 = false;
    }
    // Steps up to 1200 frames, 20 simulated seconds, and returns as soon as "Player" can be found.
    // Gives null on timeout, so callers must check the result.
    Object* wakeUp() {
        for (int i = 0; i < 60 * 20; ++i) {
            step();
            if (Object* p = world.find("Player")) return p;
        }
        return nullptr;
    }
    // Presses and releases in separate frames, so the UI gets a frame with the finger down. A
    // failed ASSERT here leaves only this helper, and the calling test carries on.
    void tap(const std::string& path) {
        Object* o = world.scene()->findPath(path);
        ASSERT_NE(o, nullptr) << path;
        const vec2 at = o->getComponent<UiRect>()->screenPosition();
        finger(7, TouchPhase::Began, at);
        step();
        finger(7, TouchPhase::Ended, at);
        step();
    }
    // The developer overlay copies its field into the flag every pass: set both.
    void setTouchMode(bool on) {
        开发者模式::手机版b = on;
        for (auto* d : world.findComponents<开发者模式>(true)) d->手机版 = on;
    }
    void step() { world.runFrame(dt); }
    // Counts on the world's clock in whole frames, so it can overrun by part of a frame.
    void runFor(double s) {
        const double end = world.time().time() + s;
        while (world.time().time() < end) step();
    }
    // Only queues the touch; a step() has to follow for it to reach Input. The lambda copies its
    // arguments because it runs after this call has returned.
    void finger(int id, TouchPhase ph, vec2 p) { feed->next.push_back([=](Input& in) { in.touch(id, ph, p); }); }
};

TEST_F(HouseTouch, TheStickWalksThePlayerForward) {
    Object* root = world.scene()->findPath("/手机版图标");
    ASSERT_NE(root, nullptr) << "touch.json has no 手机版图标 canvas";
    Object* baseObj = world.scene()->findPath("/手机版图标/手机版摇杆");
    ASSERT_NE(baseObj, nullptr);
    Object* player = wakeUp();
    ASSERT_NE(player, nullptr) << "the player never woke up";
    runFor(0.5);
    EXPECT_TRUE(root->getComponent<Canvas>()->enabled()) << "the controls show in the touch mode";

    auto* base = baseObj->getComponent<UiRect>();
    const vec2 centre = base->screenPosition();
    // Taken before the finger goes down, so the whole walk is measured against the facing at the
    // start.
    const vec3 start = player->position(), forward = player->forward();
    finger(0, TouchPhase::Began, centre);
    step();
    finger(0, TouchPhase::Moved, centre + vec2(0, 400));  // far up: full speed forward
    step();
    // The finger is 400 above the centre but the stick reports 150, its limit of travel.
    EXPECT_NEAR(摇杆滑动::最终方位.y, 150, 1e-3);
    runFor(0.5);  // the bedroom wall is about 4 m ahead
    const vec3 moved = player->position() - start;
    // The dot product keeps only the distance along the starting direction: 6 * 0.5 = 3 m. The
    // frame stepped after the drag can add 6 / 60 = 0.1 m, which the tolerance covers.
    EXPECT_NEAR(glm::dot(moved, forward), 3.0f, 0.3f) << "6 m/s for half a second";
    EXPECT_LT(std::abs(glm::dot(moved, player->right())), 0.3f) << "straight ahead";

    finger(0, TouchPhase::Ended, centre + vec2(0, 400));
    step();
    EXPECT_EQ(摇杆滑动::最终方位, vec2(0));
    // Time to come to rest before the standing point is recorded.
    runFor(0.2);
    const vec3 stop = player->position();
    runFor(0.5);
    // Compares x and z only, so a change of height does not count as walking.
    EXPECT_LT(glm::length(vec2(player->position().x - stop.x, player->position().z - stop.z)), 0.01f) << "let go: the player stands";

    setTouchMode(false);
    runFor(0.1);
    EXPECT_FALSE(root->getComponent<Canvas>()->enabled());
}

TEST_F(HouseTouch, TheButtonsCrouchAndHide) {
    Object* player = wakeUp();
    ASSERT_NE(player, nullptr) << "the player never woke up";
    runFor(0.5);
    auto* control = player->getComponent<玩家控制>();
    tap("/手机版图标/手机版蹲下");
    EXPECT_TRUE(control->蹲下) << "nothing in the house's other canvases covers the button";
    runFor(0.5);

    // The player wakes inside the bedroom bed's volume.
    tap("/手机版图标/手机版躲藏");
    EXPECT_TRUE(躲藏模块::躲藏床);
    runFor(1);
    // The same button again: the first tap got the player into the bed, this one gets him out.
    tap("/手机版图标/手机版躲藏");
    EXPECT_FALSE(躲藏模块::躲藏);
    // The crouch button was tapped only once, so it is leaving the bed that cleared the flag.
    EXPECT_FALSE(control->蹲下) << "leaving the bed stands the player up";
}

}  // namespace
