// The car in a small garage: the engine request by key, battery, spark plug, tank and screws; the
// tank filled by holding the pour button (10 s in all, resumable); forward before the car is back;
// leaving the seat with the engine running; the garage door opened after two rams; the ending.
#include <string>

#include "engine/anim/animation.h"
#include "engine/audio/audio.h"
#include "engine/core/flags.h"
#include "engine/ui/ui.h"
#include "game/escapes/car_escape.h"
#include "game/fixtures/door_controller.h"
#include "game/frontend/long_press.h"
#include "game/house/day_controller.h"
#include "game/items/hand_item.h"
#include "game/items/pickup.h"
#include "game/day_support.h"
#include "game/scene_helpers.h"
#include "support/physics_support.h"

using namespace engine;
using C = 尝试开车逃离;

namespace {

// Builds a garage by hand in an otherwise empty physics world, wires the drive component to its
// parts, then moves time on with step() and runFor(). A test calls build() first, because the
// pointers below, apart from feed, stay null until then, and calls it again after another
// loadText(). Input arrives as queued key taps, as fields written straight into the pickup, door
// and hold components, or as direct calls on the car. Results are read from the car's state, from
// which objects are active and from the message line.
class Garage : public fmtest::PhysicsTest {
protected:
    fmtest::FeedInput* feed = nullptr;
    Object *car = nullptr, *battery = nullptr, *plug = nullptr, *lights = nullptr, *player = nullptr, *rig = nullptr,
           *seat = nullptr, *wall = nullptr, *broken = nullptr, *killer = nullptr, *messageLine = nullptr, *gameOver = nullptr,
           *camera = nullptr, *filler = nullptr, *hold = nullptr;
    C* drive = nullptr;
    汽车加油* fuel = nullptr;
    拾取* pickup = nullptr;
    玩家开关门* doors = nullptr;
    Image* gauge = nullptr;
    AudioSource *start = nullptr, *running = nullptr, *off = nullptr;

    void SetUp() override {
        PhysicsTest::SetUp();
        // The registry is one instance for the whole process, so flags left by an earlier test
        // would otherwise still hold here.
        FlagRegistry::instance().resetAll();
        loadText(R"({"name": "garage", "objects": []})");
        feed = fmtest::addFeed(world);
    }
    void TearDown() override { FlagRegistry::instance().resetAll(); }

