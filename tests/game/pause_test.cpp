// The pause menu: resuming, the confirmation in front of leaving, and the way to the main menu
// at the paused time scale until the menu restores it.
#include "engine/ui/ui.h"
#include "game/day_support.h"
#include "game/frontend/main_menu.h"
#include "game/house/day_controller.h"
#include "game/house/pause_menu.h"
#include "game/player/zone_check.h"
#include "game/frontend/settings_widgets.h"

using namespace engine;

namespace {

// The panel and its confirmation both start inactive, so each has to be switched on before it
// counts as shown. The component finds its parts by absolute path, so renaming an object here
// means changing the paths in the component entry and in the tests too.
const char* kPause = R"({"objects": [
  {"name": "暂停菜单", "active": false, "children": [
    {"name": "返回游戏", "components": [{"type": "Button"}]},
    {"name": "主菜单", "components": [{"type": "Button"}]},
    {"name": "确认菜单", "active": false, "children": [
      {"name": "确认", "components": [{"type": "Button"}]},
      {"name": "取消", "components": [{"type": "Button"}]}]}],
   "components": [{"type": "暂停菜单", "确认菜单": "/暂停菜单/确认菜单", "返回游戏": "/暂停菜单/返回游戏",
     "主菜单": "/暂停菜单/主菜单", "取消": "/暂停菜单/确认菜单/取消", "确认": "/暂停菜单/确认菜单/确认"}]}
]})";

class PauseTest : public fmtest::WorldTest {
protected:
    Object* panel = nullptr;
    Input* input = nullptr;

    void SetUp() override {
        WorldTest::SetUp();
        fmtest::addFeed(world);
        input = world.subsystem<Input>();
        loadText(kPause, "Scene");
        panel = world.scene()->findPath("/暂停菜单");
        pause();
    }
    void TearDown() override {
        // This flag is static and outlives the world of one test, so it is cleared here or the
        // next test would begin with it set.
        开始新一天::暂停游戏 = false;
        world.time().setTimeScale(1);
    }
    // What the house controller does on Escape.
    void pause() {
        开始新一天::暂停游戏 = true;
        world.time().setTimeScale(0.001f);
        input->setCursorVisible(true);
        input->setCursorLocked(false);
        panel->setActive(true);
        // One frame runs with the panel active before a button is clicked.
        step();
    }
    // Clicks the Button component directly, without a pointer position or hit test; the path has
    // to name an existing object that carries a Button.
    void press(const char* path) { world.scene()->findPath(path)->getComponent<Button>()->click(); }
    Object* confirm() { return world.scene()->findPath("/暂停菜单/确认菜单"); }
};

TEST_F(PauseTest, ResumingRestoresTimeAndTheLockedHiddenCursor) {
    press("/暂停菜单/返回游戏");
    EXPECT_FALSE(开始新一天::暂停游戏);
    EXPECT_FLOAT_EQ(world.time().timeScale(), 1.0f);
    EXPECT_FALSE(input->cursorVisible());
    EXPECT_TRUE(input->cursorLocked());
    EXPECT_FALSE(panel->activeSelf());
    // Pausing again shows the same, working panel.
    pause();
    press("/暂停菜单/返回游戏");
    EXPECT_FALSE(panel->activeSelf());
}

TEST_F(PauseTest, CancellingLeavesTheGamePausedWithThePauseView) {
    press("/暂停菜单/主菜单");
    EXPECT_TRUE(confirm()->activeSelf());
    press("/暂停菜单/确认菜单/取消");
    // Three frames pass so that a scene load started by mistake would have time to show up in the
    // scene name checked below.
    step(3);
    EXPECT_FALSE(confirm()->activeSelf());
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_TRUE(开始新一天::暂停游戏);
    EXPECT_FLOAT_EQ(world.time().timeScale(), 0.001f);
    EXPECT_EQ(world.sceneName(), "Scene");
}

TEST_F(PauseTest, ConfirmingLoadsTheMenuInTheBackgroundStillPausedUntilTheMenuRestoresTime) {
    // Set to true first, so that finding it false in the menu proves a reset and not just its
    // starting value.
    位置判断::在三楼 = true;  // something this game did
    press("/暂停菜单/主菜单");
    press("/暂停菜单/确认菜单/确认");
    EXPECT_EQ(world.sceneName(), "Scene");
    // The next frame asks for the background load, which lands at the end of the frame after.
    step();
    EXPECT_EQ(world.sceneName(), "Scene");
    EXPECT_FLOAT_EQ(world.time().timeScale(), 0.001f) << "loading leaves the paused time scale";
    step();
    EXPECT_EQ(world.sceneName(), "Menu1");
    EXPECT_FALSE(位置判断::在三楼) << "the game left behind is over: the next starts in a fresh house";
    EXPECT_FLOAT_EQ(world.time().timeScale(), 1.0f) << "the menu restores it when it is created";
    // pause() had already shown the cursor, so this checks that nothing on the way to the menu hid
    // it again.
    EXPECT_TRUE(input->cursorVisible());
}

TEST_F(PauseTest, TheHousePausePanelIsWired) {
    // Swaps the small fixture for the real house scene; the panel pointer taken in SetUp belongs
    // to the fixture and is not used from here on.
    world.loadSceneNow("Scene");
    auto menus = world.findComponents<暂停菜单>(true);
    ASSERT_EQ(menus.size(), 1u);
    暂停菜单* m = menus[0];
    auto* day = world.find("游戏控制.2")->getComponent<开始新一天>();
    EXPECT_EQ(day->暂停菜单.get(), m->object()) << "the panel the controller shows is the one with the menu";
    EXPECT_TRUE(m->确认菜单 && m->返回游戏 && m->主菜单 && m->取消 && m->确认);
    EXPECT_FALSE(m->确认菜单->activeSelf());
}

// The music volume can be changed without leaving the house; the slider starts from the stored value.
TEST_F(PauseTest, TheHousePauseMenuSetsTheMusicVolume) {
    // Stored before the scene loads and different from the later 0.8, so the slider can only show
    // 0.4 by reading the setting.
    world.settings().setFloat("音量", 0.4f);
    world.loadSceneNow("Scene");
    Slider* slider = nullptr;
    // Sliders are told apart by the settings key they save to, not by object name or position.
    for (滑动条模块* s : world.findComponents<滑动条模块>(true))
        if (s->保存值 == "音量") slider = s->object()->getComponent<Slider>();
    ASSERT_NE(slider, nullptr) << "the pause menu has no volume slider";
    auto* day = world.find("游戏控制.2")->getComponent<开始新一天>();
    day->暂停菜单->setActive(true);
    step();
    EXPECT_FLOAT_EQ(slider->value, 0.4f);
    slider->setValue(0.8f);
    step();
    EXPECT_FLOAT_EQ(world.settings().getFloat("音量"), 0.8f);
}

}  // namespace
