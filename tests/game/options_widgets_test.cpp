// 下拉菜单模块, 复选框模块, 滑动条模块, 文字语言切换, 手柄模式文字 and 视觉效果: what each writes to
// the settings store and when, the dropdown's inverse list, the toggle's out-of-range value, the
// language and gamepad switches, and the picture options on a volume.
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/ui/pointer_event.h"
#include "game/ambience/developer_mode.h"
#include "game/frontend/picture_options.h"
#include "game/frontend/settings_widgets.h"
#include "game/frontend/text_language.h"
#include "support/world_fixture.h"

using namespace engine;
using nlohmann::json;

namespace {

// Fixture for tests of one widget at a time. The settings belong to the world and not to the
// loaded scene, so a test stores its keys first and then builds the widget that reads them.
class OptionsWidgets : public fmtest::WorldTest {
protected:
    Settings& store() { return world.settings(); }
    // One widget object under a scene of its own.
    Object* widget(const json& components, const std::string& scene = "t") {
        // `components` goes into the document unchanged and must be a JSON array, with the UI
        // component listed before the module that drives it.
        json doc = {{"name", scene}, {"objects", json::array({{{"name", "控件"}, {"components", components}}})}};
        loadText(doc.dump(), scene);
        return world.find("控件");
    }
    // Builds a quality dropdown whose position i stands for `list[i]`. `configured` is the
    // position it has before the module loads the key. The options a, b, c are placeholders that
    // the module replaces with its own labels.
    Object* dropdown(std::vector<int> list, int configured = 0) {
        return widget(json::array({{{"type", "Dropdown"}, {"options", {"a", "b", "c"}}, {"value", configured}},
                                   {{"type", "下拉菜单模块"}, {"当前下拉菜单列表", list}, {"值", "画质"},
                                    {"下拉菜单列表", {"Low", "Medium", "High"}}, {"下拉菜单列表中文", {"低", "中", "高"}}}}));
    }
};

TEST_F(OptionsWidgets, DropdownTranslatesBothWaysThroughItsList) {
    struct Case {
        std::vector<int> list;
        int stored, shown;  // a stored value and the position it selects
    } cases[] = {{{0, 1, 2}, 2, 2}, {{0, 1, 2}, 0, 0}, {{2, 1, 0}, 2, 0}, {{2, 1, 0}, 0, 2}, {{1, 0, 2}, 1, 0}};
    // In the fourth case the list is 2, 1, 0 and the key holds 0, which is found at position 2, so
    // 2 is shown. Storing the position itself would pass with the list 0, 1, 2 and fail here.
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "list[0]=" << c.list[0] << " stored " << c.stored);
        store().setInt("画质", c.stored);
        auto* d = dropdown(c.list)->getComponent<Dropdown>();
        // No step has run yet, so the selection must already be right when the object has been
        // loaded.
        EXPECT_EQ(d->value, c.shown);  // on creation
        step();
        EXPECT_EQ(d->value, c.shown);
        // The dropdown has written its key by now. Getting the same value back shows that both
        // directions of the list agree.
        EXPECT_EQ(store().getInt("画质"), c.stored);
        // A choice of the player is stored through the list.
        d->setValue(0);
        step();
        // Position 0 becomes `list[0]`: for the list 2, 1, 0 the key changes to 2.
        EXPECT_EQ(store().getInt("画质"), c.list[0]);
        EXPECT_EQ(d->value, 0);
    }
}

TEST_F(OptionsWidgets, DropdownWritesItsKeyEveryFrame) {
    store().setInt("画质", 1);
    // The stored 1 is at position 1 of this list, so the dropdown keeps writing 1 and replaces the
    // 2 set below.
    dropdown({2, 1, 0});
    step();
    store().setInt("画质", 2);  // written elsewhere: the dropdown stores its own selection over it
    step();
    EXPECT_EQ(store().getInt("画质"), 1);
    // A deleted key comes back too, because the write does not depend on a change of the
    // selection.
    store().deleteKey("画质");
    step();
    EXPECT_TRUE(store().hasKey("画质"));
}

TEST_F(OptionsWidgets, DropdownWithAStoredValueOutsideItsListKeepsItsSelection) {
    std::string log;
    // The log is collected in a local string, so the capture has to be ended before that string
    // goes out of scope. It is ended ahead of the checks.
    Log::capture(&log);
    // 9 is not in the list 0, 1, 2, so no position can be derived from it and the configured
    // position 1 stays.
    store().setInt("画质", 9);
    auto* d = dropdown({0, 1, 2}, 1)->getComponent<Dropdown>();
    step();
    Log::capture(nullptr);
    EXPECT_NE(log.find("画质 = 9 is outside its list"), std::string::npos) << log;
    EXPECT_EQ(d->value, 1);
    EXPECT_EQ(store().getInt("画质"), 1);  // the shown choice replaces what could not be shown
    // The same holds for a bad value that arrives later: the next frame stores the selection over
    // it.
    store().setInt("画质", -3);
    step();
    EXPECT_EQ(store().getInt("画质"), 1);
}

