// The grandmother in small rooms: the difficulty table, sight (walls, view rectangle, range,
// hiding), patrol, going to a noise and the trap after the search, chase refill and search, doors
// closed and locked, anger, pepper spray, the pin, searching a hiding place, and the catch.
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/animation.h"
#include "engine/anim/animation_system.h"
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/nav/navigation.h"
#include "engine/physics/physics.h"
#include "game/ambience/chase_music.h"
#include "game/enemies/grandmother_ai.h"
#include "game/fixtures/door_state.h"
#include "game/items/noise.h"
#include "game/player/hiding.h"
#include "game/player/player_death.h"
#include "game/player/zone_check.h"
#include "residents_support.h"

using namespace engine;

namespace {

// Records that the death sequence was started, in place of the real one.
class 记录死亡 : public 玩家死亡 {
public:
    int started = 0;
    // A coroutine that returns at once leaves a count and runs nothing of the real sequence, so a
    // test can go on examining the scene after the catch.
    engine::Sequence 死亡延迟() override {
        ++started;
        co_return;
    }
};

// build() loads the room and fills the pointers, while anim() and agent() look their components up
// on each call and so stay right when a test replaces the world. After such a replacement, call
// build() before touching granny, ai, player, eye or death.
class GrandmaTest : public fmtest::HunterTest {
protected:
    Object* granny = nullptr;
    奶奶AI* ai = nullptr;
    Object* player = nullptr;
    Object* eye = nullptr;
    // A 40 x 40 floor; she stands at the origin facing +z; the player's camera (a small collider on
    // layer 3 named "Main Camera") at `playerAt`; patrol points at (±8, 0, 8); `extra` objects.
    void build(vec3 playerAt, const std::string& extra = "", const std::string& aiFields = "") {
        addSubsystems();
        // `extra` follows the last object and `aiFields` goes inside her 奶奶AI component, so both
        // must begin with a comma. The noise and the trap under the inactive 模板 are templates:
        // they carry their tags, yet a tag search passes over them, which the trap tests rely on
        // when they expect no "beartrap".
        loadText(R"({"name": "granny", "settings": {"navigation": {"agentRadius": 0.35, "cellSize": 0.15}},
          "assets": {"clip": {"idle": {"length": 1}, "Walk": {"length": 1}, "Look": {"length": 2}, "Hit": {"length": 1},
             "lookBed": {"length": 1}, "pepperHit": {"length": 1}, "arrowHit": {"length": 3}, "freezeTrap": {"length": 3},
             "开": {"length": 0.5, "wrap": "once", "curves": [{"property": "rotation", "keys": [[0, [0, 0, 0]], [0.5, [0, -90, 0]]]}]},
             "锁": {"length": 0.3, "wrap": "once"}},
           "sound": {"话": {"length": 0.2, "layers": [{"type": "noise", "gain": 0.3}]}}},
          "objects": [
          {"name": "地板", "tag": "golv", "position": [0, -0.5, 0], "scale": [40, 1, 40], "components": [{"type": "BoxCollider"}]},
          {"name": "点A", "position": [-8, 0, 8]}, {"name": "点B", "position": [8, 0, 8]},
          {"name": "模板", "active": false, "children": [{"name": "噪声", "tag": "noiseobject"}, {"name": "夹子", "tag": "beartrap"}]},
          {"name": "游戏控制.2"},
          {"name": "Player", "tag": "Player", "layer": 2, "position": )" +
                 fmtest::v3(playerAt - vec3(0, 1.6f, 0)) + R"(, "children": [
            {"name": "Main Camera", "layer": 3, "position": [0, 1.6, 0], "components": [{"type": "SphereCollider", "navStatic": false, "radius": 0.15}]}]},
          {"name": "奶奶", "tag": "奶奶", "components": [
            {"type": "NavMeshAgent", "speed": 2.3, "acceleration": 20, "angularSpeed": 720},
            {"type": "AudioSource"},
            {"type": "奶奶AI", "玩家": "/Player", "玩家相机": "/Player/Main Camera", "巡逻点": ["/点A", "/点B"],
             "摄像机": "/奶奶/眼", "看门位置": "/奶奶/看门", "奶奶语言": ["话"], "夹子": "/模板/夹子", "噩梦夹子": "/模板/夹子",
             "丢夹子位置": "/奶奶", "红眼": "/奶奶/红眼", "闭眼": "/奶奶/闭眼", "正常眼": "/奶奶/正常眼", "嘴巴": "/奶奶/嘴",
             "玩家相机旋转": "/Player/Main Camera", "固定法阵": "/奶奶/法阵")" +
                 aiFields + R"(}],
           "children": [
            {"name": "MauldraTest6", "components": [{"type": "Animation", "clips": ["idle", "Walk", "Look", "Hit", "lookBed", "pepperHit", "arrowHit", "freezeTrap"]}]},
            {"name": "身体", "tag": "mauldra", "layer": 13, "position": [0, 0.9, 0], "components": [{"type": "CapsuleCollider", "navStatic": false, "radius": 0.3, "height": 1.8}]},
            {"name": "眼", "position": [0, 1.6, 0.1], "components": [{"type": "Camera", "renders": false, "fieldOfView": 60}]},
            {"name": "看门", "position": [0, 1.0, 0.2]},
            {"name": "嘴", "position": [0, 1.45, 0.15]},
            {"name": "红眼", "active": false}, {"name": "闭眼", "active": false}, {"name": "正常眼"},
            {"name": "法阵", "active": false}]}
          )" + extra + "]}");
        granny = world.find("奶奶");
        ai = granny->getComponent<奶奶AI>();
        player = world.find("Player");
        // The camera sits 1.6 above the player's root, and the scene text lowers the root by as
        // much, so the camera ends at `playerAt`: (0, 1.6, 6) puts the root at (0, 0, 6).
        eye = world.find("Main Camera");
        death = world.find("游戏控制.2")->addComponent<记录死亡>();
    }
    记录死亡* death = nullptr;
    Animation* anim() { return world.find("MauldraTest6")->getComponent<Animation>(); }
    NavMeshAgent* agent() { return granny->getComponent<NavMeshAgent>(); }
    float flat(vec3 a, vec3 b) { return glm::length(vec2(a.x - b.x, a.z - b.z)); }
};

