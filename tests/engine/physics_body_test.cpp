// Rigid bodies and hinges: falling to rest, the kinematic switch, forces by mode and axes,
// teleports, frozen axes, hinges that swing and let go.
#include "support/physics_support.h"

using namespace engine;

namespace {

class PhysicsBodyTest : public fmtest::PhysicsTest {};

TEST_F(PhysicsBodyTest, ABodyDroppedOntoAFloorComesToRestOnIt) {
    floor();
    Object* crate = box("crate", {0, 3, 0});
    crate->setEuler({0, 30, 0});
    auto* rb = body(crate);
    runFor(0.3);
    EXPECT_LT(crate->position().y, 3.0f - 0.3f);
    EXPECT_LT(rb->velocity().y, -1);
    runFor(4.0);
    EXPECT_NEAR(crate->position().y, 0.5f, 0.03f);
    EXPECT_LT(glm::length(rb->velocity()), 0.05f);
    EXPECT_NEAR(crate->euler().y, 30, 0.5f);
}

TEST_F(PhysicsBodyTest, AKinematicBodySwitchedToDynamicFalls) {
    Object* plank = box("plank", {0, 5, 0});
    auto* rb = body(plank, true);
    runFor(1.0);
    EXPECT_FLOAT_EQ(plank->position().y, 5);
    rb->isKinematic = false;  // "loose: the body stops being kinematic"
    runFor(0.5);
    EXPECT_LT(plank->position().y, 4.0f);
    rb->isKinematic = true;  // and back: it stops where it is
    const float y = plank->position().y;
    runFor(0.5);
    EXPECT_FLOAT_EQ(plank->position().y, y);
    EXPECT_EQ(rb->velocity(), vec3(0));
}

// A statue put in place by a position write and then let go must not fly off with the speed of
// that jump.
TEST_F(PhysicsBodyTest, AKinematicBodyLetGoAfterATeleportStartsAtRest) {
    floor(vec3(120, 1, 120));
    Object* piece = box("piece", {0, 1, 0});
    auto* rb = body(piece, true);
    runFor(0.1);
    piece->setPosition({40, 3, -25});
    runFor(1.0 / 60);
    rb->isKinematic = false;
    runFor(1.0 / 60);
    EXPECT_LT(glm::length(rb->velocity()), 0.5f);
    runFor(2.0);
    EXPECT_NEAR(piece->position().x, 40, 0.05f);
    EXPECT_NEAR(piece->position().y, 0.5f, 0.05f) << "it fell onto the floor, not through it";
}

TEST_F(PhysicsBodyTest, ForceModesAndARelativeForceAlongTheBodysOwnForward) {
    struct Case {
        ForceMode mode;
        bool relative;
        vec3 after1, after2;  // velocity after one and two steps (mass 2, turned to face +x)
    };
    const float h = Time::kFixedStep;
    const Case cases[] = {
        {ForceMode::Force, true, {10 * h / 2, 0, 0}, {10 * h / 2, 0, 0}},  // one step only, not an impulse
        {ForceMode::Acceleration, true, {10 * h, 0, 0}, {10 * h, 0, 0}},
        {ForceMode::Impulse, true, {5, 0, 0}, {5, 0, 0}},
        {ForceMode::VelocityChange, true, {10, 0, 0}, {10, 0, 0}},
        {ForceMode::Force, false, {0, 0, 10 * h / 2}, {0, 0, 10 * h / 2}},
    };
    for (const Case& c : cases) {
        World w;
        w.addSubsystem(std::make_unique<Physics>(w));
        Object* o = w.createObject("drop");
        o->setEuler({0, 90, 0});
        o->addComponent<BoxCollider>();
        auto* rb = o->addComponent<Rigidbody>();
        rb->useGravity = false;
        rb->mass = 2;
        rb->angularDrag = 0;
        w.runFrame(h);
        if (c.relative) rb->addRelativeForce({0, 0, 10}, c.mode);
        else rb->addForce({0, 0, 10}, c.mode);
        w.runFrame(h);
        const vec3 v1 = rb->velocity();
        w.runFrame(h);
        const vec3 v2 = rb->velocity();
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(v1[i], c.after1[i], 1e-4f) << int(c.mode) << " axis " << i;
            EXPECT_NEAR(v2[i], c.after2[i], 1e-4f) << int(c.mode) << " axis " << i;
        }
    }
}

TEST_F(PhysicsBodyTest, AForceAtAPointOffTheCentreSpinsTheBody) {
    Object* o = box("target", {0, 0, 0});
    auto* rb = body(o, false, false);
    step();
    rb->addForceAtPosition({0, 0, 100}, {0.5f, 0, 0}, ForceMode::Force);
    step();
    EXPECT_GT(rb->velocity().z, 0.5f);
    EXPECT_GT(std::abs(rb->angularVelocity().y), 0.5f);
}

