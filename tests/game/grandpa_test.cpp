// The grandfather in a small room: his difficulty and absence tables, what differs from the
// grandmother (the spotting line, no traps, the aim and the shot window), the shot fired by a clip
// event, the pellet (who it spares, the player, loose bodies), the ghost's life and his respawn.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/anim/animation.h"
#include "engine/anim/animation_system.h"
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/nav/navigation.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "game/ambience/chase_music.h"
#include "game/combat/hand_tools.h"
#include "game/enemies/aftermath.h"
#include "game/enemies/grandfather_ai.h"
#include "game/enemies/grandfather_shot.h"
#include "game/enemies/grandmother_ai.h"
#include "game/items/noise.h"
#include "game/items/pickup.h"
#include "game/player/hiding.h"
#include "game/player/player_death.h"
#include "game/player/zone_check.h"
#include "residents_support.h"

using namespace engine;

namespace {

// Replaces the real death handling with a counter. 死亡模块 adds one and does nothing else, and 死亡延迟
// is a coroutine that finishes at once, so a test can see how often a death was reported without a
// death sequence running.
class 记录死亡 : public 玩家死亡 {
public:
    int killed = 0;
    void 死亡模块() override { ++killed; }
    engine::Sequence 死亡延迟() override { co_return; }
};

// Holds one small house scene and shortcuts into it. The pointers belong to the world and are
// filled by build, so they are null before it and stale once a test has replaced the world, until
// build runs again.
class GrandpaTest : public fmtest::HunterTest {
protected:
    Object* grandpa = nullptr;
    爷爷AI* ai = nullptr;
    Object* player = nullptr;
    记录死亡* death = nullptr;

