// The walking head bob and footsteps (clip by limp setting and day, speed while crouching, the
// hurt clip in the way, the sound by surface, the elevator) and the area zones. The real house's
// are in tests/play/footsteps_house_test.cpp.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/anim/animation.h"
#include "engine/anim/animation_system.h"
#include "engine/audio/audio.h"
#include "engine/physics/physics.h"
#include "game/house/day_controller.h"
#include "game/player/footsteps.h"
#include "game/player/platform_ride.h"
#include "game/player/player_control.h"
#include "game/player/zone_check.h"
#include "support/floor_trap_house.h"
#include "support/world_fixture.h"

using namespace engine;

namespace {

using fmtest::flags;

// The pointers are borrowed from the scene that SetUp loads, so a test must not load another scene
// and go on using them. Tests drive the component in two ways: bobClip() lets one frame run and
// looks at the rig, while stepOver() calls the sound method directly.
class FootstepsTest : public fmtest::WorldTest {
protected:
    检测玩家是否在地板上* feet = nullptr;
    玩家控制* control = nullptr;
    开始新一天* days = nullptr;
    玩家随平台移动* lift = nullptr;
    Animation* bob = nullptr;
    AudioSource* source = nullptr;
    Object* probe = nullptr;

    // Seven strips of floor one metre apart along x, each with its surface tag; the probe sits
    // 0.1 above whichever strip it is moved over. One clip per list, so the sound names the list.
    void SetUp() override {
        WorldTest::SetUp();
        dt = Time::kFixedStep;
        world.addSubsystem(std::make_unique<Physics>(world));
        world.addSubsystem(std::make_unique<AnimationSystem>());
        world.addSubsystem(std::make_unique<Audio>(world, nullptr));
        std::string floors;
        // The order here is the strip number used by stepOver() and the cases below: 0 golv, 1 发声,
        // 2 grus, 3 water, 4 car, 5 elevator, 6 平滑楼梯.
        const char* tags[] = {"golv", "发声", "grus", "water", "car", "elevator", "平滑楼梯"};
        // Strip i is centred on x = i * 10 and 9 wide, so strip 2 covers 15.5 to 24.5 and a probe
        // over its centre is clear of both neighbours. Each entry ends with a comma because more
        // objects follow it in the list.
        for (int i = 0; i < 7; ++i)
            floors += R"({"name": "地面)" + std::to_string(i) + R"(", "tag": ")" + tags[i] + R"(", "position": [)" +
                      std::to_string(i * 10) + R"(, -0.5, 0], "scale": [9, 1, 9], "components": [{"type": "BoxCollider"}]},)";
        // Both keys hold the same position, so only the length matters: 0.5 s, which the hurt clip
        // test has to outlast.
        const std::string clip = R"({"length": 0.5, "curves": [{"property": "position", "keys": [[0, [0, 0, 0]], [0.5, [0, 0, 0]]]}]})";
        const std::string sound = R"({"length": 0.4, "layers": [{"type": "noise", "gain": 0.3}]})";
        // The day, player and platform components are loaded disabled, and the tests write their
        // fields by hand. The clips do not play automatically, so a walking clip found playing was
        // started by the component under test.
        loadText(R"({"name": "feet", "assets": {
            "clip": {"HeadBobAnimation": )" + clip + R"(, "HeadBobAnimation2": )" + clip + R"(, "HeadBobAnimation3": )" + clip +
                 R"(, "playerHurt": )" + clip + R"(},
            "sound": {"木": )" + sound + R"(, "水": )" + sound + R"(, "土": )" + sound + R"(, "梦": )" + sound + R"(}},
          "objects": [)" + floors + R"(
            {"name": "游戏控制.2", "components": [{"type": "开始新一天", "enabled": false}]},
            {"name": "Player", "tag": "Player", "layer": 2, "components": [{"type": "玩家控制", "enabled": false}]},
            {"name": "电梯", "components": [{"type": "玩家随平台移动", "enabled": false}]},
            {"name": "脚", "position": [0, 0.1, 0]},
            {"name": "摇晃", "components": [
              {"type": "Animation", "clips": ["HeadBobAnimation", "HeadBobAnimation2", "HeadBobAnimation3", "playerHurt"], "playAutomatically": false},
              {"type": "AudioSource"},
              {"type": "检测玩家是否在地板上", "电梯": "/电梯", "主角": "/Player", "检测脚下": "/脚", "游戏控制": "/游戏控制.2",
               "走路动画物品": "/摇晃", "在木板上走路": ["木"], "在水里走路": ["水"], "在泥土上走路": ["土"], "噩梦走路": ["梦"]}]}
          ]})");
        feet = world.find("摇晃")->getComponent<检测玩家是否在地板上>();
        control = world.find("Player")->getComponent<玩家控制>();
        days = world.find("游戏控制.2")->getComponent<开始新一天>();
        lift = world.find("电梯")->getComponent<玩家随平台移动>();
        bob = world.find("摇晃")->getComponent<Animation>();
        source = world.find("摇晃")->getComponent<AudioSource>();
        probe = world.find("脚");
    }
    // The clip the rig starts within one frame, or "" when none.
    std::string bobClip() {
        // Stopping first keeps a clip from the previous case from being reported as the new
        // choice. The hurt clip is not among the names looked for, so it would give "" too.
        bob->stop();
        step();
        for (const char* c : {"HeadBobAnimation", "HeadBobAnimation2", "HeadBobAnimation3"})
            if (bob->isPlaying(c)) return c;
        return "";
    }
    // The footstep the probe plays over strip `i` (or from `y` high), "" when silent.
    std::string stepOver(int i, float y = 0.1f) {
        // Stopping the source drops the sounds of the previous call; otherwise a silent strip
        // would report the last surface that made a noise.
        source->stop();
        probe->setPosition(vec3(i * 10, y, 0));
        feet->走路音频();
        auto shots = fmtest::oneShots(*source);
        return shots.empty() ? "" : shots.front();
    }
};

