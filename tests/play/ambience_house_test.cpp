// The house's music in play: the volume chosen in the options is where the house music settles, the
// chase cue rises while she chases and falls after, the rain plays muffled indoors.
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/audio.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/render/components.h"
#include "game/ambience/chase_music.h"
#include "game/ambience/music_switch.h"
#include "game/ambience/surveillance_trap.h"
#include "game/enemies/grandmother_ai.h"
#include "game/player/hiding.h"
#include "game/player/player_death.h"
#include "game/state/settings_keys.h"
#include "support/house_support.h"

using namespace engine;

namespace {

// SetUp leaves the house closed: a test writes its settings first and then calls open(), so the
// scene starts with them.
class AmbienceHouseTest : public ::testing::Test {
protected:
    World world;
    void SetUp() override {
        ASSERT_TRUE(fmtest::houseIncludes({"scenes/house/ambience.json", "scenes/house/controller.json"}));
        玩家死亡::玩家死亡判断 = false;
        world.random().reseed(7);
    }
    void TearDown() override {
        玩家死亡::玩家死亡判断 = false;
        躲藏模块::躲藏 = false;
        // Static like the other two flags, so a chase left running at the end of one test would
        // otherwise carry over into the next.
        追击音::被敌人发现 = false;
    }
    void open() { fmtest::openHouse(world, std::make_unique<fmtest::HouseDriver>()); }
    // Gives -1 for an object that is not found, so a check for volume 0 fails on a missing track
    // instead of taking it for a silent one. An object that is found must carry an AudioSource.
    float volume(const char* name) {
        Object* o = world.find(name);
        return o ? o->getComponent<AudioSource>()->getVolume() : -1;
    }
    // Counts frames instead of reading the clock: 0.2 s is 12 frames, and a fraction of a frame is
    // dropped.
    void seconds(double s) {
        for (int i = 0; i < int(s * 60); ++i) world.runFrame(1.0 / 60);
    }
};

}  // namespace

TEST_F(AmbienceHouseTest, TheOptionsMusicVolumeIsWhereTheHouseMusicSettles) {
    // Below the 0.35 the tracks used to be configured at, which a ramp rising from there never reached.
    const float setting = 0.15f;
    // Music has to be switched on as well as given a volume, and both before open().
    world.settings().setInt(设置::音乐, 1);
    world.settings().setFloat(设置::音量, setting);
    open();
    seconds(25);  // the wake-up, then the ramp
    EXPECT_TRUE(音乐切换::系统调节);
    EXPECT_NEAR(volume("背景音乐普通"), setting, 0.02f);
    EXPECT_NEAR(volume("雨声"), 0.7f, 1e-4f) << "indoors the rain is muffled";
    EXPECT_FLOAT_EQ(volume("正常追击音"), 0) << "nobody chases";
    EXPECT_FLOAT_EQ(volume("触发Morv妈音乐"), 0);
    EXPECT_FLOAT_EQ(volume("未触发Morv妈音乐"), 0) << "neither sewer track plays in the house";
}

TEST_F(AmbienceHouseTest, TheChaseCueRisesWhileSheChasesAndFallsAfter) {
    world.settings().setInt(设置::奶奶, 1);
    world.settings().setInt(设置::难度, 3);
    open();
    // Waits up to 20 s for the player to appear and stops at the first frame that has him.
    for (int i = 0; i < 60 * 20 && !world.find("Player"); ++i) world.runFrame(1.0 / 60);
    auto* ai = world.findWithTag("奶奶")->getComponent<奶奶AI>();
    float peak = 0;
    for (int i = 0; i < 60 * 180 && !玩家死亡::玩家死亡判断; ++i) {
        world.runFrame(1.0 / 60);
        // Sampled only in frames where she is chasing, so a cue that sounds at other times does
        // not count towards the peak.
        if (ai->追击玩家) peak = std::max(peak, volume("正常追击音"));
    }
    ASSERT_TRUE(玩家死亡::玩家死亡判断) << "she never caught the player standing in her way";
    EXPECT_GT(peak, 0.1f) << "the chase cue rose while she chased";
    seconds(8);
    // Compared with the peak and not with 0: the test requires the cue to have dropped after 8 s,
    // not to be silent.
    EXPECT_LT(volume("正常追击音"), peak) << "and falls once the chase is over";
}

TEST_F(AmbienceHouseTest, ThePictureOptionsChosenInTheMenuReachTheHouse) {
    struct Case {
        int custom, bloom, ao, blur;
        bool bloomOn, aoOn, blurOn;
    };
    // The first two cases are opposites, so each effect is seen both on and off. In the third,
    // custom is 0 and bloom and ambient occlusion are on although their options say 0: without
    // custom those choices are ignored. Motion blur follows its own option in all three.
    for (Case c : {Case{1, 0, 1, 1, false, true, true}, Case{1, 1, 0, 0, true, false, false}, Case{0, 0, 0, 0, true, true, false}}) {
        // A separate world for each case, because the options are written before the house opens;
        // the fixture's own world stays unused.
        World w;
        w.settings().setInt(设置::自定义, c.custom);
        w.settings().setInt(设置::泛光效果, c.bloom);
        w.settings().setInt(设置::环境光遮挡, c.ao);
        w.settings().setInt(设置::运动模糊, c.blur);
        fmtest::openHouse(w, std::make_unique<fmtest::HouseDriver>());
        w.runFrame(1.0 / 60);
        Object* o = w.find("视觉效果");
        ASSERT_NE(o, nullptr);
        auto& profile = o->getComponent<PostProcessVolume>()->profile;
        EXPECT_EQ(profile.tryGet<Bloom>()->enabled, c.bloomOn) << c.custom << c.bloom;
        EXPECT_EQ(profile.tryGet<AmbientOcclusion>()->enabled, c.aoOn) << c.custom << c.ao;
        EXPECT_EQ(profile.tryGet<MotionBlur>()->enabled, c.blurOn) << c.blur;
    }
}

TEST_F(AmbienceHouseTest, TheSurveillanceRoomShutsBehindThePlayerAndCallsHer) {
    world.settings().setInt(设置::奶奶, 1);
    world.settings().setInt(设置::难度, 3);
    open();
    for (int i = 0; i < 60 * 20 && !world.find("Player"); ++i) world.runFrame(1.0 / 60);
    Object* player = world.find("Player");
    ASSERT_NE(player, nullptr);
    auto* ai = world.findWithTag("奶奶")->getComponent<奶奶AI>();
    // Cleared just before the player is moved, so that a true value afterwards comes from what
    // happens in the room.
    ai->听到声音 = false;
    player->setPosition(fmtest::standing(17.5f, 6.4f, 9.0f));
    seconds(0.2);
    auto* trap = world.scene()->findPath("三楼/监控室/监控室关门触发器")->getComponent<监控室关门触发器>();
    EXPECT_TRUE(trap->打开 && trap->监控激活);
    // Either flag will do, since by now she may have gone from hearing the noise to chasing.
    EXPECT_TRUE(ai->听到声音 || ai->追击玩家) << "the alarm's noise calls her";
    const auto markers = world.findAllWithTag("noiseobject");
    ASSERT_FALSE(markers.empty());
    // The door needs longer than the alarm: its tag is read about 1.4 s after the player was put
    // in the room.
    seconds(1.2);
    EXPECT_EQ(world.scene()->findPath("三楼/监控室/监控室门座/监控室门")->tag(), "监控室门锁") << "the shut door is a lock now";
}
