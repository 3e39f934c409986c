// The player's death and wounds: the death sequence for each cause (held item dropped to the
// floor, one corpse pushed over, the hand rig on the corpse's eyes, the next morning 3 s later),
// a fatal landing going through it, and the wound overlay and the rat bite's colour fringing.
#include <cmath>

#include "engine/anim/animation.h"
#include "engine/anim/animation_system.h"
#include "engine/audio/audio.h"
#include "engine/physics/physics.h"
#include "engine/render/components.h"
#include "engine/ui/ui.h"
#include "game/day_support.h"
#include "game/house/day_controller.h"
#include "game/items/hand_item.h"
#include "game/items/pickup.h"
#include "game/player/hiding.h"
#include "game/player/player_control.h"
#include "game/player/player_death.h"

using namespace engine;

namespace {

// An attacker: hosts the death sequence on its own object, as the hunters do.
class 攻击者 : public Component {};

// The floor box is 1 high and centred at y -0.5, so its top is y 0. The controller's foot is at
// 0.6 + 0.63 - 2.45 / 2 = 0.005, so the player starts standing. The 90° turn keeps the player's
// own x apart from the world's x, which lets the push on the corpse be told from one along the
// world axis. Templates hang under an inactive parent, and clones of them carry "(Clone)" in their
// names.
const char* kDeathScene = R"({
  "assets": {
    "sound": {"摔": {"length": 0.5, "layers": [{"type": "noise", "color": "brown", "gain": 0.5}]}},
    "clip": {"playerHurt": {"length": 0.5, "curves": [{"property": "position", "keys": [[0, [0, 0, 0]], [0.5, [0, 0, 0]]]}]}}
  },
  "objects": [
    {"name": "floor", "tag": "golv", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [60, 1, 60]}]},
    {"name": "游戏控制.2", "components": [
      {"type": "开始新一天", "玩家": "/主角/Player", "手上的物品": "/手上的物品", "拾取": "/玩家交互"},
      {"type": "玩家死亡", "玩家": "/主角/Player", "玩家尸体": "/模板/玩家尸体", "手上的物品": "/手上的物品", "拾取": "/玩家交互",
       "摔死音频": "/摔死音频", "掉落音频": "/掉落音频", "玩家摄像头动画": "/镜头晃动", "血幕": "/界面/血幕", "视野": "/视野"}]},
    {"name": "主角", "children": [
      {"name": "Player", "tag": "Player", "layer": 2, "position": [3, 0.6, 2], "rotation": [0, 90, 0], "components": [
        {"type": "CharacterController", "height": 2.45, "center": [0, 0.63, 0]},
        {"type": "玩家控制", "游戏控制": "/游戏控制.2", "摄像机": "/主角/Player/Main Camera", "玩家身体": "/主角/Player",
         "玩家组件": "/主角/Player", "重力加速度": 2.5}],
       "children": [
        {"name": "Main Camera", "layer": 3, "position": [0, 1.6, 0], "children": [{"name": "丢弃位置", "position": [0, -0.25, 0.8]}]}]}]},
    {"name": "手上的物品", "components": [{"type": "手上的物品", "摄像机": "/主角/Player/Main Camera"}], "children": [
      {"name": "手上的锤子", "active": false}]},
    {"name": "玩家交互", "components": [
      {"type": "拾取", "E": "/界面/E", "物品名字": "/界面/物品名字", "需求": "/界面/需求", "丢弃位置": "/主角/Player/Main Camera/丢弃位置",
       "手上的锤子": "/手上的物品/手上的锤子", "丢弃锤子": "/模板/丢弃锤子", "游戏控制": "/游戏控制.2"}]},
    {"name": "模板", "active": false, "children": [
      {"name": "丢弃锤子", "tag": "hammer", "components": [
        {"type": "Rigidbody", "mass": 1}, {"type": "BoxCollider", "size": [0.3, 0.1, 0.1]}]},
      {"name": "玩家尸体", "layer": 9, "components": [
        {"type": "Rigidbody", "mass": 20}, {"type": "CapsuleCollider", "center": [0, 0.44, 0], "radius": 0.3, "height": 1.7},
        {"type": "主角尸体施力"}],
       "children": [{"name": "玩家眼睛", "position": [0, 1.25, 0]}]}]},
    {"name": "摔死音频", "components": [{"type": "AudioSource", "clip": "摔"}]},
    {"name": "掉落音频", "components": [{"type": "AudioSource", "clip": "摔", "volume": 0.8, "loop": true}]},
    {"name": "镜头晃动", "components": [{"type": "Animation", "clips": ["playerHurt"], "playAutomatically": false}]},
    {"name": "视野", "components": [{"type": "PostProcessVolume", "profile": {"hasChromaticAberration": true}}]},
    {"name": "界面", "components": [{"type": "Canvas"}], "children": [
      {"name": "血幕", "components": [{"type": "FadePanel", "color": [0.6, 0, 0, 0]}]},
      {"name": "E", "components": [{"type": "UiRect"}, {"type": "Image"}]},
      {"name": "物品名字", "components": [{"type": "UiRect"}, {"type": "Text", "text": "Hammer"}]},
      {"name": "需求", "components": [{"type": "UiRect"}, {"type": "Text", "text": "I need a key"}]}]}
  ]
})";

