// The player: landings and their thresholds, a flat jump, look sensitivity and the frost, walking
// off a ledge against stepping down stairs, crouch under a low ceiling and in a crouch volume,
// pushing loose bodies, the mobile buttons and riding a platform.
#include <cmath>

#include "engine/anim/animation_system.h"
#include "engine/physics/physics.h"
#include "engine/ui/ui.h"
#include "game/ambience/developer_mode.h"
#include "game/day_support.h"
#include "game/frontend/controls.h"
#include "game/frontend/touch_stick.h"
#include "game/state/settings_keys.h"
#include "game/house/day_controller.h"
#include "game/player/crouch_fix.h"
#include "game/player/footsteps.h"
#include "game/player/hiding.h"
#include "game/player/platform_ride.h"
#include "game/player/player_control.h"
#include "game/player/player_death.h"

using namespace engine;
using P = 玩家控制;

namespace {

// Brings an angle difference into the range -180 to 180, so a yaw going from 1 to 359 gives 358
// and comes out as -2. Exactly 180 or -180 is left as it is.
float wrapped(float d) {
    while (d > 180) d -= 360;
    while (d < -180) d += 360;
    return d;
}

// Replaces the fall death with a counter, so a test can check that it ran, and how often, without
// the real death sequence.
class 记录死亡 : public 玩家死亡 {
public:
    int falls = 0;
    void 摔死模块() override { ++falls; }
};

// The rig: a capsule "Player" (body and yaw), its camera, the landing animator, and crouch clips
// that key the capsule as the house's do.
const char* kRig = R"({
  "assets": {"clip": {
    "PlayerHukarSig": {"length": 0.2, "wrap": "clamp", "curves": [
      {"component": "CharacterController", "field": "height", "keys": [[0, 2.45], [0.2, 1.3]]},
      {"component": "CharacterController", "field": "center", "keys": [[0, [0, 0.63, 0]], [0.2, [0, 0.055, 0]]]},
      {"path": "Main Camera", "property": "position", "keys": [[0, [0, 1.6, 0]], [0.2, [0, 0.6, 0]]]}]},
    "PlayerReserSig": {"length": 0.2, "wrap": "clamp", "curves": [
      {"component": "CharacterController", "field": "height", "keys": [[0, 1.3], [0.2, 2.45]]},
      {"component": "CharacterController", "field": "center", "keys": [[0, [0, 0.055, 0]], [0.2, [0, 0.63, 0]]]},
      {"path": "Main Camera", "property": "position", "keys": [[0, [0, 0.6, 0]], [0.2, [0, 1.6, 0]]]}]},
    "playerLand": {"length": 0.4, "curves": [{"property": "position", "keys": [[0, [0, 0, 0]], [0.4, [0, 0, 0]]]}]},
    "playerLandBad": {"length": 1.5, "curves": [{"property": "position", "keys": [[0, [0, 0, 0]], [1.5, [0, 0, 0]]]}]},
    "HeadBobAnimation": {"length": 0.5, "curves": [{"property": "position", "keys": [[0, [0, 0, 0]], [0.25, [0, 0.05, 0]], [0.5, [0, 0, 0]]]}]}
  }},
  "objects": [
    {"name": "floor", "tag": "golv", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [60, 1, 60]}]},
    {"name": "游戏控制.2"},
    {"name": "Player", "tag": "Player", "layer": 2, "position": [0, 0.6, 0], "components": [
      {"type": "CharacterController", "height": 2.45, "center": [0, 0.63, 0]},
      {"type": "Animation", "clips": ["PlayerHukarSig", "PlayerReserSig"], "playAutomatically": false},
      {"type": "玩家控制", "游戏控制": "/游戏控制.2", "摄像机": "/Player/Main Camera", "玩家身体": "/Player",
       "玩家组件": "/Player", "重力加速度": 2.5, "力度": 3, "开启跳跃": true, "摔倒动画": "/摔倒"}],
     "children": [
      {"name": "Main Camera", "layer": 2, "position": [0, 1.6, 0], "components": [{"type": "SphereCollider", "radius": 0.1}]}]},
    {"name": "摔倒", "components": [{"type": "Animation", "clips": ["playerLand", "playerLandBad"], "playAutomatically": false}]},
    {"name": "走路晃动", "components": [{"type": "Animation", "clips": ["HeadBobAnimation"], "playAutomatically": false}]},
    {"name": "脚步", "components": [{"type": "检测玩家是否在地板上", "主角": "/Player", "走路动画物品": "/走路晃动"}]}
  ]
})";

