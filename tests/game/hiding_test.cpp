// Hiding places: entering and leaving a bed by key, gamepad and on-screen button, the gamepad
// edge, a chest's lid, the capsule held off while hidden, the forced exit and its 3 s lock-out,
// and what pausing, dying and leaving play do to the controls.
#include <cmath>

#include "engine/anim/animation.h"
#include "engine/anim/animation_system.h"
#include "engine/audio/audio.h"
#include "engine/physics/physics.h"
#include "engine/ui/ui.h"
#include "game/day_support.h"
#include "game/escapes/car_escape.h"
#include "game/frontend/swipe_look.h"
#include "game/house/day_controller.h"
#include "game/player/hiding.h"
#include "game/player/player_control.h"
#include "game/player/player_death.h"

using namespace engine;
using H = 躲藏模块;

namespace {

// Runs the hiding places in a small world loaded from text, using fed input and direct calls, then
// reads back flags, poses, capsule and icons. The bed, chest and car seat share one component type
// whose state flags are static, so what one place sets is seen by the others and outlives the
// world. A test puts the player inside a trigger volume, steps a few frames until the contact arms
// the place, then presses a control. The two small subclasses supply a fall count and a settable
// driving state.
class 记录摔死 : public 玩家死亡 {
public:
    int falls = 0;
    // The base is not called, so a fall here does nothing but raise the count that the capsule-off
    // test expects to stay 0.
    void 摔死模块() override { ++falls; }
};

// The car escape with its drive state, as the car will carry it.
class 假汽车 : public 尝试开车逃离 {
public:
    using Base = 尝试开车逃离;
    // Flipped by hand in the car test, on the object that each place's 汽车物品 points to; while true
    // it disarms the places.
    bool 汽车运行中 = false;
    STATE(汽车运行中)
};

// The positions in the tests follow from these numbers. The floor's top is at y 0. The bed's
// volume spans x 3.5 to 6.5, the chest's x -6.2 to -3.8 and z -1.1 to 1.1, the seat's z 7 to 9, so
// the player's start at x 0, z 0 lies outside them. The bed's exit pose is at x 5 - 1.2 = 3.8 and
// the chest's at z 0.8, both still inside their own volume; moving either pose out would break the
// checks that a place is armed again after leaving.
const char* kHidingScene = R"({
  "assets": {
    "sound": {"沙沙": {"length": 0.3, "layers": [{"type": "noise", "color": "pink", "gain": 0.4}]}},
    "clip": {"PlayerReserSig": {"length": 0.2, "wrap": "once", "curves": [
      {"path": "CameraShakeAnim", "property": "position", "keys": [[0, [0, 0.6, 0]], [0.2, [0, 1.794, 0]]]}]}}
  },
  "objects": [
    {"name": "floor", "tag": "golv", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [60, 1, 60]}]},
    {"name": "游戏控制.2"},
    {"name": "主角", "children": [
      {"name": "Player", "tag": "Player", "layer": 2, "position": [0, 0.6, 0], "components": [
        {"type": "CharacterController", "height": 2.45, "center": [0, 0.63, 0]},
        {"type": "Animation", "clips": ["PlayerReserSig"], "playAutomatically": false},
        {"type": "玩家控制", "游戏控制": "/游戏控制.2", "摄像机": "/主角/Player/CameraShakeAnim/Main Camera", "玩家身体": "/主角/Player",
         "玩家组件": "/主角/Player", "重力加速度": 2.5}],
       "children": [{"name": "CameraShakeAnim", "position": [0, 1.794, 0], "children": [{"name": "Main Camera", "layer": 3}]}]}]},
    {"name": "滑动", "components": [{"type": "滑动视角"}]},
    {"name": "床", "layer": 7, "position": [5, 0.9, 0], "components": [
      {"type": "BoxCollider", "isTrigger": true, "size": [3, 1.8, 3]},
      {"type": "AudioSource"},
      {"type": "躲藏模块", "主角": "/主角/Player", "摄像机高度": "/主角/Player/CameraShakeAnim", "躲藏图标": "/界面/床躲藏图标",
       "出来图标": "/界面/床出来图标", "床": true, "躲藏位置": "/床/躲藏位置", "出来位置": "/床/出来位置", "躲藏音频": "沙沙",
       "出来音频": "沙沙", "玩家主物体": "/主角", "滑动视角": "/滑动", "水平躲藏视角": -90, "水平进入视角": 90}],
     "children": [
      {"name": "躲藏位置", "position": [0, -0.68, 0], "rotation": [0, 90, 0]},
      {"name": "出来位置", "position": [-1.2, -0.3, 0.5], "rotation": [0, -90, 0]}]},
    {"name": "箱子", "layer": 7, "position": [-5, 0.9, 0], "components": [
      {"type": "BoxCollider", "isTrigger": true, "size": [2.4, 1.8, 2.2]},
      {"type": "AudioSource"},
      {"type": "躲藏模块", "主角": "/主角/Player", "摄像机高度": "/主角/Player/CameraShakeAnim", "躲藏图标": "/界面/箱子躲藏图标",
       "出来图标": "/界面/箱子出来图标", "箱子": true, "躲藏位置": "/箱子/躲藏位置", "出来位置": "/箱子/出来位置",
       "箱子盖板": "/箱子/盖板", "躲藏旋转": -14, "出来旋转": 0, "玩家主物体": "/主角"}],
     "children": [
      {"name": "躲藏位置", "position": [0, -0.3, -0.5]},
      {"name": "出来位置", "position": [0, -0.3, 0.8]},
      {"name": "盖板", "position": [0, -0.2, -0.6]}]},
    {"name": "车座", "layer": 7, "position": [0, 0.9, 8], "components": [
      {"type": "BoxCollider", "isTrigger": true, "size": [2, 1.8, 2]},
      {"type": "躲藏模块", "主角": "/主角/Player", "摄像机高度": "/主角/Player/CameraShakeAnim", "汽车": true,
       "躲藏位置": "/车座/座位", "出来位置": "/车座/车门", "玩家主物体": "/主角"}],
     "children": [{"name": "座位", "position": [0, 0.1, 0]}, {"name": "车门", "position": [0.6, -0.3, 0]}]},
    {"name": "界面", "components": [{"type": "Canvas"}], "children": [
      {"name": "床躲藏图标", "active": false}, {"name": "床出来图标", "active": false},
      {"name": "箱子躲藏图标", "active": false}, {"name": "箱子出来图标", "active": false}]}
  ]
})";

