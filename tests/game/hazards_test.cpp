// The freeze trap (armed on a floor, the cloud and its extensions, the player inside), the gas-can
// blast (its lethal half second, walls, thrown objects, grandparents shot for ten seconds), the
// breaking boards and the bells.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/anim/animation_system.h"
#include "engine/audio/audio.h"
#include "engine/physics/physics.h"
#include "game/combat/freeze_trap.h"
#include "game/combat/hazards.h"
#include "game/enemies/grandfather_ai.h"
#include "game/enemies/grandmother_ai.h"
#include "game/enemies/spider_mother_ai.h"
#include "game/player/player_control.h"
#include "game/player/player_death.h"
#include "game/state/settings_keys.h"
#include "support/world_fixture.h"

using namespace engine;

namespace {

// Shared world for the traps, blasts and bells, with physics, animation and audio. The flags
// 在冰冻陷阱内 and 玩家死亡判断 are static and outlive a world, so they are cleared before and after each
// test; one left set would leak into the next.
class HazardTest : public fmtest::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // A frame is made as long as a physics step, so counting frames also counts physics steps.
        dt = Time::kFixedStep;
        world.addSubsystem(std::make_unique<Physics>(world));
        world.addSubsystem(std::make_unique<AnimationSystem>());
        world.addSubsystem(std::make_unique<Audio>(world, nullptr));
        玩家控制::在冰冻陷阱内 = false;
        玩家死亡::玩家死亡判断 = false;
    }
    void TearDown() override {
        玩家控制::在冰冻陷阱内 = false;
        玩家死亡::玩家死亡判断 = false;
    }
    // Moves an object by teleport and runs two steps, so that the physics notices the new overlap
    // and the trigger scripts have reacted before the caller checks. The name must belong to an
    // active object, because the lookup result is used without a test.
    void put(const char* name, vec3 p) {
        world.find(name)->setPosition(p);
        step(2);
    }
};

// A trap body falling onto a floor strip, its trigger, its cloud; a player and two grandparents.
std::string freezeScene(const char* floorTag) {
    // The parts switch each other on: the trap lands and activates 触发器, and stepping into that
    // brings up 烟雾 and 云. The cloud stands at x = 20, away from the trap, so stepping on it and
    // standing in the cloud can be tested apart. The grandparents' AI is disabled, so they stay
    // where a test puts them and simply record what hit them.
    return std::string(R"({"name": "freeze", "objects": [
      {"name": "地板", "tag": ")") + floorTag + R"(", "position": [0, -0.5, 0], "scale": [10, 1, 10], "components": [{"type": "BoxCollider"}]},
      {"name": "陷阱", "tag": "freezetrap", "position": [0, 1, 0], "scale": [0.4, 0.1, 0.4], "components": [
        {"type": "MeshRenderer"}, {"type": "BoxCollider"}, {"type": "Rigidbody"},
        {"type": "冰冻陷阱", "触发冰冻陷阱碰撞器": "/触发器", "冰冻陷阱贴图": "/陷阱", "未触发冰冻陷阱": "冷", "触发冰冻陷阱": "热"}]},
      {"name": "触发器", "active": false, "position": [0, 0.5, 0], "components": [
        {"type": "BoxCollider", "isTrigger": true, "size": [1, 1, 1]},
        {"type": "有人触发冰冻陷阱", "烟雾": "/烟雾", "碰撞识别": "/云", "冰冻陷阱": "/陷阱", "未触发": "冷"}]},
      {"name": "烟雾", "active": false, "components": [{"type": "ParticleSystem"}]},
      {"name": "云", "active": false, "position": [20, 1, 0], "components": [
        {"type": "BoxCollider", "isTrigger": true, "size": [3, 3, 3]}, {"type": "玩家在冰冻陷阱内", "冰冻陷阱": "/触发器"}]},
      {"name": "Player", "tag": "Player", "layer": 2, "position": [0, 1, -30], "components": [{"type": "CharacterController", "height": 1.8, "radius": 0.3}]},
      {"name": "奶奶", "tag": "奶奶", "position": [0, 1, 30], "components": [{"type": "奶奶AI", "enabled": false}],
       "children": [{"name": "身体", "tag": "mauldra", "components": [{"type": "BoxCollider", "size": [0.5, 1.6, 0.5]}, {"type": "Rigidbody", "isKinematic": true}]}]},
      {"name": "爷爷", "tag": "爷爷", "position": [0, 1, 40], "components": [{"type": "爷爷AI", "enabled": false}],
       "children": [{"name": "身体", "tag": "granpa", "components": [{"type": "BoxCollider", "size": [0.5, 1.6, 0.5]}, {"type": "Rigidbody", "isKinematic": true}]}]}
    ]})";
}

}  // namespace

