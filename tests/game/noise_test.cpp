// Falling items: which surfaces make a noise, the single marker per hunter, who is alerted, the
// return from the void, and the vanish and return-home timers.
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/animation.h"
#include "engine/anim/animation_system.h"
#include "engine/audio/audio.h"
#include "engine/physics/physics.h"
#include "game/enemies/grandfather_ai.h"
#include "game/enemies/grandmother_ai.h"
#include "game/items/noise.h"
#include "support/world_fixture.h"

using namespace engine;

namespace {

// Fixture around one falling vase. The pointers below are null until build() has loaded the scene,
// and they belong to that scene, so a test that starts a new world has to call build() again
// before it uses them.
class NoiseTest : public fmtest::WorldTest {
protected:
    Object* vase = nullptr;
    掉落物品发声* noise = nullptr;
    奶奶AI* granny = nullptr;
    爷爷AI* grandpa = nullptr;

    // A floor ("golv", top at y 0), a table top ("Untagged", top at y 0.8, x -1..1), a void catcher
    // ("resetfloor", top at y -20), the return point, marker templates, both hunters (their steps
    // off) and a vase with its trigger child, placed at `x, y` and configured by `flags`.
    void build(float x, float y, const std::string& flags = "") {
        // Physics and audio are added before the scene is loaded, so they already exist when its
        // colliders, bodies and sound source are created.
        world.addSubsystem(std::make_unique<Physics>(world));
        world.addSubsystem(std::make_unique<Audio>(world, nullptr));
        // The vase is 0.15 high, so its underside is 0.075 below `y`. Its trigger child is 1.2
        // times as large and reaches 0.09 below, which lets it touch a surface slightly before the
        // solid box does. `flags` is pasted after the last property of 掉落物品发声, so a non-empty
        // value must begin with a comma.
        loadText(R"({"name": "noise", "assets": {"sound": {"瓷器落地": {"length": 0.3, "layers": [{"type": "noise", "gain": 0.5}]}}},
          "objects": [
          {"name": "地板", "tag": "golv", "position": [0, -0.5, 0], "scale": [40, 1, 40], "components": [{"type": "BoxCollider"}]},
          {"name": "桌面", "position": [0, 0.75, 0], "scale": [2, 0.1, 2], "components": [{"type": "BoxCollider"}]},
          {"name": "虚空", "tag": "resetfloor", "position": [0, -20.5, 0], "scale": [200, 1, 200], "components": [{"type": "BoxCollider"}]},
          {"name": "物品掉出虚空回归位置", "position": [5, 1, 5]},
          {"name": "家", "position": [-3, 0.5, 2], "rotation": [0, 45, 0]},
          {"name": "模板", "active": false, "children": [
            {"name": "噪声", "tag": "noiseobject"}, {"name": "爷爷噪声", "tag": "Grandpanoiseobject"}]},
          {"name": "奶奶", "tag": "奶奶", "components": [{"type": "奶奶AI", "enabled": false}]},
          {"name": "爷爷", "tag": "爷爷", "components": [{"type": "爷爷AI", "enabled": false}]},
          {"name": "花瓶", "tag": "vas", "position": [)" +
                 std::to_string(x) + ", " + std::to_string(y) + R"(, 0], "scale": [0.16, 0.15, 0.16],
           "components": [{"type": "BoxCollider"}, {"type": "Rigidbody"}, {"type": "AudioSource"},
             {"type": "掉落物品发声", "音频": "瓷器落地", "主物体": "/花瓶", "噪声": "/模板/噪声", "爷爷噪声": "/模板/爷爷噪声",
              "回归位置": "/家")" + flags + R"(}],
           "children": [{"name": "触发", "layer": 7, "components": [{"type": "BoxCollider", "isTrigger": true, "size": [1.2, 1.2, 1.2]}]}]}
          ]})");
        vase = world.find("花瓶");
        noise = vase->getComponent<掉落物品发声>();
        granny = world.find("奶奶")->getComponent<奶奶AI>();
        grandpa = world.find("爷爷")->getComponent<爷爷AI>();
    }
    // The two templates carry the marker tags themselves but sit under an inactive parent. A count
    // of 0 is possible because the tag search passes over them.
    size_t markers(const char* tag = "noiseobject") { return world.findAllWithTag(tag).size(); }
};

