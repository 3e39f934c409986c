// The music blends (house, sewer, cicadas, wind, chase), the rain indoors and out, the area volumes,
// the splash, the water wheel, the teddy door and the surveillance-room trap.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/anim/animation_system.h"
#include "engine/audio/audio.h"
#include "engine/physics/physics.h"
#include "engine/render/components.h"
#include "game/ambience/chase_music.h"
#include "game/ambience/music_switch.h"
#include "game/ambience/rain_switch.h"
#include "game/ambience/sewer_music.h"
#include "game/ambience/surveillance_trap.h"
#include "game/ambience/water_splash.h"
#include "game/enemies/grandmother_ai.h"
#include "game/enemies/spider_mother_ai.h"
#include "game/state/settings_keys.h"
#include "support/world_fixture.h"

using namespace engine;

namespace {

// These switches are static, so they outlive each test's world. SetUp and TearDown both call this,
// and the sewer cases call it between rounds. Being indoors is the one switch whose resting value
// is true.
void resetFlags() {
    音乐切换::背景音乐切换 = 音乐切换::未触发蜘蛛Morv妈背景音乐切换 = 音乐切换::触发蜘蛛Morv妈背景音乐切换 = false;
    音乐切换::后院蝉鸣切换 = 音乐切换::三楼风声切换 = 音乐切换::系统调节 = false;
    音乐切换::下水道系统调节 = 音乐切换::下水道触发系统调节 = false;
    追击音::被敌人发现 = 追击音::被Morv妈发现 = false;
    下水道音乐切换::已经激活Morv妈 = false;
    雨声切换::在室内 = true;
    水声::从高处跳下 = false;
}

std::string source(const char* name) {
    // Returns one object's JSON with a trailing comma, so the result must be followed by another
    // object in the list. Volume 0 makes each track start silent, which lets a test measure its
    // rise from zero.
    return std::string(R"({"name": ")") + name + R"(", "components": [{"type": "AudioSource", "clip": "loop", "loop": true, "volume": 0}]},)";
}

// Eleven trigger volumes on a line, 10 apart, and a player capsule that is moved into them.
std::string volume(const char* name, int slot, const std::string& component) {
    // Slot n is centred at x = 10n and is 2 wide, so slot 4 covers x from 39 to 41 and 8 units of
    // empty space separate neighbours. The component text is pasted in as a complete JSON object,
    // and the trailing comma again needs an object after it.
    return std::string(R"({"name": ")") + name + R"(", "layer": 7, "position": [)" + std::to_string(slot * 10) +
           R"(, 1, 0], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]}, )" + component + "]},";
}

class AmbienceTest : public fmtest::WorldTest {
protected:
    Object* player = nullptr;
    音乐切换* music = nullptr;
    追击音* chase = nullptr;
    雨声切换* rain = nullptr;

    AudioSource* src(const char* name) { return world.find(name)->getComponent<AudioSource>(); }
    float vol(const char* name) { return src(name)->getVolume(); }
    void enter(int slot) {
        // The player is teleported, so no volume between the old and the new place is touched. The
        // three steps give physics time to notice the overlap and the trigger to act on it.
        player->setPosition(vec3(slot * 10, 1, 0));
        step(3);
    }
    void leave() {
        // The volumes reach only one unit either side of z = 0, so z = -30 is outside them all.
        // Entering the same slot twice needs this in between, since a capsule that never left
        // gives no new entry.
        player->setPosition(vec3(0, 1, -30));
        step(3);
    }

    void SetUp() override {
        WorldTest::SetUp();
        resetFlags();
        // One step is then one fixed physics step, which the frame counts in these tests rely on.
        dt = Time::kFixedStep;
        world.addSubsystem(std::make_unique<Physics>(world));
        world.addSubsystem(std::make_unique<AnimationSystem>());
        world.addSubsystem(std::make_unique<Audio>(world, nullptr));
        const std::string sources = source("未触发") + source("触发") + source("正常") + source("噩梦") + source("蝉鸣") +
                                    source("风声") + source("Morv妈追") + source("正常追") + source("噩梦追") +
                                    source("万圣节追") + source("雨");
        // A one-second clip whose keys are all zero: nothing moves, and the tests only ask whether
        // it is playing.
        const std::string clip = R"({"length": 1, "curves": [{"property": "position", "keys": [[0, [0, 0, 0]], [1, [0, 0, 0]]]}]})";
        // Components name their targets by scene path, so renaming an object here means changing
        // each path to it. Both enemy brains are disabled, so their fields change only when a
        // trigger or the test writes them. The loose noise marker is there to be replaced by the
        // surveillance trap, while the template marker sits under an inactive parent and is not
        // counted among the tagged objects.
        loadText(R"({"name": "ambience", "assets": {"sound": {"loop": {"length": 1, "layers": [{"type": "noise", "gain": 0.1}]}},
            "clip": {"SecretDoorOpen": )" + clip + R"(, "prisondoorClose": )" + clip + R"(, "Turn": )" + clip + R"(}},
          "objects": [)" + sources +
                 volume("后院", 0, R"({"type": "后院蝉鸣切换", "开启蝉鸣": true})") +
                 volume("三楼", 1, R"({"type": "三楼风声切换", "开启风声": true})") +
                 volume("下水道入口", 2, R"({"type": "下水道音乐切换", "开启音乐": true})") +
                 volume("下水道出口", 3, R"({"type": "下水道音乐切换", "开启音乐": false})") +
                 volume("门外", 4, R"({"type": "检测室内室外", "室外": true})") +
                 volume("门内", 5, R"({"type": "检测室内室外", "室外": false})") +
                 volume("高处", 6, R"({"type": "水声", "发出水声": false})") +
                 volume("水面", 7, R"({"type": "水声", "发出水声": true, "掉进水里": "/水花"})") +
                 volume("水车触发", 8, R"({"type": "水车转动", "水车": "/水车"})") +
                 volume("泰迪熊触发", 9, R"({"type": "打开泰迪熊门触发器", "泰迪熊门": "/泰迪熊门", "音效": "/门声"})") +
                 volume("监控室", 10, R"({"type": "监控室关门触发器", "监控室门": "/监控室门", "监控灯": "/监控灯", "监控闪灯": "/闪灯",
                   "螺丝1": "/螺丝A", "螺丝2": "/螺丝B", "修复导航": "/修复导航", "噪声": "/模板/噪声", "发声位置": "/发声位置"})") +
                 R"(
            {"name": "水花", "components": [{"type": "AudioSource", "clip": "loop"}]},
            {"name": "水车", "components": [{"type": "Animation", "clips": ["Turn"], "playAutomatically": false}, {"type": "AudioSource", "clip": "loop", "loop": true}]},
            {"name": "泰迪熊门", "components": [{"type": "Animation", "clips": ["SecretDoorOpen"], "playAutomatically": false}]},
            {"name": "门声", "active": false},
            {"name": "监控室门", "tag": "门", "components": [{"type": "Animation", "clips": ["prisondoorClose"], "playAutomatically": false}, {"type": "AudioSource", "clip": "loop"}]},
            {"name": "监控灯", "components": [{"type": "MeshRenderer"}, {"type": "Light"}, {"type": "AudioSource", "clip": "loop"}]},
            {"name": "闪灯"},
            {"name": "螺丝A", "tag": "螺丝"}, {"name": "螺丝B", "tag": "螺丝"},
            {"name": "修复导航", "active": false},
            {"name": "发声位置", "position": [3, 0, 4]},
            {"name": "模板", "active": false, "children": [{"name": "噪声", "tag": "noiseobject"}]},
            {"name": "旧噪声", "tag": "noiseobject"},
            {"name": "奶奶", "tag": "奶奶", "components": [{"type": "奶奶AI", "enabled": false}]},
            {"name": "蜘蛛妈", "tag": "spiderMom", "components": [{"type": "Morv妈AI", "enabled": false}]},
            {"name": "控制", "components": [
              {"type": "音乐切换", "未触发蜘蛛Morv妈背景音乐": "/未触发", "触发蜘蛛Morv妈背景音乐": "/触发", "正常背景音乐": "/正常",
               "噩梦背景音乐": "/噩梦", "后院蝉鸣": "/蝉鸣", "三楼风声": "/风声"},
              {"type": "追击音", "Morv妈追击音": "/Morv妈追", "正常追击音": "/正常追", "噩梦追击音": "/噩梦追", "万圣节追击音": "/万圣节追"},
              {"type": "雨声切换", "雨声": "/雨"}]},
            {"name": "Player", "tag": "Player", "layer": 2, "position": [0, 1, -30],
             "components": [{"type": "CharacterController", "height": 1.8, "radius": 0.3}]}
          ]})");
        // Looked up after loading, because the objects do not exist before it.
        player = world.find("Player");
        music = world.find("控制")->getComponent<音乐切换>();
        chase = world.find("控制")->getComponent<追击音>();
        rain = world.find("控制")->getComponent<雨声切换>();
    }
    void TearDown() override { resetFlags(); }
};

}  // namespace

