// Fixtures of the real house seen and worked as a player meets them: the pointer stick on the
// item HUD, the crow behind its cage's bars, the kitchen hatch's way down, the front door's planks.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/anim/animation.h"
#include "engine/core/scene.h"
#include "engine/physics/physics.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/components.h"
#include "engine/ui/ui.h"
#include "game/fixtures/small_mechanisms.h"
#include "game/state/settings_keys.h"
#include "support/input_feed.h"
#include "support/nav_walker.h"

namespace {

using fmtest::NavWalker;
using fmtest::plan;

// The real house woken with the grandmother away.
class HouseFixtures : public ::testing::Test {
protected:
    NavWalker w;
    void SetUp() override {
        w.world.settings().setInt(设置::奶奶, 0);
        ASSERT_TRUE(w.wake()) << w.lastFailure;
    }
};

// A finger on the item HUD's stick drags its knob to the ring's edge and lets it spring back.
TEST_F(HouseFixtures, ThePointerStickFollowsAFingerAndSpringsBack) {
    engine::Object* base = w.world.scene()->findPath("/物品界面/摇杆");
    ASSERT_NE(base, nullptr);
    auto* stick = base->getComponent<摇杆>();
    ASSERT_TRUE(stick && stick->摇杆圆心) << "the stick and its knob";
    auto* knob = stick->摇杆圆心->getComponent<engine::UiRect>();
    ASSERT_NE(knob, nullptr);
    auto feed = std::make_unique<fmtest::Feed>();
    fmtest::Feed* f = feed.get();
    w.world.subsystem<engine::Input>()->addSource(std::move(feed));
    auto finger = [&](engine::TouchPhase ph, engine::vec2 p) {
        f->next.push_back([=](engine::Input& in) { in.touch(3, ph, p); });
        w.step();
    };
    const engine::vec2 centre = knob->screenPosition();
    finger(engine::TouchPhase::Began, centre + engine::vec2(10, 0));
    finger(engine::TouchPhase::Moved, centre + engine::vec2(0, 300));
    EXPECT_NEAR(stick->距离中心距离.x, 0, 1e-3);
    EXPECT_NEAR(stick->距离中心距离.y, 1, 1e-3) << "far past the ring: a unit offset";
    EXPECT_NEAR(knob->screenPosition().y, centre.y + stick->最大距离, 1.0f) << "the knob stops at the ring";
    finger(engine::TouchPhase::Ended, centre + engine::vec2(0, 300));
    EXPECT_EQ(stick->距离中心距离, engine::vec2(0));
    EXPECT_NEAR(glm::distance(knob->screenPosition(), centre), 0, 1.0f) << "back in the middle";
}


// The crow's cage is bars: the crow is seen through them, yet the player walking into the cage
// stops at it and the ray aimed at the crow meets the cage's collider (its rows answer there).
TEST_F(HouseFixtures, TheCrowCageKeepsThePlayerOutAndAnswersTheRay) {
    engine::Object* cage = w.world.find("乌鸦笼子");
    engine::Object* keep = w.world.findWithTag("crowbur");
    ASSERT_TRUE(cage && keep);
    for (engine::Object* bar : cage->children())
        if (auto* r = bar->getComponent<engine::MeshRenderer>(); r && bar->name() != "笼底") {
            const engine::vec3 s = bar->localScale();
            EXPECT_LT(std::min({s.x, s.y, s.z}) * 2, std::max({s.x, s.y, s.z}) * 0.2f) << bar->name() << " is a bar, not a wall";
        }
    w.player->setPosition(fmtest::standing(9.6f, 6.4f, 13.2f));
    w.runFor(0.4);
    w.drive->forward = true;
    for (int i = 0; i < 120; ++i) {
        fmtest::aimAt(*w.drive, *w.camera, engine::vec3(plan(11.2f), w.camera->position().y, plan(13.2f)), 5);
        w.step();
    }
    w.drive->forward = false;
    EXPECT_GT(w.player->position().x, plan(10.1f)) << "walked up to the cage";
    EXPECT_LT(w.player->position().x, plan(10.7f)) << "and stopped at its west side";
    ASSERT_TRUE(w.look(plan(11.2f, 6.4f + 0.4f, 13.2f)));
    const std::string hit = w.underCrosshair();
    EXPECT_TRUE(hit.find("乌鸦识别碰撞器") != std::string::npos || hit.find("乌鸦笼子门") != std::string::npos) << hit;
}


// The kitchen's tunnel hatch: the key opens it, and the stair under it leads down through the
// passage west of the basement onto the tunnel's stair.
TEST_F(HouseFixtures, TheKitchenHatchOpensOntoAStairDownToTheTunnel) {
    engine::Object* lid = w.world.find("厨房隧道入口");
    ASSERT_NE(lid, nullptr);
    ASSERT_TRUE(w.pickUp("厨房钥匙", &拾取::有厨房钥匙)) << w.lastFailure;
    ASSERT_TRUE(w.use(lid)) << w.lastFailure;
    w.runFor(1.2);
    EXPECT_EQ(lid->name(), "Untagged") << "the hatch opened; the ray meets " << w.underCrosshair() << ", the message reads \"" << w.message() << "\"";
    EXPECT_GT(lid->transformPoint(engine::vec3(0, 0, plan(0.8f))).y, plan(0.5f)) << "the lid stands up out of the hole";
    // Round the raised lid (the player may have used it from the south) to the hole's east end, down
    // the stair westward, out through the basement's west wall and north into the tunnel.
    ASSERT_TRUE(w.goNear(fmtest::standing(5.2f, 0, 5.05f), 0.3f, 30)) << w.lastFailure;
    const struct {
        float x, z;
    } route[] = {{5.2f, 5.05f}, {0.45f, 5.05f}, {-0.65f, 5.05f}, {-0.65f, 7.3f}};
    for (const auto& p : route) ASSERT_TRUE(w.walkTo(plan(p.x), plan(p.z), 0.3f, 12, 0)) << w.lastFailure;
    const engine::vec3 at = w.player->position();
    EXPECT_LT(at.y, fmtest::standing(0, -3.2f, 0).y) << "below the basement floor, on the tunnel's stair";
    EXPECT_GT(at.z, plan(6.4f)) << "inside the tunnel";
}


// The front door's top plank: the first blow frees it to swing down on its nail, the second pulls
// the nail and it falls to the floor.
TEST_F(HouseFixtures, TheFrontDoorPlankSwingsOnItsNailThenFalls) {
    engine::Object* plank = w.world.find("大门木板");
    ASSERT_TRUE(plank && plank->getComponent<engine::HingeJoint>());
    const engine::vec3 nail = plank->transformPoint(plank->getComponent<engine::HingeJoint>()->anchor);
    const engine::vec3 middle = plank->position();
    ASSERT_TRUE(w.pickUp("锤子", &拾取::有锤子)) << w.lastFailure;
    ASSERT_TRUE(w.use(plank)) << w.lastFailure;
    w.runFor(2.0);
    EXPECT_FALSE(plank->getComponent<engine::Rigidbody>()->isKinematic) << "loose after the first blow";
    EXPECT_LT(glm::distance(plank->transformPoint(plank->getComponent<engine::HingeJoint>()->anchor), nail), 0.1f) << "still on its nail";
    EXPECT_LT(plank->position().y, middle.y - plan(0.3f)) << "swung down about it";
    EXPECT_GT(plank->position().y, nail.y - plan(0.8f)) << "hanging, not fallen";
    // Aimed near the nail: lower down it hangs behind the other plank.
    ASSERT_TRUE(w.look(plank->transformPoint(plank->getComponent<engine::HingeJoint>()->anchor * 0.4f)));
    ASSERT_NE(w.underCrosshair().find("/大门木板 (tag"), std::string::npos) << w.underCrosshair();
    w.pressE();
    w.runFor(2.0);
    EXPECT_EQ(plank->getComponent<engine::HingeJoint>(), nullptr) << "the nail is out";
    EXPECT_LT(plank->position().y, plan(0.3f)) << "and the plank lies on the floor";
}

// What the tunnel's board and the iron door's leaves, bar and chain leave in their doorways once
// worked: rays through each doorway along the way in, across the player's width (his radius off
// each jamb) and height, meet nothing. The iron door is opened straight after its bar is turned,
// cutting the bar's clip short, as a quick hand does.
TEST_F(HouseFixtures, TheTunnelBoardAndTheIronDoorLeaveTheirDoorwaysClear) {
    auto* physics = w.world.subsystem<engine::Physics>();
    ASSERT_NE(physics, nullptr);
    // The first thing met going west through the doorway in the wall at plan x `wall` (centre z, floor y).
    auto blocker = [&](float wall, float z, float floor) -> std::string {
        for (float dz : {-0.25f, 0.0f, 0.25f})
            for (float h : {0.15f, 0.5f, 0.9f, 1.3f, 1.6f}) {
                engine::RaycastHit hit;
                const engine::vec3 from = plan(wall + 0.7f, floor + h, z + dz);
                if (physics->raycast(from, engine::vec3(-1, 0, 0), plan(1.4f), &hit, engine::everyLayerExcept({3, 5, 7, 9, 10, 11, 13})) && hit.object)
                    return hit.object->path();
            }
        return "";
    };
    struct Way {
        const char* what;
        float wall, z, floor;
    };
    const Way tunnel{"the tunnel's mouth", 0.0f, 7.4f, -3.2f}, iron{"the iron door", -18.0f, 6.0f, -4.0f};
    EXPECT_NE(blocker(tunnel.wall, tunnel.z, tunnel.floor), "") << "the board is across the tunnel at first";
    EXPECT_NE(blocker(iron.wall, iron.z, iron.floor), "") << "the iron door is shut at first";
    engine::Object* board = w.world.find("TunnelLock");
    engine::Object* door = w.world.find("下水道大门");
    ASSERT_TRUE(board && door);
    auto* boardClip = board->getComponent<engine::Animation>();
    auto* doorClips = door->getComponent<engine::Animation>();
    ASSERT_TRUE(boardClip && doorClips);
    boardClip->play();
    doorClips->play("cutChain");
    w.runFor(1.0);
    doorClips->play("RotateSpinLock");
    w.runFor(0.1);
    doorClips->play("openIrondoors");
    w.runFor(2.0);
    for (const Way& way : {tunnel, iron}) {
        SCOPED_TRACE(way.what);
        EXPECT_EQ(blocker(way.wall, way.z, way.floor), "");
    }
}

}  // namespace
