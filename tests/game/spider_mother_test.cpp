// The spider-mother in a small sewer: the activation volumes, her difficulty table, sight and the
// eating range, the 3.3 s stun, the freeze message, the lean, anger and the inactive state.
#include <gtest/gtest.h>

#include "engine/anim/animation.h"
#include "engine/anim/look_at.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/character_controller.h"
#include "game/enemies/spider_mother_ai.h"
#include "game/enemies/spider_mother_trigger.h"
#include "residents_support.h"

using namespace engine;

namespace {

// Tests wake her either by walking the player through the volumes or by setting the static 激活 flag
// directly, then read her public fields. Those statics are not part of the scene, so a rebuild
// does not clear them, and tests with several rows put them back themselves.
class SpiderMotherTest : public fmtest::ResidentsTest {
protected:
    Object* mom = nullptr;
    Morv妈AI* ai = nullptr;
    Object* player = nullptr;
    fmtest::记录死亡* death = nullptr;

    void TearDown() override {
        // Both statics would otherwise stay set for the next test, which would begin with her
        // awake.
        Morv妈AI::激活 = 激活Morv妈::激活 = false;
        ResidentsTest::TearDown();
    }

    // She stands at the origin facing +z; the player's feet at `feet`; volumes "进入" at x = -10
    // and "出来" at x = -15; `extra` objects; `fields` appended to her component.
    void build(vec3 feet, const std::string& extra = "", const std::string& fields = "") {
        addSubsystems();
        // `fields` is appended inside her component and `extra` inside the object list, so each
        // must be empty or begin with a comma. Her configured chase speed of 6.5 and sight of 42
        // are the values the difficulty test expects to survive at level 5.
        loadText(R"({"name": "sewer", "settings": {"navigation": {"agentRadius": 0.35, "cellSize": 0.15}},
          "assets": {"clip": {"idle": {"length": 1}, "walk": {"length": 1}, "gethit": {"length": 1}, "eat": {"length": 2},
             "冰冻动画": {"length": 1}, "奶奶溶解": {"length": 1}, "解冻": {"length": 1}, "奶奶出现": {"length": 1}},
           "sound": {"叫": {"length": 0.5, "layers": [{"type": "noise", "gain": 0.3}]}}},
          "objects": [)" + floorAndPlayer(feet) + R"(,
          {"name": "点A", "position": [0, 0, 6]}, {"name": "点B", "position": [0, 0, -6]},
          {"name": "进入", "position": [-10, 1, 0], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
             {"type": "激活Morv妈", "进入下水道": true, "Morv妈激活声音": "/进入"}, {"type": "AudioSource", "clip": "叫"}]},
          {"name": "出来", "position": [-15, 1, 0], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
             {"type": "激活Morv妈", "进入下水道": false}]},
          {"name": "被吃相机", "active": false},
          {"name": "字幕", "components": [{"type": "Text"}]},
          {"name": "Morv妈", "tag": "spiderMom", "components": [
            {"type": "NavMeshAgent", "speed": 3, "acceleration": 40, "angularSpeed": 720},
            {"type": "Morv妈AI", "玩家": "/Player", "玩家相机": "/Player/Main Camera", "摄像机": "/Morv妈/眼", "身体": "/Morv妈/身体",
             "头部": "/Morv妈/MomSpiderHead6/头", "巡逻点": ["/点A", "/点B"], "开局巡逻点": ["/点A"], "追击速度": 6.5, "发现距离": 42,
             "叫声": "/Morv妈/叫", "受伤叫声": "/Morv妈/叫", "被吃音效": "/Morv妈/叫", "喘息声": "/Morv妈/喘",
             "红眼": "/Morv妈/红眼", "玩家被吃相机": "/被吃相机", "死亡字幕": "/字幕", "等待位置": [0, -50, 0])" +
                 fields + R"(}],
           "children": [
            {"name": "MomSpiderHead6", "components": [{"type": "Animation", "clips": ["idle", "walk", "gethit", "eat"]}],
             "children": [{"name": "头", "position": [0, 1, 0.5], "components": [{"type": "LookAtConstraint"}]}]},
            {"name": "身体", "components": [{"type": "Animation", "clips": ["冰冻动画", "奶奶溶解", "解冻", "奶奶出现"], "playAutomatically": false}]},
            {"name": "眼", "position": [0, 1.2, 0.6], "components": [{"type": "Camera", "renders": false, "fieldOfView": 70}]},
            {"name": "叫", "components": [{"type": "AudioSource", "clip": "叫"}]},
            {"name": "喘", "components": [{"type": "AudioSource"}]},
            {"name": "红眼", "active": false}]}
          )" + extra + "]}");
        mom = world.find("Morv妈");
        ai = mom->getComponent<Morv妈AI>();
        player = world.find("Player");
        death = installDeath();
    }
    NavMeshAgent* agent() { return mom->getComponent<NavMeshAgent>(); }
    Animation* anim() { return world.find("MomSpiderHead6")->getComponent<Animation>(); }
    void walkPlayer(vec3 feet) {
        player->setPosition(feet + vec3(0, 0.9f, 0));
        // A few steps after the move give the trigger volumes time to notice where he now stands.
        step(3);
    }
};