class HidingTest : public fmtest::WorldTest {
protected:
    // Borrowed pointers, filled in SetUp; the world holds the objects behind them.
    fmtest::FeedInput* feed = nullptr;
    Object *player = nullptr, *cameraHeight = nullptr;
    H *bed = nullptr, *chest = nullptr;
    CharacterController* cc = nullptr;
    玩家控制* control = nullptr;
    Object* icon[4] = {};  // bed hide, bed leave, chest hide, chest leave
    记录摔死* death = nullptr;

    void SetUp() override {
        WorldTest::SetUp();
        // A frame lasts exactly one fixed step, so frame counts and contact timing do not depend
        // on a separate frame rate.
        dt = Time::kFixedStep;
        开始新一天::暂停游戏 = false;
        玩家死亡::玩家死亡判断 = false;
        尝试开车逃离::可以开车 = true;  // the hiding places clear the flags on creation; this one is the car's
        // Raised before loadText, so that finding them false afterwards proves the components'
        // creation cleared them.
        H::躲藏 = H::出来 = H::消除按钮 = H::躲藏床 = H::躲藏箱子 = true;
        world.addSubsystem(std::make_unique<Physics>(world));
        world.addSubsystem(std::make_unique<AnimationSystem>());
        world.addSubsystem(std::make_unique<Audio>(world, nullptr));
        feed = fmtest::addFeed(world);
        loadText(kHidingScene);
        player = world.find("Player");
        cameraHeight = world.find("CameraShakeAnim");
        cc = player->getComponent<CharacterController>();
        control = player->getComponent<玩家控制>();
        bed = world.find("床")->getComponent<H>();
        chest = world.find("箱子")->getComponent<H>();
        // Taken from the components' own references, so the tests watch the very objects the
        // places switch on and off.
        icon[0] = bed->躲藏图标.get();
        icon[1] = bed->出来图标.get();
        icon[2] = chest->躲藏图标.get();
        icon[3] = chest->出来图标.get();
        // Sits on the object the scene gives 玩家控制 as its 游戏控制, so a fall reported there is
        // counted.
        death = world.find("游戏控制.2")->addComponent<记录摔死>();
        // Lets the player settle and the new components run before a test reads anything.
        step(10);
    }
    // The flags are static and would otherwise carry over into whichever test runs next in this
    // process.
    void TearDown() override {
        开始新一天::暂停游戏 = false;
        玩家死亡::玩家死亡判断 = false;
        H::躲藏 = H::出来 = H::消除按钮 = H::躲藏床 = H::躲藏箱子 = H::手柄躲藏 = false;
    }
    // Teleports rather than walks. The three frames give physics time to report the contact,
    // without which the place is not armed and ignores the controls.
    void walkInto(vec3 p) {
        player->setPosition(p);
        step(3);
    }
    void tapR() {
        feed->next.push_back(fmtest::tap(Key::R));
        step(1);
    }
    // The axis keeps its value until the next call, so a press needs a later call with another
    // value before it can count as a new press.
    void gamepad(float v) {
        feed->next.push_back([v](Input& in) { in.setDeviceAxis("B按键", v); });
        step(1);
    }
    float dist(Object* a, Object* b) { return glm::length(a->position() - b->position()); }
};

