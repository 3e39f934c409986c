// The spider, the crow, the rats and the cauldron in small rooms: the spider with and without
// meat in hand and with meat on its plate, shut in, shot and frozen; the crow's 7 s at the bowl
// and its feathers; a rat's bite and who hears it; the cauldron's ghost.
#include <gtest/gtest.h>

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/nav/nav_agent.h"
#include "game/enemies/crow_ai.h"
#include "game/enemies/grandmother_ai.h"
#include "game/enemies/rat_ai.h"
#include "game/enemies/spider_ai.h"
#include "game/player/player_control.h"
#include "residents_support.h"

using namespace engine;

namespace {

// The tests move the player by hand through two trigger volumes and watch the spider's public
// flags, while the object from installDeath counts bites and deaths. build must run first in each
// test, since it loads the scene and renews all three pointers.
class SpiderTest : public fmtest::ResidentsTest {
protected:
    蜘蛛AI* spider = nullptr;
    Object* player = nullptr;
    fmtest::记录死亡* death = nullptr;

    // The nest at (0, 0, 10) facing -z; the room's entrance volume at (0, 1, 2), its exit at
    // (0, 1, -6); the plate at (3, 0, 8); the player's feet at `feet`.
    void build(vec3 feet) {
        addSubsystems();
        // The player's control component is present but disabled: the tests read its 死亡 flag and
        // place him themselves. The entrance volume spans z from 1.5 to 2.5 and the exit from -6.5
        // to -5.5, so a start at z = -10 touches neither.
        loadText(R"({"name": "spider room", "assets": {"clip": {"消失": {"length": 1}, "冰冻动画": {"length": 1}}},
          "objects": [)" + floorAndPlayer(feet, R"(, {"type": "玩家控制", "enabled": false})") + R"(,
          {"name": "窝", "position": [0, 0, 10], "rotation": [0, 180, 0]},
          {"name": "盘子", "position": [3, 0, 8], "children": [{"name": "蜘蛛肉", "active": false}]},
          {"name": "手上的肉", "active": false},
          {"name": "进入", "position": [0, 1, 2], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [6, 2, 1]}, {"type": "玩家进入触发器", "蜘蛛": "/Spider2Parent"}]},
          {"name": "离开", "position": [0, 1, -6], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [6, 2, 1]}, {"type": "玩家离开触发器", "蜘蛛": "/Spider2Parent"}]},
          {"name": "Spider2Parent", "tag": "Spider", "position": [0, 0, 10], "rotation": [0, 180, 0], "components": [
            {"type": "蜘蛛AI", "摄像机": "/Player/Main Camera", "肉": "/盘子/蜘蛛肉", "手上的肉": "/手上的肉", "玩家": "/Player",
             "开始位置": "/窝", "游戏控制": "/游戏控制.2", "动画组件": "/Spider2Parent", "消失动画": "/Spider2Parent/消失",
             "移动速度": 3, "转向速度": 8, "相机转向速度": 8},
            {"type": "Animator", "parameters": [{"name": "walk", "value": 0}, {"name": "attack", "value": 0}, {"name": "die", "value": 0}]}],
           "children": [{"name": "消失", "components": [{"type": "Animation", "clips": ["消失", "冰冻动画"], "defaultClip": "消失", "playAutomatically": false}]}]}
          ]})");
        spider = world.find("Spider2Parent")->getComponent<蜘蛛AI>();
        player = world.find("Player");
        death = installDeath();
    }
    void walkIn() {
        // He has to stand in the entrance volume for a couple of steps to be noticed. Setting him
        // straight down at z = 5 would jump over it, and the spider would not be told that he came
        // in.
        player->setPosition(vec3(0, 0.9f, 2));
        step(2);
        player->setPosition(vec3(0, 0.9f, 5));
    }
    // Looked up by path so that the object can still be reached after it has been switched off,
    // which the vanishing test depends on.
    Object* spiderObject() { return world.scene()->findPath("/Spider2Parent"); }
    float toPlayer() {
        vec3 d = spiderObject()->position() - player->position();
        // Height is dropped because the player's origin sits 0.9 above his feet; only the distance
        // along the floor counts.
        d.y = 0;
        return glm::length(d);
    }
};

