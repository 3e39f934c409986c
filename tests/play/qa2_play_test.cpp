// Faults a player met in the real house: what showed through a panel, what stayed silent.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/flags.h"
#include "engine/ui/ui.h"
#include "engine/input/input.h"
#include "game/escapes/car_escape.h"
#include "game/escapes/sewer_escape.h"
#include "game/house/day_controller.h"
#include "game/house/pause_menu.h"
#include "game/player/player_death.h"
#include "game/state/settings_keys.h"
#include "support/house_support.h"
#include "support/house_test.h"

using namespace engine;

namespace {

using PlayedHouse2 = fmtest::OpenedHouseTest;

// Escape pressed in the house: the game paused and its pause view, or null.
暂停菜单* pauseByEscape(World& world, fmtest::HouseDriver& drive) {
    drive.taps.push_back(Key::Escape);
    world.runFrame(1.0 / 30.0);
    world.runFrame(1.0 / 30.0);
    if (!开始新一天::暂停游戏) return nullptr;
    暂停菜单* menu = nullptr;
    for (暂停菜单* m : world.findComponents<暂停菜单>()) menu = m;
    return menu;
}

bool inside(const Object* o, const Object* root) {
    for (const Object* up = o; up; up = up->parent())
        if (up == root) return true;
    return false;
}

bool overlap(const ScreenRect& a, const ScreenRect& b) {
    return a.pos.x < b.max().x && b.pos.x < a.max().x && a.pos.y < b.max().y && b.pos.y < a.max().y;
}

// "Back to the menu?" sat over the pause view's own buttons, whose labels read through the panel
// between Yes and No.
TEST_F(PlayedHouse2, TheLeaveConfirmationHidesThePauseButtonsBehindIt) {
    ASSERT_TRUE(until([&] { return world.find("Player") && !玩家死亡::玩家死亡判断; }, 40));
    暂停菜单* menu = pauseByEscape(world, *drive);
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->主菜单 && menu->确认菜单);
    menu->主菜单->click();
    step();
    Object* confirm = menu->确认菜单.get();
    ASSERT_TRUE(confirm->activeInHierarchy());
    auto* panelRect = confirm->getComponent<UiRect>();
    auto* panel = confirm->getComponent<Image>();
    ASSERT_TRUE(panelRect && panel);
    const ScreenRect over = panelRect->screenRect();

    std::string behind;
    for (Text* t : world.findComponents<Text>()) {
        Object* o = t->object();
        if (!o->activeInHierarchy() || t->text.empty() || inside(o, confirm) || !inside(o, menu->object())) continue;
        auto* r = o->getComponent<UiRect>();
        if (r && overlap(r->screenRect(), over)) behind += "\"" + t->text + "\" ";
    }
    ASSERT_NE(behind, "") << "nothing of the pause view lies under the confirmation";
    EXPECT_GE(panel->alpha(), 0.99f) << "reads through the confirmation: " << behind;

    // No closes it and the game stays paused on its pause view.
    ASSERT_TRUE(menu->取消);
    menu->取消->click();
    step();
    EXPECT_FALSE(confirm->activeInHierarchy());
    EXPECT_TRUE(开始新一天::暂停游戏);
}

// Pausing during the morning's caption: "Day One", "5 mornings left" read through the pause
// view, across its Resume and Main menu buttons.
TEST_F(PlayedHouse2, TheDayCaptionDoesNotReadThroughThePauseView) {
    std::string caption;
    auto captionShown = [&] {
        caption.clear();
        for (Text* t : world.findComponents<Text>())
            if (t->object()->activeInHierarchy() && t->text.find("Day One") != std::string::npos) caption = t->text;
        return !caption.empty();
    };
    ASSERT_TRUE(until(captionShown, 10)) << "no caption in the first morning";
    暂停菜单* menu = pauseByEscape(world, *drive);
    ASSERT_NE(menu, nullptr);
    Object* view = menu->object();
    auto* backdrop = view->getComponent<Image>();
    ASSERT_TRUE(backdrop && view->getComponent<UiRect>());
    ASSERT_TRUE(captionShown()) << "the caption is still up under the pause";
    EXPECT_GE(backdrop->alpha(), 0.99f) << "\"" << caption << "\" reads through the pause view";
}

// Sources played as their own clip: filling the tank, the two plates that slide up when a shot or
// a bolt strikes them, and the ghost girl's stare (met, held, let go). Each was silent, with a
// warning in the log instead.
TEST_F(PlayedHouse2, PouringPetrolTheShotPlatesAndTheGhostGirlsStareMakeASound) {
    const char* sources[] = {"车库/汽车座/汽车/加油口/倒汽油", "蜘蛛地窖/蜘蛛门板座/蜘蛛门板",
                             "下水道/SkjutplattaStealDoor座/SkjutplattaStealDoor", "主角/Player/看到Morv姐音频",
                             "主角/Player/被Morv姐发现音频", "主角/Player/Morv姐离开音频"};
    ASSERT_TRUE(until([&] { Object* p = world.find("Player"); return p && p->activeInHierarchy(); }, 40));
    for (const char* path : sources) {
        SCOPED_TRACE(path);
        AudioSource* source = nullptr;
        for (AudioSource* s : world.findComponents<AudioSource>(true))
            if (s->object()->path() == path) source = s;
        ASSERT_NE(source, nullptr);
        ASSERT_FALSE(source->clip.name.empty()) << "no clip";
        source->play();
        EXPECT_TRUE(source->isPlayingClip()) << "'" << source->clip.name << "' does not play";
    }
    // The petrol pours for as long as the button is held and her stare lasts until she lets go, so
    // those sounds keep going until stopped.
    for (AudioSource* s : world.findComponents<AudioSource>(true)) {
        const std::string path = s->object()->path();
        if (path == sources[0] || path == sources[3] || path == sources[4]) {
            EXPECT_TRUE(s->getLoop()) << path;
        }
    }
}