TEST_F(AmbienceTest, HouseMusicRampsToTheVolumeSettingAndHoldsThere) {
    struct Case {
        float setting;
        int framesToReach;  // 0.5 × 0.02 a frame
    };
    // At 0.01 a frame a setting of 0.35 takes 35 frames. A setting of 0 still takes one frame, the
    // one in which the ramp notices it has arrived.
    for (Case c : {Case{0.0f, 1}, Case{0.1f, 10}, Case{0.35f, 35}}) {
        world.settings().setFloat(设置::音量, c.setting);
        src("正常")->setVolume(0);
        音乐切换::背景音乐切换 = true;
        // Clearing this flag arms the ramp again; the ramp raises it when the setting is reached,
        // and that is what ends the loop below.
        音乐切换::系统调节 = false;
        int frames = 0;
        // The cap of 1000 frames lets a ramp that never arrives fail the check below instead of
        // hanging the test.
        while (!音乐切换::系统调节 && frames < 1000) {
            step();
            ++frames;
        }
        EXPECT_NEAR(frames, c.framesToReach, 1) << c.setting;
        EXPECT_NEAR(vol("正常"), c.setting, 0.011f) << "one step of overshoot at most";
        EXPECT_FLOAT_EQ(vol("噩梦"), vol("正常")) << "the nightmare track follows the house track";
        const float held = vol("正常");
        // Thirty more frames would add 0.3 if the ramp were still running.
        step(30);
        EXPECT_FLOAT_EQ(vol("正常"), held) << "once reached, the ramp leaves the track to the day controller";
    }
    // Switched off, it falls by frame time.
    音乐切换::背景音乐切换 = false;
    // Set by hand so the fall has a known start: five frames at 0.02 bring 0.3 down to 0.2. The
    // fall is twice as fast as the rise.
    src("正常")->setVolume(0.3f);
    step(5);
    EXPECT_NEAR(vol("正常"), 0.3f - 5 * 0.02f, 1e-4f);
    EXPECT_FLOAT_EQ(vol("噩梦"), vol("正常"));
}