// Every test starts with the player standing settled on the floor in a fresh world. Input goes
// through the feed, so a queued key or mouse change takes effect only once a frame is stepped.
class PlayerTest : public fmtest::WorldTest {
protected:
    Physics* physics = nullptr;
    fmtest::FeedInput* feed = nullptr;
    Object *player = nullptr, *camera = nullptr;
    P* control = nullptr;
    CharacterController* cc = nullptr;
    Animation* land = nullptr;
    记录死亡* death = nullptr;

    void SetUp() override {
        WorldTest::SetUp();
        dt = Time::kFixedStep;  // one physics step a frame
        // These flags are static and survive from one test to the next. Any of the first three
        // left on would keep the player from moving, and the last switches the mobile controls on.
        开始新一天::暂停游戏 = false;
        玩家死亡::玩家死亡判断 = false;
        躲藏模块::躲藏 = false;
        开发者模式::手机版b = false;
        physics = static_cast<Physics*>(world.addSubsystem(std::make_unique<Physics>(world)));
        world.addSubsystem(std::make_unique<AnimationSystem>());
        feed = fmtest::addFeed(world);
        loadText(kRig);
        player = world.find("Player");
        camera = world.find("Main Camera");
        control = player->getComponent<P>();
        cc = player->getComponent<CharacterController>();
        land = world.find("摔倒")->getComponent<Animation>();
        // Sits on the object that the rig's player names as its 游戏控制, which is where the landing
        // code's call arrives.
        death = world.find("游戏控制.2")->addComponent<记录死亡>();
        step(10);  // settle on the floor
    }
    void TearDown() override {
        开发者模式::手机版b = false;
        // Both flags are static; a test that stops early on a failed assertion would otherwise
        // leave the next player frozen over or unable to stand.
        P::在冰冻陷阱内 = P::禁止起立 = false;
    }
    void hold(Key k, bool down) {
        // The key stays in the given state until another hold() changes it, so each press needs
        // its own release, followed by a frame.
        feed->next.push_back([k, down](Input& in) { in.setKey(k, down); });
    }
    // Lands (on the floor it stands on) after `t` seconds in the air.
    void landAfter(float t) {
        // A failed assertion here leaves only this helper, not the calling test, which then goes
        // on to its own checks.
        ASSERT_TRUE(cc->isGrounded());
        // No real fall takes place: the air time is planted while the capsule is grounded, and the
        // next frame treats it as a landing that ends a fall of that length.
        control->腾空时间 = t;
        step(1);
    }
};

TEST_F(PlayerTest, LandingThresholds) {
    struct Case {
        float airTime;
        P::落地结果 expected;
    };
    // The cases sit on both sides of each limit: 0.4, 0.7 and 1.0 already belong to the harder
    // result, while 0.39, 0.69 and 0.99 still belong to the softer one. A negative air time counts
    // as no landing.
    const Case cases[] = {{0.39f, P::落地结果::无}, {0.4f, P::落地结果::普通}, {0.69f, P::落地结果::普通},
                          {0.7f, P::落地结果::摔伤}, {0.99f, P::落地结果::摔伤}, {1.0f, P::落地结果::摔死}, {-0.6f, P::落地结果::无}};
    for (const Case& c : cases) EXPECT_EQ(P::落地判断(c.airTime), c.expected) << c.airTime;
}

TEST_F(PlayerTest, AShortDropDoesNothing) {
    landAfter(0.39f);
    EXPECT_FALSE(land->isPlaying());
    EXPECT_FALSE(control->正在摔伤);
    // The air time is cleared even when the landing has no effect; otherwise short drops would add
    // up to a harmful one.
    EXPECT_EQ(control->腾空时间, 0.0f);
}

TEST_F(PlayerTest, ANormalLandingStandsACrouchedPlayerUp) {
    control->玩家下蹲();
    ASSERT_TRUE(control->蹲下);
    // 20 frames are 0.4 s, so the 0.2 s crouch clip has finished before the landing.
    step(20);
    landAfter(0.4f);
    EXPECT_TRUE(land->isPlaying("playerLand"));
    EXPECT_FALSE(control->蹲下);
    EXPECT_EQ(control->移动速度, 6.0f);
    EXPECT_FALSE(control->正在摔伤);
    EXPECT_FALSE(control->蹲起冷却) << "no cooldown after a landing";
}

