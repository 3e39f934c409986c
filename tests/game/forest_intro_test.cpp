// The forest intro (its timeline, the Escape guard, the skip button; the real scene is played in
// tests/play/forest_scene_test.cpp) and the nightmare dressing (texture, sky, rain and water by the settings, the player's
// own pictures and the file names they may come from).
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/anim/animation.h"
#include "engine/anim/animation_system.h"
#include "engine/anim/particles.h"
#include "engine/app/app.h"
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/render/components.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/ui/ui.h"
#include "game/day_support.h"
#include "game/frontend/forest_intro.h"
#include "game/frontend/nightmare_dressing.h"
#include "game/register.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Every object the intro drives, named as its fields are.
const char* kIntro = R"({"name": "ForestScene",
 "assets": {"clip": {"Walk": {"length": 1, "wrap": "loop", "curves": [{"property": "position", "keys": [[0, [0, 0, 0]], [1, [0, 0.1, 0]]]}]},
                     "Hit": {"length": 0.8, "wrap": "clamp", "curves": [{"property": "rotation", "keys": [[0, [0, 0, 0]], [0.8, [-30, 0, 0]]]}]}}},
 "objects": [
  {"name": "奶奶", "children": [{"name": "模型", "components": [{"type": "Animation", "clips": ["Walk", "Hit"], "defaultClip": "Walk"}]}]},
  {"name": "奶奶出现音频", "active": false, "components": [{"type": "AudioSource", "playOnAwake": true}]},
  {"name": "被打音效", "active": false, "components": [{"type": "AudioSource", "playOnAwake": true}]},
  {"name": "玩家相机", "components": [{"type": "Camera"}, {"type": "AudioSource", "clip": "wind", "loop": true}]},
  {"name": "画布", "components": [{"type": "Canvas"}], "children": [
    {"name": "跳过按钮", "components": [{"type": "UiRect"}, {"type": "Button", "onClick": [{"target": "/控制", "operation": "跳过动画"}]}],
     "children": [{"name": "跳过", "components": [{"type": "UiRect"}, {"type": "Text", "text": "?"}]}]},
    {"name": "血屏", "active": false, "components": [{"type": "UiRect"}, {"type": "Image"}]},
    {"name": "黑幕", "components": [{"type": "FadePanel", "color": [0, 0, 0, 1]}]}]},
  {"name": "控制", "components": [{"type": "森林入场动画", "奶奶": "/奶奶", "奶奶动画": "/奶奶/模型",
    "奶奶出现音频": "/奶奶出现音频", "被打音效": "/被打音效", "黑幕": "/画布/黑幕", "玩家相机": "/玩家相机",
    "血屏": "/画布/血屏", "跳过": "/画布/跳过按钮/跳过"}]}
]})";

// Plays the intro in a small scene and watches for the switch to the scene called Scene. Two asset
// folders are involved: the project's own while the intro is loaded, then a temporary one whose
// Scene.json is empty.
class ForestIntro : public fmtest::WorldTest {
protected:
    fmtest::FeedInput* feed = nullptr;
    fs::path tmp;
    森林入场动画* intro = nullptr;

    void SetUp() override {
        WorldTest::SetUp();
        game::install();
        world.addSubsystem(std::make_unique<AnimationSystem>());
        world.addSubsystem(std::make_unique<Audio>(world, nullptr));
        feed = fmtest::addFeed(world);
        // A house that loads in no time, so the tests see only the switch.
        tmp = fs::temp_directory_path() / ("fm_forest_" + std::to_string(::getpid()));
        // The process id in the folder name keeps test programs running side by side from deleting
        // each other's files.
        fs::create_directories(tmp / "scenes");
        // The stream is a temporary, so it is closed and the file is complete by the end of this
        // statement.
        std::ofstream(tmp / "scenes" / "Scene.json") << R"({"objects": []})";
    }
    void TearDown() override { fs::remove_all(tmp); }
    void build(const char* text = kIntro) {
        // The order matters: the intro is loaded with the project's assets, and only then does the
        // folder change, so that the later switch finds the empty house.
        world.setAssetsDir(std::string(FM_SOURCE_DIR) + "/assets");
        loadText(text, "ForestScene");
        world.setAssetsDir(tmp.string());
        intro = world.find("控制")->getComponent<森林入场动画>();
        // A failed assertion leaves only build(), not the test that called it. A test may build
        // again, which replaces the scene and this pointer.
        ASSERT_NE(intro, nullptr);
    }
    Object* obj(const char* path) { return world.scene()->findPath(path); }
    // 1 is fully black and 0 is clear.
    float blackAlpha() { return obj("/画布/黑幕")->getComponent<FadePanel>()->alpha(); }
    bool inForest() { return world.sceneName() == "ForestScene"; }
};

