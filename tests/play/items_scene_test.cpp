// The hand slot and the doors in the real house: after the wake-up the player walks to the note
// on the chest of drawers, picks it up with E, drops it with Space, walks to the bedroom door and
// opens it with E. Input is fed frame by frame, steering by what the camera sees.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/app/app.h"
#include "support/house_support.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "game/fixtures/door_controller.h"
#include "game/items/pickup.h"

using namespace engine;

namespace {

using Driver = fmtest::HouseDriver;
using fmtest::wrap180;

class ItemsSceneTest : public ::testing::Test {
protected:
    World world;
    Driver* drive = nullptr;
    Object* camera = nullptr;
    Object* player = nullptr;
    拾取* pickup = nullptr;
    const double dt = 1.0 / 60.0;

    void SetUp() override {
        ASSERT_TRUE(fmtest::houseIncludes({"scenes/house/items.json", "scenes/house/player.json"}));
        auto d = std::make_unique<Driver>();
        drive = d.get();
        fmtest::openHouse(world, std::move(d));
    }
    void step() { world.runFrame(dt); }
    void runFor(double s) {
        const double end = world.time().time() + s;
        while (world.time().time() < end) step();
    }

    // Turns the view toward a point; true once it is within `tolerance` degrees.
    bool aim(vec3 target, float tolerance = 2) { return fmtest::aimAt(*drive, *camera, target, tolerance); }
    // Walks on the floor to (x, z); fails the test if it takes more than `limit` seconds.
    void walkTo(float x, float z, float within = 0.35f, double limit = 15) {
        const double end = world.time().time() + limit;
        while (world.time().time() < end) {
            const vec3 p = player->position();
            const float dist = std::hypot(x - p.x, z - p.z);
            if (dist < within) break;
            const bool facing = aim(vec3(x, camera->position().y, z), 12);
            drive->forward = facing;
            step();
        }
        drive->forward = false;
        step();
        const vec3 p = player->position();
        ASSERT_LT(std::hypot(x - p.x, z - p.z), within + 0.3f) << "stuck at " << p.x << ", " << p.z;
    }
    void aimAt(vec3 target) {
        for (int i = 0; i < 240 && !aim(target); ++i) step();
        drive->mouse = vec2(0);
        step();
    }
    std::string label(const char* name) {
        auto* o = world.find(name);
        auto* t = o ? o->getComponent<Text>() : nullptr;
        return t ? t->text : "<none>";
    }
    std::vector<Object*> named(const std::string& n) {
        std::vector<Object*> out;
        for (auto& o : world.scene()->objects())
            if (o->name() == n && !o->destroyed()) out.push_back(o.get());
        return out;
    }
};

TEST_F(ItemsSceneTest, WakeWalkPickUpDropAndOpenTheBedroomDoor) {
    // The wake-up: the player object comes back when the morning's cinematic ends.
    for (int i = 0; i < 60 * 20 && !(world.find("Player") && world.find("Main Camera")); ++i) step();
    player = world.find("Player");
    camera = world.find("Main Camera");
    ASSERT_NE(player, nullptr) << "the player never woke up";
    ASSERT_NE(camera, nullptr);
    runFor(0.5);
    Object* controllers = world.find("玩家交互");
    ASSERT_NE(controllers, nullptr) << "the house scene does not include scenes/house/items.json";
    pickup = controllers->getComponent<拾取>();
    auto* doors = controllers->getComponent<玩家开关门>();
    ASSERT_NE(pickup, nullptr);
    ASSERT_NE(doors, nullptr);

    // The note on the chest of drawers by the bedroom's north wall.
    Object* note = world.find("字条");
    ASSERT_NE(note, nullptr);
    walkTo(fmtest::plan(15.1f), fmtest::plan(12.5f));
    aimAt(note->position());
    EXPECT_TRUE(pickup->准备拾取物品);
    EXPECT_EQ(label("物品名字"), "Message");
    drive->taps = {Key::E};
    step();
    step();
    EXPECT_TRUE(pickup->有字条);
    EXPECT_TRUE(world.find("手上的字条") != nullptr);
    EXPECT_EQ(world.find("字条"), nullptr);
    EXPECT_EQ(label("丢弃"), "drop");

    // Facing the open room, Space throws it.
    aimAt(camera->position() + vec3(0, 0, -3));
    EXPECT_TRUE(pickup->可以丢弃);
    drive->taps = {Key::Space};
    step();
    EXPECT_FALSE(pickup->有字条);
    ASSERT_EQ(named("丢弃字条(Clone)").size(), 1u);
    runFor(1.0);
    EXPECT_LT(named("丢弃字条(Clone)")[0]->position().y, camera->position().y - 0.8f);  // it fell

    // The bedroom door, closed, in the west wall.
    Object* door = world.find("卧室门");
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->tag(), "innerdoorClosed");
    walkTo(fmtest::plan(13.8f), fmtest::plan(8.8f));
    walkTo(fmtest::plan(13.3f), fmtest::plan(7.8f), 0.3f);
    aimAt(fmtest::plan(11.97f, 1.3f, 7.78f));
    EXPECT_TRUE(doors->准备按下开门);
    EXPECT_EQ(label("物品名字"), "Innerdoor");  // one name line serves both controllers
    drive->taps = {Key::E};
    step();
    step();  // the door notices its clip in its own step, which may come first in the frame
    EXPECT_EQ(door->tag(), "Untagged");
    runFor(0.6);
    EXPECT_EQ(door->tag(), "innerdoorOpen");
    EXPECT_NEAR(wrap180(door->localEuler().y), -90, 1);
}

}  // namespace
