// The ghost girl in a small room: the wait over seeds, the appearance on walkable ground, the
// stare that kills by difficulty, her three ways of leaving with the ghost grandfather, and the
// teddy-bear summoning that sends her away for good.
#include <gtest/gtest.h>

#include "engine/anim/animation.h"
#include "engine/nav/nav_agent.h"
#include "game/enemies/ghost_girl_ai.h"
#include "game/enemies/grandmother_ai.h"
#include "game/enemies/teddy_summon.h"
#include "game/player/player_control.h"
#include "residents_support.h"

using namespace engine;

namespace {

// Holds one loaded room and pointers into it. build() reassigns the pointers, so a test that
// builds in a loop must not keep an Object* from an earlier round. placeHer() skips her wait, and
// expectGone() checks the state that her ways of leaving share.
class GhostGirlTest : public fmtest::ResidentsTest {
protected:
    Object* girl = nullptr;
    MorvAI* ai = nullptr;
    Object* player = nullptr;
    Object* camera = nullptr;
    玩家控制* control = nullptr;
    fmtest::记录死亡* death = nullptr;

    // The player at the origin looking along +z; she waits at (0, 0, -30); `extra` objects.
    void build(const std::string& extra = "", const std::string& fields = "") {
        addSubsystems();
        // The scene is spliced from raw strings, so `extra` and `fields` must begin with a comma:
        // `extra` follows the last object, `fields` goes inside her MorvAI component. The ghost
        // grandfather sits under an inactive parent as a template to copy.
        loadText(R"({"name": "room", "settings": {"navigation": {"agentRadius": 0.3, "cellSize": 0.15}},
          "assets": {"clip": {"idle": {"length": 1}, "LookAtMorv": {"length": 1}}},
          "objects": [)" + floorAndPlayer(vec3(0), R"(, {"type": "玩家控制", "enabled": false, "看Morv姐相机动画": "/Player/Main Camera"},
             {"type": "Animation", "clips": ["idle", "LookAtMorv"]})") + R"(,
          {"name": "待机", "position": [0, 0, -30]},
          {"name": "位置修复", "components": [{"type": "NavMeshAgent", "enabled": false}]},
          {"name": "信息", "components": [{"type": "Text"}]},
          {"name": "模板", "active": false, "children": [{"name": "幽魂爷爷", "tag": "爷爷", "components": [{"type": "NavMeshAgent"}, {"type": "爷爷AI", "幽魂": true}]}]},
          {"name": "Morv姐", "position": [0, 0, -30], "components": [
            {"type": "MorvAI", "玩家": "/Player", "玩家头部": "/Player/Main Camera", "玩家相机": "/Player/Main Camera",
             "Morv姐头部": "/Morv姐/Morv姐头部", "Morv姐位置修复": "/位置修复", "Morv姐待机位置": "/待机", "看向速度": 3,
             "游戏控制": "/游戏控制.2", "幽魂爷爷": "/模板/幽魂爷爷", "Morv姐信息": "/信息", "死亡时间": 2.5)" +
                 fields + R"(}],
           "children": [{"name": "Morv姐头部", "position": [0, 1.5, 0], "components": [{"type": "SphereCollider", "navStatic": false, "radius": 0.2}]}]}
          )" + extra + "]}");
        girl = world.find("Morv姐");
        ai = girl->getComponent<MorvAI>();
        player = world.find("Player");
        camera = world.find("Main Camera");
        control = player->getComponent<玩家控制>();
        death = installDeath();
    }
    // Puts her `ahead` units in front of the player, or behind him.
    void placeHer(vec3 at) {
        // Clearing the waiting flag and starting the leaving countdown by hand puts her in
        // mid-appearance without a random wait or place. `at` is a world position: (0, 0, 4) is in
        // front of the player and (0, 0, -4) behind him.
        ai->Morv姐开始待机 = false;
        girl->setPosition(at);
        ai->Morv姐在玩家身边的时间 = 10;
        ai->Morv姐离开倒计时开始 = true;
    }
    int ghosts() {
        int n = 0;
        // The template has the same tag, so the name decides: a copy carries "(Clone)". The
        // comparison adds 1 or 0.
        for (Object* o : world.findAllWithTag("爷爷")) n += o->name() == "幽魂爷爷(Clone)";
        return n;
    }
    // Call this within a few frames of her leaving. The new wait is already running down, so a
    // draw just above 40 would soon fall below the lower bound.
    void expectGone() {
        EXPECT_FLOAT_EQ(girl->position().z, -30) << "back at her waiting place";
        EXPECT_TRUE(ai->Morv姐开始待机);
        EXPECT_GE(ai->Morv姐待机倒计时, 40);
        EXPECT_LE(ai->Morv姐待机倒计时, 80);
        EXPECT_FALSE(control->被锁视角);
        EXPECT_FLOAT_EQ(ai->看向时间, 0);
    }
};

TEST_F(GhostGirlTest, SheWaitsFortyToEightySecondsAcrossSeeds) {
    world.settings().setInt("Morv姐", 1);
    float low = 100, high = 0;
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        // The seed has to be set before build(), because the wait is read right after it with no
        // frame in between.
        world.random().reseed(seed);
        build();
        ASSERT_TRUE(ai->enabled());
        EXPECT_TRUE(ai->Morv姐开始待机);
        low = std::min(low, ai->Morv姐待机倒计时);
        high = std::max(high, ai->Morv姐待机倒计时);
    }
    EXPECT_GE(low, 40);
    EXPECT_LE(high, 80);
    // If the draw is uniform over 40 to 80, a quarter of the results lie under 50, and 40 seeds
    // miss that part with odds of 0.75^40, about 1 in 100,000.
    EXPECT_LT(low, 50) << "the draw spreads over the whole range";
    EXPECT_GT(high, 70);
}