TEST_F(OptionsWidgets, DropdownRelabelsOnTheNextFrameWithoutChangingItsSelection) {
    store().setInt("画质", 2);
    auto* d = dropdown({0, 1, 2})->getComponent<Dropdown>();
    step();
    EXPECT_EQ(d->options, (std::vector<std::string>{"Low", "Medium", "High"}));
    // Changing the language exchanges the option texts and leaves the position alone, so position
    // 2 turns from "High" into "高" and the quality key is not affected.
    store().setInt("语言", 1);
    step();
    EXPECT_EQ(d->options, (std::vector<std::string>{"低", "中", "高"}));
    EXPECT_EQ(d->value, 2);
    EXPECT_EQ(d->selectedText(), "高");
    store().setInt("语言", 2);  // neither language: the labels stay
    step();
    EXPECT_EQ(d->options[0], "低");
    store().setInt("语言", 0);
    step();
    EXPECT_EQ(d->selectedText(), "High");
}

TEST_F(OptionsWidgets, ToggleLoadsZeroAndOneAndKeepsItsConfiguredStateForOtherValues) {
    // A stored 0 or 1 overrides the configured state. Values such as 7 or -1 leave it as it was. A
    // missing key reads as 0 and switches the toggle off even if it was configured on.
    struct Case {
        bool configured;
        std::optional<int> stored;
        bool shown;
    } cases[] = {{true, 0, false}, {false, 1, true}, {true, 7, true}, {false, 7, false}, {true, -1, true}, {true, std::nullopt, false}};
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "configured " << c.configured << " stored " << c.stored.value_or(-99));
        // The key left by the previous case is removed, otherwise the case without a stored value
        // would load the old one.
        store().deleteKey("镜像");
        if (c.stored) store().setInt("镜像", *c.stored);
        Object* o = widget(json::array({{{"type", "Toggle"}, {"isOn", c.configured}}, {{"type", "复选框模块"}, {"值", "镜像"}}}));
        auto* t = o->getComponent<Toggle>();
        // Several frames pass to show that the loaded state is stable and that no frame writes to
        // the key by itself.
        step(3);
        EXPECT_EQ(t->isOn, c.shown);
        EXPECT_EQ(o->getComponent<复选框模块>()->选择, c.shown);
        // Loading writes nothing back that the key did not hold (a 7 stays 7).
        if (c.stored) {
            EXPECT_EQ(store().getInt("镜像"), *c.stored);
        }
        // The user flips it: the key becomes 1 or 0.
        t->onPointerClick(PointerEvent{});
        step();
        EXPECT_EQ(t->isOn, !c.shown);
        EXPECT_EQ(store().getInt("镜像"), c.shown ? 0 : 1);
        t->onPointerClick(PointerEvent{});
        step();
        EXPECT_EQ(store().getInt("镜像"), c.shown ? 1 : 0);
    }
}

TEST_F(OptionsWidgets, ToggleWritesOnChangeOnly) {
    store().setInt("帧率", 1);
    Object* o = widget(json::array({{{"type", "Toggle"}, {"isOn", true}}, {{"type", "复选框模块"}, {"值", "帧率"}}}));
    step();
    // Unlike the dropdown, the toggle does not write each frame, so a value from elsewhere
    // survives as long as the toggle is not changed.
    store().setInt("帧率", 7);  // written elsewhere while the toggle stands still
    step(2);
    EXPECT_EQ(store().getInt("帧率"), 7);
    // The key is checked without a step in between: the write happens within setIsOn().
    o->getComponent<Toggle>()->setIsOn(false);
    EXPECT_EQ(store().getInt("帧率"), 0);
    step();
    EXPECT_FALSE(o->getComponent<Toggle>()->isOn);  // the module now holds the new choice
}

