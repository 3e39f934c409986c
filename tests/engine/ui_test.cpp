// UI: layout against the screen, pointer routing, widget handlers, scene bindings, the overlay
// pass, the font atlas and what lands in the draw lists. Input is fed through engine::Input.
#include <imgui.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "engine/core/dump.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/ui/gui.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_system.h"
#include "support/input_feed.h"
#include "support/world_fixture.h"

using namespace engine;

namespace {

// Records the pointer events it receives and the frame of its steps.
class PointerProbe : public Component {
public:
    // Pointer events and updates share one list, so a test can check which came first within a
    // frame.
    std::vector<std::string> log;
    // Filled by add() together with log but never by update(), so events[i] describes the same
    // event as pointerLog()[i].
    std::vector<PointerEvent> events;
    FIELDS(PointerProbe)
    void onPointerDown(const PointerEvent& e) override { add("down", e); }
    void onPointerDrag(const PointerEvent& e) override { add("drag", e); }
    void onPointerUp(const PointerEvent& e) override { add("up", e); }
    void onPointerClick(const PointerEvent& e) override { add("click", e); }
    void update() override { log.push_back("update@" + std::to_string(world().time().frameCount())); }
    // The log without its update entries. rfind with position 0 can match at the start only, which
    // makes it a prefix test.
    std::vector<std::string> pointerLog() const {
        std::vector<std::string> out;
        for (auto& s : log)
            if (s.rfind("update", 0) != 0) out.push_back(s);
        return out;
    }

private:
    // The frame number is read at delivery, so a press handled in the second frame is logged as
    // "down@1". The whole event is kept beside it for checks on ids, positions and deltas.
    void add(const char* what, const PointerEvent& e) {
        log.push_back(std::string(what) + "@" + std::to_string(world().time().frameCount()));
        events.push_back(e);
    }
};
REGISTER_COMPONENT(PointerProbe)

// A target for button bindings.
class Door : public Component {
public:
    // Plain counters, so a test sees how often a binding ran as well as whether it ran.
    int opened = 0, closed = 0;
    FIELDS(Door)
    void 开门() { ++opened; }
    void close() { ++closed; }
    // These are the names that a Button's onClick entries in the scene text use as "operation";
    // renaming a method here breaks those bindings.
    OPERATIONS(开门, close)
};
REGISTER_COMPONENT(Door)

class UiTest : public fmtest::WorldTest {
protected:
    // Null until SetUp, where addFeed points it at the world's input.
    Input* input = nullptr;
    UiSystem* ui = nullptr;
    // Closures pushed to feed->next are applied to the Input in the order pushed when the next
    // step() runs. Two pushed before one step() therefore land in the same frame.
    fmtest::Feed* feed = nullptr;

    // The base SetUp comes first because the feed and the UI system are both built on its world.
    void SetUp() override {
        WorldTest::SetUp();
        feed = fmtest::addFeed(world, input);
        ui = static_cast<UiSystem*>(world.addSubsystem(std::make_unique<UiSystem>(world)));
    }

    // A reference of {0, 0} gives scale 1, so canvas units equal pixels; the pointer tests use it
    // to work out positions by hand on the 1280x720 screen, whose centre is (640, 360).
    Object* canvas(vec2 ref = {1920, 1080}, float match = 0.5f, int order = 0) {
        Object* o = world.createObject("Canvas");
        auto* c = o->addComponent<Canvas>();
        c->referenceResolution = ref;
        c->matchWidthOrHeight = match;
        c->sortingOrder = order;
        return o;
    }
    // An element with a rectangle centred on its anchors.
    Object* element(Object* parent, const std::string& name, vec2 pos, vec2 size, vec2 anchor = vec2(0.5f)) {
        Object* o = world.createObject(name, parent);
        auto* r = o->addComponent<UiRect>();
        // With both anchors on one point, the parent's size adds nothing and sizeDelta is the size
        // itself. At scale 1, a pos of {100, 0} puts the centre at x 740. Tests that want
        // stretching spread the anchors afterwards.
        r->anchorMin = r->anchorMax = anchor;
        r->anchoredPosition = pos;
        r->sizeDelta = size;
        return o;
    }
    Object* image(Object* parent, const std::string& name, vec2 pos, vec2 size) {
        Object* o = element(parent, name, pos, size);
        o->addComponent<Image>();
        return o;
    }

