// Physics contacts: trigger enter/stay/exit order, silent ends on disable and deactivation,
// enter for a volume activated around a body, child colliders reported to the body's object,
// collision enter, destroyed colliders, scene settings and template copies.
#include "engine/core/log.h"
#include "support/physics_support.h"

using namespace engine;
using fmtest::ContactLog;

namespace {

class PhysicsContactTest : public fmtest::PhysicsTest {
protected:
    // A kinematic ball that the test moves by writing its position.
    Object* mover(const std::string& name, vec3 at) {
        Object* o = ball(name, at, 0.25f);
        body(o, true);
        return o;
    }
};

using Calls = std::vector<std::string>;

TEST_F(PhysicsContactTest, TriggerEnterStayExitInOrderOnBothSides) {
    Object* volume = box("volume", {0, 0, 0}, vec3(2), 7, true);
    auto* vlog = volume->addComponent<ContactLog>();
    Object* m = mover("walker", {0, 0, -5});
    auto* mlog = m->addComponent<ContactLog>();
    step();
    EXPECT_TRUE(vlog->log.empty());
    m->setPosition({0, 0, 0});
    step(3);
    m->setPosition({0, 0, 5});
    step(2);
    EXPECT_EQ(vlog->log, (Calls{"enter walker", "stay walker", "stay walker", "exit walker"}));
    EXPECT_EQ(mlog->log, (Calls{"enter volume", "stay volume", "stay volume", "exit volume"}));
}

TEST_F(PhysicsContactTest, StayComesEveryStepForEveryPairEvenAtRest) {
    Object* volume = box("volume", {0, 0, 0}, vec3(4), 7, true);
    auto* vlog = volume->addComponent<ContactLog>();
    mover("a", {-1, 0, 0});
    box("b", {1, 0, 0}, vec3(0.5f));  // a static collider counts as well
    step(4);
    EXPECT_EQ(vlog->log, (Calls{"enter a", "enter b", "stay a", "stay b", "stay a", "stay b", "stay a", "stay b"}));
}

// Two still objects keep their answer between steps; moving, resizing or rebuilding either one
// must be seen at the next step.
TEST_F(PhysicsContactTest, StillPairsFollowMovesResizesAndRebuildsOfEitherSide) {
    Object* volume = box("volume", {0, 0, 0}, vec3(2), 7, true);
    auto* vlog = volume->addComponent<ContactLog>();
    Object* wall = box("wall", {0.5f, 0, 0}, vec3(0.5f));
    step(2);
    wall->setPosition({5, 0, 0});  // a static collider carried away
    step();
    volume->setPosition({5, 0, 0});  // the volume follows it
    step();
    wall->getComponent<BoxCollider>()->size = vec3(0.01f);
    wall->setPosition({6.2f, 0, 0});  // small and just outside
    step();
    wall->getComponent<BoxCollider>()->size = vec3(1);  // grows back into the volume in place
    step();
    wall->setActive(false);
    wall->setActive(true);
    step();
    EXPECT_EQ(vlog->log, (Calls{"enter wall", "stay wall", "exit wall", "enter wall", "exit wall", "enter wall", "enter wall"}));
}

TEST_F(PhysicsContactTest, DisablingOrDeactivatingEndsContactsWithoutExitAndEnablingEntersAgain) {
    Object* volume = box("volume", {0, 0, 0}, vec3(2), 7, true);
    auto* vlog = volume->addComponent<ContactLog>();
    Object* m = mover("player", {0, 0, 0});
    step(2);
    auto* capsule = m->getComponent<Collider>();
    capsule->setEnabled(false);  // the hiding place keeps the capsule off
    step(3);
    EXPECT_EQ(vlog->log, (Calls{"enter player", "stay player"}));
    capsule->setEnabled(true);
    step();
    EXPECT_EQ(vlog->log.back(), "enter player");
    volume->setActive(false);
    step(2);
    volume->setActive(true);
    step();
    EXPECT_EQ(vlog->log, (Calls{"enter player", "stay player", "enter player", "enter player"}));
}

TEST_F(PhysicsContactTest, AVolumeActivatedAroundABodyReportsEnter) {
    Object* cloud = box("cloud", {0, 0, 0}, vec3(3), 7, true);
    auto* clog = cloud->addComponent<ContactLog>();
    cloud->setActive(false);
    Object* creature = mover("creature", {0.5f, 0, 0});
    auto* crlog = creature->addComponent<ContactLog>();
    step(2);
    EXPECT_TRUE(clog->log.empty());
    cloud->setActive(true);
    step();
    EXPECT_EQ(clog->log, (Calls{"enter creature"}));
    EXPECT_EQ(crlog->log, (Calls{"enter cloud"}));
    // Switched on and off between steps: only its state at the step counts.
    cloud->setActive(false);
    step();
    cloud->setActive(true);
    cloud->setActive(false);
    step();
    EXPECT_EQ(clog->log, (Calls{"enter creature"}));
}

// Deactivates the other side's object when it stays (the blast killing the player).
class KillOnStay : public Component {
public:
    FIELDS(KillOnStay)
    void onTriggerStay(Collider& other) override {
        if (other.object()->name() == "player") other.object()->setActive(false);
    }
};

TEST_F(PhysicsContactTest, ADeactivatedObjectGetsNoFurtherCallsInTheSamePhase) {
    Object* blast = box("blast", {0, 0, 0}, vec3(3), 7, true);
    blast->addComponent<KillOnStay>();
    Object* cloud = box("cloud", {0, 0, 0}, vec3(3), 7, true);
    auto* clog = cloud->addComponent<ContactLog>();
    Object* player = mover("player", {0, 0, 0});
    auto* plog = player->addComponent<ContactLog>();
    step();  // enters
    plog->clear();
    clog->clear();
    step();  // the blast's stay comes first (it was made first) and deactivates the player
    EXPECT_FALSE(player->activeSelf());
    EXPECT_EQ(clog->log, (Calls{"stay blast"}));  // the two volumes overlap each other; the player is gone
    EXPECT_TRUE(plog->log.empty());
    step();
    EXPECT_EQ(clog->log, (Calls{"stay blast", "stay blast"}));
}

TEST_F(PhysicsContactTest, DestroyedCollidersLeaveNoStaleCalls) {
    Object* volume = box("volume", {0, 0, 0}, vec3(2), 7, true);
    auto* vlog = volume->addComponent<ContactLog>();
    Object* a = mover("a", {0, 0, 0});
    Object* b = mover("b", {0.5f, 0, 0});
    step();
    world.destroy(a);
    world.destroy(b->getComponent<Collider>());
    step(3);
    EXPECT_EQ(vlog->log, (Calls{"enter a", "enter b"}));
}

TEST_F(PhysicsContactTest, ChildCollidersReportTheirOwnObjectAlsoToTheBodysObject) {
    Object* volume = box("volume", {0, 0, 0}, vec3(2), 7, true);
    auto* vlog = volume->addComponent<ContactLog>();
    Object* root = world.createObject("granpa-root");
    root->setPosition({0, 0, -6});
    auto* rb = body(root, true);
    auto* rootLog = root->addComponent<ContactLog>();
    Object* limb = box("granpa", {0, 0, -6}, vec3(0.5f), 13, false, root);
    auto* limbLog = limb->addComponent<ContactLog>();
    step();
    root->setPosition({0, 0, 0});
    step();
    EXPECT_EQ(vlog->log, (Calls{"enter granpa"}));
    EXPECT_EQ(limbLog->log, (Calls{"enter volume"}));
    EXPECT_EQ(rootLog->log, (Calls{"enter volume"}));
    RaycastHit hit;
    ASSERT_TRUE(physics->raycast({0, 5, 0}, {0, -1, 0}, 10, &hit));
    EXPECT_EQ(hit.object, limb);
    EXPECT_EQ(hit.body, rb);
}

TEST_F(PhysicsContactTest, LayerTableFromTheSceneSettingsAndGravity) {
    loadText(R"({"settings": {"physics": {"gravity": [0, -2, 0], "layerCollisions": [[7, 9], [8, 8]]}},
      "objects": [
        {"name": "volume", "layer": 7, "components": [{"type": "BoxCollider", "size": [2, 2, 2], "isTrigger": true},
                                                      {"type": "ContactLog"}]},
        {"name": "debris", "layer": 9, "position": [0.5, 0, 0],
         "components": [{"type": "SphereCollider", "radius": 0.2}, {"type": "Rigidbody", "isKinematic": true}]},
        {"name": "prop", "layer": 0, "position": [-0.5, 0, 0],
         "components": [{"type": "SphereCollider", "radius": 0.2}, {"type": "Rigidbody", "isKinematic": true}]}
      ]})");
    EXPECT_EQ(physics->gravity(), vec3(0, -2, 0));
    EXPECT_FALSE(physics->layersCollide(7, 9));
    EXPECT_FALSE(physics->layersCollide(9, 7));
    EXPECT_FALSE(physics->layersCollide(8, 8));
    EXPECT_TRUE(physics->layersCollide(7, 8));
    step();
    auto* vlog = world.find("volume")->getComponent<ContactLog>();
    EXPECT_EQ(vlog->log, (Calls{"enter prop"}));
    // A new scene starts from the defaults.
    loadText(R"({"objects": []})");
    EXPECT_EQ(physics->gravity(), vec3(0, -9.81f, 0));
    EXPECT_TRUE(physics->layersCollide(7, 9));
}