TEST_F(SpiderMotherTest, SewerVolumesWakeHerGoingInAndPutHerToSleepComingOut) {
    struct Row {
        int key;
        bool afterIn, afterOut;
    };
    // Only key value 1 lets the volume wake her; 0 and 2 leave her asleep on the way in as well as
    // out.
    for (Row r : {Row{1, true, false}, Row{0, false, false}, Row{2, false, false}}) {
        SCOPED_TRACE(r.key);
        Morv妈AI::激活 = 激活Morv妈::激活 = false;
        world.settings().setInt("Morv妈", r.key);
        build(vec3(0, 0, -30));
        step();
        // Sleep is shown by a scale of zero while the object itself stays active, so she can still
        // be found by name.
        EXPECT_EQ(mom->localScale(), vec3(0)) << "asleep she is invisible";
        walkPlayer(vec3(-10, 0, 0));
        EXPECT_EQ(Morv妈AI::激活, r.afterIn);
        EXPECT_EQ(激活Morv妈::激活, r.afterIn);
        if (r.afterIn) {
            step();
            EXPECT_EQ(mom->localScale(), vec3(1)) << "awake she takes her configured size";
        }
        // The entrance volume ends at x = -11 and the other begins at -14, so this stop at -12.5
        // puts him clear of the first before he enters the second.
        walkPlayer(vec3(-12.5f, 0, 0));
        walkPlayer(vec3(-15, 0, 0));
        EXPECT_EQ(Morv妈AI::激活, r.afterOut);
        step();
        EXPECT_EQ(mom->localScale(), vec3(0));
    }
}

TEST_F(SpiderMotherTest, TheGoingInSoundPlaysOnlyTheFirstTime) {
    world.settings().setInt("Morv妈", 1);
    build(vec3(0, 0, -30));
    auto* sound = world.find("进入")->getComponent<AudioSource>();
    walkPlayer(vec3(-10, 0, 0));
    EXPECT_TRUE(sound->isPlaying());
    // Stopped by hand, so that if it is found playing later it can only have been started again.
    sound->stop();
    walkPlayer(vec3(-15, 0, 0));
    walkPlayer(vec3(-10, 0, 0));
    EXPECT_TRUE(Morv妈AI::激活) << "going in again wakes her again";
    EXPECT_FALSE(sound->isPlaying()) << "but without the sound";
}