    Object* make(const std::string& name, bool active = true) {
        Object* o = world.createObject(name);
        o->setActive(active);
        return o;
    }
    Animation* clips(Object* o, std::initializer_list<const char*> names) { return fmtest::addClips(o, names, 1); }
    void build() {
        Object* hands = make("玩家交互");
        messageLine = make("需求");
        messageLine->addComponent<Text>();
        pickup = hands->addComponent<拾取>();
        pickup->需求 = messageLine;
        // Switched off because the tests write the key, the can and the screw count into its
        // fields themselves.
        pickup->setEnabled(false);
        Object* doorCtl = make("玩家开关门");
        doors = doorCtl->addComponent<玩家开关门>();
        doors->setEnabled(false);
        rig = make("主角");
        player = world.createObject("Player", rig);
        car = make("汽车");
        clips(car, {"CarReverse", "CarReverse2", "CarForward", "CarEscape"});
        seat = world.createObject("座位", car);
        battery = make("车上的电池", false);
        plug = make("车上的火花塞", false);
        lights = make("车灯", false);
        wall = make("石墙");
        broken = make("石墙破碎", false);
        killer = make("撞死奶奶触发器", false);
        gameOver = make("游戏结束", false);
        auto sound = [&](const char* n) { return make(n)->addComponent<AudioSource>(); };
        // The tank: a filler in front of the camera.
        camera = make("Main Camera");
        // The camera keeps its default place, so this box lies two units along z from it.
        filler = box("加油口", {0, 0, 2}, vec3(0.5f));
        filler->setTag("fueltankPlace");
        hold = make("长按检测");
        hold->addComponent<长按检测>();
        Object* tank = make("油桶");
        fuel = tank->addComponent<汽车加油>();
        fuel->拾取 = hands;
        fuel->摄像机 = camera;
        Object* bar = make("进度条", false);
        gauge = bar->addComponent<Image>();
        // The engine check goes by this gauge and not by the seconds poured: readyCar() sets it to
        // 1 while fuel->进度 is still 0, and the car starts.
        gauge->fillAmount = 0;
        fuel->进度条 = bar;
        fuel->油桶进度 = gauge;
        fuel->长按检测 = hold;
        drive = car->addComponent<C>();
        drive->拾取 = hands;
        drive->汽车电池 = battery;
        drive->火花塞 = plug;
        drive->油桶 = fuel;
        drive->玩家开关门 = doorCtl;
        drive->车灯 = lights;
        drive->玩家 = player;
        drive->主角 = rig;
        drive->玩家躲藏位置 = seat;
        drive->石墙 = wall;
        drive->石墙破碎 = broken;
        drive->撞死奶奶触发器 = killer;
        drive->游戏结束 = gameOver;
        start = sound("汽车启动");
        running = sound("汽车运行");
        off = sound("汽车引擎关闭");
        drive->汽车启动 = start;
        drive->汽车运行 = running;
        drive->汽车引擎关闭 = off;
        Object* text = make("开车逃离文字");
        drive->开车逃离文字 = text->addComponent<Text>();
        // One frame runs with everything wired before a test changes any state.
        step();
    }
    // Meets the five engine conditions of the table below; being allowed to drive, 可以开车, is left
    // for the test to set.
    void readyCar() {
        pickup->有汽车钥匙 = true;
        battery->setActive(true);
        plug->setActive(true);
        gauge->fillAmount = 1;
        pickup->汽车引擎计数 = 6;
    }
    std::string message() { return messageLine->getComponent<Text>()->text; }
    // The queued tap is used up by the step that follows, so the key counts for one frame.
    void press(Key k) {
        feed->next.push_back(fmtest::tap(k));
        step();
    }
    // Writes the detector's result directly, so no mouse or touch input is needed; the value holds
    // until the next call.
    void holdPour(bool on) { hold->getComponent<长按检测>()->isPressing = on; }
};

// Starts from a row where all is in place, then spoils one condition at a time. Near misses mark
// the limits: a gauge of 0.99 and five screws are both refused.
TEST_F(Garage, TheEngineStartsOnlyWithKeyBatteryPlugFullTankAndSixScrews) {
    struct Case {
        bool key, battery, plug;
        float fill;
        float screws;
        const char* message;  // nullptr: the engine starts
    };
    // The row with everything missing pins the order of the checks: the key is asked for before
    // the general refusal is given.
    const Case cases[] = {
        {true, true, true, 1.0f, 6, nullptr},
        {false, true, true, 1.0f, 6, "I need a car key."},
        {false, false, false, 0, 0, "I need a car key."},
        {true, false, true, 1.0f, 6, "I can't start the car now."},
        {true, true, false, 1.0f, 6, "I can't start the car now."},
        {true, true, true, 0.99f, 6, "I can't start the car now."},
        {true, true, true, 1.0f, 5, "I can't start the car now."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.message ? c.message : "starts") + " key " + std::to_string(c.key) + " fill " +
                     std::to_string(c.fill) + " screws " + std::to_string(c.screws));
        // A new scene for each row, so that an engine started by one row can't make the next one
        // pass. The input feed from SetUp() stays in use.
        loadText(R"({"name": "garage", "objects": []})");
        build();
        C::可以开车 = true;
        pickup->有汽车钥匙 = c.key;
        battery->setActive(c.battery);
        plug->setActive(c.plug);
        gauge->fillAmount = c.fill;
        pickup->汽车引擎计数 = c.screws;
        press(Key::E);
        EXPECT_EQ(drive->开车, c.message == nullptr);
        EXPECT_EQ(lights->activeSelf(), c.message == nullptr);
        EXPECT_EQ(message(), c.message ? c.message : "");
        // Once the engine runs, the hint moves on to reversing, because the car stands at the
        // front and has to back up first.
        EXPECT_EQ(drive->开车逃离文字->text, c.message ? "Start the car" : "Reversing");
    }
}

// Pours in three goes: 4 s, on to 9.9 s, then to 10 s. The start is tried at 9.9 and again at 10,
// so both sides of the limit are seen.
TEST_F(Garage, TheTankIsFullAfterTenSecondsOfPouringInAllAndNinePointNineIsNotEnough) {
    build();
    readyCar();
    gauge->fillAmount = 0;
    pickup->有油桶 = true;
    holdPour(true);
    runFor(4.0);
    holdPour(false);  // let go, then come back
    runFor(1.0);
    // The second without pouring neither adds nor drains; the tolerance takes up frame rounding.
    EXPECT_NEAR(fuel->进度, 4.0f, 0.05f);
    holdPour(true);
    while (fuel->进度 < 9.9f - 1e-4f) step();
    holdPour(false);
    step();
    EXPECT_LT(gauge->fillAmount, 1.0f);
    C::可以开车 = true;
    press(Key::E);
    EXPECT_FALSE(drive->开车) << "9.9 s is not a full tank";
    EXPECT_EQ(message(), "I can't start the car now.");
    // Pouring goes on from 9.9, so about a tenth of a second more fills the tank.
    holdPour(true);
    while (fuel->进度 < 10.0f) step();
    holdPour(false);
    EXPECT_GE(gauge->fillAmount, 1.0f);
    press(Key::E);
    EXPECT_TRUE(drive->开车) << "10 s fills it";
    // Without the can the pour only complains.
    loadText(R"({"name": "garage", "objects": []})");
    // The rebuilt pickup has no can, as 有油桶 is set only in the first part of this test.
    build();
    holdPour(true);
    runFor(1);
    EXPECT_FLOAT_EQ(fuel->进度, 0.0f);
    EXPECT_EQ(message(), "I need a gascan.");
}