TEST_F(GhostGirlTest, WithTheKeyOffSheNeverActs) {
    world.settings().setInt("Morv姐", 0);
    build();
    EXPECT_FALSE(ai->enabled());
    // 85 s is past the longest wait of 80, so a girl who was still counting would have appeared by
    // now.
    runFor(85);
    EXPECT_FLOAT_EQ(girl->position().z, -30);
}

TEST_F(GhostGirlTest, SheAppearsOnWalkableGroundNearThePlayer) {
    world.settings().setInt("Morv姐", 1);
    build(R"(, {"name": "台", "position": [0, 0.5, 0], "scale": [0.1, 0.1, 0.1]})");
    ai->Morv姐待机倒计时 = 0.05f;
    step(10);
    EXPECT_FALSE(ai->Morv姐开始待机);
    EXPECT_TRUE(ai->Morv姐离开倒计时开始);
    const vec3 p = girl->position();
    // The bound is per axis, so she may be up to 5 units away in x and in z, about 7.07 along the
    // diagonal.
    EXPECT_LE(std::abs(p.x), 5.01f);
    EXPECT_LE(std::abs(p.z), 5.01f);
    EXPECT_NEAR(p.y, 0, 0.2f) << "snapped onto the floor's navigation surface, not at the player's capsule height";
    EXPECT_FALSE(world.find("位置修复")->getComponent<NavMeshAgent>()->enabled());
}

TEST_F(GhostGirlTest, LookingAtHerHeadKillsAfterTheDifficultysTime) {
    struct Row {
        int difficulty;
        float lethal;
    };
    // The scene gives 死亡时间 as 2.5. Difficulties 0, 2 and 4 replace it with 1, 3 and 5, while 5
    // keeps the scene's value.
    for (Row r : {Row{0, 1}, Row{2, 3}, Row{4, 5}, Row{5, 2.5f}}) {
        SCOPED_TRACE(r.difficulty);
        // 躲藏模块::消除按钮, checked below, is static and outlives the scene, so without a reset the kill
        // of one row could satisfy the check of the next.
        fmtest::resetResidentFlags();
        world.settings().setInt("Morv姐", 1);
        world.settings().setInt("难度", r.difficulty);
        build();
        EXPECT_FLOAT_EQ(ai->死亡时间, r.lethal);
        placeHer(vec3(0.5f, 0, 4));
        ai->Morv姐在玩家身边的时间 = 100;  // only the stare ends this appearance
        double t = 0;
        // The limit of 8 s lies above the longest lethal time of 5, so a kill that fails to come
        // ends in a failed check and not in an endless loop.
        while (death->死亡次数 == 0 && t < 8) {
            step();
            t += dt;
        }
        EXPECT_EQ(death->死亡次数, 1);
        EXPECT_NEAR(t, r.lethal, 0.25) << "the drag turns the view onto her head almost at once";
        EXPECT_TRUE(躲藏模块::消除按钮);
        EXPECT_FALSE(control->被Morv姐看刷新);
        step(3);
        expectGone();
        EXPECT_EQ(death->死亡次数, 1) << "one kill per appearance";
    }
}