// The ghost girl's stare (and a fall) still killed while the player lay waking up after a catch:
// the second death started another day over the first, and on the last morning the ending was
// drawn while the player, woken by the first, played on.
TEST_F(PlayedHouse2, ADeathDuringTheNextWakeUpIsNotASecondDeath) {
    auto awake = [&] {
        Object* p = world.find("Player");
        return p && p->activeInHierarchy() && !玩家死亡::玩家死亡判断;
    };
    ASSERT_TRUE(until(awake, 40));
    Object* control = world.find("游戏控制.2");
    ASSERT_NE(control, nullptr);
    auto* day = control->getComponent<开始新一天>();
    auto* death = control->getComponent<玩家死亡>();
    ASSERT_TRUE(day && death);
    const int first = day->天数;

    death->死亡模块();
    step();
    EXPECT_TRUE(玩家死亡::玩家死亡判断);
    ASSERT_TRUE(until([&] { return day->天数 != first; }, 5)) << "the death starts the next morning";
    ASSERT_TRUE(until([&] { return !world.find("玩家尸体(Clone)"); }, 5)) << "the morning takes the corpse away";
    EXPECT_FALSE(awake()) << "still waking up";
    death->死亡模块();
    death->摔死模块();
    ASSERT_TRUE(until(awake, 30));
    const double end = world.time().time() + 6;
    while (world.time().time() < end) step();
    EXPECT_EQ(day->天数, first + 1) << "one death, one morning";
    EXPECT_TRUE(awake());
    EXPECT_EQ(world.find("玩家尸体(Clone)"), nullptr);
}

// Winning by the car or the sewer ended on the red "GAME OVER" of the executions.
TEST_F(PlayedHouse2, TheCarAndTheSewerEscapesEndOnAnEscapeNotAGameOver) {
    ASSERT_TRUE(until([&] { Object* p = world.find("Player"); return p && p->activeInHierarchy(); }, 40));
    Object* screens = world.find("游戏结束界面");
    ASSERT_NE(screens, nullptr);
    auto shown = [&] {
        std::string out;
        for (Text* t : world.findComponents<Text>())
            if (t->object()->activeInHierarchy() && inside(t->object(), screens)) out += t->text;
        return out;
    };
    struct Way {
        const char* name;
        int language;
        const char* reads;
        std::function<engine::Component*()> start;
    };
    const Way ways[] = {
        {"car", 0, "You escaped from the house!",
         [&]() -> engine::Component* {
             auto all = world.findComponents<尝试开车逃离>();
             if (all.empty()) return nullptr;
             all.front()->startSequence(all.front()->汽车通关结局());
             return all.front();
         }},
        {"sewer", 1, "你逃出了房子!",
         [&]() -> engine::Component* {
             auto all = world.findComponents<下水道通关>(true);
             if (all.empty()) return nullptr;
             all.front()->startSequence(all.front()->下水道通关结局动画());
             return all.front();
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        world.settings().setInt(设置::语言, way.language);
        engine::Component* escape = way.start();
        ASSERT_NE(escape, nullptr);
        ASSERT_TRUE(until([&] { return !shown().empty(); }, 30)) << "no end screen";
        step();  // the language is applied in the screen's first frame
        EXPECT_EQ(shown(), way.reads);
        // Before it goes on to the menu: the next way starts from the house again.
        escape->stopAllSequences();
        for (Object* o : screens->children()) o->setActive(false);
    }
}

// Choosing the gamepad with none plugged in left the player unable to refuel or break free of a
// trap, and nothing said why.
TEST(GamepadChosen, WithNoPadPluggedInTheHouseSaysSoInThePlayersLanguage) {
    FlagRegistry::instance().resetAll();
    World world;
    world.settings().setInt(设置::手柄, 1);
    world.settings().setInt(设置::语言, 0);
    fmtest::openHouse(world, std::make_unique<fmtest::HouseDriver>());
    auto* in = world.subsystem<Input>();
    ASSERT_NE(in, nullptr);
    in->padsConnected = 0;
    auto line = [&] {
        world.runFrame(1.0 / 30);
        world.runFrame(1.0 / 30);
        return world.find("暂停原因")->getComponent<Text>()->text;
    };
    EXPECT_EQ(line(), "No gamepad found: plug one in, or turn the gamepad off in the options");
    world.settings().setInt(设置::语言, 1);
    EXPECT_EQ(line(), "未找到手柄：请连接手柄，或在选项中关闭手柄");
    in->padsConnected = 1;
    EXPECT_EQ(line(), "");
    in->padsConnected = 0;
    world.settings().setInt(设置::手柄, 0);
    EXPECT_EQ(line(), "");
    // A pause's own reason comes first.
    world.settings().setInt(设置::手柄, 1);
    ++in->focusLosses;
    EXPECT_EQ(line(), "已暂停：游戏窗口失去焦点");
    FlagRegistry::instance().resetAll();
}

}  // namespace
