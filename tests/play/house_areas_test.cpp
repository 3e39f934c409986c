// The grown house played as a player plays it: standing up again after crouching in every room,
// climbing out of the back window and in again, riding the elevator, and the hunters' navigation
// reaching every area. Routes come from support/house_routes.h.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animation.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/nav/navigation.h"
#include "engine/physics/character_controller.h"
#include "game/fixtures/door_controller.h"
#include "game/frontend/swipe_look.h"
#include "game/items/hand_item.h"
#include "game/items/pickup.h"
#include "game/player/player_control.h"
#include "game/player/window_check.h"
#include "game/player/window_climb.h"
#include "game/player/zone_check.h"
#include "support/house_routes.h"

using namespace engine;
using fmtest::plan;
using fmtest::standing;

namespace {

// Walks, crouches, climbs and rides through the areas of the house, then checks the navigation and
// the door controller's objects there. SetUp opens the house with a scripted driver, builds a
// walker on top of it and waits for the wake-up before it takes the player and their control.
// Tests either teleport with place and let the physics settle, or follow walking routes when the
// way itself matters. Positions are given in plan metres and converted by plan or standing before
// they are compared with world positions. The crouch, window and zone flags are static, so they
// outlive the world of a test and have to be cleared.
class HouseAreasTest : public ::testing::Test {
protected:
    World world;
    fmtest::HouseDriver* drive = nullptr;
    // Built in SetUp rather than as a plain member because it needs the driver and the opened
    // house.
    std::unique_ptr<fmtest::HouseWalker> walker;
    Object* player = nullptr;
    玩家控制* control = nullptr;