TEST_F(PlayerTest, AHardLandingStunsForThreePointEightFiveSeconds) {
    // A positive pitch looks down. The hard landing copies this 30 into 摄像机视角 and then raises the
    // view from there.
    control->竖直Y1 = 30;
    landAfter(0.7f);
    EXPECT_TRUE(land->isPlaying("playerLandBad"));
    EXPECT_TRUE(control->正在摔伤);
    EXPECT_EQ(control->摄像机视角, 30.0f);
    hold(Key::W, true);
    const vec3 at = player->position();
    // The two waits bracket the 3.85 s stun: with the landing frame, 3.72 s have passed at the
    // first check and 3.92 s at the second.
    runFor(3.7);
    EXPECT_TRUE(control->正在摔伤);
    EXPECT_LT(glm::length(player->position() - at), 1e-3f) << "no walking while stunned";
    EXPECT_LT(control->竖直Y1, 30.0f) << "the camera lifts back";
    runFor(0.2);
    EXPECT_FALSE(control->正在摔伤);
    EXPECT_EQ(cc->height, 2.45f);
    EXPECT_EQ(control->移动速度, 6.0f);
    EXPECT_EQ(death->falls, 0);
}

TEST_F(PlayerTest, ASecondInTheAirKills) {
    // Exactly 1.0 s is already deadly, and the death replaces the stun instead of adding to it.
    landAfter(1.0f);
    EXPECT_EQ(death->falls, 1);
    EXPECT_FALSE(control->正在摔伤);
    EXPECT_EQ(control->腾空时间, 0.0f);
}

TEST_F(PlayerTest, AFlatJumpLandsWithoutEffect) {
    const float y0 = player->position().y;
    feed->next.push_back(fmtest::tap(Key::X));
    float top = y0, worstAir = -1;
    bool landed = false;
    // Gives up after 150 frames, or 3 s, so a jump that never comes down fails the assertion below
    // instead of hanging.
    for (int i = 0; i < 150 && !landed; ++i) {
        step(1);
        top = std::max(top, player->position().y);
        worstAir = std::max(worstAir, control->腾空时间);
        // Frames 0 to 5 are not counted, because the capsule can still be grounded before it takes
        // off and would pass for landed at once.
        landed = i > 5 && cc->isGrounded();
    }
    ASSERT_TRUE(landed);
    EXPECT_GT(top - y0, 0.5f) << "it did jump";
    // 0.4 s is the lowest landing threshold, so a jump on level ground has to stay under it or
    // every jump would play the landing clip.
    EXPECT_LT(worstAir, 0.4f);
    EXPECT_FALSE(land->isPlaying());
    EXPECT_FALSE(control->正在摔伤);
    EXPECT_EQ(death->falls, 0);
}

TEST_F(PlayerTest, JumpingNeedsItSwitchedOnAndNotCrouched) {
    control->开启跳跃 = false;
    const float y0 = player->position().y;
    feed->next.push_back(fmtest::tap(Key::X));
    step(20);
    EXPECT_NEAR(player->position().y, y0, 1e-3f);
    control->开启跳跃 = true;
    control->玩家下蹲();
    // 15 frames are 0.3 s, enough for the crouch clip to end, so the capsule is no longer changing
    // height when the jump key comes.
    step(15);
    feed->next.push_back(fmtest::tap(Key::X));
    step(20);
    EXPECT_LT(player->position().y, y0 + 0.05f) << "no jump from a crouch";
}

TEST_F(PlayerTest, SensitivityRule) {
    // A stored sensitivity of 0 means none was set and gives a flat 100; otherwise the result is
    // the setting times the trigger factor, here 3 × 2 = 6.
    EXPECT_EQ(P::计算灵敏度(0, 2), 100.0f);
    EXPECT_EQ(P::计算灵敏度(3, 2), 6.0f);
    step(1);
    EXPECT_EQ(control->手柄加减速, 2.0f);
    EXPECT_EQ(control->灵敏度, 100.0f) << "no setting, trigger at rest";
    world.settings().setFloat("灵敏度", 3);
    step(1);
    EXPECT_EQ(control->灵敏度, 6.0f);
    // A full trigger raises the factor from 2 to 3, so the same setting of 3 now gives 9.
    feed->next.push_back([](Input& in) { in.setDeviceAxis("扳机", 1); });
    step(1);
    EXPECT_EQ(control->手柄加减速, 3.0f);
    EXPECT_EQ(control->灵敏度, 9.0f);
}

