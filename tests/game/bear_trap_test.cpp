// Bear traps: catching the player, springing on listed objects and when shot, the noise, the
// nightmare trap's idle clips, working free with the release button. The real house's traps are
// in tests/play/bear_trap_house_test.cpp.
#include "game/ambience/developer_mode.h"
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "day_support.h"
#include "engine/anim/animation.h"
#include "engine/anim/animation_system.h"
#include "engine/audio/audio.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/ui/ui.h"
#include "game/enemies/grandmother_ai.h"
#include "game/frontend/long_press.h"
#include "game/house/day_controller.h"
#include "game/items/bear_trap.h"
#include "game/items/timed_removal.h"
#include "game/player/player_control.h"
#include "game/player/player_death.h"
#include "support/floor_trap_house.h"
#include "support/world_fixture.h"

using namespace engine;

namespace {

// The floor's top lies at y = 0. Both traps are templates under an inactive parent, so they do
// nothing until copied, and each has a trigger box 0.4 high over a thin solid plate. The vase,
// hammer and ball are kinematic and stay where a test puts them; the ball's tag is in neither
// trap's list. The eye looks straight down from 1.6 up, at whatever lies under the player. An
// unsprung trap's timer runs 60 s.
const char* kTrapScene = R"({
  "assets": {
    "sound": {"咔": {"length": 0.4, "layers": [{"type": "noise", "gain": 0.5}]},
              "挣扎": {"length": 1, "layers": [{"type": "noise", "gain": 0.2}]},
              "正常": {"length": 0.5, "layers": [{"type": "noise", "gain": 0.3}]},
              "噩梦": {"length": 0.5, "layers": [{"type": "noise", "gain": 0.3}]}},
    "clip": {"咬": {"length": 0.1, "wrap": "clamp", "curves": [{"path": "颚", "property": "rotation", "keys": [[0, [0, 0, 0]], [0.1, [80, 0, 0]]]}]},
             "BeartrapOpen": {"length": 0.5, "wrap": "clamp", "curves": [{"path": "颚", "property": "rotation", "keys": [[0, [80, 0, 0]], [0.5, [0, 0, 0]]]}]},
             "BeartrapLive": {"length": 1, "curves": [{"path": "颚", "property": "scale", "keys": [[0, [1, 1, 1]], [1, [1, 1, 1]]]}]},
             "playerHurt": {"length": 0.3, "curves": [{"property": "position", "keys": [[0, [0, 0, 0]], [0.3, [0, 0, 0]]]}]}}
  },
  "objects": [
    {"name": "floor", "tag": "golv", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [60, 1, 60]}]},
    {"name": "游戏控制.2", "components": [
      {"type": "开始新一天", "enabled": false},
      {"type": "玩家死亡", "玩家": "/Player", "玩家摄像头动画": "/镜头晃动", "血幕": "/界面/血幕"}]},
    {"name": "Player", "tag": "Player", "layer": 2, "position": [0, 0, -10], "components": [
      {"type": "CharacterController", "height": 2, "center": [0, 1, 0], "radius": 0.3},
      {"type": "玩家控制", "enabled": false}],
     "children": [{"name": "眼", "layer": 3, "position": [0, 1.6, 0], "rotation": [90, 0, 0]}]},
    {"name": "镜头晃动", "components": [{"type": "Animation", "clips": ["playerHurt"], "playAutomatically": false}]},
    {"name": "奶奶", "tag": "奶奶", "position": [20, 0, 20], "components": [{"type": "奶奶AI", "enabled": false}]},
    {"name": "花瓶", "tag": "vas", "position": [10, 0.2, 10], "components": [
      {"type": "BoxCollider", "size": [0.2, 0.3, 0.2]}, {"type": "Rigidbody", "isKinematic": true}]},
    {"name": "锤子", "tag": "hammer", "position": [12, 0.2, 10], "components": [
      {"type": "BoxCollider", "size": [0.2, 0.3, 0.2]}, {"type": "Rigidbody", "isKinematic": true}]},
    {"name": "球", "tag": "ball", "position": [14, 0.2, 10], "components": [
      {"type": "BoxCollider", "size": [0.2, 0.3, 0.2]}, {"type": "Rigidbody", "isKinematic": true}]},
    {"name": "模板", "active": false, "children": [
      {"name": "噪声", "tag": "noiseobject"},
      {"name": "夹子", "tag": "beartrap", "layer": 8, "components": [
        {"type": "BoxCollider", "isTrigger": true, "center": [0, 0.2, 0], "size": [0.6, 0.4, 0.6]},
        {"type": "BoxCollider", "center": [0, 0.03, 0], "size": [0.5, 0.06, 0.5]},
        {"type": "Animation", "clips": ["咬"], "playAutomatically": false},
        {"type": "AudioSource"},
        {"type": "销毁物品", "消失时间": 60},
        {"type": "夹子", "被夹列表": ["vas", "hammer"], "夹玩家音频播放器": "/模板/夹子", "夹玩家音频": "咔", "被夹动画": "咬", "噪声": "/模板/噪声"}],
       "children": [{"name": "颚"}]},
      {"name": "噩梦夹子", "tag": "beartrap", "layer": 8, "components": [
        {"type": "BoxCollider", "isTrigger": true, "center": [0, 0.2, 0], "size": [0.6, 0.4, 0.6]},
        {"type": "BoxCollider", "center": [0, 0.03, 0], "size": [0.5, 0.06, 0.5]},
        {"type": "Animation", "clips": ["咬", "BeartrapOpen", "BeartrapLive"], "playAutomatically": false},
        {"type": "AudioSource"},
        {"type": "销毁物品", "消失时间": 60},
        {"type": "噩梦夹子", "被夹列表": ["vas"], "夹玩家音频播放器": "/模板/噩梦夹子", "夹玩家音频": "咔", "被夹动画": "咬", "噪声": "/模板/噪声"}],
       "children": [{"name": "颚"}]}]},
    {"name": "解开", "components": [
      {"type": "解开夹子", "解夹子提示": "/界面/提示", "进度条": "/界面/进度条", "解开声音": "/解开/挣扎", "解开声音播放器": "/解开/放开",
       "正常解夹子": "正常", "噩梦解夹子": "噩梦", "摄像机": "/Player/眼", "玩家": "/Player", "长按检测": "/界面/提示/按钮"}],
     "children": [
      {"name": "挣扎", "components": [{"type": "AudioSource", "clip": "挣扎", "loop": true, "playOnAwake": true, "volume": 0}]},
      {"name": "放开", "components": [{"type": "AudioSource"}]}]},
    {"name": "界面", "components": [{"type": "Canvas"}], "children": [
      {"name": "血幕", "components": [{"type": "FadePanel", "color": [0.6, 0, 0, 0]}]},
      {"name": "提示", "active": false, "components": [{"type": "UiRect"}, {"type": "Text", "text": "Hold"}], "children": [
        {"name": "按钮", "components": [{"type": "UiRect"}, {"type": "Image"}, {"type": "长按检测"}]}]},
      {"name": "进度条", "active": false, "components": [{"type": "UiRect"}, {"type": "Image", "fillAmount": 0}]}]}
  ]
})";