// With limp 1 the day picks the clip: day 0 the first, days 1 and 2 the second, day 3 and later
// the third, and day -1 none. With limp 0 the first clip plays whatever the day, even -1. The
// other limp values, 2 and -1, start nothing.
TEST_F(FootstepsTest, BobClipByLimpSettingAndDay) {
    struct Case {
        int limp, day;
        const char* clip;
    };
    control->正在移动 = true;
    for (const Case& c : {Case{1, 0, "HeadBobAnimation"}, Case{1, 1, "HeadBobAnimation2"}, Case{1, 2, "HeadBobAnimation2"},
                          Case{1, 3, "HeadBobAnimation3"}, Case{1, 6, "HeadBobAnimation3"}, Case{1, -1, ""},
                          Case{0, 0, "HeadBobAnimation"}, Case{0, 5, "HeadBobAnimation"}, Case{0, -1, "HeadBobAnimation"},
                          Case{2, 0, ""}, Case{-1, 3, ""}}) {
        SCOPED_TRACE("limp " + std::to_string(c.limp) + " day " + std::to_string(c.day));
        world.settings().setInt("瘸腿动画", c.limp);
        days->天数 = c.day;
        EXPECT_EQ(bobClip(), c.clip);
    }
}

TEST_F(FootstepsTest, BobOnlyWhileWalkingSlowerCrouchedNeverOverTheHurtClip) {
    // Limp 1 on day 3 selects HeadBobAnimation3, the clip the rest of this test looks for.
    world.settings().setInt("瘸腿动画", 1);
    days->天数 = 3;
    control->正在移动 = false;
    EXPECT_EQ(bobClip(), "") << "standing still";

    control->正在移动 = true;
    control->蹲下 = true;
    // An assertion, because the speed read next means nothing if this clip was not the one
    // started.
    ASSERT_EQ(bobClip(), "HeadBobAnimation3");
    EXPECT_FLOAT_EQ(bob->speed("HeadBobAnimation3"), 0.6f);
    control->蹲下 = false;
    // The clip is stopped so that the next frame starts it again, now standing upright.
    bob->stop();
    step();
    EXPECT_FLOAT_EQ(bob->speed("HeadBobAnimation3"), 1.0f);

    // A wound shakes the same rig: the walk waits for it to end.
    bob->stop();
    // The player still counts as moving here, so the walk would start in the next frame if the
    // hurt clip did not hold it back.
    bob->play("playerHurt");
    step();
    EXPECT_TRUE(bob->isPlaying("playerHurt"));
    EXPECT_FALSE(bob->isPlaying("HeadBobAnimation3"));
    runFor(0.6);
    EXPECT_TRUE(bob->isPlaying("HeadBobAnimation3")) << "once the hurt clip is over";
}

// The nightmare sound replaces only the wooden one: strips 0 and 1 give 梦 at values 1 and 2, while
// earth stays 土 at value 1. Value 3 gives the ordinary wood again. The car, elevator and 平滑楼梯
// strips are silent.
TEST_F(FootstepsTest, FootstepBySurface) {
    struct Case {
        int strip, nightmare;
        const char* sound;
    };
    control->正在移动 = true;
    for (const Case& c : {Case{0, 0, "木"}, Case{1, 0, "木"}, Case{0, 1, "梦"}, Case{1, 2, "梦"}, Case{0, 3, "木"},
                          Case{2, 0, "土"}, Case{2, 1, "土"}, Case{3, 0, "水"}, Case{4, 0, ""}, Case{5, 0, ""}, Case{6, 0, ""}}) {
        SCOPED_TRACE("strip " + std::to_string(c.strip) + " nightmare " + std::to_string(c.nightmare));
        world.settings().setInt("噩梦", c.nightmare);
        EXPECT_EQ(stepOver(c.strip), c.sound);
    }
    // The strip's top is at y = 0, so a probe at 1.5 is beyond the 1.2 reach. The nightmare value
    // is 0 from the last case, so at the usual height this strip would sound 木.
    EXPECT_EQ(stepOver(0, 1.5f), "") << "more than 1.2 below the probe is out of reach";
}