// SetUp raised five of these flags just before loading; 手柄躲藏 is only checked, not raised.
TEST_F(HidingTest, CreationClearsTheFlags) {
    EXPECT_FALSE(H::躲藏 || H::出来 || H::消除按钮 || H::躲藏床 || H::躲藏箱子 || H::手柄躲藏);
    EXPECT_TRUE(尝试开车逃离::可以开车) << "the car's flag is the car escape's";
}

TEST_F(HidingTest, OutsideEveryVolumeNoControlHides) {
    const vec3 at = player->position();
    tapR();
    gamepad(1);
    gamepad(0);
    bed->手机版适配();
    chest->手机版适配();
    step(2);
    EXPECT_FALSE(H::躲藏);
    // A place that reacted would have moved the player metres away to its hiding pose, far beyond
    // this millimetre.
    EXPECT_LT(glm::length(player->position() - at), 1e-3f);
    for (Object* o : icon) EXPECT_FALSE(o->activeSelf());
}

enum class Control { Key, Gamepad, Button };
class HideControl : public HidingTest, public ::testing::WithParamInterface<Control> {
protected:
    // Each branch must amount to one toggle. The gamepad returns to 0 so that the second press()
    // in the test is a fresh edge, and the button calls its handler directly, then steps a frame.
    void press() {
        switch (GetParam()) {
        case Control::Key: tapR(); break;
        case Control::Gamepad: gamepad(1); gamepad(0); break;
        case Control::Button: bed->手机版适配(); step(1); break;
        }
    }
};

TEST_P(HideControl, EntersAndLeavesTheBed) {
    auto* swipe = world.find("滑动")->getComponent<滑动视角>();
    const float yaw0 = swipe->水平角度;  // the keys and the gamepad leave the touch look alone
    auto* anim = player->getComponent<Animation>();
    walkInto({4, 0.6f, 0.3f});
    EXPECT_TRUE(bed->在当前位置);
    EXPECT_TRUE(icon[0]->activeSelf());
    EXPECT_FALSE(icon[1]->activeSelf());
    EXPECT_FALSE(chest->在当前位置);

    // Set by hand so that the check after hiding shows the flag being cleared, not merely never
    // set.
    control->正在移动 = true;
    press();
    EXPECT_TRUE(H::躲藏);
    EXPECT_TRUE(H::躲藏床);
    EXPECT_FALSE(H::躲藏箱子);
    Object* hide = bed->躲藏位置.get();
    EXPECT_LT(dist(player, hide), 1e-3f);
    EXPECT_LT(dist(cameraHeight, hide), 1e-3f);
    EXPECT_NEAR(player->euler().y, 90, 0.1f);
    EXPECT_FALSE(control->正在移动);
    // Only the on-screen button turns the touch look: to 90 on entering and -90 on leaving,
    // matching the yaw of the hiding and exit poses.
    EXPECT_EQ(swipe->水平角度, GetParam() == Control::Button ? 90.0f : yaw0);

    // Held at the pose with the capsule off; no exit contact, so the place stays armed.
    runFor(1);
    EXPECT_FALSE(cc->enabled());
    EXPECT_TRUE(bed->在当前位置);
    EXPECT_LT(dist(player, hide), 1e-3f);
    EXPECT_FALSE(icon[0]->activeSelf());
    EXPECT_TRUE(icon[1]->activeSelf());

    control->蹲下 = true;
    control->移动速度 = 2.5f;
    press();
    EXPECT_FALSE(H::躲藏 || H::躲藏床);
    EXPECT_LT(dist(player, bed->出来位置.get()), 1e-3f);
    // The exit pose is turned by -90 degrees, which reads back as 270.
    EXPECT_NEAR(player->euler().y, 270, 0.1f);
    EXPECT_TRUE(cc->enabled());
    EXPECT_FALSE(control->蹲下) << "a player who hid crouched leaves standing";
    EXPECT_EQ(control->移动速度, 6.0f);
    // Hiding moved CameraShakeAnim down to the hiding pose, so something has to raise it again.
    // The clip ends after 0.2 s at local height 1.794, and the half second below runs well past
    // that.
    EXPECT_TRUE(anim->isPlaying("PlayerReserSig"));
    EXPECT_EQ(swipe->水平角度, GetParam() == Control::Button ? -90.0f : yaw0);
    runFor(0.5);
    EXPECT_NEAR(cameraHeight->localPosition().y, 1.794f, 1e-3f) << "the stand clip lifts the camera back";
    EXPECT_TRUE(bed->在当前位置) << "the exit pose lies inside the volume";
    EXPECT_TRUE(icon[0]->activeSelf());
}
INSTANTIATE_TEST_SUITE_P(Controls, HideControl, ::testing::Values(Control::Key, Control::Gamepad, Control::Button));