    // A 60 x 60 floor; he stands at the origin facing +z with his shotgun; the player's camera (a
    // small collider tagged "Player" named "Main Camera") at `playerAt`.
    void build(vec3 playerAt, const std::string& extra = "", const std::string& aiFields = "") {
        addSubsystems();
        // The scene text has three splices. The Player object is put 1.6 below playerAt because
        // the camera sits 1.6 above it: a camera at (0, 1.6, 20) means a body at (0, 0, 20).
        // aiFields lands inside the 爷爷AI component and extra after the last object, so each must
        // start with a comma when not empty. The parent 模板 is inactive, so the pellet, smoke,
        // markers and corpse below it serve as sources for copies and take no part in the scene
        // themselves.
        loadText(R"({"name": "grandpa", "settings": {"navigation": {"agentRadius": 0.35, "cellSize": 0.15}},
          "assets": {"clip": {"idle": {"length": 1}, "Look": {"length": 2}, "attack": {"length": 1}, "underbed": {"length": 1},
             "爷爷眼瞎": {"length": 1}, "ArrowHitG": {"length": 3}, "冰冻陷阱": {"length": 3},
             "walk": {"length": 0.9, "wrap": "loop", "events": [{"time": 0.1, "function": "可以开枪"}]},
             "开枪2": {"length": 2.25, "wrap": "clamp", "events": [{"time": 0.1, "function": "看向玩家"}, {"time": 0.6, "function": "开枪"},
                                                                  {"time": 2.0, "function": "不看向玩家"}]},
             "消失": {"length": 1, "wrap": "clamp"}},
           "sound": {"话": {"length": 0.2, "layers": [{"type": "noise", "gain": 0.3}]}}},
          "objects": [
          {"name": "地板", "tag": "golv", "position": [0, -0.5, 0], "scale": [60, 1, 60], "components": [{"type": "BoxCollider"}]},
          {"name": "点A", "position": [-8, 0, -8]}, {"name": "点B", "position": [8, 0, -8]},
          {"name": "复活", "children": [{"name": "0", "position": [-20, 0, -20]}, {"name": "1", "position": [0, 0, -20]},
                                        {"name": "2", "position": [20, 0, -20]}]},
          {"name": "模板", "active": false, "children": [
            {"name": "噪声", "tag": "Grandpanoiseobject"}, {"name": "奶奶噪声", "tag": "noiseobject"},
            {"name": "弹", "components": [{"type": "Rigidbody", "useGravity": false, "mass": 0.05},
                                         {"type": "SphereCollider", "navStatic": false, "radius": 0.04},
                                         {"type": "爷爷猎枪子弹", "本身": "/模板/弹", "烟雾": "/模板/烟"}]},
            {"name": "烟", "tag": "smoke"},
            {"name": "尸体", "components": [{"type": "爷爷尸体", "身体": "/模板/尸体/身体", "拐杖": "/模板/尸体/拐杖", "猎枪": "/模板/尸体/猎枪"}],
             "children": [{"name": "身体", "components": [{"type": "Animation", "clips": ["消失"], "playAutomatically": false}]},
                          {"name": "拐杖"}, {"name": "猎枪", "tag": "双管猎枪", "components": [{"type": "双管猎枪子弹存储", "子弹数量": 2}]}]}]},
          {"name": "游戏控制.2"},
          {"name": "界面", "children": [{"name": "字幕", "components": [{"type": "Text"}]}]},
          {"name": "Player", "tag": "Player", "layer": 2, "position": )" +
                 fmtest::v3(playerAt - vec3(0, 1.6f, 0)) + R"(, "children": [
            {"name": "Main Camera", "tag": "Player", "layer": 3, "position": [0, 1.6, 0], "components": [{"type": "SphereCollider", "navStatic": false, "radius": 0.3}]}]},
          {"name": "爷爷", "tag": "爷爷", "components": [
            {"type": "NavMeshAgent", "speed": 2.3, "acceleration": 20, "angularSpeed": 720},
            {"type": "AudioSource"},
            {"type": "爷爷AI", "玩家": "/Player", "玩家相机": "/Player/Main Camera", "巡逻点": ["/点A", "/点B"],
             "摄像机": "/爷爷/眼", "看门位置": "/爷爷/看门", "爷爷语言": ["话"], "爷爷看见玩家语言": ["话"],
             "红眼": "/爷爷/红眼", "闭眼": "/爷爷/闭眼", "嘴巴": "/爷爷/嘴", "玩家相机旋转": "/Player/Main Camera",
             "撬棍": "/爷爷/GrandpaAnimatedTest3/撬棍", "猎枪": "/爷爷/GrandpaAnimatedTest3/猎枪", "尸体": "/模板/尸体",
             "死亡字幕": "/界面/字幕", "等待位置": [0, -50, 0], "复活位置": ["/复活/0", "/复活/1", "/复活/2"], "烟雾": "/模板/烟")" +
                 aiFields + R"(}],
           "children": [
            {"name": "GrandpaAnimatedTest3", "components": [
               {"type": "Animation", "clips": ["idle", "walk", "Look", "开枪2", "attack", "underbed", "爷爷眼瞎", "ArrowHitG", "冰冻陷阱"]},
               {"type": "爷爷动画管理", "爷爷": "/爷爷", "腰部": "/爷爷/GrandpaAnimatedTest3/腰", "肩部": "/爷爷/GrandpaAnimatedTest3/肩",
                "枪": "/爷爷/GrandpaAnimatedTest3/猎枪", "手": "/爷爷/GrandpaAnimatedTest3/手", "猎枪子弹": "/模板/弹", "烟雾": "/模板/烟",
                "开枪位置": "/爷爷/GrandpaAnimatedTest3/猎枪/枪口", "玩家": "/Player/Main Camera", "游戏控制": "/游戏控制.2"}],
             "children": [
               {"name": "腰", "components": [{"type": "LookAtConstraint", "constraintActive": false}]},
               {"name": "肩", "components": [{"type": "LookAtConstraint", "constraintActive": false}]},
               {"name": "手", "components": [{"type": "AudioSource"}]},
               {"name": "撬棍"},
               {"name": "猎枪", "active": false, "children": [{"name": "枪口", "position": [0, 1.4, 0.9]}]}]},
            {"name": "身体", "tag": "granpa", "layer": 13, "position": [0, 0.9, 0], "components": [{"type": "CapsuleCollider", "navStatic": false, "radius": 0.3, "height": 1.8}]},
            {"name": "眼", "position": [0, 1.6, 0.1], "components": [{"type": "Camera", "renders": false, "fieldOfView": 60}]},
            {"name": "看门", "position": [0, 1.0, 0.2]},
            {"name": "嘴", "position": [0, 1.45, 0.15]},
            {"name": "红眼", "active": false}, {"name": "闭眼", "active": false}]}
          )" + extra + "]}");
        grandpa = world.find("爷爷");
        ai = grandpa->getComponent<爷爷AI>();
        player = world.find("Player");
        // The scene gives 游戏控制.2 no component of its own, so this recorder is the handler that a
        // killing pellet reaches.
        death = world.find("游戏控制.2")->addComponent<记录死亡>();
    }
    Animation* anim() { return world.find("GrandpaAnimatedTest3")->getComponent<Animation>(); }
    NavMeshAgent* agent() { return grandpa->getComponent<NavMeshAgent>(); }
};