// Holds one world with the scene above, already past the opening, so each test starts with a live
// player under control and the day count at 0.
class DeathTest : public fmtest::WorldTest {
protected:
    Object *ctl = nullptr, *player = nullptr;
    开始新一天* day = nullptr;
    玩家死亡* death = nullptr;
    拾取* pickup = nullptr;
    玩家控制* control = nullptr;
    FadePanel* blood = nullptr;

    // The order matters: the class-wide flags are cleared first, the subsystems are added before
    // the scene loads, and the opening is run before the player is looked up. Time advances by the
    // physics step, so each frame is one fixed step.
    void SetUp() override {
        WorldTest::SetUp();
        dt = Time::kFixedStep;
        // These three flags are static and outlive the world, so a death or pause from an earlier
        // test would otherwise carry over into this one.
        开始新一天::暂停游戏 = false;
        玩家死亡::玩家死亡判断 = false;
        躲藏模块::躲藏 = false;
        world.addSubsystem(std::make_unique<Physics>(world));
        world.addSubsystem(std::make_unique<AnimationSystem>());
        world.addSubsystem(std::make_unique<Audio>(world, nullptr));
        fmtest::addFeed(world);
        loadText(kDeathScene);
        ctl = world.find("游戏控制.2");
        day = ctl->getComponent<开始新一天>();
        death = ctl->getComponent<玩家死亡>();
        pickup = world.find("玩家交互")->getComponent<拾取>();
        blood = world.find("血幕")->getComponent<FadePanel>();
        // The opening hands the player over after 12.5 s.
        runFor(13);
        player = world.find("Player");
        // A fatal failure here makes the test body be skipped, so no test goes on with a null
        // player or control.
        ASSERT_NE(player, nullptr);
        control = player->getComponent<玩家控制>();
        ASSERT_FALSE(玩家死亡::玩家死亡判断);
    }
    // Runs after a failed ASSERT too, so the time scale is back at 1 whichever way the test ended.
    void TearDown() override { world.time().setTimeScale(1); }

    // Matches the clone's full name, which leaves the template out, and skips objects that are
    // already destroyed but still listed in the scene.
    int corpses() {
        int n = 0;
        for (auto& o : world.scene()->objects())
            if (o->name() == "玩家尸体(Clone)" && !o->destroyed()) ++n;
        return n;
    }
    // The named object must exist and carry a Text, since neither lookup is checked.
    std::string text(const char* name) { return world.find(name)->getComponent<Text>()->text; }
};

enum class Cause { 摔死, 死亡, 攻击 };
// One row per way to die. fallSound says whether the landing sound must be playing, windSilenced
// whether the falling wind and the player's own wind volume must both be at 0.
struct CauseCase {
    Cause cause;
    bool fallSound, windSilenced;
};
class DeathCause : public DeathTest, public ::testing::WithParamInterface<CauseCase> {};