TEST_F(HidingTest, HoldingTheGamepadButtonTogglesOncePerPress) {
    walkInto({4, 0.6f, 0.3f});
    gamepad(1);
    EXPECT_TRUE(H::躲藏);
    // No new axis value is fed, so the button stays at 1 for all 30 frames.
    for (int i = 0; i < 30; ++i) step(1);
    EXPECT_TRUE(H::躲藏) << "held: no second toggle";
    EXPECT_FALSE(H::手柄躲藏);
    gamepad(0);
    gamepad(1);
    EXPECT_FALSE(H::躲藏);
    // Counts as a release although the axis is not back at 0, so the following 1 toggles again:
    // hidden, out, hidden.
    gamepad(0.5f);
    gamepad(1);
    EXPECT_TRUE(H::躲藏) << "anything but exactly 1 releases the button";
}

TEST_F(HidingTest, TheChestLidOpensToHideAndClosesOnLeaving) {
    walkInto({-5, 0.6f, 1.0f});
    ASSERT_TRUE(chest->在当前位置);
    Object* lid = chest->箱子盖板.get();
    tapR();
    EXPECT_TRUE(H::躲藏箱子);
    EXPECT_FALSE(H::躲藏床);
    // The scene's 躲藏旋转 of -14 reads back as 360 - 14 = 346.
    EXPECT_NEAR(lid->localEuler().x, 346, 0.1f);
    step(5);
    tapR();
    EXPECT_FALSE(H::躲藏箱子);
    // Folds the angle into -180 to 180, because a closed lid may read just below 360: 359.95
    // becomes 539.95 mod 360 - 180 = -0.05, where a plain comparison with 0 would fail.
    EXPECT_NEAR(std::fmod(lid->localEuler().x + 180, 360) - 180, 0, 0.1f);
}

TEST_F(HidingTest, AForcedExitLocksTheControlsAndTheCapsuleForThreeSeconds) {
    walkInto({-5, 0.6f, 1.0f});
    tapR();
    step(5);
    ASSERT_FALSE(cc->enabled());
    H::出来 = true;  // she saw the hiding and pulls the player out
    step(1);
    // The request is consumed within one frame and replaced by 消除按钮, which marks the lock-out.
    EXPECT_FALSE(H::出来);
    EXPECT_TRUE(H::消除按钮);
    EXPECT_FALSE(H::躲藏 || H::躲藏箱子);
    EXPECT_LT(dist(player, chest->出来位置.get()), 1e-3f);
    EXPECT_EQ(player->parent(), world.find("主角"));
    EXPECT_FALSE(cc->enabled()) << "the player stands caught";

    // Holds W down on every frame, so that the unchanged position below proves walking is blocked
    // rather than just not asked for.
    feed->every = [](Input& in) { in.setKey(Key::W, true); };
    const vec3 caught = player->position();
    runFor(1);
    tapR();
    bed->手机版适配();
    chest->手机版适配();
    EXPECT_FALSE(H::躲藏) << "no hiding again while locked out";
    // Unlike a player hiding by choice, a caught one leaves the place disarmed even though the
    // exit pose is inside its volume.
    EXPECT_FALSE(chest->在当前位置);
    for (Object* o : icon) EXPECT_FALSE(o->activeSelf());
    EXPECT_LT(glm::length(player->position() - caught), 1e-3f) << "and no walking away";
    feed->every = {};
    // Removing the feeder does not lift the key; without this release the player would walk off
    // once the capsule returns.
    feed->next.push_back([](Input& in) { in.setKey(Key::W, false); });

    runFor(1.8);  // 2.9 s since the exit
    EXPECT_TRUE(H::消除按钮);
    EXPECT_FALSE(cc->enabled());
    runFor(0.15);
    EXPECT_FALSE(H::消除按钮);
    EXPECT_TRUE(cc->enabled());
    step(3);
    EXPECT_TRUE(chest->在当前位置) << "the capsule is back in the volume";
    tapR();
    EXPECT_TRUE(H::躲藏);
}

