// The boot screen and the main menu: the boot wait, the diorama dressed from the settings every
// frame, the difficulty and frame-rate texts, entering the game, the menu trap and the K shortcut.
#include <filesystem>
#include <fstream>
#include <map>

#include "engine/anim/animation.h"
#include "engine/anim/animation_system.h"
#include "engine/audio/audio.h"
#include "engine/render/components.h"
#include "engine/ui/ui.h"
#include "game/day_support.h"
#include "game/frontend/main_menu.h"

using namespace engine;

namespace {

// A menu with every object the controller dresses, named as its fields are.
const char* kMenu = R"({"name": "menu", "objects": [
  {"name": "进入游戏", "children": [
    {"name": "开始游戏", "components": [{"type": "Button"}]},
    {"name": "退出游戏", "components": [{"type": "Button"}]}]},
  {"name": "选项菜单", "active": false, "children": [
    {"name": "进入Scene", "components": [{"type": "Button"}]},
    {"name": "回到开始界面", "components": [{"type": "Button"}]}]},
  {"name": "加载中", "active": false},
  {"name": "主菜单音乐", "active": false, "components": [{"type": "AudioSource", "loop": true}]},
  {"name": "主菜单音乐噩梦", "active": false, "components": [{"type": "AudioSource", "loop": true}]},
  {"name": "主菜单音乐万圣节", "active": false, "components": [{"type": "AudioSource", "loop": true}]},
  {"name": "普通夹子"}, {"name": "噩梦夹子"},
  {"name": "奶奶", "children": [{"name": "奶奶巫师帽"}, {"name": "奶奶鼻子"}, {"name": "奶奶扫帚"}, {"name": "奶奶棍子"}]},
  {"name": "NOS"}, {"name": "骷髅"}, {"name": "Morv姐", "children": [{"name": "Morv姐手里的灯笼"}]},
  {"name": "Morv妈"}, {"name": "老鼠"},
  {"name": "爷爷", "children": [{"name": "爷爷的枪"}, {"name": "爷爷的拐杖"}]},
  {"name": "南瓜"},
  {"name": "手电筒"}, {"name": "煤油灯"}, {"name": "无手电筒"}, {"name": "无手电筒卓越"}, {"name": "无手电筒超高"}, {"name": "迷雾"},
  {"name": "难度名称", "components": [{"type": "Text", "text": "name"}]},
  {"name": "难度说明", "components": [{"type": "Text", "text": "desc"}]},
  {"name": "帧率限制", "components": [{"type": "Text", "text": "fps"}]},
  {"name": "marn", "components": [{"type": "Image"}]}, {"name": "zeppa", "components": [{"type": "Image"}]},
  {"name": "tizo", "components": [{"type": "Image"}]},
  {"name": "post", "components": [{"type": "PostProcessVolume", "profile": {"hasColorGrading": true}}]},
  {"name": "控制", "components": [{"type": "主菜单控制",
    "开始游戏": "/进入游戏/开始游戏", "进入Scene": "/选项菜单/进入Scene", "回到开始界面": "/选项菜单/回到开始界面",
    "退出游戏": "/进入游戏/退出游戏", "加载中": "/加载中", "进入游戏": "/进入游戏", "选项菜单": "/选项菜单",
    "主菜单音乐": "/主菜单音乐", "主菜单音乐噩梦": "/主菜单音乐噩梦", "主菜单音乐万圣节": "/主菜单音乐万圣节",
    "普通夹子": "/普通夹子", "噩梦夹子": "/噩梦夹子", "奶奶": "/奶奶", "NOS": "/NOS", "骷髅": "/骷髅", "Morv姐": "/Morv姐",
    "手电筒": "/手电筒", "煤油灯": "/煤油灯", "无手电筒": "/无手电筒", "无手电筒卓越": "/无手电筒卓越",
    "无手电筒超高": "/无手电筒超高", "迷雾": "/迷雾", "难度名称": "/难度名称", "难度说明": "/难度说明",
    "marn图片": "/marn", "正常marn": "marn", "噩梦marn": "marn!", "zeppa图片": "/zeppa", "正常zeppa": "zeppa",
    "噩梦zeppa": "zeppa!", "tizo图片": "/tizo", "正常tizo": "tizo", "噩梦tizo": "tizo!",
    "Morv妈": "/Morv妈", "老鼠": "/老鼠", "帧率限制": "/帧率限制", "爷爷": "/爷爷", "爷爷的枪": "/爷爷/爷爷的枪",
    "爷爷的拐杖": "/爷爷/爷爷的拐杖", "南瓜": "/南瓜", "post数值": "/post", "万圣节颜色": [1, 0.5, 0.2, 1],
    "奶奶巫师帽": "/奶奶/奶奶巫师帽", "奶奶鼻子": "/奶奶/奶奶鼻子", "奶奶扫帚": "/奶奶/奶奶扫帚", "奶奶棍子": "/奶奶/奶奶棍子",
    "Morv姐手里的灯笼": "/Morv姐/Morv姐手里的灯笼"}]}
]})";