class BearTrapTest : public fmtest::WorldTest {
protected:
    Object* player = nullptr;
    玩家控制* control = nullptr;
    奶奶AI* granny = nullptr;
    FadePanel* blood = nullptr;

    void SetUp() override {
        WorldTest::SetUp();
        dt = Time::kFixedStep;
        // The pause switch is static and shared by all tests in the process, so it is lowered both
        // before and after each one.
        开始新一天::暂停游戏 = false;
        // The value for which a trap's noise reaches the grandmother; tests that change it have to
        // set it back for later rounds.
        world.settings().setInt("奶奶", 1);
        world.addSubsystem(std::make_unique<Physics>(world));
        world.addSubsystem(std::make_unique<AnimationSystem>());
        world.addSubsystem(std::make_unique<Audio>(world, nullptr));
        fmtest::addFeed(world);
        loadText(kTrapScene);
        player = world.find("Player");
        control = player->getComponent<玩家控制>();
        granny = world.find("奶奶")->getComponent<奶奶AI>();
        blood = world.find("血幕")->getComponent<FadePanel>();
    }
    void TearDown() override { 开始新一天::暂停游戏 = false; }
    Object* lay(const char* which = "夹子", vec3 at = vec3(0)) {
        // The template is inactive, so the copy is switched on by hand. The step that follows lets
        // it start up before the test looks at it or moves anything onto it.
        Object* t = world.instantiate(*world.scene()->findPath(std::string("模板/") + which), at);
        t->setActive(true);
        step();
        return t;
    }
    void enter(Object* o, vec3 at = vec3(0, 0.05f, 0)) {
        // Two steps let physics report the overlap and the trap answer it. The default place is
        // the middle of a trap laid by lay() without a position.
        o->setPosition(at);
        step(2);
    }
    size_t markers() { return world.findAllWithTag("noiseobject").size(); }
    // A Ref turns false once its object is destroyed, where a raw pointer would dangle. Tests that
    // wait for a trap to vanish must therefore ask through this.
    bool alive(const Ref<Object>& o) { return bool(o); }
};

