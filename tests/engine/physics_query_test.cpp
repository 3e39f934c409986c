// Physics casts and overlaps: layer masks, nearer and farther hits, triggers, casts that start
// inside a collider, the hunters' sight line to the player camera, colliders that follow and vanish.
#include <nlohmann/json.hpp>
#include <set>

#include "support/physics_support.h"

using namespace engine;

namespace {

class PhysicsQueryTest : public fmtest::PhysicsTest {};

TEST(PhysicsLayerMask, GameMasksSelectExactlyTheirLayers) {
    struct Case {
        int mask;
        std::set<int> excluded;
    };
    const Case cases[] = {
        {-11945, {3, 5, 7, 9, 10, 11, 13}}, {-3753, {3, 5, 7, 9, 10, 11}}, {-8617, {3, 5, 7, 8, 13}},
        {-937, {3, 5, 7, 8, 9}},            {-169, {3, 5, 7}},             {-4001, {5, 7, 8, 9, 10, 11}},
        {-425, {3, 5, 7, 8}},               {kDefaultRaycastLayers, {2}},  {kAllLayers, {}},
    };
    for (const Case& c : cases)
        for (int layer = 0; layer < 32; ++layer)
            EXPECT_EQ(layerInMask(c.mask, layer), !c.excluded.count(layer)) << "mask " << c.mask << " layer " << layer;
}

TEST_F(PhysicsQueryTest, RayReportsTheNearestHitAndLinesStopAtTheirEnd) {
    box("near", {0, 0, 5});
    box("far", {0, 0, 10});
    RaycastHit hit;
    ASSERT_TRUE(physics->raycast({0, 0, 0}, {0, 0, 2}, 20, &hit));  // direction need not be unit length
    EXPECT_EQ(hit.object->name(), "near");
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1, 1e-3f);
    EXPECT_EQ(hit.collider, hit.object->getComponent<Collider>());
    EXPECT_EQ(hit.body, nullptr);

    EXPECT_FALSE(physics->raycast({0, 0, 0}, {0, 0, 1}, 4.4f));
    EXPECT_FALSE(physics->raycast({0, 0, 0}, {0, 0, -1}, 100));
    ASSERT_TRUE(physics->linecast({0, 0, 20}, {0, 0, 0}, &hit));
    EXPECT_EQ(hit.object->name(), "far");
    EXPECT_FALSE(physics->linecast({0, 0, 0}, {0, 0, 4}));
}

TEST_F(PhysicsQueryTest, MasksSkipLayersEvenWhenTheLayerChangesAtRunTime) {
    Object* nearBox = box("near", {0, 0, 5}, vec3(1), 8);
    box("far", {0, 0, 10});
    RaycastHit hit;
    ASSERT_TRUE(physics->raycast({0, 0, 0}, {0, 0, 1}, 20, &hit, -937));  // -937 leaves out layer 8
    EXPECT_EQ(hit.object->name(), "far");
    ASSERT_TRUE(physics->raycast({0, 0, 0}, {0, 0, 1}, 20, &hit, -11945));  // -11945 keeps it
    EXPECT_EQ(hit.object->name(), "near");
    nearBox->setLayer(11);  // a door in motion leaves the interaction mask at once
    ASSERT_TRUE(physics->raycast({0, 0, 0}, {0, 0, 1}, 20, &hit, -11945));
    EXPECT_EQ(hit.object->name(), "far");
    nearBox->setLayer(2);
    ASSERT_TRUE(physics->raycast({0, 0, 0}, {0, 0, 1}, 20, &hit));  // the default mask leaves out layer 2
    EXPECT_EQ(hit.object->name(), "far");
}

TEST_F(PhysicsQueryTest, CastsPassThroughTriggersUnlessAsked) {
    box("volume", {0, 0, 2}, vec3(1), 0, true);
    box("wall", {0, 0, 5});
    RaycastHit hit;
    ASSERT_TRUE(physics->raycast({0, 0, 0}, {0, 0, 1}, 20, &hit));
    EXPECT_EQ(hit.object->name(), "wall");
    ASSERT_TRUE(physics->raycast({0, 0, 0}, {0, 0, 1}, 20, &hit, kAllLayers, true));
    EXPECT_EQ(hit.object->name(), "volume");
    EXPECT_NEAR(hit.distance, 1.5f, 1e-3f);
    EXPECT_EQ(physics->overlapSphere({0, 0, 2}, 0.1f, kAllLayers, false).size(), 0u);
    EXPECT_EQ(physics->overlapSphere({0, 0, 2}, 0.1f).size(), 1u);
}