TEST_F(SpiderTest, InTheRoomWithoutMeatIsDeathWithMeatInHandItWaits) {
    for (bool meatInHand : {false, true}) {
        SCOPED_TRACE(meatInHand);
        build(vec3(0, 0, -10));
        // The meat in hand is just an object being active, so showing it is all it takes to set up
        // the second case.
        if (meatInHand) world.scene()->findPath("/手上的肉")->setActive(true);
        step(3);
        EXPECT_TRUE(spider->在窝里);
        walkIn();
        step();
        EXPECT_TRUE(spider->玩家进入);
        EXPECT_FALSE(spider->在窝里) << "it comes out";
        // From the nest at z = 10 to the player at z = 5 is 5 units, under two seconds at speed 3,
        // so six seconds cover the approach and, without meat, the bite and the death after it.
        runFor(6);
        // This holds in both cases: with meat in hand the spider still comes up close, but does
        // not attack.
        EXPECT_LE(toPlayer(), 1.45f);
        EXPECT_EQ(death->死亡次数, meatInHand ? 0 : 1);
        EXPECT_EQ(player->getComponent<玩家控制>()->死亡, !meatInHand);
        EXPECT_EQ(spider->攻击, !meatInHand);
    }
}

TEST_F(SpiderTest, TheBiteMarksThePlayerDeadAtOnceAndKillsHimSevenTenthsLater) {
    // He stands 0.7 from the nest, close enough for the attack to begin on the first step, so no
    // walking time blurs the measurement.
    build(vec3(0, 0, 9.3f));
    // Set by hand because he was placed beyond the entrance volume and never passes through it.
    spider->玩家进入 = true;
    step();
    ASSERT_TRUE(spider->攻击);
    EXPECT_TRUE(player->getComponent<玩家控制>()->死亡);
    EXPECT_EQ(death->死亡次数, 0);
    // One step and 0.6 s is still before the kill at 0.7; another 0.2 s goes past it. The player
    // is already marked dead during that gap although the death has not been counted.
    runFor(0.6);
    EXPECT_EQ(death->死亡次数, 0);
    runFor(0.2);
    EXPECT_EQ(death->死亡次数, 1);
}

TEST_F(SpiderTest, MeatOnThePlateDrawsItOutEvenWithThePlayerInTheRoom) {
    build(vec3(0, 0, -10));
    Object* meat = world.scene()->findPath("/盘子/蜘蛛肉");
    // The meat is laid out before he walks in, so the spider has both lures at once and has to
    // prefer the plate.
    meat->setActive(true);
    walkIn();
    const double start = world.time().time();
    double reached = -1;
    // The loop stops when the meat is hidden, so the clock afterwards shows the end of the meal.
    // The plate is about 3.6 units from the nest, little more than a second at speed 3, and with 7
    // s of eating that stays far below the 20 s limit.
    while (world.time().time() - start < 20 && meat->activeSelf()) {
        step();
        // Only the first arrival is kept: -1 means not yet reached, and once a time is stored the
        // test fails on every later step.
        if (reached < 0 && spider->距离 <= 0.4f) reached = world.time().time();
    }
    // Fatal on failure, because the duration below would be meaningless if `reached` were still
    // -1.
    ASSERT_GT(reached, 0) << "it went to the meat";
    EXPECT_FALSE(meat->activeSelf());
    EXPECT_NEAR(world.time().time() - reached, 7, 0.05) << "it eats for 7 s";
    EXPECT_EQ(death->死亡次数, 0) << "busy with the meat, it left the player alone";
}

TEST_F(SpiderTest, LeavingTheRoomSendsItHomeAndShutInItStaysThere) {
    build(vec3(0, 0, -10));
    walkIn();
    // Half a second lets it leave the nest first, about 1.5 units at speed 3; otherwise being at
    // home later would prove nothing about the way back.
    runFor(0.5);
    player->setPosition(vec3(0, 0.9f, -6));
    runFor(6);
    EXPECT_TRUE(spider->在窝里);
    EXPECT_LT(glm::distance(spiderObject()->position(), vec3(0, 0, 10)), 0.01f);
    // Shut in while it is at home, and only then offered the meat and the player together, so that
    // both lures are tested against the closed nest.
    spider->关进窝();
    world.scene()->findPath("/盘子/蜘蛛肉")->setActive(true);
    walkIn();
    runFor(3);
    EXPECT_TRUE(spider->在窝里) << "neither meat nor the player draws it out";
    EXPECT_EQ(death->死亡次数, 0);
}