// The guard lasts 2 s. The last early tap comes at 1.9 s, and its two frames still end before the
// limit; the tap at 2.05 s is past it and switches within one frame.
TEST_F(ForestIntro, EscapeDoesNothingForTwoSecondsThenLoadsTheHouseAtOnce) {
    build();
    for (double at : {0.1, 1.0, 1.9}) {
        // The listed times are absolute, so the time already run is taken off to get how long to
        // wait.
        runFor(at - world.time().time());
        feed->next.push_back(fmtest::tap(Key::Escape));
        step(2);
        EXPECT_TRUE(inForest()) << "Escape at " << at << " s";
    }
    runFor(2.05 - world.time().time());
    feed->next.push_back(fmtest::tap(Key::Escape));
    step();
    EXPECT_EQ(world.sceneName(), "Scene");
}

TEST_F(ForestIntro, TheSkipButtonLoadsTheHouseEvenInTheFirstSeconds) {
    build();
    // Three frames are far less than the 2 s guard, so this click would be ignored if the button
    // shared the rule for Escape.
    step(3);
    obj("/画布/跳过按钮")->getComponent<Button>()->click();
    step();
    EXPECT_EQ(world.sceneName(), "Scene");
}

// Each stop lies shortly after an event and also checks that the next one has not happened yet, so
// an event that comes early fails as well as one that comes late. Stops are given as absolute
// times, which keeps rounding from adding up along the minute.
TEST_F(ForestIntro, TheTimelineRunsSixtySecondsAndNineTenthsThenLoadsTheHouse) {
    build();
    // The scene text leaves 奶奶 active, so it is the intro itself that hides her at the start.
    EXPECT_FALSE(obj("/奶奶")->activeSelf());
    Text* label = obj("/画布/跳过按钮/跳过")->getComponent<Text>();
    AudioSource* ambience = obj("/玩家相机")->getComponent<AudioSource>();
    Animation* anim = obj("/奶奶/模型")->getComponent<Animation>();

    runFor(1.0);
    EXPECT_NEAR(blackAlpha(), 0.6f, 0.02f);  // rate 0.4: 2.5 s from black to clear
    EXPECT_EQ(label->text, "?");
    // Now at 2.1 s, just past the 2 s at which Escape begins to work; the label had still been the
    // scene's "?" at 1.0 s.
    runFor(1.1);
    EXPECT_EQ(label->text, "Skip");
    // At 2.6 s the opening fade, which needs 2.5 s, is over, and the alpha has stopped at exactly
    // 0.
    runFor(0.5);
    EXPECT_EQ(blackAlpha(), 0.0f);

    runFor(22.1 - world.time().time());
    EXPECT_TRUE(ambience->isPlaying());
    EXPECT_FALSE(obj("/奶奶")->activeSelf());
    runFor(50.1 - world.time().time());
    EXPECT_TRUE(obj("/奶奶")->activeSelf());
    EXPECT_FALSE(obj("/奶奶出现音频")->activeSelf());
    runFor(53.1 - world.time().time());
    EXPECT_TRUE(obj("/奶奶出现音频")->activeSelf());
    EXPECT_FALSE(obj("/被打音效")->activeSelf());
    // The sound object and the Hit clip start together, while the blood screen is held back for a
    // later stop.
    runFor(55.3 - world.time().time());
    EXPECT_TRUE(obj("/被打音效")->activeSelf());
    EXPECT_TRUE(anim->isPlaying("Hit"));
    EXPECT_FALSE(obj("/画布/血屏")->activeSelf());
    runFor(56.0 - world.time().time());
    EXPECT_TRUE(obj("/画布/血屏")->activeSelf());
    EXPECT_EQ(blackAlpha(), 0.0f);
    // 1.25 s after the fade begins, at rate 0.4, the alpha is 1.25 * 0.4 = 0.5.
    runFor(59.15 - world.time().time());
    EXPECT_NEAR(blackAlpha(), 0.5f, 0.03f);  // the closing fade began at 57.9 s
    // Full black is reached 2.5 s after 57.9 s, at 60.4 s. The alpha then holds at 1 until the
    // scene changes.
    runFor(60.85 - world.time().time());
    EXPECT_EQ(blackAlpha(), 1.0f);
    EXPECT_TRUE(inForest());
    EXPECT_GE(intro->time, 60.8f);
    // The house follows within a frame or two of 60.9 s (each wait ends on a frame boundary).
    runFor(0.1);
    EXPECT_EQ(world.sceneName(), "Scene");
}