TEST_F(GrandmaTest, DifficultySetsSightAndChaseSpeed) {
    struct Row {
        int difficulty;
        float sight, speed;
    };
    // Sight is a squared distance: 900 means 30 m, 500 about 22.4 m and 150 about 12.25 m. Speed
    // is not squared.
    for (Row r : {Row{0, 900, 9}, Row{1, 700, 7}, Row{2, 500, 5}, Row{3, 300, 4.3f}, Row{4, 150, 3}, Row{5, 42, 6.5f}}) {
        SCOPED_TRACE(r.difficulty);
        // Both start at the values of row 5, where 难度数值 returns false and must leave its reference
        // arguments alone.
        float s = 42, c = 6.5f;
        EXPECT_EQ(奶奶AI::难度数值(r.difficulty, s, c), r.difficulty != 5);
        EXPECT_FLOAT_EQ(s, r.sight);
        EXPECT_FLOAT_EQ(c, r.speed);
    }
    world.settings().setInt("难度", 5);
    build(vec3(0, 1.6f, 30), "", R"(, "发现距离": 42, "追击速度": 6.5)");
    step();
    EXPECT_FLOAT_EQ(ai->发现距离, 42) << "practice keeps the scene's values";
    EXPECT_FLOAT_EQ(ai->追击速度, 6.5f);
}

TEST_F(GrandmaTest, SightNeedsAClearLineTheViewRectangleAndTheRange) {
    world.settings().setInt("难度", 4);  // about 12.25 m
    struct Case {
        const char* name;
        vec3 camera;
        bool wall, hiding, before, seen;
    };
    // The cases isolate one condition each. At (8, 1.6, 1) the squared distance is about 65,
    // inside 150, but the direction is some 84 degrees off her gaze, so the view rectangle rejects
    // it; at z = 13 the line is clear and 169 exceeds 150. Where `before` is true and `seen`
    // false, the call must clear the flag; the two hiding cases keep what `before` was.
    for (const Case& c : {Case{"in front", {0, 1.6f, 6}, false, false, false, true},
                          Case{"behind a wall", {0, 1.6f, 6}, true, false, false, false},
                          Case{"behind her", {0, 1.6f, -6}, false, false, true, false},
                          Case{"far to the side", {8, 1.6f, 1}, false, false, true, false},
                          Case{"beyond the range", {0, 1.6f, 13}, false, false, true, false},
                          Case{"hides while seen", {0, 1.6f, 6}, false, true, true, true},
                          Case{"hides unseen", {0, 1.6f, 6}, false, true, false, false}}) {
        SCOPED_TRACE(c.name);
        // A fresh world is made by destroying the fixture's member and constructing another in the
        // same storage, so these two lines belong together. SetUp() must run again because it
        // prepared the old world, and pointers from the previous case dangle until build() refills
        // them.
        world.~World();
        new (&world) World();
        WorldTest::SetUp();
        world.settings().setInt("难度", 4);
        build(c.camera, c.wall ? R"(, {"name": "墙", "position": [0, 1.5, 3], "scale": [6, 3, 0.2], "components": [{"type": "BoxCollider"}]})" : "");
        // With the component disabled her own update stays out, so the single 视力() call below
        // works on exactly the flags set here. start() is then called by hand to apply the
        // difficulty's range.
        ai->setEnabled(false);
        step();
        ai->start();  // the difficulty table
        躲藏模块::躲藏 = c.hiding;
        ai->看见玩家 = c.before;
        ai->视力();
        EXPECT_EQ(ai->看见玩家, c.seen);
        躲藏模块::躲藏 = false;
    }
}