// Fixture for tests that use the hand-written kMenu, the kTraps scene or the real scenes. Most
// dressing tests follow one order: build(), write settings, step() one frame, then look at the
// objects.
class MenuTest : public fmtest::WorldTest {
protected:
    主菜单控制* menu = nullptr;
    fmtest::FeedInput* feed = nullptr;
    // Stays empty unless tinyScenes() is called, and TearDown() deletes a folder only when it is
    // not empty.
    std::filesystem::path tmp;

    void SetUp() override {
        WorldTest::SetUp();
        feed = fmtest::addFeed(world);
    }
    void TearDown() override {
        // One test slows time to 0.001, so the scale is put back to 1 whatever the test did.
        world.time().setTimeScale(1);
        if (!tmp.empty()) std::filesystem::remove_all(tmp);
    }
    // Loads a fresh copy of kMenu but leaves the settings alone, so keys written earlier still
    // count. ASSERT_NE can stand here because the function returns void; a failure leaves build()
    // itself, not the test that called it.
    void build() {
        loadText(kMenu, "menu");
        menu = world.scene()->findPath("/控制")->getComponent<主菜单控制>();
        ASSERT_NE(menu, nullptr);
    }
    Object* obj(const std::string& path) { return world.scene()->findPath(path); }
    // Writes whole numbers and leaves keys it is not given as they were. Keys the tests store as
    // fractions, such as 音量 and 帧率限制, go through setFloat instead.
    void set(const std::map<std::string, int>& keys) {
        for (auto& [k, v] : keys) world.settings().setInt(k, v);
    }
    // Scenes named "Scene" and "ForestScene" that load in no time, in a folder of their own.
    void tinyScenes(std::initializer_list<const char*> names) {
        // The process id in the folder name keeps test processes that run side by side from
        // writing to, or deleting, each other's scenes.
        tmp = std::filesystem::temp_directory_path() / ("fm_menu_" + std::to_string(::getpid()));
        std::filesystem::create_directories(tmp / "scenes");
        // Each stream is a temporary that closes at the end of its statement, so the files are
        // complete before the world is pointed at the folder.
        for (const char* n : names) std::ofstream(tmp / "scenes" / (std::string(n) + ".json")) << R"({"objects": []})";
        // From here on the world looks for its scenes in this folder, so a name left out of the
        // list counts as missing. The missing-scene test depends on that.
        world.setAssetsDir(tmp.string());
    }
};

TEST_F(MenuTest, BootOpensTheMenuAfterThreeAndAHalfSeconds) {
    world.loadSceneNow("Boot");
    // 3.45 s is just short of the 3.5 s wait and the further 0.1 s goes just past it, so both an
    // early and a late change of scene would fail.
    runFor(3.45);
    EXPECT_EQ(world.sceneName(), "Boot");
    runFor(0.1);
    EXPECT_EQ(world.sceneName(), "Menu1");
    EXPECT_NE(world.find("菜单控制"), nullptr);
}