TEST_F(BearTrapTest, ThePlayerIsCaughtAndHeld) {
    Object* trap = lay();
    auto* t = trap->getComponent<夹子>();
    EXPECT_EQ(t->游戏控制.get(), world.find("游戏控制.2")) << "looked up on creation";
    EXPECT_FALSE(t->夹住);
    enter(player);

    EXPECT_TRUE(t->夹住);
    EXPECT_TRUE(control->被夹住);
    // The tag separates the two outcomes: a trap holding the player gets this one, while a trap
    // sprung by an object or a shot becomes Untagged.
    EXPECT_EQ(trap->tag(), "解开夹子");
    EXPECT_TRUE(world.findAllWithTag("beartrap").empty()) << "a trap holding the player is not a target for the shotgun";
    EXPECT_TRUE(trap->getComponent<Animation>()->isPlaying("咬"));
    EXPECT_EQ(fmtest::oneShots(*trap->getComponent<AudioSource>()), std::vector<std::string>{"咔"});
    // The panel starts fully transparent, so any alpha comes from the catch.
    EXPECT_GT(blood->alpha(), 0.5f) << "the hurt flash";
    EXPECT_TRUE(world.find("镜头晃动")->getComponent<Animation>()->isPlaying("playerHurt"));
    ASSERT_EQ(markers(), 1u);
    // The marker lies where the trap does, which is the place the noise is meant to lead to.
    EXPECT_LT(glm::distance(world.findWithTag("noiseobject")->position(), trap->position()), 0.01f);
    EXPECT_TRUE(granny->听到声音);

    // It stays past its own time, and a second visitor changes nothing.
    auto* timer = trap->getComponent<销毁物品>();
    // Holding the player switches the removal timer off; without that the trap would vanish around
    // him while he is still marked as caught.
    EXPECT_FALSE(timer->enabled());
    // Lowered so that a second noise would show.
    granny->听到声音 = false;
    const float left = timer->消失时间;
    // The vase is on the trap's list and would spring an open one, so an unchanged tag means the
    // closed trap ignores it.
    enter(world.find("花瓶"), vec3(0.1f, 0.15f, 0));
    EXPECT_EQ(trap->tag(), "解开夹子");
    EXPECT_FALSE(granny->听到声音);
    EXPECT_FLOAT_EQ(timer->消失时间, left);
    Ref<Object> held(trap);
    // Longer than the 60 s the timer was set to.
    runFor(65);
    EXPECT_TRUE(alive(held));
    EXPECT_TRUE(control->被夹住);
}