// Checks the two static tables row by row, then loads the house to see which values a living
// grandfather and a ghost end up with.
TEST_F(GrandpaTest, DifficultyAndAbsenceTables) {
    struct Row {
        int difficulty;
        float sight, speed, shot, other;
        const char *shotEn, *otherZh;
    };
    // In these rows a shot keeps him away exactly as long as the message says, while the other
    // causes last 3 s longer than their text: on difficulty 1 he is gone for 18 s and the message
    // says 15, on difficulty 3 it is 63 s against one minute.
    for (const Row& r : {Row{0, 900, 9, 15, 10.5f, "Grandpa is gone for about 15s", "爷爷将要消失7.5秒"},
                         Row{1, 700, 7, 30, 18, "Grandpa is gone for about 30s", "爷爷将要消失15秒"},
                         Row{2, 500, 5, 60, 33, "Grandpa is gone for about 1min", "爷爷将要消失30秒"},
                         Row{3, 300, 4.3f, 90, 63, "Grandpa is gone for about 1min 30s", "爷爷将要消失1分钟"},
                         Row{4, 150, 3, 150, 123, "Grandpa is gone for about 2min 30s", "爷爷将要消失2分钟"}}) {
        SCOPED_TRACE(r.difficulty);
        // Both start at 0, a value found in no row, so the comparisons below pass only if 难度数值 has
        // written its two reference arguments.
        float s = 0, c = 0;
        ASSERT_TRUE(爷爷AI::难度数值(r.difficulty, s, c));
        EXPECT_FLOAT_EQ(s, r.sight);
        EXPECT_FLOAT_EQ(c, r.speed);
        EXPECT_FLOAT_EQ(爷爷AI::缺席表(true, r.difficulty)->秒, r.shot);
        EXPECT_STREQ(爷爷AI::缺席表(true, r.difficulty)->英文, r.shotEn);
        EXPECT_FLOAT_EQ(爷爷AI::缺席表(false, r.difficulty)->秒, r.other);
        EXPECT_STREQ(爷爷AI::缺席表(false, r.difficulty)->中文, r.otherZh);
    }
    // Difficulty 5 has no row: 难度数值 returns false and 缺席表 returns null, so a caller has to test
    // the pointer before reading 秒 or a text. The loop below loads the same 42 and 6.5 as scene
    // fields.
    float s = 42, c = 6.5f;
    EXPECT_FALSE(爷爷AI::难度数值(5, s, c));
    EXPECT_EQ(爷爷AI::缺席表(true, 5), nullptr) << "practice: no message, the 123 s stay";

    // In the house: practice keeps the scene's values, a ghost always walks at 2.
    for (bool ghost : {false, true}) {
        SCOPED_TRACE(ghost);
        // The fixture's world is destroyed and constructed again in the same storage, then set up
        // afresh. Settings live in the world, so the setInt has to come after this and before
        // build, and grandpa, ai and player dangle until build has looked them up again.
        world.~World();
        new (&world) World();
        WorldTest::SetUp();
        world.settings().setInt("难度", 5);
        build(vec3(0, 1.6f, -30), "", std::string(R"(, "发现距离": 42, "追击速度": 6.5, "幽魂": )") + (ghost ? "true" : "false"));
        step();
        EXPECT_FLOAT_EQ(ai->发现距离, 42);
        // The ghost's speed of 2 wins even over a value given in the scene, while the sight
        // distance of 42 stays the same for both.
        EXPECT_FLOAT_EQ(ai->追击速度, ghost ? 2 : 6.5f);
    }
}