TEST_F(MenuTest, TheMenuRestoresTimeScaleAndFreesTheCursorOnCreation) {
    // Sets up what a game can leave behind: time almost stopped, the cursor hidden and locked. No
    // frame is run after the load, so the menu has to undo all three while it is being loaded.
    world.time().setTimeScale(0.001f);
    auto* in = world.subsystem<Input>();
    in->setCursorVisible(false);
    in->setCursorLocked(true);
    world.loadSceneNow("Menu1");
    EXPECT_FLOAT_EQ(world.time().timeScale(), 1.0f);
    EXPECT_TRUE(in->cursorVisible());
    EXPECT_FALSE(in->cursorLocked());
}

// Each row: the keys written, then objects expected shown or hidden, and scales expected.
TEST_F(MenuTest, TheDioramaIsDressedByTheKeysItReads) {
    // One case of the diorama. Objects a row does not list are not checked, so a row names just
    // those its keys bear on.
    struct Row {
        const char* what;
        std::map<std::string, int> keys;
        std::map<std::string, bool> active;
        // Whole figures and the traps are hidden by a scale of zero, not by being switched off, so
        // they are checked here; props, lights and music are checked through active.
        std::map<std::string, vec3> scale;
    };
    const vec3 zero(0), one(1);
    // The rows share one settings store and build on each other, so the empty-store row has to
    // come first and a new row must write each key its expectations rest on. The quality 4 of the
    // first no-torch row, for example, would still be in force later if no row changed it.
    const Row rows[] = {
        {"empty store: nothing on show", {},
         {{"/主菜单音乐", false}, {"/主菜单音乐噩梦", false}, {"/主菜单音乐万圣节", false}, {"/无手电筒", true},
          {"/无手电筒卓越", false}, {"/无手电筒超高", false}, {"/手电筒", false}, {"/奶奶/奶奶巫师帽", false}, {"/帧率限制", true}},
         {{"/奶奶", zero}, {"/爷爷", zero}, {"/NOS", zero}, {"/骷髅", zero}, {"/普通夹子", vec3(0.4725406f)}, {"/噩梦夹子", zero}}},
        {"grandmother with a stick", {{"奶奶", 1}}, {{"/奶奶/奶奶棍子", true}, {"/奶奶/奶奶扫帚", false}}, {{"/奶奶", one}}},
        {"grandmother with a broom", {{"奶奶", 2}}, {{"/奶奶/奶奶棍子", false}, {"/奶奶/奶奶扫帚", true}}, {{"/奶奶", one}}},
        {"grandfather with his cane", {{"爷爷", 1}}, {{"/爷爷/爷爷的拐杖", true}, {"/爷爷/爷爷的枪", false}}, {{"/爷爷", one}}},
        {"grandfather with his gun", {{"爷爷", 2}}, {{"/爷爷/爷爷的拐杖", false}, {"/爷爷/爷爷的枪", true}}, {{"/爷爷", one}}},
        {"no grandfather, nothing in his hands", {{"爷爷", 0}}, {{"/爷爷/爷爷的拐杖", false}, {"/爷爷/爷爷的枪", false}}, {{"/爷爷", zero}}},
        {"NOS is half as big again, the others at 1",
         {{"NOS", 1}, {"骷髅", 1}, {"Morv妈", 1}, {"Morv姐", 1}, {"老鼠", 1}},
         {},
         {{"/NOS", vec3(1.5f)}, {"/骷髅", one}, {"/Morv妈", one}, {"/Morv姐", one}, {"/老鼠", one}}},
        {"no torch, quality 4: only the ultra darkness", {{"手电筒", 0}, {"画质", 4}},
         {{"/无手电筒超高", true}, {"/无手电筒卓越", false}, {"/无手电筒", false}, {"/迷雾", false}, {"/煤油灯", false}}, {}},
        {"no torch, quality 5", {{"手电筒", 0}, {"画质", 5}}, {{"/无手电筒超高", false}, {"/无手电筒卓越", true}, {"/无手电筒", false}}, {}},
        {"torch", {{"手电筒", 1}, {"画质", 4}},
         {{"/手电筒", true}, {"/煤油灯", false}, {"/迷雾", false}, {"/无手电筒超高", false}, {"/无手电筒", false}}, {}},
        {"oil lamp", {{"手电筒", 2}}, {{"/煤油灯", true}, {"/手电筒", false}, {"/迷雾", false}, {"/无手电筒", false}}, {}},
        {"fog", {{"手电筒", 3}}, {{"/迷雾", true}, {"/手电筒", false}, {"/煤油灯", false}, {"/无手电筒", false}}, {}},
        {"vertical sync hides the frame-rate text", {{"垂直同步", 1}}, {{"/帧率限制", false}}, {}},
        {"normal music", {{"音乐", 1}, {"噩梦", 0}},
         {{"/主菜单音乐", true}, {"/主菜单音乐噩梦", false}, {"/主菜单音乐万圣节", false}, {"/南瓜", false}}, {}},
        {"nightmare: music, traps", {{"音乐", 1}, {"噩梦", 2}},
         {{"/主菜单音乐", false}, {"/主菜单音乐噩梦", true}, {"/主菜单音乐万圣节", false}, {"/奶奶/奶奶巫师帽", false}},
         {{"/普通夹子", zero}, {"/噩梦夹子", vec3(0.79097f, 1, 1.434225f)}}},
        {"Halloween: hat, nose, lantern, pumpkin, music; normal traps", {{"音乐", 1}, {"噩梦", 3}},
         {{"/奶奶/奶奶巫师帽", true}, {"/奶奶/奶奶鼻子", true}, {"/Morv姐/Morv姐手里的灯笼", true}, {"/南瓜", true},
          {"/主菜单音乐万圣节", true}, {"/主菜单音乐", false}, {"/主菜单音乐噩梦", false}},
         {{"/普通夹子", vec3(0.4725406f)}, {"/噩梦夹子", zero}}},
    };
    // The scene is rebuilt for each row so that no object keeps its looks from the row before; the
    // settings do carry over.
    for (const Row& r : rows) {
        build();
        set(r.keys);
        step();
        for (auto& [path, on] : r.active) EXPECT_EQ(obj(path)->activeSelf(), on) << r.what << ": " << path;
        for (auto& [path, s] : r.scale) {
            const vec3 got = obj(path)->localScale();
            // The distance between the two scales is compared with a small tolerance, since the
            // trap sizes are decimal fractions that need not come out bit for bit equal.
            EXPECT_NEAR(glm::distance(got, s), 0, 1e-6) << r.what << ": " << path << " scale " << got.x << "," << got.y << "," << got.z;
        }
    }
}