TEST_F(GrandmaTest, PatrolsBetweenPointsAndWaitsAtEach) {
    build(vec3(0, 1.6f, -30));
    step();
    Object* first = ai->目标.get();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->name() == "点A" || first->name() == "点B");
    ASSERT_TRUE(runUntil([&] { return glm::length(agent()->velocity()) > 0; }, 1));
    EXPECT_NEAR(agent()->speed, 2.3f, 1e-4);
    EXPECT_TRUE(anim()->isPlaying("Walk"));
    // Both conditions are needed: the speed is also zero before she sets off, and she may still be
    // moving when she first comes within 0.3.
    ASSERT_TRUE(runUntil([&] { return flat(granny->position(), first->position()) < 0.3f && glm::length(agent()->velocity()) == 0; }, 10));
    step(20);
    EXPECT_TRUE(anim()->isPlaying("idle"));
    const double arrived = world.time().time();
    ASSERT_TRUE(runUntil([&] { return ai->目标.get() != first; }, 10));
    // The clock was read 20 frames, about 0.33 s, after she stopped, so some 7.67 of the 8 s
    // remain; 7.6 leaves a little slack.
    EXPECT_GE(world.time().time() - arrived, 7.6) << "she stands for 8 s before the next point";
    ASSERT_TRUE(runUntil([&] { return glm::length(agent()->velocity()) > 0; }, 1));
}

TEST_F(GrandmaTest, WalksToANoiseSearchesThenDropsATrapAt11Seconds) {
    world.settings().setInt("奶奶", 1);
    world.settings().setInt("难度", 3);
    world.settings().setInt("噩梦", 0);
    build(vec3(0, 1.6f, -30));
    step();
    noise::放置奶奶噪声(world, world.scene()->findPath("模板/噪声"), vec3(6, 0, -10));
    noise::提醒奶奶(world, true);
    Object* marker = world.findWithTag("noiseobject");
    ASSERT_NE(marker, nullptr);
    ASSERT_TRUE(runUntil([&] { return glm::length(agent()->velocity()) > 0; }, 1));
    EXPECT_NEAR(agent()->speed, 4.3f, 1e-4) << "she hurries to a noise";
    ASSERT_TRUE(runUntil([&] { return flat(granny->position(), marker->position()) < 0.5f && glm::length(agent()->velocity()) == 0; }, 10));
    step(2);
    EXPECT_TRUE(anim()->isPlaying("Look"));
    EXPECT_TRUE(ai->听到声音);
    ASSERT_TRUE(runUntil([&] { return !ai->听到声音; }, 8.5));
    EXPECT_TRUE(ai->准备丢夹子);
    // The trap clock runs from here: at 10.3 s she stands but has dropped nothing, at 11.1 s the
    // trap lies there, and at 12.1 s the drop is over and she is free to walk with still one trap.
    runFor(10.3);
    EXPECT_TRUE(world.findAllWithTag("beartrap").empty());
    EXPECT_TRUE(agent()->isStopped()) << "she stands from 10 s";
    runFor(0.8);
    EXPECT_EQ(world.findAllWithTag("beartrap").size(), 1u) << "one trap at 11 s";
    runFor(1.0);
    EXPECT_FALSE(ai->准备丢夹子);
    EXPECT_FALSE(agent()->isStopped());
    EXPECT_EQ(world.findAllWithTag("beartrap").size(), 1u);
}

TEST_F(GrandmaTest, ANoiseCancelsAPendingTrapAndNoTrapInNightmareThree) {
    world.settings().setInt("奶奶", 1);
    world.settings().setInt("噩梦", 3);
    build(vec3(0, 1.6f, -30));
    step();
    // Setting the flag by hand skips the noise and the search. The 10.5 s that follow end between
    // the stop at 10 s and the drop at 11.
    ai->准备丢夹子 = true;
    runFor(10.5);
    EXPECT_TRUE(agent()->isStopped());
    noise::放置奶奶噪声(world, world.scene()->findPath("模板/噪声"), vec3(-5, 0, -5));
    noise::提醒奶奶(world, true);
    step(2);
    EXPECT_FALSE(ai->准备丢夹子);
    // The clock must return to zero along with the flag; otherwise the next pending trap would
    // start partway through its time.
    EXPECT_EQ(ai->丢夹子计时, 0.0f);
    EXPECT_FALSE(agent()->isStopped());
    // No trap template for "噩梦" 3, however long the drop runs.
    ai->听到声音 = false;
    ai->准备丢夹子 = true;
    // Runs past the usual drop at 11 s, so an empty search means that no trap was made and not
    // that it is late.
    runFor(12.5);
    EXPECT_TRUE(world.findAllWithTag("beartrap").empty());
}

TEST_F(GrandmaTest, ChaseRefillsOnSightThenSearchesEightSecondsAfterEight) {
    world.settings().setInt("难度", 3);
    build(vec3(0, 1.6f, 8));
    step();
    EXPECT_TRUE(ai->看见玩家);
    step(2);
    EXPECT_TRUE(ai->追击玩家);
    EXPECT_TRUE(追击音::被敌人发现);
    EXPECT_EQ(ai->目标.get(), player);
    // The player slips behind her: out of view.
    player->setPosition(vec3(0, 0, -15));
    step();
    EXPECT_FALSE(ai->看见玩家);
    // She may have turned while chasing, so she is set to face +z again with the player at z = -15
    // behind her. If she saw him, the chase clock would refill.
    granny->setRotation(glm::angleAxis(0.0f, vec3(0, 1, 0)));
    agent()->setEnabled(false);  // keep her facing away: the test is the clock
    // The chase clock holds 8 s from the last sight: after 7.9 s something is left, after 8.2 s
    // nothing.
    runFor(7.9);
    EXPECT_GT(ai->追击时间, 0.0f);
    runFor(0.3);
    EXPECT_LE(ai->追击时间, 0.0f);
    EXPECT_FALSE(追击音::被敌人发现);
    step();
    EXPECT_TRUE(anim()->isPlaying("Look"));
    // The search takes 8 s from the end of the chase. The 0.2 s already past, one frame and 7.6 s
    // make about 7.82, so she still searches here and must stop within the next half second.
    runFor(7.6);
    EXPECT_TRUE(ai->追击玩家);
    ASSERT_TRUE(runUntil([&] { return !ai->追击玩家; }, 0.5));
    EXPECT_TRUE(ai->准备丢夹子);
    EXPECT_TRUE(granny->getComponent<AudioSource>()->isPlaying()) << "she speaks";
}