TEST_F(ForestIntro, TheLabelFollowsTheLanguageAndOtherValuesLeaveIt) {
    for (auto [lang, expected] : {std::pair{0, "Skip"}, {1, "跳过"}, {2, "?"}}) {
        // The language is set before the scene is built. The 2.1 s wait counts from that build, so
        // each round sees the label change anew, and "?" at the end means that the intro left the
        // text alone.
        world.settings().setInt("语言", lang);
        build();
        runFor(2.1);
        EXPECT_EQ(obj("/画布/跳过按钮/跳过")->getComponent<Text>()->text, expected) << "语言 " << lang;
    }
}

TEST_F(ForestIntro, AnIntroWithNothingConfiguredStillEndsInTheHouse) {
    // With no references set, each step of the timeline has nothing to act on, yet the waits still
    // run their full length and the switch comes at the same 60.9 s.
    build(R"({"name": "ForestScene", "objects": [{"name": "控制", "components": [{"type": "森林入场动画"}]}]})");
    runFor(60.85);
    EXPECT_TRUE(inForest());
    runFor(0.1);
    EXPECT_EQ(world.sceneName(), "Scene");
}

// --- Nightmare dressing ----------------------------------------------------------------------

class Dressing : public fmtest::WorldTest {
protected:
    Renderer* renderer = nullptr;
    fs::path tmp;
    void SetUp() override {
        WorldTest::SetUp();
        game::install();
        // A null renderer still holds the sky and the materials, so the tests can read them back
        // without a window.
        renderer = static_cast<Renderer*>(world.addSubsystem(Renderer::createNull(world, 320, 180)));
        world.addSubsystem(std::make_unique<AnimationSystem>());
    }
    void TearDown() override {
        // Only the texture tests set the folder; for the others the path is empty and there is
        // nothing to remove.
        if (!tmp.empty()) fs::remove_all(tmp);
    }
    // All three options are written on each call, so nothing carries over from the case before.
    // Call it before loading: outside the menu the dressing is chosen when the scene loads.
    void settings(int nightmare, int weather = 0, int external = 0) {
        world.settings().setInt("噩梦", nightmare);
        world.settings().setInt("天气", weather);
        world.settings().setInt("外部贴图", external);
    }
    MeshRenderer* rendererOf(const char* name) { return world.find(name)->getComponent<MeshRenderer>(); }
};

const char* kSky = R"({"name": "forest", "settings": {"render": {
  "sky": {"top": [0.5, 0.5, 0.5]},
  "skies": {"正常": {"top": [0.1, 0, 0]}, "梦魇": {"top": [0.2, 0, 0]}, "乌云": {"top": [0.3, 0, 0]},
            "噩梦乌云": {"top": [0.4, 0, 0]}, "万圣节": {"top": [0.6, 0, 0]}}}},
 "objects": [
  {"name": "噩梦东西", "active": %s},
  {"name": "天空", "components": [{"type": "天空切换", "正常天空盒": "正常", "梦魇天空盒": "梦魇", "乌云天空盒": "乌云",
     "噩梦乌云天空盒": "噩梦乌云", "万圣节天空盒": "万圣节", "噩梦东西": "/噩梦东西"}]}]})";