    // This and the two helpers below only queue input. Nothing reaches the UI until step() is
    // called.
    void mouseTo(vec2 p) { feed->next.push_back([p](Input& in) { in.setMousePosition(p); }); }
    void mouseButton(bool down) { feed->next.push_back([down](Input& in) { in.setMouseButton(0, down); }); }
    void finger(int id, TouchPhase ph, vec2 p) { feed->next.push_back([=](Input& in) { in.touch(id, ph, p); }); }
    // Press and release the left button at a point over three frames.
    void clickAt(vec2 p) {
        // The move has a frame of its own, so the pointer is already over the target when the
        // button goes down. Called when frame 5 is next, it moves in 5, presses in 6 and releases
        // in 7.
        mouseTo(p);
        step();
        mouseButton(true);
        step();
        mouseButton(false);
        step();
    }
};

// The position is the lower left corner, with y going up. The tolerance is a thousandth of a pixel
// because scales such as 2/3 are not exact in floating point.
void expectRect(const ScreenRect& r, vec2 pos, vec2 size, const std::string& what) {
    EXPECT_NEAR(r.pos.x, pos.x, 1e-3) << what;
    EXPECT_NEAR(r.pos.y, pos.y, 1e-3) << what;
    EXPECT_NEAR(r.size.x, size.x, 1e-3) << what;
    EXPECT_NEAR(r.size.y, size.y, 1e-3) << what;
}

// --- Layout ---------------------------------------------------------------------------------

using UiLayout = UiTest;

TEST_F(UiLayout, CanvasScaleFollowsTheScreenFromTheReferenceResolution) {
    struct Case {
        vec2 screen, ref;
        float match, scale;
    };
    // At 1920x540 the width ratio is 1 and the height ratio 0.5. Match 0 takes the first and match
    // 1 the second, while 0.5 gives the square root of 0.5, about 0.707: the two are blended as
    // powers, where a plain average would give 0.75. A zero reference turns scaling off instead of
    // dividing by zero.
    for (Case c : {Case{{1280, 720}, {1920, 1080}, 0.5f, 2.f / 3}, Case{{3840, 2160}, {1920, 1080}, 0.f, 2},
                   Case{{1920, 540}, {1920, 1080}, 0.f, 1}, Case{{1920, 540}, {1920, 1080}, 1.f, 0.5f},
                   Case{{1920, 540}, {1920, 1080}, 0.5f, std::sqrt(0.5f)}, Case{{800, 600}, {0, 0}, 0.5f, 1}}) {
        // The canvas belongs to no object here; scaleFactor is given the screen size as an
        // argument and needs no world.
        Canvas cv;
        cv.referenceResolution = c.ref;
        cv.matchWidthOrHeight = c.match;
        EXPECT_NEAR(cv.scaleFactor(c.screen), c.scale, 1e-5) << c.screen.x << "x" << c.screen.y << " match " << c.match;
    }
}

TEST_F(UiLayout, RectanglesScaleWithTheScreen) {
    Object* cv = canvas();
    Object* centred = element(cv, "centred", {100, 50}, {200, 100});
    // Once the anchors are stretched below, a sizeDelta of -20 means 20 units less than the
    // parent, which leaves a margin of 10 on each side.
    Object* panel = element(cv, "panel", {0, 0}, {-20, -20});
    auto* pr = panel->getComponent<UiRect>();
    pr->anchorMin = vec2(0);
    pr->anchorMax = vec2(1);
    Object* corner = element(panel, "corner", {5, 5}, {50, 50}, vec2(0));
    // With pivot and anchors both at the lower left, {5, 5} places that corner itself: 10 units of
    // panel margin plus 5 make 15 from the screen's edge.
    corner->getComponent<UiRect>()->pivot = vec2(0);

    // No step() comes between the resize and the reads below, so screenRect() has to follow a new
    // screen size without waiting for a frame.
    input->setScreenSize({1280, 720});
    const float s = 2.f / 3;
    // The offset of 100 units and half the width of 200 cancel out, so the left edge lies exactly
    // on the screen's centre at any scale; the same goes for 50 and half of 100 in y.
    expectRect(centred->getComponent<UiRect>()->screenRect(), {640 + 100 * s - 100 * s, 360 + 50 * s - 50 * s}, {200 * s, 100 * s}, "centred 720p");
    expectRect(pr->screenRect(), {10 * s, 10 * s}, {1280 - 20 * s, 720 - 20 * s}, "stretched 720p");
    expectRect(corner->getComponent<UiRect>()->screenRect(), {15 * s, 15 * s}, {50 * s, 50 * s}, "corner 720p");

    input->setScreenSize({3840, 2160});
    expectRect(centred->getComponent<UiRect>()->screenRect(), {1920, 1080}, {400, 200}, "centred 4k");
    expectRect(pr->screenRect(), {20, 20}, {3800, 2120}, "stretched 4k");
    expectRect(corner->getComponent<UiRect>()->screenRect(), {30, 30}, {100, 100}, "corner 4k");
    // Widths are canvas units, whatever the screen.
    EXPECT_NEAR(centred->getComponent<UiRect>()->width(), 200, 1e-3);
    EXPECT_NEAR(centred->getComponent<UiRect>()->height(), 100, 1e-3);
}

TEST_F(UiLayout, ScreenPositionSizeAndLocalPositionRoundTrip) {
    input->setScreenSize({1280, 720});
    Object* cv = canvas();
    Object* base = element(cv, "base", {-500, -200}, {300, 300});
    Object* knob = element(base, "knob", {0, 0}, {100, 100});
    auto* br = base->getComponent<UiRect>();
    auto* kr = knob->getComponent<UiRect>();

    // The knob is a child of a base that is itself off centre, so the setter has to work back
    // through the parent's place and the 2/3 scale to find the anchored position.
    kr->setScreenPosition({200, 150});
    EXPECT_NEAR(kr->screenPosition().x, 200, 1e-3);
    EXPECT_NEAR(kr->screenPosition().y, 150, 1e-3);
    EXPECT_TRUE(kr->contains({200, 150}));
    // Half the width is 33.3 px, so 40 px from the centre is outside. If the test mixed up pixels
    // and units, 40 would fall within the half width of 50 and pass as inside.
    EXPECT_FALSE(kr->contains({200 + 40, 150}));  // 100 units are 66.7 px wide at 720p

    // Local zero is the parent's own position, so both report the same point on the screen.
    kr->setLocalPosition({0, 0});
    EXPECT_NEAR(kr->screenPosition().x, br->screenPosition().x, 1e-3);
    EXPECT_NEAR(kr->screenPosition().y, br->screenPosition().y, 1e-3);
    kr->setLocalPosition({30, -10});
    EXPECT_NEAR(kr->localPosition().x, 30, 1e-3);
    EXPECT_NEAR(kr->localPosition().y, -10, 1e-3);

    // A stretched rectangle keeps its anchors; the size is what the caller asked for.
    kr->anchorMin = vec2(0);
    kr->anchorMax = vec2(1);
    // The stretched anchors already supply the base's 300 by 300, so a size of 120 by 80 needs a
    // sizeDelta of -180 by -220. Storing the size straight into sizeDelta would give 420 by 380.
    kr->setSize({120, 80});
    EXPECT_NEAR(kr->width(), 120, 1e-3);
    EXPECT_NEAR(kr->height(), 80, 1e-3);

    nlohmann::json state;
    kr->dumpState(state);
    ASSERT_TRUE(state.contains("screenRect"));
    // The array holds x, y, width and height in pixels, so index 2 is the width.
    EXPECT_NEAR(state["screenRect"][2].get<float>(), 80, 1e-3);  // 120 units at 2/3 px each
}

// --- Pointer routing ------------------------------------------------------------------------

using UiPointer = UiTest;

TEST_F(UiPointer, DownDragUpReachTheElementUnderThePointerNotTheOneBehind) {
    Object* cv = canvas({0, 0});
    // At scale 1, back covers x 440..840 and front x 640..840, so the point at 540 used later lies
    // on back alone.
    Object* back = image(cv, "back", {0, 0}, {400, 400});
    Object* front = image(cv, "front", {100, 0}, {200, 200});  // later sibling: on top
    auto* pb = back->addComponent<PointerProbe>();
    auto* pf = front->addComponent<PointerProbe>();

    mouseTo({740, 360});  // inside both
    step();
    mouseButton(true);
    step();
    mouseTo({760, 370});
    step();
    mouseTo({1200, 700});  // far outside: the drag and the up still go to the pressed element
    step();
    mouseButton(false);
    step();
    // The move in frame 0 logs nothing because no button is down. There is no click at the end
    // because the release was outside the element.
    EXPECT_EQ(pf->pointerLog(), (std::vector<std::string>{"down@1", "drag@2", "drag@3", "up@4"}));
    EXPECT_TRUE(pb->pointerLog().empty());
    ASSERT_EQ(pf->events.size(), 4u);
    EXPECT_EQ(pf->events[0].pointerId, kMousePointerId);
    EXPECT_EQ(pf->events[1].delta, vec2(20, 10));
    // The press position stays where the button went down, however far the pointer is dragged.
    EXPECT_EQ(pf->events[3].pressPosition, vec2(740, 360));
    EXPECT_EQ(pf->events[3].position, vec2(1200, 700));
    EXPECT_EQ(pf->events[0].pressed, front);

    // Where only the back element lies, it takes the press; released inside, it is a click.
    clickAt({540, 360});
    // The first part used frames 0 to 4, so this click moves in 5, presses in 6 and releases in 7.
    // Front's log keeps its four entries.
    EXPECT_EQ(pb->pointerLog(), (std::vector<std::string>{"down@6", "up@7", "click@7"}));
    EXPECT_EQ(pf->pointerLog().size(), 4u);
}

TEST_F(UiPointer, EventsArriveBeforeTheFramesSteps) {
    Object* cv = canvas({0, 0});
    auto* p = image(cv, "pad", {0, 0}, {200, 200})->addComponent<PointerProbe>();
    mouseTo({640, 360});
    step();
    mouseButton(true);
    step();
    const auto& l = p->log;
    auto down = std::find(l.begin(), l.end(), "down@1");
    auto upd = std::find(l.begin(), l.end(), "update@1");
    // Both must be found before they are compared: a missing update would be end(), which any
    // found entry comes before, and the order check would pass for nothing.
    ASSERT_NE(down, l.end());
    ASSERT_NE(upd, l.end());
    EXPECT_LT(down, upd);
}

TEST_F(UiPointer, TouchesCarryTheirFingerAndEachFollowsItsOwnPress) {
    Object* cv = canvas({0, 0});
    auto* left = image(cv, "left", {-400, 0}, {200, 200})->addComponent<PointerProbe>();
    auto* right = image(cv, "right", {400, 0}, {200, 200})->addComponent<PointerProbe>();
    finger(3, TouchPhase::Began, {240, 360});
    finger(5, TouchPhase::Began, {1040, 360});
    step();
    finger(3, TouchPhase::Moved, {260, 380});
    step();
    finger(3, TouchPhase::Ended, {260, 380});
    finger(5, TouchPhase::Ended, {100, 100});  // released off the element: up without a click
    step();
    // A touch needs no earlier move, so its press arrives in the very frame it begins. The end at
    // an unchanged position adds no drag.
    EXPECT_EQ(left->pointerLog(), (std::vector<std::string>{"down@0", "drag@1", "up@2", "click@2"}));
    // Finger 3's move in frame 1 leaves no entry here, as each press belongs to its own finger.
    EXPECT_EQ(right->pointerLog(), (std::vector<std::string>{"down@0", "up@2"}));
    EXPECT_EQ(left->events[0].pointerId, 3);
    EXPECT_EQ(right->events[0].pointerId, 5);
    EXPECT_EQ(left->events[1].delta, vec2(20, 20));

    // A tap that begins and ends within one frame still presses and clicks.
    finger(7, TouchPhase::Began, {240, 360});
    finger(7, TouchPhase::Ended, {240, 360});
    step();
    // The four entries from before plus down, up and click of the tap, all three in frame 3.
    EXPECT_EQ(left->pointerLog().size(), 7u);
    EXPECT_EQ(left->pointerLog().back(), "click@3");
}

TEST_F(UiPointer, UnclaimedPressesAndPointerOverUi) {
    Object* cv = canvas({0, 0});
    image(cv, "button", {0, 0}, {200, 200});
    Object* hidden = image(cv, "hidden", {400, 0}, {200, 200});
    hidden->setActive(false);
    Object* ghost = image(cv, "ghost", {-400, 0}, {200, 200});
    ghost->getComponent<Image>()->raycastTarget = false;

    finger(1, TouchPhase::Began, {640, 360});   // on the element
    finger(2, TouchPhase::Began, {1040, 360});  // on an inactive element: the world's
    finger(4, TouchPhase::Began, {240, 360});   // through an image that takes no pointers
    step();
    // The record keeps the order in which the presses arrived, so finger 2 comes before finger 4
    // and the claimed finger 1 is absent.
    ASSERT_EQ(ui->unclaimedPresses().size(), 2u);
    EXPECT_EQ(ui->unclaimedPresses()[0].pointerId, 2);
    EXPECT_EQ(ui->unclaimedPresses()[0].position, vec2(1040, 360));
    EXPECT_EQ(ui->unclaimedPresses()[1].pointerId, 4);
    EXPECT_TRUE(ui->pointerOverUi(1));
    EXPECT_FALSE(ui->pointerOverUi(2));
    EXPECT_FALSE(ui->pointerOverUi(kMousePointerId));  // the mouse rests at (0, 0)
    // The fingers are still down in this frame. The list holds presses that have just begun, not
    // those being held.
    step();
    EXPECT_TRUE(ui->unclaimedPresses().empty());  // one frame's record
}

TEST_F(UiPointer, AChildGraphicPassesItsPressToTheNearestHandler) {
    Object* cv = canvas({0, 0});
    Object* behind = image(cv, "behind", {0, 0}, {600, 600});
    auto* pBehind = behind->addComponent<PointerProbe>();
    Object* stick = element(cv, "stick", {0, 0}, {300, 300});
    auto* pStick = stick->addComponent<PointerProbe>();
    image(stick, "knob", {0, 0}, {100, 100});  // only a graphic: its press goes to the stick
    clickAt({640, 360});
    EXPECT_EQ(pStick->pointerLog(), (std::vector<std::string>{"down@1", "up@2", "click@2"}));
    // The event names the object that handles the press, not the knob that was hit. The search
    // goes up through the parents, so "behind" gets nothing although it also lies under the point.
    EXPECT_EQ(pStick->events[0].pressed, stick);
    EXPECT_TRUE(pBehind->pointerLog().empty());
}

TEST_F(UiPointer, CanvasesStackBySortingOrder) {
    Object* top = canvas({0, 0}, 0.5f, 5);
    Object* bottom = canvas({0, 0}, 0.5f, 1);  // created later but drawn first
    auto* pTop = image(top, "a", {0, 0}, {200, 200})->addComponent<PointerProbe>();
    auto* pBottom = image(bottom, "b", {0, 0}, {200, 200})->addComponent<PointerProbe>();
    clickAt({640, 360});
    EXPECT_EQ(pTop->pointerLog().size(), 3u);
    EXPECT_TRUE(pBottom->pointerLog().empty());
    // raycast returns the element that was hit, here the image "a", not its canvas.
    EXPECT_EQ(ui->raycast({640, 360}), top->children()[0]);
}

// --- Widgets --------------------------------------------------------------------------------

using UiWidgets = UiTest;

TEST_F(UiWidgets, ToggleRaisesOnUserFlipsAndOnCodeChangesOnly) {
    Object* cv = canvas({0, 0});
    auto* t = element(cv, "toggle", {0, 0}, {40, 40})->addComponent<Toggle>();
    std::vector<bool> seen;
    t->onValueChanged.addListener([&](bool v) { seen.push_back(v); });

    clickAt({640, 360});
    EXPECT_TRUE(t->isOn);
    t->setIsOn(true);   // same value: nothing
    t->setIsOn(false);  // a change from code raises, as DESIGN settles
    // This leaves the toggle on without telling the listener, so the next click turns it off and
    // raises false.
    t->setIsOnWithoutNotify(true);
    clickAt({640, 360});
    EXPECT_FALSE(t->isOn);
    // In order: the first click, setIsOn(false) and the second click.
    EXPECT_EQ(seen, (std::vector<bool>{true, false, false}));

    t->interactable = false;
    clickAt({640, 360});
    EXPECT_FALSE(t->isOn);
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(UiWidgets, SliderFollowsThePointerAndRaisesOnChangesOnly) {
    Object* cv = canvas({0, 0});
    auto* s = element(cv, "slider", {0, 0}, {400, 20})->addComponent<Slider>();  // x 440..840
    s->minValue = 0;
    s->maxValue = 10;
    std::vector<float> seen;
    s->onValueChanged.addListener([&](float v) { seen.push_back(v); });

    mouseTo({740, 360});
    step();
    mouseButton(true);
    step();
    // The press alone moves the value, with no drag needed: (740 - 440) / 400 of the range 0..10
    // is 7.5. In the same way x 540 gives 2.5.
    EXPECT_FLOAT_EQ(s->value, 7.5f);
    mouseTo({540, 360});
    step();
    EXPECT_FLOAT_EQ(s->value, 2.5f);
    mouseTo({540, 380});  // moved, but the value stays: no raise
    step();
    mouseButton(false);
    step();
    // Equal to the present value, so nothing is raised. Of the four calls from code here, the
    // clamped 10 and the rounded 3 are the two that raise.
    s->setValue(2.5f);
    s->setValue(99);  // clamped to 10
    s->wholeNumbers = true;
    s->setValue(3.4f);
    s->setValue(3.2f);  // rounds to 3 again: nothing
    EXPECT_EQ(seen, (std::vector<float>{7.5f, 2.5f, 10.f, 3.f}));
}

// A settings dropdown as the options panel drives it: every frame the stored position is read
// back, the labels replaced and the position selected again.
class DropdownModule : public Component {
public:
    int stored = 0;
    bool chinese = false;
    FIELDS(DropdownModule)
    void update() override {
        auto* d = object()->getComponent<Dropdown>();
        // The value is read before it is set again, so a choice the user made since the last
        // update is stored rather than overwritten by the old one.
        stored = d->value;
        d->setOptions(chinese ? std::vector<std::string>{"低", "中", "高"} : std::vector<std::string>{"Low", "Medium", "High"});
        // Setting the value it already has must neither raise onValueChanged nor close an open
        // list, since this runs each frame.
        d->setValue(stored);
    }
};
REGISTER_COMPONENT(DropdownModule)

TEST_F(UiWidgets, DropdownOpensSelectsAndSurvivesBeingSetEveryFrame) {
    Object* cv = canvas({0, 0});
    Object* behind = element(cv, "behind", {0, -60}, {300, 40});  // under the list's second row
    auto* clickedBehind = behind->addComponent<Button>();
    int behindClicks = 0;
    clickedBehind->addListener([&] { ++behindClicks; });
    Object* o = element(cv, "dropdown", {0, 0}, {300, 40});  // y 340..380; rows below, 40 px each
    auto* d = o->addComponent<Dropdown>();
    auto* module = o->addComponent<DropdownModule>();
    std::vector<int> seen;
    d->onValueChanged.addListener([&](int v) { seen.push_back(v); });
    // The labels come from the module's update, so the dropdown has no options to open until a
    // frame has run.
    step();
    ASSERT_EQ(d->options.size(), 3u);

    clickAt({640, 360});
    EXPECT_TRUE(d->expanded());
    step(5);
    module->chinese = true;  // relabelled while open
    step();
    EXPECT_TRUE(d->expanded());
    EXPECT_EQ(d->options[2], "高");
    ASSERT_EQ(d->rowRects().size(), 3u);
    // The first row lies right under the box at y 300..340, which puts the second at 260..300. The
    // left edge is 640 less half of 300.
    expectRect(d->rowRects()[1], {490, 260}, {300, 40}, "second row");

    clickAt({640, 280});  // the second row, over the button behind
    EXPECT_EQ(d->value, 1);
    EXPECT_EQ(module->stored, 1);
    EXPECT_FALSE(d->expanded());
    EXPECT_EQ(behindClicks, 0);
    d->setValue(1);
    d->setValue(2);
    // One entry from the user's choice and one from setValue(2). The module's repeated setValue
    // calls and setValue(1) added none.
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));

