// The house controller: the day table and its mornings, the execution draw, the opening's
// timeline, the props and lights it sets up, the hunters' reset, fades, pause and the HUD texts.
#include <map>
#include <algorithm>
#include <set>

#include "engine/nav/nav_agent.h"
#include "engine/physics/physics.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui.h"
#include "game/ambience/music_switch.h"
#include "game/enemies/grandfather_ai.h"
#include "game/enemies/grandmother_ai.h"
#include "game/enemies/spider_mother_ai.h"
#include "game/house/day_controller.h"
#include "game/items/chest_item.h"
#include "game/player/death_endings.h"
#include "game/player/player_control.h"
#include "game/player/player_death.h"
#include "game/day_support.h"

using namespace engine;
using D = 开始新一天;

namespace {

// Records which execution or sixth-day cinematic the controller started.
class 记录结局 : public 死亡结局 {
public:
    // Names are appended in the order the cinematics begin, so size() counts the starts and back()
    // is the latest one.
    std::vector<std::string> started;
    // Each override records its own method name. The tests compare that string with day->处刑, so
    // the spelling must match the name the controller draws.
    Sequence 下水道处刑() override { return note("下水道处刑"); }
    Sequence 地下室处刑() override { return note("地下室处刑"); }
    Sequence 断头台处刑() override { return note("断头台处刑"); }
    Sequence 三楼处刑() override { return note("三楼处刑"); }
    Sequence 汽车处刑() override { return note("汽车处刑"); }
    Sequence Pimsy死亡结局() override { return note("Pimsy死亡结局"); }
    Sequence 地下室第六天() override { return note("地下室第六天"); }

private:
    // The name is taken by value because this is a coroutine: its frame keeps its own copy, while
    // a reference to the caller's temporary could dangle if the body ran later.
    Sequence note(std::string n) {
        started.push_back(std::move(n));
        // Ends the sequence without a wait, so a recorded cinematic takes no game time. The delays
        // the tests measure around it come from the controller.
        co_return;
    }
};

// SetUp gives each test an empty world and a key feed but no controller. A test first writes its
// settings, then calls build(), then runs frames, because the controller reads its set-up when it
// starts.
class DayTest : public fmtest::WorldTest {
protected:
    // Borrowed pointer: addFeed moves the owning one into the input subsystem.
    fmtest::FeedInput* feed = nullptr;
    Object* ctl = nullptr;
    D* day = nullptr;
    记录结局* endings = nullptr;
    Object *player = nullptr, *wake = nullptr, *crosshair = nullptr, *pauseMenu = nullptr, *standSpot = nullptr;
    FadePanel* black = nullptr;
    // The index is the day whose caption the panel shows, and runNoting reports these indices.
    std::vector<FadePanel*> captions;

    void SetUp() override {
        WorldTest::SetUp();
        // These are static members, so a value left by one test would still be there in the next.
        // They are set by hand before the scene is loaded.
        D::暂停游戏 = D::关门 = false;
        D::随机数 = 0;
        // Starts as true so that the opening test can see the controller turn it to false at the
        // handover.
        玩家死亡::玩家死亡判断 = true;
        Morv妈AI::激活 = false;
        音乐切换::背景音乐切换 = 音乐切换::系统调节 = false;
        loadText(R"({"name": "t", "objects": []})");
        feed = fmtest::addFeed(world);
    }
    // A test may end while paused (scale 0.001) or in the fast opening (scale 10). Both the flag
    // and the scale are put back here.
    void TearDown() override {
        D::暂停游戏 = false;
        world.time().setTimeScale(1);
    }

