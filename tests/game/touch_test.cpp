// Touch controls: the layout switch, the stick, swipe look, the drag panel and the long press, on
// small canvases fed with scripted fingers. The walk through the real house on the stick is in
// tests/play/touch_house_test.cpp.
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
#include "support/input_feed.h"
#include "support/world_fixture.h"

using namespace engine;

namespace {

// Plays scripted fingers and mouse events into Input one frame at a time and reads back what the
// touch components hold afterwards. A test queues events through finger or feed->next and the
// following step delivers them, so results can be checked right after that step. TouchTest starts
// each test with a new canvas on a 1920 x 1080 screen, and the fixtures derived from it add the
// component under test. The stick's output 最终方位 and the touch mode flag 手机版b are static and
// outlive the world, which is why they are cleared both before and after a test.
float signedDeg(float a) {
    a = wrap360(a);
    // 350 becomes -10, so angles on either side of zero compare as neighbours; 180 itself stays
    // 180.
    return a > 180 ? a - 360 : a;
}

class TouchTest : public fmtest::WorldTest {
protected:
    Input* input = nullptr;
    fmtest::Feed* feed = nullptr;
    Object* canvas = nullptr;

    void SetUp() override {
        WorldTest::SetUp();
        feed = fmtest::addFeed(world, input);
        input->setScreenSize({1920, 1080});  // one canvas unit is one pixel
        world.addSubsystem(std::make_unique<UiSystem>(world));
        canvas = world.createObject("Canvas");
        canvas->addComponent<Canvas>();
        摇杆滑动::最终方位 = vec2(0);
        开发者模式::手机版b = false;
    }
    void TearDown() override {
        摇杆滑动::最终方位 = vec2(0);
        开发者模式::手机版b = false;
    }
    // Only queues the event: the lambda copies id, phase and position because it runs later,
    // inside the next step. Two calls before one step put both fingers in the same frame.
    void finger(int id, TouchPhase ph, vec2 p) { feed->next.push_back([=](Input& in) { in.touch(id, ph, p); }); }
    // Makes a UI object anchored to a single point. The active flag is applied before the rect is
    // added, so an object created inactive can be given further components and fields before it is
    // switched on.
    UiRect* element(Object* parent, const std::string& name, vec2 anchor, vec2 pos, vec2 size, bool active = true) {
        Object* o = world.createObject(name, parent);
        o->setActive(active);
        auto* r = o->addComponent<UiRect>();
        r->anchorMin = r->anchorMax = anchor;
        r->anchoredPosition = pos;
        r->sizeDelta = size;
        return r;
    }
};

// --- Layout switch ---------------------------------------------------------------------------

using TouchLayout = TouchTest;

TEST_F(TouchLayout, EachLayoutPlacesItsPositionsAndSharedControlsMoveTogether) {
    // The canvas is off while the references and positions are filled in, so the switch first runs
    // with all of them set.
    canvas->setActive(false);
    auto* sw = canvas->addComponent<触控切换>();
    struct Control {
        Ref<UiRect>* slot;
        const char* name;
        // Indexed by the layout number: 0 is the plain position, 1 the X one, 2 the Z one and 3
        // the ZX one.
        vec2* positions[4];
    };
    // Rows that repeat the same four pointers are controls that share a spot, such as the six that
    // use 开枪位置.
    const std::vector<Control> controls = {
        {&sw->蹲下, "蹲下", {&sw->蹲下位置, &sw->X蹲下位置, &sw->Z蹲下位置, &sw->ZX蹲下位置}},
        {&sw->起立, "起立", {&sw->蹲下位置, &sw->X蹲下位置, &sw->Z蹲下位置, &sw->ZX蹲下位置}},
        {&sw->摇杆, "摇杆", {&sw->摇杆位置, &sw->X摇杆位置, &sw->Z摇杆位置, &sw->ZX摇杆位置}},
        {&sw->开门, "开门", {&sw->开门位置, &sw->X开门位置, &sw->Z开门位置, &sw->ZX开门位置}},
        {&sw->拾取, "拾取", {&sw->开门位置, &sw->X开门位置, &sw->Z开门位置, &sw->ZX开门位置}},
        {&sw->设置, "设置", {&sw->设置位置, &sw->X设置位置, &sw->Z设置位置, &sw->ZX设置位置}},
        {&sw->躲藏, "躲藏", {&sw->躲藏位置, &sw->X躲藏位置, &sw->Z躲藏位置, &sw->ZX躲藏位置}},
        {&sw->猎枪开枪, "猎枪开枪", {&sw->开枪位置, &sw->X开枪位置, &sw->Z开枪位置, &sw->ZX开枪位置}},
        {&sw->双管猎枪开枪, "双管猎枪开枪", {&sw->开枪位置, &sw->X开枪位置, &sw->Z开枪位置, &sw->ZX开枪位置}},
        {&sw->弩开枪, "弩开枪", {&sw->开枪位置, &sw->X开枪位置, &sw->Z开枪位置, &sw->ZX开枪位置}},
        {&sw->使用遥控器, "使用遥控器", {&sw->开枪位置, &sw->X开枪位置, &sw->Z开枪位置, &sw->ZX开枪位置}},
        {&sw->使用防狼喷雾, "使用防狼喷雾", {&sw->开枪位置, &sw->X开枪位置, &sw->Z开枪位置, &sw->ZX开枪位置}},
        {&sw->使用扫帚, "使用扫帚", {&sw->开枪位置, &sw->X开枪位置, &sw->Z开枪位置, &sw->ZX开枪位置}},
        {&sw->扫帚进度条, "扫帚进度条", {&sw->进度条位置, &sw->X进度条位置, &sw->Z进度条位置, &sw->ZX进度条位置}},
        {&sw->防狼喷雾进度条, "防狼喷雾进度条", {&sw->进度条位置, &sw->X进度条位置, &sw->Z进度条位置, &sw->ZX进度条位置}},
        {&sw->双管猎枪子弹, "双管猎枪子弹", {&sw->子弹位置, &sw->X子弹位置, &sw->Z子弹位置, &sw->ZX子弹位置}},
    };
    // Distinct positions for every group and layout, so a crossed wire shows.
    int n = 0;
    for (const Control& c : controls) {
        // Starts at (-1, -1), which no layout uses, so a control that is not moved fails the first
        // comparison.
        c.slot->reset(element(canvas, c.name, vec2(0.5f), vec2(-1), vec2(50)));
        // x encodes the layout and y the row. In a shared group the last row wins: 蹲下 writes (1,
        // 1) for layout 0, then 起立 overwrites it with (1, 2), and both are later compared with (1,
        // 2) through the same pointer.
        for (int l = 0; l < 4; ++l) *c.positions[l] = vec2(float(100 * l + 1), float(n + 1));
        ++n;
    }
    canvas->setActive(true);
    for (int layout : {0, 1, 2, 3}) {
        world.settings().setInt("手机版触控", layout);
        step();
        for (const Control& c : controls)
            EXPECT_EQ((*c.slot)->anchoredPosition, *c.positions[layout]) << c.name << " in layout " << layout;
    }
    // Out of range: everything stays where layout 3 put it.
    for (int bad : {4, -1}) {
        world.settings().setInt("手机版触控", bad);
        step();
        for (const Control& c : controls)
            EXPECT_EQ((*c.slot)->anchoredPosition, *c.positions[3]) << c.name << " after " << bad;
    }
}

TEST_F(TouchLayout, TheCanvasShowsOnlyInTheTouchMode) {
    canvas->addComponent<触控切换>();
    auto* c = canvas->getComponent<Canvas>();
    step();
    EXPECT_FALSE(c->enabled());
    EXPECT_TRUE(canvas->activeSelf()) << "the switch keeps running to bring it back";
    开发者模式::手机版b = true;
    step();
    EXPECT_TRUE(c->enabled());
    开发者模式::手机版b = false;
    step();
    EXPECT_FALSE(c->enabled());
}

// --- Stick -----------------------------------------------------------------------------------

class TouchStick : public TouchTest {
protected:
    UiRect* base = nullptr;
    UiRect* knob = nullptr;
    摇杆滑动* stick = nullptr;