    // A press elsewhere closes an open list and goes no further.
    clickAt({640, 360});
    ASSERT_TRUE(d->expanded());
    // y 80 is below the lowest row, which ends at 220, so the press hits neither the list nor the
    // box and the value stays.
    clickAt({640, 280 - 200});
    EXPECT_FALSE(d->expanded());
    EXPECT_EQ(d->value, 2);

    nlohmann::json state;
    d->dumpState(state);
    EXPECT_EQ(state["selectedText"], "高");
}

TEST_F(UiWidgets, ButtonClicksOnlyWhenInteractableAndReleasedInside) {
    Object* cv = canvas({0, 0});
    auto* b = element(cv, "button", {0, 0}, {200, 80})->addComponent<Button>();
    int clicks = 0;
    b->addListener([&] { ++clicks; });
    clickAt({640, 360});
    EXPECT_EQ(clicks, 1);
    // The mouse still rests on the button after clickAt, so no move is needed before this press.
    mouseButton(true);
    step();
    EXPECT_TRUE(b->pressed());
    mouseTo({10, 10});
    step();
    mouseButton(false);
    step();
    EXPECT_EQ(clicks, 1);
    b->interactable = false;
    clickAt({640, 360});
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiWidgets, ButtonsLightUnderTheMouseAndDarkenWhilePressed) {
    Object* cv = canvas({0, 0});
    auto* b = element(cv, "button", {0, 0}, {200, 80})->addComponent<Button>();
    mouseTo({10, 10});
    step();
    EXPECT_EQ(b->tint(), vec4(1));
    mouseTo({640, 360});
    step();
    EXPECT_TRUE(b->hovered());
    EXPECT_GT(b->tint().x, 1.0f) << "lit while the mouse is over it";
    mouseButton(true);
    step();
    EXPECT_LT(b->tint().x, 1.0f) << "darker while pressed";
    mouseButton(false);
    mouseTo({10, 10});
    step();
    EXPECT_FALSE(b->hovered());
    // Compared exactly: the tint is back to plain white in the frame the mouse leaves, with no
    // fading.
    EXPECT_EQ(b->tint(), vec4(1));
}

