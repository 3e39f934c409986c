// What surrounds a knock-out, in small scenes: the ice statue that bursts once on a wooden floor
// and calls the grandparents, the stick on the corpse and statue, the car that runs them over,
// the sauna volume with its plank, and the enemies' footsteps by surface.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/anim/animation.h"
#include "engine/anim/animation_system.h"
#include "engine/audio/audio.h"
#include "engine/core/scene.h"
#include "engine/physics/physics.h"
#include "game/enemies/aftermath.h"
#include "game/enemies/grandfather_ai.h"
#include "game/enemies/grandmother_ai.h"

using namespace engine;

namespace {

// A world of its own per case, so tables can build the same scene under other settings.
struct Stage {
    World world;
    // Both levels are stored before a scene is loaded, so components find them from the start.
    // Level 0 means that grandparent is not in play.
    explicit Stage(int grandmother = 1, int grandfather = 0) {
        world.setAssetsDir(std::string(FM_SOURCE_DIR) + "/assets");
        world.settings().setInt("奶奶", grandmother);
        world.settings().setInt("爷爷", grandfather);
        world.addSubsystem(std::make_unique<Physics>(world));
        world.addSubsystem(std::make_unique<AnimationSystem>());
        world.addSubsystem(std::make_unique<Audio>(world, nullptr));
    }
    void load(const std::string& text) {
        SceneLoader loader(world);
        world.enterScene(loader.loadText(text, "aftermath"));
    }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.runFrame(1.0 / 60.0);
    }
    void runFor(double seconds) {
        // The small slack in the loop keeps rounding in the summed frame times from adding a
        // frame: 0.1 seconds is 6 frames, not 7.
        const double end = world.time().time() + seconds;
        while (world.time().time() + 1e-9 < end) world.runFrame(1.0 / 60.0);
    }
    Object* find(const char* name) { return world.find(name); }
    // Objects under an inactive parent are not counted. The marker templates carry the same tags,
    // yet two copies give a count of 2.
    size_t count(const char* tag) { return world.findAllWithTag(tag).size(); }
};

// A wooden floor, the marker templates, both grandparents (their own steps off) and, under the
// inactive templates holder, a statue and a corpse as the knock-out copies them.
const char* kStatueScene = R"({"name": "statue", "assets": {"sound": {"碎": {"length": 0.5, "layers": [{"type": "noise"}]}}},
  "objects": [
  {"name": "地板", "tag": "golv", "position": [0, -0.5, 0], "scale": [30, 1, 30], "components": [{"type": "BoxCollider"}]},
  {"name": "模板", "active": false, "children": [
    {"name": "噪声", "tag": "noiseobject"}, {"name": "爷爷噪声", "tag": "Grandpanoiseobject"},
    {"name": "冰雕", "layer": 7, "components": [
      {"type": "BoxCollider", "isTrigger": true, "size": [0.8, 0.5, 0.8]},
      {"type": "AudioSource", "clip": "碎"},
      {"type": "敌人冰雕", "主物体": "/模板/冰雕", "扫帚": "/模板/冰雕/扫帚", "棒子": "/模板/冰雕/棒子",
       "下半身": "/模板/冰雕/模型/下半身", "上半身": "/模板/冰雕/模型/上半身", "头": "/模板/冰雕/模型/头",
       "左手": "/模板/冰雕/模型/左手", "右手": "/模板/冰雕/模型/右手", "破碎声音": "/模板/冰雕",
       "噪声": "/模板/噪声", "爷爷噪声": "/模板/爷爷噪声"}],
     "children": [
      {"name": "模型", "children": [
        {"name": "下半身", "position": [0, 0.45, 0], "scale": [0.5, 0.8, 0.45],
         "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider"}]},
        {"name": "上半身", "position": [0, 1.2, 0], "scale": [0.4, 0.3, 0.32],
         "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "MeshCollider", "mesh": "capsule", "convex": true, "enabled": false}]},
        {"name": "头", "position": [0, 1.65, 0], "scale": [0.26, 0.26, 0.26],
         "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "SphereCollider"}]},
        {"name": "左手", "position": [-0.33, 1.15, 0], "scale": [0.1, 0.4, 0.1],
         "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider"}]},
        {"name": "右手", "position": [0.33, 1.15, 0], "scale": [0.1, 0.4, 0.1],
         "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider"}]}]},
      {"name": "棒子", "position": [0.5, 0.03, 0.2]},
      {"name": "扫帚", "tag": "扫帚", "active": false, "position": [-0.5, 0.03, 0.2]}]},
    {"name": "尸体", "components": [{"type": "敌人尸体", "棒子": "/模板/尸体/棒子", "扫帚": "/模板/尸体/扫帚"}],
     "children": [{"name": "棒子"}, {"name": "扫帚", "tag": "扫帚", "active": false}]}]},
  {"name": "奶奶", "tag": "奶奶", "components": [{"type": "奶奶AI", "enabled": false}]},
  {"name": "爷爷", "tag": "爷爷", "components": [{"type": "爷爷AI", "enabled": false}]}
  ]})";

