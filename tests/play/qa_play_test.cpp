// Faults found by playing the real house: what a player sees and hears on a plain desktop morning.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/flags.h"
#include "engine/ui/ui.h"
#include "game/items/pickup.h"
#include "game/player/player_death.h"
#include "support/house_support.h"
#include "support/house_test.h"

using namespace engine;

namespace {

using PlayedHouse = fmtest::OpenedHouseTest;

// With empty hands the item HUD shows nothing: its unused pointer stick hung as a pale square over
// the top left of the view all game long.
TEST_F(PlayedHouse, WithEmptyHandsTheItemHudDrawsNoImage) {
    ASSERT_TRUE(until([&] { return world.find("Player") && !玩家死亡::玩家死亡判断; }, 20));
    Object* hud = world.find("物品界面");
    ASSERT_NE(hud, nullptr);
    std::string drawn;
    for (Image* image : world.findComponents<Image>()) {
        Object* o = image->object();
        if (!o->activeInHierarchy() || !image->enabled() || image->alpha() <= 0.005f) continue;
        for (Object* up = o; up; up = up->parent())
            if (up == hud) drawn += o->path() + " ";
    }
    EXPECT_EQ(drawn, "");
}

// The fixtures whose action plays their own audio source (a plank knocked off, a lever pulled, the
// lift moving): each source has a clip, or the action is silent.
TEST_F(PlayedHouse, FixturesThatPlayTheirOwnSourceHaveASound) {
    const char* fixtures[] = {
        "1楼/大门/大门木板", "1楼/大门/大门木板2", "1楼/大门/电池座座/电池座", "1楼/1楼机关/拼画框", "1楼/1楼机关/书柜",
        "1楼/1楼机关/柜子开关", "1楼/1楼机关/柜子", "地下室/地下室机关/断头台开关", "地下室/地下室机关/拼抢面板",
        "三楼/阁楼/阁楼门座/阁楼门", "三楼/阁楼/阁楼木板", "三楼/阁楼/泰迪熊门按钮座/泰迪熊门按钮",
        "三楼/玩具房/武器柜门座/武器柜门", "三楼/乌鸦笼/乌鸦笼子门座/乌鸦笼子门", "三楼/监控室/风扇声音",
        "后院/后院电匝/后院电匝开关座/后院电匝开关", "车库/车库门座/车库门/车库门拉环", "车库/汽车座/汽车/后备箱锁",
        "车库/汽车座/汽车/手套箱座/手套箱", "蜘蛛地窖/TunnelLock座/TunnelLock", "蜘蛛地窖/花瓶锁/隧道挡门石头",
        "蜘蛛地窖/下水道大门", "蜘蛛地窖/下水道大门/铁门门闩/ironDoorLock", "蜘蛛地窖/下水道大门/铁链/ChainCutCollider",
        "电梯区/电梯井/电梯/电梯音频",
    };
    step();
    for (const char* path : fixtures) {
        SCOPED_TRACE(path);
        AudioSource* source = nullptr;
        for (AudioSource* s : world.findComponents<AudioSource>(true))
            if (s->object()->path() == path) source = s;
        ASSERT_NE(source, nullptr);
        EXPECT_FALSE(source->clip.name.empty()) << "no clip";
        source->play();
        EXPECT_TRUE(source->isPlayingClip()) << "'" << source->clip.name << "' does not play";
        source->stop();
    }
}

// A morning starts quiet: the items lying on the floors at load (the blue vase, the oil lamp...)
// met the boards in the first step and laid a noise that sent the grandmother to one of them every
// game. An item that falls later still makes its noise.
TEST_F(PlayedHouse, NothingLaysANoiseAtLoadButAFallingItemDoes) {
    world.settings().setInt("奶奶", 1);
    ASSERT_TRUE(until([&] { return world.find("Player") && !玩家死亡::玩家死亡判断; }, 20));
    EXPECT_TRUE(world.findAllWithTag("noiseobject").empty()) << "a noise marker at load";
    Object* vase = world.find("蓝色花瓶");
    ASSERT_NE(vase, nullptr);
    vase->setPosition(vase->position() + vec3(0, 1.5f, 0));
    ASSERT_TRUE(until([&] { return !world.findAllWithTag("noiseobject").empty(); }, 3)) << "the fall made no noise";
    EXPECT_LT(glm::distance(world.findAllWithTag("noiseobject")[0]->position(), vase->position()), 1.0f);
}

}  // namespace