TEST_F(Dressing, TheSkyAndTheNightmarePropsFollowNightmareAndWeather) {
    // For the known nightmare values propsBefore is the opposite of props, so the component has to
    // switch them. For 4 and -1 the two are equal, because there the state must stay as loaded.
    // Weather 5 behaves like 1: it brings the clouds.
    struct Case { int nightmare, weather; float top; bool props; bool propsBefore; };
    const Case cases[] = {
        {0, 0, 0.1f, false, true}, {0, 1, 0.3f, false, true},  {1, 0, 0.2f, true, false}, {1, 1, 0.4f, true, false},
        {2, 0, 0.2f, true, false}, {2, 5, 0.4f, true, false},  {3, 0, 0.6f, false, true},
        {3, 1, 0.3f, false, true},  // Halloween with clouds shows the ordinary clouded sky
        {4, 0, 0.5f, true, true},   {-1, 1, 0.5f, false, false},  // unknown values change nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "噩梦 " << c.nightmare << " 天气 " << c.weather);
        settings(c.nightmare, c.weather);
        char text[2048];
        // snprintf cuts off what does not fit, and a cut scene would no longer parse, so the
        // buffer has to stay larger than the filled text.
        std::snprintf(text, sizeof text, kSky, c.propsBefore ? "true" : "false");
        loadText(text, "forest");
        EXPECT_FLOAT_EQ(renderer->sky().top.x, c.top);
        EXPECT_EQ(world.scene()->findPath("/噩梦东西")->activeSelf(), c.props);
    }
}

// Values 1 and 2 give the nightmare colour, 0 and 3 the normal one, and 7 touches nothing. 选项 is
// the material slot: the plane has slot 0 but no slot 1. The object 没有粒子 has no particle system
// and only has to load without trouble.
TEST_F(Dressing, RainAndWaterTakeTheNormalOrTheNightmareColour) {
    const char* scene = R"({"objects": [
      {"name": "雨", "components": [{"type": "ParticleSystem", "trailEmission": [0.5, 0.5, 0.5, 1]},
        {"type": "雨天噩梦", "正常颜色": [0, 0, 1, 1], "噩梦颜色": [1, 0, 0, 1]}]},
      {"name": "水", "components": [{"type": "MeshRenderer", "mesh": "plane"},
        {"type": "水面噩梦", "正常颜色": [0, 0, 1, 1], "噩梦颜色": [1, 0, 0, 1], "选项": 0}]},
      {"name": "别的槽", "components": [{"type": "MeshRenderer", "mesh": "plane"},
        {"type": "水面噩梦", "正常颜色": [0, 0, 1, 1], "噩梦颜色": [1, 0, 0, 1], "选项": 1}]},
      {"name": "没有粒子", "components": [{"type": "雨天噩梦"}]}]})";
    // Grey is the rain's colour as written in the scene, so it shows an untouched particle system.
    // Unset is what the material returns for a colour that was never given.
    const Color blue{0, 0, 1, 1}, red{1, 0, 0, 1}, grey{0.5f, 0.5f, 0.5f, 1}, unset{0, 0, 0, 0};
    struct Case { int nightmare; Color rain, water; bool hasWater; };
    const Case cases[] = {{0, blue, blue, true}, {1, red, red, true}, {2, red, red, true}, {3, blue, blue, true}, {7, grey, unset, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "噩梦 " << c.nightmare);
        settings(c.nightmare);
        loadText(scene);
        EXPECT_EQ(world.find("雨")->getComponent<ParticleSystem>()->trailEmission, c.rain);
        EXPECT_EQ(rendererOf("水")->material().hasColor("_watercolor"), c.hasWater);
        EXPECT_EQ(rendererOf("水")->material().getColor("_watercolor"), c.water);
        // A slot the renderer does not have is left alone.
        EXPECT_FALSE(rendererOf("别的槽")->material().hasColor("_watercolor"));
    }
}

const char* kSign = R"({"objects": [
  {"name": "%s", "components": [{"type": "MeshRenderer", "material": {"texture": "旧的", "metallic": 0.2, "glossiness": 0.7}},
    {"type": "噩梦加载", "正常贴图": "正常", "噩梦贴图": "噩梦", "旧噩梦贴图": "旧噩梦", "万圣节贴图": "%s", "选项": 0}]}]})";