TEST_F(HidingTest, EveryLockOutLastsThreeSeconds) {
    // The first lock-out ends on one place's timer; the others must not carry theirs into the next.
    walkInto({-5, 0.6f, 1.0f});
    tapR();
    step(2);
    H::出来 = true;
    step(1);
    runFor(3.1);
    ASSERT_FALSE(H::消除按钮);
    // Raised without any hiding, which shows that the flag alone starts the count. Time left over
    // in another place's timer would end this lock-out before the check at 2.9 s.
    H::消除按钮 = true;  // an attack
    runFor(2.9);
    EXPECT_TRUE(H::消除按钮);
    runFor(0.15);
    EXPECT_FALSE(H::消除按钮);
}

// With the capsule off the player has no ground contact. If that time counted as falling, the 2 s
// in the bed or the chest stay plus its lock-out would end in an injury or a death on landing.
TEST_F(HidingTest, TimeHeldWithTheCapsuleOffIsNoFall) {
    walkInto({4, 0.6f, 0.3f});
    tapR();
    runFor(2);
    tapR();
    runFor(1);
    walkInto({-5, 0.6f, 1.0f});
    tapR();
    runFor(1.5);
    H::出来 = true;
    runFor(3.5);
    ASSERT_TRUE(cc->enabled());
    // Gives a wrongly counted fall time to show itself after the capsule is back on the ground.
    runFor(0.5);
    EXPECT_EQ(death->falls, 0);
    EXPECT_FALSE(control->正在摔伤);
    EXPECT_TRUE(cc->isGrounded());
}

TEST_F(HidingTest, TheCarSeatLetsThePlayerDriveAndARunningCarFreezesEveryPlace) {
    auto* seat = world.find("车座")->getComponent<H>();
    auto* car = world.createObject("汽车")->addComponent<假汽车>();
    for (H* h : {bed, chest, seat}) h->汽车物品.reset(car);
    walkInto({0, 0.6f, 8});
    tapR();
    EXPECT_TRUE(H::躲藏车);
    EXPECT_TRUE(尝试开车逃离::可以开车);
    tapR();
    EXPECT_FALSE(H::躲藏车);
    // Leaving the seat takes back the permission to drive, which SetUp had granted and sitting
    // down had kept.
    EXPECT_FALSE(尝试开车逃离::可以开车);

    walkInto({4, 0.6f, 0.3f});
    ASSERT_TRUE(bed->在当前位置);
    car->汽车运行中 = true;
    // The places must see the running car for one frame before the key arrives.
    step(1);
    tapR();
    bed->手机版适配();
    EXPECT_FALSE(H::躲藏);
    EXPECT_FALSE(bed->在当前位置);
    for (Object* o : icon) EXPECT_FALSE(o->activeSelf());
    car->汽车运行中 = false;
    // The player has not moved, so the place arms itself again from the lasting contact, with no
    // need to step out and back in.
    step(3);
    EXPECT_TRUE(bed->在当前位置);
    tapR();
    EXPECT_TRUE(H::躲藏);
}

TEST_F(HidingTest, PauseDeathAndLeavingPlayBlockTheControls) {
    walkInto({4, 0.6f, 0.3f});
    // The game is frozen by the flag only; the world keeps stepping, so the places have to refuse
    // the input themselves.
    开始新一天::暂停游戏 = true;
    tapR();
    bed->手机版适配();
    EXPECT_FALSE(H::躲藏);
    开始新一天::暂停游戏 = false;

    玩家死亡::玩家死亡判断 = true;
    tapR();
    gamepad(1);
    gamepad(0);
    bed->手机版适配();
    EXPECT_FALSE(H::躲藏);
    玩家死亡::玩家死亡判断 = false;

    // Taken out of play inside the volume (a death): no exit contact comes, the place disarms.
    player->setActive(false);
    step(1);
    EXPECT_FALSE(bed->在当前位置);
    EXPECT_FALSE(icon[0]->activeSelf());
    // Moved while inactive, so the player wakes outside the volume and no contact can arm the bed
    // again.
    player->setPosition({0, 0.6f, 0});
    player->setActive(true);
    step(3);
    tapR();
    EXPECT_FALSE(H::躲藏) << "woken elsewhere, the bed does not pull the player in";
}

}  // namespace
