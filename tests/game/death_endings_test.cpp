// The executions and the sixth day in a small stage: each execution's timeline from its start to
// the game-over panel and the main menu, the trap by nightmare mode, boards broken earlier, what the
// sewer execution leaves alone; the sixth day's opening; the game-state flags a new game starts from.
#include <functional>
#include <set>
#include <string>

#include "engine/anim/animation.h"
#include "engine/core/flags.h"
#include "engine/physics/physics.h"
#include "engine/ui/ui.h"
#include "game/enemies/grandmother_ai.h"
#include "game/enemies/teddy_summon.h"
#include "game/escapes/main_door.h"
#include "game/fixtures/door_state.h"
#include "game/house/day_controller.h"
#include "game/items/hand_item.h"
#include "game/player/death_endings.h"
#include "game/player/hiding.h"
#include "game/player/player_control.h"
#include "game/player/player_death.h"
#include "game/state/new_game.h"
#include "game/scene_helpers.h"
#include "support/world_fixture.h"

using namespace engine;

namespace {

// A bare stage with the real ending component next to the day controller. build() creates the
// objects under the field names the executions use, and each test then starts one sequence and
// checks the stage at chosen moments of game time.
class ExecutionStage : public fmtest::WorldTest {
protected:
    Object *ctl = nullptr, *gameOver = nullptr, *icons = nullptr, *label = nullptr, *grandma = nullptr, *hand = nullptr;
    死亡结局* endings = nullptr;
    开始新一天* day = nullptr;
    FadePanel* black = nullptr;

    void SetUp() override {
        WorldTest::SetUp();
        dt = 1.0 / 30.0;
        玩家死亡::玩家死亡判断 = false;
        loadText(R"({"name": "stage", "objects": []})");
    }
    // The game flags are static and outlive the world, so the registry puts them back for the next
    // test.
    void TearDown() override { FlagRegistry::instance().resetAll(); }