class TextureSwap : public Dressing {
protected:
    void load(const std::string& name = "木牌", const std::string& halloween = "万圣节", const std::string& scene = "Scene") {
        char text[2048];
        std::snprintf(text, sizeof text, kSign, name.c_str(), halloween.c_str());
        loadText(text, scene);
    }
    // Looks the renderer up again on each call, so that after a reload the answer comes from the
    // new scene.
    const Material& material(const std::string& name = "木牌") { return rendererOf(name.c_str())->material(); }
    // A streaming folder with pictures in 材质 and one beside it, outside that folder.
    fs::path streaming() {
        // Setting tmp also hands the folder to the base class, whose TearDown deletes it.
        tmp = fs::temp_directory_path() / ("fm_textures_" + std::to_string(::getpid()));
        fs::create_directories(tmp / "材质");
        std::string error;
        // Four pixels of four bytes each, red, green, blue and alpha, for a 2 by 2 picture.
        const std::vector<uint8_t> red{200, 10, 10, 255, 200, 10, 10, 255, 200, 10, 10, 255, 200, 10, 10, 255};
        EXPECT_TRUE(writePng((tmp / "材质" / "木牌.png").string(), 2, 2, red, error)) << error;
        // This picture really exists at 材质/../secret.png, so when that name fails to load, the
        // name was refused and not merely missing on disk.
        EXPECT_TRUE(writePng((tmp / "secret.png").string(), 2, 2, red, error)) << error;
        // Has to be set before the scene loads, since the component builds its folder path from
        // it.
        world.system().streamingAssetsDir = tmp.string();
        return tmp;
    }
};

TEST_F(TextureSwap, TheNightmareValuePicksTheTextureAndMakesTheSurfaceMetallicAndMatt) {
    struct Case { int nightmare; const char* halloween; const char* texture; };
    const Case cases[] = {{0, "万圣节", "正常"}, {1, "万圣节", "噩梦"}, {2, "万圣节", "旧噩梦"}, {3, "万圣节", "万圣节"},
                          {3, "", "正常"}};  // Halloween without its own texture uses the normal one
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "噩梦 " << c.nightmare << " 万圣节贴图 '" << c.halloween << "'");
        settings(c.nightmare);
        load("木牌", c.halloween);
        EXPECT_EQ(material().texture, c.texture);
        // Metallic 1 and glossiness 0 come with each of the known values, the normal 0 included,
        // not just with the nightmare ones.
        EXPECT_EQ(material().metallic, 1.0f);
        EXPECT_EQ(material().glossiness, 0.0f);
    }
    // An unknown value leaves the whole material as the scene wrote it.
    settings(6);
    load();
    EXPECT_EQ(material().texture, "旧的");
    EXPECT_FLOAT_EQ(material().metallic, 0.2f);
}

// The scene's name decides: in Menu1 a change of the option shows after one frame, while in Scene
// the texture picked at loading stays.
TEST_F(TextureSwap, OnlyTheMenuFollowsAChangeOfTheOptionFrameByFrame) {
    settings(0);
    load("木牌", "万圣节", "Menu1");
    world.settings().setInt("噩梦", 1);
    step();
    EXPECT_EQ(material().texture, "噩梦");

    // The option is put back to 0 first, so that the second scene also starts from the normal
    // texture.
    settings(0);
    load("木牌", "万圣节", "Scene");
    world.settings().setInt("噩梦", 1);
    step();
    EXPECT_EQ(material().texture, "正常");
}

TEST_F(TextureSwap, ThePlayersPictureIsLoadedFromTheTexturesFolderByTheObjectsName) {
    streaming();
    // The last argument turns on the player's own pictures, which then take the place of the
    // built-in nightmare texture.
    settings(1, 0, 1);
    load();
    auto* swap = world.find("木牌")->getComponent<噩梦加载>();
    EXPECT_EQ(swap->路径, tmp.string() + "/材质");
    // Asserted because the next lines read through the pointer.
    ASSERT_NE(material().image, nullptr);
    EXPECT_EQ(material().image->width, 2);
    EXPECT_EQ(material().image->pixels[0], 200);
    // 检测 stays up after the picture is loaded and drops within about 5 s.
    EXPECT_TRUE(swap->检测);
    runFor(5.1);
    EXPECT_FALSE(swap->检测);
}