TEST_F(PhysicsBodyTest, WritingTheObjectsPoseTeleportsADynamicBody) {
    floor();
    Object* item = box("item", {0, 0.5f, 0});
    auto* rb = body(item);
    runFor(0.5);
    item->setPosition({10, 4, -3});  // an item brought back home
    step();
    EXPECT_NEAR(item->position().x, 10, 1e-3f);
    EXPECT_NEAR(item->position().z, -3, 1e-3f);
    EXPECT_LT(item->position().y, 4);
    EXPECT_GT(item->position().y, 3.9f);
    rb->setVelocity({0, 0, 0});
    runFor(3.0);
    EXPECT_NEAR(item->position().y, 0.5f, 0.03f);
}

TEST_F(PhysicsBodyTest, FrozenAxesAndGravityOff) {
    Object* a = box("a", {0, 5, 0});
    auto* ra = body(a);
    ra->constraints = RigidbodyConstraints::FreezePositionY;
    Object* b = box("b", {5, 5, 0});
    body(b, false, false);
    runFor(1.0);
    EXPECT_NEAR(a->position().y, 5, 1e-4f);
    EXPECT_NEAR(b->position().y, 5, 1e-4f);
    ra->constraints = RigidbodyConstraints::None;
    runFor(0.5);
    EXPECT_LT(a->position().y, 4.5f);
}

TEST_F(PhysicsBodyTest, AZeroScaledFloorDoesNotHoldABody) {
    Object* stone = floor({4, 1, 4});
    Object* crate = box("crate", {0, 0.5f, 0});
    body(crate);
    runFor(2.0);  // it has gone to sleep on the stone
    EXPECT_NEAR(crate->position().y, 0.5f, 0.03f);
    stone->setLocalScale(vec3(0));
    runFor(1.0);
    EXPECT_LT(crate->position().y, -2);
}

TEST_F(PhysicsBodyTest, KinematicBodiesFollowTheirObjectsAndPushBodies) {
    floor();
    Object* pusher = box("pusher", {-2, 0.5f, 0});
    body(pusher, true);
    Object* crate = box("crate", {0, 0.5f, 0});
    body(crate);
    runFor(0.5);
    for (int i = 0; i < 50; ++i) {
        pusher->setPosition(pusher->position() + vec3(0.04f, 0, 0));
        step();
    }
    EXPECT_GT(crate->position().x, 0.5f);
    // movePosition moves a kinematic body at the next step.
    pusher->getComponent<Rigidbody>()->movePosition({-5, 0.5f, 5});
    step();
    EXPECT_NEAR(pusher->position().x, -5, 1e-4f);
    EXPECT_NEAR(pusher->position().z, 5, 1e-4f);
}

TEST_F(PhysicsBodyTest, AHingeSwingsAndTheBodyFallsFreeWhenItIsRemoved) {
    Object* plank = box("plank", {0, 3, 0}, {1, 2, 0.1f});
    auto* rb = body(plank);
    auto* hinge = plank->addComponent<HingeJoint>();
    hinge->anchor = {0, 1, 0};  // the top edge
    hinge->axis = {1, 0, 0};
    step();
    EXPECT_TRUE(hinge->active());
    rb->setVelocity({0, 0, 3});  // the first blow makes it swing
    float maxAngle = 0;
    for (int i = 0; i < 50; ++i) {
        step();
        maxAngle = std::max(maxAngle, angleBetween(plank->rotation(), quat(1, 0, 0, 0)));
        EXPECT_LT(glm::length(plank->transformPoint({0, 1, 0}) - vec3(0, 4, 0)), 0.05f);  // still hung at the top
    }
    EXPECT_GT(maxAngle, 20);
    EXPECT_GT(plank->position().y, 2.5f);
    world.destroy(hinge);  // the second blow removes the joint
    step();
    EXPECT_FALSE(plank->getComponent<HingeJoint>());
    runFor(1.0);
    EXPECT_LT(plank->position().y, -1);
}

TEST_F(PhysicsBodyTest, HingeLimitsAndAHingeBetweenTwoBodies) {
    Object* door = box("door", {0, 1, 0}, {1, 2, 0.1f});
    auto* rb = body(door, false, false);
    auto* hinge = door->addComponent<HingeJoint>();
    hinge->anchor = {-0.5f, 0, 0};
    hinge->axis = {0, 1, 0};
    hinge->useLimits = true;
    hinge->limitMin = -30;
    hinge->limitMax = 30;
    step();
    rb->setAngularVelocity({0, 5, 0});
    runFor(1.0);
    EXPECT_LT(angleBetween(door->rotation(), quat(1, 0, 0, 0)), 35);

    Object* frame = box("frame", {5, 1, 0});
    body(frame, true);
    Object* leaf = box("leaf", {6, 1, 0});
    body(leaf);
    auto* h2 = leaf->addComponent<HingeJoint>();
    h2->connectedBody = frame->getComponent<Rigidbody>();
    h2->anchor = {-0.5f, 0.5f, 0};
    h2->axis = {0, 0, 1};
    runFor(1.0);
    EXPECT_TRUE(h2->active());
    EXPECT_LT(glm::length(leaf->transformPoint({-0.5f, 0.5f, 0}) - vec3(5.5f, 1.5f, 0)), 0.05f);
}

}  // namespace