TEST_F(UiWidgets, ListenersOfADestroyedComponentAreDropped) {
    Object* cv = canvas({0, 0});
    auto* t = element(cv, "toggle", {0, 0}, {40, 40})->addComponent<Toggle>();
    Object* owner = world.createObject("owner");
    auto* probe = owner->addComponent<PointerProbe>();
    int calls = 0;
    // The second argument ties the listener to the probe. The closure holds a raw pointer to it,
    // so a call after the owner is destroyed would write to freed memory.
    t->onValueChanged.addListener([&calls, probe](bool) { ++calls; probe->log.push_back("flip"); }, probe);
    t->setIsOn(true);
    world.destroy(owner);
    step();
    // A real change from true to false, so a listener still on the list would raise calls to 2.
    t->setIsOn(false);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(t->onValueChanged.listenerCount(), 0u);
}

// --- Scene files ----------------------------------------------------------------------------

using UiScene = UiTest;

TEST_F(UiScene, AButtonBoundByOperationNameCallsItAndTemplateCopiesWork) {
    // Targets are paths, either from the scene's root ("/门") or relative to the button ("../目标").
    // The first binding leaves the component out and is resolved by the operation's name; the
    // second names it.
    loadText(R"({"name": "t", "objects": [
      {"name": "门", "components": [{"type": "Door"}]},
      {"name": "画布", "components": [{"type": "Canvas", "referenceResolution": [0, 0]}], "children": [
        {"name": "开门手", "components": [
          {"type": "UiRect", "sizeDelta": [200, 80]},
          {"type": "Image", "color": [1, 1, 1, 0.5]},
          {"type": "Button", "onClick": [{"target": "/门", "operation": "开门"},
                                         {"target": "/门", "component": "Door", "operation": "close"}]}]},
        {"name": "模板", "active": false, "components": [{"type": "UiRect", "anchoredPosition": [0, 200]}], "children": [
          {"name": "目标", "components": [{"type": "Door"}]},
          {"name": "按钮", "components": [
            {"type": "UiRect", "sizeDelta": [100, 50]},
            {"type": "Button", "onClick": [{"target": "../目标", "operation": "开门"}]}]}]}]}
    ]})");
    auto* door = world.find("门")->getComponent<Door>();
    clickAt({640, 360});
    // One click runs both bindings of the button, in the frame of the release.
    EXPECT_EQ(door->opened, 1);
    EXPECT_EQ(door->closed, 1);

    Object* canvasObj = world.find("画布");
    Object* tmpl = canvasObj->findChild("模板");
    Object* copy = world.instantiate(*tmpl, std::nullopt, std::nullopt, canvasObj);
    // The copy takes over the template's inactive state and would receive no clicks without this.
    copy->setActive(true);
    // The template sits 200 units above the centre, and 360 + 200 is 560.
    clickAt({640, 560});
    // The relative target must lead to the copy's own door. Had the binding kept pointing at the
    // template's, the count would be there instead.
    EXPECT_EQ(copy->findChild("目标")->getComponent<Door>()->opened, 1);
    EXPECT_EQ(tmpl->findChild("目标")->getComponent<Door>()->opened, 0);
    EXPECT_EQ(door->opened, 1);

    const nlohmann::json dump = dumpWorld(world);
    bool sawRect = false;
    for (auto& o : dump["objects"])
        if (o["name"] == "开门手")
            for (auto& c : o["components"])
                if (c["type"] == "UiRect") {
                    sawRect = true;
                    // Centre (640, 360) less half of 200 by 80 gives the corner (540, 320).
                    EXPECT_EQ(c["state"]["screenRect"], nlohmann::json({540, 320, 200, 80}));
                }
    // Guards the loop above, which would pass without checking anything if the name or the type
    // were not found.
    EXPECT_TRUE(sawRect);
}