TEST_F(TextureSwap, WithoutAPictureForTheObjectItsTextureIsCleared) {
    streaming();
    settings(0, 0, 1);
    // Only 木牌.png is in the folder, so 树桩 finds nothing. Its texture ends up empty, neither the
    // normal one nor the scene's 旧的.
    load("树桩");
    EXPECT_EQ(material("树桩").image, nullptr);
    EXPECT_EQ(material("树桩").texture, "");
}

TEST(PictureName, OnlyAPlainNameInsideTheFolderIsAccepted) {
    struct Case { std::string name; bool safe; };
    // A single dot is accepted, but two in a row are refused wherever they stand, as in x..y.
    // Slashes of both kinds, colons, tabs and the empty name are refused too. The name with a zero
    // byte is built with an explicit length of 9, because without it the string would end at the
    // zero and become plain 木牌, which is accepted.
    const Case cases[] = {
        {"木牌", true}, {"sign_01", true}, {"Door (3)", true}, {"a.b", true},
        {"", false}, {".", true}, {"..", false}, {"../secret", false}, {"a/b", false}, {"a\\b", false}, {"..\\secret", false},
        {"/etc/passwd", false}, {"\\\\server\\share", false}, {"C:", false}, {"C:\\Windows", false}, {"c:evil", false},
        {std::string("木牌\0../x", 9), false}, {"tab\tname", false}, {"x..y", false},
    };
    // The check is a static function and needs no scene, so this test does without the fixture.
    for (const Case& c : cases) EXPECT_EQ(噩梦加载::安全图片名(c.name), c.safe) << '"' << c.name << '"';
}

TEST_F(TextureSwap, ANameThatWouldLeaveTheFolderIsRefusedWithOneLineAndKeepsTheNormalTexture) {
    streaming();
    settings(1, 0, 1);
    std::string log;
    // Capture starts before the load, which is when the refusal may be written. It holds a pointer
    // to this local string, so it has to be switched off again before the test ends.
    Log::capture(&log);
    load("../secret");
    // Three more frames would show a refusal that is repeated in each frame, which the count of
    // one line below rules out.
    step(3);
    Log::capture(nullptr);
    EXPECT_EQ(material("../secret").image, nullptr);
    // The nightmare is on, yet a refused name falls back to the normal texture and not to 噩梦.
    EXPECT_EQ(material("../secret").texture, "正常");
    // 检测 is already down after three frames, whereas an accepted picture keeps it up for about 5
    // s.
    EXPECT_FALSE(world.find("../secret")->getComponent<噩梦加载>()->检测);
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_NE(log.find("../secret"), std::string::npos) << log;
}

// The house's dressing file, loaded under the skies the house scene names.
TEST_F(Dressing, TheHouseFileDressesTheYardForTheNightmare) {
    // Nightmare and clouds together must pick 噩梦乌云, the sky with 0.4 below.
    settings(1, 1);
    // The skies carry the house's own names, such as 梦魇夜空, so the included file has to refer to
    // exactly these. Their reds follow the same scheme as in the small sky scene.
    loadText(R"({"name": "Scene", "settings": {"render": {"skies": {
        "夜空": {"top": [0.1, 0, 0]}, "梦魇夜空": {"top": [0.2, 0, 0]}, "乌云": {"top": [0.3, 0, 0]},
        "噩梦乌云": {"top": [0.4, 0, 0]}, "万圣节夜空": {"top": [0.6, 0, 0]}}}},
      "objects": [{"include": "scenes/house/nightmare.json"}]})", "Scene");
    EXPECT_FLOAT_EQ(renderer->sky().top.x, 0.4f);
    EXPECT_TRUE(world.find("噩梦东西"));
    // These colours are written in the included file, so a change of shade there has to be made
    // here as well.
    EXPECT_EQ(world.find("前院细雨")->getComponent<ParticleSystem>()->trailEmission, (Color{0.35f, 0.02f, 0.02f, 1}));
    EXPECT_EQ(rendererOf("桶里的水")->material().getColor("_watercolor"), (Color{0.22f, 0.01f, 0.01f, 1}));
    EXPECT_EQ(rendererOf("木牌")->material().texture, "木牌噩梦");
}

}  // namespace
