// The grandmother in the real house: after the wake-up the player picks up the note in the
// bedroom and throws it on the floor; she hears it and comes to the marker.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>

#include "engine/app/app.h"
#include "support/house_support.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "game/enemies/grandmother_ai.h"
#include "game/items/pickup.h"
#include "game/player/hiding.h"
#include "game/player/player_control.h"
#include "game/player/player_death.h"

using namespace engine;

namespace {

using Driver = fmtest::HouseDriver;
using fmtest::wrap180;

// Plays the real house at 60 frames per simulated second and checks how the grandmother hunts:
// going to a noise, patrolling through doors, catching a player in plain view and searching a
// hiding place she saw used. SetUp passes a scripted input driver into the house and keeps a raw
// pointer to it; the tests write keys and mouse motion there, then step a frame to have them acted
// on. Each test waits for the wake-up before it looks up the player, and the walking and aiming
// helpers dereference the camera, so they must come after that lookup. Death and hiding are static
// flags shared between tests.
class GrandmaHouseTest : public ::testing::Test {
protected:
    World world;
    Driver* drive = nullptr;
    Object* camera = nullptr;
    Object* player = nullptr;
    const double dt = 1.0 / 60.0;

    void SetUp() override {
        ASSERT_TRUE(fmtest::houseIncludes({"scenes/house/items.json", "scenes/house/player.json", "scenes/house/grandma.json"}));
        玩家死亡::玩家死亡判断 = false;
        world.settings().setInt("奶奶", 1);
        world.settings().setInt("难度", 3);
        // A fixed seed makes the world's random draws start alike on each run.
        world.random().reseed(7);
        auto d = std::make_unique<Driver>();
        // The raw pointer is taken before the move, which leaves d empty.
        drive = d.get();
        fmtest::openHouse(world, std::move(d));
    }
    void TearDown() override {
        玩家死亡::玩家死亡判断 = false;
        // Tests set this static directly or through play; left true, it would start the next test
        // with a hidden player.
        躲藏模块::躲藏 = false;
    }
    void step() { world.runFrame(dt); }
    bool aim(vec3 target, float tolerance = 2) { return fmtest::aimAt(*drive, *camera, target, tolerance); }
    // Takes world units, not plan metres. Forward is held only on frames where the view is within
    // 12 of the target, so the player turns first and then walks. Running out of time is not
    // reported; the caller has to check the result.
    void walkTo(float x, float z, float within = 0.35f, double limit = 15) {
        const double end = world.time().time() + limit;
        while (world.time().time() < end) {
            const vec3 p = player->position();
            if (std::hypot(x - p.x, z - p.z) < within) break;
            drive->forward = aim(vec3(x, camera->position().y, z), 12);
            step();
        }
        // Forward stays held until it is cleared, and the extra frame lets the player act on the
        // release.
        drive->forward = false;
        step();
    }
    void aimAt(vec3 target) {
        // Gives up silently after 240 frames, 4 s. The aim is tested before each step, so a view
        // already on target costs no frame here.
        for (int i = 0; i < 240 && !aim(target); ++i) step();
        // Leftover mouse motion would keep turning the view while the next key is tapped.
        drive->mouse = vec2(0);
        step();
    }
};

TEST_F(GrandmaHouseTest, SheComesToTheNoiseOfAThrownNote) {
    for (int i = 0; i < 60 * 20 && !(world.find("Player") && world.find("Main Camera")); ++i) step();
    player = world.find("Player");
    camera = world.find("Main Camera");
    ASSERT_NE(player, nullptr) << "the player never woke up";
    Object* granny = world.findWithTag("奶奶");
    ASSERT_NE(granny, nullptr);
    auto* ai = granny->getComponent<奶奶AI>();
    ASSERT_TRUE(ai && ai->enabled()) << "the morning wakes her";
    auto* pickup = world.find("玩家交互")->getComponent<拾取>();

    Object* note = world.find("字条");
    ASSERT_NE(note, nullptr);
    walkTo(fmtest::plan(15.1f), fmtest::plan(12.5f));
    aimAt(note->position());
    drive->taps = {Key::E};
    step();
    step();
    ASSERT_TRUE(pickup->有字条);
    // One down and three towards negative z: she must find the note on the floor ahead of the
    // player, who stands at plan z 12.5, which is why the landing is checked around z 11.5.
    aimAt(camera->position() + vec3(0, -1, -3));
    drive->taps = {Key::Space};
    step();
    ASSERT_FALSE(pickup->有字条);

    // It lands: one marker, where the note lies, and she is on her way.
    Object* marker = nullptr;
    for (int i = 0; i < 120 && !ai->听到声音; ++i) step();
    ASSERT_TRUE(ai->听到声音) << "the landing was not heard";
    ASSERT_EQ(world.findAllWithTag("noiseobject").size(), 1u);
    marker = world.findWithTag("noiseobject");
    // Copied by value, so the distance checks below do not depend on the marker staying in the
    // scene.
    const vec3 at = marker->position();
    EXPECT_LT(std::hypot(at.x - fmtest::plan(15.1f), at.z - fmtest::plan(11.5f)), fmtest::plan(2.5f)) << at.x << ", " << at.z;
    EXPECT_LT(std::abs(at.y), 0.5f) << "on the bedroom floor";

    const vec3 from = granny->position();
    float closest = 1e9f;
    const double end = world.time().time() + 30;
    // Stops at the first frame within 2 units or after 30 s. The minimum is kept, so passing close
    // by counts even if she walks on.
    while (world.time().time() < end && closest > 2) {
        step();
        const vec3 g = granny->position();
        closest = std::min(closest, glm::distance(g, at));
    }
    // Guards against an empty success: had she already been near the marker, the distance check
    // below would prove nothing.
    EXPECT_TRUE(std::abs(from.y - at.y) > 1 || std::hypot(from.x - at.x, from.z - at.z) > 5)
        << "she was on another floor or across the house when it landed";
    EXPECT_LE(closest, 2.0f) << "she ended at " << granny->position().x << ", " << granny->position().y << ", "
                             << granny->position().z;
}

TEST_F(GrandmaHouseTest, SheWalksTheRoomsAndOpensTheDoorsOnHerWay) {
    for (int i = 0; i < 60 * 20 && !world.find("Player"); ++i) step();
    ASSERT_NE(world.find("Player"), nullptr);
    Object* granny = world.findWithTag("奶奶");
    auto* ai = granny->getComponent<奶奶AI>();
    // The player stays in bed out of her mind: hidden from the start, she never sees them.
    躲藏模块::躲藏 = true;
    // Records the doors that start closed or locked; doors already open at the start are left out
    // of the count.
    std::map<Object*, std::string> doors;
    for (auto& o : world.scene()->objects())
        if (o->tag() == "innerdoorClosed" || o->tag() == "innerdoorLocked") doors[o.get()] = o->tag();
    // Sets, so a point visited twice or a door that opens and shuts again counts once.
    std::set<Object*> reached, opened;
    bool rattled = false;
    for (int i = 0; i < 60 * 300; ++i) {  // the rooms are 1.7 times as far apart as they were
        step();
        for (auto& p : ai->巡逻点)
            if (p && glm::distance(p->position(), granny->position()) < 1.0f) reached.insert(p.get());
        for (auto& [d, was] : doors)
            if (d->tag() == "innerdoorOpen" || d->tag() == "Untagged") opened.insert(d);
        // Latched with or, since the flag may be down again by the last frame.
        rattled |= ai->看到锁门;
    }
    EXPECT_FALSE(玩家死亡::玩家死亡判断);
    EXPECT_GE(reached.size(), 4u) << "patrol points reached in 300 s";
    EXPECT_GE(opened.size(), 1u) << "doors opened on her way";
    EXPECT_TRUE(rattled) << "a locked door on her way";
}

TEST_F(GrandmaHouseTest, APlayerStandingInHerWayIsSeenChasedAndCaught) {
    for (int i = 0; i < 60 * 20 && !world.find("Player"); ++i) step();
    player = world.find("Player");
    ASSERT_NE(player, nullptr);
    auto* ai = world.findWithTag("奶奶")->getComponent<奶奶AI>();
    bool chased = false;
    // At most 10800 frames, 180 s. No key is pressed, so the player stays where the wake-up left
    // them, and the loop ends on the frame of the catch.
    for (int i = 0; i < 60 * 180 && !玩家死亡::玩家死亡判断; ++i) {
        step();
        // Both flags must be up in the same frame; a chase after a mere noise does not count.
        chased |= ai->追击玩家 && ai->看见玩家;
    }
    ASSERT_TRUE(玩家死亡::玩家死亡判断) << "not caught in 3 minutes";
    EXPECT_TRUE(chased);
    EXPECT_TRUE(ai->打玩家);
    EXPECT_LE(glm::distance(player->position(), world.findWithTag("奶奶")->position()), 2.3f + 0.5f);
    EXPECT_TRUE(player->getComponent<玩家控制>()->死亡);
    // One more second for the attack to finish and the chase to be called off.
    for (int i = 0; i < 60; ++i) step();
    EXPECT_TRUE(ai->攻击执行一次);
    EXPECT_FALSE(ai->追击玩家);
}

}  // namespace

