// 玩家开关门 and 门状态刷新: a door's tag and layer through open and close, the rattle of a locked
// door, a locked door opened by a hunter closing and relocking, the close at a new morning, and
// the rows that depend on other state.
#include "game/house/day_controller.h"
#include "items_fixture.h"

using namespace engine;
using fmtest::InteractionTest;

namespace {

std::string door(const std::string& name, const std::string& tag, float x, bool locked = false,
                 const std::string& closeClip = "门关") {
    return R"(, {"name": ")" + name + R"(", "tag": ")" + tag + R"(", "position": [)" + std::to_string(x) +
           R"(, 1.5, 3], "scale": [1, 2, 0.1], "components": [{"type": "BoxCollider"},
              {"type": "Animation", "clips": ["门开", "门关", "门锁"], "playAutomatically": false},
              {"type": "AudioSource"},
              {"type": "门状态刷新", "开门标签": "innerdoorOpen", "关门标签": "innerdoorClosed", "锁门标签": "innerdoorLocked",
               "开门动画": "门开", "关门动画": ")" + closeClip + R"(", "锁门动画": "门锁", "开门": "嗒", "关门": "嗒", "上锁的门": "嗒",
               "这是上锁的门": )" + (locked ? "true" : "false") + "}]}";
}

class DoorTest : public InteractionTest {
protected:
    Object *plain = nullptr, *locked = nullptr, *stays = nullptr;
    门状态刷新* state(Object* o) { return o->getComponent<门状态刷新>(); }
    Animation* anim(Object* o) { return o->getComponent<Animation>(); }
    void SetUp() override {
        InteractionTest::SetUp();
        build(door("门", "innerdoorClosed", 0) + door("锁门", "innerdoorLocked", 3, true) +
                  door("不关的门", "innerdoorOpen", -3, false, ""),
              R"(, "sound": {"嗒": {"length": 0.05, "layers": [{"type": "noise"}]}})");
        plain = world.find("门");
        locked = world.find("锁门");
        stays = world.find("不关的门");
    }
    void TearDown() override { 开始新一天::关门 = false; }
};

TEST_F(DoorTest, OpeningAndClosingCyclesTheTagAndLayer) {
    look(0);
    step();
    EXPECT_TRUE(doors->准备按下开门);
    EXPECT_EQ(text("/UI/门名字"), "Innerdoor");
    press(Key::E);
    EXPECT_TRUE(anim(plain)->isPlaying("门开"));
    EXPECT_EQ(plain->layer(), 门状态刷新::kMovingLayer);
    EXPECT_EQ(plain->tag(), "Untagged");
    EXPECT_TRUE(state(plain)->打开门);
    EXPECT_TRUE(state(plain)->正在开门);
    EXPECT_FALSE(doors->准备按下开门);
    EXPECT_TRUE(plain->getComponent<AudioSource>()->isPlaying());
    // Moving, it is out of the ray's reach: no prompt, E does nothing.
    step();
    EXPECT_FALSE(doors->准备按下开门);
    runFor(0.45);
    EXPECT_EQ(plain->tag(), "Untagged");
    runFor(0.1);
    EXPECT_EQ(plain->tag(), "innerdoorOpen");
    EXPECT_EQ(plain->layer(), 0);
    EXPECT_FALSE(state(plain)->正在开门);

    // The open clip has run out and the door (now at 90°) is a target again.
    runFor(0.6);
    plain->setLocalEuler(vec3(0));
    step();
    EXPECT_TRUE(doors->准备按下开门);
    press(Key::E);
    EXPECT_TRUE(anim(plain)->isPlaying("门关"));
    EXPECT_FALSE(state(plain)->打开门);
    EXPECT_EQ(plain->tag(), "Untagged");
    runFor(0.55);
    EXPECT_EQ(plain->tag(), "innerdoorClosed");
    EXPECT_EQ(plain->layer(), 0);
}