// Setting 1 gives him the crowbar and setting 2 the shotgun. Each key needs a new world, because
// the choice is read from the settings of the world he starts in.
TEST_F(GrandpaTest, WeaponFollowsTheSetting) {
    for (int key : {1, 2}) {
        SCOPED_TRACE(key);
        world.~World();
        new (&world) World();
        WorldTest::SetUp();
        world.settings().setInt("爷爷", key);
        build(vec3(0, 1.6f, -30));
        step();
        EXPECT_EQ(ai->有猎枪, key == 2);
        // Looking up by name skips inactive objects, so a null result means the weapon is hidden.
        // For the same reason the corpse template's own 猎枪, below the inactive 模板, does not answer
        // here.
        EXPECT_EQ(world.find("猎枪") != nullptr, key == 2) << "the shotgun shows only with 2";
        EXPECT_EQ(world.find("撬棍") != nullptr, key == 1);
    }
}

TEST_F(GrandpaTest, SpeaksOnFirstSightOnlyAndLaysNoTrapAfterASearch) {
    world.settings().setInt("难度", 3);
    // With the crowbar he has no gun to aim, so no shot can interrupt the chase and the search.
    world.settings().setInt("爷爷", 1);
    build(vec3(0, 1.6f, 8));
    auto* voice = grandpa->getComponent<AudioSource>();
    step(2);
    EXPECT_TRUE(ai->追击玩家);
    EXPECT_TRUE(ai->爷爷看见玩家说话);
    EXPECT_TRUE(voice->isPlaying()) << "a spotting line";
    // The clip 话 lasts 0.2 s, so half a second is enough for the line to end. Any sound after this
    // point would have to be a new one.
    runFor(0.5);
    EXPECT_FALSE(voice->isPlaying());
    // Seen again in the same chase: no second line.
    ai->追击玩家 = false;
    // The test cleared 追击玩家 but left 爷爷看见玩家说话 alone, and that flag is what keeps him silent when
    // the chase starts again.
    step(2);
    EXPECT_TRUE(ai->追击玩家);
    EXPECT_FALSE(voice->isPlaying());

    // A noise far away, then the search: he speaks and walks on, and no trap is ever laid.
    player->setPosition(vec3(0, 0, -25));
    // The player is now 25 m behind the start point and both sight flags are cleared, so the noise
    // and not the chase decides where he goes.
    ai->追击玩家 = false;
    ai->看见玩家 = false;
    // The marker is copied from the template to (4, 0, 4) before 提醒爷爷 is called, so there is a
    // place to walk to when 听到声音 is raised.
    noise::放置爷爷噪声(world, world.scene()->findPath("模板/噪声"), vec3(4, 0, 4));
    world.settings().setInt("爷爷", 1);
    noise::提醒爷爷(world);
    ASSERT_TRUE(ai->听到声音);
    ASSERT_TRUE(runUntil([&] { return !ai->听到声音; }, 15));
    // 听到声音 has dropped, so he is done with the noise. The extra 13 s leave time for what follows
    // it, and since the scene holds no object tagged beartrap, one found afterwards would have
    // been laid by him.
    runFor(13);
    EXPECT_TRUE(world.findAllWithTag("beartrap").empty());
}

TEST_F(GrandpaTest, AClipEventFiresThePelletThatKillsThePlayer) {
    // Seen 20 m away on "难度" 2 he aims for 2 s while walking in (the walk raises the shot window),
    // then his shot clip fires: the pellet flies to the camera and the death handler is called.
    world.settings().setInt("难度", 2);
    world.settings().setInt("爷爷", 2);
    build(vec3(0, 1.6f, 20));
    // The limit of 4 s covers the 2 s of aiming plus the time to notice the player. The next check
    // sets the lower bound: 正在开枪 may not be raised before 2 s have passed.
    ASSERT_TRUE(runUntil([&] { return ai->正在开枪; }, 4));
    EXPECT_GE(world.time().time(), 2.0);
    EXPECT_EQ(death->killed, 0);
    // The clip calls 开枪 0.6 s after it starts, and the pellet then has to cross up to 20 m.
    // Nothing has hit yet when the clip begins, which is why the count was still 0 above.
    EXPECT_TRUE(runUntil([&] { return death->killed > 0; }, 2)) << "the pellet reached the player";
    EXPECT_TRUE(躲藏模块::消除按钮);
    // The recorder's 死亡模块 does not touch this static flag, so it would be true only if the pellet
    // had set it itself.
    EXPECT_FALSE(玩家死亡::玩家死亡判断) << "the death handler decides the rest";
    step(3);
    EXPECT_TRUE(world.findAllWithTag("smoke").size() >= 1u) << "muzzle or impact smoke";
}

