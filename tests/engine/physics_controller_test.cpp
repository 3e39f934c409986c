// The character capsule: grounded on the floor and not in the air, stopped by walls and sliding
// along them, up stairs of the step offset but not higher steps, off a ledge, teleports, crouching,
// the hit callback, and the disabled capsule.
#include "support/physics_support.h"

using namespace engine;
using fmtest::ContactLog;

namespace {

class PhysicsControllerTest : public fmtest::PhysicsTest {
protected:
    Object* player = nullptr;
    CharacterController* cc = nullptr;
    ContactLog* hits = nullptr;

    void SetUp() override {
        PhysicsTest::SetUp();
        player = world.createObject("Player");
        player->setTag("Player");
        player->setLayer(2);
        player->setPosition({0, 1, 0});  // capsule height 2: its bottom on y = 0
        cc = player->addComponent<CharacterController>();
        hits = player->addComponent<ContactLog>();
    }
    // Walks at `velocity` (units a second) with gravity for `seconds`, one move a frame.
    void walk(vec3 velocity, double seconds) {
        const int frames = int(seconds / dt + 0.5);
        for (int i = 0; i < frames; ++i) {
            cc->move((velocity + vec3(0, -5, 0)) * float(dt));
            step();
        }
    }
};

TEST_F(PhysicsControllerTest, GroundedOnTheFloorAndNotInTheAir) {
    floor();
    walk({0, 0, 0}, 0.2);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(player->position().y, 1, 0.03f);
    EXPECT_TRUE(any(cc->collisionFlags() & CollisionFlags::Below));
    ASSERT_FALSE(hits->hits.empty());
    EXPECT_EQ(hits->hits.back().object->name(), "floor");

    player->setPosition({0, 5, 0});  // writing the position teleports the capsule
    cc->move({0, -0.1f, 0});
    EXPECT_FALSE(cc->isGrounded());
    EXPECT_NEAR(player->position().y, 4.9f, 1e-4f);
    EXPECT_NEAR(cc->velocity().y, -0.1f / float(dt), 1e-2f);
    walk({0, 0, 0}, 2.0);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(player->position().y, 1, 0.03f);
}

TEST_F(PhysicsControllerTest, StopsAtAWallAndSlidesAlongIt) {
    floor();
    box("wall", {0, 1.5f, 3}, {20, 3, 1});  // its face at z = 2.5
    walk({0, 0, 3}, 2.0);
    EXPECT_NEAR(player->position().z, 2.0f, 0.05f);
    EXPECT_TRUE(cc->isGrounded());
    bool sawWall = false;
    for (auto& h : hits->hits)
        if (h.object->name() == "wall") {
            sawWall = true;
            EXPECT_NEAR(h.normal.z, -1, 0.05f);
            EXPECT_GT(h.moveDirection.z, 0.4f);
        }
    EXPECT_TRUE(sawWall);

    const float x0 = player->position().x;
    walk({2, 0, 2}, 1.0);  // into the wall at an angle: it slides sideways
    EXPECT_GT(player->position().x - x0, 1.5f);
    EXPECT_NEAR(player->position().z, 2.0f, 0.05f);
}

TEST_F(PhysicsControllerTest, WalksUpStairsOfTheStepOffsetButNotAHigherStep) {
    floor();
    // Eight steps of 0.25 rising along +z from z = 2 to z = 6, up to y = 2.
    Object* stairs = world.createObject("stairs");
    stairs->setPosition({0, 1, 4});
    stairs->setLocalScale({4, 2, 4});
    stairs->addComponent<MeshCollider>()->mesh = "stairs";
    box("landing", {0, 1, 10}, {4, 2, 8});
    cc->stepOffset = 0.25f;  // exactly one step
    walk({0, 0, 2}, 0.2);
    walk({0, 0, 2}, 4.0);
    EXPECT_GT(player->position().z, 6.5f);
    EXPECT_NEAR(player->position().y, 3, 0.05f);
    EXPECT_TRUE(cc->isGrounded());

    // A ledge of 0.5 is more than the step offset: it stops the capsule.
    World w;
    w.addSubsystem(std::make_unique<Physics>(w));
    Object* f = w.createObject("floor");
    f->setPosition({0, -0.5f, 0});
    f->addComponent<BoxCollider>()->size = {40, 1, 40};
    Object* ledge = w.createObject("ledge");
    ledge->setPosition({0, 0.25f, 5});
    ledge->addComponent<BoxCollider>()->size = {10, 0.5f, 4};
    Object* p = w.createObject("p");
    p->setPosition({0, 1, 0});
    auto* c = p->addComponent<CharacterController>();
    for (int i = 0; i < 200; ++i) {
        c->move(vec3(0, -5, 2) * float(dt));
        w.runFrame(dt);
    }
    EXPECT_NEAR(p->position().z, 2.5f, 0.05f);
    EXPECT_NEAR(p->position().y, 1, 0.05f);
}

TEST_F(PhysicsControllerTest, WalksOffALedgeAndFalls) {
    floor({4, 1, 4}, {0, 0, 0});      // a platform ending at z = 2
    floor({40, 1, 40}, {0, -3, 0});   // the ground three below
    walk({0, 0, 0}, 0.2);
    ASSERT_TRUE(cc->isGrounded());
    bool leftGround = false;
    for (int i = 0; i < 60; ++i) {
        walk({0, 0, 3}, dt);
        if (player->position().z > 2.6f && !cc->isGrounded()) leftGround = true;
    }
    EXPECT_TRUE(leftGround);
    EXPECT_LT(player->position().y, 0.5f);
    walk({0, 0, 0}, 2.0);
    EXPECT_NEAR(player->position().y, -2, 0.05f);
    EXPECT_TRUE(cc->isGrounded());
}

TEST_F(PhysicsControllerTest, CrouchingShrinksTheCapsuleAtOnce) {
    floor();
    walk({0, 0, 0}, 0.2);
    RaycastHit hit;
    ASSERT_TRUE(physics->raycast({0, 5, 0}, {0, -1, 0}, 10, &hit, -4001));
    EXPECT_EQ(hit.collider, cc);
    EXPECT_NEAR(hit.point.y, 2, 0.01f);
    cc->height = 1;  // a clip keys the crouch; the next step takes it
    cc->center = {0, -0.5f, 0};
    step();
    ASSERT_TRUE(physics->raycast({0, 5, 0}, {0, -1, 0}, 10, &hit, -4001));
    EXPECT_NEAR(hit.point.y, 1, 0.01f);
    // It now fits under a low beam.
    box("beam", {0, 1.6f, 3}, {4, 0.8f, 1});  // its underside at 1.2
    walk({0, 0, 2}, 2.0);
    EXPECT_GT(player->position().z, 3.5f);
}

TEST_F(PhysicsControllerTest, DisabledItNeitherMovesNorCollidesAndItCountsForTriggers) {
    floor();
    Object* volume = box("hiding", {0, 1, 0}, vec3(3), 7, true);
    auto* vlog = volume->addComponent<ContactLog>();
    walk({0, 0, 0}, 0.1);
    EXPECT_EQ(vlog->log.front(), "enter Player");
    cc->setEnabled(false);
    EXPECT_EQ(cc->move({0, 0, 1}), CollisionFlags::None);
    EXPECT_NEAR(player->position().z, 0, 1e-5f);
    vlog->clear();
    step(3);
    for (auto& call : vlog->log) EXPECT_EQ(call.find("Player"), std::string::npos) << call;  // out of the world, no exit
    cc->setEnabled(true);
    step();
    EXPECT_EQ(std::count(vlog->log.begin(), vlog->log.end(), "enter Player"), 1);
    cc->setEnabled(false);
    RaycastHit hit;
    EXPECT_FALSE(physics->raycast({0, 5, 0}, {0, -1, 0}, 4.5f, &hit, -4001));
}

TEST_F(PhysicsControllerTest, PushesNothingButReportsTheBodyItHits) {
    floor();
    Object* crate = box("crate", {0, 0.5f, 2});
    auto* rb = body(crate);
    walk({0, 0, 0}, 0.1);
    hits->clear();
    walk({0, 0, 2}, 1.0);
    bool sawCrate = false;
    for (auto& h : hits->hits)
        if (h.object == crate) {
            sawCrate = true;
            EXPECT_EQ(h.body, rb);
        }
    EXPECT_TRUE(sawCrate);
    EXPECT_LT(player->position().z, 1.1f);
}

TEST_F(PhysicsControllerTest, IgnoresItsOwnChildColliders) {
    floor();
    ball("Main Camera", {0, 1.6f, 0}, 0.1f, 2, false, player);
    walk({0, 0, 2}, 0.5);
    EXPECT_GT(player->position().z, 0.9f);
}

}  // namespace
