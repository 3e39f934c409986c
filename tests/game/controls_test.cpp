// Controls: the binding table (conflicts, relabelled prompts), bindings kept in the settings and
// surviving a restart, the rebinding button, look options and the stick's dead zone.
#include <filesystem>

#include "engine/input/sdl_input.h"
#include "engine/ui/ui.h"
#include "game/day_support.h"
#include "game/frontend/controls.h"
#include "game/frontend/text_language.h"
#include "game/state/settings_keys.h"

using namespace engine;

namespace {

// Binding returns the action that stands in the way, or nullopt when the change was made. A
// refusal leaves both actions as they were.
TEST(Bindings, ATakenKeyOrButtonIsRefusedAndNothingChanges) {
    Bindings b;
    EXPECT_EQ(b.bindKey(Action::Interact, Key::R), Action::Hide);
    EXPECT_EQ(b.key(Action::Interact), Key::E);
    EXPECT_EQ(b.key(Action::Hide), Key::R);
    EXPECT_EQ(b.bindKey(Action::Interact, Key::E), std::nullopt) << "its own key is no conflict";
    EXPECT_EQ(b.bindKey(Action::Interact, Key::G), std::nullopt);
    EXPECT_EQ(b.actionOfKey(Key::G), Action::Interact);
    EXPECT_EQ(b.actionOfKey(Key::E), std::nullopt) << "the old key is free again";

    EXPECT_EQ(b.bindPad(Action::Drop, PadButton::B), Action::Hide);
    EXPECT_EQ(b.pad(Action::Drop), PadButton::A);
    // Here the answer is the action itself: Y is not taken, but jump accepts no pad button at all.
    EXPECT_EQ(b.bindPad(Action::Jump, PadButton::Y), Action::Jump) << "jump has no button the game reads";
    b.reset();
    EXPECT_EQ(b.key(Action::Interact), Key::E);
}

// Prompts are written with the default keys in brackets, and relabelling swaps in the current
// ones. With default bindings and an Xbox pad the text must come back unchanged, line breaks
// included.
TEST(Bindings, PromptsFollowTheBindingsAndStayAsWrittenByDefault) {
    Bindings b;
    const std::string pad = "(Left Stick) = Move\r\n(LB) = Pick up/ Interact\r\n(A) = Drop\r\n(B) = Hide\r\n(LT) = more";
    EXPECT_EQ(b.relabelPad(pad, PadType::Xbox), pad);
    EXPECT_EQ(b.relabelKeys("Hide [R]"), "Hide [R]");
    // Brackets also hold other marks; one that names no key is left alone.
    EXPECT_EQ(b.relabelKeys("[换行]Get in [R]"), "[换行]Get in [R]");

    struct Case {
        PadType type;
        const char* text;
        const char* shown;
    };
    // The names follow the pad type even with default bindings. The last row ends in an open
    // bracket with nothing after it, which must be kept as it is.
    const Case cases[] = {
        {PadType::PlayStation, "(LB) take, (B) hide, (LT) faster", "(L1) take, (Circle) hide, (L2) faster"},
        {PadType::Nintendo, "(LB) take, (RB) shoot, (RT) slower", "(L) take, (R) shoot, (ZR) slower"},
        {PadType::Xbox, "press (B) (", "press (B) ("},
    };
    for (const Case& c : cases) EXPECT_EQ(b.relabelPad(c.text, c.type), c.shown) << c.text;

    // Swapped: each hint names the other's key, in one pass.
    ASSERT_EQ(b.bindKey(Action::Interact, Key::G), std::nullopt);
    // A direct swap would be refused as a conflict, so interact first moves to G, which frees E;
    // hide takes E, which frees R for interact.
    ASSERT_EQ(b.bindKey(Action::Hide, Key::E), std::nullopt);
    ASSERT_EQ(b.bindKey(Action::Interact, Key::R), std::nullopt);
    // Two replacements in a row would go wrong: turning [R] into [E] and then [E] into [R] would
    // leave both hints saying [R].
    EXPECT_EQ(b.relabelKeys("Hide [R], take [E]"), "Hide [E], take [R]");
    ASSERT_EQ(b.bindPad(Action::Hide, PadButton::Y), std::nullopt);
    ASSERT_EQ(b.bindPad(Action::Drop, PadButton::B), std::nullopt);
    EXPECT_EQ(b.relabelPad("(A) drop (B) hide", PadType::Xbox), "(B) drop (Y) hide");
}

// Beyond the dead zone the rest of the travel is stretched back to 0 to 1, so there is no jump at
// its edge. For example, 24576 is 0.75 of full travel, and with a zone of 0.5 that gives (0.75 -
// 0.5) / 0.5 = 0.5.
TEST(Bindings, TheStickDeadZoneSwallowsSmallPushesAndStretchesTheRest) {
    struct Case {
        int raw;
        float zone, value;
    };
    // 3000 is about 0.09 of full travel, inside a zone of 0.15. The last row asks for a zone of 5,
    // and a full push must still reach 1.
    const Case cases[] = {{3000, 0.15f, 0}, {-3000, 0.15f, 0}, {32767, 0.15f, 1}, {-32768, 0.15f, -1},
                          {3000, 0.0f, 3000 / 32767.0f}, {16384, 0.5f, 0.0f}, {24576, 0.5f, 0.5f}, {32767, 5.0f, 1}};
    for (const Case& c : cases) EXPECT_NEAR(SdlInput::stickValue(c.raw, c.zone), c.value, 1e-3f) << c.raw << " in " << c.zone;
}

// The game reads hiding under the fixed name "B按键", whichever button is bound to it. The physical
// state in padHeld is translated to those names by writePadButtons().
TEST(Bindings, RemappedPadButtonsDriveTheNamesTheGameReads) {
    Input in;
    ASSERT_EQ(in.bindings().bindPad(Action::Hide, PadButton::Y), std::nullopt);
    in.padHeld[size_t(PadButton::Y)] = true;
    SdlInput::writePadButtons(in);
    EXPECT_EQ(in.getAxis("B按键"), 1.0f);
    // The second write must also lower the axis that the first one raised.
    in.padHeld.fill(false);
    in.padHeld[size_t(PadButton::B)] = true;
    SdlInput::writePadButtons(in);
    EXPECT_EQ(in.getAxis("B按键"), 0.0f) << "the old button no longer hides";
}

// Gives the binding tests a world with fed key input; in is used to look at the bindings and to
// hold down pad buttons.
class ControlsTest : public fmtest::WorldTest {
protected:
    fmtest::FeedInput* feed = nullptr;
    Input* in = nullptr;
    void SetUp() override {
        WorldTest::SetUp();
        feed = fmtest::addFeed(world);
        in = world.subsystem<Input>();
    }
};

TEST_F(ControlsTest, ARefusedBindingSaysWhoHasTheKeyInEitherLanguage) {
    auto msg = game::改键(world, Action::Jump, Key::R);
    ASSERT_TRUE(msg);
    EXPECT_EQ(*msg, "Already used for \"Hide\"; not changed");
    // Keys are stored as their code plus one, so 0 can mean that nothing was chosen.
    EXPECT_EQ(world.settings().getInt(设置::键位跳跃), 0) << "nothing stored";
    world.settings().setInt(设置::语言, 1);
    msg = game::改手柄键(world, Action::Crouch, PadButton::Start);
    ASSERT_TRUE(msg);
    EXPECT_EQ(*msg, "该键已用于“暂停”，未更改");
    EXPECT_EQ(in->bindings().pad(Action::Crouch), PadButton::X);
}

// Saves from one world and loads in a second, then puts bad numbers in the settings and applies
// them again. A stored value that can't be used leaves that action on its default.
TEST_F(ControlsTest, StoredBindingsSurviveARestartAndBadValuesKeepTheDefault) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("fm_controls_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    {
        // The first world ends with this block, so what the second one knows can come only from
        // the saved files.
        World first;
        first.settings().open(dir.string());
        Input* i = static_cast<Input*>(first.addSubsystem(std::make_unique<Input>()));
        ASSERT_EQ(game::改键(first, Action::Interact, Key::G), std::nullopt);
        ASSERT_EQ(game::改手柄键(first, Action::Hide, PadButton::Y), std::nullopt);
        EXPECT_EQ(i->bindings().key(Action::Interact), Key::G);
        ASSERT_TRUE(first.settings().save());
    }
    World second;
    second.settings().open(dir.string());
    Input* i = static_cast<Input*>(second.addSubsystem(std::make_unique<Input>()));
    // Opening the settings does not change the bindings; this call carries the stored values into
    // the input.
    game::应用操作设置(second);
    EXPECT_EQ(i->bindings().key(Action::Interact), Key::G);
    EXPECT_EQ(i->bindings().pad(Action::Hide), PadButton::Y);
    EXPECT_EQ(i->bindings().key(Action::Hide), Key::R);