TEST_F(OptionsWidgets, SliderLoadsTheStoredFloatAndWritesEachChange) {
    store().setFloat("灵敏度", 75.5f);
    Object* o = widget(json::array({{{"type", "Slider"}, {"minValue", 0}, {"maxValue", 200}, {"value", 10}},
                                    {{"type", "滑动条模块"}, {"保存值", "灵敏度"}}}));
    auto* s = o->getComponent<Slider>();
    // Loaded on creation, before any step. The stored 75.5 lies within the range of 0 to 200 and
    // replaces the configured 10.
    EXPECT_FLOAT_EQ(s->value, 75.5f);
    step(2);
    store().setFloat("灵敏度", 3);  // not read again: no write until the slider moves
    step();
    EXPECT_FLOAT_EQ(s->value, 75.5f);
    EXPECT_FLOAT_EQ(store().getFloat("灵敏度"), 3);
    s->setValue(120.25f);
    // The change is stored at once, again without a step, and with its fraction.
    EXPECT_FLOAT_EQ(store().getFloat("灵敏度"), 120.25f);

    // An absent key sets the slider to 0 and writes nothing.
    Object* o2 = widget(json::array({{{"type", "Slider"}, {"minValue", 0}, {"maxValue", 1}, {"value", 0.5}},
                                     {{"type", "滑动条模块"}, {"保存值", "音量"}}}));
    step();
    // The configured 0.5 gives way to 0 as well. Setting the slider while loading must not count
    // as a change by the player, or the key would exist afterwards.
    EXPECT_FLOAT_EQ(o2->getComponent<Slider>()->value, 0);
    EXPECT_FALSE(store().hasKey("音量"));
}

// --- Texts --------------------------------------------------------------------------------------

TEST_F(OptionsWidgets, TextLanguageSwitchFollowsLanguageAndGamepad) {
    Object* o = widget(json::array({{{"type", "Text"}, {"text", "原样"}},
                                    {{"type", "文字语言切换"}, {"语言", "Pick up[换行]the key"}, {"语言中文", "拾取[换行]钥匙"},
                                     {"手柄语言", "(LB) Pick up"}, {"手柄语言中文", "(LB) 拾取"}, {"手柄", true}}}));
    auto* text = o->getComponent<Text>();
    auto* sw = o->getComponent<文字语言切换>();
    // The order of the cases matters. Language 2 selects nothing new, so the third case expects
    // the Chinese text left by the second, and the last one expects the English gamepad text left
    // by the case before it.
    struct Case {
        int 语言, 手柄;
        const char* shown;
    } cases[] = {{0, 0, "Pick up\nthe key"}, {1, 0, "拾取\n钥匙"}, {2, 0, "拾取\n钥匙"}, {1, 1, "(LB) 拾取"},
                 {0, 1, "(LB) Pick up"}, {0, 3, "(LB) Pick up"}, {2, 1, "(LB) Pick up"}};
    for (auto& c : cases) {
        store().setInt("语言", c.语言);
        store().setInt("手柄", c.手柄);
        step();
        EXPECT_EQ(text->text, c.shown) << c.语言 << "/" << c.手柄;
    }
    // 初始字体 holds the text that was chosen last, before line break marks are converted. The check
    // after the next switch shows the difference: the mark is still in it while the Text has a
    // line feed.
    EXPECT_EQ(sw->初始字体, "(LB) Pick up");

    // Without a gamepad variant the gamepad setting plays no part.
    sw->手柄 = false;
    // The gamepad setting is still 1 from the last case, so the plain Chinese text can appear just
    // because the label no longer has a gamepad variant.
    store().setInt("语言", 1);
    step();
    EXPECT_EQ(text->text, "拾取\n钥匙");
    EXPECT_EQ(sw->初始字体, "拾取[换行]钥匙");
}

TEST_F(OptionsWidgets, OnATouchScreenPromptsLoseTheirKeyHint) {
    Object* o = widget(json::array({{{"type", "Text"}},
                                    {{"type", "文字语言切换"}, {"语言", "Hide [R]"}, {"语言中文", "躲藏 [R]"},
                                     {"手柄语言", "Hide [B]"}, {"手柄语言中文", "躲藏 [B]"}, {"手柄", true}}}));
    auto* text = o->getComponent<Text>();
    // On a touch screen the bracketed hint is cut from the plain texts of both languages. The
    // gamepad text keeps its "[B]" even there, as the last case shows.
    struct Case {
        bool touch;
        int 语言, 手柄;
        const char* shown;
    } cases[] = {{false, 0, 0, "Hide [R]"}, {true, 0, 0, "Hide"}, {true, 1, 0, "躲藏"}, {true, 0, 1, "Hide [B]"}};
    for (auto& c : cases) {
        开发者模式::手机版b = c.touch;
        store().setInt("语言", c.语言);
        store().setInt("手柄", c.手柄);
        step();
        EXPECT_EQ(text->text, c.shown) << c.touch << c.语言 << c.手柄;
    }
    // The flag is static and outlives this test's world, so it has to be put back or later tests
    // would run as if on a touch screen.
    开发者模式::手机版b = false;
    // A hint is cut when it is the last thing in the text, together with the spaces before it:
    // "Open  [E]" gives "Open". A text that consists of nothing but the hint is kept, and so are
    // brackets in the middle.
    for (auto [in, out] : {std::pair{"Pick up", "Pick up"}, {"[R]", "[R]"}, {"Open  [E]", "Open"}, {"a [b] c", "a [b] c"}})
        EXPECT_EQ(文字语言切换::withoutKeyHint(in), out) << in;
}