TEST_F(PlayerTest, LookUsesThePhysicsStepAndMirror) {
    // Returns the yaw change of one frame. The wrap matters for the mirrored case, where a turn
    // left past 0 can read as about 358 instead of -2.
    auto turn = [&](float pixels) {
        const float yaw = player->localEuler().y;
        feed->next.push_back([pixels](Input& in) { in.addMouseMotion({pixels, 0}); });
        step(1);
        float d = player->localEuler().y - yaw;
        if (d > 180) d -= 360;
        if (d < -180) d += 360;
        return d;
    };
    // 10 px = "Mouse X" 1; × sensitivity 100 × 0.02 s.
    EXPECT_NEAR(turn(10), 2.0f, 1e-3f);
    // A frame of 0.05 s is two and a half physics steps, yet the turn stays 1 × 100 × 0.02 = 2
    // degrees.
    dt = 0.05;
    EXPECT_NEAR(turn(10), 2.0f, 1e-3f) << "the frame time does not scale the look";
    dt = Time::kFixedStep;
    world.settings().setInt("镜像", 1);
    EXPECT_NEAR(turn(10), -2.0f, 1e-3f);
    world.settings().setInt("镜像", 0);
    // 1000 pixels are 100 mouse units, which would be 200 degrees upward, so the pitch has to stop
    // at its limit.
    feed->next.push_back([](Input& in) { in.addMouseMotion({0, -1000}); });
    step(1);
    EXPECT_EQ(control->竖直Y1, -90.0f) << "pitch is clamped";
}

TEST_F(PlayerTest, FrostSlowsTheLookTenTimesButNotTheWalk) {
    // The difference needs no wrap here, since both turns go right from a yaw near 0: first 2
    // degrees, then 0.2.
    auto turn = [&] {
        const float yaw = player->localEuler().y;
        feed->next.push_back([](Input& in) { in.addMouseMotion({10, 0}); });
        step(1);
        return player->localEuler().y - yaw;
    };
    auto walk = [&] {
        const vec3 at = player->position();
        hold(Key::W, true);
        step(25);
        hold(Key::W, false);
        step(1);
        return glm::length(player->position() - at);
    };
    auto* frost = world.createObject("冰冻")->addComponent<FadePanel>();
    control->冰冻 = frost;
    // Both reference values are taken before the trap flag is set, so the slowed ones are compared
    // with the same player unfrozen.
    const float free = turn();
    const float freeWalk = walk();
    P::在冰冻陷阱内 = true;
    // 70 frames are 1.4 s, long enough for the frost to cover the view and the slowing factor to
    // climb to its full 10.
    step(70);
    EXPECT_GE(frost->alpha(), 1.0f);
    EXPECT_EQ(control->移速减慢, 10.0f);
    EXPECT_NEAR(turn(), free / 10, 1e-4f);
    EXPECT_NEAR(walk(), freeWalk, 1e-3f);
    P::在冰冻陷阱内 = false;
    // After 0.2 s the factor has dropped, but by less than 1, so leaving the trap does not free
    // the look at once.
    step(10);
    EXPECT_LT(control->移速减慢, 10.0f) << "thaws slowly";
    EXPECT_GT(control->移速减慢, 9.0f);
}

TEST_F(PlayerTest, WalkingOffALedgeFallsFromRestButStairsKeepTheDownwardSpeed) {
    // A high shelf to walk off, and a flight of low steps down to the floor.
    auto block = [&](const char* name, vec3 pos, vec3 size) {
        Object* o = world.createObject(name);
        o->setPosition(pos);
        o->addComponent<BoxCollider>()->size = size;
    };
    block("ledge", {0, 1.5f, 0}, {4, 3, 4});  // top at y = 3
    // The step tops go down from 1.5 to 0.15 in drops of 0.15; each box centre lies 0.075 below
    // its top. The first step begins at z = 2.05, just past the ledge's edge at z = 2.
    for (int i = 0; i < 10; ++i) block("step", {0, 0.15f * float(10 - i) - 0.075f, 2.2f + 0.3f * float(i)}, {4, 0.15f, 0.3f});
    // The origin stands about 0.6 above the ground: the capsule centre is at 0.63 and half its
    // height is 1.225, so its bottom lies 0.595 below the origin.
    player->setPosition({0, 3.6f, 0});
    step(20);
    ASSERT_TRUE(cc->isGrounded());
    hold(Key::W, true);
    bool restarted = false;
    for (int i = 0; i < 40; ++i) {
        step(1);
        // Collected over all frames, because the flag may be set only for a moment and be gone
        // again by the end of the walk.
        restarted = restarted || control->重力刷新;
    }
    EXPECT_TRUE(restarted) << "stepping off the 3 m ledge onto nothing restarts the fall";
    hold(Key::W, false);
    step(60);

    // On the stairs.
    player->setPosition({0, 1.5f + 0.6f, 2.3f});
    // Starts on the top step, whose surface is at 1.5, and settles there so that the drop from
    // being placed does not count as a restart.
    step(30);
    ASSERT_TRUE(cc->isGrounded());
    hold(Key::W, true);
    bool stairRestart = false;
    for (int i = 0; i < 40; ++i) {
        step(1);
        stairRestart = stairRestart || control->重力刷新;
    }
    EXPECT_FALSE(stairRestart) << "stepping down stairs keeps −10";
}