    // A base of 300 x 300 centred at (300, 300) on the screen, the knob at its middle.
    void build(vec2 screen) {
        input->setScreenSize(screen);
        // Anchored to the screen's lower left corner, the base covers 150 to 450 canvas units on
        // both axes.
        base = element(canvas, "底座", vec2(0), vec2(300), vec2(300));
        // The knob is created inactive and switched on only after 背景 and 最大距离 are set, so the
        // stick does not run without them.
        knob = element(base->object(), "滑块", vec2(0.5f), vec2(0), vec2(100), false);
        stick = knob->object()->addComponent<摇杆滑动>();
        stick->背景.reset(base);
        // Half the base's width, so the knob's centre can reach the edge of the base but not pass
        // it.
        stick->最大距离 = 150;
        knob->object()->setActive(true);
        step();
    }
    // In screen pixels, while 最终方位 is in canvas units; the two agree only where the canvas scale
    // is 1.
    vec2 knobOffset() const { return knob->screenPosition() - base->screenPosition(); }
};

TEST_F(TouchStick, ATouchThatBeginsOutsideTheBaseNeverMovesIt) {
    // A leftover from an earlier stick, to show that a new one clears the static value.
    摇杆滑动::最终方位 = vec2(7, 7);
    build({1920, 1080});
    EXPECT_EQ(摇杆滑动::最终方位, vec2(0)) << "a new stick starts at rest";
    finger(0, TouchPhase::Began, {700, 300});
    step();
    // The first point is still outside, the other three are over the base: ownership is decided
    // where the touch begins, so sliding in does not count.
    for (vec2 p : {vec2(500, 300), vec2(320, 310), vec2(300, 300), vec2(250, 280)}) {
        finger(0, TouchPhase::Moved, p);
        step();
        EXPECT_FALSE(stick->触摸在摇杆上);
        EXPECT_EQ(摇杆滑动::最终方位, vec2(0));
        EXPECT_EQ(knobOffset(), vec2(0));
    }
}

TEST_F(TouchStick, TheKnobFollowsTheFingerUpToTheMaximumDistance) {
    // Offsets are canvas units: on a half-size screen the same travel takes half the pixels.
    struct Case {
        vec2 screen, movePixels, offset;
    };
    // Lengths up to 150 pass unchanged, longer ones keep their direction and are cut to 150. (-90,
    // -120) is exactly 150 long and stays whole. At 960 x 540 a pixel is two units, so (40, 30)
    // becomes (80, 60), and (0, 100) becomes 200 long and is cut to 150.
    const std::vector<Case> cases = {
        {{1920, 1080}, {30, 40}, {30, 40}},
        {{1920, 1080}, {300, 0}, {150, 0}},
        {{1920, 1080}, {-90, -120}, {-90, -120}},
        {{1920, 1080}, {0, -400}, {0, -150}},
        {{960, 540}, {40, 30}, {80, 60}},
        {{960, 540}, {0, 100}, {0, 150}},
    };
    for (const Case& c : cases) {
        build(c.screen);
        const vec2 centre = base->screenPosition();
        finger(0, TouchPhase::Began, centre);
        step();
        ASSERT_TRUE(stick->触摸在摇杆上);
        finger(0, TouchPhase::Moved, centre + c.movePixels);
        step();
        EXPECT_NEAR(摇杆滑动::最终方位.x, c.offset.x, 1e-3) << c.movePixels.x << "," << c.movePixels.y;
        EXPECT_NEAR(摇杆滑动::最终方位.y, c.offset.y, 1e-3) << c.movePixels.x << "," << c.movePixels.y;
        const vec2 px = c.offset * knob->canvasScale();
        EXPECT_NEAR(knobOffset().x, px.x, 1e-2);
        EXPECT_NEAR(knobOffset().y, px.y, 1e-2);
        EXPECT_EQ(stick->起始位置, centre);
        finger(0, TouchPhase::Ended, centre);
        step();
        // Each case builds its own base, so the old one goes first, and the extra step lets the
        // removal finish.
        world.destroy(base->object());
        step();
    }
}

TEST_F(TouchStick, ReleasingSnapsBackAndZeroesInTheSameFrame) {
    build({1920, 1080});
    finger(3, TouchPhase::Began, {310, 300});
    step();
    finger(3, TouchPhase::Moved, {400, 300});
    // A second finger landing on the base meanwhile does not take the stick.
    finger(5, TouchPhase::Began, {290, 290});
    step();
    // The offset runs from the base's centre, not from the press: 400 - 300 = 100, where the press
    // at 310 would give 90.
    ASSERT_NEAR(摇杆滑动::最终方位.x, 100, 1e-3);
    finger(5, TouchPhase::Moved, {200, 300});
    step();
    EXPECT_NEAR(摇杆滑动::最终方位.x, 100, 1e-3) << "only the tracked finger steers";
    EXPECT_EQ(stick->手指ID, 3);

    // Finger 5 still rests on the base at this moment. The stick must return to zero instead of
    // passing over to it.
    finger(3, TouchPhase::Ended, {400, 300});
    step();
    EXPECT_EQ(摇杆滑动::最终方位, vec2(0));
    EXPECT_EQ(knobOffset(), vec2(0));
    EXPECT_FALSE(stick->触摸在摇杆上);
    EXPECT_FALSE(stick->跟踪手指);

    // A lost finger (no touches left at all) lets go as well.
    finger(5, TouchPhase::Ended, {200, 300});
    step();
    finger(1, TouchPhase::Began, {300, 300});
    step();
    finger(1, TouchPhase::Moved, {300, 200});
    step();
    ASSERT_NEAR(摇杆滑动::最终方位.y, -100, 1e-3);
    finger(1, TouchPhase::Canceled, {300, 200});
    step();
    EXPECT_EQ(摇杆滑动::最终方位, vec2(0));
}

TEST_F(TouchStick, HidingTheStickWhileHeldStopsTheWalk) {
    build({1920, 1080});
    finger(0, TouchPhase::Began, {300, 300});
    step();
    finger(0, TouchPhase::Moved, {300, 420});
    step();
    ASSERT_NE(摇杆滑动::最终方位, vec2(0));
    // The knob is a child of the base, so the stick goes inactive with it. The zeroing has to
    // happen as it is switched off, or the last direction would stay behind in the static value.
    base->object()->setActive(false);  // the player hides it while paused
    step();
    EXPECT_EQ(摇杆滑动::最终方位, vec2(0));
    // The finger lifts while the stick is hidden. When the base comes back, the stick must not
    // still be waiting for finger 0.
    finger(0, TouchPhase::Ended, {300, 420});
    step();
    base->object()->setActive(true);
    step();
    EXPECT_EQ(摇杆滑动::最终方位, vec2(0));
    EXPECT_FALSE(stick->跟踪手指);
}

// --- Swipe look ------------------------------------------------------------------------------

class TouchSwipe : public TouchTest {
protected:
    玩家控制* player = nullptr;
    Object* body = nullptr;
    Object* camera = nullptr;
    滑动视角* look = nullptr;