TEST_F(OptionsWidgets, LineBreakMarksBecomeLineFeeds) {
    EXPECT_EQ(文字语言切换::withLineBreaks("a[换行]b[换行][换行]c"), "a\nb\n\nc");
    EXPECT_EQ(文字语言切换::withLineBreaks("[换行]"), "\n");
    // Without its closing bracket the mark is ordinary text and stays as it is.
    EXPECT_EQ(文字语言切换::withLineBreaks("换行 [换行"), "换行 [换行");
}

TEST_F(OptionsWidgets, GamepadModeTextSwapsTextOrSprite) {
    loadText(R"({"name": "t", "objects": [
      {"name": "字", "components": [{"type": "Text", "text": "?"},
        {"type": "手柄模式文字", "正常文字": "E", "手柄文字": "LB", "语言切换": true, "正常文字中文": "按E", "手柄文字中文": "按LB"}]},
      {"name": "图", "components": [{"type": "Image"},
        {"type": "手柄模式文字", "切换图片": true, "正常贴图": "键盘", "手柄贴图": "手柄", "正常贴图中文": "键盘中文", "手柄贴图中文": "手柄中文"}]}
    ]})");
    auto* text = world.find("字")->getComponent<Text>();
    auto* image = world.find("图")->getComponent<Image>();
    // Gamepad mode needs exactly 1 here: with 5 the normal text and sprite are shown. Language 2
    // gives the non-Chinese text, so the last case shows "LB" although the case before it was
    // Chinese. This differs from 文字语言切换, which keeps the earlier text.
    struct Case {
        int 语言, 手柄;
        const char *text, *sprite;
    } cases[] = {{0, 0, "E", "键盘"}, {0, 1, "LB", "手柄"}, {1, 1, "按LB", "手柄"}, {1, 0, "按E", "键盘"},
                 {1, 5, "按E", "键盘"}, {2, 1, "LB", "手柄"}};
    for (auto& c : cases) {
        store().setInt("语言", c.语言);
        store().setInt("手柄", c.手柄);
        step();
        EXPECT_EQ(text->text, c.text) << c.语言 << "/" << c.手柄;
        EXPECT_EQ(image->sprite, c.sprite) << c.语言 << "/" << c.手柄;  // the image does not follow the language
    }
}

// --- Picture options ----------------------------------------------------------------------------

class PictureOptions : public OptionsWidgets {
protected:
    // The volume is looked up on each call because volume() loads a new scene. A reference from an
    // earlier call must not be used after that.
    PostProcessProfile& profile() { return world.find("后处理")->getComponent<PostProcessVolume>()->profile; }
    // Builds one object that has both the volume and the 视觉效果 acting on it; the "." in post数值
    // refers to that same object. `withBloom` decides whether the profile holds a bloom effect.
    void volume(const std::string& scene, bool withBloom = true) {
        json prof = {{"hasColorGrading", true}, {"hasAmbientOcclusion", true}, {"hasMotionBlur", true}, {"hasBloom", withBloom}};
        json doc = {{"name", scene},
                    {"objects", json::array({{{"name", "后处理"},
                                              {"components", json::array({{{"type", "PostProcessVolume"}, {"profile", prof}},
                                                                          {{"type", "视觉效果"}, {"post数值", "."}}})}}})}};
        loadText(doc.dump(), scene);
    }
};