Object* copyOf(Stage& s, const char* path, vec3 at) {
    // References within the copied tree point into the copy, which is why the tests can reach a
    // statue's own pieces through its component. The marker templates lie outside that tree.
    Object* copy = s.world.instantiate(*s.world.scene()->findPath(path), at);
    // The copy is switched on explicitly, so a test does not depend on the state of the inactive
    // templates it came from.
    copy->setActive(true);
    return copy;
}

TEST(EnemyAftermath, TheStatueBurstsOnceOnTheFloorAndItsPiecesFall) {
    Stage s(1, 1);
    s.load(kStatueScene);
    // Stale markers of earlier noises, somewhere else.
    for (int i = 0; i < 2; ++i) copyOf(s, "模板/噪声", vec3(-8, 0, -8));
    copyOf(s, "模板/爷爷噪声", vec3(-8, 0, -8));

    // Held in the air it stays whole: the pieces are kinematic.
    Object* statue = copyOf(s, "模板/冰雕", vec3(2, 3, 0));
    // The component's references stay valid after the burst, so the same pointer serves for the
    // checks before and after it.
    auto* ice = statue->getComponent<敌人冰雕>();
    s.runFor(0.5);
    ASSERT_FALSE(ice->破碎);
    // The head sits 1.65 above the root and the root is at 3, so 4.65 means it has not dropped.
    EXPECT_NEAR(ice->头->position().y, 4.65f, 1e-3f);
    // Only the two stale markers are there, so the statue has made no noise yet.
    EXPECT_EQ(s.count("noiseobject"), 2u);

    // The floor's top is at y 0. At height 3 the statue's trigger, 0.5 tall, was clear of it; at 0
    // the two overlap.
    statue->setPosition(vec3(2, 0, 0));
    s.runFor(0.1);
    ASSERT_TRUE(ice->破碎);
    EXPECT_TRUE(ice->破碎声音->isPlaying());
    Object* pieces[] = {ice->下半身.get(), ice->上半身.get(), ice->头.get(), ice->左手.get(), ice->右手.get()};
    for (Object* p : pieces) {
        SCOPED_TRACE(p->name());
        EXPECT_FALSE(p->getComponent<Rigidbody>()->isKinematic);
        // The pieces began under the model node, so this parent shows that the burst moved them.
        EXPECT_EQ(p->parent(), statue) << "re-parented to the statue's root";
        EXPECT_EQ(p->layer(), 9);
    }
    EXPECT_EQ(ice->棒子->layer(), 9);
    // The scene has this collider disabled, so finding it enabled proves the burst switched it on.
    EXPECT_TRUE(ice->上半身->getComponent<MeshCollider>()->enabled());
    // One marker of each kind, where the statue stands.
    ASSERT_EQ(s.count("noiseobject"), 1u);
    ASSERT_EQ(s.count("Grandpanoiseobject"), 1u);
    // The stale markers lay at (-8, 0, -8). With a count of one and this position, the old ones
    // are gone and the one left is new.
    EXPECT_LT(glm::distance(s.world.findWithTag("noiseobject")->position(), vec3(2, 0, 0)), 1e-3f);
    EXPECT_LT(glm::distance(s.world.findWithTag("Grandpanoiseobject")->position(), vec3(2, 0, 0)), 1e-3f);

    s.runFor(1.5);
    // The hands hung free and drop to the floor; nothing falls through it.
    EXPECT_LT(ice->左手->position().y, 0.3f);
    EXPECT_LT(ice->右手->position().y, 0.3f);
    // A piece's position is its centre, so one resting on the floor stays above 0. A negative
    // height would mean it fell through.
    for (Object* p : pieces) EXPECT_GT(p->position().y, 0.0f) << p->name();

    // Touching a floor again does nothing more: no new markers, nobody called.
    auto* granny = s.find("奶奶")->getComponent<奶奶AI>();
    // The burst has already called her, so the flag is cleared to make a second call visible.
    granny->听到声音 = false;
    // This brings the count to 2. A second burst would replace both markers with one, so the 2
    // expected below shows that none happened.
    copyOf(s, "模板/噪声", vec3(-8, 0, -8));
    // A new object with the floor's tag, placed where the statue stands, gives the trigger a fresh
    // contact instead of the one it already had.
    Object* board = s.world.createObject("木板");
    board->setTag("golv");
    board->setPosition(vec3(2, 0, 0));
    board->addComponent<BoxCollider>();
    s.runFor(0.3);
    EXPECT_EQ(s.count("noiseobject"), 2u);
    EXPECT_FALSE(granny->听到声音);
}