// Checks the same death three times over: first the state right after the call with no step run,
// then the push, then the morning at 3 s, and last that no second morning follows.
TEST_P(DeathCause, OneDeathAndTheNextMorningThreeSecondsLater) {
    const CauseCase c = GetParam();
    auto* wind = world.find("掉落音频")->getComponent<AudioSource>();
    // The wind plays at the scene's volume of 0.8 and the control's value is set to 0.7, so both a
    // silenced and an untouched wind can be recognised afterwards.
    wind->play();
    auto* fallSound = world.find("摔死音频")->getComponent<AudioSource>();
    control->下落音频音量 = 0.7f;
    // Holding an item takes both parts: the flag in the pickup and the visible model in the hand.
    pickup->有锤子 = true;
    pickup->手上的锤子->setActive(true);
    // Position and axes are taken before the death, because the player is switched off by it and a
    // new morning follows within the test.
    const vec3 stood = player->position();
    const vec3 side = player->right(), ahead = player->forward();

    // The first two causes are plain calls. The attack instead runs the delay sequence on a
    // separate object, so the sequence must work without being hosted by the death component.
    switch (c.cause) {
    case Cause::摔死: death->摔死模块(); break;
    case Cause::死亡: death->死亡模块(); break;
    case Cause::攻击: {
        auto* attacker = world.createObject("attacker")->addComponent<攻击者>();
        attacker->startSequence(death->死亡延迟());
        break;
    }
    }
    // The first step runs at once.
    EXPECT_TRUE(玩家死亡::玩家死亡判断);
    EXPECT_FALSE(player->activeSelf());
    EXPECT_EQ(fallSound->isPlaying(), c.fallSound);
    EXPECT_EQ(wind->getVolume(), c.windSilenced ? 0.0f : 0.8f);
    EXPECT_EQ(control->下落音频音量, c.windSilenced ? 0.0f : 0.7f);
    EXPECT_FALSE(pickup->有锤子);
    EXPECT_FALSE(pickup->E->activeSelf());
    EXPECT_EQ(text("物品名字"), "");
    EXPECT_EQ(text("需求"), "");
    ASSERT_EQ(corpses(), 1);
    Object* corpse = world.find("玩家尸体(Clone)");
    // No step has run since the clone was made, so physics cannot have moved it and the tight
    // tolerance holds.
    EXPECT_LT(glm::length(corpse->position() - stood), 1e-4f);
    EXPECT_EQ(world.find("手上的物品")->getComponent<手上的物品>()->摄像机.get(), corpse->findChild("玩家眼睛"));

    // The velocity is read after physics has had two steps to act on the push.
    step(2);
    auto* body = corpse->getComponent<Rigidbody>();
    EXPECT_GT(glm::dot(body->velocity(), side), 0.2f) << "pushed along its own x";

    // The two steps plus 2.9 s stay short of 3 s, and the next 0.15 s goes past it, which pins the
    // morning between the two checks.
    runFor(2.9);
    EXPECT_EQ(day->天数, 0);
    runFor(0.15);
    EXPECT_EQ(day->天数, 1) << "the next morning starts 3 s after the death";
    Object* hammer = world.find("丢弃锤子(Clone)");
    ASSERT_NE(hammer, nullptr);
    // The hammer's box is 0.1 thick, so lying flat its centre is about 0.05 above the floor top at
    // y 0. The limit of 0.2 leaves room for a tilt.
    EXPECT_LT(hammer->position().y, 0.2f) << "on the floor";
    // Thrown from the drop point like any drop: on the floor a few steps ahead of the body.
    const vec3 off = hammer->position() - stood;
    // Height is left out, so this is the distance along the floor.
    EXPECT_LT(std::hypot(off.x, off.z), 5.0f);
    EXPECT_GT(glm::dot(off, ahead), 0.5f);
    EXPECT_EQ(corpses(), 1) << "one corpse until the morning removes it";

    // About 5.2 s after the death the corpse is gone, some 2 s into the new morning.
    runFor(2.1);
    EXPECT_EQ(corpses(), 0);
    // Long enough for another opening of 12.5 s to hand the player back, and for a wrongly started
    // second morning to show in the day count.
    runFor(13);
    EXPECT_EQ(day->天数, 1) << "one death starts one morning";
    EXPECT_TRUE(player->activeSelf());
    EXPECT_FALSE(玩家死亡::玩家死亡判断);
}
// A fall gives the landing sound and cuts the wind, a plain death cuts the wind alone, and an
// attack leaves both sounds as they were.
INSTANTIATE_TEST_SUITE_P(Causes, DeathCause,
                         ::testing::Values(CauseCase{Cause::摔死, true, true}, CauseCase{Cause::死亡, false, true},
                                           CauseCase{Cause::攻击, false, false}));