TEST_F(PictureOptions, CustomOrPresetWithMotionBlurEitherWay) {
    // 自定义 at 1 applies the player's values. With 0 or 2 the preset is used: the three effects on
    // and the grading at 10, 5, 7, -5. Motion blur follows its own key in both modes. A switch
    // counts as on at 1, so 7 means off. Grading values lose their fraction towards zero: 12.7
    // becomes 12, -3.9 becomes -3 and -0.5 becomes 0.
    struct Case {
        int 自定义, ao, bloom, grading, blur;
        float sat, con, temp, tint;
        bool aoOn, bloomOn, gradingOn, blurOn;
        float satOut, conOut, tempOut, tintOut;
    } cases[] = {
        {0, 0, 0, 0, 1, 12.7f, 0, 0, 0, true, true, true, true, 10, 5, 7, -5},
        {0, 1, 1, 1, 0, 40, 40, 40, 40, true, true, true, false, 10, 5, 7, -5},
        {2, 0, 0, 0, 0, 12.7f, 0, 0, 0, true, true, true, false, 10, 5, 7, -5},
        {1, 1, 0, 1, 1, 12.7f, -3.9f, 99.99f, -0.5f, true, false, true, true, 12, -3, 99, 0},
        {1, 0, 1, 0, 0, 12.7f, 1, 2, 3, false, true, false, false, 12, 1, 2, 3},
        {1, 7, 7, 7, 7, 0, 0, 0, 0, false, false, false, false, 0, 0, 0, 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "自定义 " << c.自定义 << " sat " << c.sat << " blur " << c.blur);
        store().setInt("自定义", c.自定义);
        store().setInt("环境光遮挡", c.ao);
        store().setInt("泛光效果", c.bloom);
        store().setInt("色彩分级", c.grading);
        store().setInt("运动模糊", c.blur);
        store().setFloat("饱和度", c.sat);
        store().setFloat("对比度", c.con);
        store().setFloat("色温度", c.temp);
        store().setFloat("色调值", c.tint);
        // Loaded after the keys are stored and checked without a step, because the options are
        // applied when the object is created.
        volume("Scene");
        auto& p = profile();
        EXPECT_EQ(p.ambientOcclusion.enabled, c.aoOn);
        EXPECT_EQ(p.bloom.enabled, c.bloomOn);
        EXPECT_EQ(p.colorGrading.enabled, c.gradingOn);
        EXPECT_EQ(p.motionBlur.enabled, c.blurOn);
        EXPECT_EQ(p.colorGrading.saturation, c.satOut);
        EXPECT_EQ(p.colorGrading.contrast, c.conOut);
        EXPECT_EQ(p.colorGrading.temperature, c.tempOut);
        EXPECT_EQ(p.colorGrading.tint, c.tintOut);
    }
}

TEST_F(PictureOptions, WritesTheVersionAndTouchesOnlyWhatTheProfileHolds) {
    store().setInt("版本", 3);
    store().setInt("自定义", 0);
    // The preset would switch bloom on, but this profile has none. The effect must not be added to
    // the profile, and the flag for it must stay false.
    volume("Scene", false);
    EXPECT_EQ(store().getInt("版本"), 10);
    EXPECT_FALSE(profile().hasBloom);
    EXPECT_EQ(profile().tryGet<Bloom>(), nullptr);
    auto* fx = world.find("后处理")->getComponent<视觉效果>();
    EXPECT_FALSE(fx->泛光效果);
    EXPECT_TRUE(fx->色彩分级);

    // Without a volume nothing happens and nothing breaks.
    loadText(R"({"name": "Menu1", "objects": [{"name": "空", "components": [{"type": "视觉效果"}]}]})", "Menu1");
    // The scene is named Menu1, where the options are applied each frame, so the steps also
    // exercise the repeated path without a volume.
    step(2);
    EXPECT_EQ(store().getInt("版本"), 10);
}

TEST_F(PictureOptions, RerunsEveryFrameOnlyInTheMenu) {
    // Custom mode is needed here, since the preset would ignore the saturation key and hide the
    // difference between the two scenes.
    store().setInt("自定义", 1);
    store().setFloat("饱和度", 20);
    for (const char* scene : {"Menu1", "Scene"}) {
        SCOPED_TRACE(scene);
        volume(scene);
        step();
        EXPECT_EQ(profile().colorGrading.saturation, 20);
        // Both keys change after the scene has loaded. In Menu1 the next frame applies them, with
        // -30.6 cut to -30; in the other scene the saturation stays at the 20 read on loading and
        // motion blur stays off.
        store().setFloat("饱和度", -30.6f);
        store().setInt("运动模糊", 1);
        step();
        const bool menu = std::string(scene) == "Menu1";
        EXPECT_EQ(profile().colorGrading.saturation, menu ? -30 : 20);
        EXPECT_EQ(profile().motionBlur.enabled, menu);
        // The store carries over to the next pass, which expects to load a saturation of 20 with
        // motion blur off, so both keys are put back.
        store().setFloat("饱和度", 20);
        store().setInt("运动模糊", 0);
    }
}

}  // namespace
