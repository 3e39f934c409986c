// The shipped options panel: every settings key a player sets has exactly one widget bound to it,
// of a kind that fits the key, on a page a tab shows, labelled in both languages; and the panel
// and the picture-options volume sit in the file the main menu includes.
#include <map>
#include <set>

#include "engine/core/settings.h"
#include "engine/render/components.h"
#include "game/frontend/picture_options.h"
#include "game/frontend/settings_widgets.h"
#include "game/frontend/text_language.h"
#include "game/register.h"
#include "support/world_fixture.h"

using namespace engine;

namespace {

// Fixture that loads the panel through an include, in a scene named Menu1. The name matters: 视觉效果
// reapplies the settings each frame in that scene, which the last test here relies on.
class OptionsPanel : public fmtest::WorldTest {
protected:
    Object* root = nullptr;
    void SetUp() override {
        WorldTest::SetUp();
        game::install();
        loadText(R"({"name": "Menu1", "objects": [{"include": "scenes/menu/options.json"}]})", "Menu1");
        root = world.scene()->findPath("/选项菜单");
        // A fatal failure in SetUp keeps the test body from running, so the tests can use `root`
        // without checking it.
        ASSERT_NE(root, nullptr);
    }
    // The walk starts at `o` itself, so an object counts as being under itself. A null `o` gives
    // false.
    static bool under(const Object* o, const Object* ancestor) {
        for (; o; o = o->parent())
            if (o == ancestor) return true;
        return false;
    }
    // The label beside a widget: the 文字语言切换 of its row.
    static 文字语言切换* labelOf(const Component* widget) {
        // The search covers the direct children of the widget's parent and returns the first
        // match. A label nested deeper in the row is not found, and the widget must have a parent.
        const Object* row = widget->object()->parent();
        for (Object* c : row->children())
            if (auto* l = c->getComponent<文字语言切换>()) return l;
        return nullptr;
    }
};

TEST_F(OptionsPanel, EveryKeyAPlayerSetsHasOneWidgetOfAFittingKind) {
    // key -> number of values a dropdown must offer (0: a toggle or a slider)
    const std::map<std::string, int> keys = {
        {"语言", 2}, {"难度", 6}, {"噩梦", 4}, {"奶奶", 3}, {"爷爷", 3}, {"Morv妈", 0}, {"Morv姐", 0}, {"骷髅", 0}, {"老鼠", 0},
        {"NOS", 0}, {"手电筒", 4}, {"画质", 6}, {"音乐", 0}, {"音量", 0}, {"垂直同步", 0}, {"帧率限制", 0}, {"帧率", 0},
        {"计时器", 0}, {"快速起床", 0}, {"按(B)重开", 0}, {"入场动画", 0}, {"手柄", 0}, {"手机版触控", 4}, {"镜像", 0},
        {"灵敏度", 0}, {"平滑移动", 0}, {"瘸腿动画", 0}, {"天气", 0}, {"自定义", 0}, {"环境光遮挡", 0}, {"泛光效果", 0},
        {"色彩分级", 0}, {"饱和度", 0}, {"对比度", 0}, {"色温度", 0}, {"色调值", 0}, {"运动模糊", 0}, {"电匝额外锁", 0},
        {"密码额外锁", 0}, {"电池额外锁", 0}, {"花瓶额外锁", 0}, {"视野", 0}, {"全屏", 0}, {"动态分辨率", 0}, {"亮度", 0}, {"主音量", 0},
        {"音效音量", 0}, {"字幕", 0}, {"头部晃动", 0}, {"镜头震动", 0}, {"色差闪光", 0}, {"屏幕血迹", 0}, {"屏幕冰霜", 0},
        {"反转Y轴", 0}, {"水平视角速度", 0}, {"竖直视角速度", 0}, {"摇杆死区", 0}};
    // Widgets are grouped by the key they write. The `true` includes inactive objects, which is
    // needed because the panel is hidden at this point.
    std::map<std::string, std::vector<const Component*>> bound;
    for (auto* d : world.findComponents<下拉菜单模块>(true)) bound[d->值].push_back(d);
    for (auto* t : world.findComponents<复选框模块>(true)) bound[t->值].push_back(t);
    for (auto* s : world.findComponents<滑动条模块>(true)) bound[s->保存值].push_back(s);

    for (auto& [key, values] : keys) {
        SCOPED_TRACE(key);
        // operator[] creates an empty list for a key without a widget, so a missing widget shows
        // up as size 0 and a doubled one as size 2.
        ASSERT_EQ(bound[key].size(), 1u);
        const Component* w = bound[key][0];
        const auto kind = Settings::declaredKind(key);
        ASSERT_TRUE(kind.has_value());
        // A 0 in the table can mean a toggle or a slider, so the declared kind of the key decides,
        // and it has to be asked before the number of values.
        if (*kind == Settings::Kind::Float) {
            EXPECT_NE(dynamic_cast<const 滑动条模块*>(w), nullptr) << "a float key needs a slider";
            EXPECT_NE(w->object()->getComponent<Slider>(), nullptr);
        } else if (values > 0) {
            auto* d = dynamic_cast<const 下拉菜单模块*>(w);
            ASSERT_NE(d, nullptr) << "a key of " << values << " values needs a dropdown";
            // 当前下拉菜单列表 holds the stored value for each position. The labels of both languages and
            // the options of the Dropdown must have the same length, or a position would lack a
            // text or a value.
            ASSERT_EQ(int(d->当前下拉菜单列表.size()), values);
            EXPECT_EQ(d->下拉菜单列表.size(), d->当前下拉菜单列表.size());
            EXPECT_EQ(d->下拉菜单列表中文.size(), d->当前下拉菜单列表.size());
            EXPECT_EQ(w->object()->getComponent<Dropdown>()->options.size(), d->当前下拉菜单列表.size());
            std::set<int> stored;
            for (int i = 0; i < values; ++i) {
                // Position to value and back must end at the same position. With a list of 2, 1,
                // 0, position 0 stores 2, and positionFor(2) has to give 0 again.
                EXPECT_EQ(d->positionFor(d->当前下拉菜单列表[size_t(i)]), i) << "the list must be its own inverse";
                stored.insert(d->当前下拉菜单列表[size_t(i)]);
            }
            // The set drops duplicates. A list such as 0, 1, 1 would leave 2 entries where 3 are
            // expected.
            EXPECT_EQ(int(stored.size()), values) << "every value of the key must be offered";
        } else {
            EXPECT_NE(dynamic_cast<const 复选框模块*>(w), nullptr) << "an on/off key needs a toggle";
            EXPECT_NE(w->object()->getComponent<Toggle>(), nullptr);
        }
        EXPECT_TRUE(under(w->object(), root));
        auto* label = labelOf(w);
        ASSERT_NE(label, nullptr) << "no label beside the widget";
        EXPECT_FALSE(label->语言.empty());
        EXPECT_FALSE(label->语言中文.empty());
    }
    // This is the opposite direction: a widget added to the panel with a key that is not in the
    // table fails here, so the table has to grow together with the panel.
    for (auto& [key, ws] : bound) EXPECT_TRUE(keys.count(key)) << "a widget bound to an unexpected key " << key;
    // count() is used because operator[] would create the entry it is looking for.
    EXPECT_EQ(bound.count("外部贴图"), 0u);
    EXPECT_EQ(bound.count("版本"), 0u);
}

TEST_F(OptionsPanel, TabsShowOnePageEachAndEveryWidgetSitsOnAPage) {
    EXPECT_FALSE(root->activeSelf());  // the menu shows it
    root->setActive(true);
    step();
    auto* pages = root->getComponentInChildren<OptionPages>();
    ASSERT_NE(pages, nullptr);
    ASSERT_EQ(pages->tabs.size(), pages->pages.size());
    ASSERT_GE(pages->pages.size(), 2u);
    // Tab i belongs to page i. After each click the whole list of pages is compared, so a page
    // that stays open behind the new one fails as well as one that does not open.
    for (size_t i = 0; i < pages->tabs.size(); ++i) {
        ASSERT_TRUE(pages->tabs[i] && pages->pages[i]);
        pages->tabs[i]->click();
        step();
        for (size_t j = 0; j < pages->pages.size(); ++j) EXPECT_EQ(pages->pages[j]->activeSelf(), i == j) << i << " " << j;
        EXPECT_EQ(pages->current, int(i));
        // The tab's label is bilingual too.
        EXPECT_NE(pages->tabs[i]->object()->getComponentInChildren<文字语言切换>(), nullptr);
    }
    // True when the widget is a page or lies anywhere below one. A widget outside them would stay
    // visible whichever tab is chosen, or could not be reached by tabs.
    auto onAPage = [&](const Component* w) {
        for (auto& p : pages->pages)
            if (under(w->object(), p.get())) return true;
        return false;
    };
    // Inactive objects are included again, since just the last page clicked is still showing.
    for (auto* d : world.findComponents<下拉菜单模块>(true)) EXPECT_TRUE(onAPage(d)) << d->值;
    for (auto* t : world.findComponents<复选框模块>(true)) EXPECT_TRUE(onAPage(t)) << t->值;
    for (auto* s : world.findComponents<滑动条模块>(true)) EXPECT_TRUE(onAPage(s)) << s->保存值;

    // Its own canvas, drawn above a menu canvas at the default order.
    auto* canvas = root->getComponentInChildren<Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_TRUE(canvas->isRoot());
    EXPECT_GT(canvas->sortingOrder, 0);
}

TEST_F(OptionsPanel, ChoosingChineseRelabelsTheWholePanel) {
    // Stored before the panel is activated, so that the quality dropdown loads this choice. The
    // last check of the test reads it back after the relabelling.
    world.settings().setInt("画质", 4);
    root->setActive(true);
    step();
    auto* pages = root->getComponentInChildren<OptionPages>();
    Dropdown* language = nullptr;
    // This search leaves out inactive objects, so it finds the language dropdown just when its
    // page is the one on show.
    for (auto* d : world.findComponents<下拉菜单模块>())
        if (d->值 == "语言") language = d->object()->getComponent<Dropdown>();
    ASSERT_NE(language, nullptr) << "the language dropdown is on the first page";
    // The dropdown owns the key: it writes its choice every frame.
    world.settings().setInt("语言", 1);
    step();
    EXPECT_EQ(world.settings().getInt("语言"), 0);
    language->setValue(1);
    step();
    ASSERT_EQ(world.settings().getInt("语言"), 1);
    for (size_t i = 0; i < pages->pages.size(); ++i) {
        // A page is shown and given one frame before it is checked, so that its labels and
        // dropdowns can run while active and pick up the new language.
        pages->show(int(i));
        step();
        for (auto* l : pages->pages[i]->getComponentsInChildren<文字语言切换>()) {
            ASSERT_NE(l->文字.get(), nullptr);
            // 语言中文 keeps its line break marks, while the Text receives real line feeds, so the
            // expected string is converted first.
            EXPECT_EQ(l->文字->text, 文字语言切换::withLineBreaks(l->语言中文));
        }
        for (auto* d : pages->pages[i]->getComponentsInChildren<下拉菜单模块>())
            EXPECT_EQ(d->object()->getComponent<Dropdown>()->options, d->下拉菜单列表中文) << d->值;
    }
    for (auto& t : pages->tabs) {
        Object* tab = t->object();
        // The tab label is compared without converting line breaks, so a break mark in a tab's
        // Chinese text would make this fail.
        EXPECT_EQ(tab->getComponentInChildren<Text>()->text, tab->getComponentInChildren<文字语言切换>()->语言中文);
    }
    EXPECT_EQ(world.settings().getInt("画质"), 4);  // relabelling kept every choice
}

TEST_F(OptionsPanel, ThePictureVolumeRunsWhileThePanelIsHidden) {
    // The volume is a root object beside the panel and not below it, so hiding the panel leaves it
    // active.
    Object* fx = world.scene()->findPath("/视觉效果");
    ASSERT_NE(fx, nullptr);
    EXPECT_TRUE(fx->activeInHierarchy());
    auto* effects = fx->getComponent<视觉效果>();
    ASSERT_NE(effects, nullptr);
    ASSERT_TRUE(effects->post数值);
    // These members are flags that tell which effects the profile of the volume holds. With one of
    // them false, the matching setting would have nothing to act on.
    EXPECT_TRUE(effects->环境光遮挡 && effects->色彩分级 && effects->泛光效果 && effects->运动模糊);
    EXPECT_EQ(world.settings().getInt("版本"), 10);
    // Changed after loading, so the single step that follows must be what carries the setting into
    // the profile.
    world.settings().setInt("运动模糊", 1);
    step();
    EXPECT_TRUE(effects->post数值->profile.motionBlur.enabled);
}

}  // namespace