TEST_F(BearTrapTest, WhatSpringsATrapAndHowLongItStays) {
    struct Case {
        const char* what;  // object entering, or "shot"
        bool springs;
    };
    // Vase and hammer carry tags from the trap's list, the ball does not, and the shot calls the
    // trap directly with no object involved.
    for (const Case& c : {Case{"花瓶", true}, Case{"锤子", true}, Case{"球", false}, Case{"shot", true}}) {
        SCOPED_TRACE(c.what);
        world.settings().setInt("奶奶", 1);
        granny->听到声音 = false;
        // Laid 15 units from the player, so only the object under test can touch it.
        Object* trap = lay("夹子", vec3(0, 0, 5));
        auto* t = trap->getComponent<夹子>();
        Object* thing = std::string(c.what) == "shot" ? nullptr : world.find(c.what);
        // Remembered so the object can be put back; left where it is, it would spring the next
        // round's trap.
        const vec3 home = thing ? thing->position() : vec3(0);
        // 0.15 is half the object's height: it rests on the floor and reaches well into the
        // trigger box.
        if (thing) enter(thing, vec3(0, 0.15f, 5));
        else t->被枪打();
        step();
        EXPECT_EQ(t->夹住, c.springs);
        EXPECT_EQ(trap->tag(), c.springs ? "Untagged" : "beartrap");
        EXPECT_EQ(granny->听到声音, c.springs);
        // The trap snaps shut but the player, who is elsewhere, must not be marked as caught.
        EXPECT_FALSE(control->被夹住);
        Ref<Object> kept(trap);
        if (c.springs) {
            EXPECT_TRUE(trap->getComponent<Animation>()->isPlaying("咬"));
            EXPECT_FALSE(fmtest::oneShots(*trap->getComponent<AudioSource>()).empty());
            // With the steps already taken this is just under 5 s after the snap; the next half
            // second passes that limit. Springing has cut the remaining time from 60 s.
            runFor(4.7);
            EXPECT_TRUE(alive(kept));
            runFor(0.5);
            EXPECT_FALSE(alive(kept)) << "gone 5 s after it snapped";
        } else {
            // Past the 5 s of a sprung trap but far below 60, so an untouched trap must still be
            // there.
            runFor(5.5);
            EXPECT_TRUE(alive(kept));
            // The ball's trap would stay for most of a minute and disturb the next round, so it is
            // removed by hand.
            world.destroy(trap);
        }
        // The object that sprang it is left as it was.
        if (thing) {
            EXPECT_NE(thing->tag(), "Untagged");
            EXPECT_LT(glm::distance(thing->position(), vec3(0, 0.15f, 5)), 0.01f);
            thing->setPosition(home);
        }
        // Lets the removal and the object's return take effect before another trap is laid in the
        // same place.
        step();
    }
}

TEST_F(BearTrapTest, AnArmedTrapGoesWhenItsTimeRunsOut) {
    Object* trap = lay();
    // Shortens the 60 s so that both sides of the limit are tested quickly: there at 1.9 s, gone
    // by 2.1 s.
    trap->getComponent<销毁物品>()->消失时间 = 2;
    Ref<Object> kept(trap);
    runFor(1.9);
    EXPECT_TRUE(alive(kept));
    runFor(0.2);
    EXPECT_FALSE(alive(kept));
}

TEST_F(BearTrapTest, TheNoiseReachesTheGrandmotherOnlyInTheOrdinaryGame) {
    for (int key : {0, 1, 2, 3}) {
        SCOPED_TRACE(key);
        world.settings().setInt("奶奶", key);
        granny->听到声音 = false;
        // Stale markers from earlier noises go.
        world.instantiate(*world.scene()->findPath("模板/噪声"), vec3(-5, 0, -5))->setActive(true);
        // Two stale markers, so a trap that cleared only the first one it found would fail the
        // count.
        world.instantiate(*world.scene()->findPath("模板/噪声"), vec3(-6, 0, -5))->setActive(true);
        Object* trap = lay("夹子", vec3(3, 0, 3));
        trap->getComponent<夹子>()->被枪打();
        step();
        // The marker is placed for each setting, but only 1 makes her hear it.
        EXPECT_EQ(granny->听到声音, key == 1);
        ASSERT_EQ(markers(), 1u);
        EXPECT_LT(glm::distance(world.findWithTag("noiseobject")->position(), vec3(3, 0, 3)), 0.01f);
        // The trap goes but its marker stays, so from the second round on there is one more stale
        // marker to clear.
        world.destroy(trap);
        step();
    }
}

TEST_F(BearTrapTest, TheNightmareTrapOpensOnCreationAndStirsEveryEightSeconds) {
    Object* trap = lay("噩梦夹子");
    auto* anim = trap->getComponent<Animation>();
    EXPECT_TRUE(anim->isPlaying("BeartrapOpen"));
    // Counting the step in lay(), this is just short of 8 s, and the next 0.3 s crosses it.
    runFor(7.8);
    EXPECT_FALSE(anim->isPlaying("BeartrapLive"));
    runFor(0.3);
    EXPECT_TRUE(anim->isPlaying("BeartrapLive"));

    // Snapped on the player, it keeps stirring and holds him like the ordinary trap.
    enter(player);
    EXPECT_TRUE(control->被夹住);
    EXPECT_EQ(trap->tag(), "解开夹子");
    EXPECT_TRUE(anim->isPlaying("咬"));
    // About 16.4 s since creation: the second stir began at 16 s and its clip lasts one second.
    // The rhythm is counted from creation, not from the snap.
    runFor(8.2);
    EXPECT_TRUE(anim->isPlaying("BeartrapLive"));
}