// --- Overlay pass ---------------------------------------------------------------------------

class OverlayProbe : public Component {
public:
    int passes = 0, rawPresses = 0, helperPresses = 0;
    FIELDS(OverlayProbe)
    void onGUI() override {
        ++passes;
        ImGui::SetCursorScreenPos(ImVec2(10, 10));
        // ImGui's button returns true in the frame the mouse is released over it, so a click adds
        // one however many frames the button is held.
        if (ImGui::Button("raw", ImVec2(100, 40))) ++rawPresses;
        gui::box({300, 0, 200, 100});
        gui::label({300, 0, 200, 100}, "开发者模式");
        if (gui::button({300, 200, 100, 50}, "黑白花瓶", "按钮")) ++helperPresses;
    }
};
REGISTER_COMPONENT(OverlayProbe)

using UiOverlay = UiTest;

TEST_F(UiOverlay, RunsEveryHeadlessFrameAndScriptedClicksPressItsButtons) {
    auto* probe = world.createObject("dev")->addComponent<OverlayProbe>();
    // Positions in the script are window pixels from the top left.
    input->addSource(std::make_unique<ScriptedInput>(ScriptedInput::parse(
        "0.05 pointer 50 30\n"
        "0.10 button Left down\n"
        "0.20 button Left up\n"
        "0.30 pointer 350 225\n"
        "0.40 button Left down\n"
        "0.50 button Left up\n", "overlay.txt", dt), world.time()));
    // Forty frames have to reach past the script's last event at 0.50 s, which needs a dt of more
    // than about 0.0125 s.
    step(40);
    EXPECT_EQ(probe->passes, 40);
    EXPECT_EQ(probe->rawPresses, 1);
    EXPECT_EQ(probe->helperPresses, 1);
}