TEST_F(NoiseTest, ATableIsSilentTheFloorBelowItIsHeard) {
    world.settings().setInt("奶奶", 1);
    // x 0.5 is above the table, whose edge is at x 1. The underside starts at 1.125 and drops
    // about 0.33 onto the top at 0.8.
    build(0.5f, 1.2f);
    runFor(1.0);
    EXPECT_EQ(markers(), 0u) << "landing on the table";
    EXPECT_FALSE(granny->听到声音);
    EXPECT_FALSE(noise->掉落音频->isPlaying());

    // Pushed off the edge, it lands on the floor.
    vase->getComponent<Rigidbody>()->setVelocity(vec3(3, 0, 0));
    // A value other than 0 is planted here so that the 0 expected after the landing proves a
    // reset. The hunter's own steps are off and cannot be what changed it.
    granny->搜索时间 = 5;
    runFor(1.5);
    ASSERT_EQ(markers(), 1u);
    // Past x 1 the vase has left the table, so the one marker must come from the floor.
    EXPECT_GT(vase->position().x, 1.0f);
    const Object* m = world.findWithTag("noiseobject");
    EXPECT_LT(glm::distance(m->position(), vase->position()), 1.0f) << "where it landed";
    EXPECT_TRUE(granny->听到声音);
    EXPECT_EQ(granny->搜索时间, 0.0f);
    EXPECT_FALSE(grandpa->听到声音) << "the grandfather hears only items that say so";
    EXPECT_EQ(markers("Grandpanoiseobject"), 0u);
}

TEST_F(NoiseTest, WhoIsAlertedAndWhereTheMarkerGoes) {
    struct Case {
        const char* name;
        int grandmotherKey;
        std::string flags;
        size_t markers;
        bool grandmother;
    };
    // Marker and alert are separate results. With the key at 0, or with 奶奶听不到, the marker still
    // appears and she is not alerted; 不吸引敌人 suppresses both. A key of 2 alerts her in the same way
    // as the 1 used by the other tests.
    for (const Case& c : {Case{"in play", 2, "", 1, true}, Case{"not in play", 0, "", 1, false},
                          Case{"she cannot hear it", 1, R"(, "奶奶听不到": true)", 1, false},
                          Case{"attracts nobody", 1, R"(, "不吸引敌人": true)", 0, false}}) {
        SCOPED_TRACE(c.name);
        // The fixture is created once for the whole test, so the world is destroyed and
        // constructed again in the same place to keep markers and alerts of one case out of the
        // next. SetUp() has to follow, then the key, then build(), which also refreshes the
        // pointers left over from the destroyed world.
        world.~World();
        new (&world) World();
        SetUp();
        world.settings().setInt("奶奶", c.grandmotherKey);
        // x 3 is beside the table and above the floor, so the vase falls straight to a surface
        // that makes a noise.
        build(3, 1, c.flags);
        runFor(1.0);
        EXPECT_EQ(markers(), c.markers);
        EXPECT_EQ(granny->听到声音, c.grandmother);
    }
}

TEST_F(NoiseTest, EachImpactReplacesTheMarkersAndTheGrandfatherHearsWhenAsked) {
    world.settings().setInt("奶奶", 1);
    world.settings().setInt("爷爷", 1);
    build(3, 1, R"(, "爷爷能听到": true)");
    // Stale markers from earlier noises, one of each kind twice over.
    for (int i = 0; i < 2; ++i) {
        world.instantiate(*world.scene()->findPath("模板/噪声"), vec3(-9, 0, -9))->setActive(true);
        world.instantiate(*world.scene()->findPath("模板/爷爷噪声"), vec3(-9, 0, -9))->setActive(true);
    }
    // One step is too short for the vase to land, so both stale markers are still there to be
    // counted.
    step();
    ASSERT_EQ(markers(), 2u);
    runFor(1.0);
    EXPECT_EQ(markers(), 1u);
    EXPECT_EQ(markers("Grandpanoiseobject"), 1u);
    // The stale markers were at x -9 and the vase lands near x 3. A position above 2 shows that
    // the survivor is the new marker and not an old one that was spared.
    EXPECT_GT(world.findWithTag("noiseobject")->position().x, 2.0f);
    EXPECT_TRUE(grandpa->听到声音);

    // Picked up and dropped again elsewhere: the one marker follows.
    vase->setPosition(vec3(-4, 1, 0));
    // Moving the body does not stand for stopping it, so the speed is cleared too and the vase
    // drops straight down at x -4, again clear of the table.
    vase->getComponent<Rigidbody>()->setVelocity(vec3(0));
    runFor(1.0);
    ASSERT_EQ(markers(), 1u);
    EXPECT_LT(world.findWithTag("noiseobject")->position().x, -3.0f);
}

// The floor ends at x 20 and the catcher reaches x 100, so at x 30 the vase misses the first and
// meets the second. The fall of about 21 units takes roughly 2 s at normal gravity, which fits in
// the 3 s run.
TEST_F(NoiseTest, AnItemThatFallsOutOfTheHouseComesBack) {
    build(30, 1);  // beside the floor: it falls to the catcher
    runFor(3.0);
    // The return point is 1 above the floor and the vase drops again from there. Resting at about
    // y 0.08 it is some 0.92 away, hence the tolerance of 1.5.
    EXPECT_LT(glm::distance(vase->position(), vec3(5, 1, 5)), 1.5f) << vase->position().y;
}