TEST_F(PhysicsQueryTest, ACastStartingInsideAColliderDoesNotReportIt) {
    // The grandfather's shot from inside his own head, the player's rays from inside the player.
    box("head", {0, 0, 0}, vec3(1));
    Object* capsule = world.createObject("capsule");
    capsule->setPosition({0, 0, 3});
    capsule->addComponent<CapsuleCollider>();
    ball("target", {0, 0, 10});
    Object* parent = world.createObject("rigged");
    parent->setPosition({0, 0, 20});
    body(parent, true);
    box("limb", {0, 0, 20}, vec3(1), 0, false, parent);

    RaycastHit hit;
    ASSERT_TRUE(physics->raycast({0, 0, 0}, {0, 0, 1}, 50, &hit));
    EXPECT_EQ(hit.object->name(), "capsule");
    ASSERT_TRUE(physics->raycast({0, 0, 3}, {0, 0, 1}, 50, &hit));
    EXPECT_EQ(hit.object->name(), "target");
    // A body's child collider that holds the origin is skipped too; the far side is not hit from inside.
    EXPECT_FALSE(physics->raycast({0, 0, 20}, {0, 0, 1}, 50, &hit));
    ASSERT_TRUE(physics->raycast({0, 0, 15}, {0, 0, 1}, 50, &hit));
    EXPECT_EQ(hit.object->name(), "limb");
    EXPECT_EQ(hit.body, parent->getComponent<Rigidbody>());
}

TEST_F(PhysicsQueryTest, SightLineFromAnEyeReachesTheCameraColliderInsideThePlayerCapsule) {
    Object* player = world.createObject("Player");
    player->setTag("Player");
    player->setLayer(2);
    auto* cc = player->addComponent<CharacterController>();
    cc->height = 2.45f;
    cc->center = {0, 0.63f, 0};
    Object* camera = ball("Main Camera", {0, 1.6f, 0}, 0.1f, 3, false, player);
    camera->setTag("Player");
    box("wall", {0, 1.6f, 5}, vec3(1));
    const vec3 eye{0, 1.6f, 10};

    RaycastHit hit;
    // Unmasked sight line: the default mask passes the layer-2 capsule and finds the camera.
    ASSERT_TRUE(physics->linecast({8, 1.6f, 0}, camera->position(), &hit));
    EXPECT_EQ(hit.object->name(), "Main Camera");
    // A wall between blocks it.
    ASSERT_TRUE(physics->linecast(eye, camera->position(), &hit));
    EXPECT_EQ(hit.object->name(), "wall");
    // The blast's mask sees layer 2: the capsule, tagged "Player", is what it finds first.
    ASSERT_TRUE(physics->raycast({8, 1.6f, 0}, {-1, 0, 0}, 1000, &hit, -4001));
    EXPECT_EQ(hit.object->name(), "Player");
    EXPECT_EQ(hit.collider, cc);
    // The player's own rays start inside the capsule and the camera collider and hit the wall.
    ASSERT_TRUE(physics->raycast(camera->position(), {0, 0, 1}, 5, &hit, -3753));
    EXPECT_EQ(hit.object->name(), "wall");
}

TEST_F(PhysicsQueryTest, CollidersFollowTheirObjectsAndScaleToNothing) {
    Object* wall = box("wall", {0, 0, 5});
    Object* back = box("back", {0, 0, 9});
    RaycastHit hit;
    wall->setPosition({0, 0, 3});  // a transform write, a clip or an agent: the next cast sees it
    ASSERT_TRUE(physics->raycast({0, 0, 0}, {0, 0, 1}, 20, &hit));
    EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
    wall->setLocalScale(vec3(2));
    ASSERT_TRUE(physics->raycast({0, 0, 0}, {0, 0, 1}, 20, &hit));
    EXPECT_NEAR(hit.distance, 2.0f, 1e-3f);
    wall->setLocalScale(vec3(0));  // the tunnel stone vanishes
    ASSERT_TRUE(physics->raycast({0, 0, 0}, {0, 0, 1}, 20, &hit));
    EXPECT_EQ(hit.object, back);
    EXPECT_TRUE(physics->overlapBox({0, 0, 3}, vec3(0.4f)).empty());
    wall->setLocalScale(vec3(1, 0, 1));  // flat to nothing in one axis counts too
    ASSERT_TRUE(physics->raycast({0, 0, 0}, {0, 0, 1}, 20, &hit));
    EXPECT_EQ(hit.object, back);
    wall->setLocalScale(vec3(1));
    ASSERT_TRUE(physics->raycast({0, 0, 0}, {0, 0, 1}, 20, &hit));
    EXPECT_EQ(hit.object, wall);
}

TEST_F(PhysicsQueryTest, InactiveAndDisabledCollidersAreOutOfTheWorld) {
    Object* wall = box("wall", {0, 0, 5});
    box("back", {0, 0, 9});
    RaycastHit hit;
    wall->setActive(false);
    ASSERT_TRUE(physics->raycast({0, 0, 0}, {0, 0, 1}, 20, &hit));
    EXPECT_EQ(hit.object->name(), "back");
    wall->setActive(true);
    wall->getComponent<Collider>()->setEnabled(false);
    ASSERT_TRUE(physics->raycast({0, 0, 0}, {0, 0, 1}, 20, &hit));
    EXPECT_EQ(hit.object->name(), "back");
    wall->getComponent<Collider>()->setEnabled(true);
    ASSERT_TRUE(physics->raycast({0, 0, 0}, {0, 0, 1}, 20, &hit));
    EXPECT_EQ(hit.object->name(), "wall");
}