TEST_F(SpiderTest, ShotOrFrozenItVanishes) {
    struct Row {
        bool shot;
        double gone;
    };
    // `gone` is the time in seconds until it disappears, 5 after a shot and 7.5 after freezing.
    for (Row r : {Row{true, 5}, Row{false, 7.5}}) {
        SCOPED_TRACE(r.shot);
        build(vec3(0, 0, -10));
        if (r.shot) spider->被枪杀();
        else spider->被冰冻();
        step();
        EXPECT_EQ(spiderObject()->layer(), 9);
        // For the shot this stops about 4.8 s after it, with the spider still active; the 0.3 s
        // below then brings it to about 5.1. The freeze is bracketed the same way around 7.5.
        runFor(r.gone - 0.2);
        EXPECT_TRUE(spiderObject()->activeSelf());
        runFor(0.3);
        EXPECT_FALSE(spiderObject()->activeSelf());
    }
}

// --- The crow ----------------------------------------------------------------------------------

class CrowTest : public fmtest::ResidentsTest {
protected:
    乌鸦AI* crow = nullptr;
    void build() {
        addSubsystems();
        // The caged crow and the flying one are separate objects. The flight parent starts
        // inactive with three inactive children for the way out, the meal and the way back, so the
        // trip can be followed by which of them is shown.
        loadText(R"({"name": "cage", "assets": {"clip": {"CrowIdle": {"length": 1}, "CrowEat 1": {"length": 1}, "FlyEat": {"length": 1},
            "CrowFlyBack": {"length": 1}, "开": {"length": 0.5}}},
          "objects": [
          {"name": "乌鸦", "components": [{"type": "乌鸦AI", "笼子里的乌鸦": "/笼子里的乌鸦", "乌鸦识别碰撞器": "/识别", "乌鸦笼子门": "/门",
             "飞行": "/飞行", "飞向碗乌鸦": "/飞行/去", "吃食的乌鸦": "/飞行/吃", "飞回来乌鸦": "/飞行/回", "饲料": "/碗/饲料", "饲料碗": "/碗",
             "饲料羽毛": "/碗/羽毛", "笼子羽毛": "/笼子羽毛"}]},
          {"name": "笼子里的乌鸦", "components": [{"type": "Animation", "clips": ["CrowIdle", "CrowEat 1"]}]},
          {"name": "识别", "tag": "crowbur"},
          {"name": "门", "tag": "burdoor", "components": [{"type": "Animation", "clips": ["开"], "defaultClip": "开", "playAutomatically": false}, {"type": "AudioSource"}]},
          {"name": "飞行", "active": false, "components": [{"type": "Animation", "clips": ["FlyEat", "CrowFlyBack"]}],
           "children": [{"name": "去", "active": false}, {"name": "吃", "tag": "croweat", "active": false}, {"name": "回", "active": false}]},
          {"name": "碗", "tag": "Untagged", "children": [{"name": "饲料", "active": false}, {"name": "羽毛", "active": false}]},
          {"name": "笼子羽毛", "active": false}]})");
        crow = world.find("乌鸦")->getComponent<乌鸦AI>();
    }
    // Uses activeInHierarchy, so a child counts as shown only when its parents are active too. The
    // path lookup is needed because many of these objects begin hidden.
    bool shown(const char* path) { return world.scene()->findPath(path)->activeInHierarchy(); }
};