    // Hand-edited: out of range, and a key another action stored first.
    second.settings().setInt(设置::键位丢弃, 9999);
    // Interact still has G stored, so hide may not take it and stays on R.
    second.settings().setInt(设置::键位躲藏, int(Key::G) + 1);
    game::应用操作设置(second);
    EXPECT_EQ(i->bindings().key(Action::Drop), Key::Space);
    EXPECT_EQ(i->bindings().key(Action::Interact), Key::G);
    EXPECT_EQ(i->bindings().key(Action::Hide), Key::R);
    std::filesystem::remove_all(dir);
}

// One button rebinds jump on the keyboard and one rebinds hide on the pad, with a shared message
// line. The prompt carries keyboard and pad texts in both languages, written with the default
// keys.
const char* kButtons = R"J({"objects": [
  {"name": "画布", "components": [{"type": "Canvas"}], "children": [
    {"name": "消息", "components": [{"type": "UiRect"}, {"type": "Text"}]},
    {"name": "跳跃", "components": [{"type": "UiRect"}, {"type": "Button"},
      {"type": "改键按钮", "动作": "jump", "文字": "/画布/跳跃/跳跃键", "消息": "/画布/消息"}],
     "children": [{"name": "跳跃键", "components": [{"type": "UiRect"}, {"type": "Text"}]}]},
    {"name": "躲藏", "components": [{"type": "UiRect"}, {"type": "Button"},
      {"type": "改键按钮", "动作": "hide", "手柄": true, "文字": "/画布/躲藏/躲藏键", "消息": "/画布/消息"}],
     "children": [{"name": "躲藏键", "components": [{"type": "UiRect"}, {"type": "Text"}]}]},
    {"name": "提示", "components": [{"type": "UiRect"}, {"type": "Text"},
      {"type": "文字语言切换", "语言": "Hide [R]", "语言中文": "躲藏 [R]", "手柄": true, "手柄语言": "Hide (B)", "手柄语言中文": "躲藏 (B)"}]}
  ]}]})J";