TEST_F(GhostGirlTest, SheLeavesUnseenAfterTenSecondsOrWhenTheLineBreaksOrAfterAKill) {
    enum Cause { Timeout, Unseen, Kill };
    struct Row {
        Cause cause;
        int grandpa;
    };
    for (Row r : {Row{Timeout, 1}, Row{Unseen, 1}, Row{Kill, 1}, Row{Timeout, 0}, Row{Unseen, 0}}) {
        SCOPED_TRACE(int(r.cause) * 10 + r.grandpa);
        fmtest::resetResidentFlags();
        world.settings().setInt("Morv姐", 1);
        world.settings().setInt("爷爷", r.grandpa);
        // Difficulty 0 makes the stare lethal after 1 s, which the 1.2 s of the Kill row relies
        // on.
        world.settings().setInt("难度", 0);
        // The wall is loaded inactive so that she can first be seen. At z = 2 it stands halfway to
        // her, and it reaches from the floor to 3 units, which covers the line from his eyes to
        // her head.
        build(R"(, {"name": "墙", "active": false, "position": [0, 1.5, 2], "scale": [3, 3, 0.2], "components": [{"type": "BoxCollider"}]})");
        if (r.cause == Timeout) {
            placeHer(vec3(0, 0, -4));  // behind him: never seen
            runFor(9.9);
            EXPECT_TRUE(ai->Morv姐离开倒计时开始) << "still there at 9.9 s";
            runFor(0.2);
        } else if (r.cause == Unseen) {
            placeHer(vec3(0, 0, 4));
            step(10);
            // The view must be locked onto her before the wall appears; otherwise the row would
            // not test the loss of an existing line.
            ASSERT_TRUE(ai->被锁视角);
            // Something comes between his eyes and her head.
            world.scene()->findPath("/墙")->setActive(true);
            step(2);
        } else {
            placeHer(vec3(0, 0, 4));
            runFor(1.2);
            EXPECT_EQ(death->死亡次数, 1);
        }
        step(2);
        expectGone();
        EXPECT_EQ(ghosts(), r.grandpa) << "a ghost grandfather stays behind only when he is in the game";
        EXPECT_EQ(world.find("信息")->getComponent<Text>()->text, r.grandpa ? "Morv summoned the Ghost Grandpa!" : "");
        runFor(3);
        EXPECT_EQ(ghosts(), r.grandpa) << "and only one";
        runFor(2.5);
        EXPECT_EQ(world.find("信息")->getComponent<Text>()->text, "");
    }
}

// --- The summoning place ---------------------------------------------------------------------

class 记录奶奶 : public 奶奶AI {
public:
    int 复活次数 = 0;
    // Counts the call and does nothing else, so the room needs no respawn points for her.
    void 复活() override { ++复活次数; }
};

