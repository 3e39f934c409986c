// Bear traps in the real house: the trap templates the grandmother lays, and a player caught in
// the hall, worked free and caught again until the morning.
#include "game/ambience/developer_mode.h"
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "game/day_support.h"
#include "engine/anim/animation.h"
#include "engine/anim/animation_system.h"
#include "engine/audio/audio.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/ui/ui.h"
#include "game/enemies/grandmother_ai.h"
#include "game/frontend/long_press.h"
#include "game/house/day_controller.h"
#include "game/items/bear_trap.h"
#include "game/items/timed_removal.h"
#include "game/player/player_control.h"
#include "game/player/player_death.h"
#include "support/floor_trap_house.h"
#include "support/world_fixture.h"

using namespace engine;

namespace {

// --- The real house ----------------------------------------------------------------------------

class HouseTrapTest : public fmtest::FloorTrapHouseTest {
protected:
    // Copies a template into the world. The holder is inactive, so the copy is switched on
    // explicitly, and one frame runs before it is returned so that it takes part in the world.
    // Returns null when the template is not found.
    Object* lay(const char* which, vec3 at) {
        Object* tmpl = world.scene()->findPath(std::string("陷阱模板/") + which);
        if (!tmpl) return nullptr;
        Object* t = world.instantiate(*tmpl, at);
        t->setActive(true);
        step();
        return t;
    }
    // Walks toward `at` until a trap holds the player; true when one did.
    bool walkInto(vec3 at, double limit = 8) {
        // The flag says only that the player is held, not by which trap. If he is held already,
        // the loop is skipped and the result is true at once.
        auto* control = player->getComponent<玩家控制>();
        const double end = world.time().time() + limit;
        while (world.time().time() < end && !control->被夹住) {
            // Turns first and walks only while the aim is within the tolerance of 12. The target
            // is taken at camera height, so he looks level and not down at the trap. The forward
            // key keeps its last value on return, so callers have to release it.
            drive->forward = fmtest::aimAt(*drive, *camera, vec3(at.x, camera->position().y, at.z), 12);
            step();
        }
        return control->被夹住;
    }
};

TEST_F(HouseTrapTest, TheTemplatesAreReadyForTheGrandmother) {
    Object* holder = world.scene()->findPath("陷阱模板");
    ASSERT_NE(holder, nullptr);
    EXPECT_FALSE(holder->activeSelf()) << "templates must not be armed traps of their own";
    for (const char* name : {"夹子", "噩梦夹子"}) {
        SCOPED_TRACE(name);
        Object* t = holder->findChild(name);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->tag(), "beartrap");
        auto* trap = t->getComponent<夹子>();
        ASSERT_NE(trap, nullptr);
        // Checks both ways: the nightmare template must hold the derived class and the plain one
        // must not. The lookup by base class above finds either.
        EXPECT_EQ(std::string(name) == "噩梦夹子", dynamic_cast<噩梦夹子*>(trap) != nullptr);
        auto* anim = t->getComponent<Animation>();
        ASSERT_NE(anim, nullptr);
        // The clip name comes from the trap's own field, so renaming the clip or the field alone
        // fails here.
        EXPECT_TRUE(anim->hasClip(trap->被夹动画)) << trap->被夹动画;
        EXPECT_FALSE(trap->被夹列表.empty());
        EXPECT_TRUE(trap->夹玩家音频播放器 && trap->夹玩家音频);
        ASSERT_TRUE(trap->噪声);
        EXPECT_EQ(trap->噪声->tag(), "noiseobject");
        auto* timer = t->getComponent<销毁物品>();
        ASSERT_NE(timer, nullptr);
        EXPECT_GT(timer->消失时间, 0);
        if (std::string(name) == "噩梦夹子") {
            EXPECT_TRUE(anim->hasClip("BeartrapOpen") && anim->hasClip("BeartrapLive"));
        }
    }
}

TEST_F(HouseTrapTest, CaughtInTheHallWorkedFreeAndCaughtAgainUntilMorning) {
    auto* control = player->getComponent<玩家控制>();
    Object* prompt = world.scene()->findPath("解夹子界面/解夹子提示");
    ASSERT_NE(prompt, nullptr);
    // West of the hall, clear of the grandmother standing in it.
    place(fmtest::standing(9.0f, 0, 2.0f));
    Object* trap = lay("夹子", fmtest::plan(9.0f, 0, 4.2f));
    ASSERT_NE(trap, nullptr);
    // The reference turns false once the trap is destroyed, which is how its removal is checked
    // later; the raw pointer must not be used after that.
    Ref<Object> kept(trap);
    ASSERT_TRUE(walkInto(trap->position())) << "walked over the trap without being caught";
    EXPECT_EQ(trap->tag(), "解开夹子");
    // The single marker shows that the catch made a noise and that no other one is about.
    EXPECT_EQ(world.findAllWithTag("noiseobject").size(), 1u);

    // Held: walking on goes nowhere.
    const vec3 caught = player->position();
    // The key is held for a full second, so a player who was not held would move far more than the
    // 0.05 allowed.
    drive->forward = true;
    runFor(1.0);
    drive->forward = false;
    EXPECT_LT(glm::distance(player->position(), caught), 0.05f);

    // Look down at it and hold the shoulder button.
    for (int i = 0; i < 240 && !fmtest::aimAt(*drive, *camera, trap->position() + vec3(0, 0.03f, 0), 3); ++i) step();
    // The last aiming step leaves its mouse movement in the driver; unless zeroed it would go on
    // turning the view off the trap.
    drive->mouse = vec2(0);
    step();
    EXPECT_TRUE(prompt->activeSelf()) << "the prompt shows while looking at the trap";
    // The shoulder button is a controller axis, so controller mode is on while it is held. Axis
    // and setting are both put back afterwards, as the rest of the test steers by mouse and keys
    // again.
    world.settings().setInt("手柄", 1);
    world.subsystem<Input>()->setDeviceAxis("左食指按键", 1);
    runFor(3.2);
    world.subsystem<Input>()->setDeviceAxis("左食指按键", 0);
    world.settings().setInt("手柄", 0);
    EXPECT_FALSE(control->被夹住);
    EXPECT_FALSE(kept) << "the trap is gone";
    // One more frame lets the prompt react to the trap being gone.
    step();
    EXPECT_FALSE(prompt->activeSelf());

    // Caught again: the next morning lets the player go and clears the trap.
    for (int i = 0; i < 240 && !fmtest::aimAt(*drive, *camera, vec3(fmtest::plan(9.0f), camera->position().y, fmtest::plan(6.2f))); ++i) step();
    Object* second = lay("噩梦夹子", fmtest::plan(9.0f, 0, 6.0f));
    // The first trap is gone, so the same reference now watches the second.
    kept.reset(second);
    ASSERT_TRUE(walkInto(second->position()));
    drive->forward = false;
    EXPECT_EQ(second->tag(), "解开夹子");
    auto* day = world.find("游戏控制.2")->getComponent<开始新一天>();
    // Starts the new-day sequence directly, without playing the day to its end. After 8 s it must
    // have removed the trap and released the player, who did nothing to free himself this time.
    day->startSequence(day->新一天());
    runFor(8);
    EXPECT_FALSE(kept);
    EXPECT_FALSE(control->被夹住);
}

}  // namespace