TEST_F(DoorTest, ALockedDoorOnlyRattles) {
    look(45);  // the locked door at x = 3, z = 3
    step();
    EXPECT_TRUE(doors->准备按下开门);
    for (int i = 0; i < 2; ++i) {
        press(Key::E);
        EXPECT_TRUE(anim(locked)->isPlaying("门锁"));
        EXPECT_FALSE(anim(locked)->isPlaying("门开"));
        EXPECT_EQ(locked->layer(), 0);
        EXPECT_EQ(locked->tag(), "Untagged");
        EXPECT_TRUE(state(locked)->门上锁);
        runFor(0.55);
        EXPECT_EQ(locked->tag(), "innerdoorLocked");
        EXPECT_FALSE(state(locked)->门上锁);
        step();
    }
}

TEST_F(DoorTest, ALockedDoorOpenedByAHunterClosesAfterFourSecondsAndRelocks) {
    // A hunter works a door only by playing its open clip.
    anim(locked)->play("门开");
    step();
    EXPECT_EQ(locked->tag(), "Untagged");
    EXPECT_TRUE(state(locked)->打开门);
    runFor(0.55);
    EXPECT_EQ(locked->tag(), "innerdoorOpen");
    runFor(3.3);
    EXPECT_EQ(locked->tag(), "innerdoorOpen");
    EXPECT_FALSE(anim(locked)->isPlaying("门关"));
    runFor(0.25);
    EXPECT_TRUE(anim(locked)->isPlaying("门关"));
    EXPECT_EQ(locked->tag(), "Untagged");
    EXPECT_EQ(locked->layer(), 门状态刷新::kMovingLayer);
    EXPECT_FALSE(state(locked)->打开门);
    runFor(0.55);
    EXPECT_EQ(locked->tag(), "innerdoorLocked");
    EXPECT_EQ(locked->layer(), 0);
}

TEST_F(DoorTest, ANewMorningClosesOpenAndClosedDoorsButNotLockedOrClipless) {
    // Open the plain door first.
    anim(plain)->play("门开");
    runFor(1.2);
    ASSERT_EQ(plain->tag(), "innerdoorOpen");
    开始新一天::关门 = true;
    step();
    EXPECT_TRUE(anim(plain)->isPlaying("门关"));
    EXPECT_EQ(plain->tag(), "Untagged");
    EXPECT_TRUE(state(plain)->结束关门刷新);
    EXPECT_EQ(locked->tag(), "innerdoorLocked");
    EXPECT_FALSE(anim(locked)->isPlaying());
    EXPECT_EQ(stays->tag(), "innerdoorOpen");
    EXPECT_FALSE(anim(stays)->isPlaying());
    runFor(0.55);
    EXPECT_EQ(plain->tag(), "innerdoorClosed");
    // While the flag stays up the same door may be closed again 2.5 s after the first close.
    runFor(1.5);
    EXPECT_FALSE(anim(plain)->isPlaying("门关"));
    runFor(0.5);
    EXPECT_TRUE(anim(plain)->isPlaying("门关"));
    开始新一天::关门 = false;
}

TEST_F(DoorTest, PausedOrUnarmedPressesDoNothing) {
    look(0);
    step();
    开始新一天::暂停游戏 = true;
    press(Key::E);
    doors->手机版开门();
    step();
    开始新一天::暂停游戏 = false;
    EXPECT_FALSE(anim(plain)->isPlaying());
    look(0, -80);
    step();
    doors->手机版开门();  // nothing armed
    EXPECT_FALSE(doors->按下开门);
}

TEST_F(DoorTest, TheGamepadShoulderOpensOncePerPress) {
    look(0);
    step();
    keys->axes = {{"左食指按键", 1}};
    step();
    EXPECT_TRUE(anim(plain)->isPlaying("门开"));
    EXPECT_TRUE(doors->按下一次A键);
}

}  // namespace