TEST_F(AmbienceTest, CicadasWindAndSewerTracksFollowTheirAreas) {
    // The sewer track aims for this setting, while cicadas and wind climb to 0.7 whatever it says.
    world.settings().setFloat(设置::音量, 0.4f);
    world.settings().setInt(设置::Morv妈, 1);
    enter(0);  // the backyard
    EXPECT_TRUE(音乐切换::后院蝉鸣切换);
    // The backyard trigger switches on the house music as well as the cicadas, so the sewer has
    // something to stop later in this test.
    EXPECT_TRUE(音乐切换::背景音乐切换);
    runFor(1.0);
    EXPECT_NEAR(vol("蝉鸣"), 0.7f, 0.03f) << "rate 1 up to 0.7, one step over at most";
    enter(1);  // the third floor
    EXPECT_FALSE(音乐切换::后院蝉鸣切换);
    EXPECT_TRUE(音乐切换::三楼风声切换);
    // One second is enough for both halves of the change: the wind needs 0.7 s to rise, and the
    // cicadas fall from 0.7 to silence.
    runFor(1.0);
    EXPECT_NEAR(vol("风声"), 0.7f, 0.03f);
    EXPECT_LT(vol("蝉鸣"), 0.01f);

    enter(2);  // into the sewer, the spider-mother not woken yet: her quiet track
    EXPECT_TRUE(音乐切换::未触发蜘蛛Morv妈背景音乐切换);
    EXPECT_FALSE(音乐切换::触发蜘蛛Morv妈背景音乐切换);
    EXPECT_FALSE(音乐切换::背景音乐切换);
    EXPECT_FALSE(音乐切换::三楼风声切换);
    runFor(2.0);
    EXPECT_NEAR(vol("未触发"), 0.4f, 0.011f);
    // Raised once the sewer track has reached its level, as the matching flag is for the house
    // music.
    EXPECT_TRUE(音乐切换::下水道系统调节);
    EXPECT_LT(vol("正常"), 0.01f);

    auto* mom = world.find("蜘蛛妈")->getComponent<Morv妈AI>();
    // Puts her in the middle of a chase by hand. Her brain is disabled, so the changes checked
    // after leaving the sewer can only come from the exit trigger.
    mom->追击时间 = 5;
    mom->追击玩家 = mom->可以看到玩家 = mom->叫一次 = true;
    追击音::被Morv妈发现 = true;
    enter(3);  // out of the sewer: she goes back to patrolling, the house music comes back
    EXPECT_FLOAT_EQ(mom->追击时间, -1);
    EXPECT_FALSE(mom->追击玩家 || mom->可以看到玩家 || mom->叫一次);
    EXPECT_FALSE(追击音::被Morv妈发现);
    EXPECT_TRUE(音乐切换::背景音乐切换);
    EXPECT_FALSE(音乐切换::未触发蜘蛛Morv妈背景音乐切换 || 音乐切换::触发蜘蛛Morv妈背景音乐切换);
}