    void SetUp() override {
        TouchTest::SetUp();
        body = world.createObject("Player");
        body->setLocalEuler({0, 30, 0});
        camera = world.createObject("Main Camera", body);
        camera->setLocalEuler({350, 0, 0});
        player = body->addComponent<玩家控制>();
        player->setEnabled(false);  // only its flags and sensitivity matter here
        player->灵敏度 = 100;       // turns 4 degrees per pixel-second
        Object* holder = world.createObject("滑动视角");
        // Held inactive until the references are set, because the look takes its starting angles
        // from the camera when it comes on.
        holder->setActive(false);
        look = holder->addComponent<滑动视角>();
        look->玩家控制.reset(body);
        look->主相机.reset(camera);
        look->玩家.reset(body);
        look->垂直最大角度 = 85;
        holder->setActive(true);
    }
    // One frame of a finger moving from `from` to `to`.
    void swipe(int id, vec2 from, vec2 to) {
        // Takes three frames, and only the middle one has any travel: Began has no earlier
        // position to measure from and Ended repeats the last one.
        finger(id, TouchPhase::Began, from);
        step();
        finger(id, TouchPhase::Moved, to);
        step();
        finger(id, TouchPhase::Ended, to);
        step();
    }
    // Degrees of turn for one pixel: sensitivity 100 becomes 旋转灵敏度 4, scaled by the frame time.
    float perPixel() const { return 4 * float(dt); }
};

TEST_F(TouchSwipe, StartsFromTheCameraAngles) {
    EXPECT_NEAR(look->水平角度, 30, 1e-3);
    EXPECT_NEAR(look->垂直角度, -10, 1e-3) << "a pitch above 180 reads as negative";

    // Without a camera configured the scene's main camera is used.
    Object* main = world.createObject("主相机");
    // The fixture's Main Camera has neither this tag nor a Camera component, so the search cannot
    // settle on it by mistake.
    main->setTag("MainCamera");
    main->setEuler({20, 45, 0});
    main->addComponent<Camera>();
    Object* holder = world.createObject("另一个");
    holder->setActive(false);
    auto* other = holder->addComponent<滑动视角>();
    holder->setActive(true);
    EXPECT_EQ(other->主相机.get(), main);
    EXPECT_NEAR(other->水平角度, 45, 1e-3);
    EXPECT_NEAR(other->垂直角度, 20, 1e-3);
}

TEST_F(TouchSwipe, TurnsOnlyWhileTheFingerIsRightOfTheMiddle) {
    const float yaw0 = look->水平角度;
    finger(0, TouchPhase::Began, {400, 500});
    step();
    finger(0, TouchPhase::Moved, {960, 500});  // the middle itself is not right of it
    step();
    EXPECT_FLOAT_EQ(look->水平角度, yaw0);
    EXPECT_FLOAT_EQ(look->旋转灵敏度, 4);
    // Only the travel of this frame is added, 1000 - 960 = 40 pixels, not the 600 since the press.
    // The next move adds 100, which makes 140.
    finger(0, TouchPhase::Moved, {1000, 500});
    step();
    EXPECT_NEAR(look->水平角度, yaw0 + 40 * perPixel(), 1e-4);
    finger(0, TouchPhase::Moved, {1100, 500});
    step();
    const float yaw = yaw0 + 140 * perPixel();
    EXPECT_NEAR(look->水平角度, yaw, 1e-4);
    EXPECT_NEAR(signedDeg(body->localEuler().y), signedDeg(yaw), 1e-2) << "the body snaps to the yaw";
    EXPECT_NEAR(body->localEuler().x, 0, 1e-3);
    finger(0, TouchPhase::Stationary, {1100, 500});
    step();
    EXPECT_NEAR(look->水平角度, yaw, 1e-4) << "a finger at rest turns nothing";
    // The finger travels 400 pixels left in one frame, yet none of it counts, since the new
    // position is left of 960.
    finger(0, TouchPhase::Moved, {700, 500});
    step();
    EXPECT_NEAR(look->水平角度, yaw, 1e-4) << "back on the left half";
}

TEST_F(TouchSwipe, NoTurningWhileFallingOrDead) {
    for (auto [falling, dead] : {std::pair{true, false}, std::pair{false, true}}) {
        player->正在摔伤 = falling;
        player->死亡 = dead;
        const float yaw = look->水平角度, pitch = look->垂直角度;
        swipe(0, {1200, 500}, {1400, 700});
        EXPECT_EQ(look->水平角度, yaw);
        EXPECT_EQ(look->垂直角度, pitch);
    }
    player->正在摔伤 = player->死亡 = false;
    const float yaw = look->水平角度;
    swipe(0, {1200, 500}, {1400, 500});
    EXPECT_GT(look->水平角度, yaw);
}

TEST_F(TouchSwipe, MirrorTurnsTheYawTheOtherWayOnly) {
    struct Case {
        int mirror;
        float yawSign, pitchSign;
    };
    // Mirror 1 negates the yaw and leaves the pitch alone; with mirror 2 neither angle changes.
    for (const Case c : {Case{0, 1, 1}, Case{1, -1, 1}, Case{2, 0, 0}}) {
        world.settings().setInt("镜像", c.mirror);
        const float yaw = look->水平角度, pitch = look->垂直角度;
        // The travel is (100, -50). Screen y grows upwards, so the drop of 50 raises the pitch by
        // 50 * perPixel.
        swipe(0, {1200, 500}, {1300, 450});  // right and down
        EXPECT_NEAR(look->水平角度 - yaw, c.yawSign * 100 * perPixel(), 1e-4) << "mirror " << c.mirror;
        EXPECT_NEAR(look->垂直角度 - pitch, c.pitchSign * 50 * perPixel(), 1e-4) << "mirror " << c.mirror;
    }
}

TEST_F(TouchSwipe, PitchStopsAtTheVerticalLimit) {
    // Down the screen looks down (positive pitch).
    for (int i = 0; i < 4; ++i) swipe(0, {1500, 1000}, {1500, 100});
    // The stored angle itself is clamped, so the surplus from four swipes of 900 pixels does not
    // have to be undone before the view can rise again.
    EXPECT_FLOAT_EQ(look->垂直角度, 85);
    EXPECT_NEAR(camera->localEuler().x, 85, 1e-2);
    EXPECT_NEAR(camera->localEuler().y, 0, 1e-2);
    for (int i = 0; i < 8; ++i) swipe(0, {1500, 100}, {1500, 1000});
    EXPECT_FLOAT_EQ(look->垂直角度, -85);
    EXPECT_NEAR(signedDeg(camera->localEuler().x), -85, 1e-2);
    // A pitch written from outside beyond a full turn is wrapped before the clamp.
    look->垂直角度 = 370;
    // The swipe has no vertical travel, so only the wrap shows: 370 - 360 = 10. Clamping first
    // would have given 85.
    swipe(0, {1500, 500}, {1501, 500});
    EXPECT_NEAR(look->垂直角度, 10, 1e-3);
}

// --- Drag panel ------------------------------------------------------------------------------

class TouchPanel : public TouchTest {
protected:
    手机版操作修复* panel = nullptr;
    void SetUp() override {
        TouchTest::SetUp();
        UiRect* r = element(canvas, "手机版操作修复", vec2(0.5f, 0), vec2(0), vec2(0));
        // Anchors from (0.5, 0) to (1, 1) with no extra size stretch the rect over the right half,
        // x from 960 to 1920.
        r->anchorMax = vec2(1, 1);
        r->object()->addComponent<Image>()->color = vec4(1, 1, 1, 0);
        panel = r->object()->addComponent<手机版操作修复>();
    }
};

TEST_F(TouchPanel, MeasuresTheDragOfThePressingFingerEachFrame) {
    finger(0, TouchPhase::Began, {200, 200});  // the left half: not the panel
    // Id 4 is second in the touch list here and first after finger 0 lifts, so following the list
    // position instead of the id would break the drag.
    finger(4, TouchPhase::Began, {1200, 500});
    step();
    ASSERT_TRUE(panel->Pressed);
    EXPECT_EQ(panel->PointerId, 4);
    EXPECT_EQ(panel->TouchDist, vec2(0));
    // The other finger lifts, so the pressing one becomes the first touch.
    finger(0, TouchPhase::Ended, {200, 200});
    finger(4, TouchPhase::Moved, {1230, 460});
    step();
    EXPECT_EQ(panel->TouchDist, vec2(30, -40));
    step();
    EXPECT_EQ(panel->TouchDist, vec2(0)) << "nothing moved since";
    finger(4, TouchPhase::Moved, {1240, 470});
    step();
    EXPECT_EQ(panel->TouchDist, vec2(10, 10));
    EXPECT_EQ(panel->PointerOld, vec2(1240, 470));
    finger(4, TouchPhase::Ended, {1240, 470});
    step();
    EXPECT_FALSE(panel->Pressed);
    EXPECT_EQ(panel->TouchDist, vec2(0));
}

TEST_F(TouchPanel, AMousePressReadsTheMouse) {
    feed->next.push_back([](Input& in) {
        in.setMousePosition({1500, 600});
        in.setMouseButton(0, true);
    });
    step();
    ASSERT_TRUE(panel->Pressed);
    EXPECT_EQ(panel->PointerId, kMousePointerId);
    feed->next.push_back([](Input& in) { in.setMousePosition({1520, 590}); });
    step();
    EXPECT_EQ(panel->TouchDist, vec2(20, -10));
    feed->next.push_back([](Input& in) { in.setMouseButton(0, false); });
    step();
    EXPECT_FALSE(panel->Pressed);
    step();
    EXPECT_EQ(panel->TouchDist, vec2(0));
}

// --- Long press ------------------------------------------------------------------------------

class TouchLongPress : public TouchTest {
protected:
    长按检测* hold = nullptr;
    std::string log;
    void SetUp() override {
        TouchTest::SetUp();
        UiRect* r = element(canvas, "长按检测", vec2(0.5f), vec2(0), vec2(200, 100));
        hold = r->object()->addComponent<长按检测>();
        // The log writes into a member of this fixture, so TearDown detaches it before the string
        // is destroyed.
        Log::capture(&log);
    }
    void TearDown() override {
        Log::capture(nullptr);
        TouchTest::TearDown();
    }
    size_t lines() const {
        size_t n = 0;
        for (size_t p = log.find("长按按钮成功！"); p != std::string::npos; p = log.find("长按按钮成功！", p + 1)) ++n;
        return n;
    }
};

TEST_F(TouchLongPress, CountsEveryFrameOnceHeldLongEnoughAndLogsOncePerPress) {
    finger(0, TouchPhase::Began, {960, 540});
    step();
    EXPECT_TRUE(hold->isPressing);
    EXPECT_EQ(hold->pressTimer, 0);
    step(11);  // 11 frames: just short of 0.2 s
    EXPECT_EQ(lines(), 0u);
    EXPECT_EQ(hold->测试, 0);
    step(3);  // past 0.2 s: every frame from the one that reaches it counts, the log hears it once
    const float counted = hold->测试;
    // Of the 14 frames after the press, the 12th or the 13th reaches 0.2 s, depending on rounding,
    // so three or two frames are added, each worth one dt.
    EXPECT_GE(counted, 2 * float(dt) - 1e-5f);
    EXPECT_LE(counted, 3 * float(dt) + 1e-5f);
    EXPECT_EQ(lines(), 1u);
    finger(0, TouchPhase::Moved, {980, 540});  // sliding still counts
    step();
    EXPECT_NEAR(hold->测试, counted + float(dt), 1e-5);
    EXPECT_EQ(lines(), 1u);
    finger(0, TouchPhase::Ended, {980, 540});
    step();
    EXPECT_FALSE(hold->isPressing);
    step(20);
    EXPECT_EQ(lines(), 1u);
    // The next press is reported again.
    finger(0, TouchPhase::Began, {960, 540});
    step(16);
    EXPECT_EQ(lines(), 2u);
}

TEST_F(TouchLongPress, OnlyTheFirstFingerBeganOnTheButtonCounts) {
    finger(0, TouchPhase::Began, {100, 100});  // off the button
    step();
    finger(1, TouchPhase::Began, {960, 540});  // on it, but not the first touch
    step(30);
    EXPECT_FALSE(hold->isPressing);
    EXPECT_EQ(lines(), 0u);
    // Sliding onto the button is not a press either.
    finger(0, TouchPhase::Moved, {960, 540});
    step(30);
    EXPECT_FALSE(hold->isPressing);
    EXPECT_EQ(lines(), 0u);
}

}  // namespace
