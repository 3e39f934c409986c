// Footsteps and zones in the real house: down the basement stairs and back on the boards, and the
// zones of the hidden room, the upper floor and the void catcher.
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

// --- The real house ----------------------------------------------------------------------------

class HouseFloorTest : public fmtest::FloorTrapHouseTest {};
using fmtest::plan;
using fmtest::standing;

TEST_F(HouseFloorTest, DownTheBasementStairsAndBackWithFootstepsOnTheBoards) {
    auto* rig = world.find("摄像机旋转");
    ASSERT_NE(rig, nullptr);
    auto* steps = rig->getComponent<AudioSource>();
    ASSERT_TRUE(steps && rig->getComponent<检测玩家是否在地板上>());

    // From the hall at the head of the basement stairs, down to the bottom.
    place(standing(8.8f, 0, 6.6f));
    ASSERT_TRUE(walkTo(plan(8.8f), plan(7.6f)));
    EXPECT_EQ(flags(), "1楼 ");
    bool heard = false;
    const double end = world.time().time() + 12;
    while (world.time().time() < end && player->position().y > plan(-3.2f) + 0.4f) {
        drive->forward = fmtest::aimAt(*drive, *camera, vec3(plan(8.8f), camera->position().y, plan(13.4f)), 12);
        step();
        for (const std::string& s : fmtest::oneShots(*steps)) heard |= s.rfind("木地板脚步", 0) == 0;
    }
    drive->forward = false;
    step();
    EXPECT_LT(player->position().y, plan(-2.5f)) << "the player should have reached the basement";
    EXPECT_TRUE(heard) << "no footstep on the wooden stairs";
    EXPECT_EQ(flags(), "地下室 ");

    // Up again: the hall zone takes over.
    ASSERT_TRUE(walkTo(plan(8.8f), plan(13.4f)));
    const double up = world.time().time() + 12;
    while (world.time().time() < up && player->position().z > plan(7.5f)) {
        drive->forward = fmtest::aimAt(*drive, *camera, vec3(plan(8.8f), camera->position().y + 2, plan(6.8f)), 12);
        step();
    }
    drive->forward = false;
    step();
    EXPECT_GT(player->position().y, 0.2f);
    EXPECT_EQ(flags(), "1楼 ");
}

TEST_F(HouseFloorTest, ZonesOfTheHiddenRoomTheUpperFloorAndTheVoid) {
    struct Case {
        const char* where;
        vec3 at;
        const char* flags;
    };
    for (const Case& c : {Case{"inside the hidden room's door", standing(2.5f, -3.2f, 2.95f), "隐藏房间 "},
                          Case{"out into the basement", standing(2.5f, -3.2f, 5.05f), "地下室 "},
                          Case{"top of the stairs", standing(10.0f, 3.2f, 13.4f), "二楼 "},
                          Case{"inside the front door", standing(10.0f, 0, 0.9f), "1楼 "}}) {
        SCOPED_TRACE(c.where);
        place(c.at);
        EXPECT_EQ(flags(), c.flags);
    }

    // The void catcher lies under the whole map, well below the yard, with the return point in the hall.
    Object* floor = world.findWithTag("resetfloor");
    Object* home = world.find("物品掉出虚空回归位置");
    ASSERT_TRUE(floor && home);
    auto* physics = world.subsystem<Physics>();
    RaycastHit hit;
    for (vec3 from : {plan(10, -5, 7), plan(-28, -5, -26), plan(48, -5, 40)}) {
        ASSERT_TRUE(physics->raycast(from, -kUp, 100, &hit));
        EXPECT_EQ(hit.object, floor) << from.x << ", " << from.z;
    }
    EXPECT_TRUE(physics->raycast(home->position(), -kUp, 2, &hit));
    EXPECT_EQ(hit.object->tag(), "golv") << "the return point stands over the hall floor";
}

}  // namespace