TEST_F(AmbienceTest, SewerTrackChoiceBySpiderMotherSetting) {
    struct Case {
        int setting;
        bool woken;
        bool untriggered, triggered;
    };
    // With 2 and not woken, neither sewer flag moves, but the house music still stops.
    for (Case c : {Case{1, false, true, false}, Case{1, true, false, true}, Case{0, false, false, true}, Case{2, false, false, false}}) {
        resetFlags();
        // Both are raised first, so finding them down afterwards shows that the sewer entrance
        // lowered them.
        音乐切换::背景音乐切换 = 音乐切换::后院蝉鸣切换 = true;
        world.settings().setInt(设置::Morv妈, c.setting);
        下水道音乐切换::已经激活Morv妈 = c.woken;
        // The previous round ended inside this same volume, so the player has to step out before
        // going in again.
        leave();
        enter(2);
        EXPECT_EQ(音乐切换::未触发蜘蛛Morv妈背景音乐切换, c.untriggered) << c.setting << c.woken;
        EXPECT_EQ(音乐切换::触发蜘蛛Morv妈背景音乐切换, c.triggered) << c.setting << c.woken;
        EXPECT_FALSE(音乐切换::背景音乐切换 || 音乐切换::后院蝉鸣切换);
    }
}

TEST_F(AmbienceTest, ChaseCueRisesWhileSeenByTheNightmareSettingsTrack) {
    // Settings 1 and 2 share one track, so four settings cover three tracks.
    const std::pair<int, const char*> cases[] = {{0, "正常追"}, {1, "噩梦追"}, {2, "噩梦追"}, {3, "万圣节追"}};
    for (auto [setting, track] : cases) {
        // The previous case leaves its track at about 0.2, which would spoil the check that the
        // other tracks are silent.
        for (const char* t : {"正常追", "噩梦追", "万圣节追"}) src(t)->setVolume(0);
        world.settings().setInt(设置::噩梦, setting);
        追击音::被敌人发现 = true;
        // Two seconds at 0.2 a second give 0.4, well under any ceiling, so the rate itself is
        // measured.
        runFor(2.0);
        for (const char* t : {"正常追", "噩梦追", "万圣节追"})
            EXPECT_NEAR(vol(t), t == std::string(track) ? 0.4f : 0.0f, 0.01f) << setting << " " << t;
        追击音::被敌人发现 = false;
        runFor(1.0);
        EXPECT_NEAR(vol(track), 0.2f, 0.01f) << "falls at the same 0.2 a second";
    }
    追击音::被Morv妈发现 = true;
    // Five seconds at 0.2 would give 1.0; the limit is met after 3.5 s and the rest of the time
    // shows that it holds.
    runFor(5.0);
    EXPECT_NEAR(vol("Morv妈追"), 0.7f, 0.01f) << "stops rising at 0.7";
}

TEST_F(AmbienceTest, RainFollowsTheDoorsInAndOut) {
    enter(4);  // outside
    EXPECT_FALSE(雨声切换::在室内);
    runFor(1.5);
    // Compared for equality, unlike the house track: volume and pitch must land exactly on their
    // levels, with no step of overshoot left over.
    EXPECT_FLOAT_EQ(vol("雨"), 1.0f);
    EXPECT_FLOAT_EQ(src("雨")->getPitch(), 1.2f);
    enter(5);  // back in
    EXPECT_TRUE(雨声切换::在室内);
    runFor(1.0);
    EXPECT_FLOAT_EQ(vol("雨"), 0.7f);
    EXPECT_FLOAT_EQ(src("雨")->getPitch(), 0.5f);
    // Exactly at its level the step ends before writing: a volume set from elsewhere stays.
    src("雨")->setVolume(0.2f);
    // 0.2 lies well below the indoor level of 0.7, so a ramp that was still writing would have
    // lifted it within these five steps.
    step(5);
    EXPECT_FLOAT_EQ(vol("雨"), 0.2f);
}