TEST_F(NoiseTest, ReturnHomeAfterFifteenSecondsFixedInPlace) {
    build(3, 1, R"(, "归位": true, "固定位置": true)");
    runFor(1.0);
    EXPECT_TRUE(noise->开始计时);
    // Layer 8 marks the time spent waiting to go home; the vase is back on layer 0 once it has
    // arrived.
    EXPECT_EQ(vase->layer(), 8);
    // This brings the total to 14.5 s and the next run to 15.5 s. The wait begins with the impact,
    // a fraction of a second after the start, so the two checks lie on either side of its end.
    runFor(13.5);
    EXPECT_GT(glm::distance(vase->position(), vec3(-3, 0.5f, 2)), 1.0f) << "not before 15 s";
    runFor(1.0);
    EXPECT_LT(glm::distance(vase->position(), vec3(-3, 0.5f, 2)), 0.01f);
    // The home object is turned by 45 degrees, so this shows that the rotation is taken over along
    // with the position.
    EXPECT_NEAR(vase->euler().y, 45, 0.5f);
    EXPECT_EQ(vase->layer(), 0);
    EXPECT_TRUE(vase->getComponent<Rigidbody>()->isKinematic);
    EXPECT_FALSE(noise->开始计时);
    // Home is at y 0.5 with the floor top at 0. A body that was not kinematic would fall during
    // this second.
    runFor(1.0);
    EXPECT_LT(glm::distance(vase->position(), vec3(-3, 0.5f, 2)), 0.01f) << "fixed: it stays";
}

TEST_F(NoiseTest, AVanishingItemIsGoneAfterItsTime) {
    build(3, 1, R"(, "发声后消失": true, "消失时间": 4)");
    runFor(3.0);
    // The item is looked up by name because `vase` must not be used once the object may be gone.
    // The checks at 3 s and 5.5 s enclose the configured 4 s.
    EXPECT_NE(world.find("花瓶"), nullptr);
    runFor(2.5);
    EXPECT_EQ(world.find("花瓶"), nullptr);
}

}  // namespace

namespace {

class DropSoundTest : public fmtest::WorldTest {};

TEST_F(DropSoundTest, TheFloorMakesTheFigureLookButAlertsNobody) {
    // The grandmother is in play here, so her silence at the end is due to 掉落发声 and not to a key
    // that leaves her out.
    world.settings().setInt("奶奶", 1);
    world.addSubsystem(std::make_unique<Physics>(world));
    world.addSubsystem(std::make_unique<Audio>(world, nullptr));
    world.addSubsystem(std::make_unique<AnimationSystem>());
    loadText(R"({"name": "drop", "assets": {"clip": {"idle": {"length": 1, "wrap": "loop"}, "Look": {"length": 1, "wrap": "loop"}},
        "sound": {"咚": {"length": 0.3, "layers": [{"type": "noise", "gain": 0.5}]}}},
      "objects": [
      {"name": "地板", "tag": "golv", "position": [0, -0.5, 0], "scale": [20, 1, 20], "components": [{"type": "BoxCollider"}]},
      {"name": "奶奶像", "components": [{"type": "Animation", "clips": ["idle", "Look"]}]},
      {"name": "奶奶", "tag": "奶奶", "components": [{"type": "奶奶AI", "enabled": false}]},
      {"name": "罐子", "position": [0, 1, 0], "scale": [0.2, 0.2, 0.2], "components": [
        {"type": "BoxCollider"}, {"type": "Rigidbody"}, {"type": "AudioSource", "clip": "咚"},
        {"type": "掉落发声", "奶奶动画": "/奶奶像"}],
       "children": [{"name": "触发", "layer": 7, "components": [{"type": "BoxCollider", "isTrigger": true, "size": [1.2, 1.2, 1.2]}]}]}]})");
    auto* figure = world.find("奶奶像")->getComponent<Animation>();
    // After two steps the jar, dropped from y 1, is still in the air, so the figure must still be
    // idle.
    step(2);
    EXPECT_TRUE(figure->isPlaying("idle"));
    bool heard = false;
    // The sound lasts 0.3 s and can be over before the loop ends, so it is polled after each step.
    // The "Look" clip loops and can be checked once afterwards.
    for (int i = 0; i < 90; ++i) {
        step();
        heard |= world.find("罐子")->getComponent<AudioSource>()->isPlaying();
    }
    EXPECT_TRUE(heard);
    EXPECT_TRUE(figure->isPlaying("Look"));
    EXPECT_TRUE(world.findAllWithTag("noiseobject").empty());
    EXPECT_FALSE(world.find("奶奶")->getComponent<奶奶AI>()->听到声音);
}

}  // namespace