TEST_F(MenuTest, ChangesShowOnTheNextFrameAndUnlistedValuesLeaveTheModelAlone) {
    build();
    set({{"爷爷", 1}, {"奶奶", 1}, {"手电筒", 1}});
    step();
    // The scene is not rebuilt here: one changed key and one more frame must swap the cane for the
    // gun, which shows that the settings are read again while the menu runs.
    world.settings().setInt("爷爷", 2);
    step();
    EXPECT_FALSE(obj("/爷爷/爷爷的拐杖")->activeSelf());
    EXPECT_TRUE(obj("/爷爷/爷爷的枪")->activeSelf());
    set({{"爷爷", 7}, {"奶奶", -1}, {"手电筒", 9}, {"噩梦", 5}});
    // None of 7, -1, 9 and 5 matches a known choice, so each model keeps what the last known value
    // gave it: the grandfather his gun from 2, the grandmother her size from 1, and the torch
    // stays lit from 1.
    step();
    EXPECT_EQ(obj("/爷爷")->localScale(), vec3(1));
    EXPECT_TRUE(obj("/爷爷/爷爷的枪")->activeSelf());
    EXPECT_EQ(obj("/奶奶")->localScale(), vec3(1));
    EXPECT_TRUE(obj("/手电筒")->activeSelf());
    EXPECT_EQ(obj("/普通夹子")->localScale(), vec3(0.4725406f)) << "an unknown nightmare value keeps the traps as they were";
}