TEST_F(PhysicsQueryTest, MeshCollidersTakeThePrimitiveShapes) {
    struct Case {
        const char* mesh;
        vec3 scale;
        vec3 origin, dir;
        float distance;
    };
    const Case cases[] = {
        {"box", vec3(2), {0, 0, -5}, {0, 0, 1}, 4},
        {"sphere", vec3(2), {0, 0, -5}, {0, 0, 1}, 4},
        {"cylinder", vec3(1), {0, 5, 0}, {0, -1, 0}, 4},   // height 2 along y
        {"capsule", vec3(1), {0, 5, 0}, {0, -1, 0}, 4},
        {"plane", vec3(1), {4, 5, 4}, {0, -1, 0}, 5},      // 10 x 10, top at the object
        {"stairs", vec3(1), {0, 5, 0.45f}, {0, -1, 0}, 4.5f},  // the last of 8 steps reaches the top
        {"stairs", vec3(1), {0, 5, -0.45f}, {0, -1, 0}, 5.375f},
    };
    for (const Case& c : cases) {
        World w;
        auto* ph = static_cast<Physics*>(w.addSubsystem(std::make_unique<Physics>(w)));
        Object* o = w.createObject(c.mesh);
        o->setLocalScale(c.scale);
        o->addComponent<MeshCollider>()->mesh = c.mesh;
        RaycastHit hit;
        ASSERT_TRUE(ph->raycast(c.origin, c.dir, 20, &hit)) << c.mesh;
        EXPECT_NEAR(hit.distance, c.distance, 0.01f) << c.mesh << " from " << c.origin.z;
    }
}

TEST_F(PhysicsQueryTest, OverlapsListCollidersInCreationOrder) {
    box("a", {0, 0, 0});
    box("b", {1, 0, 0});
    box("c", {5, 0, 0});
    ball("t", {0.5f, 0, 0}, 0.5f, 7, true);
    auto found = physics->overlapSphere({0.5f, 0, 0}, 0.7f);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0]->object()->name(), "a");
    EXPECT_EQ(found[1]->object()->name(), "b");
    EXPECT_EQ(found[2]->object()->name(), "t");
    EXPECT_EQ(physics->overlapBox({0.5f, 0, 0}, vec3(0.6f), quat(1, 0, 0, 0), ~(1 << 7)).size(), 2u);
}

}  // namespace

namespace {

class PhysicsNavTest : public fmtest::PhysicsTest {};

TEST_F(PhysicsNavTest, NavigationGeometryComesFromStaticSolidCollidersOnly) {
    box("floor", {0, -0.5f, 0}, {10, 1, 10});
    box("volume", {0, 1, 0}, vec3(2), 7, true);          // trigger: no
    Object* crate = box("crate", {3, 0.5f, 0});          // on a body: no
    crate->addComponent<Rigidbody>();
    Object* loose = box("moving", {-3, 0.5f, 0});        // marked as not navigation-static: no
    loose->getComponent<Collider>()->navStatic = false;
    Object* player = world.createObject("Player");        // the capsule: no
    player->addComponent<CharacterController>();
    world.createObject("pillar")->addComponent<MeshCollider>()->mesh = "cylinder";
    NavGeometry geo;
    physics->collectNavGeometry(*world.scene(), geo);
    // The floor box (12 triangles) and the pillar's twelve-sided prism (48).
    EXPECT_EQ(geo.triangles.size(), 3u * (12 + 48));
    float top = -1e9f;
    for (int i = 0; i < 36; ++i) top = std::max(top, geo.vertices[geo.triangles[i]].y);
    EXPECT_NEAR(top, 0, 1e-5f);
}

TEST_F(PhysicsNavTest, DumpShowsCapsuleAndBodyState) {
    box("floor", {0, -0.5f, 0}, {10, 1, 10});
    Object* player = world.createObject("Player");
    player->setPosition({0, 1, 0});
    auto* cc = player->addComponent<CharacterController>();
    Object* crate = box("crate", {3, 2, 0});
    auto* rb = crate->addComponent<Rigidbody>();
    cc->move({0, -0.1f, 0});
    step(5);
    nlohmann::json c, b;
    cc->dumpState(c);
    rb->dumpState(b);
    EXPECT_EQ(c["grounded"], true);
    EXPECT_EQ(c["height"], 2.0f);
    EXPECT_EQ(c["center"], nlohmann::json::array({0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(b["kinematic"], false);
    EXPECT_LT(b["velocity"][1].get<float>(), -0.5f);
}

}  // namespace