TEST_F(PhysicsContactTest, BadPhysicsSettingsStopTheLoadNamingTheField) {
    for (auto [physics, field] : {std::pair{R"({"gravity": [0, "down"]})", "settings.physics.gravity"},
                                  std::pair{R"({"layerCollisions": [[7, 40]]})", "settings.physics.layerCollisions[0]"},
                                  std::pair{R"({"layerCollisions": [[3]]})", "settings.physics.layerCollisions[0]"},
                                  std::pair{R"({"gravty": [0, -1, 0]})", "settings.physics.gravty"}}) {
        try {
            engine::SceneLoader(world).loadText(std::string(R"({"settings": {"physics": )") + physics + R"(}, "objects": []})", "t", "t.json");
            ADD_FAILURE() << physics;
        } catch (const engine::SceneError& e) {
            EXPECT_EQ(e.field, field) << e.what();
            EXPECT_EQ(e.file, "t.json");
        }
    }
    EXPECT_EQ(physics->gravity(), vec3(0, -9.81f, 0));
}

TEST_F(PhysicsContactTest, ATemplateCopyMakesAWorkingCollider) {
    Object* tmpl = box("noise", {0, 0, 0}, vec3(0.5f), 7, true);
    tmpl->setActive(false);
    Object* volume = box("volume", {3, 0, 0}, vec3(2), 0, true);
    auto* vlog = volume->addComponent<ContactLog>();
    Object* copy = world.instantiate(*tmpl, vec3(3, 0, 0));
    copy->setActive(true);
    EXPECT_TRUE(copy->getComponent<BoxCollider>()->isTrigger);
    EXPECT_EQ(copy->getComponent<BoxCollider>()->size, vec3(0.5f));
    step();
    EXPECT_EQ(vlog->log, (Calls{"enter noise(Clone)"}));
    EXPECT_EQ(physics->overlapSphere({3, 0, 0}, 0.1f).size(), 2u);
}