TEST_F(GrandmaTest, CatchesASeenPlayerWithinReachAndStartsTheDeath) {
    build(vec3(0, 1.6f, 2));
    step(3);
    EXPECT_TRUE(玩家死亡::玩家死亡判断);
    EXPECT_TRUE(ai->打玩家);
    EXPECT_TRUE(ai->攻击执行一次);
    EXPECT_TRUE(躲藏模块::消除按钮);
    EXPECT_FALSE(ai->追击玩家) << "every grandmother resets once the player dies";
    EXPECT_TRUE(agent()->isStopped());
    step();
    EXPECT_TRUE(anim()->isPlaying("Hit"));
    EXPECT_EQ(death->started, 0);
    runFor(0.75);
    EXPECT_EQ(death->started, 1) << "the death sequence, 0.7 s after the blow began";
    runFor(1);
    EXPECT_EQ(death->started, 1) << "once";
    // The caught player's view is turned to her mouth.
    const vec3 toMouth = glm::normalize(world.find("嘴")->position() - eye->position());
    // A dot product above 0.99 between unit vectors means that the view points within about 8
    // degrees of the mouth.
    EXPECT_GT(glm::dot(eye->forward(), toMouth), 0.99f);
}

TEST_F(GrandmaTest, AnotherDeathStopsHerAndPlaysIdle) {
    build(vec3(0, 1.6f, 8));
    step(2);
    ASSERT_TRUE(ai->追击玩家);
    // The static flag is raised by hand, as another cause of death would raise it. She must give
    // up the chase without an attack of her own, which 攻击执行一次 staying false shows.
    玩家死亡::玩家死亡判断 = true;
    step(2);
    EXPECT_FALSE(ai->追击玩家);
    EXPECT_FALSE(ai->看见玩家);
    EXPECT_TRUE(agent()->isStopped());
    EXPECT_TRUE(anim()->isPlaying("idle"));
    EXPECT_FALSE(ai->攻击执行一次);
}

TEST_F(GrandmaTest, SeenHidingInAChestSheWaitsTwoSecondsThenPullsThePlayerOut) {
    build(vec3(0, 1.6f, 5));
    step(2);
    ASSERT_TRUE(ai->追击玩家);
    躲藏模块::躲藏 = 躲藏模块::躲藏箱子 = true;
    ai->攻击距离 = 0;  // the chest keeps the player out of reach
    // Zero speed alone could be a passing stop, so the flag for a discovered hider is required
    // too. From then on 1.9 s and 2.1 s bracket the two-second wait.
    ASSERT_TRUE(runUntil([&] { return glm::length(agent()->velocity()) == 0 && ai->发现玩家躲藏; }, 6));
    EXPECT_TRUE(ai->看见玩家) << "hiding in her sight keeps the player seen";
    runFor(1.9);
    EXPECT_FALSE(躲藏模块::出来);
    runFor(0.2);
    EXPECT_TRUE(躲藏模块::出来);
}

TEST_F(GrandmaTest, SeenHidingUnderTheBedSheCrawlsUnderAndThePlayerIsTaken) {
    build(vec3(0, 1.6f, 5));
    Object* panel = world.createObject("幕");
    auto* fade = panel->addComponent<FadePanel>();
    ai->黑幕 = fade;
    step(2);
    ASSERT_TRUE(ai->追击玩家);
    躲藏模块::躲藏 = 躲藏模块::躲藏床 = true;
    ai->攻击距离 = 0;
    ASSERT_TRUE(runUntil([&] { return ai->爬床下; }, 8));
    EXPECT_TRUE(玩家死亡::玩家死亡判断);
    EXPECT_FALSE(躲藏模块::躲藏);
    EXPECT_TRUE(躲藏模块::消除按钮);
    step();
    EXPECT_TRUE(anim()->isPlaying("lookBed"));
    EXPECT_EQ(death->started, 0) << "the bed does not pass through the death sequence";
    runFor(2.1);
    EXPECT_FLOAT_EQ(fade->alpha(), 1.0f) << "black after 2 s";
    EXPECT_TRUE(player->activeSelf());
    // One frame, 2.1 s and 3 s make about 5.1 s, by which time the player object must be switched
    // off; at 2.1 s it is still on behind the black panel.
    runFor(3.0);
    EXPECT_FALSE(player->activeSelf());
}