TEST_F(MenuTest, MusicVolumeColourFilterAndSprites) {
    build();
    // kMenu gives this volume a colour grading, so tryGet has something to find. The pointer is
    // read again after later frames to see the filter change in place.
    auto* grading = obj("/post")->getComponent<PostProcessVolume>()->profile.tryGet<ColorGrading>();
    auto* marn = obj("/marn")->getComponent<Image>();
    world.settings().setFloat("音量", 0.4f);
    set({{"音乐", 1}, {"噩梦", 3}});
    step();
    // This is the 万圣节颜色 value from kMenu; nightmare 1 below puts the filter back to plain white.
    EXPECT_EQ(grading->colorFilter, Color(1, 0.5f, 0.2f, 1));
    EXPECT_EQ(marn->sprite, "marn") << "Halloween keeps the creators' normal pictures";
    // All three tracks take the volume, though just the Halloween one is switched on with these
    // keys.
    for (const char* m : {"/主菜单音乐", "/主菜单音乐噩梦", "/主菜单音乐万圣节"})
        EXPECT_FLOAT_EQ(obj(m)->getComponent<AudioSource>()->getVolume(), 0.4f) << m;
    set({{"噩梦", 1}});
    step();
    EXPECT_EQ(grading->colorFilter, Color(1, 1, 1, 1));
    EXPECT_EQ(marn->sprite, "marn!");
    EXPECT_EQ(obj("/tizo")->getComponent<Image>()->sprite, "tizo!");
    // Music off: every track stops, the filter and the pumpkin stay as they were.
    set({{"噩梦", 3}});
    // Goes back to Halloween first, so that the pumpkin and the tint are on when the music is
    // switched off.
    step();
    set({{"音乐", 0}, {"噩梦", 0}});
    step();
    EXPECT_FALSE(obj("/主菜单音乐万圣节")->activeSelf());
    EXPECT_FALSE(obj("/主菜单音乐")->activeSelf());
    // With music on, 噩梦 0 hides the pumpkin, as the normal music row above shows. It is still
    // there now, so with music off a change of 噩梦 does not reach it.
    EXPECT_TRUE(obj("/南瓜")->activeSelf());
    EXPECT_EQ(grading->colorFilter, Color(1, 0.5f, 0.2f, 1));
}

TEST_F(MenuTest, DifficultyAndFrameRateTextsInBothLanguages) {
    build();
    auto text = [&](const char* p) { return obj(p)->getComponent<Text>()->text; };
    set({{"语言", 0}, {"难度", 3}});
    world.settings().setFloat("帧率限制", 2);
    step();
    EXPECT_EQ(text("/难度名称"), "Difficulty: Normal");
    EXPECT_EQ(text("/难度说明"), "*Opportunity to get a bonus day.");
    // The stored number counts steps of 30 frames: 2 gives 60, 1.5 gives 45 further down, and 0
    // stands for no limit.
    EXPECT_EQ(text("/帧率限制"), "FPS Limit:60");
    set({{"语言", 1}});
    world.settings().setFloat("帧率限制", 0);
    step();
    EXPECT_EQ(text("/难度名称"), "难度: 普通");
    // Difficulty 3 has its own description in each language; the Chinese line is not a translation
    // of the English one, so the two are checked separately.
    EXPECT_EQ(text("/难度说明"), "*想办法逃出去!");
    EXPECT_EQ(text("/帧率限制"), "帧率限制:无限制");
    set({{"语言", 0}, {"难度", 5}});
    step();
    EXPECT_EQ(text("/难度说明"), "*Mauldra is not home.\n*Now you can explore the house.\n*But not completely free from dangers.");
    set({{"难度", 6}});
    world.settings().setFloat("帧率限制", 1.5f);
    // Difficulty 6 has no text, so the name from difficulty 5 stays, while the limit of 1.5 is
    // still turned into 45 in the same frame.
    step();
    EXPECT_EQ(text("/难度名称"), "Difficulty: Practice") << "a difficulty outside 0..5 leaves the texts";
    EXPECT_EQ(text("/帧率限制"), "FPS Limit:45") << "the frame-rate text is still written";
    set({{"语言", 2}, {"难度", 0}});
    world.settings().setFloat("帧率限制", 3);
    // Language 2 has no texts at all. Difficulty 0 would have changed the name and a limit of 3
    // would have read 90, yet both lines keep their last English text.
    step();
    EXPECT_EQ(text("/难度名称"), "Difficulty: Practice") << "another language writes nothing";
    EXPECT_EQ(text("/帧率限制"), "FPS Limit:45");
    // A fraction survives: 1.25 times 30 is written as 37.5, not rounded to a whole number.
    EXPECT_EQ(主菜单控制::帧率数字(1.25f), "37.5");
}