// Each test here starts with the player already caught in a trap at the origin and differs only in
// how he gets free.
class TrapReleaseTest : public BearTrapTest {
protected:
    解开夹子* release = nullptr;
    长按检测* button = nullptr;
    Image* bar = nullptr;
    Object* prompt = nullptr;
    AudioSource *struggle = nullptr, *freed = nullptr;
    Object* trap = nullptr;
    // Freeing the player destroys the trap, after which the raw pointer beside this one must not
    // be used; this reference tells whether it is still there.
    Ref<Object> kept;

    void SetUp() override {
        BearTrapTest::SetUp();
        release = world.find("解开")->getComponent<解开夹子>();
        button = world.scene()->findPath("界面/提示/按钮")->getComponent<长按检测>();
        bar = world.scene()->findPath("界面/进度条")->getComponent<Image>();
        prompt = world.scene()->findPath("界面/提示");
        struggle = world.scene()->findPath("解开/挣扎")->getComponent<AudioSource>();
        freed = world.scene()->findPath("解开/放开")->getComponent<AudioSource>();
        trap = lay();
        kept.reset(trap);
        enter(player);
        // A fatal failure in SetUp makes gtest skip the test body, so the release tests never run
        // on a player who was not caught.
        ASSERT_TRUE(control->被夹住);
    }
    // Writes the button's state directly, without a touch passing through the UI.
    void hold(bool h) { button->isPressing = h; }
    // A pitch of 90 looks down at the trap under the player, and 0 looks level, past it.
    void look(bool atTrap) { world.find("眼")->setLocalEuler(vec3(atTrap ? 90 : 0, 0, 0)); }
};

TEST_F(TrapReleaseTest, ThreeSecondsHeldOnTheTrapFreeThePlayer) {
    look(true);
    step();
    EXPECT_TRUE(prompt->activeSelf());
    EXPECT_TRUE(bar->object()->activeSelf());
    // The struggling loop plays from the start and is only made audible while the button is held,
    // so its volume is what to check.
    EXPECT_FLOAT_EQ(struggle->getVolume(), 0);

    hold(true);
    runFor(2.9);
    // The bar is the held time over the 3 s needed: 2.9 / 3 is about 0.97.
    EXPECT_NEAR(bar->fillAmount, 2.9f / 3, 0.02f);
    EXPECT_FLOAT_EQ(struggle->getVolume(), 1);
    EXPECT_TRUE(control->被夹住);
    EXPECT_TRUE(alive(kept));
    // Brings the total to 3.05 s, just over the limit.
    runFor(0.15);
    EXPECT_FALSE(control->被夹住);
    EXPECT_FALSE(alive(kept));
    EXPECT_FLOAT_EQ(struggle->getVolume(), 0);
    EXPECT_FLOAT_EQ(bar->fillAmount, 0);
    // The count returns to zero on release, so the next trap needs its full three seconds.
    EXPECT_FLOAT_EQ(release->解开时间, 0);
    EXPECT_EQ(fmtest::oneShots(*freed), std::vector<std::string>{"正常"});

    // Nothing left to look at: the prompt goes.
    step();
    EXPECT_FALSE(prompt->activeSelf());
}

// The desktop's F key holds like the on-screen button, but not while the on-screen controls are in use.
TEST_F(TrapReleaseTest, TheFKeyHoldsOnADesktopOnly) {
    auto* in = world.subsystem<Input>();
    look(true);
    // With this switch on the F key must count for nothing, although the player is looking at the
    // trap. It is static, so it has to be off again before the test ends.
    开发者模式::手机版b = true;
    in->setKey(Key::F, true);
    runFor(1.0);
    EXPECT_FLOAT_EQ(release->解开时间, 0);
    开发者模式::手机版b = false;
    // The key has been down since before the switch changed, and the count starts from zero here:
    // 3.1 s is enough by itself.
    runFor(3.1);
    in->setKey(Key::F, false);
    EXPECT_FALSE(control->被夹住);
    EXPECT_FALSE(alive(kept));
}