TEST_F(PlayerTest, CrouchIsBlockedUnderALowCeiling) {
    control->玩家下蹲();
    EXPECT_TRUE(control->蹲下);
    EXPECT_EQ(control->移动速度, 2.5f);
    step(20);
    EXPECT_NEAR(cc->height, 1.3f, 1e-3f) << "the clip keys the capsule";
    Object* ceiling = world.createObject("ceiling");
    // The box is 0.2 thick, so its underside is 1.4 above the crouched camera, or 2.0 above the
    // player's origin. A standing capsule reaches only 1.855, so the overhead check looks further
    // up than the capsule itself needs.
    ceiling->setPosition({0, camera->position().y + 1.5f, 0});
    ceiling->addComponent<BoxCollider>()->size = {4, 0.2f, 4};
    step(1);
    EXPECT_TRUE(control->头顶有物品);
    control->玩家下蹲();
    EXPECT_TRUE(control->蹲下) << "cannot stand up";
    // Standing up is refused both by direct call and by the C key, so neither way gets round the
    // overhead check.
    feed->next.push_back(fmtest::tap(Key::C));
    step(1);
    EXPECT_TRUE(control->蹲下);
    world.destroy(ceiling);
    step(2);
    EXPECT_FALSE(control->头顶有物品);
    feed->next.push_back(fmtest::tap(Key::C));
    step(1);
    EXPECT_FALSE(control->蹲下);
    EXPECT_EQ(control->移动速度, 6.0f);
    EXPECT_TRUE(control->蹲起冷却);
    // 13 frames are 0.26 s, the first whole number of frames past the cooldown.
    step(13);
    EXPECT_FALSE(control->蹲起冷却) << "0.25 s cooldown";
}

TEST_F(PlayerTest, CrouchVolumeForbidsStandingAndGreysTheStandButton) {
    // The rig has no mobile buttons, so plain objects are made and handed to the control, which
    // then switches them on and off by itself.
    开发者模式::手机版b = true;
    Object* stand = world.createObject("手机版起立");
    auto* button = stand->addComponent<Button>();
    Object* crouchButton = world.createObject("手机版蹲下");
    Object* stick = world.createObject("手机版摇杆");
    Object* settingsButton = world.createObject("手机版设置");
    control->手机版起立 = stand;
    control->手机版蹲下 = crouchButton;
    control->手机版摇杆 = stick;
    control->手机版设置 = settingsButton;
    Object* volume = world.createObject("低矮处");
    volume->setPosition({0, 0.8f, 3});
    auto* box = volume->addComponent<BoxCollider>();
    // The volume covers z from 1.5 to 4.5, so the player at z = 0 starts outside it and the first
    // crouch is not affected.
    box->size = {3, 2, 3};
    box->isTrigger = true;
    volume->addComponent<蹲起修复>();
    step(1);
    EXPECT_TRUE(crouchButton->activeSelf());
    EXPECT_FALSE(stand->activeSelf());
    EXPECT_TRUE(stick->activeSelf() && settingsButton->activeSelf());
    control->玩家下蹲();
    step(15);
    // Only one of the two buttons is shown at a time: crouching swaps the crouch button for the
    // stand button.
    EXPECT_TRUE(stand->activeSelf());
    EXPECT_FALSE(crouchButton->activeSelf());
    EXPECT_TRUE(button->interactable);
    Object* cameraOnly = world.createObject("别的");
    // The tag and the position both fit, but the object has only a sphere, like the player's
    // camera, so it must not trigger the ban on standing.
    cameraOnly->setTag("Player");
    cameraOnly->setPosition({0, 0.6f, 3});
    cameraOnly->addComponent<SphereCollider>()->radius = 0.1f;
    step(2);
    EXPECT_FALSE(P::禁止起立) << "only the capsule counts";
    // Removed before the player enters, so the flag set next can come only from the capsule.
    world.destroy(cameraOnly);
    player->setPosition({0, 0.6f, 3});
    step(2);
    EXPECT_TRUE(P::禁止起立);
    EXPECT_FALSE(button->interactable);
    // Inside the volume the toggle does nothing: the player stays crouched although no ceiling is
    // overhead.
    control->玩家下蹲();
    EXPECT_TRUE(control->蹲下);
    player->setPosition({0, 0.6f, -3});
    step(2);
    EXPECT_FALSE(P::禁止起立);
    EXPECT_TRUE(button->interactable);
    开始新一天::暂停游戏 = true;
    step(1);
    EXPECT_FALSE(stand->activeSelf() || crouchButton->activeSelf() || stick->activeSelf());
    // The settings button stays visible during a pause, unlike the other three; it disappears only
    // when mobile mode is off.
    EXPECT_TRUE(settingsButton->activeSelf());
    开始新一天::暂停游戏 = false;
    开发者模式::手机版b = false;
    step(1);
    EXPECT_FALSE(stand->activeSelf() || crouchButton->activeSelf() || stick->activeSelf() || settingsButton->activeSelf());
}