TEST_F(MenuTest, PanelButtonsQuitAndCreatorPages) {
    build();
    step();
    obj("/进入游戏/开始游戏")->getComponent<Button>()->click();
    EXPECT_FALSE(obj("/进入游戏")->activeSelf());
    EXPECT_TRUE(obj("/选项菜单")->activeSelf());
    obj("/选项菜单/回到开始界面")->getComponent<Button>()->click();
    EXPECT_TRUE(obj("/进入游戏")->activeSelf());
    EXPECT_FALSE(obj("/选项菜单")->activeSelf());
    // invoke() finds a handler by its name as a string and returns whether there was one, so a
    // renamed method would show up here.
    EXPECT_TRUE(menu->invoke("跳转Tizo主页"));
    menu->invoke("跳转Marn主页");
    menu->invoke("跳转Zeppa主页");
    // Has to stop the test on failure, because the next line reads the first entry of the list.
    ASSERT_EQ(world.system().openedUrls.size(), 3u);
    EXPECT_EQ(world.system().openedUrls[0], 主菜单控制::Tizo主页);
    // rfind with a start position of 0 can match at the very beginning alone, so this tests the
    // prefix and not whether it occurs somewhere in the address.
    for (auto& u : world.system().openedUrls) EXPECT_EQ(u.rfind("https://", 0), 0u) << u;
    // Checked before the click, so the request seen afterwards can have come from the quit button
    // alone.
    EXPECT_FALSE(world.system().quitRequested);
    obj("/进入游戏/退出游戏")->getComponent<Button>()->click();
    EXPECT_TRUE(world.system().quitRequested);
}

TEST_F(MenuTest, EnteringTheGameWaitsOneSecondAndTheIntroKeyChoosesTheScene) {
    struct Row {
        int intro;
        const char* scene;
    };
    // 0 leads to the house and 1 to the forest intro. 2 belongs to neither, so the game stays in
    // the menu scene even after the wait.
    for (const Row r : {Row{0, "Scene"}, Row{1, "ForestScene"}, Row{2, "menu"}}) {
        tinyScenes({"Scene", "ForestScene"});
        build();
        world.settings().setInt("入场动画", r.intro);
        step();
        obj("/进入游戏/开始游戏")->getComponent<Button>()->click();
        // The first click opened the options panel, so finding it closed below is the work of this
        // second click, which also has to put up the loading sign.
        obj("/选项菜单/进入Scene")->getComponent<Button>()->click();
        EXPECT_FALSE(obj("/进入游戏")->activeSelf());
        EXPECT_FALSE(obj("/选项菜单")->activeSelf());
        EXPECT_TRUE(obj("/加载中")->activeSelf());
        // 0.95 s is just short of the one-second wait; 0.1 s more makes 1.05 s, just past it.
        runFor(0.95);
        EXPECT_EQ(world.sceneName(), "menu") << "入场动画 " << r.intro;
        runFor(0.1);
        EXPECT_EQ(world.sceneName(), r.scene) << "入场动画 " << r.intro;
    }
}

TEST_F(MenuTest, AMissingIntroSceneLeavesTheGameInTheMenu) {
    // Leaves ForestScene out of the folder on purpose, while intro value 1 below asks for exactly
    // that scene.
    tinyScenes({"Scene"});
    build();
    world.settings().setInt("入场动画", 1);
    step();
    menu->进入Scene按钮加载();
    runFor(1.1);
    EXPECT_EQ(world.sceneName(), "menu");
    // The failed load must name the scene it could not find and must not take the current one down
    // with it.
    EXPECT_NE(world.lastSceneError.find("ForestScene"), std::string::npos) << world.lastSceneError;
}