TEST_F(ControlsTest, TheButtonBindsTheNextKeyRefusesATakenOneAndThePromptFollows) {
    loadText(kButtons);
    // A missing object or text gives "(none)", so the check fails with a readable value instead of
    // following a null pointer.
    auto text = [&](const char* name) {
        Object* o = world.find(name);
        return o && o->getComponent<Text>() ? o->getComponent<Text>()->text : std::string("(none)");
    };
    auto* jump = world.find("跳跃")->getComponent<Button>();
    step(1);
    EXPECT_EQ(text("跳跃键"), "X");

    jump->click();
    step(1);
    EXPECT_EQ(text("跳跃键"), "Press a key…");
    feed->next.push_back(fmtest::tap(Key::R));
    step(2);
    // A refusal also ends the waiting: the label shows the old key again, and another click is
    // needed to try once more.
    EXPECT_EQ(text("消息"), "Already used for \"Hide\"; not changed");
    EXPECT_EQ(text("跳跃键"), "X");

    jump->click();
    step(1);
    feed->next.push_back(fmtest::tap(Key::J));
    step(2);
    EXPECT_EQ(text("跳跃键"), "J");
    // A binding that succeeds clears the earlier refusal.
    EXPECT_EQ(text("消息"), "");
    EXPECT_EQ(world.settings().getInt(设置::键位跳跃), int(Key::J) + 1);

    // The hide prompt names the rebound key, then the rebound button in gamepad mode.
    ASSERT_EQ(game::改键(world, Action::Hide, Key::G), std::nullopt);
    step(1);
    EXPECT_EQ(text("提示"), "Hide [G]");
    world.find("躲藏")->getComponent<Button>()->click();
    step(1);
    // Set after the button has begun to wait, and directly in the held state, as the feed is used
    // here for key taps.
    in->padHeld[size_t(PadButton::Y)] = true;
    step(1);
    EXPECT_EQ(text("躲藏键"), "Y");
    // Gamepad mode changes which text is the source: "Hide (B)" is taken now, and its (B) becomes
    // (Y).
    world.settings().setInt(设置::手柄, 1);
    step(1);
    EXPECT_EQ(text("提示"), "Hide (Y)");
}

// The speeds are percentages for each axis. With 50 and 200 and the vertical axis inverted, (2, 3)
// becomes (2 * 0.5, -3 * 2) = (1, -6).
TEST(LookOptions, InvertAndSeparateSpeeds) {
    Settings s;
    EXPECT_EQ(game::视角输入(s, {2, 3}), vec2(2, 3)) << "defaults change nothing";
    s.setInt(设置::反转Y轴, 1);
    s.setFloat(设置::水平视角速度, 50);
    s.setFloat(设置::竖直视角速度, 200);
    EXPECT_EQ(game::视角输入(s, {2, 3}), vec2(1, -6));
    // A speed of 0 would lock the view sideways, so the factor stops at 0.1, and 10 gives 1.
    s.setFloat(设置::水平视角速度, 0);
    EXPECT_EQ(game::视角输入(s, {10, 0}).x, 1.0f) << "never below a tenth";
}

}  // namespace