TEST_F(PlayerTest, WalkingPushesLooseBodiesOnly) {
    auto crate = [&](const char* name, vec3 pos, bool kinematic) {
        Object* o = world.createObject(name);
        o->setPosition(pos);
        o->addComponent<BoxCollider>()->size = vec3(0.6f);
        auto* b = o->addComponent<Rigidbody>();
        b->isKinematic = kinematic;
        return b;
    };
    Rigidbody* loose = crate("loose", {0, 0.3f, 1.2f}, false);
    step(20);
    hold(Key::W, true);
    float fastest = 0;
    for (int i = 0; i < 30; ++i) {
        step(1);
        // The peak speed is kept, because a crate that has been pushed ahead can slow down before
        // the walk ends.
        fastest = std::max(fastest, loose->velocity().z);
    }
    // The limit of 1.5 is half the 力度 of 3 set in the rig, which leaves room for friction.
    EXPECT_GT(fastest, 1.5f) << "pushed along the walk at about 力度";
}

TEST_F(PlayerTest, PausedDeadOrTakenPlayersDoNotMove) {
    // Each round sets exactly one of the four blocking states and clears the other three, so each
    // has to stop the walk on its own.
    for (int which = 0; which < 4; ++which) {
        const vec3 at = player->position();
        开始新一天::暂停游戏 = which == 0;
        control->死亡 = which == 1;
        玩家死亡::玩家死亡判断 = which == 2;
        躲藏模块::躲藏 = which == 3;
        hold(Key::D, true);
        step(10);
        hold(Key::D, false);
        step(1);
        EXPECT_LT(std::abs(player->position().x - at.x), 1e-3f) << "case " << which;
    }
    开始新一天::暂停游戏 = false;
    玩家死亡::玩家死亡判断 = false;
    躲藏模块::躲藏 = false;
}

TEST_F(PlayerTest, CurseInvertsTheKeys) {
    // The player faces +z, so walking backwards means a falling z.
    const vec3 at = player->position();
    control->被诅咒 = true;
    hold(Key::W, true);
    step(20);
    hold(Key::W, false);
    step(1);
    EXPECT_LT(player->position().z, at.z - 1) << "W walks backwards while cursed";
}

TEST_F(PlayerTest, FrostAndHeadBobSwitchedOffLeaveThePictureButNotTheRules) {
    auto* frost = world.createObject("冰冻")->addComponent<FadePanel>();
    control->冰冻 = frost;
    // The setting hides only the drawing: the panel is disabled while the slowing factor still
    // reaches 10, so turning the effect off gives no advantage.
    world.settings().setInt(设置::屏幕冰霜, 0);
    P::在冰冻陷阱内 = true;
    step(70);
    EXPECT_FALSE(frost->enabled()) << "the frost is not drawn";
    EXPECT_EQ(control->移速减慢, 10.0f) << "but still slows";
    P::在冰冻陷阱内 = false;
    world.settings().setInt(设置::屏幕冰霜, 1);
    step(1);
    EXPECT_TRUE(frost->enabled());

    // The walking bob: a clip that the footsteps start while the player walks.
    auto* anim = world.find("走路晃动")->getComponent<Animation>();
    // Samples the clip while the player is walking, then waits 0.8 s and stops it, so that a clip
    // left over from one call cannot pass for a start in the next.
    auto bobbed = [&] {
        hold(Key::W, true);
        step(5);
        const bool playing = anim->isPlaying();
        hold(Key::W, false);
        step(40);
        anim->stop();
        return playing;
    };
    EXPECT_TRUE(bobbed());
    world.settings().setInt(设置::头部晃动, 0);
    EXPECT_FALSE(bobbed());
}

TEST_F(PlayerTest, ARemappedKeyWalksAndTheOldOneNoLonger) {
    ASSERT_EQ(game::改键(world, Action::Forward, Key::I), std::nullopt);
    // Returns the signed distance along +z, so a backward move would not pass as a walk.
    auto walk = [&](Key k) {
        const vec3 at = player->position();
        hold(k, true);
        step(20);
        hold(k, false);
        step(40);  // the smoothed axis runs down
        return player->position().z - at.z;
    };
    EXPECT_GT(walk(Key::I), 1.0f);
    EXPECT_NEAR(walk(Key::W), 0.0f, 1e-3f);
    // Movement can read a raw or a smoothed axis depending on this setting, so the new and the old
    // key are tried again on the second path.
    world.settings().setInt("平滑移动", 1);
    EXPECT_GT(walk(Key::I), 1.0f) << "the smoothed axis follows the binding too";
    EXPECT_NEAR(walk(Key::W), 0.0f, 1e-3f);
}