TEST_F(GrandmaTest, InBroomModeSheTakesBackALooseBroomWithinThreeMetres) {
    world.settings().setInt("奶奶", 2);
    // She stands at the origin, so the first broom is 2.5 m away, inside the reach of 3, and the
    // second about 11.3 m.
    build(vec3(0, 1.6f, -30), R"(, {"name": "地上的扫帚", "tag": "扫帚", "position": [2.5, 0, 0]},
        {"name": "远处的扫帚", "tag": "扫帚", "position": [-8, 0, -8]})");
    Object* held = world.createObject("手上的扫帚", granny);
    Object* stick = world.createObject("棒子", granny);
    ai->扫帚 = held;
    ai->棒子 = stick;
    ai->start();  // as she starts with these configured
    agent()->setEnabled(false);  // she stands where she is
    step();
    EXPECT_TRUE(ai->有扫帚);
    EXPECT_TRUE(held->activeSelf());
    EXPECT_FALSE(stick->activeSelf());
    ai->有扫帚 = false;  // the player took it from her corpse
    held->setActive(false);
    step(2);
    EXPECT_TRUE(ai->有扫帚);
    EXPECT_TRUE(held->activeSelf());
    EXPECT_EQ(world.find("地上的扫帚"), nullptr);
    EXPECT_NE(world.find("远处的扫帚"), nullptr) << "out of reach";
}

TEST_F(GrandmaTest, AClosedDoorOpensAfterTwoSecondsALockedOneAfterFour) {
    struct Case {
        const char* tag;
        double opensAt;
    };
    for (const Case& c : {Case{"innerdoorClosed", 2.0}, Case{"innerdoorLocked", 4.0}}) {
        SCOPED_TRACE(c.tag);
        world.~World();
        new (&world) World();
        WorldTest::SetUp();
        build(vec3(0, 1.6f, -30),
              std::string(R"(, {"name": "门", "tag": ")") + c.tag + R"(", "position": [-0.5, 0, 1.0], "components": [
                 {"type": "BoxCollider", "center": [0.5, 1.05, 0], "size": [1, 2.1, 0.05], "navStatic": false},
                 {"type": "Animation", "clips": ["开", "锁"], "playAutomatically": false},
                 {"type": "门状态刷新", "开门标签": "innerdoorOpen", "关门标签": "innerdoorClosed", "锁门标签": "innerdoorLocked",
                  "开门动画": "开", "关门动画": "开", "锁门动画": "锁"}]})");
        // The door's box is shifted 0.5 from its hinge at x = -0.5, so it spans x -0.5 to 0.5, one
        // metre in front of her.
        Object* door = world.find("门");
        auto* doorAnim = door->getComponent<Animation>();
        auto* state = door->getComponent<门状态刷新>();
        // With the patrol points gone, patrolling cannot replace the target set below. At z = 6 it
        // lies straight behind the door at z = 1.
        ai->巡逻点.clear();
        Object* beyond = world.createObject("过门");
        beyond->setPosition(vec3(0, 0, 6));
        ai->目标 = beyond;
        step();
        EXPECT_TRUE(ai->看到门 || ai->看到锁门);
        EXPECT_TRUE(agent()->isStopped());
        if (c.opensAt > 2) {
            step();
            EXPECT_TRUE(doorAnim->isPlaying("锁")) << "one rattle";
            EXPECT_TRUE(state->准备打开锁门);
            // A locked door takes two stages of 2 s. The tag still reads locked just before the
            // first ends and changes just after it, while the opening animation has yet to start.
            runFor(1.9);
            EXPECT_EQ(door->tag(), "innerdoorLocked");
            runFor(0.2);
            EXPECT_EQ(door->tag(), "正在准备开后院门");
            EXPECT_FALSE(doorAnim->isPlaying("开"));
        }
        const double start = world.time().time();
        ASSERT_TRUE(runUntil([&] { return doorAnim->isPlaying("开"); }, c.opensAt + 1));
        // Adds back the time spent before `start`. For the closed door that is one frame, so about
        // 1.98 + 0.02 gives 2; for the locked one it also includes the 2.1 s above, so roughly 1.9
        // + 2.1 gives 4. The tolerance of 0.1 absorbs a frame or two.
        EXPECT_NEAR(world.time().time() - start + (c.opensAt > 2 ? 2.1 : 0) + 1.0 / 60, c.opensAt, 0.1);
        EXPECT_FALSE(state->准备打开锁门);
        step(2);
        EXPECT_FALSE(agent()->isStopped()) << "she walks on";
    }
}