TEST_F(HazardTest, FreezeTrapArmsOnlyOnAFloor) {
    // The tags golv and 平滑楼梯 count as floor. Untagged and grus do not, and there the trap has to
    // stay an ordinary loose body.
    const std::pair<const char*, bool> cases[] = {{"golv", true}, {"平滑楼梯", true}, {"Untagged", false}, {"grus", false}};
    for (auto [tag, arms] : cases) {
        // The tag is part of the scene text, so each case loads its own world instead of changing
        // the fixture's. Only the assets directory is taken over.
        World fresh;
        fresh.setAssetsDir(world.assetsDir());
        fresh.addSubsystem(std::make_unique<Physics>(fresh));
        SceneLoader loader(fresh);
        fresh.enterScene(loader.loadText(freezeScene(tag), "freeze"));
        Object* trap = fresh.find("陷阱");
        // The trap starts 1 m up, so it needs these frames to fall onto the floor strip and settle
        // before its state means anything.
        for (int i = 0; i < 100; ++i) fresh.runFrame(Time::kFixedStep);
        EXPECT_EQ(trap->getComponent<冰冻陷阱>()->触发冰冻陷阱b, arms) << tag;
        // An inactive object is not found by name, so a non-null result says that the trap has
        // switched its trigger on.
        EXPECT_EQ(fresh.find("触发器") != nullptr, arms) << tag;
        if (arms) {
            EXPECT_EQ(trap->getComponent<MeshRenderer>()->material().texture, "热");
        }
        EXPECT_EQ(trap->getComponent<Rigidbody>()->isKinematic, arms) << tag << ": an armed trap stays where it landed";
    }
}

