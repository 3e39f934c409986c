// The front door and its ending scene: the seven lock flags from the three extra-lock settings, the
// key refused while any lock holds, the escape's four seconds to "EndScene", and there the four
// endings by practice difficulty and the teddy bear, each reaching the main menu at its time.
#include <string>

#include "engine/anim/animation.h"
#include "engine/audio/audio.h"
#include "engine/core/flags.h"
#include "engine/render/components.h"
#include "engine/ui/ui.h"
#include "game/enemies/teddy_summon.h"
#include "game/escapes/main_door.h"
#include "game/items/pickup.h"
#include "game/player/player_control.h"
#include "support/world_fixture.h"

using namespace engine;
using D = 尝试通关;

namespace {

// Fixture that wires the door by hand rather than from a scene file. A test calls build() with the
// three extra-lock settings, sets the lock flags it wants, then calls 大门尝试通关() and watches the
// door's tag, the player control, the black panel and the scene name.
class FrontDoor : public fmtest::WorldTest {
protected:
    Object *ctl = nullptr, *player = nullptr, *lock = nullptr, *messageLine = nullptr;
    D* door = nullptr;
    FadePanel* black = nullptr;
    AudioSource* sound = nullptr;

    void SetUp() override {
        WorldTest::SetUp();
        // The lock flags are static members of D, so they outlive the world of a single test.
        // Resetting them here and again in TearDown() keeps one test's unlocked door out of the
        // next one.
        FlagRegistry::instance().resetAll();
        loadText(R"({"name": "house", "objects": []})");
    }
    void TearDown() override { FlagRegistry::instance().resetAll(); }