TEST_F(CrowTest, SeedInTheBowlOpensTheCageAndKeepsItEatingSevenSeconds) {
    build();
    step(3);
    EXPECT_TRUE(world.find("笼子里的乌鸦")->getComponent<Animation>()->isPlaying("CrowIdle"));
    // Showing the seed is the whole signal; the test calls nothing on the crow itself.
    world.scene()->findPath("/碗/饲料")->setActive(true);
    step();
    EXPECT_EQ(world.find("门")->tag(), "Untagged") << "the cage door opens";
    EXPECT_EQ(world.find("门")->layer(), 8);
    EXPECT_FALSE(shown("/笼子里的乌鸦"));
    EXPECT_TRUE(shown("/飞行/去"));
    // The flight clip FlyEat is 1 s long, so at 1.05 s the crow has landed and is eating.
    runFor(1.05);
    EXPECT_TRUE(shown("/飞行/吃"));
    // 1.05 + 6.9 = 7.95 s since the start, just under one second of flight plus seven of eating.
    // The 0.2 s that follows passes the 8 s mark.
    runFor(6.9);
    EXPECT_TRUE(shown("/飞行/吃")) << "still eating just before 8 s";
    EXPECT_TRUE(shown("/碗/饲料"));
    runFor(0.2);
    EXPECT_FALSE(shown("/飞行/吃"));
    EXPECT_FALSE(shown("/碗/饲料")) << "the seed is gone after 7 s of eating";
    // The return clip is also 1 s long, so at about 9.15 s the crow is home.
    runFor(1);
    EXPECT_TRUE(shown("/笼子里的乌鸦")) << "back in the cage";
    // The bowl was loaded as Untagged, so this tag can only have been set during the trip.
    EXPECT_EQ(world.find("碗")->tag(), "birdseedplate") << "seed can be poured again";
    EXPECT_FALSE(crow->飞向饲料刷新);
}

TEST_F(CrowTest, AShotCrowLeavesFeathersWhereItWas) {
    for (bool duringTrip : {true, false}) {
        SCOPED_TRACE(duringTrip);
        build();
        if (duringTrip) {
            world.scene()->findPath("/碗/饲料")->setActive(true);
            // Three seconds in, the crow is past its 1 s flight and in the middle of the meal, so
            // its feathers belong at the bowl; in the other case it is still in the cage.
            runFor(3);
        }
        crow->被枪杀();
        step();
        EXPECT_EQ(shown("/碗/羽毛"), duringTrip);
        EXPECT_EQ(shown("/笼子羽毛"), !duringTrip);
        EXPECT_FALSE(shown("/飞行"));
        EXPECT_FALSE(shown("/笼子里的乌鸦"));
        // Eight more seconds reach 11 s since the seed was shown, later than the roughly 9 s a
        // full trip takes, so a return that was still pending would show up here.
        runFor(8);
        EXPECT_FALSE(shown("/笼子里的乌鸦")) << "it never returns";
    }
}

// --- Rats and the cauldron -------------------------------------------------------------------

class RatTest : public fmtest::ResidentsTest {
protected:
    fmtest::记录死亡* death = nullptr;
    void build() {
        addSubsystems();
        // Two markers carry the noise tag from the start: the one the rat copies, kept under an
        // inactive parent, and an old one at (9, 0, 9). The grandmother is loaded without her AI,
        // which the bite test adds itself.
        loadText(R"({"name": "rats", "settings": {"navigation": {"agentRadius": 0.15, "cellSize": 0.1}},
          "assets": {"sound": {"吱": {"length": 0.2, "layers": [{"type": "noise", "gain": 0.3}]}}},
          "objects": [)" + floorAndPlayer(vec3(0, 0, -12)) + R"(,
          {"name": "点A", "position": [6, 0, 0]}, {"name": "点B", "position": [-6, 0, 0]},
          {"name": "模板", "active": false, "children": [{"name": "噪声", "tag": "noiseobject"}]},
          {"name": "旧噪声", "tag": "noiseobject", "position": [9, 0, 9]},
          {"name": "老鼠", "position": [0, 0, 0], "components": [{"type": "NavMeshAgent", "radius": 0.15, "height": 0.2, "acceleration": 40},
             {"type": "AudioSource", "clip": "吱"}, {"type": "SphereCollider", "isTrigger": true, "radius": 0.4, "navStatic": false},
             {"type": "老鼠AI", "巡逻点": ["/点A", "/点B"], "噪声": "/模板/噪声"}],
           "children": [{"name": "rat_02", "components": [{"type": "Animator", "parameters": [{"name": "run", "value": 0}]}]}]},
          {"name": "奶奶", "tag": "奶奶", "position": [15, 0, 15]}]})");
        death = installDeath();
    }
};