TEST_F(SpiderMotherTest, DifficultySetsHerChaseSpeedAndSightRange) {
    struct Row {
        int difficulty;
        float speed, sight;
    };
    // Levels 0 to 4 replace both numbers with their own; level 5 leaves the 6.5 and 42 from her
    // component.
    for (Row r : {Row{0, 9, 900}, Row{1, 7, 700}, Row{2, 5, 500}, Row{3, 4.3f, 300}, Row{4, 3, 150}, Row{5, 6.5f, 42}}) {
        SCOPED_TRACE(r.difficulty);
        world.settings().setInt("难度", r.difficulty);
        build(vec3(0, 0, 30));
        EXPECT_FLOAT_EQ(ai->追击速度, r.speed);
        // Angry, she chases at that speed whether or not she sees him.
        Morv妈AI::激活 = true;
        ai->愤怒 = true;
        step(2);
        EXPECT_TRUE(ai->追击玩家);
        EXPECT_FLOAT_EQ(agent()->speed, r.speed);
        // Sight is read only after she has been awake for two steps, unlike the chase speed, which
        // is already right when the scene has loaded.
        EXPECT_FLOAT_EQ(ai->发现距离, r.sight);
        EXPECT_TRUE(追击音::被Morv妈发现);
        Morv妈AI::激活 = false;
    }
}

TEST_F(SpiderMotherTest, SheEatsOnlyAPlayerSheSeesWithinThreeUnits) {
    struct Row {
        const char* what;
        vec3 feet;
        bool wall, hiding, eaten;
    };
    // The stated distances include height, since his origin is 0.9 above his feet: 2.7 along the
    // floor gives √(2.7² + 0.9²) ≈ 2.85, still under three.
    for (Row r : {Row{"seen 2.85 away", vec3(0, 0, 2.7f), false, false, true},
                  Row{"2.5 away behind a wall", vec3(0, 0, 2.5f), true, false, false},
                  Row{"hiding in full view 2.5 away", vec3(0, 0, 2.5f), false, true, false},
                  Row{"seen 8 away, not yet", vec3(0, 0, 8), false, false, false}}) {
        SCOPED_TRACE(r.what);
        // An eaten player leaves the shared death flag set, so each row starts from cleared flags.
        // The hiding flag must be set after this call, not before.
        fmtest::resetResidentFlags();
        躲藏模块::躲藏 = r.hiding;
        // The wall stands at z = 1.6, between her eye at 0.6 and the player at 2.5, so it blocks
        // the view while he is still within eating range.
        build(r.feet,
              r.wall ? R"(, {"name": "墙", "position": [0, 1, 1.6], "scale": [4, 3, 0.2], "components": [{"type": "BoxCollider"}]})" : "",
              R"(, "可以看到玩家": true)");
        Morv妈AI::激活 = true;
        // Frozen in place so the distance stays the row's.
        agent()->setEnabled(false);
        step(3);
        EXPECT_EQ(玩家死亡::玩家死亡判断, r.eaten);
        EXPECT_EQ(ai->玩家被吃相机->activeSelf(), r.eaten);
        if (r.eaten) {
            EXPECT_TRUE(anim()->isPlaying("eat"));
            EXPECT_FALSE(player->activeSelf()) << "the player is hidden while she eats";
        }
        Morv妈AI::激活 = false;
    }
}

TEST_F(SpiderMotherTest, SheFindsAndEatsAPlayerStandingInHerSight) {
    build(vec3(0, 0, 10), "", R"(, "可以看到玩家": true)");
    world.settings().setInt("难度", 2);
    Morv妈AI::激活 = true;
    ai->刷新 = true;  // no opening rush: she is standing
    EXPECT_TRUE(runUntil([&] { return 玩家死亡::玩家死亡判断; }, 6)) << "she should have reached and eaten him";
    // The extra 0.05 allows for the distance being read on a whole step while she is moving.
    EXPECT_LE(ai->距离, 3.05f);
}

TEST_F(SpiderMotherTest, AShotStunsHerForThreePointThreeSeconds) {
    build(vec3(0, 0, -20));
    Morv妈AI::激活 = true;
    step(5);
    ai->被枪打();
    step();
    EXPECT_TRUE(anim()->isPlaying("gethit"));
    auto* head = world.find("头")->getComponent<LookAtConstraint>();
    // The head stops following its target while she is stunned and takes it up again afterwards.
    EXPECT_FALSE(head->constraintActive);
    EXPECT_TRUE(agent()->isStopped());
    const vec3 at = mom->position();
    // Together with the step above this is just over 3.2 s; the later 0.2 s takes it past 3.3.
    runFor(3.2);
    EXPECT_TRUE(ai->受伤) << "still stunned at 3.2 s";
    // Compared with the place she held one step after the shot, to show that the stopped agent
    // does not drift.
    EXPECT_LT(glm::distance(mom->position(), at), 0.05f);
    runFor(0.2);
    EXPECT_FALSE(ai->受伤) << "free again at 3.4 s";
    EXPECT_TRUE(head->constraintActive);
    EXPECT_EQ(ai->目标.get(), player) << "she then walks towards the player";
}

