// Pointer presses on objects in the world: cast from the showing camera when no UI element takes them.
#include "engine/app/app.h"
#include "engine/input/input.h"
#include "support/world_fixture.h"

using namespace engine;

namespace {

// Checks who receives a mouse press in a world run headless, a frame at a time. The fixture adds
// Input and attaches it before the other subsystems go in. The test loads a camera, two boxes and
// a canvas button, then feeds presses through Input. A box's counter rises on onMouseDown, so the
// counts after a press tell where it went.
class PressRecorder : public Component {
public:
    int presses = 0;
    FIELDS(PressRecorder)
    void onMouseDown() override { ++presses; }
};
REGISTER_COMPONENT(PressRecorder)

class WorldPointerTest : public fmtest::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // As the app does: input first, then every subsystem of a headless run.
        world.addSubsystem(std::make_unique<Input>());
        world.subsystem<Input>()->attach(&world);
        AppOptions o;
        o.headless = true;
        installSubsystems(world, o);
    }
};

TEST_F(WorldPointerTest, APressOnAColliderReachesItsObjectUnlessTheUiTakesIt) {
    loadText(R"({"objects": [
      {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, 0], "components": [{"type": "Camera"}]},
      {"name": "夹子", "position": [0, 0, 5], "components": [{"type": "BoxCollider"}, {"type": "PressRecorder"}]},
      {"name": "旁边", "position": [3, 0, 5], "components": [{"type": "BoxCollider"}, {"type": "PressRecorder"}]},
      {"name": "画布", "components": [{"type": "Canvas", "referenceResolution": [0, 0]}], "children": [
        {"name": "按钮", "components": [
          {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [0, 0], "sizeDelta": [100, 100]},
          {"type": "Button"}]}]}
    ]})");
    auto* input = world.subsystem<Input>();
    ASSERT_NE(input, nullptr);
    input->setScreenSize({1280, 720});
    auto* trap = world.find("夹子")->getComponent<PressRecorder>();
    auto* side = world.find("旁边")->getComponent<PressRecorder>();
    // One frame runs with the button down and one with it up, so the next call begins from a
    // released button and counts as a new press.
    auto press = [&](vec2 p) {
        input->setMousePosition(p);
        input->setMouseButton(0, true);
        step();
        input->setMouseButton(0, false);
        step();
    };
    press({640, 360});
    EXPECT_EQ(trap->presses, 1) << "the centre of the screen looks at the trap";
    EXPECT_EQ(side->presses, 0);
    // Zero anchors and pivot put the 100 by 100 button in the screen's corner, with (50, 50)
    // inside it.
    press({50, 50});
    EXPECT_EQ(trap->presses, 1) << "a press on the button is the UI's";
    press({1200, 700});
    // The sum also proves that the press on the button never reached the second box.
    EXPECT_EQ(trap->presses + side->presses, 1) << "a press on nothing reaches nobody";
}

}  // namespace