TEST_F(UiOverlay, UnbalancedOverlayCodeIsRecoveredNotFatal) {
    struct Leaky : Component {
        void onGUI() override {
            // Neither the window nor the id is closed, which leaves ImGui's stacks unbalanced when
            // onGUI returns. Three frames are run to show that later ones still work.
            ImGui::Begin("left open");
            ImGui::PushID(7);
        }
    };
    world.createObject("leaky")->addComponent<Leaky>();
    std::string log;
    Log::capture(&log);
    step(3);
    // The capture holds a pointer to the local string, so it has to end before the string goes out
    // of scope.
    Log::capture(nullptr);
    EXPECT_NE(log.find("overlay pass"), std::string::npos);
}

TEST_F(UiOverlay, HelpersOutsideThePassDrawNothing) {
    std::string log;
    Log::capture(&log);
    // No step() is running, so there is no pass to draw into: the helper must report no press and
    // log the misuse.
    EXPECT_FALSE(gui::button({0, 0, 10, 10}, "x"));
    Log::capture(nullptr);
    EXPECT_NE(log.find("outside the overlay pass"), std::string::npos);
}

// --- Fonts ----------------------------------------------------------------------------------

using UiFontsTest = UiTest;

TEST_F(UiFontsTest, ChineseTextsGetTheirGlyphs) {
    if (!ui->fonts().hasChineseFont()) GTEST_SKIP() << "no font with Chinese characters on this machine";
    loadText(R"({"name": "t", "objects": [
      {"name": "画布", "components": [{"type": "Canvas"}], "children": [
        {"name": "天数", "active": false, "components": [{"type": "UiRect"}, {"type": "Text", "text": "第一天", "fontSize": 48}]}]}
    ]})");
    step();
    // Configured in the scene, even on an inactive object: in the atlas from the first frame.
    EXPECT_TRUE(ui->fonts().hasGlyph(U'第'));
    EXPECT_TRUE(ui->fonts().hasGlyph(U'天'));
    EXPECT_FALSE(ui->fonts().hasGlyph(U'奶'));  // not in use: the atlas holds only what is shown

    Object* t = world.scene()->findPath("/画布/天数");
    t->setActive(true);
    t->getComponent<Text>()->setText("奶奶来了");
    // The new text's glyphs are added when a frame runs, so hasGlyph is asked after this step.
    step();
    EXPECT_TRUE(ui->fonts().hasGlyph(U'奶'));
    // Four glyph quads, with no fallback: every character is in the atlas.
    ImDrawList* dl = ui->canvasDrawList();
    ASSERT_NE(dl, nullptr);
    // Four characters of four vertices each. The repeated one gets a quad of its own although it
    // shares a glyph.
    EXPECT_EQ(dl->VtxBuffer.Size, 16);
}