// Runs the burst under several pairs of levels, each in a new world. In the table the grandmother
// hears it at level 1 but not at 0 or 2, while the grandfather hears it at 1 and 2 but not at 0.
TEST(EnemyAftermath, WhoTheBurstingStatueCalls) {
    struct Case {
        int grandmother, grandfather;
        bool grandmotherHears, grandfatherHears;
    };
    for (const Case& c : {Case{1, 0, true, false}, Case{2, 1, false, true}, Case{1, 2, true, true}, Case{0, 0, false, false},
                          Case{2, 0, false, false}}) {
        SCOPED_TRACE("奶奶 " + std::to_string(c.grandmother) + ", 爷爷 " + std::to_string(c.grandfather));
        Stage s(c.grandmother, c.grandfather);
        s.load(kStatueScene);
        // Placed on the floor from the start, so the burst comes within the first frames.
        copyOf(s, "模板/冰雕", vec3(0, 0, 0));
        s.runFor(0.2);
        EXPECT_EQ(s.find("奶奶")->getComponent<奶奶AI>()->听到声音, c.grandmotherHears);
        EXPECT_EQ(s.find("爷爷")->getComponent<爷爷AI>()->听到声音, c.grandfatherHears);
        // The markers go down whoever is in play.
        EXPECT_EQ(s.count("noiseobject"), 1u);
        EXPECT_EQ(s.count("Grandpanoiseobject"), 1u);
    }
}

// The stick shows at grandmother level 1 and is hidden at 0 and 2, on the corpse and the statue
// alike.
TEST(EnemyAftermath, CorpseAndStatueShowTheStickOnlyForTheStickGrandmother) {
    for (int key : {0, 1, 2}) {
        SCOPED_TRACE("奶奶 " + std::to_string(key));
        Stage s(key);
        s.load(kStatueScene);
        Object* corpse = copyOf(s, "模板/尸体", vec3(5, 0, 5));
        // Height 2 keeps the statue's trigger off the floor.
        Object* statue = copyOf(s, "模板/冰雕", vec3(-5, 2, 5));
        // No frame has run since the copies were made, so the stick must already be set when
        // copying and activating return.
        EXPECT_EQ(corpse->getComponent<敌人尸体>()->棒子->activeSelf(), key == 1);
        EXPECT_EQ(statue->getComponent<敌人冰雕>()->棒子->activeSelf(), key == 1);
    }
}