TEST_F(TrapReleaseTest, LettingGoForOneFrameStartsOverLookingAwayDoesNot) {
    look(true);
    hold(true);
    runFor(2.0);
    hold(false);
    // One frame without the button is enough to throw away the two seconds gathered so far.
    step();
    EXPECT_FLOAT_EQ(release->解开时间, 0);
    EXPECT_FLOAT_EQ(bar->fillAmount, 0);
    EXPECT_FLOAT_EQ(struggle->getVolume(), 0);
    hold(true);
    // Four seconds held in total but only two in a row, which is short of three.
    runFor(2.0);
    EXPECT_TRUE(control->被夹住) << "the count started again";

    // Looking away with the button held keeps the time: 2 s + 1.2 s is enough.
    look(false);
    runFor(1.0);
    EXPECT_FALSE(prompt->activeSelf());
    EXPECT_FALSE(bar->object()->activeSelf());
    // Looking away empties the bar and silences the struggle, yet the time behind them is kept: it
    // neither grows nor resets.
    EXPECT_FLOAT_EQ(bar->fillAmount, 0);
    EXPECT_FLOAT_EQ(struggle->getVolume(), 0);
    EXPECT_NEAR(release->解开时间, 2.0f, 0.05f);
    look(true);
    runFor(1.2);
    EXPECT_FALSE(control->被夹住);
}

TEST_F(TrapReleaseTest, ReleaseSoundByNightmareSetting) {
    struct Case {
        int nightmare;
        std::vector<std::string> sound;
    };
    // The setting chooses the sound and nothing else: with 3 or -1 there is none, but the player
    // is still freed.
    for (const Case& c : {Case{0, {"正常"}}, Case{1, {"噩梦"}}, Case{2, {"噩梦"}}, Case{3, {}}, Case{-1, {}}}) {
        SCOPED_TRACE(c.nightmare);
        world.settings().setInt("噩梦", c.nightmare);
        // The first round uses the trap from SetUp; each later one finds it destroyed and lays
        // another.
        if (!kept) {
            kept.reset(trap = lay());
            // The player still stands where he was freed, on top of the new trap, so he is moved
            // off and brought back to give it a proper entry.
            player->setPosition(vec3(0, 0, -10));
            step(2);
            enter(player);
        }
        ASSERT_TRUE(control->被夹住);
        // Sounds from the round before could otherwise still be listed and be taken for this
        // round's.
        freed->stop();
        look(true);
        hold(true);
        runFor(3.1);
        EXPECT_FALSE(control->被夹住);
        EXPECT_EQ(fmtest::oneShots(*freed), c.sound);
        // Let go, so the next round's count cannot begin before its own press.
        hold(false);
    }
}

TEST_F(TrapReleaseTest, GamepadShoulderButtonAndPause) {
    auto* in = world.subsystem<Input>();
    look(true);
    // Gamepad mode reads the left shoulder button, not the touch button.
    world.settings().setInt("手柄", 1);
    // The touch button stays held for the rest of the test, which shows that it counts for nothing
    // in gamepad mode.
    hold(true);
    runFor(0.5);
    EXPECT_FLOAT_EQ(release->解开时间, 0);
    in->setDeviceAxis("左食指按键", 1);
    runFor(1.0);
    EXPECT_NEAR(release->解开时间, 1.0f, 0.05f);

    // Paused: nothing moves.
    开始新一天::暂停游戏 = true;
    // A second of pause with the shoulder button down adds nothing and clears nothing.
    runFor(1.0);
    EXPECT_NEAR(release->解开时间, 1.0f, 0.05f);
    开始新一天::暂停游戏 = false;

    // Any other gamepad value never holds.
    world.settings().setInt("手柄", 2);
    // The touch and shoulder buttons are both still down, yet one frame with this value counts as
    // letting go and drops the gathered second.
    step();
    EXPECT_FLOAT_EQ(release->解开时间, 0);
    world.settings().setInt("手柄", 1);
    // The shoulder button was never released, so going back to 1 is enough to start a fresh count
    // from zero.
    runFor(3.1);
    EXPECT_FALSE(control->被夹住);
    in->setDeviceAxis("左食指按键", 0);
}

}  // namespace