// --- Draw lists -----------------------------------------------------------------------------

using UiDraw = UiTest;

TEST_F(UiDraw, FadePanelCoversTheScreenAtItsExactAlpha) {
    Object* cv = canvas();
    // The panel's own rectangle is just 10 by 10; the checks below show that the fade ignores it
    // and covers the screen.
    auto* fade = element(cv, "黑幕", {0, 0}, {10, 10})->addComponent<FadePanel>();
    fade->setAlpha(1);
    EXPECT_EQ(fade->alpha(), 1.0f);
    step();
    ImDrawList* dl = ui->canvasDrawList();
    ASSERT_EQ(dl->VtxBuffer.Size, 4);
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (auto& v : dl->VtxBuffer) {
        minX = std::min(minX, v.pos.x), maxX = std::max(maxX, v.pos.x);
        minY = std::min(minY, v.pos.y), maxY = std::max(maxY, v.pos.y);
        EXPECT_EQ(v.col, IM_COL32(0, 0, 0, 255));
    }
    EXPECT_EQ(minX, 0);
    EXPECT_EQ(maxX, 1280);
    EXPECT_EQ(minY, 0);
    EXPECT_EQ(maxY, 720);
    fade->setAlpha(0);
    EXPECT_EQ(fade->alpha(), 0.0f);
    step();
    // At alpha 0 no quad is sent at all, rather than an invisible one over the whole screen.
    EXPECT_EQ(ui->canvasDrawList()->VtxBuffer.Size, 0);
}

