// The start panel's message line: what a first game (a store never written) has in force, and a
// creator button that finds no browser to open its page.
#include <string>

#include "engine/ui/ui.h"
#include "game/frontend/main_menu.h"
#include "support/world_fixture.h"

using namespace engine;

namespace {

const char* kPanel = R"({"name": "menu", "objects": [
  {"name": "消息", "components": [{"type": "Text"}]},
  {"name": "控制", "components": [{"type": "主菜单控制", "消息": "/消息"}]}
]})";

class MenuMessageTest : public fmtest::WorldTest {
protected:
    std::string line() { return world.scene()->findPath("/消息")->getComponent<Text>()->text; }
    主菜单控制* menu() { return world.scene()->findPath("/控制")->getComponent<主菜单控制>(); }
};

TEST_F(MenuMessageTest, AStoreNeverWrittenSaysWhatIsInForceAndWhereToChooseIt) {
    world.settings().setInt("版本", 10);  // what the picture options write when they start, not a choice
    loadText(kPanel);
    step();
    EXPECT_EQ(line(), "First game: nobody hunts, the hardest difficulty, no light, the lowest quality and no music. "
                      "Press Start to choose in the options.");
}

TEST_F(MenuMessageTest, AStoreWithAnyKeyWrittenSaysNothing) {
    for (bool asFloat : {false, true}) {
        SCOPED_TRACE(asFloat);
        world.settings().deleteKey("音量");
        world.settings().deleteKey("奶奶");
        if (asFloat) world.settings().setFloat("音量", 0.5f);
        else world.settings().setInt("奶奶", 0);  // even a value equal to the default counts as chosen
        loadText(kPanel);
        step();
        EXPECT_EQ(line(), "");
    }
}

bool noOpener(const std::string&) { return false; }
bool opener(const std::string&) { return true; }

TEST_F(MenuMessageTest, ACreatorPageWithNoBrowserToOpenItSaysSo) {
    world.settings().setInt("语言", 0);
    loadText(kPanel);
    step();
    for (auto handler : {static_cast<bool (*)(const std::string&)>(nullptr), &noOpener}) {
        world.system().openUrlHandler = handler;
        menu()->跳转Marn主页();
        EXPECT_EQ(line(), std::string("No web browser to open ") + 主菜单控制::Marn主页);
    }
    world.settings().setInt("语言", 1);
    menu()->跳转Zeppa主页();
    EXPECT_EQ(line(), std::string("没有可以打开的浏览器: ") + 主菜单控制::Zeppa主页);

    world.scene()->findPath("/消息")->getComponent<Text>()->setText("");
    world.system().openUrlHandler = &opener;
    menu()->跳转Tizo主页();
    EXPECT_EQ(line(), "") << "an opened page needs no word";
    EXPECT_EQ(world.system().openedUrls.size(), 4u);
}

}  // namespace