// Standing still silences the step but does not skip the surface check, so the lift and gravity
// flags still change.
TEST_F(FootstepsTest, ElevatorStateFollowsEveryStepEvenStanding) {
    control->正在移动 = false;
    EXPECT_EQ(stepOver(5), "") << "standing still: no sound";
    EXPECT_TRUE(lift->平滑玩家);
    EXPECT_TRUE(control->禁用重力);

    stepOver(0);
    EXPECT_FALSE(lift->平滑玩家);
    EXPECT_FALSE(control->禁用重力);

    // Nothing under the probe: the elevator state is left as it was.
    stepOver(5);
    stepOver(0, 5);
    EXPECT_TRUE(lift->平滑玩家);
    EXPECT_TRUE(control->禁用重力);

    // No elevator in the house: the player's gravity is not touched.
    feet->电梯.reset();
    // Raised by hand because an ordinary floor lowered it earlier in this test; with the elevator
    // reference gone, the same step must leave it up.
    control->禁用重力 = true;
    stepOver(0);
    EXPECT_TRUE(control->禁用重力);
}

// Five trigger zones stand 10 apart along x, each raising its own static flag in 位置判断. The flags
// belong to the class and not to a scene, so they outlive the world and the tests have to clear
// them.
class ZonesTest : public fmtest::WorldTest {
protected:
    Object* player = nullptr;

    void SetUp() override {
        WorldTest::SetUp();
        dt = Time::kFixedStep;
        world.addSubsystem(std::make_unique<Physics>(world));
        // Each box is 2 wide, so the zone at x = 10 covers 9 to 11. The flag argument is the field
        // that tells the component which area it stands for.
        auto zone = [](const char* name, int x, const char* flag) {
            return std::string(R"({"name": ")") + name + R"(", "layer": 7, "position": [)" + std::to_string(x) +
                   R"(, 1, 0], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]}, {"type": "位置判断", ")" +
                   flag + R"(": true}]},)";
        };
        // The player starts at z = -20 and the box at z = 20, both well off the line of zones, so
        // nothing is entered before a test moves them.
        loadText(R"({"name": "zones", "objects": [)" + zone("地下室", 0, "进入地下室") + zone("隐藏房间", 10, "进入隐藏房间") +
                 zone("1楼", 20, "进入1楼") + zone("二楼", 30, "进入二楼") + zone("三楼", 40, "进入三楼") + R"(
            {"name": "Player", "tag": "Player", "layer": 2, "position": [0, 1, -20],
             "components": [{"type": "CharacterController", "height": 1.8, "radius": 0.3}]},
            {"name": "箱子", "tag": "Untagged", "position": [0, 1, 20], "components": [{"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}, {"type": "Rigidbody", "isKinematic": true}]}
          ]})");
        player = world.find("Player");
    }
    void TearDown() override { 位置判断::在地下室 = 位置判断::在三楼 = 位置判断::在二楼 = 位置判断::在1楼 = 位置判断::在隐藏房间 = false; }
    void moveTo(Object* o, float x, float z = 0) {
        // The object jumps straight to the spot, so zones lying between are not crossed. The steps
        // that follow let physics notice the overlap and deliver it.
        o->setPosition(vec3(x, 1, z));
        step(3);
    }
};

TEST_F(ZonesTest, EachZoneNamesOnlyTheAreaJustEntered) {
    // Left over from an earlier house: every flag up.
    位置判断::在地下室 = 位置判断::在三楼 = 位置判断::在二楼 = 位置判断::在1楼 = 位置判断::在隐藏房间 = true;
    // Neither loading nor a frame spent outside the zones lowers a flag; only an entry does.
    step();
    EXPECT_EQ(flags(), "地下室 隐藏房间 1楼 二楼 三楼 ") << "nothing entered yet";

    moveTo(player, 0);
    EXPECT_EQ(flags(), "地下室 ");
    moveTo(player, 10);
    EXPECT_EQ(flags(), "隐藏房间 ") << "the hidden room clears the basement it lies in";
    // x = 5 lies in the gap between the basement, which ends at 1, and the hidden room, which
    // starts at 9.
    moveTo(player, 5);
    EXPECT_EQ(flags(), "隐藏房间 ") << "leaving a zone changes nothing";
    moveTo(player, 20);
    EXPECT_EQ(flags(), "1楼 ");
    moveTo(player, 30);
    EXPECT_EQ(flags(), "二楼 ");
    moveTo(player, 40);
    EXPECT_EQ(flags(), "三楼 ");

    // Anything else passing through is not the player.
    Object* box = world.find("箱子");
    // The box goes into the basement zone while the player stays on the third floor, so a missing
    // player check would show up as 地下室.
    moveTo(box, 0, 0);
    EXPECT_EQ(flags(), "三楼 ");
}

}  // namespace