TEST_F(MenuTest, KLoadsTheDemoRoomInTheBackground) {
    loadText(R"({"name": "menu", "objects": [{"name": "开发者", "components": [{"type": "cs"}]}]})", "menu");
    step(3);
    EXPECT_EQ(world.sceneName(), "menu") << "nothing without the key";
    // The queued key press is taken up by the next frame. That step starts the load and the one
    // after it shows the new scene.
    feed->next.push_back(fmtest::tap(Key::K));
    step();
    EXPECT_EQ(world.sceneName(), "menu") << "a background load lands a frame later";
    step();
    EXPECT_EQ(world.sceneName(), "demo");
}

// The two trap objects each carry the trap, one with the nightmare trap's animation player.
const char* kTraps = R"({"name": "traps",
  "assets": {"sound": {"snap": {"length": 0.3, "layers": [{"type": "noise", "color": "white", "length": 0.3}]}},
             "clip": {"Beartrap": {"length": 0.5, "wrap": "clamp", "curves": [{"property": "position", "keys": [[0, [0, 0, 0]], [0.5, [0, 1, 0]]]}]},
                      "Look": {"length": 0.5, "wrap": "clamp", "curves": [{"property": "position", "keys": [[0, [0, 0, 0]], [0.5, [0, 1, 0]]]}]}}},
  "objects": [
  {"name": "奶奶", "components": [{"type": "Animation", "clips": ["Look"], "playAutomatically": false}]},
  {"name": "普通夹子动画", "components": [{"type": "Animation", "clips": ["Beartrap"], "playAutomatically": false}]},
  {"name": "夹子触发", "components": [{"type": "AudioSource", "clip": "snap"},
    {"type": "主菜单夹子", "夹子触发": "/夹子触发", "噩梦夹子触发": "/噩梦夹子触发", "奶奶动画": "/奶奶", "夹子动画": "/普通夹子动画"}]},
  {"name": "噩梦夹子触发", "components": [{"type": "AudioSource", "clip": "snap"},
    {"type": "Animation", "clips": ["Beartrap"], "playAutomatically": false},
    {"type": "主菜单夹子", "夹子触发": "/夹子触发", "噩梦夹子触发": "/噩梦夹子触发", "奶奶动画": "/奶奶", "夹子动画": "/普通夹子动画"}]}
]})";