    // Inactive is the default because most objects are sets and cameras that a cinematic has to
    // show. Those it hides, moves or reads are created active.
    Object* make(const std::string& name, bool active = false) {
        Object* o = world.createObject(name);
        o->setActive(active);
        return o;
    }
    Animation* anim(Object* o, std::initializer_list<const char*> clips) { return fmtest::addClips(o, clips, 1); }
    // The controller and every object the executions touch.
    void build() {
        ctl = world.createObject("游戏控制.2");
        // One black panel is shared by the day controller and the endings, as both fade the same
        // screen.
        black = world.createObject("黑幕")->addComponent<FadePanel>();
        day = ctl->addComponent<开始新一天>();
        day->黑幕 = black;
        endings = ctl->addComponent<死亡结局>();
        auto& e = *endings;
        e.黑幕 = black;
        gameOver = make("游戏结束");
        e.游戏结束 = gameOver;
        icons = make("手机版图标", true);
        label = make("物品名字", true);
        e.手机版图标 = icons;
        e.物品名字 = label;
        e.游戏音乐 = make("游戏音乐", true);
        grandma = make("奶奶", true);
        grandma->addComponent<奶奶AI>();
        e.奶奶 = grandma;
        e.奶奶动画 = anim(make("奶奶模型", true), {"idle", "Pimsy结局奶奶动画"});
        hand = make("手上的物品", true);
        hand->addComponent<手上的物品>();
        e.手里的物品 = hand;
        // Markers whose position matters: the cinematics copy it to the hunter they pose there.
        auto spot = [&](const char* n, vec3 p) {
            Object* o = make(n, true);
            o->setPosition(p);
            return o;
        };
        e.地下室处刑总物体 = make("地下室处刑总物体");
        e.奶奶位置 = spot("奶奶位置", {1, 0, 2});
        e.摔下去相机 = make("摔下去相机");
        e.被奶奶吃相机 = make("被奶奶吃相机");
        e.吃玩家奶奶 = make("吃玩家奶奶");
        e.吃玩家奶奶动画 = anim(e.吃玩家奶奶.get(), {"MauldraEnd"});
        e.断头台结局 = make("断头台结局");
        e.断头台奶奶 = make("断头台奶奶");
        e.断头台摄像机 = make("断头台摄像机");
        e.断头台 = anim(make("断头台", true), {"giljotinOn"});
        e.断头台奶奶动画 = anim(e.断头台奶奶.get(), {"MauldraLooking", "MauldraPullGiljotin"});
        e.西瓜 = make("西瓜", true);
        e.被砍声音 = make("被砍声音");
        e.汽车结局 = make("汽车结局");
        e.汽车相机 = make("汽车相机");
        e.车库里的奶奶 = make("车库里的奶奶");
        e.汽车 = anim(make("汽车", true), {"CarReverse", "CarForward"});
        e.汽车撞击声 = make("汽车撞击声");
        e.三楼结局 = make("三楼结局");
        e.三楼奶奶 = make("三楼奶奶");
        e.三楼奶奶动画 = make("三楼奶奶动画", true);
        e.三楼相机 = make("三楼相机");
        // Pointers to the four separate fields let one loop create and assign the boards.
        Ref<Object>* boards[] = {&e.破碎地板1, &e.破碎地板2, &e.破碎地板3, &e.破碎地板4};
        for (int i = 0; i < 4; ++i) {
            Object* b = make("破碎地板" + std::to_string(i + 1), true);
            // Kinematic stands for an unbroken board: physics does not move the body until the
            // flag is cleared.
            b->addComponent<Rigidbody>()->isKinematic = true;
            *boards[i] = b;
        }
        e.破碎地板声 = make("破碎地板声", true)->addComponent<AudioSource>();
        e.普通夹子 = make("普通夹子");
        e.噩梦夹子 = make("噩梦夹子");
        e.下水道结局 = make("下水道结局");
        e.下水道奶奶位置 = spot("下水道奶奶位置", {5, 0, 5});
        e.下水道摄像机1 = make("下水道摄像机1");
        e.下水道摄像机2 = make("下水道摄像机2");
        e.Morv妈 = make("Morv妈", true);
        e.Morv妈位置 = spot("Morv妈位置", {6, 0, 9});
        e.Morv妈动画 = anim(make("Morv妈模型", true), {"idle", "walk"});
        e.下水道栅栏 = make("下水道栅栏", true);
        // A plain local position, not an object: the place the grate is put at when the sewer
        // execution starts.
        e.栅栏位置 = vec3(0, 1.2f, 0);
        e.手轮 = make("手轮");
        e.Pimsy结局 = make("Pimsy结局");
        e.Pimsy奶奶地下室位置 = spot("Pimsy奶奶地下室位置", {-3, 0, 0});
        e.Pimsy奶奶鸡腿位置 = spot("Pimsy奶奶鸡腿位置", {-4, 0, 2});
        e.Pimsy下水道相机 = make("Pimsy下水道相机");
        e.Pimsy鸡腿相机 = make("Pimsy鸡腿相机");
        e.Pimsy大鸡腿 = make("Pimsy大鸡腿", true);
        e.Pimsy奶奶笑声 = make("Pimsy奶奶笑声");
        e.Pimsy头撞墙声音 = make("Pimsy头撞墙声音");
    }
    bool inMenu() const { return world.sceneName() == "Menu1"; }
    // Game time from now until the main menu has loaded (or `limit` passed).
    double timeToMenu(double limit = 40) {
        // If the menu never loads, the loop stops at the limit and returns about 40, which is far
        // from the expected time and fails the caller's check instead of hanging.
        const double start = world.time().time();
        while (!inMenu() && world.time().time() - start < limit) world.runFrame(dt);
        return world.time().time() - start;
    }
};

struct Execution {
    // Used as the SCOPED_TRACE label, so a failure in the loop names its execution.
    const char* name;
    // Takes the component as an argument because the table is built before a stage exists.
    std::function<Sequence(死亡结局&)> start;
    double seconds;  // from its start to the main menu
    const char* camera;  // the camera it shows first
};

// The seconds are game time from the start of the sequence to the menu. The third-floor entry
// names its whole set instead of a camera.
const Execution kExecutions[] = {
    {"地下室处刑", [](死亡结局& e) { return e.地下室处刑(); }, 20.4, "摔下去相机"},
    {"断头台处刑", [](死亡结局& e) { return e.断头台处刑(); }, 16.0, "断头台摄像机"},
    {"汽车处刑", [](死亡结局& e) { return e.汽车处刑(); }, 23.9, "汽车相机"},
    {"三楼处刑", [](死亡结局& e) { return e.三楼处刑(); }, 32.2, "三楼结局"},
    {"下水道处刑", [](死亡结局& e) { return e.下水道处刑(); }, 19.7, "下水道摄像机1"},
    {"Pimsy死亡结局", [](死亡结局& e) { return e.Pimsy死亡结局(); }, 15.0, "Pimsy下水道相机"},
};

TEST_F(ExecutionStage, EachExecutionShowsTheGameOverPanelThreeSecondsBeforeTheMenu) {
    for (const Execution& x : kExecutions) {
        SCOPED_TRACE(x.name);
        // The previous round ended in the main menu, so the stage is loaded and built again each
        // time.
        loadText(R"({"name": "stage", "objects": []})");
        build();
        endings->startSequence(x.start(*endings));
        EXPECT_TRUE(world.find(x.camera) != nullptr) << "its first camera or set shows at once";
        // Stops 3.1 s before the menu, when the panel must still be hidden. The next 0.2 s lead to
        // 2.9 s before it, when it must be showing. For the 20.4 s basement execution these
        // moments are 17.3 s and 17.5 s.
        runFor(x.seconds - 3.1);
        EXPECT_FALSE(gameOver->activeSelf());
        runFor(0.2);
        EXPECT_TRUE(gameOver->activeSelf());
        EXPECT_FLOAT_EQ(black->alpha(), 1.0f) << "black behind the game-over panel";
        EXPECT_FALSE(inMenu());
        const double left = timeToMenu();
        EXPECT_TRUE(inMenu());
        EXPECT_NEAR(left, 2.9, 0.1);
    }
}

TEST_F(ExecutionStage, TheHeldItemFollowsEachCinematicCamera) {
    build();
    endings->startSequence(endings->地下室处刑());
    auto* follower = hand->getComponent<手上的物品>();
    // Checked before a frame has run: the first camera is handed to the held item as soon as the
    // sequence starts.
    EXPECT_EQ(follower->摄像机.get(), endings->摔下去相机.get());
    EXPECT_EQ(grandma->position(), vec3(1, 0, 2)) << "posed by the stairs";
    EXPECT_FALSE(grandma->getComponent<奶奶AI>()->enabled());
    // The cut to the second camera is at 7 s. The extra 0.05 s is more than one frame of 1/30 s,
    // so the change has been carried out.
    runFor(7.05);
    EXPECT_EQ(follower->摄像机.get(), endings->被奶奶吃相机.get());
    EXPECT_FALSE(endings->摔下去相机->activeSelf());
    EXPECT_TRUE(endings->被奶奶吃相机->activeSelf());
    runFor(8.4);
    EXPECT_TRUE(endings->吃玩家奶奶->activeSelf());
    EXPECT_FLOAT_EQ(endings->吃玩家奶奶动画->speed("MauldraEnd"), 2.0f);
}

TEST_F(ExecutionStage, ThirdFloorTrapByNightmareModeAndBoardsBrokenEarlier) {
    struct Case {
        int nightmare;
        // When true, the first board is made to look broken before the execution starts.
        bool brokenBefore;
        const char* trap;  // nullptr: none
    };
    // Mode 0 sets the normal trap, 1 and 2 the nightmare trap, and 3 none.
    const Case cases[] = {{0, false, "普通夹子"}, {1, false, "噩梦夹子"}, {2, true, "噩梦夹子"}, {3, false, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nightmare);
        loadText(R"({"name": "stage", "objects": []})");
        world.settings().setInt("噩梦", c.nightmare);
        build();
        // Only the first board is changed, while the third is checked below: the state of the
        // first decides for the others too.
        if (c.brokenBefore) endings->破碎地板1->getComponent<Rigidbody>()->isKinematic = false;
        endings->startSequence(endings->三楼处刑());
        // The null check comes first, because building a std::string from a null pointer is
        // undefined.
        EXPECT_EQ(endings->普通夹子->activeSelf(), c.trap && std::string(c.trap) == "普通夹子");
        EXPECT_EQ(endings->噩梦夹子->activeSelf(), c.trap && std::string(c.trap) == "噩梦夹子");
        runFor(27.05);
        EXPECT_EQ(endings->破碎地板3->getComponent<Rigidbody>()->isKinematic, c.brokenBefore)
            << "the boards fall unless they were broken before";
        // Broken boards skip the fall but not its waiting time, so 5.15 s remain in both cases.
        EXPECT_NEAR(timeToMenu(), 32.2 - 27.05, 0.1) << "the same timing either way";
    }
}

TEST_F(ExecutionStage, TheSewerExecutionLeavesTheTouchIconsAndTheLabel) {
    build();
    // Lifted well away from its place, so the move back to 1.2 can be seen.
    endings->下水道栅栏->setLocalPosition({0, 5, 0});
    endings->startSequence(endings->下水道处刑());
    EXPECT_TRUE(icons->activeSelf());
    EXPECT_TRUE(label->activeSelf());
    EXPECT_FALSE(endings->游戏音乐->activeSelf());
    EXPECT_EQ(endings->下水道栅栏->localPosition(), vec3(0, 1.2f, 0)) << "the grate starts down";
    runFor(7.05);
    EXPECT_TRUE(endings->下水道摄像机2->activeSelf());
    EXPECT_EQ(endings->Morv妈->position(), vec3(6, 0, 9));
    // The other executions hide both.
    loadText(R"({"name": "stage", "objects": []})");
    build();
    // The car execution stands for the others here. Icons and label were created active, so it
    // must have hidden them.
    endings->startSequence(endings->汽车处刑());
    EXPECT_FALSE(icons->activeSelf());
    EXPECT_FALSE(label->activeSelf());
}

TEST_F(ExecutionStage, TheSixthDayLeavesThePlayerInTheBasementAfter22Seconds) {
    build();
    Object* player = make("Player");
    auto* control = player->addComponent<玩家控制>();
    control->setEnabled(false);  // its own step needs the whole rig; only its fields matter here
    auto* capsule = player->addComponent<CharacterController>();
    // A wrong height on purpose, so the standing height of 2.45 must come from the sequence.
    capsule->height = 1;
    Object* playerCamera = make("Main Camera", true);
    Object* start = make("第六天开始相机");
    Object* basementSpot = make("第六天玩家位置", true);
    basementSpot->setPosition({16, -3, 9});
    Object* grandmaStart = make("奶奶初始位置", true);
    grandmaStart->setPosition({13, -3, 6});
    Object* door = make("地下室房门", true);
    door->addComponent<门状态刷新>();
    anim(door, {"SmallDoorOpen", "SmallDoorClose"});
    auto& e = *endings;
    e.玩家 = player;
    e.玩家摄像机 = playerCamera;
    e.第六天开始相机 = start;
    e.第六天玩家位置 = basementSpot;
    e.奶奶初始位置 = grandmaStart;
    e.地下室房门 = door;
    e.第六天 = make("第六天");
    day->玩家 = player;
    // Day 4 leads to the sixth day, so the controller starts the real basement cinematic rather
    // than the test calling it directly.
    day->天数 = 4;
    day->startSequence(day->新一天());
    runFor(2.05);
    EXPECT_TRUE(start->activeSelf()) << "the opening camera in the basement";
    EXPECT_TRUE(e.第六天->activeSelf());
    EXPECT_FALSE(door->getComponent<门状态刷新>()->enabled());
    EXPECT_TRUE(door->getComponent<Animation>()->isPlaying("SmallDoorOpen"));
    // She is first posed at 奶奶位置 for the opening. Only when the player takes over, checked 7 s
    // later, is she moved to 奶奶初始位置.
    EXPECT_EQ(grandma->position(), vec3(1, 0, 2)) << "she waits where the set poses her";
    runFor(7);
    EXPECT_FALSE(start->activeSelf());
    EXPECT_TRUE(player->activeSelf());
    EXPECT_EQ(player->position(), vec3(16, -3, 9));
    EXPECT_EQ(grandma->position(), vec3(13, -3, 6));
    // The flag is used here to hold the player still, not because of a death. It has to be cleared
    // later or the player could never move.
    EXPECT_TRUE(control->死亡) << "the player watches";
    EXPECT_FLOAT_EQ(capsule->height, 2.45f);
    EXPECT_EQ(hand->getComponent<手上的物品>()->摄像机.get(), playerCamera);
    // 2.05 + 7 + 13 = 22.05 s after startSequence the player is still held. The cinematic itself
    // begins about 2 s in, so the release falls before the next check at 24.15 s.
    runFor(13);
    EXPECT_TRUE(control->死亡);
    runFor(2.1);
    EXPECT_FALSE(control->死亡) << "free 22 s after the catch";
    EXPECT_TRUE(door->getComponent<门状态刷新>()->enabled());
    EXPECT_FALSE(inMenu());
    EXPECT_EQ(day->天数, 6);
}

TEST_F(ExecutionStage, TheDrawReachesEachOfTheSixSetsOverSeeds) {
    // The object each execution shows first, which makes it possible to tell from the stage which
    // one was drawn.
    const char* firstShown[] = {"下水道摄像机1", "摔下去相机", "断头台摄像机", "三楼结局", "汽车相机", "Pimsy下水道相机"};
    std::set<std::string> seen;
    // Stops as soon as the six sets have been seen. Sixty seeds are the upper bound, after which
    // the final check reports a set that was never drawn.
    for (uint64_t seed = 1; seed <= 60 && seen.size() < 6; ++seed) {
        loadText(R"({"name": "stage", "objects": []})");
        build();
        // Reseeded after the build and right before the draw, so random numbers used in building
        // cannot shift the result.
        world.random().reseed(seed * 104729);
        day->天数 = 5;
        day->startSequence(day->新一天());
        runFor(2.05);
        int shown = 0;
        // The six objects exist on each stage but start inactive. Counting works because find
        // passes over inactive objects.
        for (const char* name : firstShown)
            if (world.find(name)) {
                seen.insert(name);
                ++shown;
            }
        EXPECT_EQ(shown, 1) << "one execution per draw, seed " << seed;
    }
    EXPECT_EQ(seen.size(), 6u);
}

TEST_F(ExecutionStage, TheCorpsesEyesLookUpAtTheNearestHunter) {
    Object* eyes = make("玩家眼睛", true);
    eyes->setPosition({0, 0.3f, 0});
    eyes->addComponent<尸体视线>();
    Object* far = make("远处的爷爷", true);
    far->setTag("爷爷");
    // 15 away on the other side, while the second hunter is about 1.3 away, so the direction of
    // the gaze shows which one was chosen.
    far->setPosition({0, 0, -15});
    Object* near = make("奶奶", true);
    near->setTag("奶奶");
    near->setPosition({1.2f, 0, 0.4f});
    step();
    const vec3 f = eyes->forward();
    EXPECT_GT(f.y, 0.5f) << "looking up";
    EXPECT_GT(f.x, 0.3f) << "toward her, not the one far away";
    // An inactive hunter must no longer attract the gaze. The other one is moved to a distance of
    // 30, which counts as nobody near.
    near->setActive(false);
    far->setPosition({0, 0, -30});
    step();
    EXPECT_GT(eyes->forward().y, 0.9f) << "nobody near: the ceiling";
}

TEST(NewGame, EveryGameStateFlagGoesBackToItsProgramStartValue) {
    // Flags from several classes are changed, among them an integer, so the reset is tested on
    // more than one type and owner.
    尝试通关::剪线1 = 尝试通关::木板 = true;
    泰迪熊召唤Morv姐::扔泰迪熊 = true;
    躲藏模块::躲藏 = true;
    开始新一天::随机数 = 2;
    玩家死亡::玩家死亡判断 = true;
    bool anyChanged = false;
    // Entries are found by their registered name, written as class, dot, member.
    for (auto& e : FlagRegistry::instance().entries())
        if (e.name == "尝试通关.剪线1") anyChanged = true;
    // Stops the test here if the name is not registered, since resetAll can only put back flags
    // the registry knows.
    ASSERT_TRUE(anyChanged) << "the door's flags are registered";
    FlagRegistry::instance().resetAll();
    EXPECT_FALSE(尝试通关::剪线1);
    EXPECT_FALSE(尝试通关::木板);
    EXPECT_FALSE(泰迪熊召唤Morv姐::扔泰迪熊);
    EXPECT_FALSE(躲藏模块::躲藏);
    EXPECT_EQ(开始新一天::随机数, 0);
    EXPECT_FALSE(玩家死亡::玩家死亡判断);
}

}  // namespace