// The car's front volume, a grandmother and a grandfather whose hit colliders sit below their
// tagged roots, and a "mauldra" collider that belongs to nobody (a disguise).
TEST(EnemyAftermath, TheCarRunsOverWhoeverOwnsTheColliderItHits) {
    Stage s(1, 1);
    // The car starts at x 30, away from the others. The grandmother also has an untagged collider
    // beside her tagged one, and the grandfather's sits two levels below his root, so the owner
    // has to be found by going up the parents.
    s.load(R"({"name": "car", "objects": [
      {"name": "车头", "position": [30, 1, 0], "components": [{"type": "Rigidbody", "isKinematic": true},
        {"type": "BoxCollider", "isTrigger": true, "size": [2, 1.5, 1]}, {"type": "撞死奶奶"}]},
      {"name": "奶奶", "tag": "奶奶", "position": [0, 0, 0], "components": [{"type": "奶奶AI", "enabled": false}],
       "children": [{"name": "衣服", "position": [0, 0.9, 0], "components": [{"type": "SphereCollider", "radius": 0.3}]},
                    {"name": "身体碰撞", "tag": "mauldra", "position": [0, 0.9, 0], "components": [{"type": "CapsuleCollider", "radius": 0.25, "height": 1.6}]}]},
      {"name": "爷爷", "tag": "爷爷", "position": [0, 0, 8], "components": [{"type": "爷爷AI", "enabled": false}],
       "children": [{"name": "模型", "children": [
         {"name": "碰撞", "tag": "granpa", "position": [0, 0.9, 0], "components": [{"type": "CapsuleCollider", "radius": 0.25, "height": 1.6}]}]}]},
      {"name": "伪装", "tag": "mauldra", "position": [0, 0.9, -8], "components": [{"type": "SphereCollider"}]}
    ]})");
    auto* granny = s.find("奶奶")->getComponent<奶奶AI>();
    auto* grandpa = s.find("爷爷")->getComponent<爷爷AI>();
    Object* car = s.find("车头");
    // Moves the car in one jump and then runs six frames, giving the physics time to report the
    // overlap.
    auto driveTo = [&](vec3 p) {
        car->setPosition(p);
        s.runFor(0.1);
    };
    // The disguise comes first because the flags are not reset between drives: after the
    // grandmother is hit, her flag could no longer show that this collider was ignored.
    driveTo(vec3(0, 1, -8));
    EXPECT_FALSE(granny->被枪杀) << "a collider under no grandmother";
    driveTo(vec3(0, 1, 0));
    EXPECT_TRUE(granny->被枪杀);
    // The grandfather stands 8 away, and the front volume is 1 deep, so only a hit passed to the
    // wrong owner could set his flag here.
    EXPECT_FALSE(grandpa->被枪杀);
    driveTo(vec3(0, 1, 8));
    EXPECT_TRUE(grandpa->被枪杀);
}

// Both grandparents stand inside the room's volume from the start, with the plank up. The raw
// pointers refer to objects in the stage's world and are good only as long as the stage lives.
class SaunaTest : public ::testing::Test {
protected:
    std::unique_ptr<Stage> s;
    Object* plank = nullptr;
    奶奶AI* granny = nullptr;
    爷爷AI* grandpa = nullptr;

    void SetUp() override {
        s = std::make_unique<Stage>(1, 1);
        // The volume spans x and z from -2 to 2 and y from 0 to 2. The body colliders at x -1 and
        // x 1 reach from 0.1 to 1.7 in height, so both lie inside it.
        s->load(R"({"name": "sauna", "objects": [
          {"name": "木板", "tag": "桑拿房木板起来"},
          {"name": "桑拿房", "layer": 7, "position": [0, 1, 0], "components": [
            {"type": "BoxCollider", "isTrigger": true, "size": [4, 2, 4]}, {"type": "敌人进入桑拿房", "桑拿房木板": "/木板"}]},
          {"name": "奶奶", "tag": "奶奶", "position": [-1, 0, 0], "components": [{"type": "奶奶AI", "enabled": false}],
           "children": [{"name": "身体碰撞", "tag": "mauldra", "position": [0, 0.9, 0], "components": [{"type": "CapsuleCollider", "radius": 0.25, "height": 1.6}]}]},
          {"name": "爷爷", "tag": "爷爷", "position": [1, 0, 1], "components": [{"type": "爷爷AI", "enabled": false}],
           "children": [{"name": "模型", "children": [
             {"name": "碰撞", "tag": "granpa", "position": [0, 0.9, 0], "components": [{"type": "CapsuleCollider", "radius": 0.25, "height": 1.6}]}]}]}
        ]})");
        plank = s->find("木板");
        granny = s->find("奶奶")->getComponent<奶奶AI>();
        grandpa = s->find("爷爷")->getComponent<爷爷AI>();
    }
    // The plank's tag is its state. Nothing is moved, so a test can change the state between two
    // frames.
    void lower(bool down) { plank->setTag(down ? "桑拿房木板放下" : "桑拿房木板起来"); }
};