namespace {

// Seen getting into the nursery chest, then seen getting under the guest-room bed: she opens the
// chest 2 s after stopping at it, and on the next morning she crawls under the bed.
TEST_F(GrandmaHouseTest, SeenHidingSheOpensTheChestAndCrawlsUnderTheBed) {
    for (int i = 0; i < 60 * 20 && !world.find("Player"); ++i) step();
    player = world.find("Player");
    ASSERT_NE(player, nullptr);
    Object* granny = world.findWithTag("奶奶");
    auto* ai = granny->getComponent<奶奶AI>();
    auto* chest = world.scene()->findPath("躲藏地点/儿童房箱子")->getComponent<躲藏模块>();
    auto* bed = world.scene()->findPath("躲藏地点/客房床")->getComponent<躲藏模块>();
    ASSERT_TRUE(ai && chest && bed);
    // Tests the condition before each step and once more at the end, so one that comes true on the
    // last frame still counts. Conditions may have side effects, as those below that reset her
    // reach do.
    auto runUntil = [&](auto done, double seconds) {
        const double end = world.time().time() + seconds;
        while (world.time().time() < end && !done()) step();
        return done();
    };
    // In sight in the nursery, with her reach kept short so she sees the hiding rather than a catch.
    const float reach = ai->攻击距离;
    // Puts both in place with her facing the player at her own eye level, waits up to 5 s for a
    // chase in sight, then taps R. The tap is sent even if she saw nothing; the returned value
    // tells which it was.
    auto seenHidingAt = [&](vec3 spot, vec3 her) {
        player->setPosition(spot);
        granny->setPosition(her);
        granny->lookAt(vec3(spot.x, her.y, spot.z));
        ai->攻击距离 = 0;
        // Zeroed again before each frame, so a reach written by her own code in between would not
        // last.
        const bool seen = runUntil([&] { ai->攻击距离 = 0; return ai->追击玩家 && ai->看见玩家; }, 5);
        drive->taps.push_back(Key::R);
        step();
        return seen;
    };

    ASSERT_TRUE(seenHidingAt(fmtest::standing(6.5f, 3.2f, 2.1f), fmtest::plan(6.5f, 3.2f, 6.0f))) << "she never saw the player in the nursery";
    ASSERT_TRUE(躲藏模块::躲藏箱子) << "R did not hide the player in the chest";
    ASSERT_TRUE(runUntil([&] { ai->攻击距离 = 0; return ai->发现玩家躲藏; }, 3)) << "the hiding went unseen";
    ASSERT_TRUE(runUntil([&] { ai->攻击距离 = 0; return 躲藏模块::出来; }, 12)) << "she never opened the chest";
    EXPECT_LT(glm::distance(granny->position(), fmtest::plan(6.5f, 3.2f, 1.6f)), fmtest::plan(3.0f)) << "opened from where she stood";

    // Out of the chest she gets her reach back and takes the player; the next morning, the bed.
    ai->攻击距离 = reach;
    // This condition leaves the restored reach alone, so the catch can happen.
    ASSERT_TRUE(runUntil([&] { return 玩家死亡::玩家死亡判断; }, 10)) << "out of the chest but not caught";
    // A new morning needs three things together: the death flag cleared, the player active and her
    // AI enabled.
    ASSERT_TRUE(runUntil([&] { return !玩家死亡::玩家死亡判断 && player->activeInHierarchy() && ai->enabled(); }, 40));
    for (int i = 0; i < 60; ++i) step();
    ASSERT_TRUE(seenHidingAt(fmtest::standing(3.3f, 3.2f, 11.8f), fmtest::plan(6.5f, 3.2f, 11.0f))) << "she never saw the player in the guest room";
    ASSERT_TRUE(躲藏模块::躲藏床) << "R did not hide the player under the bed";
    EXPECT_TRUE(runUntil([&] { ai->攻击距离 = 0; return ai->爬床下; }, 15)) << "she never crawled under the bed";
    EXPECT_TRUE(runUntil([&] { return 玩家死亡::玩家死亡判断; }, 3));
}

}  // namespace
