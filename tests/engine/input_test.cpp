// Input: key edges, a press and release inside one frame, axes, scripted timing and coordinates.
#include "engine/input/input.h"
#include "support/world_fixture.h"

using namespace engine;

namespace {

class InputTest : public fmtest::WorldTest {
protected:
    Input* input = nullptr;
    void SetUp() override {
        WorldTest::SetUp();
        // The world takes ownership of the subsystem; this pointer only borrows it and is valid
        // for as long as the fixture's world.
        input = static_cast<Input*>(world.addSubsystem(std::make_unique<Input>()));
        input->attach(&world);
    }
    // Turns the script's seconds into frame numbers with the same dt the tests step by, so a time
    // in a script names one exact runFrame call.
    void script(const std::string& text) {
        input->addSource(std::make_unique<ScriptedInput>(ScriptedInput::parse(text, "in.txt", dt), world.time()));
    }
};

TEST_F(InputTest, KeysReportDownHeldUpOnTheRightFrames) {
    // At 60 frames a second 0.05 is frame 3 and 0.1 is frame 6. Space goes down and up within
    // frame 6, so its release is held back to frame 7; otherwise the tap would never read as held.
    script("0.0 key E down\n0.05 key E up\n0.1 key Space down\n0.1 key Space up\n");
    struct Expect {
        bool down, held, up;
    };
    std::vector<std::pair<Key, std::vector<Expect>>> table = {
        // frame:            0                     1                     2                      3                     4                      5                       6                      7
        {Key::E, {{true, true, false}, {false, true, false}, {false, true, false}, {false, false, true}, {false, false, false}, {false, false, false}, {false, false, false}, {false, false, false}}},
        {Key::Space, {{false, false, false}, {false, false, false}, {false, false, false}, {false, false, false}, {false, false, false}, {false, false, false}, {true, true, false}, {false, false, true}}},
    };
    for (int f = 0; f < 8; ++f) {
        world.runFrame(dt);
        for (auto& [k, rows] : table) {
            EXPECT_EQ(input->getKeyDown(k), rows[f].down) << keyName(k) << " frame " << f;
            EXPECT_EQ(input->getKey(k), rows[f].held) << keyName(k) << " frame " << f;
            EXPECT_EQ(input->getKeyUp(k), rows[f].up) << keyName(k) << " frame " << f;
        }
    }
}

TEST_F(InputTest, AxesMouseAndPointerCoordinates) {
    input->setScreenSize({1280, 720});
    // The pointer's 20 pixels from the top become 720 - 20 = 700 from the bottom, which is why the
    // screen size is set first. The mouse's 10 and -20 read as 1 and 2: a tenth, with y turned
    // over.
    script("0 axis A按键 1\n0 axis \"Right Stick\" -0.5\n0 mouse 10 -20\n0 pointer 100 20\n0.5 axis A按键 0\n");
    world.runFrame(dt);
    EXPECT_EQ(input->getAxis("A按键"), 1.0f) << "buttons read exactly 1 while held";
    EXPECT_EQ(input->getAxis("Right Stick"), -0.5f);
    EXPECT_FLOAT_EQ(input->getAxis("Mouse X"), 1.0f);
    EXPECT_FLOAT_EQ(input->getAxis("Mouse Y"), 2.0f) << "mouse y is positive upward";
    EXPECT_EQ(input->mousePosition(), vec2(100, 700)) << "scripts use top-left pixels; the engine bottom-left";
    world.runFrame(dt);
    EXPECT_EQ(input->getAxis("Mouse X"), 0.0f) << "motion lasts one frame";
    EXPECT_EQ(input->getAxis("A按键"), 1.0f) << "an axis holds its value until changed";
    // Frames 0 and 1 have run; thirty more reach frame 31, past the release at 0.5 s, which is
    // frame 30.
    for (int i = 0; i < 30; ++i) world.runFrame(dt);
    EXPECT_EQ(input->getAxis("A按键"), 0.0f);
}

TEST_F(InputTest, KeyboardAxesRampTowardTheHeldKeys) {
    input->setKey(Key::W, true);
    world.runFrame(dt);
    const float first = input->getAxis("Vertical");
    EXPECT_GT(first, 0.0f);
    EXPECT_LT(first, 1.0f);
    EXPECT_EQ(input->getAxisRaw("Vertical"), 1.0f);
    for (int i = 0; i < 30; ++i) world.runFrame(dt);
    EXPECT_EQ(input->getAxis("Vertical"), 1.0f);
    // The axis stands at 1 and the first frame above moved it by less than 1, so ramping down at
    // that rate would leave it positive. A negative value after one frame shows it restarted from
    // zero.
    input->setKey(Key::W, false);
    input->setKey(Key::S, true);
    world.runFrame(dt);
    EXPECT_LT(input->getAxis("Vertical"), 0.0f) << "reversing snaps through zero";
}

TEST_F(InputTest, MalformedScriptLinesNameTheirLine) {
    struct Case {
        const char* text;
        const char* expect;
    };
    for (Case c : {Case{"0 key E down\nx key E down\n", "in.txt:2"}, Case{"0 key Q sideways\n", "in.txt:1"},
                   Case{"# comment\n\n1 jump\n", "in.txt:3"}, Case{"0 touch 1 down 5\n", "in.txt:1"},
                   Case{"0 axis \"open quote 1\n", "unclosed quote"}, Case{"0 key Enter down\n", "known key"}}) {
        try {
            ScriptedInput::parse(c.text, "in.txt", dt);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.expect), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(ScriptedInput::parse("1.0 key E down # at one second\n", "in.txt", dt)[0].frame, 60u);
}

TEST_F(InputTest, TouchesBeginMoveAndEnd) {
    input->setScreenSize({1280, 720});
    // 0.0334 s is frame 2 and 0.05 s is frame 3. Frame 1 has no event and reads Stationary, and
    // the ended touch stays listed through frame 3 so its last phase can be seen.
    script("0 touch 3 down 100 100\n0.0334 touch 3 move 110 100\n0.05 touch 3 up 110 100\n");
    world.runFrame(dt);
    ASSERT_EQ(input->touchCount(), 1);
    EXPECT_EQ(input->touches()[0].phase, TouchPhase::Began);
    EXPECT_EQ(input->touches()[0].fingerId, 3);
    world.runFrame(dt);
    EXPECT_EQ(input->touches()[0].phase, TouchPhase::Stationary);
    world.runFrame(dt);
    EXPECT_EQ(input->touches()[0].phase, TouchPhase::Moved);
    EXPECT_EQ(input->touches()[0].deltaPosition, vec2(10, 0));
    world.runFrame(dt);
    EXPECT_EQ(input->touches()[0].phase, TouchPhase::Ended);
    world.runFrame(dt);
    EXPECT_EQ(input->touchCount(), 0);
}

}  // namespace