TEST_F(SaunaTest, InsideCountsOnlyWithThePlankDown) {
    s->runFor(0.2);
    EXPECT_FALSE(granny->在桑拿房内);
    EXPECT_FALSE(grandpa->在桑拿房内);

    // Both were in the volume before the plank came down, so being inside has to be noticed while
    // they stay, not only as they enter.
    lower(true);
    s->runFor(0.2);
    EXPECT_TRUE(granny->在桑拿房内);
    EXPECT_TRUE(grandpa->在桑拿房内);

    // Raising the plank frees both on the very next frame, timers and all.
    granny->在桑拿房时间 = 12;
    grandpa->在桑拿房时间 = 12;
    lower(false);
    // A single frame, so both the flags and the timers must be cleared at once and not after some
    // delay.
    s->step();
    EXPECT_FALSE(granny->在桑拿房内);
    EXPECT_FALSE(grandpa->在桑拿房内);
    EXPECT_EQ(granny->在桑拿房时间, 0.0f);
    EXPECT_EQ(grandpa->在桑拿房时间, 0.0f);
}

TEST_F(SaunaTest, LeavingTheVolumeEndsItEvenWithThePlankDown) {
    lower(true);
    s->runFor(0.2);
    ASSERT_TRUE(granny->在桑拿房内);
    // Well outside the volume, which ends at 2. The plank stays down, so only leaving can clear
    // the flag.
    granny->object()->setPosition(vec3(10, 0, 10));
    s->runFor(0.2);
    EXPECT_FALSE(granny->在桑拿房内);
    // The two are tracked apart: one leaving must not free the other.
    EXPECT_TRUE(grandpa->在桑拿房内) << "he is still in";
}

TEST_F(SaunaTest, AGrandparentNotInPlayIsLeftAlone) {
    // The level is changed after loading, so it has to be read while the game runs and not only at
    // the start.
    s->world.settings().setInt("奶奶", 0);
    granny->在桑拿房内 = true;
    granny->在桑拿房时间 = 5;
    grandpa->在桑拿房时间 = 5;
    // The plank is up, which would clear the flag and the timer of a grandparent in play. Hers
    // must keep their values.
    s->step();
    EXPECT_TRUE(granny->在桑拿房内);
    EXPECT_EQ(granny->在桑拿房时间, 5.0f);
    // His timer was cleared in the same frame, which proves the room's component ran and passed
    // her over on purpose.
    EXPECT_EQ(grandpa->在桑拿房时间, 0.0f);
}

// A model over strips of floor, one surface each; its clips last long enough that every step
// played is still sounding when counted.
class FootstepTest : public ::testing::Test {
protected:
    std::unique_ptr<Stage> s;
    Object* model = nullptr;
    敌人走路声* steps = nullptr;