// Runs the whole chain once for each number of creatures and measures how long the cloud stays
// active: 7 s alone, 9 s with one, 11 s with two.
TEST_F(HazardTest, TheCloudLastsSevenSecondsAndTwoMoreForEachCreature) {
    // How long the cloud stays up with 0, 1 and 2 grandparents walking into it.
    for (int creatures : {0, 1, 2}) {
        World w;
        w.setAssetsDir(world.assetsDir());
        w.addSubsystem(std::make_unique<Physics>(w));
        w.addSubsystem(std::make_unique<AnimationSystem>());
        SceneLoader loader(w);
        w.enterScene(loader.loadText(freezeScene("golv"), "freeze"));
        auto frame = [&] { w.runFrame(Time::kFixedStep); };
        for (int i = 0; i < 100; ++i) frame();
        Object* player = w.find("Player");
        Object* trap = w.find("陷阱");
        auto* trigger = w.find("触发器")->getComponent<有人触发冰冻陷阱>();
        player->setPosition(vec3(0, 1, 0));  // steps on it
        // The wait is capped at ten frames, so a trigger that does not fire fails the assertion
        // below instead of hanging the test.
        int frames = 0;
        while (!trigger->触发 && frames++ < 10) frame();
        ASSERT_TRUE(trigger->触发);
        // One more frame lets the cloud come up; until it is active the lookup below would return
        // null.
        frame();
        Object* cloud = w.find("云");
        ASSERT_NE(cloud, nullptr);
        player->setPosition(vec3(20, 1, 0));  // and stands in the cloud
        // The cloud reaches 1.5 m from its centre at (20, 1, 0) on each axis, so she at z = 1 and
        // he at (21, 1, -1) are both inside while standing clear of each other and the player.
        if (creatures >= 1) w.find("奶奶")->setPosition(vec3(20, 1, 1));
        if (creatures >= 2) w.find("爷爷")->setPosition(vec3(21, 1, -1));
        frame();
        frame();
        EXPECT_TRUE(玩家控制::在冰冻陷阱内);
        EXPECT_EQ(trap->tag(), "Untagged") << "a spent trap cannot be picked up";
        // Three frames have run since the trigger fired: the one that brought up the cloud and the
        // two after the creatures were placed. They count towards its life, so the clock starts at
        // three steps and not at zero.
        double up = 3 * Time::kFixedStep;
        // The limit of 30 s is far above the longest expected life of 11 s and just stops the loop
        // if the cloud does not end.
        while (cloud->activeSelf() && up < 30) {
            frame();
            up += Time::kFixedStep;
        }
        EXPECT_NEAR(up, 7 + 2 * creatures, 0.05) << creatures << " creatures";
        // A grandparent that can no longer be found by name counts as not killed, which keeps the
        // check from using a null pointer.
        EXPECT_EQ(w.find("奶奶") ? w.find("奶奶")->getComponent<奶奶AI>()->被冰冻陷阱杀 : false, creatures >= 1);
        EXPECT_EQ(w.find("爷爷") ? w.find("爷爷")->getComponent<爷爷AI>()->被冰冻陷阱杀 : false, creatures >= 2);
        // The player has not moved, so no leaving of the trigger clears this flag. The end of the
        // cloud has to do it.
        EXPECT_FALSE(玩家控制::在冰冻陷阱内) << "released when the cloud ends, while still standing in it";
        EXPECT_EQ(trap->tag(), "Untagged") << "it cools for 2 s";
        // These frames run a little past the 2 s of cooling, after which the tag that makes the
        // trap pickable is back.
        for (int i = 0; i < 105; ++i) frame();
        EXPECT_EQ(trap->tag(), "freezetrap") << "pickable 2 s after the cloud";
    }
}

TEST_F(HazardTest, PlayerLeavingTheCloudIsNoLongerSlowed) {
    std::string text = freezeScene("golv");
    // Switches the cloud on in the text, so no trap has to be sprung. The 30 counts bytes, not
    // characters: the one Chinese character takes three in UTF-8. The space after true makes the
    // new piece 30 bytes long too.
    text.replace(text.find(R"("name": "云", "active": false)"), 30, R"("name": "云", "active": true )");
    loadText(text);
    put("Player", vec3(20, 1, 0));
    EXPECT_TRUE(玩家控制::在冰冻陷阱内);
    // The cloud ends at x = 21.5, so x = 30 is well outside. Here it is the leaving that clears
    // the flag, since the cloud itself stays up.
    put("Player", vec3(30, 1, 0));
    EXPECT_FALSE(玩家控制::在冰冻陷阱内);
}

namespace {

// The blast at the origin in a 6-unit volume; the player's capsule, a crate and a wall to move in.
const char* kBlastScene = R"({"name": "blast", "objects": [
  {"name": "游戏控制.2", "components": [{"type": "玩家死亡"}]},
  {"name": "爆炸", "components": [{"type": "SphereCollider", "isTrigger": true, "radius": 6}, {"type": "Rigidbody", "isKinematic": true},
                                   {"type": "炸死玩家", "主物体": "/爆炸"}]},
  {"name": "Player", "tag": "Player", "layer": 2, "position": [0, 0, -30], "components": [{"type": "CharacterController", "height": 1.8, "radius": 0.3}],
   "children": [{"name": "Main Camera", "position": [0, 0.7, 0]}]},
  {"name": "箱子", "position": [0, 0, 40], "components": [{"type": "BoxCollider"}, {"type": "Rigidbody", "useGravity": false}]},
  {"name": "墙", "position": [0, 0, 50], "scale": [8, 8, 0.3], "components": [{"type": "BoxCollider"}]},
  {"name": "奶奶", "tag": "奶奶", "position": [0, 0, 60], "components": [{"type": "奶奶AI", "enabled": false}],
   "children": [{"name": "身体", "tag": "mauldra", "components": [{"type": "BoxCollider", "size": [0.5, 1.6, 0.5]}, {"type": "Rigidbody", "isKinematic": true}]}]}
]})";

}  // namespace