TEST_F(PhysicsContactTest, ABodyLandingOnTheFloorReportsOneCollisionOnBothSides) {
    Object* f = floor();
    auto* flog = f->addComponent<ContactLog>();
    Object* crate = box("crate", {0, 2, 0});
    body(crate);
    auto* clog = crate->addComponent<ContactLog>();
    runFor(2.0);
    EXPECT_EQ(clog->log, (Calls{"collide floor"}));
    EXPECT_EQ(flog->log, (Calls{"collide crate"}));
    ASSERT_EQ(clog->collisions.size(), 1u);
    const Collision& c = clog->collisions[0];
    EXPECT_EQ(c.collider, f->getComponent<Collider>());
    EXPECT_EQ(c.body, nullptr);
    EXPECT_GT(c.normal.y, 0.9f);          // from the floor towards the crate
    EXPECT_LT(c.relativeVelocity.y, -3);  // the crate was falling onto it
    EXPECT_NEAR(c.point.y, 0, 0.05f);
}

}  // namespace

REGISTER_COMPONENT(fmtest::ContactLog)

namespace {

// Loose items at rest: an item's own trigger rides its body and keeps touching the floor and a
// resting neighbour every step; the answer kept for still pairs must follow a neighbour that is
// moved, given another piece, or taken off the trigger's layers.
TEST_F(PhysicsContactTest, RestingItemTriggersKeepTheirContactsAndSeeEveryChange) {
    floor();
    Object* item = box("item", {0, 0.25f, 0}, vec3(0.5f));
    body(item);
    Object* zone = box("zone", {0, 0.25f, 0}, vec3(1.2f, 0.7f, 1.2f), 7, true, item);
    auto* zlog = zone->addComponent<ContactLog>();
    Object* other = box("other", {0.6f, 0.25f, 0}, vec3(0.3f));
    body(other);
    step(400);  // settled, asleep
    zlog->clear();
    step(3);
    EXPECT_EQ(zlog->log, (Calls{"stay floor", "stay other", "stay floor", "stay other", "stay floor", "stay other"}));

    zlog->clear();
    other->setPosition({3, 0.25f, 0});  // carried away
    step();
    EXPECT_EQ(zlog->log, (Calls{"exit other", "stay floor"}));

    zlog->clear();
    Object* arm = box("arm", {0.5f, 0.25f, 0}, vec3(0.3f), 0, false, other);  // a new piece reaching back in
    step();
    EXPECT_EQ(zlog->log, (Calls{"enter arm", "stay floor"}));

    zlog->clear();
    physics->setLayersCollide(7, 0, false);
    step();
    EXPECT_EQ(zlog->log, (Calls{"exit floor", "exit arm"}));
    (void)arm;
}

}  // namespace