TEST_F(DeathTest, AFatalLandingKillsThePlayer) {
    auto* cc = player->getComponent<CharacterController>();
    ASSERT_TRUE(cc->isGrounded());
    // With the player already on the ground, an air time of 1 s makes the next step see a landing
    // after a long fall. This is why being grounded is asserted first.
    control->腾空时间 = 1.0f;
    step(1);
    EXPECT_TRUE(玩家死亡::玩家死亡判断);
    EXPECT_EQ(corpses(), 1);
    EXPECT_TRUE(world.find("摔死音频")->getComponent<AudioSource>()->isPlaying());
    runFor(3.05);
    EXPECT_EQ(day->天数, 1);
}

// Two wounds 2 s apart must share one fade. The alpha falls by 0.2 a second, so the values tell
// one running fade from two.
TEST_F(DeathTest, ASecondWoundRefillsTheOverlayWithoutASecondFade) {
    auto* hurt = world.find("镜头晃动")->getComponent<Animation>();
    ASSERT_EQ(blood->alpha(), 0.0f);
    // The first wound is hosted by the day controller and the second by the death component, so
    // sharing the fade cannot depend on both running on the same object.
    ctl->getComponent<开始新一天>()->startSequence(death->受伤延迟());
    EXPECT_NEAR(blood->alpha(), 1.0f, 0.005f);
    EXPECT_TRUE(hurt->isPlaying("playerHurt"));
    runFor(2);
    // 1 - 2 × 0.2 = 0.6.
    EXPECT_NEAR(blood->alpha(), 0.6f, 0.02f);
    death->startSequence(death->受伤延迟());
    EXPECT_NEAR(blood->alpha(), 1.0f, 0.005f);
    runFor(1);
    // Two fades running together would have reached 0.6 here instead of 0.8.
    EXPECT_NEAR(blood->alpha(), 0.8f, 0.02f) << "one fade, at one fifth a second";
    // At 4.9 s after the refill about 0.02 is left, and at 5.05 s the alpha must be exactly 0.
    runFor(3.9);
    EXPECT_GT(blood->alpha(), 0.0f);
    runFor(0.15);
    EXPECT_EQ(blood->alpha(), 0.0f) << "gone about 5 s after the second wound";
    EXPECT_FALSE(玩家死亡::玩家死亡判断) << "wounds never kill";
    EXPECT_TRUE(player->activeSelf());
}

TEST_F(DeathTest, ARatBiteFringesTheColoursAndFadesBoth) {
    // The scene's profile sets hasChromaticAberration, without which there would be no effect to
    // fetch.
    auto* ca = world.find("视野")->getComponent<PostProcessVolume>()->profile.tryGet<ChromaticAberration>();
    ASSERT_NE(ca, nullptr);
    death->startSequence(death->被老鼠咬延迟());
    EXPECT_NEAR(ca->intensity, 1.0f, 0.005f);
    EXPECT_NEAR(blood->alpha(), 1.0f, 0.005f);
    runFor(2.5);
    // Both fall at one fifth a second: 1 - 2.5 × 0.2 = 0.5.
    EXPECT_NEAR(ca->intensity, 0.5f, 0.02f);
    EXPECT_NEAR(blood->alpha(), 0.5f, 0.02f);
    // Bitten again mid-fade: both refill, neither fade doubles.
    death->startSequence(death->被老鼠咬延迟());
    EXPECT_NEAR(ca->intensity, 1.0f, 0.005f);
    runFor(1);
    EXPECT_NEAR(ca->intensity, 0.8f, 0.02f);
    // 5.2 s after the second bite, past the 5 s a full fade takes.
    runFor(4.2);
    EXPECT_EQ(ca->intensity, 0.0f);
    EXPECT_EQ(blood->alpha(), 0.0f);
}

// Each cleared reference should cost its own step and nothing more: without the corpse template no
// corpse appears, yet the death still counts and the morning still comes at 3 s.
TEST_F(DeathTest, MissingObjectsLeaveTheirStepsUndone) {
    death->玩家尸体.reset();
    death->拾取.reset();
    death->手上的物品.reset();
    death->血幕.reset();
    death->视野.reset();
    death->startSequence(death->受伤延迟());
    death->startSequence(death->被老鼠咬延迟());
    death->死亡模块();
    EXPECT_TRUE(玩家死亡::玩家死亡判断);
    EXPECT_EQ(corpses(), 0);
    runFor(3.05);
    EXPECT_EQ(day->天数, 1);
}

}  // namespace