// Follows one car through five forward drives. The first two meet the closed door and leave the
// count at 0, the next two raise it to 2, and the fifth breaks the wall.
TEST_F(Garage, ForwardBeforeTheCarIsBackWaitsAndTheThirdCountedRamBreaksThrough) {
    build();
    readyCar();
    C::可以开车 = true;
    press(Key::E);
    ASSERT_TRUE(drive->开车);
    drive->手机版前进();  // at the front: nothing yet
    step();
    EXPECT_FALSE(drive->汽车运行中);
    EXPECT_TRUE(drive->车载前面);
    drive->手机版后退();
    step();
    EXPECT_TRUE(drive->汽车运行中);
    EXPECT_EQ(player->parent(), seat) << "the player rides in the seat";
    EXPECT_TRUE(killer->activeSelf()) << "the car kills what it hits while it moves";
    drive->手机版前进();  // pressed while backing up: the drive's end drops it
    // Long enough for the reverse to finish. Had the forward request been kept, the car would be
    // moving again at the next check.
    runFor(2.75);
    EXPECT_FALSE(drive->汽车运行中);
    EXPECT_TRUE(drive->车在后面);
    drive->手机版前进();  // at the back the request starts the forward drive at once
    step();
    EXPECT_TRUE(drive->汽车运行中);
    // The flag falls as the forward drive begins, not when it ends.
    EXPECT_FALSE(drive->车在后面);
    runFor(1.6);
    EXPECT_EQ(drive->撞击次数, 0.0f) << "against the closed garage door";
    EXPECT_EQ(message(), "I need to open the door.");

    // Two rams against the closed door, then the door is opened: two more raise dust, the next breaks the wall.
    auto ram = [&] {
        // One round trip from the front. Both waits must outlast their drive, since a forward
        // request made while still reversing is dropped.
        drive->手机版后退();
        runFor(2.8);
        drive->手机版前进();
        runFor(1.6);
    };
    ram();
    EXPECT_EQ(drive->撞击次数, 0.0f);
    // The door component is disabled, so the test sets its open flag itself; the car reads it at
    // the next ram.
    doors->车库门打开 = true;
    ram();
    ram();
    EXPECT_EQ(drive->撞击次数, 2.0f);
    EXPECT_TRUE(wall->activeSelf());
    ram();
    EXPECT_FALSE(wall->activeSelf());
    EXPECT_TRUE(broken->activeSelf());
    EXPECT_FALSE(player->activeSelf()) << "the ending has begun";
    // The ending runs on timers: the game over screen is up by now, and the menu has loaded about
    // three seconds later.
    runFor(9.6);
    EXPECT_TRUE(gameOver->activeSelf());
    runFor(3.1);
    EXPECT_EQ(world.sceneName(), "Menu1");
}

// Losing 可以开车 must undo the whole start, including the 启动一次 latch, or the next E would not count
// as a new start.
TEST_F(Garage, LeavingTheSeatTurnsTheEngineOffAndTheNextStartPlaysTheStartAgain) {
    build();
    readyCar();
    C::可以开车 = true;
    press(Key::E);
    ASSERT_TRUE(drive->启动一次);
    C::可以开车 = false;
    step();
    EXPECT_FALSE(drive->启动一次);
    EXPECT_FALSE(drive->开车);
    EXPECT_FALSE(lights->activeSelf());
    // Out of the seat the hint is blank, not back at "Start the car".
    EXPECT_EQ(drive->开车逃离文字->text, "");
    C::可以开车 = true;
    press(Key::E);
    EXPECT_TRUE(drive->开车) << "started again";
}

// The arguments are the stage (0 start, 1 reverse, 2 forward), the language (0 English, 1 Chinese)
// and whether a gamepad is used. So (2, 1, 0) is forward, in Chinese, by keyboard.
TEST(CarInstructions, EveryLanguageAndMode) {
    EXPECT_EQ(C::说明(0, 0, 0), "Start the car");
    EXPECT_EQ(C::说明(0, 0, 1), "Press (LB) to start the car");
    EXPECT_EQ(C::说明(1, 1, 0), "后退");
    EXPECT_EQ(C::说明(1, 1, 1), "往后拉左摇杆后退");
    EXPECT_EQ(C::说明(2, 0, 1), "Pull up the left stick to forwarding");
    EXPECT_EQ(C::说明(2, 1, 0), "前进");
}

}  // namespace