TEST_F(PlayerTest, InvertAndLookSpeedsReachTheCamera) {
    // Returns the yaw change in x and the pitch change in y for one frame of mouse motion.
    auto look = [&](vec2 pixels) {
        const float yaw = player->localEuler().y, pitch = control->竖直Y1;
        feed->next.push_back([pixels](Input& in) { in.addMouseMotion(pixels); });
        step(1);
        return vec2(wrapped(player->localEuler().y - yaw), control->竖直Y1 - pitch);
    };
    const vec2 plain = look({10, 10});
    EXPECT_NEAR(plain.x, 2.0f, 1e-3f);
    EXPECT_NEAR(plain.y, 2.0f, 1e-3f) << "mouse down looks down";
    world.settings().setInt(设置::反转Y轴, 1);
    world.settings().setFloat(设置::水平视角速度, 50);
    // The look speeds act as percentages: 2 × 50% = 1 degree sideways, and 2 × 150% = 3 degrees
    // vertically, negative because the axis is inverted.
    world.settings().setFloat(设置::竖直视角速度, 150);
    const vec2 changed = look({10, 10});
    EXPECT_NEAR(changed.x, 1.0f, 1e-3f);
    EXPECT_NEAR(changed.y, -3.0f, 1e-3f);
    // The camera's angle is wrapped first, since a pitch of -1 can read back as 359.
    EXPECT_NEAR(wrapped(camera->localEuler().x), control->竖直Y1, 1e-3f);
    // The right stick looks too.
    feed->next.push_back([](Input& in) { in.setDeviceAxis("RightStickX", 1); });
    // Read after the stick change is queued but before a frame runs, so it is still the yaw from
    // before the turn.
    const float yaw = player->localEuler().y;
    step(1);
    feed->next.push_back([](Input& in) { in.setDeviceAxis("RightStickX", 0); });
    step(1);
    EXPECT_GT(wrapped(player->localEuler().y - yaw), 0.5f);
}

TEST_F(PlayerTest, GamepadCrouchButtonActsOncePerPress) {
    // The button arrives as an axis that stays at 1 while held, so a press has to be recognised by
    // its change; otherwise ten frames would toggle the crouch again and again.
    feed->next.push_back([](Input& in) { in.setDeviceAxis("X按键", 1); });
    step(10);
    EXPECT_TRUE(control->蹲下) << "held ten frames, one toggle";
    feed->next.push_back([](Input& in) { in.setDeviceAxis("X按键", 0); });
    // The 20 frames with the axis at 0 do two things: they release the button, so the next 1 is a
    // new press, and they outlast the 0.25 s cooldown.
    step(20);
    feed->next.push_back([](Input& in) { in.setDeviceAxis("X按键", 1); });
    step(1);
    EXPECT_FALSE(control->蹲下);
}

TEST_F(PlayerTest, StickAndMirrorSteerTheWalk) {
    struct Case {
        bool touch;
        int mirror;
        vec2 stick;
        Key key;
        float expectX;  // sign of the sideways walk (the player faces +z, right is +x)
    };
    // Key::Count stands for no key in the touch cases, where the stick alone moves the player;
    // mirroring has to reverse the direction for both kinds of input.
    const Case cases[] = {
        {false, 0, {0, 0}, Key::D, 1}, {false, 1, {0, 0}, Key::D, -1}, {true, 0, {150, 0}, Key::Count, 1}, {true, 1, {150, 0}, Key::Count, -1}};
    for (const Case& c : cases) {
        开发者模式::手机版b = c.touch;
        摇杆滑动::最终方位 = c.stick;
        world.settings().setInt("镜像", c.mirror);
        const vec3 at = player->position();
        if (c.key != Key::Count) hold(c.key, true);
        step(10);
        if (c.key != Key::Count) hold(c.key, false);
        // The stick position is static and keeps its value until it is written again, so it is
        // centred by hand before the next case.
        摇杆滑动::最终方位 = vec2(0);
        step(2);
        const float dx = player->position().x - at.x;
        // Multiplying by the expected sign lets one limit check both directions: a walk of -0.8
        // with -1 expected gives 0.8.
        EXPECT_GT(dx * c.expectX, 0.5f) << "touch " << c.touch << " mirror " << c.mirror;
    }
    开发者模式::手机版b = false;
    world.settings().setInt("镜像", 0);
}