    void SetUp() override {
        ASSERT_TRUE(fmtest::houseIncludes({"scenes/house/third.json", "scenes/house/backyard.json", "scenes/house/garage.json",
                                           "scenes/house/cellar.json", "scenes/house/sewer.json", "scenes/house/elevator.json"}));
        world.settings().setInt("奶奶", 0);  // nobody hunts: these tests are about the places
        auto d = std::make_unique<fmtest::HouseDriver>();
        drive = d.get();
        fmtest::openHouse(world, std::move(d));
        walker = std::make_unique<fmtest::HouseWalker>(world, *drive);
        // Must succeed before the next lines, which read the player the walker has found.
        ASSERT_TRUE(walker->awake()) << "the player never woke up";
        player = walker->player;
        control = player->getComponent<玩家控制>();
        ASSERT_NE(control, nullptr);
    }
    void TearDown() override {
        // A low-ceiling flag left up would keep the next test's player from standing.
        玩家控制::禁止起立 = false;
        窗户检测::可以翻窗 = 窗户检测::在后院 = false;
    }
    // Teleports, then runs 0.4 s so that the body settles on the floor and the zone flags catch up
    // with the new position. Checks made straight after setPosition would still see the old zones.
    void place(vec3 at) {
        player->setPosition(at);
        walker->runFor(0.4);
    }
    // C toggles the crouch, so the result depends on the state before; callers check 蹲下 rather
    // than assume it. The tap is followed by a single frame, and the change of height needs more
    // time after that.
    void tapC() {
        drive->taps.push_back(Key::C);
        walker->step();
    }
};

// Every room, every storey: crouch, then stand up again (no room's ceiling is in the way).
TEST_F(HouseAreasTest, CrouchingAndStandingUpAgainWorksInEveryRoom) {
    struct Room {
        const char* name;
        float x, floor, z;  // plan metres
    };
    // Storeys are 3.2 apart, so the third floor is 2 x 3.2 = 6.4 and the basement -3.2. The cellar
    // and sewer level lies 0.8 deeper still, at -4.0.
    const float G = 0, U = 3.2f, T = 6.4f, B = -3.2f, C = -4.0f;
    for (const Room& r : {Room{"bedroom", 16.0f, G, 10.0f}, Room{"study", 16.0f, G, 3.5f}, Room{"hall", 10.0f, G, 3.0f},
                          Room{"kitchen", 3.0f, G, 5.0f}, Room{"living room", 4.0f, G, 10.0f}, Room{"garage", 28.0f, G, 7.5f},
                          Room{"nursery", 4.0f, U, 4.5f}, Room{"guest room", 4.0f, U, 9.5f}, Room{"upper corridor", 11.5f, U, 7.0f},
                          Room{"bathroom", 16.0f, U, 8.0f}, Room{"third-floor landing", 11.0f, T, 8.0f}, Room{"playroom", 5.5f, T, 5.0f},
                          Room{"attic", 5.5f, T, 12.0f}, Room{"surveillance room", 17.0f, T, 11.0f}, Room{"breaking-floor room", 17.5f, T, 5.5f},
                          Room{"basement", 8.0f, B, 8.0f}, Room{"hidden room", 3.0f, B, 2.0f}, Room{"sauna", 13.0f, B, 2.0f},
                          Room{"basement east", 16.0f, B, 8.0f}, Room{"tunnel", -5.0f, C, 7.4f}, Room{"spider cellar", -13.0f, C, 7.5f},
                          Room{"spider room", -14.0f, C, 12.5f}, Room{"sewer", -30.0f, C, 4.6f}, Room{"back yard", 8.0f, -0.1f, 20.0f},
                          Room{"elevator", -1.3f, G, 12.75f}}) {
        SCOPED_TRACE(r.name);
        place(standing(r.x, r.floor, r.z));
        // The same player goes through the whole list, so a crouch left over from the room before
        // would turn the toggles below around.
        ASSERT_FALSE(control->蹲下);
        ASSERT_FALSE(玩家控制::禁止起立) << "no low-ceiling volume here";
        tapC();
        walker->runFor(0.5);
        EXPECT_TRUE(control->蹲下) << "C crouches";
        // Checked while crouched because a hit overhead would stop the second C from standing the
        // player up.
        EXPECT_FALSE(control->头顶有物品) << "nothing within 2.5 over the crouched camera";
        tapC();
        walker->runFor(0.5);
        EXPECT_FALSE(control->蹲下) << "C stands up again";
        EXPECT_FLOAT_EQ(control->移动速度, 6);
        EXPECT_FALSE(control->头顶有物品) << "standing, the ceiling is still out of reach";
        // A standing body rests about 0.6 above the floor. In the basement that is plan(-3.2) +
        // 0.6, and the 0.25 of tolerance is far too little to hide a drop to the level below.
        EXPECT_NEAR(player->position().y, plan(r.floor) + 0.6f, 0.25f) << "on the floor, not fallen through it";
    }
}

// Out through the back window into the yard and in again, walked from the bedroom.
TEST_F(HouseAreasTest, ClimbingOutOfTheBackWindowAndInAgainEndsStandingWithTheArrivalYaw) {
    auto* swipe = world.find("滑动视角")->getComponent<滑动视角>();
    auto* cc = player->getComponent<CharacterController>();
    ASSERT_TRUE(swipe && cc);
    // Two routes in a row: the second starts where the first one ends, in the hall.
    ASSERT_TRUE(walker->follow(fmtest::bedroomToHall()));
    ASSERT_TRUE(walker->follow(fmtest::hallToBackWindow()));
    EXPECT_TRUE(窗户检测::可以翻窗);
    EXPECT_FALSE(窗户检测::在后院);
    // Crouched at the window: the window row waits for the player to stand; standing, E climbs out.
    ASSERT_TRUE(walker->use({"后院窗"}));
    // A moment into the climb the player object is off and a separate camera shows the movement;
    // 2.4 s later the player must be back.
    walker->runFor(0.3);
    ASSERT_FALSE(player->activeSelf()) << "the climb hides the player";
    EXPECT_TRUE(world.find("跳进窗户") != nullptr) << "the climb-out camera runs";
    walker->runFor(2.4);
    ASSERT_TRUE(player->activeSelf());
    const Object* yard = world.scene()->findPath("后院/后院窗/后院位置");
    ASSERT_NE(yard, nullptr);
    // Height is zeroed on both sides, since the arrival point and the standing body need not share
    // one.
    EXPECT_LT(glm::distance(vec3(player->position().x, 0, player->position().z), vec3(yard->position().x, 0, yard->position().z)), 0.5f);
    // Compared exactly, unlike the way back in, where the yaw is compared as an angle.
    EXPECT_EQ(swipe->水平角度, 180.0f) << "climbing out turns the swipe yaw to exactly 180";
    EXPECT_EQ(swipe->垂直角度, 0.0f);
    // Height and centre belong together: the standing capsule has to be restored in both, or the
    // player would float or sink.
    EXPECT_FLOAT_EQ(cc->height, 2.45f);
    EXPECT_EQ(cc->center, vec3(0, 0.63f, 0));
    EXPECT_FALSE(control->蹲下);
    EXPECT_FLOAT_EQ(control->移动速度, 6);
    EXPECT_EQ(world.find("CameraShakeAnim")->localPosition(), vec3(0, 1.794f, 0));
    // Plan z 14 separates the two sides here: greater is the yard, smaller the living room.
    EXPECT_GT(player->position().z, plan(14.0f)) << "out in the yard";

    // Back in: into the yard's climb zone, crouched this time, and E.
    ASSERT_TRUE(walker->follow({fmtest::WalkTo{4.0f, 15.0f, 0.25f}}));
    // Both flags matter: the first offers the climb, the second tells which side the player is on
    // and so which way it leads.
    EXPECT_TRUE(窗户检测::可以翻窗);
    EXPECT_TRUE(窗户检测::在后院);
    tapC();
    walker->runFor(0.4);
    ASSERT_TRUE(control->蹲下);
    // The ray must reach the window for this to count, so use succeeds while the climb itself is
    // refused.
    ASSERT_TRUE(walker->use({"后院窗"}));
    EXPECT_TRUE(player->activeSelf()) << "crouched, the window row does not climb";
    tapC();
    walker->runFor(0.5);
    ASSERT_TRUE(walker->use({"后院窗"}));
    walker->runFor(0.3);
    ASSERT_FALSE(player->activeSelf());
    // The way in is given 0.3 + 1.9 = 2.2 s in total, against 2.7 s for the way out.
    walker->runFor(1.9);
    ASSERT_TRUE(player->activeSelf());
    const Object* house = world.scene()->findPath("后院/后院窗/房子位置");
    EXPECT_LT(glm::distance(vec3(player->position().x, 0, player->position().z), vec3(house->position().x, 0, house->position().z)), 0.5f);
    // Compared modulo a full turn: a yaw of 180, 540 or -180 all give a difference of 0 after
    // wrapping.
    EXPECT_NEAR(fmtest::wrap180(swipe->水平角度 - 180.0f), 0.0f, 0.01f) << "the swipe yaw takes the arrival point's yaw";
    EXPECT_LT(player->position().z, plan(14.0f)) << "back in the living room";
    EXPECT_FALSE(control->蹲下);
    EXPECT_FLOAT_EQ(cc->height, 2.45f);
    // Walking away from the window leaves the zone and its offer.
    ASSERT_TRUE(walker->follow({fmtest::WalkTo{4.0f, 10.5f}}));
    EXPECT_FALSE(窗户检测::可以翻窗);
}

// A climb asked for while crouched (the window row itself waits for standing) still ends standing.
TEST_F(HouseAreasTest, AClimbStartedCrouchedEndsStandingAtWalkingSpeed) {
    // Inside the house in front of the back window, where the climb zone sets its flag once place
    // has let the world run.
    place(standing(4.0f, 0, 13.0f));
    ASSERT_TRUE(窗户检测::可以翻窗);
    tapC();
    walker->runFor(0.5);
    ASSERT_TRUE(control->蹲下);
    // Sets the climb's own flag, going round the E row that refuses a crouched player, so the
    // climb has to undo the crouch by itself.
    world.find("后院窗")->getComponent<翻窗控制>()->翻窗 = true;
    walker->runFor(2.5);
    ASSERT_TRUE(player->activeSelf());
    EXPECT_FALSE(control->蹲下);
    EXPECT_FLOAT_EQ(control->移动速度, 6);
    EXPECT_FLOAT_EQ(player->getComponent<CharacterController>()->height, 2.45f);
    // Crouching shifts these child points too; back at their standing offsets, the camera and the
    // floor check fit the full-height body again.
    EXPECT_EQ(world.find("FollowPoint")->localPosition(), vec3(0, 1.102f, 0));
    EXPECT_EQ(world.find("CheckResetFloor")->localPosition(), vec3(0, -0.424f, 0));
    EXPECT_EQ(world.find("手上的物品")->getComponent<手上的物品>()->摄像机.get(), world.find("Main Camera"))
        << "the hand rig follows the player's camera again";
}

// The cabin carries a player standing in it up one storey and down again.
TEST_F(HouseAreasTest, TheElevatorCarriesThePlayerUpAndDown) {
    // Looked up by path, so that the moving cabin is the object tested and not another of the same
    // name.
    Object* cabin = world.scene()->findPath("电梯区/电梯井/电梯");
    ASSERT_NE(cabin, nullptr);
    auto* anim = cabin->getComponent<Animation>();
    ASSERT_TRUE(anim && anim->hasClip("HissUpp") && anim->hasClip("HissNer"));
    place(standing(-1.3f, 0, 12.75f));
    // Grounded first, so that y0 is the resting height on the cabin floor and not a point in
    // mid-fall.
    ASSERT_TRUE(player->getComponent<CharacterController>()->isGrounded());
    const float y0 = player->position().y;
    // The clip is played directly, without the call buttons, so this covers the carrying and not
    // the controls.
    anim->play("HissUpp");
    walker->runFor(7.5);
    EXPECT_NEAR(cabin->position().y, plan(3.2f), 0.01f);
    // Measured from y0, so the ride must add one storey. The cabin is held to 0.01, while the body
    // gets 0.3 for settling on a moving floor.
    EXPECT_NEAR(player->position().y, y0 + plan(3.2f), 0.3f) << "the player rode up";
    // Out at the top into the guest room, and back in.
    ASSERT_TRUE(walker->follow({fmtest::WalkTo{1.0f, 12.75f, 0.3f}, fmtest::WalkTo{-1.3f, 12.75f, 0.3f}}));
    EXPECT_NEAR(player->position().y, y0 + plan(3.2f), 0.3f);
    anim->play("HissNer");
    walker->runFor(7.5);
    EXPECT_NEAR(cabin->position().y, 0.0f, 0.01f);
    EXPECT_NEAR(player->position().y, y0, 0.3f) << "and down again";
}

// The hunters' navigation reaches every area a hunter walks, from the hall.
TEST_F(HouseAreasTest, NavigationReachesEveryArea) {
    auto* nav = world.subsystem<Navigation>();
    ASSERT_NE(nav, nullptr);
    struct Place {
        const char* name;
        vec3 at;  // plan metres, on the floor
    };
    // One start for the whole list, so a break anywhere between the hall and an area shows up
    // under that area's name.
    const vec3 hall = plan(10, 0, 3);
    for (const Place& p : {Place{"upper corridor", {11.5f, 3.2f, 7.0f}}, Place{"third-floor landing", {11.0f, 6.4f, 8.0f}},
                           Place{"attic", {5.5f, 6.4f, 12.0f}}, Place{"playroom", {5.5f, 6.4f, 5.0f}},
                           Place{"garage", {28.0f, 0, 7.5f}}, Place{"basement", {8.0f, -3.2f, 8.0f}},
                           Place{"tunnel", {-5.0f, -4.0f, 7.4f}}, Place{"spider cellar", {-13.0f, -4.0f, 7.5f}},
                           Place{"sewer", {-30.0f, -4.0f, 4.6f}}, Place{"sewer's far end", {-47.0f, -4.0f, 7.4f}}}) {
        SCOPED_TRACE(p.name);
        // A fresh vector for each place, so an earlier route cannot pass for this one.
        std::vector<vec3> path;
        const vec3 to = plan(p.at.x, p.at.y, p.at.z);
        EXPECT_TRUE(nav->calculatePath(hall, to, path));
        // Taking back() of an empty vector is undefined; the failed expectation above has already
        // been recorded.
        if (path.empty()) continue;
        // The end point is checked as well as the return value: a route that stopped short, say at
        // a closed-off doorway, would end more than 1 unit from the goal.
        EXPECT_LT(glm::distance(path.back(), to), 1.0f) << "the path ends at " << path.back().x << ", " << path.back().y << ", "
                                                       << path.back().z;
    }
}

// Up the stairs from the upper corridor the third floor's zone takes over, and at their foot the
// upper floor's again.
TEST_F(HouseAreasTest, TheThirdFloorStairsHaveTheirZones) {
    place(standing(10.0f, 3.2f, 0.5f));
    EXPECT_TRUE(位置判断::在二楼);
    // The first leg lines the player up to within 0.2 at the foot of the stairs; the second climbs
    // from plan z 0.5 to 6.3.
    ASSERT_TRUE(walker->follow({fmtest::WalkTo{10.0f, 0.5f, 0.2f}, fmtest::WalkTo{10.0f, 6.3f, 0.3f}}));
    EXPECT_GT(player->position().y, plan(6.4f)) << "up on the third floor";
    // The zones are expected to replace one another: the third floor's flag goes up and the
    // second's comes down.
    EXPECT_TRUE(位置判断::在三楼);
    EXPECT_FALSE(位置判断::在二楼);
    // TearDown does not touch these static zone flags, so they are cleared here for the tests that
    // follow.
    位置判断::在地下室 = 位置判断::在三楼 = 位置判断::在二楼 = 位置判断::在1楼 = 位置判断::在隐藏房间 = false;
}

// The door controller's rows for the new areas find their objects.
TEST_F(HouseAreasTest, TheDoorControllerKnowsTheFixturesOfTheNewAreas) {
    auto* doors = world.find("玩家交互")->getComponent<玩家开关门>();
    ASSERT_NE(doors, nullptr);
    // Holds a reference to the controller's own field, so the check reads the live Ref and not a
    // copy. The name is there for the failure message.
    struct Field {
        const char* name;
        const Ref<Object>& ref;
    };
    for (const Field& f : {Field{"微波炉发声位置", doors->微波炉发声位置}, Field{"微波炉火花", doors->微波炉火花},
                           Field{"断头台发声位置", doors->断头台发声位置}, Field{"乌鸦噪声位置", doors->乌鸦噪声位置},
                           Field{"打开的锁", doors->打开的锁}, Field{"乌鸦", doors->乌鸦}, Field{"车库门", doors->车库门},
                           Field{"泰迪熊门", doors->泰迪熊门}, Field{"泰迪熊门触发器", doors->泰迪熊门触发器},
                           Field{"风扇声音", doors->风扇声音}, Field{"箱子1爆炸", doors->箱子1爆炸}, Field{"箱子2爆炸", doors->箱子2爆炸}})
        EXPECT_TRUE(f.ref) << f.name;
    // The objects the rows test by tag or name are there, solid, for the ray to find.
    for (const char* tag : {"window", "spak", "fanhurt", "burdoor", "crowbur", "exitdoor", "bluekabel", "bluekabelcellar", "hanglock",
                            "planka", "dpadlock", "lockmotor", "batteryholder", "microdoor", "tavelspak", "secretdoorbutton",
                            "giljotinspak", "handskfack", "brokencardoor", "carbatteryPlace", "sparkplugPlace", "topplockPlace",
                            "fueltankPlace", "bakluckaLocked", "hanglockgarage", "platevind", "shootbutton", "birdseedplate",
                            "skjutplatta", "camera", "vind2lock", "plankavind", "bookplace", "tavelbitar", "stortkugg", "brunn",
                            "giljocutarea", "safedoor", "vapenskopdoor", "remoteLock", "phpadlock", "screw2", "car", "elevator"}) {
        // Finding one object is enough here; tags whose number matters are counted below.
        Object* o = world.findWithTag(tag);
        EXPECT_TRUE(o != nullptr) << tag;
    }
    // The counts matter where a fixture has several screws: the yard breaker's row, for one, is
    // worked below with 后院螺丝 at 4.
    EXPECT_EQ(world.findAllWithTag("后院螺丝").size(), 4u);
    EXPECT_EQ(world.findAllWithTag("topplocksskruv").size(), 6u);
    EXPECT_EQ(world.findAllWithTag("screwspidercellar").size(), 4u);
    EXPECT_EQ(world.findAllWithTag("screw2").size(), 2u);
    for (const char* name : {"LockActive", "大门电池开关", "密码卡锁", "车库门拉环", "Lullo画像", "LockerDoorSpiderCellar",
                             "1_CoffinLockSpiderCellar1", "1_CoffinLockSpiderCellar2", "TunnelLock", "LuckaVRclosed",
                             "WheelCrankCollider", "蜘蛛隧道铁门动画", "PadlockSpiderCellar", "ironDoorLock", "ChainCutCollider",
                             "1_IronDoor_R", "1_IronDoor_L", "花瓶锁摆放1", "花瓶锁摆放2", "花瓶锁摆放3", "花瓶锁石头", "厨房隧道入口",
                             "StealDoor", "SkjutplattaStealDoor", "SkjutplattaDel2", "1_Elevator_Knapp_CallDown", "1_Elevator_Knapp",
                             "ElevatorDoor1", "机关书", "拼抢面板", "阁楼门", "CollKabelVind", "蜘蛛门板", "下水道通关",
                             // the props that fall when shot
                             "TavlaVR", "RumBVTavla", "LitenTavla1", "LitenTavla2", "LitenTavla3", "Galge", "TavlaSR3", "oldTavlaSR1",
                             "TavlaKitchen", "OldHouseTavla", "LjusstakeHall", "LjusstakeHall2", "LjusstakeCellar", "Tallrik1",
                             "Tallrik2", "Tallrik3", "MetalCanOuthouse", "PSdoor"})
        EXPECT_TRUE(world.find(name) != nullptr) << name;
    // The starting tag is part of the check, since rows tell a locked door from others by its tag.
    EXPECT_EQ(world.find("StealDoor")->tag(), "steeldoorLocked");
}

// The door controller's rows of the new areas, worked with E where a player would stand.
TEST_F(HouseAreasTest, TheNewAreasDoorControllerRowsWorkOnTheirObjects) {
    auto* doors = world.find("玩家交互")->getComponent<玩家开关门>();
    auto* pickup = world.find("玩家交互")->getComponent<拾取>();
    ASSERT_TRUE(doors && pickup);
    const float C = -4.0f, T = 6.4f;
    // Takes plan metres with the floor's height as y, moves the player there and works the named
    // object with E. The teleport skips the walk, so a failure points at the row or at the line of
    // sight.
    auto useFrom = [&](vec3 stand, const char* name) {
        place(standing(stand.x, stand.y, stand.z));
        return walker->use({name});
    };
    {
        SCOPED_TRACE("the spider cellar's locker");
        // Fetched before use, because the row renames the object to Untagged and a later search by
        // the old name would miss it.
        Object* locker = world.find("LockerDoorSpiderCellar");
        ASSERT_NE(locker, nullptr);
        ASSERT_TRUE(useFrom({-10.6f, C, 12.0f}, "LockerDoorSpiderCellar"));
        EXPECT_EQ(locker->name(), "Untagged") << "retired by name";
        EXPECT_EQ(locker->layer(), 8);
        EXPECT_TRUE(locker->getComponent<Animation>()->isPlaying("spiderCellarLuckaOpen"));
    }
    {
        SCOPED_TRACE("a coffin's lock");
        Object* lock = world.find("1_CoffinLockSpiderCellar1");
        ASSERT_TRUE(useFrom({-11.0f, C, 2.7f}, "1_CoffinLockSpiderCellar1"));
        EXPECT_EQ(lock->name(), "Untagged");
        EXPECT_TRUE(lock->getComponent<Animation>()->isPlaying("CoffinLock1Open"));
    }
    {
        SCOPED_TRACE("the crow cage's door");
        Object* cage = world.find("乌鸦笼子门");
        ASSERT_TRUE(useFrom({9.3f, T, 13.2f}, "乌鸦笼子门"));
        // This row retires its object by tag, not by name as the locker and coffin rows do.
        EXPECT_EQ(cage->tag(), "Untagged");
        EXPECT_EQ(cage->layer(), 8);
    }
    {
        SCOPED_TRACE("the garage door's pull ring, armed by the padlock");
        // Stands in for opening the padlock: the ring is worked under the name ending in 1.
        world.find("车库门拉环")->setName("车库门拉环1");
        ASSERT_TRUE(useFrom({25.6f, 0, 1.5f}, "车库门拉环1"));
        EXPECT_TRUE(doors->车库门打开);
        EXPECT_TRUE(world.find("车库门")->getComponent<Animation>()->isPlaying("GarageDoorOpen"));
    }
    {
        SCOPED_TRACE("the breaker switch in the yard, its four screws out and the cover gone");
        // Sets the count directly instead of unscrewing four screws; the cover is then switched
        // off so that the ray can reach the switch behind it.
        pickup->后院螺丝 = 4;
        world.find("后院电匝盖板")->setActive(false);
        ASSERT_TRUE(useFrom({10.0f, -0.1f, 15.4f}, "后院电匝开关"));
        EXPECT_EQ(world.find("LockActive"), nullptr) << "the lock's lamp goes out";
        EXPECT_TRUE(world.find("打开的锁") != nullptr);
    }
}

}  // namespace