TEST_F(GrandmaTest, AngerLastsFiveSecondsAfterTheTeddyIsDropped) {
    world.settings().setInt("难度", 4);
    build(vec3(0, 1.6f, -38));  // far enough not to be caught in the time
    step();
    for (int i = 0; i < 120; ++i) {  // the teddy held: the request comes every frame
        ai->愤怒 = true;
        step();
    }
    EXPECT_TRUE(ai->追击玩家);
    Object* red = world.scene()->findPath("奶奶/红眼");
    Object* normal = world.scene()->findPath("奶奶/正常眼");
    EXPECT_TRUE(red->activeSelf());
    EXPECT_FALSE(normal->activeSelf());
    // At z = -38 the player is behind her and far beyond the 12.25 m of difficulty 4, so sight
    // cannot have supplied this target.
    EXPECT_EQ(ai->目标.get(), player) << "she hunts the player unseen";
    ai->愤怒 = false;  // dropped
    // The countdown starts once the request stops: after 4.9 s it still runs, after 5.1 s it is
    // over and her normal eyes are back.
    runFor(4.9);
    EXPECT_TRUE(ai->愤怒开始计时);
    runFor(0.2);
    EXPECT_FALSE(ai->愤怒开始计时);
    EXPECT_FALSE(ai->愤怒);
    EXPECT_FALSE(red->activeSelf());
    EXPECT_TRUE(normal->activeSelf());
}

TEST_F(GrandmaTest, PepperSprayWhileCoveringIsServedWhenTheEyesUncover) {
    world.settings().setInt("难度", 2);
    build(vec3(0, 1.6f, -15));
    step();
    ai->被防狼喷雾伤到 = true;
    step();
    EXPECT_TRUE(ai->正在捂眼);
    EXPECT_FALSE(ai->被防狼喷雾伤到);
    // The range is squared, so 2.3 leaves her about 1.5 m of sight while her eyes are covered.
    EXPECT_FLOAT_EQ(ai->发现距离, 2.3f);
    EXPECT_TRUE(world.scene()->findPath("奶奶/闭眼")->activeSelf());
    EXPECT_TRUE(agent()->isStopped());
    // One covering lasts 3 s. The second spray comes at 1 s and is still pending at 2 s; by about
    // 3.05 s the first covering has ended and the second has begun, which takes another 3 s.
    runFor(1);
    ai->被防狼喷雾伤到 = true;  // again, while covering
    runFor(1);
    EXPECT_TRUE(ai->被防狼喷雾伤到) << "waits";
    runFor(1.05);
    EXPECT_FALSE(ai->被防狼喷雾伤到) << "served as she uncovers";
    EXPECT_TRUE(ai->正在捂眼);
    runFor(3.05);
    EXPECT_FALSE(ai->正在捂眼);
    EXPECT_TRUE(ai->开始视力恢复);
    runFor(30.1);
    EXPECT_FALSE(ai->开始视力恢复);
    EXPECT_FLOAT_EQ(ai->发现距离, 500);
    EXPECT_TRUE(world.scene()->findPath("奶奶/正常眼")->activeSelf());
    EXPECT_FALSE(world.scene()->findPath("奶奶/闭眼")->activeSelf());
}

TEST_F(GrandmaTest, APinHoldsHerThirtySecondsAndLeavesAReachOfThree) {
    world.settings().setInt("难度", 1);
    // The player stands in plain view at 8 m, so the missing chase below shows that the pin takes
    // her sight and not that there was nothing to see.
    build(vec3(0, 1.6f, 8));
    step();
    ai->被固定 = true;
    step();
    EXPECT_TRUE(world.scene()->findPath("奶奶/法阵")->activeSelf());
    EXPECT_EQ(ai->发现距离, 0.0f);
    EXPECT_EQ(ai->攻击距离, 0.0f);
    const vec3 at = granny->position();
    runFor(29.8);
    EXPECT_LT(flat(granny->position(), at), 0.05f);
    EXPECT_FALSE(ai->追击玩家) << "pinned: no sight";
    runFor(0.3);
    EXPECT_FALSE(ai->被固定);
    // The reach comes back as 3, whereas speed and sight return to the row of difficulty 1, which
    // is 7 and 700.
    EXPECT_FLOAT_EQ(ai->攻击距离, 3);
    EXPECT_FLOAT_EQ(ai->追击速度, 7);
    EXPECT_FLOAT_EQ(ai->发现距离, 700);
    step();
    EXPECT_FALSE(world.scene()->findPath("奶奶/法阵")->activeSelf());
}

TEST_F(GrandmaTest, RespawnResetsHerAndAvoidsThePlayersArea) {
    build(vec3(0, 1.6f, -30), R"(, {"name": "复活0", "position": [-10, 0, -10]}, {"name": "复活1", "position": [10, 0, -10]},
        {"name": "复活2", "position": [-10, 0, 10]}, {"name": "复活3", "position": [10, 0, 10]})",
          R"(, "复活位置": ["/复活0", "/复活1", "/复活2", "/复活3"])");
    step();
    ai->追击玩家 = ai->愤怒 = ai->打玩家 = ai->听到声音 = true;
    位置判断::在地下室 = true;
    bool usedZero = false;
    for (int i = 0; i < 30; ++i) {
        // If point 0 were as likely as the other three, 30 tries would miss it with odds of
        // 0.75^30, about 0.02 percent, so the loop would hardly pass by luck.
        ai->复活();
        usedZero |= flat(granny->position(), vec3(-10, 0, -10)) < 0.5f;
    }
    位置判断::在地下室 = false;
    EXPECT_FALSE(usedZero) << "point 0 serves the basement";
    EXPECT_FALSE(ai->追击玩家 || ai->愤怒 || ai->打玩家 || ai->听到声音);
    EXPECT_TRUE(agent()->enabled());
    EXPECT_TRUE(ai->最终复活位置.empty());
}