TEST_F(SpiderMotherTest, TheFreezeAnnouncesHerAbsenceByDifficultyAndParksHer) {
    struct Row {
        int difficulty, language;
        const char* text;
        float back;
    };
    // The return time is the announced absence plus 3 s: 7.5 gives 10.5, 30 gives 33, and two
    // minutes give 123. Level 5 announces nothing and has 0.
    for (Row r : {Row{0, 0, "Spider mom is gone for about 7.5s", 10.5f}, Row{2, 1, "蜘蛛Morv妈将要消失30秒", 33},
                  Row{4, 0, "Spider mom is gone for about 2min", 123}, Row{5, 0, "", 0}}) {
        SCOPED_TRACE(r.difficulty);
        world.settings().setInt("难度", r.difficulty);
        world.settings().setInt("语言", r.language);
        build(vec3(0, 0, -20));
        Morv妈AI::激活 = true;
        step(3);
        ai->被冰冻();
        step();
        EXPECT_EQ(world.find("字幕")->getComponent<Text>()->text, r.text);
        EXPECT_FLOAT_EQ(ai->复活时间, r.back);
        EXPECT_TRUE(ai->死亡);
        runFor(6.5);
        // The height comes from the waiting position (0, -50, 0) in her component, and it is
        // reached at every level, including the one without a message.
        EXPECT_FLOAT_EQ(mom->position().y, -50) << "parked at her waiting place";
        EXPECT_FALSE(agent()->enabled());
        runFor(8);
        // By now 14.5 s have passed since the freeze and the message has been cleared, whatever
        // length of absence it named.
        EXPECT_EQ(world.find("字幕")->getComponent<Text>()->text, "");
        Morv妈AI::激活 = false;
    }
}

TEST_F(SpiderMotherTest, AngerLastsFiveSecondsAfterTheBearIsDropped) {
    build(vec3(0, 0, -20));
    Morv妈AI::激活 = true;
    // With the agent off she cannot travel to the player 20 units away, so no meal interrupts the
    // timing.
    agent()->setEnabled(false);  // she stays out of his reach
    ai->愤怒 = true;
    step(10);
    EXPECT_TRUE(ai->红眼->activeSelf());
    ai->愤怒 = false;
    // Counted from the moment the anger flag is dropped: at 4.8 s the timer still runs, and at 5.2
    // s it has ended and the red eyes are off again.
    runFor(4.8);
    EXPECT_TRUE(ai->愤怒开始计时);
    runFor(0.4);
    EXPECT_FALSE(ai->愤怒开始计时);
    EXPECT_FALSE(ai->红眼->activeSelf());
}

TEST_F(SpiderMotherTest, HerBodyLeansToASlopedFloor) {
    // The slab is tilted 15 degrees about x, and that angle is what the body is expected to take
    // on.
    build(vec3(0, 0, -30), R"(, {"name": "坡", "tag": "golv", "position": [0, -0.2, 0], "rotation": [15, 0, 0], "scale": [6, 0.4, 6], "components": [{"type": "BoxCollider"}]})");
    Morv妈AI::激活 = true;
    // The agent is switched off so that she stays where the next line puts her, above the slab.
    agent()->setEnabled(false);
    mom->setPosition(vec3(0, 0.6f, 0));
    ai->刷新 = true;
    runFor(3);
    // The lean is applied to the animated child and not to the root, so it is measured as the
    // angle between the two.
    const float tilt = angleBetween(world.find("MomSpiderHead6")->rotation(), mom->rotation());
    EXPECT_NEAR(tilt, 15, 3) << "the animated body follows the slope";
}

}  // namespace