TEST_F(AmbienceTest, SplashOnlyAfterAFallWheelAndTeddyDoorOnce) {
    enter(7);
    EXPECT_FALSE(src("水花")->isPlaying()) << "walking into the water makes no splash";
    // The order matters: the high place raises the fall flag, and the water uses it up. Going to
    // the water first, as above, finds the flag down.
    enter(6);
    EXPECT_TRUE(水声::从高处跳下);
    enter(7);
    EXPECT_TRUE(src("水花")->isPlaying());
    EXPECT_FALSE(水声::从高处跳下);

    enter(8);
    EXPECT_TRUE(world.find("水车")->getComponent<Animation>()->isPlaying());
    EXPECT_TRUE(src("水车")->isPlaying());
    enter(9);
    EXPECT_TRUE(world.find("泰迪熊门")->getComponent<Animation>()->isPlaying("SecretDoorOpen"));
    // The door's sound is an object that starts inactive, so switching it on is how the trigger
    // plays it.
    EXPECT_TRUE(world.find("门声")->activeSelf());
}

TEST_F(AmbienceTest, SurveillanceTrapShutsTheDoorFlashesAndCallsHer) {
    // Only with setting 1 does the trap's noise reach her; the next test covers the other values.
    world.settings().setInt(设置::奶奶, 1);
    auto* ai = world.find("奶奶")->getComponent<奶奶AI>();
    Object* flash = world.find("闪灯");
    Object* door = world.find("监控室门");
    enter(10);
    EXPECT_TRUE(door->getComponent<Animation>()->isPlaying("prisondoorClose"));
    EXPECT_TRUE(world.find("修复导航")->activeSelf());
    EXPECT_TRUE(ai->听到声音);
    const auto markers = world.findAllWithTag("noiseobject");
    ASSERT_EQ(markers.size(), 1u) << "the old marker gives way to the new";
    // The new marker stands at the scene's sound position, not at the trigger, so she is drawn to
    // that spot.
    EXPECT_EQ(markers[0]->position(), vec3(3, 0, 4));
    // The lamp: red for a second, then green for 0.4 s, for the rest of the day.
    auto* lamp = world.find("监控灯")->getComponent<Light>();
    EXPECT_EQ(lamp->color, Color(1, 0, 0, 1));
    // The flash object is active in the scene, so the trap itself has turned it off for the red
    // phase.
    EXPECT_FALSE(flash->activeSelf());
    EXPECT_EQ(door->tag(), "门") << "the lock takes a second to form";
    // With the three steps of entering, about 1.1 s have passed: beyond the red second and inside
    // the green phase, which ends at 1.4 s.
    runFor(1.05);
    EXPECT_EQ(lamp->color, Color(0, 1, 0, 1));
    EXPECT_TRUE(flash->activeSelf());
    EXPECT_EQ(door->tag(), "监控室门锁");
    EXPECT_EQ(world.find("螺丝A"), nullptr) << "renamed";
    // Both screws are found by their new tag, which replaces the one they had in the scene.
    EXPECT_EQ(world.findAllWithTag("不发声").size(), 2u);
    // About 1.6 s in all. A cycle lasts 1.4 s, so the lamp is some 0.2 s into its second red
    // phase.
    runFor(0.5);
    EXPECT_EQ(lamp->color, Color(1, 0, 0, 1)) << "the next cycle";
    // Removes the first marker, so any marker found after the second visit would have to be a new
    // one.
    for (Object* m : world.findAllWithTag("noiseobject")) world.destroy(m);
    leave();
    enter(10);
    EXPECT_TRUE(world.findAllWithTag("noiseobject").empty()) << "fires once";
}

TEST_F(AmbienceTest, SurveillanceTrapCallsOnlyTheGrandmotherOfSettingOne) {
    for (int setting : {0, 2}) {
        world.settings().setInt(设置::奶奶, setting);
        // Arms the trap again for the second round; otherwise her silence there could simply mean
        // that nothing fired.
        world.find("监控室")->getComponent<监控室关门触发器>()->打开 = false;
        leave();
        enter(10);
        EXPECT_FALSE(world.find("奶奶")->getComponent<奶奶AI>()->听到声音) << setting;
    }
}