// Knock-outs: a corpse and a statue template, a message line, and her parking place.
class KnockOutTest : public GrandmaTest {
protected:
    void buildKnockOut() {
        // The corpse and the statue are templates under an inactive parent. Their animations do
        // not start by themselves, so one found playing later shows that the vanishing or the
        // burst has begun.
        build(vec3(0, 1.6f, -30), R"(, {"name": "尸体模板", "active": false, "children": [
              {"name": "尸体", "children": [{"name": "身体", "components": [{"type": "Animation", "clips": ["idle"], "playAutomatically": false}]},
                {"name": "头发"}, {"name": "嘴"}, {"name": "棒子", "active": false}, {"name": "眼睛"}, {"name": "左腿"}, {"name": "右腿"},
                {"name": "扫帚", "tag": "扫帚"}]},
              {"name": "冰雕", "children": [{"name": "上半身", "components": [{"type": "Animation", "clips": ["idle"], "playAutomatically": false}]},
                {"name": "下半身"}, {"name": "头"}, {"name": "左手"}, {"name": "右手"}, {"name": "棒子"}]}]},
            {"name": "字幕", "components": [{"type": "Text"}]})",
              R"(, "尸体": "/尸体模板/尸体", "冰冻尸体": "/尸体模板/冰雕", "死亡字幕": "/字幕", "等待位置": [30, 0, 30])");
        step();
    }
    std::string message() { return world.find("字幕")->getComponent<Text>()->text; }
    // Counts by name over the scene's own list and skips destroyed objects, which may still be
    // listed although they are on their way out.
    size_t copies(const char* name) {
        size_t n = 0;
        for (auto& o : world.scene()->objects())
            if (o->name() == name && !o->destroyed()) ++n;
        return n;
    }
};

TEST_F(KnockOutTest, AbsenceMessagesAndTimesByDifficultyAndLanguage) {
    struct Case {
        int difficulty, language;
        bool shot;
        float seconds;
        const char* text;
    };
    // For a shot the return time equals the time in the message. A bolt adds the 3 s in which she
    // still stands, which the message leaves out: 7.5 + 3 = 10.5, 30 + 3 = 33, 120 + 3 = 123.
    // Difficulty 5 shows no line, and its zero skips the timing checks.
    for (const Case& c : {Case{0, 0, true, 15, "Mauldra is gone for about 15s"}, Case{2, 1, true, 60, "奶奶将要消失1分钟"},
                          Case{4, 0, true, 150, "Mauldra is gone for about 2min 30s"}, Case{0, 1, false, 10.5f, "奶奶将要消失7.5秒"},
                          Case{2, 0, false, 33, "Mauldra is gone for about 30s"}, Case{4, 1, false, 123, "奶奶将要消失2分钟"},
                          Case{5, 0, true, 0, ""}}) {
        SCOPED_TRACE(std::to_string(c.difficulty) + (c.shot ? " shot" : " bolt") + " lang " + std::to_string(c.language));
        world.~World();
        new (&world) World();
        WorldTest::SetUp();
        world.settings().setInt("难度", c.difficulty);
        world.settings().setInt("语言", c.language);
        buildKnockOut();
        (c.shot ? ai->被枪杀 : ai->被弩扎) = true;
        step();
        EXPECT_EQ(message(), c.text);
        if (c.seconds > 0) {
            EXPECT_NEAR(ai->复活时间, c.seconds - 1.0 / 60, 1e-4);  // it counts from the hit
            EXPECT_TRUE(ai->受伤 && ai->死亡);
        }
        runFor(c.shot ? 5.1 : 8.1);
        EXPECT_EQ(message(), "") << "the line is emptied after 5 s";
    }
}

TEST_F(KnockOutTest, ABoltLeavesHerStandingThreeSecondsThenTheCorpseVanishesAndSheReturns) {
    world.settings().setInt("难度", 0);
    world.settings().setInt("奶奶", 1);
    buildKnockOut();
    const vec3 stood = granny->position();
    ai->被弩扎 = true;
    step();
    EXPECT_TRUE(anim()->isPlaying("arrowHit"));
    EXPECT_FLOAT_EQ(anim()->speed("arrowHit"), 0.5f);
    ai->被弩扎 = true;  // a second bolt while knocked out is ignored
    // Counted from the hit, with her return due at 10.5 s: no corpse at 2.9, a corpse at 3.1,
    // still whole at 7.4, vanished at 7.6, she is still away at 10.3 and back at 10.7.
    runFor(2.9);
    EXPECT_EQ(copies("尸体(Clone)"), 0u);
    runFor(0.2);
    ASSERT_EQ(copies("尸体(Clone)"), 1u);
    Object* corpse = ai->自己的尸体.get();
    ASSERT_NE(corpse, nullptr);
    EXPECT_LT(flat(corpse->position(), stood), 0.1f);
    EXPECT_EQ(corpse->findDescendant("扫帚"), nullptr) << "\"奶奶\" 1: the corpse keeps her stick, not a broom";
    EXPECT_FALSE(agent()->enabled());
    EXPECT_LT(flat(granny->position(), vec3(30, 0, 30)), 0.1f);
    runFor(4.3);  // 7.4 s after the hit
    EXPECT_TRUE(corpse->findDescendant("头发")->activeSelf());
    runFor(0.2);
    EXPECT_FALSE(corpse->findDescendant("头发")->activeSelf()) << "the corpse vanishes 3 s before she returns";
    EXPECT_TRUE(corpse->findDescendant("身体")->getComponent<Animation>()->isPlaying());
    runFor(2.7);
    EXPECT_TRUE(ai->死亡);
    runFor(0.4);
    EXPECT_FALSE(ai->死亡 || ai->受伤 || ai->被弩扎);
    EXPECT_TRUE(agent()->enabled());
    step();
    EXPECT_EQ(copies("尸体(Clone)"), 0u);
}