TEST_F(HazardTest, TheBlastKillsOnlyInItsFirstHalfSecondAndNotThroughAWall) {
    struct Case {
        double enterAt;
        bool wall, dies;
    };
    // Entering at 0 and 0.4 s falls within the deadly half second, 0.6 s falls after it. The last
    // case enters at once but has the wall in between.
    for (Case c : {Case{0, false, true}, Case{0.4, false, true}, Case{0.6, false, false}, Case{0, true, false}}) {
        World w;
        w.setAssetsDir(world.assetsDir());
        w.addSubsystem(std::make_unique<Physics>(w));
        SceneLoader loader(w);
        w.enterScene(loader.loadText(kBlastScene, "blast"));
        // The flag is static, so a death in the case before would otherwise still be set here and
        // make a harmless case look deadly.
        玩家死亡::玩家死亡判断 = false;
        Object* player = w.find("Player");
        // At z = -1.5 the wall is halfway between the blast at the origin and the player's place
        // at z = -3, and at 8 m wide and high it covers the direct line.
        if (c.wall) w.find("墙")->setPosition(vec3(0, 0, -1.5f));
        while (w.time().time() + 1e-9 < c.enterAt) w.runFrame(Time::kFixedStep);
        // z = -3 is half the blast radius of 6, so distance does not decide the outcome. The 1e-9
        // in the wait above keeps rounding in the summed time from adding a frame too many.
        player->setPosition(vec3(0, 0, -3));
        for (int i = 0; i < 10; ++i) w.runFrame(Time::kFixedStep);
        EXPECT_EQ(玩家死亡::玩家死亡判断, c.dies) << "enter at " << c.enterAt << (c.wall ? " behind a wall" : "");
    }
}

TEST_F(HazardTest, TheBlastThrowsLooseThingsAndShootsAGrandparentForTenSeconds) {
    loadText(kBlastScene);
    // The crate is placed 2 m along +x from the centre, so being thrown outwards means a positive
    // x velocity.
    put("箱子", vec3(2, 0, 0));
    auto* crate = world.find("箱子")->getComponent<Rigidbody>();
    EXPECT_GT(glm::length(crate->velocity()), 1.0f) << "thrown away from the blast";
    EXPECT_GT(crate->velocity().x, 0);
    runFor(9.0);
    // After 9 s the half second that kills the player is long over, but the volume still marks a
    // grandparent who enters it.
    put("奶奶", vec3(1, 0, 1));
    EXPECT_TRUE(world.find("奶奶")->getComponent<奶奶AI>()->被枪杀) << "still a shot after 9 s";
    // Brings the total to a little over 10.5 s, past the ten seconds after which the blast object
    // removes itself.
    runFor(1.5);
    EXPECT_EQ(world.find("爆炸"), nullptr) << "gone after ten seconds";
}