TEST_F(RatTest, ItRunsBetweenItsPatrolPoints) {
    build();
    step(10);
    Object* rat = world.find("老鼠");
    EXPECT_FLOAT_EQ(rat->getComponent<NavMeshAgent>()->speed, 7);
    EXPECT_TRUE(world.find("rat_02")->getComponent<Animator>()->getBool("run"));
    // The points lie at x = 6 and x = -6, and the check drops the sign so that either end will do.
    runFor(2);
    const float x = rat->position().x;
    EXPECT_GT(std::abs(x), 5) << "it reached a patrol point";
}

TEST_F(RatTest, ABiteWoundsThePlayerAndOnlyTheRealGrandmotherHearsIt) {
    for (int granny : {0, 1, 2}) {
        SCOPED_TRACE(granny);
        world.settings().setInt("奶奶", granny);
        build();
        // Added once the scene is loaded and disabled before the first step, so she does not act
        // on her own; the flag read at the end has to be raised from outside.
        auto* ai = world.find("奶奶")->addComponent<奶奶AI>();
        ai->setEnabled(false);
        step(2);
        Object* rat = world.find("老鼠");
        // Puts his feet at the rat's position, inside its trigger sphere of radius 0.4.
        world.find("Player")->setPosition(rat->position() + vec3(0, 0.9f, 0));
        step(3);
        // He stays in contact for three steps and still only one bite is counted.
        EXPECT_EQ(death->咬伤次数, 1);
        EXPECT_EQ(death->死亡次数, 0) << "a bite wounds, it does not kill";
        EXPECT_TRUE(rat->getComponent<AudioSource>()->isPlaying()) << "it squeaks";
        const auto markers = world.findAllWithTag("noiseobject");
        // Exactly one proves two things: the old marker has gone, and the template under its
        // inactive parent is not counted. The distance check then tells the new marker near the
        // rat from the old one far away.
        ASSERT_EQ(markers.size(), 1u) << "the old marker is replaced";
        EXPECT_LT(glm::distance(markers[0]->position(), rat->position()), 1.5f);
        EXPECT_EQ(ai->听到声音, granny == 1);
    }
}

TEST_F(RatTest, ADeadRatInTheCauldronRaisesAGhostThatWandersTenSecondsLater) {
    addSubsystems();
    // This test has its own scene and does not use build, so `death` stays null here. The dead rat
    // is kinematic and hangs at y = 3, above the cauldron's volume, which ends at y = 1, until the
    // test moves it in.
    loadText(R"({"name": "cauldron", "assets": {"clip": {"游荡": {"length": 2}}}, "objects": [
        {"name": "坩埚", "position": [0, 0.5, 0], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [1, 1, 1]}, {"type": "坩埚老鼠识别", "鬼魂": "/鬼魂", "烟雾": "/烟雾"}]},
        {"name": "鬼魂", "active": false, "components": [{"type": "Animation", "clips": ["游荡"], "playAutomatically": false}]},
        {"name": "烟雾", "active": false},
        {"name": "老鼠尸体", "tag": "deadrat", "position": [0, 3, 0], "components": [{"type": "BoxCollider", "size": [0.2, 0.1, 0.3]}, {"type": "Rigidbody", "isKinematic": true}]}]})");
    step();
    world.find("老鼠尸体")->setPosition(vec3(0, 0.5f, 0));
    step(3);
    EXPECT_EQ(world.find("老鼠尸体"), nullptr) << "the rat is taken";
    EXPECT_TRUE(world.find("鬼魂") && world.find("烟雾"));
    // Ghost and smoke are already showing, but the wandering clip starts about 10 s after the rat
    // is taken: three steps and 9.8 s are too early, and 0.3 s more is enough.
    runFor(9.8);
    EXPECT_FALSE(world.find("鬼魂")->getComponent<Animation>()->isPlaying("游荡"));
    runFor(0.3);
    EXPECT_TRUE(world.find("鬼魂")->getComponent<Animation>()->isPlaying("游荡"));
}

}  // namespace