TEST_F(PlayerTest, TheStareLocksTheViewAndLetsGo) {
    // Neither clip moves anything, since their keys are all equal; they are here so the test can
    // tell which one is playing.
    const char* clips = R"({"assets": {"clip": {
        "LookAtMorv": {"length": 2, "wrap": "loop", "curves": [{"property": "position", "keys": [[0, [0, 0, 0]], [2, [0, 0, 0]]]}]},
        "idle": {"length": 1, "wrap": "loop", "curves": [{"property": "position", "keys": [[0, [0, 0, 0]], [1, [0, 0, 0]]]}]}}},
      "objects": []})";
    SceneLoader loader(world);
    auto extra = loader.loadText(clips, "clips");
    (void)extra;
    Object* camAnimObj = world.createObject("看Morv姐相机动画");
    auto* camAnim = camAnimObj->addComponent<Animation>();
    camAnim->clips.push_back({"LookAtMorv", world.assets().find<AnimationClip>("LookAtMorv")});
    camAnim->clips.push_back({"idle", world.assets().find<AnimationClip>("idle")});
    camAnim->playAutomatically = false;
    auto* overlay = world.createObject("幕布")->addComponent<FadePanel>();
    control->看Morv姐相机动画 = camAnimObj;
    control->Morv姐发现幕布 = overlay;
    // One frame runs with the lock still off, so that the next one sees it being switched on.
    step(1);

    control->被锁视角 = true;
    step(1);
    EXPECT_TRUE(control->被Morv姐看刷新);
    EXPECT_TRUE(camAnim->isPlaying("LookAtMorv"));
    step(1);
    EXPECT_TRUE(control->视角矫正刷新);
    // Read only after both setup frames, as the yaw correction has to be finished before a mouse
    // turn can be measured from it.
    const float yaw = control->被锁视角X旋转;
    feed->next.push_back([](Input& in) { in.addMouseMotion({40, 0}); });  // "Mouse X" 4
    step(1);
    EXPECT_NEAR(control->被锁视角X旋转 - yaw, 4 * 100.0f / 400, 1e-4f) << "a quarter-degree per unit at sensitivity 100";
    // The locked angle can be negative while the player's yaw reads from 0 to 360; adding 360 and
    // taking the remainder turns -10 into 350.
    EXPECT_NEAR(player->euler().y, std::fmod(control->被锁视角X旋转 + 360, 360.0f), 1e-3f);
    control->禁用旋转视角锁视角 = true;
    const float held = control->被锁视角X旋转;
    feed->next.push_back([](Input& in) { in.addMouseMotion({40, 0}); });
    // After 5 frames, 0.1 s, the block still holds; the 10 that follow bring it to 0.3 s, past its
    // 0.2 s.
    step(5);
    EXPECT_EQ(control->被锁视角X旋转, held) << "look ignored while disabled";
    step(10);
    EXPECT_FALSE(control->禁用旋转视角锁视角) << "for 0.2 s";
    runFor(0.6);
    EXPECT_GT(overlay->alpha(), 0.9f) << "the stare overlay fades in at rate 2";

    control->被锁视角 = false;
    step(1);
    EXPECT_FALSE(control->被Morv姐看刷新);
    // Gives the overlay time to fade out completely, since the check below wants exactly 0.
    runFor(1.1);
    EXPECT_EQ(overlay->alpha(), 0.0f);
    EXPECT_TRUE(camAnim->isPlaying("idle"));
}

TEST(PlatformRide, CarriesThePlayerOnlyWhileOnIt) {
    World world;
    SceneLoader loader(world);
    world.enterScene(loader.loadText(R"({"name": "t", "objects": [{"name": "platform"}, {"name": "Player"}]})", "t"));
    Object* platform = world.find("platform");
    Object* player = world.find("Player");
    auto* ride = platform->addComponent<玩家随平台移动>();
    ride->玩家 = player;
    // Runs once with the platform at rest, so that its starting position is known before the first
    // move.
    world.runFrame(0.02);
    platform->setPosition({1, 0, 0});
    world.runFrame(0.02);
    EXPECT_EQ(player->position(), vec3(0)) << "not standing on it";
    // The earlier move of 1 along x happened while the player was off the platform and is not made
    // up for afterwards: only the 2 upward is passed on.
    ride->平滑玩家 = true;
    platform->setPosition({1, 2, 0});
    world.runFrame(0.02);
    EXPECT_EQ(player->position(), vec3(0, 2, 0));
    EXPECT_EQ(ride->位置差, vec3(0, 2, 0));
}

}  // namespace