    // Uses the default levels, as the footsteps are tested on a model without a grandparent's AI.
    void SetUp() override {
        s = std::make_unique<Stage>();
        // The strips are 2 wide and 3 apart, so the model's x picks exactly one. Their tops are at
        // y 0, except the deep one at -1. The probe point sits 0.3 above the model's feet, which
        // puts that top 1.3 below it, just beyond the reach of 1.2.
        s->load(R"({"name": "steps", "assets": {
            "sound": {"木1": {"length": 5, "layers": [{"type": "noise"}]}, "木2": {"length": 5, "layers": [{"type": "noise"}]},
                      "水1": {"length": 5, "layers": [{"type": "noise"}]}, "土1": {"length": 5, "layers": [{"type": "noise"}]}},
            "clip": {"走": {"length": 0.9, "wrap": "loop", "events": [{"time": 0.05, "function": "脚步声"}, {"time": 0.5, "function": "脚步声"}]}}},
          "objects": [
          {"name": "golv", "tag": "golv", "position": [0, -0.5, 0], "scale": [2, 1, 2], "components": [{"type": "BoxCollider"}]},
          {"name": "发声", "tag": "发声", "position": [3, -0.5, 0], "scale": [2, 1, 2], "components": [{"type": "BoxCollider"}]},
          {"name": "grus", "tag": "grus", "position": [6, -0.5, 0], "scale": [2, 1, 2], "components": [{"type": "BoxCollider"}]},
          {"name": "water", "tag": "water", "position": [9, -0.5, 0], "scale": [2, 1, 2], "components": [{"type": "BoxCollider"}]},
          {"name": "Untagged", "position": [12, -0.5, 0], "scale": [2, 1, 2], "components": [{"type": "BoxCollider"}]},
          {"name": "elevator", "tag": "elevator", "position": [15, -0.5, 0], "scale": [2, 1, 2], "components": [{"type": "BoxCollider"}]},
          {"name": "loose", "tag": "golv", "layer": 8, "position": [18, -0.5, 0], "scale": [2, 1, 2], "components": [{"type": "BoxCollider"}]},
          {"name": "deep", "tag": "golv", "position": [21, -1.5, 0], "scale": [2, 1, 2], "components": [{"type": "BoxCollider"}]},
          {"name": "MauldraTest6", "components": [
            {"type": "Animation", "clips": ["走"], "playAutomatically": false},
            {"type": "AudioSource"},
            {"type": "敌人走路声", "检测脚下": "/MauldraTest6/检测脚下", "奶奶脚步声": ["木1", "木2"],
             "奶奶水上脚步声": ["水1"], "奶奶泥土脚步声": ["土1"]}],
           "children": [{"name": "检测脚下", "position": [0, 0.3, 0]}]}
        ]})");
        model = s->find("MauldraTest6");
        steps = model->getComponent<敌人走路声>();
    }
    // Lists the one-shot sounds still playing, read from the audio source's state dump. If the
    // dump has no such entry, the result is a JSON null, whose size is 0, so silence reads the
    // same either way.
    nlohmann::json shots() {
        nlohmann::json d;
        model->getComponent<AudioSource>()->dumpState(d);
        return d["oneShots"];
    }
};

TEST_F(FootstepTest, TheGroundUnderTheFeetChoosesTheSound) {
    // A layer mask: -425 is the complement of 424, which is 256 + 128 + 32 + 8, so layers 3, 5, 7
    // and 8 are left out. The loose strip is on layer 8 and therefore gives no sound despite its
    // floor tag.
    EXPECT_EQ(steps->剔除图层, -425);
    struct Case {
        float x;
        const char* ground;
        const char* expect;  // a clip name's first character, or "" for silence
    };
    for (const Case& c : {Case{0, "golv", "木"}, Case{3, "发声", "木"}, Case{6, "grus", "土"}, Case{9, "water", "水"},
                          Case{12, "untagged", ""}, Case{15, "another tag", ""}, Case{18, "a loose prop's layer", ""},
                          Case{21, "more than 1.2 m down", ""}}) {
        SCOPED_TRACE(c.ground);
        // The clips last 5 seconds, so without this the previous case's step would still be in the
        // list and be counted again.
        model->getComponent<AudioSource>()->stop();
        model->setPosition(vec3(c.x, 0, 0));
        s->step();
        // Called directly, under the same name as the walk clip's events, so the ground is tested
        // without an animation.
        steps->脚步声();
        s->step();
        const nlohmann::json played = shots();
        // An empty expectation has the terminator as its first character. Such a case must play
        // nothing at all.
        if (!*c.expect) {
            EXPECT_EQ(played.size(), 0u);
            continue;
        }
        ASSERT_EQ(played.size(), 1u);
        // rfind at position 0 tests for a prefix, so on wood either of the two clips is accepted.
        EXPECT_EQ(played[0]["clip"].get<std::string>().rfind(c.expect, 0), 0u) << played[0]["clip"];
    }
}

TEST_F(FootstepTest, TheWalkClipStepsTwiceACycle) {
    model->getComponent<Animation>()->play("走");
    // Two cycles of 0.9 seconds, with steps at 0.05, 0.5, 0.95 and 1.4. The next would come at
    // 1.85, after the end. The first sound lasts until 5.05, so the four are still playing when
    // counted.
    s->runFor(1.8);
    EXPECT_EQ(shots().size(), 4u);
}

}  // namespace