TEST_F(GrandpaTest, StoppingCancelsTheShotAndNoCatchDuringOne) {
    world.settings().setInt("难度", 2);
    world.settings().setInt("爷爷", 2);
    build(vec3(0, 1.6f, 20));
    // Stops between 1 s and the full 2 s of aiming, so the timer is clearly running but the shot
    // has not begun.
    ASSERT_TRUE(runUntil([&] { return ai->开枪时间 > 1; }, 3));
    EXPECT_FALSE(ai->正在开枪);
    agent()->setEnabled(false);  // he stands
    // Two steps could take only a few hundredths of a second off a timer that stood above 1.
    // Reading exactly 0 therefore means it was reset and did not run down.
    step(2);
    EXPECT_FALSE(ai->正在开枪);
    EXPECT_EQ(ai->开枪时间, 0.0f) << "standing cancels the aim";
    // During a shot even melee range catches nobody.
    ai->正在开枪 = true;
    ai->看见玩家 = true;
    ai->追击玩家 = true;
    // One metre away, seen and chased: everything for a catch is in place except that 正在开枪 is set.
    player->setPosition(grandpa->position() + vec3(0, 0, 1.0f));
    agent()->setEnabled(false);
    // Calls his update directly instead of stepping the world, so neither the animation nor
    // physics can change the forced flags before 打玩家 is read.
    ai->update();
    EXPECT_FALSE(ai->打玩家);
}

TEST_F(GrandpaTest, APelletSparesItsShooterButNotTheOthers) {
    world.settings().setInt("爷爷", 2);
    world.settings().setInt("奶奶", 1);
    // The extra grandparents have their AI disabled. They do not move or react, so 被枪杀 on them
    // keeps what the pellet wrote until the test clears it. The crate stands at z = 12, between
    // the gun at the origin and the player's later place at z = 20.
    build(vec3(0, 1.6f, -30), R"(,
        {"name": "别的爷爷", "tag": "爷爷", "position": [5, 0, 5], "components": [{"type": "爷爷AI", "enabled": false}],
         "children": [{"name": "他", "tag": "granpa", "components": [{"type": "BoxCollider", "navStatic": false}]}]},
        {"name": "奶奶", "tag": "奶奶", "position": [-5, 0, 5], "components": [{"type": "奶奶AI", "enabled": false}],
         "children": [{"name": "她", "tag": "mauldra", "components": [{"type": "BoxCollider", "navStatic": false}]}]},
        {"name": "箱子", "position": [0, 0.5, 12], "components": [{"type": "Rigidbody", "mass": 1}, {"type": "BoxCollider", "navStatic": false}]})");
    step();
    auto* other = world.find("别的爷爷")->getComponent<爷爷AI>();
    auto* granny = world.find("奶奶")->getComponent<奶奶AI>();
    struct Case {
        const char* hit;
        bool signedPellet, own, other, granny;
        int killed;
    };
    // A signed pellet knows its shooter: it spares his own body but marks another grandfather or
    // the grandmother. An unsigned one spares both grandfathers, since it cannot tell whose shot
    // it was. Hitting the camera calls the death handler once and marks nobody.
    for (const Case& c : {Case{"身体", true, false, false, false, 0}, Case{"身体", false, false, false, false, 0},
                          Case{"他", true, false, true, false, 0}, Case{"他", false, false, false, false, 0},
                          Case{"她", true, false, false, true, 0}, Case{"Main Camera", true, false, false, false, 1}}) {
        SCOPED_TRACE(std::string(c.hit) + (c.signedPellet ? " signed" : " unsigned"));
        ai->被枪杀 = other->被枪杀 = granny->被枪杀 = false;
        death->killed = 0;
        // The copy hangs at y = 5 without gravity, above the bodies in the room, so the contact
        // handed to it below is the only one it gets.
        Object* pellet = world.instantiate(*world.scene()->findPath("模板/弹"), vec3(0, 5, 0));
        pellet->setActive(true);
        auto* p = pellet->getComponent<爷爷猎枪子弹>();
        if (c.signedPellet) p->开枪的爷爷 = grandpa;
        // The contact is built by hand with just the object filled in, so the case does not depend
        // on flight or aim.
        Collision hit;
        hit.object = world.find(c.hit);
        p->onCollisionEnter(hit);
        EXPECT_EQ(ai->被枪杀, c.own);
        EXPECT_EQ(other->被枪杀, c.other);
        EXPECT_EQ(granny->被枪杀, c.granny);
        EXPECT_EQ(death->killed, c.killed);
        // The Ref turns false once its object is destroyed. The flags are read before this step,
        // because the step also lets his enabled AI run.
        Ref<Object> gone(pellet);
        step();
        EXPECT_FALSE(gone) << "a pellet ends at its first contact";
    }

    // A loose body in the line of fire is knocked away and shields the player.
    ai->被枪杀 = false;
    death->killed = 0;
    auto* manager = world.find("GrandpaAnimatedTest3")->getComponent<爷爷动画管理>();
    world.find("猎枪")->setActive(true);  // his muzzle
    // This puts the camera at y = 0.5. From the muzzle at (0, 1.4, 0.9) the line to (0, 0.5, 20)
    // passes z = 12 at a height of about 0.88, inside the crate centred at 0.5.
    player->setPosition(vec3(0, -1.6f + 0.5f, 20));
    manager->开枪();
    auto* box = world.find("箱子")->getComponent<Rigidbody>();
    ASSERT_TRUE(runUntil([&] { return glm::length(box->velocity()) > 0.1f; }, 1));
    EXPECT_GT(box->velocity().z, 0.0f);
    // Ten more steps give a pellet that had slipped past the crate the chance to reach the player,
    // so the zero below means he was shielded.
    step(10);
    EXPECT_EQ(death->killed, 0);
}