// First the floor: entering its trigger frees the boards, and a second entry does nothing. Then
// the bells, where the setting and the bell's own 奶奶可以听到 decide together whether she hears the
// ring.
TEST_F(HazardTest, BoardsBreakOnceAndBellsCallHerOnlyWhenTheyShould) {
    loadText(R"({"name": "floor", "assets": {"sound": {"铃": {"length": 0.3, "layers": [{"type": "tone"}]}}}, "objects": [
      {"name": "破地板", "position": [0, 1, 0], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]}, {"type": "AudioSource", "clip": "铃"},
        {"type": "三楼木板破碎", "木板1": "/板1", "木板2": "/板2", "木板3": "/板3", "木板4": "/板4"}]},
      {"name": "板1", "position": [0, 5, 0], "components": [{"type": "BoxCollider"}, {"type": "Rigidbody", "isKinematic": true}]},
      {"name": "板2", "position": [2, 5, 0], "components": [{"type": "BoxCollider"}, {"type": "Rigidbody", "isKinematic": true}]},
      {"name": "板3", "position": [4, 5, 0], "components": [{"type": "BoxCollider"}, {"type": "Rigidbody", "isKinematic": true}]},
      {"name": "板4", "position": [6, 5, 0], "components": [{"type": "BoxCollider"}, {"type": "Rigidbody", "isKinematic": true}]},
      {"name": "铃铛", "position": [20, 1, 0], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]}, {"type": "AudioSource"},
        {"type": "碰到铃铛", "音频资源": "铃", "噪声": "/模板/噪声", "奶奶可以听到": true}]},
      {"name": "风铃", "position": [30, 1, 0], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]}, {"type": "AudioSource"},
        {"type": "碰到铃铛", "音频资源": "铃", "噪声": "/模板/噪声", "奶奶可以听到": false}]},
      {"name": "模板", "active": false, "children": [{"name": "噪声", "tag": "noiseobject"}]},
      {"name": "奶奶", "tag": "奶奶", "components": [{"type": "奶奶AI", "enabled": false}]},
      {"name": "Player", "tag": "Player", "layer": 2, "position": [0, 1, -30], "components": [{"type": "CharacterController", "height": 1.8, "radius": 0.3}]}
    ]})");
    put("Player", vec3(0, 1, 0));
    EXPECT_TRUE(world.find("破地板")->getComponent<三楼木板破碎>()->破碎);
    EXPECT_EQ(world.find("板3")->layer(), 8);
    // A kinematic board hangs in the air; clearing the flag hands it over to physics so that it
    // can fall.
    EXPECT_FALSE(world.find("板3")->getComponent<Rigidbody>()->isKinematic);
    EXPECT_TRUE(world.find("破地板")->getComponent<AudioSource>()->isPlaying());
    // Silenced by hand, so a sound heard after the second entry would have to come from a second
    // breaking.
    world.find("破地板")->getComponent<AudioSource>()->stop();
    put("Player", vec3(0, 1, -30));
    put("Player", vec3(0, 1, 0));
    EXPECT_FALSE(world.find("破地板")->getComponent<AudioSource>()->isPlaying()) << "the floor breaks once";

    auto* ai = world.find("奶奶")->getComponent<奶奶AI>();
    struct Case {
        const char* bell;
        int setting;
        bool heard;
    };
    // Both conditions are needed: the first bell is heard with setting 1 and not with 2, and the
    // second bell is not heard even with 1.
    for (Case c : {Case{"铃铛", 1, true}, Case{"铃铛", 2, false}, Case{"风铃", 1, false}}) {
        // Her AI is disabled and does not use the flag up, so it has to be cleared before each
        // ring.
        ai->听到声音 = false;
        world.settings().setInt(设置::奶奶, c.setting);
        // The player first goes back out of range, so that the next move is a fresh entry into the
        // bell's trigger.
        put("Player", vec3(0, 1, -30));
        put("Player", world.find(c.bell)->position());
        EXPECT_EQ(ai->听到声音, c.heard) << c.bell << " " << c.setting;
        // The count stays at 1 through three rings, so an older marker does not remain beside the
        // new one. The template below the inactive 模板 is not counted.
        EXPECT_EQ(world.findAllWithTag("noiseobject").size(), 1u) << "every ring leaves a marker";
        EXPECT_TRUE(world.find(c.bell)->getComponent<AudioSource>()->isPlaying());
    }
}