    // The settings are written before the door component is added, because the tests read the
    // flags right after build() with no frame run in between. The component's own fields are
    // filled after it is added, so they are still unset while addComponent runs.
    void build(int breaker, int code, int battery) {
        world.settings().setInt("电匝额外锁", breaker);
        world.settings().setInt("密码额外锁", code);
        world.settings().setInt("电池额外锁", battery);
        Object* hands = world.createObject("玩家交互");
        messageLine = world.createObject("需求");
        messageLine->addComponent<Text>();
        auto* pickup = hands->addComponent<拾取>();
        pickup->需求 = messageLine;
        pickup->setEnabled(false);  // only its message line is used here
        player = world.createObject("Player");
        player->addComponent<玩家控制>();
        lock = world.createObject("门锁");
        lock->setTag("exitdoor");
        black = world.createObject("黑幕")->addComponent<FadePanel>();
        sound = world.createObject("通关音频")->addComponent<AudioSource>();
        ctl = world.createObject("游戏控制.2");
        door = ctl->addComponent<D>();
        door->拾取 = hands;
        door->玩家 = player;
        door->门锁 = lock;
        door->黑幕 = black;
        door->通关音频 = sound;
    }
    // True means undone. These are the four locks that no setting governs, so a test must open
    // them itself before the door can give way.
    static void undoFixedLocks() { D::剪线1 = D::剪线2 = D::木板 = D::挂锁 = true; }
    std::string message() { return messageLine->getComponent<Text>()->text; }
};

TEST_F(FrontDoor, TheSevenFlagsComeFromTheThreeExtraLockSettings) {
    for (int breaker = 0; breaker <= 1; ++breaker)
        for (int code = 0; code <= 1; ++code)
            for (int battery = 0; battery <= 1; ++battery) {
                SCOPED_TRACE(std::to_string(breaker) + std::to_string(code) + std::to_string(battery));
                // Left over from an earlier visit to the house.
                undoFixedLocks();
                // All three flags take the value of breaker == 0, so the code and battery flags
                // often start out wrong. With breaker 0 and code 1, 密码卡 starts true and must end
                // false; with breaker 1 and code 0 it must go the other way. Setting flags alone
                // or clearing them alone would not pass.
                D::电匝 = D::密码卡 = D::电池解锁 = breaker == 0;
                loadText(R"({"name": "house", "objects": []})");
                build(breaker, code, battery);
                EXPECT_EQ(D::电匝, breaker == 0);
                EXPECT_EQ(D::密码卡, code == 0);
                EXPECT_EQ(D::电池解锁, battery == 0);
                EXPECT_FALSE(D::剪线1 || D::剪线2 || D::木板 || D::挂锁) << "the four fixed locks always hold";
                undoFixedLocks();
                // Of the eight combinations just 0, 0, 0 gives true; in the other seven at least
                // one extra lock still holds after the fixed four are undone.
                EXPECT_EQ(D::全部解锁(), breaker == 0 && code == 0 && battery == 0)
                    << "with every extra lock off the four fixed ones are all it takes";
            }
}

TEST_F(FrontDoor, WithOneLockLeftTheKeyIsRefusedAndNothingChanges) {
    bool* locks[] = {&D::电池解锁, &D::剪线1, &D::剪线2, &D::木板, &D::挂锁, &D::密码卡, &D::电匝};
    for (int language = 0; language <= 1; ++language)
        for (bool* left : locks) {
            loadText(R"({"name": "house", "objects": []})");
            world.settings().setInt("语言", language);
            build(1, 1, 1);
            // Compares addresses, not values: the one flag that left points to becomes false and
            // the other six become true.
            for (bool* l : locks) *l = l != left;
            black->setAlpha(0);
            door->大门尝试通关();
            EXPECT_EQ(message(), language == 0 ? "I can't go out now." : "我现在不能逃走");
            // Five seconds is longer than the four-second wait of a real escape, so a scene change
            // started by mistake would have landed before the checks below.
            runFor(5);
            EXPECT_FALSE(*left);
            EXPECT_EQ(lock->tag(), "exitdoor");
            EXPECT_TRUE(player->getComponent<玩家控制>()->enabled());
            EXPECT_FLOAT_EQ(black->alpha(), 0.0f);
            EXPECT_EQ(world.sceneName(), "test");
        }
}

TEST_F(FrontDoor, TheEscapeHoldsThePlayerFadesAndLoadsTheEndingAfterFourSeconds) {
    build(0, 0, 0);
    undoFixedLocks();
    door->大门尝试通关();
    EXPECT_EQ(lock->tag(), "Untagged");
    EXPECT_FALSE(player->getComponent<玩家控制>()->enabled()) << "no moving or looking";
    EXPECT_EQ(message(), "");
    runFor(1.05);
    EXPECT_FLOAT_EQ(black->alpha(), 1.0f);
    // Brings the total to 3.85 s, just short of the four seconds; the next 0.3 s takes it to 4.15
    // s, just past them.
    runFor(2.8);
    EXPECT_EQ(world.sceneName(), "test");
    runFor(0.3);
    EXPECT_EQ(world.sceneName(), "EndScene");
    EXPECT_TRUE(D::剪线1) << "the ending scene may still read the game's flags";
}

// 选结局 is called with no world or scene: the ending depends on its two arguments alone. Difficulty
// 5 is practice; for 0 to 4 the bear alone decides.
TEST(FrontDoorEnding, PracticeAndTheTeddyBearChooseTheEnding) {
    using E = 大门通关结局::结局;
    for (int d = 0; d <= 4; ++d) {
        EXPECT_EQ(大门通关结局::选结局(d, true), E::好结局);
        EXPECT_EQ(大门通关结局::选结局(d, false), E::奶奶追上);
    }
    EXPECT_EQ(大门通关结局::选结局(5, true), E::练习有泰迪熊);
    EXPECT_EQ(大门通关结局::选结局(5, false), E::练习无泰迪熊);
}

class EndScene : public fmtest::WorldTest {
protected:
    void TearDown() override { FlagRegistry::instance().resetAll(); }
    // Shown means no more than that a lookup by name finds an object.
    bool shown(const char* name) { return world.find(name) != nullptr; }
    // When several cameras draw, the last in the list is taken as the one on screen; with none the
    // name is empty.
    std::string screen() {
        auto cams = drawingCameras(world);
        return cams.empty() ? "" : cams.back()->object()->name();
    }
};

TEST_F(EndScene, EachEndingShowsItsFiguresAndReachesTheMenuAtItsTime) {
    struct Case {
        int difficulty;
        bool teddy;
        // Seconds from the load of the scene to the arrival in the menu.
        double menuAt;
        const char* camera;
        bool grandmaRuns, goodGrandma, practiceCaption, escapedCaption;
    };
    const Case cases[] = {
        {5, true, 18.0, "好结局摄像机", false, true, true, false},
        {5, false, 18.0, "摄像机", false, false, true, false},
        {3, true, 14.0, "好结局摄像机", false, true, false, true},
        {0, false, 14.6666667, "摄像机", true, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.difficulty) + (c.teddy ? " teddy" : ""));
        world.settings().setInt("难度", c.difficulty);
        // Both inputs are in place before the scene loads, so the ending finds this case's values
        // whenever it reads them.
        泰迪熊召唤Morv姐::扔泰迪熊 = c.teddy;
        world.loadSceneNow("EndScene");
        // One world runs all four cases and its clock carries on, so times are measured from here
        // and not from zero.
        const double start = world.time().time();
        auto* black = world.find("黑幕")->getComponent<FadePanel>();
        EXPECT_FLOAT_EQ(black->alpha(), 1.0f) << "it starts black";
        runFor(2.05);
        EXPECT_FLOAT_EQ(black->alpha(), 0.0f) << "visible after 2 s";
        EXPECT_EQ(screen(), c.camera);
        EXPECT_EQ(shown("好结局奶奶"), c.goodGrandma);
        EXPECT_EQ(shown("练习模式字体"), c.practiceCaption);
        EXPECT_EQ(shown("正常字体通关"), c.escapedCaption);
        EXPECT_EQ(shown("正常字体"), !c.practiceCaption);
        EXPECT_EQ(shown("无奶奶"), c.difficulty == 5) << "practice: nobody at the door";
        EXPECT_EQ(shown("奶奶"), c.grandmaRuns);
        if (c.grandmaRuns) {
            // Takes the clock to 9.05 s after the load; the next two waits take it to 10.05 s and
            // 11.75 s, the moments for the chase sound and the blow.
            runFor(9.05 - 2.05);
            EXPECT_TRUE(world.find("奶奶")->getComponent<Animation>()->isPlaying()) << "she runs";
            runFor(1);
            EXPECT_TRUE(shown("奶奶追赶玩家音频"));
            runFor(1.7);
            EXPECT_TRUE(world.find("摄像机")->getComponent<Animation>()->isPlaying("结局被打")) << "the blow lands";
        }
        while (world.sceneName() == "EndScene" && world.time().time() - start < 25) world.runFrame(dt);
        // The loop above gives up after 25 s, so an ending that does not reach the menu fails here
        // instead of hanging the run.
        EXPECT_EQ(world.sceneName(), "Menu1");
        EXPECT_NEAR(world.time().time() - start, c.menuAt, 0.05);
        EXPECT_FALSE(泰迪熊召唤Morv姐::扔泰迪熊) << "the next game starts without the bear thrown";
    }
}

}  // namespace