// Calls 复活 many times for each area flag and collects the points he lands on. The flags are static
// and outlive the world, so each is cleared again after its case; otherwise the next case would
// have two areas set.
TEST_F(GrandpaTest, RespawnAvoidsThePointOfThePlayersArea) {
    world.settings().setInt("爷爷", 2);
    build(vec3(0, 1.6f, -30));
    step();
    const vec3 points[] = {{-20, 0, -20}, {0, 0, -20}, {20, 0, -20}};
    struct Case {
        bool* area;
        std::set<int> allowed;
    };
    // The basement rules out point 0, the hidden room point 1 and the third floor point 2. The
    // second floor rules out none, so the three points stay open.
    for (const Case& c : {Case{&位置判断::在地下室, {1, 2}}, Case{&位置判断::在隐藏房间, {0, 2}}, Case{&位置判断::在三楼, {0, 1}},
                          Case{&位置判断::在二楼, {0, 1, 2}}}) {
        *c.area = true;
        std::set<int> seen;
        // With an even pick, 40 draws miss one of three points with a chance of about 3 in ten
        // million, so comparing whole sets is stable.
        for (int i = 0; i < 40; ++i) {
            ai->复活();
            // Height is ignored, since the agent may stand a little off the point. The points are
            // 20 m apart, so a radius of 0.5 matches at most one.
            for (int k = 0; k < 3; ++k)
                if (glm::length(vec2(grandpa->position().x - points[k].x, grandpa->position().z - points[k].z)) < 0.5f) seen.insert(k);
        }
        // Equal sets prove both halves: the ruled-out point did not come up, and each allowed one
        // did.
        EXPECT_EQ(seen, c.allowed);
        *c.area = false;
    }
}