TEST_F(MenuTest, TheDioramaTrapSnapsOnceAndItsSoundFollowsTheNightmareKey) {
    // The checks below ask whether clips and sounds are playing, so this test adds the two systems
    // that play them. They are added once, before the loop, and serve each reload of the scene.
    world.addSubsystem(std::make_unique<AnimationSystem>());
    world.addSubsystem(std::make_unique<Audio>(world, nullptr));
    // 4 is a value with no sound of its own: the trap still snaps and the grandmother still looks,
    // but neither trap makes a noise.
    for (int nightmare : {0, 1, 3, 4}) {
        loadText(kTraps);
        world.settings().setInt("噩梦", nightmare);
        step();
        Object* normal = obj("/夹子触发");
        Object* bad = obj("/噩梦夹子触发");
        auto* normalAnim = obj("/普通夹子动画")->getComponent<Animation>();
        auto* badAnim = bad->getComponent<Animation>();
        auto* look = obj("/奶奶")->getComponent<Animation>();
        // The click goes to the normal trap alone, yet the checks below expect both to be marked
        // as sprung and both to move. Each carries the same references, so either one can stand
        // for the pair.
        normal->getComponent<主菜单夹子>()->onMouseDown();
        EXPECT_TRUE(normal->getComponent<主菜单夹子>()->触发);
        EXPECT_TRUE(bad->getComponent<主菜单夹子>()->触发) << "both traps are spent together";
        EXPECT_TRUE(normalAnim->isPlaying("Beartrap"));
        EXPECT_TRUE(badAnim->isPlaying("Beartrap"));
        EXPECT_TRUE(look->isPlaying("Look"));
        // The sound follows the look of the traps: 1 and 2 use the nightmare one, while 0 and
        // Halloween's 3 use the normal one.
        const bool nightmareSound = nightmare == 1 || nightmare == 2;
        const bool normalSound = nightmare == 0 || nightmare == 3;
        EXPECT_EQ(bad->getComponent<AudioSource>()->isPlayingClip(), nightmareSound) << "噩梦 " << nightmare;
        EXPECT_EQ(normal->getComponent<AudioSource>()->isPlayingClip(), normalSound) << "噩梦 " << nightmare;

        // A second click, on either object, does nothing.
        normalAnim->stop();
        badAnim->stop();
        look->stop();
        normal->getComponent<AudioSource>()->stop();
        bad->getComponent<AudioSource>()->stop();
        // Everything was stopped by hand just above, so anything found playing after these two
        // clicks would have been started by them.
        normal->getComponent<主菜单夹子>()->onMouseDown();
        bad->getComponent<主菜单夹子>()->onMouseDown();
        EXPECT_FALSE(normalAnim->isPlaying());
        EXPECT_FALSE(badAnim->isPlaying());
        EXPECT_FALSE(look->isPlaying());
        EXPECT_FALSE(normal->getComponent<AudioSource>()->isPlayingClip());
        EXPECT_FALSE(bad->getComponent<AudioSource>()->isPlayingClip());
    }
}

// The other dressing tests run on the hand-written kMenu. This one loads the real scene instead,
// where a mistyped path or a renamed object would leave one of the controller's fields null.
TEST_F(MenuTest, TheRealMenuLoadsWithEveryFieldSet) {
    world.loadSceneNow("Menu1");
    step(2);
    auto* m = world.find("菜单控制")->getComponent<主菜单控制>();
    // Ends the test if the controller is missing, since the lines below read its fields through
    // this pointer.
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->开始游戏 && m->进入Scene && m->回到开始界面 && m->退出游戏 && m->加载中 && m->进入游戏 && m->选项菜单);
    EXPECT_TRUE(m->主菜单音乐 && m->主菜单音乐噩梦 && m->主菜单音乐万圣节 && m->普通夹子 && m->噩梦夹子);
    EXPECT_TRUE(m->奶奶 && m->NOS && m->骷髅 && m->Morv姐 && m->Morv妈 && m->老鼠 && m->爷爷 && m->爷爷的枪 && m->爷爷的拐杖);
    EXPECT_TRUE(m->手电筒 && m->煤油灯 && m->无手电筒 && m->无手电筒卓越 && m->无手电筒超高 && m->迷雾 && m->南瓜);
    EXPECT_TRUE(m->难度名称 && m->难度说明 && m->帧率限制 && m->marn图片 && m->zeppa图片 && m->tizo图片 && m->post数值);
    EXPECT_TRUE(m->奶奶巫师帽 && m->奶奶鼻子 && m->奶奶扫帚 && m->奶奶棍子 && m->Morv姐手里的灯笼);
    // The normal and the nightmare trap each carry their own component, as in kTraps, hence two.
    EXPECT_EQ(world.findComponents<主菜单夹子>(true).size(), 2u);
    EXPECT_NE(world.findComponents<cs>().size(), 0u);
}

}  // namespace

namespace {

// Checks both ways out of the demo room, the Escape key and the on-screen button. The first one
// leaves the room, so it is loaded again before the second is tried.
TEST_F(MenuTest, TheDemoRoomLeadsBackToTheMenu) {
    world.loadSceneNow("demo");
    step(2);
    feed->next.push_back(fmtest::tap(Key::Escape));
    step(2);
    EXPECT_EQ(world.sceneName(), "Menu1");
    world.loadSceneNow("demo");
    step();
    world.find("返回菜单")->getComponent<Button>()->click();
    step(2);
    EXPECT_EQ(world.sceneName(), "Menu1");
}

}  // namespace