TEST_F(KnockOutTest, AFreezeLeavesAStatueThatBurstsAndAPinnedKnockOutComesBackWithReachThree) {
    world.settings().setInt("难度", 2);
    buildKnockOut();
    ai->被固定 = true;
    step();
    // The pin is still running when the trap strikes. The knock-out has to end it and yet leave
    // her the reach of 3 that follows a pin.
    ai->被冰冻陷阱杀 = true;
    step();
    EXPECT_FALSE(ai->被固定);
    EXPECT_FLOAT_EQ(ai->攻击距离, 3);
    runFor(3.1);
    ASSERT_EQ(copies("冰雕(Clone)"), 1u);
    Object* statue = ai->自己的尸体.get();
    // Her return is due at 33 s. Taking off 3.2 for the time already run, 3.0 for the burst and
    // 0.2 as a margin leaves 26.6, so this ends at about 29.7 s, just before the burst at 30; the
    // next 0.4 s pass it.
    runFor(33 - 3.2 - 3.0 - 0.2);
    EXPECT_FALSE(statue->findDescendant("上半身")->getComponent<Animation>()->isPlaying());
    runFor(0.4);
    EXPECT_TRUE(statue->findDescendant("上半身")->getComponent<Animation>()->isPlaying()) << "it bursts 3 s before";
    EXPECT_FALSE(statue->findDescendant("棒子")->activeSelf());
    runFor(3.1);
    EXPECT_FALSE(ai->死亡);
    EXPECT_FLOAT_EQ(ai->追击速度, 5);
    // Coming back restores the speed of difficulty 2 but leaves the reach at the 3 set when the
    // pin ended.
    EXPECT_FLOAT_EQ(ai->攻击距离, 3);
}

TEST_F(KnockOutTest, ThirtySecondsInTheSaunaKnockHerOutOrSheBreaksOut) {
    for (bool on : {true, false}) {
        SCOPED_TRACE(on ? "switched on" : "switched off");
        world.~World();
        new (&world) World();
        WorldTest::SetUp();
        ::玩家开关门::桑拿房被损坏 = false;
        world.settings().setInt("难度", 3);
        build(vec3(0, 1.6f, -30), std::string(R"(, {"name": "尸体模板", "active": false, "children": [{"name": "尸体"}]},
              {"name": "桑拿门", "tag": "桑拿房开门", "position": [12, 0, 12], "components": [{"type": "BoxCollider", "navStatic": false},
                {"type": "Rigidbody", "isKinematic": false}, {"type": "Animation", "clips": ["开"], "playAutomatically": false}, {"type": "AudioSource"}]},
              {"name": "木板", "tag": "bastuplanka", "position": [12, 1, 11], "components": [{"type": "BoxCollider", "navStatic": false},
                {"type": "Rigidbody", "isKinematic": true}]},
              {"name": "开关", "tag": ")") + (on ? "bastuspakOn" : "bastuspakOff") + R"("})",
              R"(, "尸体": "/尸体模板/尸体", "桑拿房门": "/桑拿门", "桑拿房木板": "/木板", "桑拿房开关": "/开关")");
        step();
        ai->在桑拿房内 = true;
        runFor(29.9);
        EXPECT_FALSE(ai->受伤);
        runFor(0.2);
        // `on` doubles as the expected value. Switched on, the heat knocks her out and door and
        // plank stay as they were. Switched off, she breaks out: the damage flag is raised, the
        // plank loses its tag and its kinematic hold, and the door moves to layer 8.
        EXPECT_EQ(ai->受伤, on);
        EXPECT_FALSE(ai->在桑拿房内);
        EXPECT_EQ(ai->在桑拿房时间, 0.0f);
        Object* plank = world.find("木板");
        EXPECT_EQ(::玩家开关门::桑拿房被损坏, !on);
        EXPECT_EQ(plank->tag(), on ? "bastuplanka" : "Untagged");
        EXPECT_EQ(plank->getComponent<Rigidbody>()->isKinematic, on) << "the plank falls";
        EXPECT_EQ(world.find("桑拿门")->layer(), on ? 0 : 8);
        // The corpse is there within about 0.1 s of the thirty seconds running out, without the 3
        // s of standing that a bolt brings.
        EXPECT_EQ(ai->自己的尸体 != nullptr, on);
    }
    ::玩家开关门::桑拿房被损坏 = false;
}

}  // namespace