TEST_F(GrandpaTest, AShotLeavesHisCorpseWithTheGunWhichVanishesThreeSecondsBeforeHeReturns) {
    world.settings().setInt("难度", 3);
    world.settings().setInt("爷爷", 2);
    world.settings().setInt("语言", 0);
    build(vec3(0, 1.6f, -30));
    step();
    // Sets the flag a pellet would set, so his own update does the dying without a second shooter.
    ai->被枪杀 = true;
    step();
    EXPECT_TRUE(ai->死亡);
    EXPECT_EQ(world.find("字幕")->getComponent<Text>()->text, "Grandpa is gone for about 1min 30s");
    // Held as a Ref because the corpse is destroyed later in the test, and the check after his
    // return has to see that safely.
    Ref<Object> corpse = ai->自己的尸体;
    ASSERT_TRUE(corpse);
    auto* c = corpse->getComponent<爷爷尸体>();
    EXPECT_TRUE(c->猎枪 && c->猎枪->activeSelf()) << "his gun lies with him";
    runFor(5.1);
    EXPECT_EQ(world.find("字幕")->getComponent<Text>()->text, "");
    // 90 - 5.1 - 3 - 0.2 = 81.7 s, which brings the time since his death to 86.8 s, just before
    // the 87 s mark where the corpse starts to go. The 0.4 s below carry it to 87.2 s.
    runFor(90 - 5.1 - 3 - 0.2);
    EXPECT_TRUE(c->猎枪->activeSelf());
    runFor(0.4);
    EXPECT_FALSE(c->猎枪->activeSelf()) << "3 s before his return the corpse vanishes";
    EXPECT_TRUE(c->身体->getComponent<Animation>()->isPlaying("消失"));
    // Now 90.2 s have passed, just beyond the 90 s of difficulty 3. The corpse is checked after
    // one more step, once its removal has taken effect.
    runFor(3);
    EXPECT_FALSE(ai->死亡);
    step();
    EXPECT_FALSE(corpse);
    EXPECT_TRUE(ai->有猎枪) << "the gun was left on the corpse";
}

TEST_F(GrandpaTest, TheGhostLivesSixtySecondsAndTheBroomDispelsIt) {
    world.settings().setInt("爷爷", 1);
    // Sixty seconds out of sight, then he is gone.
    build(vec3(0, 1.6f, 200), "", R"(, "幽魂": true)");
    Ref<Object> ghost(grandpa);
    // 59.9 s and then 0.2 s more put the two checks on either side of the 60 s limit. The player
    // is 200 m away, so no meeting disturbs the count.
    runFor(59.9);
    EXPECT_TRUE(ghost);
    EXPECT_NEAR(ai->幽魂存在时间, 59.9, 0.05);
    runFor(0.2);
    EXPECT_FALSE(ghost);
    EXPECT_TRUE(world.findAllWithTag("smoke").empty()) << "no smoke without the broom";

    // Pepper spray does nothing to a ghost; the held broom dispels it and charges the broom.
    world.~World();
    new (&world) World();
    WorldTest::SetUp();
    world.settings().setInt("爷爷", 1);
    // One object carries both the pickup and the broom component, and the ghost's fields 拾取 and 扫帚
    // point at it. The test can then hand over the broom by setting 有扫帚.
    build(vec3(0, 1.6f, -30), R"(, {"name": "玩家手", "components": [{"type": "拾取"}, {"type": "使用扫帚"}]})",
          R"(, "幽魂": true, "拾取": "/玩家手", "扫帚": "/玩家手")");
    Ref<Object> ghost2(grandpa);
    auto* pickup = world.find("玩家手")->getComponent<拾取>();
    auto* broom = world.find("玩家手")->getComponent<使用扫帚>();
    step();
    ai->被防狼喷雾伤到 = true;
    step(3);
    EXPECT_FALSE(ai->正在捂眼);
    // Read just before the broom is handed over, so the differences below measure the award and
    // not what the bar held already.
    const float before = broom->扫帚蓄力条;
    pickup->有扫帚 = true;
    step();
    EXPECT_NEAR(broom->扫帚蓄力条 - before, 15, 0.1);
    EXPECT_EQ(world.findAllWithTag("smoke").size(), 1u);
    step(2);
    EXPECT_FALSE(ghost2);
    // The bar is allowed a slight rise over the three steps, 3/60 = 0.05, on top of the 15. A
    // second award during the steps in which the ghost still exists would read about 30.
    EXPECT_NEAR(broom->扫帚蓄力条 - before, 15 + 3 * (1.0 / 60), 0.05) << "one dispelling, one award";
}

}  // namespace