TEST_F(UiDraw, FillAmountCutsTheImageAndHierarchyOrdersTheDrawing) {
    Object* cv = canvas({0, 0});
    auto* bar = image(cv, "bar", {0, 0}, {400, 20})->getComponent<Image>();  // x 440..840
    bar->setFillAmount(0.25f);
    auto* ring = image(cv, "ring", {0, 200}, {100, 100})->getComponent<Image>();
    ring->color = vec4(1, 0, 0, 1);
    ring->fillMethod = FillMethod::Radial;
    ring->setFillAmount(0.3f);
    step();
    ImDrawList* dl = ui->canvasDrawList();
    // At least the bar's quad and one triangle must be there before vertex 4 is read below.
    ASSERT_GE(dl->VtxBuffer.Size, 4 + 3);
    float maxX = 0;
    for (int i = 0; i < 4; ++i) maxX = std::max(maxX, dl->VtxBuffer[i].pos.x);
    // A quarter of 400 is 100, so the bar drawn from 440 ends at 540.
    EXPECT_FLOAT_EQ(maxX, 540);
    // The ring comes after the bar: a fan from its centre, red, reaching past the top-right corner.
    const int ringVerts = dl->VtxBuffer.Size - 4;
    EXPECT_EQ(ringVerts % 3, 0);
    // 0.3 of a turn is 108 degrees and passes one corner of the square, where the fan is split.
    // That makes two triangles with three vertices each, none shared.
    EXPECT_EQ(ringVerts / 3, 2);
    EXPECT_EQ(dl->VtxBuffer[4].col, IM_COL32(255, 0, 0, 255));
    EXPECT_FLOAT_EQ(dl->VtxBuffer[4].pos.x, 640);
    // Layout counts y from the bottom and ImGui from the top, so the centre at 360 + 200 = 560 is
    // drawn at 160.
    EXPECT_FLOAT_EQ(dl->VtxBuffer[4].pos.y, 720 - 560);

    bar->setFillAmount(7);
    EXPECT_EQ(bar->fillAmount, 1.0f);
}

TEST_F(UiDraw, TextWrapsAndBreaksLines) {
    if (!ui->fonts().overlayFont()) GTEST_SKIP();
    ImFont* f = ui->fonts().pick(24);
    const std::string s = "one two\r\nthree\n第一天第一天";
    // Width 0 means no wrapping, so just the line breaks split the text. The results are byte
    // ranges into the string, which is why substr can cut them out, and the "\r" belongs to no
    // line.
    const auto lines = layoutText(f, 24, s, 0);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(s.substr(lines[0].begin, lines[0].end - lines[0].begin), "one two");
    EXPECT_EQ(s.substr(lines[1].begin, lines[1].end - lines[1].begin), "three");
    // Wrapped at a width of a few characters: words stay whole, CJK breaks between characters.
    const float w = lines[2].width / 2 + 1;
    const auto wrapped = layoutText(f, 24, "第一天第一天", w);
    EXPECT_EQ(wrapped.size(), 2u);
    // The width leaves room for "alpha" but not for "beta". The space at the break is dropped, so
    // the second line starts at the b.
    const auto words = layoutText(f, 24, "alpha beta", layoutText(f, 24, "alpha", 0)[0].width + 2);
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(std::string("alpha beta").substr(words[1].begin, words[1].end - words[1].begin), "beta");
    // Empty text still yields one line, so a caller can count on at least one.
    EXPECT_EQ(layoutText(f, 24, "", 0).size(), 1u);
}

}  // namespace