class TeddySummonTest : public GhostGirlTest {
protected:
    泰迪熊召唤Morv姐* place = nullptr;
    Object* teddy = nullptr;
    记录奶奶* granny = nullptr;
    void buildPlace() {
        // The trigger spans x 9 to 11, y 0 to 1 and z -1 to 1. The bear starts outside it at (10,
        // 3, 4), and its kinematic body keeps it from falling, so nothing is set off before
        // throwIn().
        build(R"(, {"name": "召唤", "position": [10, 0.5, 0], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 1, 2]},
              {"type": "泰迪熊召唤Morv姐", "光球": "/光球", "Morv姐": "/友好", "Morv姐身子": "/友好/身子", "Morv姐头发": "/友好/头发",
               "Morv姐透明度": [0.9, 0.9, 1, 0], "Morv姐头发透明度": [0.1, 0.1, 0.1, 0], "敌人Morv姐": "/Morv姐",
               "Morv姐离开提示": "/提示", "钥匙": "/钥匙", "透明度": 0}]},
            {"name": "光球", "active": false}, {"name": "钥匙", "active": false},
            {"name": "友好", "active": false, "children": [
              {"name": "身子", "components": [{"type": "MeshRenderer", "mesh": "capsule", "material": {"transparent": true}}]},
              {"name": "头发", "components": [{"type": "MeshRenderer", "mesh": "sphere", "material": {"transparent": true}}]}]},
            {"name": "提示", "components": [{"type": "Text"}]},
            {"name": "泰迪熊", "tag": "teddy", "position": [10, 3, 4], "components": [{"type": "BoxCollider", "size": [0.3, 0.3, 0.3]},
              {"type": "Rigidbody", "isKinematic": true}, {"type": "Animation"}]},
            {"name": "奶奶", "tag": "奶奶", "position": [15, 0, 10]})");
        place = world.find("召唤")->getComponent<泰迪熊召唤Morv姐>();
        teddy = world.find("泰迪熊");
        granny = world.find("奶奶")->addComponent<记录奶奶>();
        granny->setEnabled(false);
    }
    void throwIn() {
        teddy->setPosition(vec3(10, 0.5f, 0));
        step(3);
    }
};

TEST_F(TeddySummonTest, TheTeddyBearRevealsTheKeyAndEndsTheHauntingOnce) {
    world.settings().setInt("Morv姐", 1);
    world.settings().setInt("奶奶", 1);
    buildPlace();
    // She is in mid-appearance when the bear lands, so finding her at z = -30 shows that the
    // summoning sends her back and does not merely keep her waiting.
    placeHer(vec3(0, 0, -4));
    泰迪熊召唤Morv姐::扔泰迪熊 = false;
    throwIn();
    EXPECT_TRUE(泰迪熊召唤Morv姐::扔泰迪熊);
    EXPECT_EQ(teddy->tag(), "Untagged") << "it cannot set the place off twice";
    EXPECT_FALSE(ai->enabled()) << "the haunting ghost girl is gone for good";
    EXPECT_FLOAT_EQ(girl->position().z, -30);
    EXPECT_EQ(granny->复活次数, 1);
    EXPECT_TRUE(world.find("光球")->activeSelf());
    // Measured from the throw, the checks fall at about 2.1, 8.6, 11.1 and 14.1 s: bear gone,
    // figure faded in, farewell shown, key revealed with the figure hidden.
    runFor(2.1);
    EXPECT_EQ(world.find("泰迪熊"), nullptr) << "the bear is taken";
    EXPECT_TRUE(world.find("友好")->activeSelf());
    runFor(6.5);
    const float alpha = world.find("身子")->getComponent<MeshRenderer>()->material().color.w;
    EXPECT_NEAR(alpha, 175.0f / 255, 0.05f) << "she fades in to her full apparition";
    runFor(2.5);
    EXPECT_EQ(world.find("提示")->getComponent<Text>()->text, "Morv is gone.");
    runFor(3);
    EXPECT_TRUE(world.find("钥匙")->activeSelf()) << "the key is revealed";
    EXPECT_FALSE(world.scene()->findPath("/友好")->activeSelf());
    EXPECT_EQ(world.find("提示")->getComponent<Text>()->text, "");
    // Longer than the longest wait of 80 s, so a countdown left running would have brought her
    // back.
    runFor(90);
    EXPECT_EQ(granny->复活次数, 1) << "the place works once";
    EXPECT_FLOAT_EQ(girl->position().z, -30) << "she never comes back";
}

TEST_F(TeddySummonTest, WithoutTheGhostGirlThePlaceStillGivesTheKeyButSaysNothing) {
    world.settings().setInt("Morv姐", 0);
    buildPlace();
    throwIn();
    EXPECT_EQ(granny->复活次数, 0) << "the grandmother is not in this game";
    // 12.5 s falls between the 11.1 s at which the test above reads the farewell and the 14.1 s at
    // which it finds the line emptied.
    runFor(12.5);
    EXPECT_EQ(world.find("提示")->getComponent<Text>()->text, "");
    runFor(2);
    EXPECT_TRUE(world.find("钥匙")->activeSelf());
}

}  // namespace