    FadePanel* panel(const std::string& name, float alpha) {
        auto* p = world.createObject(name)->addComponent<FadePanel>();
        p->setAlpha(alpha);
        return p;
    }
    // The controller with the objects the day sequences move; `configure` runs before its start.
    void build(const std::function<void()>& configure = {}) {
        ctl = world.createObject("游戏控制.2");
        // No field of the controller is given the recorder. It sits on the same object, and the
        // controller has to find it there.
        endings = ctl->addComponent<记录结局>();
        player = world.createObject("Player");
        // The player and the crosshair start hidden and the wake camera shown, the state that the
        // opening has to reverse.
        player->setActive(false);
        wake = world.createObject("起床相机");
        crosshair = world.createObject("准心");
        crosshair->setActive(false);
        pauseMenu = world.createObject("暂停菜单");
        pauseMenu->setActive(false);
        standSpot = world.createObject("玩家位置");
        standSpot->setPosition({18.4f, 0.1f, 11.5f});
        // The panel starts fully black, so the opening has something to fade out.
        black = panel("黑幕", 1);
        captions.clear();
        // Seven captions, 0 to 6, pushed in day order so that the index into 天数显示 equals the day
        // number.
        for (int i = 0; i < 7; ++i) captions.push_back(panel("天数" + std::to_string(i), 0));
        day = ctl->addComponent<D>();
        day->玩家 = player;
        day->起床相机 = wake;
        day->准心 = crosshair;
        day->暂停菜单 = pauseMenu;
        day->玩家位置 = standSpot;
        day->黑幕 = black;
        for (auto* c : captions) day->天数显示.push_back(Ref<FadePanel>(c));
        // Runs after the default fields are filled in, so a test can override them, and before the
        // first frame. With no argument the std::function is empty and is skipped.
        if (configure) configure();
    }
    // Runs frames and notes every caption that shows.
    std::set<int> runNoting(double seconds) {
        std::set<int> shown;
        // The span is game time, not a number of frames, so it follows both dt and the time scale.
        const double end = world.time().time() + seconds;
        // The small slack absorbs rounding in the summed frame times. Without it, 280 steps of
        // 0.05 s could end a hair below 14 s and run one frame too many.
        while (world.time().time() + 1e-9 < end) {
            world.runFrame(dt);
            // Sampled after each frame. One frame with alpha above 0 is enough to count a caption
            // as shown, so an unexpected brief flash fails the tests too.
            for (size_t i = 0; i < captions.size(); ++i)
                if (captions[i]->alpha() > 0) shown.insert(int(i));
        }
        return shown;
    }
    // A catch: the next day runs to its end. Returns the captions it showed.
    std::set<int> catchPlayer(double seconds = 26) {
        // The default 26 s leaves room for a whole new day up to the player's return. Callers pass
        // about 3 s when an execution is due, since its start is recorded soon after the catch.
        day->startSequence(day->新一天());
        return runNoting(seconds);
    }
};

// 推进天数 is a static function of the day and the painting alone, so the table is checked without a
// world.
TEST(DayTable, EveryRowOfTheTable) {
    using N = D::下一步;
    struct Row {
        int before;
        bool painting;
        int after;
        N next;
    };
    // The painting matters only on day 3: with it the count goes to 4, without it straight to 5.
    // Day 4 leads to 6 either way, 5 and 6 lead to 10, and 10 stays 10 with another execution. The
    // rows for 7, 8, 9 and 11 keep their number and start nothing.
    const Row rows[] = {
        {-3, false, -2, N::新的早上}, {0, false, 1, N::新的早上}, {1, true, 2, N::新的早上}, {2, false, 3, N::新的早上},
        {3, false, 5, N::新的早上},   {3, true, 4, N::新的早上},  {4, false, 6, N::第六天},  {4, true, 6, N::第六天},
        {5, false, 10, N::处刑},      {5, true, 10, N::处刑},     {6, false, 10, N::处刑},   {7, false, 7, N::无},
        {8, true, 8, N::无},          {9, false, 9, N::无},       {10, false, 10, N::处刑},  {11, false, 11, N::无},
    };
    for (const Row& r : rows) {
        const auto got = D::推进天数(r.before, r.painting);
        EXPECT_EQ(got.天数, r.after) << "天数 " << r.before << " painting " << r.painting;
        EXPECT_EQ(got.接下来, r.next) << "天数 " << r.before << " painting " << r.painting;
    }
}

TEST(DayTexts, TimerAndFrameRateFormats) {
    // 65.25 s is 1 minute, 5 seconds and 250 milliseconds. The inputs have exact binary fractions,
    // so the millisecond part has no rounding noise.
    EXPECT_EQ(D::计时文本(65.25f), "01:05:250");
    EXPECT_EQ(D::计时文本(0), "00:00:000");
    EXPECT_EQ(D::计时文本(3599.5f), "59:59:500");
    EXPECT_EQ(D::计时文本(6000), "100:00:000") << "minutes keep counting past 99";
    EXPECT_EQ(D::帧率文本(1.0f / 60), ":60");
    // 1 / (1/59.6) is about 59.6, which truncation would print as 59.
    EXPECT_EQ(D::帧率文本(1.0f / 59.6f), ":60") << "rounded, not truncated";
    // A frame time of zero must not be divided by, and the text shows 0 instead.
    EXPECT_EQ(D::帧率文本(0), ":0") << "nothing measured yet";
}

TEST_F(DayTest, OpeningTimelineHandsOverToThePlayerAt12Point5Seconds) {
    build();
    // 740 frames of 1/60 s are 12.33 s, just before the handover at 12.5 s. The 20 frames that
    // follow bring the time to 12.67 s, just past it, so the two groups of checks bracket the
    // moment.
    step(740);
    EXPECT_FALSE(player->activeSelf());
    EXPECT_TRUE(wake->activeSelf());
    EXPECT_FALSE(day->开始计时);
    EXPECT_TRUE(玩家死亡::玩家死亡判断);
    EXPECT_EQ(black->alpha(), 0.0f) << "the black panel faded out between 1.5 s and 3.5 s";
    step(20);
    EXPECT_TRUE(player->activeSelf());
    EXPECT_FALSE(wake->activeSelf());
    EXPECT_TRUE(crosshair->activeSelf());
    EXPECT_TRUE(day->开始计时);
    EXPECT_FALSE(玩家死亡::玩家死亡判断);
    EXPECT_EQ(black->alpha(), 0.0f);
    EXPECT_TRUE(箱子物品::设置位置);
}

TEST_F(DayTest, FastWakeUpRunsTheOpeningAtTimeScaleTen) {
    // Written before build() because the controller looks at it as it starts: the scale is already
    // 10 after the first frame.
    world.settings().setInt("快速起床", 1);
    build();
    step(1);
    EXPECT_EQ(world.time().timeScale(), 10.0f);
    step(80);  // 80 frames of 1/60 s at scale 10 = 13.3 s of game time
    EXPECT_TRUE(player->activeSelf());
    // The speed-up belongs to the opening only, and normal time must be back once the player has
    // control.
    EXPECT_EQ(world.time().timeScale(), 1.0f);
}

TEST_F(DayTest, WithoutThePaintingCaptionsRunZeroToThreeThenFiveThenAnExecution) {
    // Coarse frames keep the long run short: 26 s take 520 frames instead of 1560.
    dt = 0.05;
    build();
    // 14 s cover the 12.5 s opening, so the first catch comes when the player already has control.
    EXPECT_EQ(runNoting(14), std::set<int>{0});
    // Caption 4 is absent because day 3 without the painting goes to 5.
    const std::vector<int> expected = {1, 2, 3, 5};
    for (int caption : expected) {
        EXPECT_EQ(catchPlayer(), std::set<int>{caption});
        EXPECT_TRUE(player->activeSelf());
        EXPECT_FALSE(玩家死亡::玩家死亡判断);
    }
    EXPECT_TRUE(endings->started.empty());
    // This catch ends day 5. The count jumps to 10, which has no caption, and a recorded ending
    // takes the place of a new morning.
    EXPECT_TRUE(catchPlayer(3).empty());
    EXPECT_EQ(day->天数, 10);
    ASSERT_EQ(endings->started.size(), 1u);
    EXPECT_EQ(endings->started[0], day->处刑);
}

TEST_F(DayTest, WithThePaintingTheBonusDayAndTheBasementSixthDayFollow) {
    dt = 0.05;
    build();
    runNoting(14);
    for (int caption : {1, 2, 3}) EXPECT_EQ(catchPlayer(), std::set<int>{caption});
    // Set while day 3 is running, before the catch that ends it, so the step is 3 to 4 instead of
    // 3 to 5.
    day->拼好画 = true;
    EXPECT_EQ(catchPlayer(), std::set<int>{4});
    // Both are put into the opposite of the state expected at the end, so the last checks prove
    // that the sixth day itself shows the crosshair and clears the flag.
    crosshair->setActive(false);
    玩家死亡::玩家死亡判断 = true;
    // Started directly and not through catchPlayer, so that the run can be split into 17 s without
    // a caption and 7.5 s with one.
    day->startSequence(day->新一天());
    EXPECT_TRUE(runNoting(17).empty()) << "the sixth day's caption waits for its cinematic";
    // The recorded cinematic returns at once, yet no caption has appeared after 17 s: the
    // controller times this wait by itself.
    ASSERT_EQ(endings->started, std::vector<std::string>{"地下室第六天"});
    EXPECT_FALSE(crosshair->activeSelf());
    EXPECT_EQ(runNoting(7.5), std::set<int>{6});
    EXPECT_TRUE(crosshair->activeSelf());
    EXPECT_FALSE(玩家死亡::玩家死亡判断);
    catchPlayer(3);
    EXPECT_EQ(day->天数, 10);
    EXPECT_EQ(endings->started.size(), 2u) << "the catch after the sixth day is an execution";
}

TEST_F(DayTest, PaintingAssembledAfterTheFourthMorningChangesNothing) {
    dt = 0.05;
    // Starting at day 3 skips three catches. The value is set before the controller's first frame.
    build([&] { day->天数 = 3; });
    runNoting(14);
    // After this one second the step from 3 to 5 has already been chosen, so setting the painting
    // afterwards can no longer lead to day 4.
    catchPlayer(1);  // the catch ending day 3 reads the painting once
    day->拼好画 = true;
    runNoting(25);
    EXPECT_EQ(day->天数, 5);
    // Day 5 goes to 10 with or without the painting.
    catchPlayer(3);
    EXPECT_EQ(day->天数, 10);
}

TEST_F(DayTest, NewMorningResetsThePlayerAndDoors) {
    dt = 0.05;
    auto* physics = static_cast<Physics*>(world.addSubsystem(std::make_unique<Physics>(world)));
    (void)physics;
    build();
    auto* capsule = player->addComponent<CharacterController>();
    auto* control = player->addComponent<玩家控制>();
    runNoting(14);
    Object* corpse = world.createObject("玩家尸体(Clone)");
    // A Ref turns false once its object is destroyed, whereas the raw pointer would dangle.
    Ref<Object> corpseRef(corpse);
    // Each field gets a value that differs from a fresh morning's, so a reset that skips one of
    // them shows up below.
    control->蹲下 = true;
    control->移动速度 = 2.5f;
    control->竖直Y1 = 40;
    control->被诅咒 = control->被夹住 = control->死亡 = true;
    capsule->height = 1.2f;
    // Moved away from the standing spot and hidden, so that both the return to the spot and the
    // reactivation are visible.
    player->setPosition({0, 5, 0});
    player->setActive(false);
    day->startSequence(day->新一天());
    // Just past 2 s into the sequence the doors are told to close and the curse and the trap are
    // cleared. The corpse is checked one frame later.
    runNoting(2.1);
    EXPECT_TRUE(D::关门);
    EXPECT_FALSE(control->被诅咒);
    EXPECT_FALSE(control->被夹住);
    step(1);
    EXPECT_FALSE(corpseRef) << "the corpse is gone";
    // Reaches about 3.65 s after the catch, by which time the door flag set near 2 s has to be off
    // again.
    runNoting(1.5);
    EXPECT_FALSE(D::关门) << "doors close for 1.5 s";
    runNoting(11.1);
    EXPECT_TRUE(player->activeSelf());
    EXPECT_EQ(player->position(), standSpot->position());
    // The capsule was shrunk to 1.2 above. Height and centre have to be restored together, or the
    // capsule would no longer match the standing player.
    EXPECT_EQ(capsule->height, 2.45f);
    EXPECT_EQ(capsule->center, vec3(0, 0.63f, 0));
    EXPECT_FALSE(control->蹲下);
    EXPECT_FALSE(control->死亡);
    EXPECT_EQ(control->移动速度, 6.0f);
    EXPECT_EQ(control->竖直Y1, 0.0f);
}

TEST_F(DayTest, ExecutionDrawGivesEachOfTheSixEndings) {
    dt = 0.1;
    // From day 5 the first trial goes to 10, and each later trial starts from 10 and stays there.
    // One controller can therefore serve the whole loop.
    build([&] { day->天数 = 5; });
    std::map<std::string, int> counts;
    // 240 trials over six endings give about 40 each. Asking for more than 20 leaves wide room for
    // chance but still catches an ending that is rarely or never drawn.
    for (int trial = 0; trial < 240; ++trial) {
        // The seed depends only on the trial number (1, then 7920, and so on), so a failing trial
        // can be repeated exactly.
        world.random().reseed(uint64_t(trial) * 7919 + 1);
        const size_t before = endings->started.size();
        day->startSequence(day->新一天());
        // The recorder notes an ending about 2 s after the catch, so 2.05 s is enough for one
        // start and short enough for no second.
        runFor(2.05);
        ASSERT_EQ(endings->started.size(), before + 1) << "trial " << trial;
        EXPECT_EQ(endings->started.back(), day->处刑);
        ++counts[day->处刑];
        EXPECT_EQ(day->天数, 10) << "10 stays 10 and plays another execution";
    }
    ASSERT_EQ(counts.size(), 6u);
    for (const char* name : D::处刑名字) EXPECT_GT(counts[name], 20) << name << " drawn about 1/6 of the time";
}

TEST_F(DayTest, DaysSevenToNineEndAtOnce) {
    build([&] { day->天数 = 8; });
    // Lets the opening finish first, so the black panel is already at 0 and a fade started by the
    // catch would be seen.
    runFor(14);
    day->startSequence(day->新一天());
    runFor(3);
    EXPECT_EQ(day->天数, 8);
    EXPECT_TRUE(endings->started.empty());
    EXPECT_EQ(black->alpha(), 0.0f) << "no fade to black either";
}

TEST_F(DayTest, NumberPropAndChestFlagAtTheStart) {
    Object* places[3];
    Object *n1 = nullptr, *n2 = nullptr;
    std::set<int> drawn;
    // Each seed gets a fresh scene, number objects and controller. Twenty seeds are enough for
    // both values of 随机数 to turn up, which the last check requires.
    for (int seed = 0; seed < 20; ++seed) {
        loadText(R"({"name": "t", "objects": []})");
        world.random().reseed(uint64_t(seed));
        n1 = world.createObject("数字1");
        n2 = world.createObject("数字2");
        for (int i = 0; i < 3; ++i) {
            places[i] = world.createObject("位置" + std::to_string(i));
            // The candidates are 10 apart along x, so x alone tells which one was used.
            places[i]->setPosition({float(i) * 10, 1, 0});
        }
        build([&] {
            day->数字1 = n1;
            day->数字2 = n2;
            for (auto* p : places) day->数字位置.push_back(Ref<Object>(p));
        });
        step(1);
        drawn.insert(D::随机数);
        // 随机数 1 shows 数字1 and 2 shows 数字2. The other object must be hidden, so exactly one number
        // is on view.
        Object* shown = D::随机数 == 1 ? n1 : n2;
        Object* hidden = D::随机数 == 1 ? n2 : n1;
        EXPECT_TRUE(shown->activeSelf());
        EXPECT_FALSE(hidden->activeSelf());
        const float x = shown->position().x;
        EXPECT_TRUE(x == 0 || x == 10 || x == 20) << "placed on one of the candidates";
    }
    EXPECT_EQ(drawn, (std::set<int>{1, 2}));
}

TEST_F(DayTest, CarriedLightAndRatsFollowTheSettings) {
    struct Case {
        // light and quality are written to the settings 手电筒 and 画质. The four flags are the active
        // states expected afterwards.
        int light, quality;
        bool flashlight, lamp, fancy, plain;
    };
    // Light 1 shows the flashlight and 2 the lamp. Only with light 0 does the quality count: 4
    // shows 卓越无手电筒 and 3 shows 玩家手电筒.
    const Case cases[] = {
        {1, 0, true, false, false, false}, {2, 0, false, true, false, false}, {0, 4, false, false, true, false},
        {0, 3, false, false, false, true}, {3, 5, true, false, false, false},  // 3 switches nothing
    };
    for (const Case& c : cases) {
        loadText(R"({"name": "t", "objects": []})");
        world.settings().setInt("手电筒", c.light);
        world.settings().setInt("画质", c.quality);
        world.settings().setInt("老鼠", c.light == 1 ? 0 : 1);
        Object *f = world.createObject("手电筒"), *l = world.createObject("煤油灯"), *x = world.createObject("卓越无手电筒"),
               *p = world.createObject("玩家手电筒"), *rats = world.createObject("老鼠");
        l->setActive(false);
        x->setActive(false);
        p->setActive(false);
        rats->setActive(c.light != 1);
        // For light 3 the flashlight is left on. It has to stay on, which shows that the value
        // switches nothing off either.
        if (c.light != 3) f->setActive(false);
        build([&] {
            day->手电筒 = f;
            day->煤油灯 = l;
            day->卓越无手电筒 = x;
            day->玩家手电筒 = p;
            day->老鼠 = rats;
        });
        step(1);
        EXPECT_EQ(f->activeSelf(), c.flashlight) << "light " << c.light;
        EXPECT_EQ(l->activeSelf(), c.lamp) << "light " << c.light;
        EXPECT_EQ(x->activeSelf(), c.fancy) << "light " << c.light << " quality " << c.quality;
        EXPECT_EQ(p->activeSelf(), c.plain) << "light " << c.light << " quality " << c.quality;
        EXPECT_EQ(rats->activeSelf(), c.light != 1) << "rats follow 老鼠";
    }
}

TEST_F(DayTest, TreeOnlyOnTheTwelfthOfMarch) {
    for (auto [month, dayOfMonth, shown] : {std::tuple{3, 12, true}, {3, 11, false}, {12, 3, false}}) {
        loadText(R"({"name": "t", "objects": []})");
        // The date comes from the world's system data, so the result does not depend on the day
        // the test runs. The pair 12 and 3 would expose a mix-up of month and day.
        world.system().date = {2026, month, dayOfMonth};
        Object* tree = world.createObject("树");
        tree->setActive(false);
        build([&] { day->树 = tree; });
        step(1);
        EXPECT_EQ(tree->activeSelf(), shown) << month << "/" << dayOfMonth;
    }
}

TEST_F(DayTest, HalloweenTintsTheColourFilter) {
    for (auto [nightmare, expected] : {std::pair{3, Color(1, 0.5f, 0, 1)}, {0, Color(1, 1, 1, 1)}}) {
        loadText(R"({"name": "t", "objects": []})");
        world.settings().setInt("噩梦", nightmare);
        auto* volume = world.createObject("post")->addComponent<PostProcessVolume>();
        volume->profile.hasColorGrading = true;
        // A dark grey that matches neither expected colour, so white for mode 0 also has to be
        // written by the controller.
        volume->profile.colorGrading.colorFilter = Color(0.2f);
        build([&] {
            day->post数值 = volume;
            day->万圣节颜色 = Color(1, 0.5f, 0, 1);
        });
        step(1);
        EXPECT_EQ(volume->profile.colorGrading.colorFilter, expected) << "噩梦 " << nightmare;
    }
}

TEST_F(DayTest, EscapeTwiceRestoresTimeAndHidesThePauseMenu) {
    build();
    step(2);
    // The feed plays one queued action at the start of a frame, so each tap needs a step after it
    // to take effect.
    feed->next.push_back(fmtest::tap(Key::Escape));
    step(1);
    EXPECT_TRUE(D::暂停游戏);
    EXPECT_EQ(world.time().timeScale(), 0.001f);
    EXPECT_TRUE(pauseMenu->activeSelf());
    auto* in = world.subsystem<Input>();
    EXPECT_TRUE(in->cursorVisible());
    EXPECT_FALSE(in->cursorLocked());
    const double before = world.time().time();
    // 60 frames of 1/60 s at scale 0.001 add about 0.001 s of game time, well under the limit of
    // 0.01 s.
    step(60);
    EXPECT_LT(world.time().time() - before, 0.01) << "game time nearly stops";
    // Input is still polled while the game is paused. If it followed game time, the menu could not
    // be closed.
    feed->next.push_back(fmtest::tap(Key::Escape));
    step(1);
    EXPECT_FALSE(D::暂停游戏);
    EXPECT_EQ(world.time().timeScale(), 1.0f);
    EXPECT_FALSE(pauseMenu->activeSelf());
    EXPECT_FALSE(in->cursorVisible());
    EXPECT_TRUE(in->cursorLocked());
}

TEST_F(DayTest, GamepadMenuButtonTogglesOncePerPress) {
    build();
    step(1);
    // An axis keeps its value until it is set again, so one queued action holds the button down
    // through all ten frames.
    feed->next.push_back([](Input& in) { in.setDeviceAxis("菜单按键", 1); });
    step(10);
    EXPECT_TRUE(D::暂停游戏) << "held for ten frames, toggled once";
    // The release must be seen for a frame before the next press. The toggle reacts to the change
    // from 0 to 1, not to the held value.
    feed->next.push_back([](Input& in) { in.setDeviceAxis("菜单按键", 0); });
    step(1);
    feed->next.push_back([](Input& in) { in.setDeviceAxis("菜单按键", 1); });
    step(1);
    EXPECT_FALSE(D::暂停游戏);
    // The touch version toggles directly when called, with no input and no frame in between.
    day->手机版暂停();
    EXPECT_TRUE(D::暂停游戏);
    day->手机版暂停();
    EXPECT_FALSE(D::暂停游戏);
}

TEST_F(DayTest, TimerFpsAndFrameRateTexts) {
    // A null renderer draws nothing but keeps the frame-rate target and the vSync count, which are
    // read back below.
    auto* renderer = static_cast<Renderer*>(world.addSubsystem(Renderer::createNull(world, 320, 200)));
    auto* fps = world.createObject("帧率显示")->addComponent<Text>();
    auto* timer = world.createObject("计时器文本")->addComponent<Text>();
    auto* hints = world.createObject("提示文字")->addComponent<Text>();
    build([&] {
        day->帧率显示 = fps;
        day->计时器文本 = timer;
        day->提示文字 = hints;
    });
    auto& s = world.settings();
    s.setInt("帧率", 1);
    s.setInt("计时器", 1);
    // The limit counts in units of 30 frames: 1.5 gives a target of 45, and 2 gives 60.
    s.setFloat("帧率限制", 1.5f);
    s.setInt("垂直同步", 0);
    dt = 0.25;
    step(1);
    // The timer is switched on by hand and set to zero instead of waiting 12.5 s for the opening
    // to start it.
    day->开始计时 = true;
    day->time = 0;
    // 0.25 is exact in binary, so 261 frames add up to 65.25 without rounding and the time can be
    // compared with EXPECT_EQ.
    step(261);
    EXPECT_EQ(day->time, 65.25f);
    EXPECT_EQ(timer->text, "01:05:250");
    EXPECT_EQ(renderer->targetFrameRate(), 45);
    EXPECT_EQ(renderer->vSyncCount(), 0);
    s.setFloat("帧率限制", 2);
    s.setInt("垂直同步", 1);
    dt = 1.0 / 60;
    // Ten seconds of frames give the displayed rate time to move from the 4 per second of the
    // earlier steps to a steady 60.
    step(600);
    EXPECT_EQ(fps->text, "FPS:60");
    EXPECT_EQ(renderer->targetFrameRate(), 60);
    EXPECT_EQ(renderer->vSyncCount(), 1);
    s.setInt("语言", 1);
    step(1);
    EXPECT_EQ(fps->text, "帧率:60");
    // Without the key there is no limit, which reaches the renderer as a target of 0.
    s.deleteKey("帧率限制");
    s.setInt("帧率", 0);
    s.setInt("计时器", 0);
    step(1);
    EXPECT_EQ(fps->text, "");
    EXPECT_EQ(timer->text, "");
    EXPECT_EQ(renderer->targetFrameRate(), 0);
    EXPECT_EQ(hints->text, "") << "手柄 0";
    s.setInt("手柄", 1);
    s.setInt("语言", 0);
    step(1);
    // The first 22 characters cover the first hint, its line break and the opening bracket of the
    // next, so the check does not depend on the rest of the list.
    EXPECT_EQ(hints->text.substr(0, 22), "(Left Stick) = Move\r\n(");
    s.setInt("语言", 2);
    s.setInt("帧率", 1);
    step(1);
    EXPECT_EQ(hints->text.substr(0, 22), "(Left Stick) = Move\r\n(") << "语言 2 leaves the text as it was";
    // The text was emptied while the display was off. Language 2 has no text of its own, so it
    // stays empty although the display is on again.
    EXPECT_EQ(fps->text, "");
}

TEST_F(DayTest, MusicFollowsTheSettings) {
    Object *normal = world.createObject("普通"), *halloween = world.createObject("万圣节"), *nightmare = world.createObject("噩梦"),
           *woke = world.createObject("触发"), *sleeping = world.createObject("未触发");
    std::vector<AudioSource*> sources;
    for (Object* o : {normal, halloween, nightmare, woke, sleeping}) {
        // The tracks start hidden, so one that is active later was switched on by the controller.
        o->setActive(false);
        // Same order as the objects: 0 normal, 2 nightmare, 3 the woken spider-mother track.
        sources.push_back(o->addComponent<AudioSource>());
    }
    build([&] {
        day->背景音乐普通 = normal;
        day->背景音乐万圣节 = halloween;
        day->背景音乐噩梦 = nightmare;
        day->触发Morv妈音乐 = woke;
        day->未触发Morv妈音乐 = sleeping;
    });
    auto& s = world.settings();
    s.setInt("音乐", 1);
    s.setInt("噩梦", 2);
    s.setFloat("音量", 0.4f);
    // Both static switches go on before the frame, because the controller applies track and volume
    // changes through them.
    音乐切换::背景音乐切换 = 音乐切换::系统调节 = true;
    step(1);
    EXPECT_TRUE(nightmare->activeSelf());
    EXPECT_FALSE(normal->activeSelf());
    EXPECT_TRUE(woke->activeSelf() && sleeping->activeSelf());
    // The volume also reaches the normal track, which is not playing, so a later change of mode
    // would start at the right level.
    EXPECT_FLOAT_EQ(sources[0]->getVolume(), 0.4f);
    EXPECT_FLOAT_EQ(sources[2]->getVolume(), 0.4f);
    EXPECT_FLOAT_EQ(sources[3]->getVolume(), 1.0f) << "the spider-mother tracks need their own switches";
    s.setInt("音乐", 0);
    step(1);
    EXPECT_FALSE(nightmare->activeSelf());
    EXPECT_FALSE(woke->activeSelf());
    s.setInt("音乐", 1);
    s.setInt("噩梦", 7);
    step(1);
    EXPECT_FALSE(nightmare->activeSelf()) << "an unknown mode switches nothing";
}

TEST_F(DayTest, StandardFadesRunAtTheirRateAndEndExactly) {
    build();
    step(1);
    dt = 0.1;
    FadePanel* p = panel("p", 0.3f);
    day->startSequence(day->淡入模块(p, 0.5f));
    // Checked before a frame has run: startSequence carries out the opening part of the fade
    // immediately.
    EXPECT_EQ(p->alpha(), 0.0f) << "the first step sets alpha to 0 at once";
    std::vector<float> seen;
    for (int i = 0; i < 25; ++i) {
        step(1);
        seen.push_back(p->alpha());
    }
    // Rate 0.5 with frames of 0.1 s adds 0.05 a frame, and index 9 is the tenth frame. Index 18 is
    // at 0.95. The end is checked at index 20, one frame after 2 s, to allow for rounding.
    EXPECT_NEAR(seen[9], 0.5f, 1e-4) << "rate 0.5: halfway after 1 s";
    EXPECT_LT(seen[18], 1.0f);
    EXPECT_EQ(seen[20], 1.0f) << "ends at exactly 1 after 2 s";
    EXPECT_EQ(seen.back(), 1.0f);
    day->startSequence(day->淡出模块(p, 1));
    EXPECT_EQ(p->alpha(), 1.0f);
    step(5);
    EXPECT_NEAR(p->alpha(), 0.5f, 1e-4);
    // Eleven frames in total at 0.1 each: one more than needed, so rounding cannot leave a trace
    // of alpha.
    step(6);
    EXPECT_EQ(p->alpha(), 0.0f) << "ends at exactly 0";
}

TEST_F(DayTest, DayCaptionFadesInHoldsAndFadesOut) {
    build();
    step(1);
    dt = 0.1;
    FadePanel* p = panel("p", 0);
    day->startSequence(day->天数模块(p, 1));
    std::vector<float> trace;  // alpha after each 0.1 s
    for (int i = 0; i < 35; ++i) {
        step(1);
        trace.push_back(p->alpha());
    }
    // Index i is the alpha after (i + 1) * 0.1 s, so index 4 is 0.5 s and index 14 is 1.5 s, in
    // the middle of the hold.
    EXPECT_NEAR(trace[4], 0.5f, 1e-4);
    EXPECT_NEAR(trace[14], 0.9f, 1e-4) << "the fade-in stops short of 1 and holds";
    const auto full = std::find(trace.begin(), trace.end(), 1.0f);
    ASSERT_NE(full, trace.end());
    // The + 1 turns the index into elapsed time. The tolerance of 0.15 s allows the jump to 1 to
    // land a frame early or late.
    EXPECT_NEAR(double(full - trace.begin() + 1) * 0.1, 2.0, 0.15) << "set to 1 when the second has passed";
    EXPECT_LT(trace[25], 1.0f);
    EXPECT_EQ(trace.back(), 0.0f) << "1 s in, 1 s shown, 1 s out";
}

TEST_F(DayTest, ThePlayersFadeOutStartsFromTheCurrentAlpha) {
    dt = 0.1;
    Object* o = world.createObject("p");
    auto* control = o->addComponent<玩家控制>();
    FadePanel* p = panel("stare", 0.6f);
    control->startSequence(control->淡出模块(p, 1));
    EXPECT_FLOAT_EQ(p->alpha(), 0.6f);
    step(5);
    // The fade scales the starting alpha: after half a second at rate 1 half of 0.6 is left.
    // Subtracting 0.5 would have given 0.1.
    EXPECT_NEAR(p->alpha(), 0.3f, 1e-4);
    step(6);
    EXPECT_EQ(p->alpha(), 0.0f);
}

class HunterResetTest : public DayTest {
protected:
    Object* hunter(const char* tag) {
        Object* o = world.createObject(tag);
        // The controller is given no field for the hunters in these tests, so the tag is what lets
        // it find them.
        o->setTag(tag);
        o->addComponent<NavMeshAgent>();
        return o;
    }
};

TEST_F(HunterResetTest, GrandmotherWithBroomIsResetAndWokenAgain) {
    world.settings().setInt("奶奶", 2);
    Object* g = hunter("奶奶");
    auto* ai = g->addComponent<奶奶AI>();
    Object* broom = world.createObject("扫帚", g);
    // Hidden, as if she had lost it during the day, so the reset has to give it back.
    broom->setActive(false);
    ai->扫帚 = broom;
    build();
    step(1);
    // The reset comes in two calls: 敌人刷新 restores the hunter but leaves the AI off, and 敌人激活 turns
    // it on. In between she stands still at her spawn.
    day->敌人刷新();
    EXPECT_FALSE(ai->enabled());
    EXPECT_TRUE(g->getComponent<NavMeshAgent>()->enabled()) << "her respawn puts her back on the mesh";
    EXPECT_TRUE(broom->activeSelf());
    EXPECT_TRUE(ai->有扫帚);
    day->敌人激活();
    EXPECT_TRUE(ai->enabled());
}

TEST_F(HunterResetTest, SixthDaySpawnNeverUsesTheFirstPoint) {
    world.settings().setInt("奶奶", 1);
    Object* g = hunter("奶奶");
    g->addComponent<奶奶AI>();
    std::vector<Object*> spawns;
    for (int i = 0; i < 3; ++i) {
        spawns.push_back(world.createObject("出生点" + std::to_string(i)));
        // The points lie at x = 5, 10 and 15, so the x she ends up at names the point.
        spawns.back()->setPosition({float(i + 1) * 5, 0, 0});
    }
    build([&] {
        for (auto* s : spawns) day->奶奶出生点.push_back(Ref<Object>(s));
        day->天数 = 6;
    });
    step(1);
    std::set<float> used;
    // Forty draws make it practically certain that both allowed points come up, so the exact set
    // can be compared: 5 must be missing, 10 and 15 present.
    for (int i = 0; i < 40; ++i) {
        day->敌人刷新();
        used.insert(g->position().x);
    }
    EXPECT_EQ(used, (std::set<float>{10, 15}));
    EXPECT_TRUE(g->getComponent<NavMeshAgent>()->enabled()) << "re-enabled after the move";
}

TEST_F(HunterResetTest, GhostGrandfathersAreKnockedOutNotReset) {
    world.settings().setInt("爷爷", 2);
    Object* real = hunter("爷爷");
    auto* realAi = real->addComponent<爷爷AI>();
    Object* gun = world.createObject("猎枪", real);
    gun->setActive(false);
    realAi->猎枪 = gun;
    Object* ghost = hunter("爷爷");
    auto* ghostAi = ghost->addComponent<爷爷AI>();
    // Real and ghost carry the same tag, and only this flag tells the controller to treat them
    // differently.
    ghostAi->幽魂 = true;
    Object* dropped = world.createObject("dropped gun");
    dropped->setTag("双管猎枪");
    build();
    step(1);
    day->敌人刷新();
    EXPECT_FALSE(realAi->enabled());
    EXPECT_TRUE(gun->activeSelf());
    EXPECT_TRUE(realAi->有猎枪);
    // Taken before the frame that removes the ghost. Afterwards ghost and ghostAi point to
    // destroyed objects, and only the Ref may be looked at.
    Ref<Object> ghostLeft(ghost);
    EXPECT_TRUE(ghostAi->被枪杀 || ghostAi->死亡) << "a ghost is shot away instead";
    step(1);
    EXPECT_FALSE(ghostLeft) << "the shot removes the ghost";
    EXPECT_TRUE(world.findAllWithTag("双管猎枪").empty()) << "weapons dropped during the day are removed";
    day->敌人激活();
    EXPECT_TRUE(realAi->enabled());
}

TEST_F(HunterResetTest, AwakeSpiderMotherIsPutToSleep) {
    Object* m = hunter("spiderMom");
    auto* ai = m->addComponent<Morv妈AI>();
    Object* eyes = world.createObject("红眼", m);
    ai->红眼 = eyes;
    Object* point = world.createObject("巡逻点");
    point->setPosition({3, 0, 4});
    // With a single patrol point, the place she is moved to is known in advance whichever way it
    // is picked.
    ai->巡逻点.push_back(Ref<Object>(point));
    // Puts her in the middle of a chase. The reset must clear both flags, set 追击时间 to -1 and hide
    // the red eyes, or she would resume the chase the next morning.
    ai->追击玩家 = ai->愤怒 = true;
    Morv妈AI::激活 = true;
    build();
    step(1);
    day->敌人刷新();
    EXPECT_FALSE(Morv妈AI::激活);
    EXPECT_FALSE(ai->追击玩家 || ai->愤怒);
    EXPECT_EQ(ai->追击时间, -1.0f);
    EXPECT_FALSE(eyes->activeSelf());
    EXPECT_FALSE(ai->enabled());
    EXPECT_EQ(m->position(), vec3(3, 0, 4));
    day->敌人激活();
    EXPECT_TRUE(ai->enabled());
    EXPECT_TRUE(m->getComponent<NavMeshAgent>()->enabled());
}

TEST_F(HunterResetTest, AbsentHuntersAreLeftAlone) {
    Object* g = hunter("奶奶");
    auto* ai = g->addComponent<奶奶AI>();
    build();
    step(1);
    day->敌人刷新();
    // Her AI was on before the call, and a reset would have switched it off.
    EXPECT_TRUE(ai->enabled()) << "\"奶奶\" 0: she is not in the game";
}

}  // namespace
