// Skipping what lies behind walls: the coarse occlusion picture on its own (a room, a doorway, a
// door shut and open, slits, walls reaching behind the eye), then the renderer with it on and
// off drawing the same picture of two rooms.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/gl_device.h"
#include "engine/render/occlusion.h"
#include "engine/render/renderer.h"
#include "support/offscreen_fixture.h"

using namespace engine;

namespace {

mat4 boxAt(vec3 pos, vec3 size, float yawDegrees = 0) {
    return glm::translate(mat4(1), pos) * glm::rotate(mat4(1), glm::radians(yawDegrees), vec3(0, 1, 0)) * glm::scale(mat4(1), size);
}

// Two walls 5 m ahead leaving a doorway 1 m wide around x = 0.
void doorway(OcclusionBuffer& b) {
    b.addBox(boxAt({-3, 0, 5}, {5, 4, 0.2f}));
    b.addBox(boxAt({3, 0, 5}, {5, 4, 0.2f}));
    b.addBox(boxAt({0, 1.75f, 5}, {1, 0.5f, 0.2f}));  // lintel
}

}  // namespace

TEST(OcclusionBufferTest, HidesOnlyWhatIsWhollyBehindTheBoxes) {
    const vec3 eye(0, 0, 0);
    const mat4 viewProj = perspective(60, 16.0f / 9, 0.05f, 100) * viewMatrix(eye, quat(1, 0, 0, 0));
    struct Case {
        const char* what;
        void (*scene)(OcclusionBuffer&);
        vec3 centre;
        float radius;
        bool visible;
    };
    const Case cases[] = {
        {"behind a plain wall", [](OcclusionBuffer& b) { b.addBox(boxAt({0, 0, 5}, {10, 4, 0.2f})); }, {0, 0, 10}, 0.3f, false},
        {"in front of the wall", [](OcclusionBuffer& b) { b.addBox(boxAt({0, 0, 5}, {10, 4, 0.2f})); }, {0, 0, 3}, 0.3f, true},
        {"rising above the wall", [](OcclusionBuffer& b) { b.addBox(boxAt({0, 0, 5}, {10, 2, 0.2f})); }, {0, 1.6f, 10}, 1.5f, true},
        {"through an open doorway", doorway, {0, 0, 10}, 0.3f, true},
        {"off to the side of the doorway", doorway, {0, 0, 12}, 0.2f, true},
        {"behind the wall beside the doorway", doorway, {-4, 0, 10}, 0.3f, false},
        {"behind a shut door",
         [](OcclusionBuffer& b) {
             doorway(b);
             b.addBox(boxAt({0, -0.25f, 5}, {1, 3.5f, 0.1f}));
         },
         {0, 0, 10}, 0.3f, false},
        {"behind a door swung open",
         [](OcclusionBuffer& b) {
             doorway(b);
             b.addBox(boxAt({-0.45f, -0.25f, 5.55f}, {1, 3.5f, 0.1f}, 90));
         },
         {0, 0, 10}, 0.3f, true},
        {"behind a door ajar by a slit",
         [](OcclusionBuffer& b) {
             doorway(b);
             b.addBox(boxAt({-0.02f, -0.25f, 5}, {0.96f, 3.5f, 0.1f}));
         },
         {0.95f, 0, 10}, 0.3f, true},
        {"behind a wall that reaches behind the eye",
         [](OcclusionBuffer& b) { b.addBox(boxAt({1, 0, 5}, {0.2f, 4, 20})); }, {3, 0, 8}, 0.3f, false},
        {"in the corridor that wall makes", [](OcclusionBuffer& b) { b.addBox(boxAt({1, 0, 5}, {0.2f, 4, 20})); }, {0, 0, 8}, 0.3f,
         true},
        {"with the eye inside a box", [](OcclusionBuffer& b) { b.addBox(boxAt({0, 0, 0}, {6, 6, 30})); }, {0, 0, 10}, 0.3f, true},
        {"touching the eye", [](OcclusionBuffer& b) { b.addBox(boxAt({0, 0, 5}, {10, 4, 0.2f})); }, {0, 0, 0.5f}, 1.0f, true},
    };
    for (const Case& c : cases) {
        OcclusionBuffer b;
        b.begin(viewProj, eye);
        c.scene(b);
        b.finish();
        EXPECT_EQ(b.sphereVisible(c.centre, c.radius), c.visible) << c.what;
    }
}

namespace {

// Two rooms split by a wall with a doorway and a door; the camera in the first room.
class OcclusionRenderTest : public fmtest::OffscreenTest {
protected:
    MeshRenderer *door = nullptr, *seen = nullptr, *hidden = nullptr;

    void SetUp() override {
        OffscreenTest::SetUp();
        if (!renderer) return;
        renderer->setQualityLevel(3);
        // Film grain changes every frame; the rest of the effects stay on.
        auto* post = world.createObject("post")->addComponent<PostProcessVolume>();
        post->profile.hasGrain = true;
        post->profile.grain.enabled = false;
        Object* cam = world.createObject("cam");
        cam->setPosition({0.3f, 0, 0});
        cam->addComponent<Camera>()->clear = CameraClear::Color;
        auto box = [&](const char* name, vec3 pos, vec3 size, Color c) {
            Object* o = world.createObject(name);
            o->setPosition(pos);
            o->setLocalScale(size);
            auto* r = o->addComponent<MeshRenderer>();
            r->material().color = c;
            return r;
        };
        const Color grey{0.6f, 0.6f, 0.6f, 1};
        box("floor", {0, -1.6f, 6}, {12, 0.2f, 16}, grey);
        box("wallLeft", {-3, 0, 5}, {5, 3.4f, 0.2f}, grey);
        box("wallRight", {3, 0, 5}, {5, 3.4f, 0.2f}, grey);
        box("lintel", {0, 1.45f, 5}, {1, 0.5f, 0.2f}, grey);
        door = box("door", {0, -0.25f, 5}, {1, 2.9f, 0.1f}, {0.4f, 0.25f, 0.1f, 1});
        seen = box("inTheDoorway", {0, -0.8f, 9}, {0.6f, 0.6f, 0.6f}, {0.9f, 0.1f, 0.1f, 1});
        hidden = box("behindTheWall", {-3, -0.8f, 9}, {0.6f, 0.6f, 0.6f}, {0.1f, 0.9f, 0.1f, 1});
        // A torch in the hand, its shadow map drawn through the same test from the torch's place.
        Object* torch = world.createObject("torch");
        torch->setPosition({0.5f, -0.2f, 0.2f});
        auto* t = torch->addComponent<Light>();
        t->type = LightType::Spot;
        t->spotAngle = 70;
        t->intensity = 3;
        t->range = 15;
        t->shadows = true;
        for (vec3 p : {vec3(0, 1, 2), vec3(0, 1, 8)}) {
            Object* o = world.createObject("lamp");
            o->setPosition(p);
            auto* l = o->addComponent<Light>();
            l->type = LightType::Point;
            l->intensity = 2;
            l->range = 12;
        }
    }
    bool drew(const MeshRenderer* r) const {
        const auto& list = renderer->device()->drawnRenderers();
        return std::find(list.begin(), list.end(), r) != list.end();
    }
    std::vector<uint8_t> picture(bool culling) {
        renderer->device()->setOcclusionCulling(culling);
        drawFrame();
        return px;
    }
};

}  // namespace

TEST_F(OcclusionRenderTest, TheDoorDecidesWhatTheNextRoomShowsAndThePictureNeverChanges) {
    // Shut: neither box in the next room is drawn.
    const auto shut = picture(true);
    EXPECT_FALSE(drew(seen));
    EXPECT_FALSE(drew(hidden));
    EXPECT_TRUE(drew(door));
    const int shadowCulled = renderer->device()->shadowDrawn();
    EXPECT_EQ(shut, picture(false));
    EXPECT_LT(shadowCulled, renderer->device()->shadowDrawn()) << "the boxes behind the door cast into the shadow map all the same";
    EXPECT_TRUE(drew(seen));  // without culling everything in the frustum goes to the GPU

    // Swung open on its hinge: the box in the doorway's line of sight is drawn, the one behind
    // the wall is not, and the picture is the one drawn without any culling.
    door->object()->setPosition({-0.45f, -0.25f, 5.55f});
    door->object()->setEuler({0, 90, 0});
    const auto open = picture(true);
    EXPECT_TRUE(drew(seen));
    EXPECT_FALSE(drew(hidden));
    EXPECT_EQ(open, picture(false));
    EXPECT_NE(open, shut);
}

// Where a box can show: a floor running on under the wall ahead shows only up to the wall, and a
// seam open to the distance gives no bound at all.
TEST(OcclusionBufferTest, BoundsThePartOfABoxThatCanShow) {
    const vec3 eye(0, 0, 0);
    const mat4 viewProj = perspective(60, 16.0f / 9, 0.05f, 100) * viewMatrix(eye, quat(1, 0, 0, 0));
    const mat4 floor = boxAt({0, -1.6f, 20}, {12, 0.2f, 44});  // from behind the eye to 42 m ahead
    auto room = [](OcclusionBuffer& b) {
        b.addBox(boxAt({0, 0, 5}, {12, 4, 0.2f}));  // ahead
        b.addBox(boxAt({-3, 0, 0}, {0.2f, 4, 12}));
        b.addBox(boxAt({3, 0, 0}, {0.2f, 4, 12}));
        b.addBox(boxAt({0, 1.8f, 0}, {8, 0.2f, 12}));
        b.addBox(boxAt({0, -1.6f, 0}, {8, 0.2f, 10.5f}));
    };
    {
        OcclusionBuffer b;
        b.begin(viewProj, eye);
        room(b);
        b.finish();
        vec3 lo, hi;
        ASSERT_TRUE(b.visibleBounds(floor, vec3(-0.5f), vec3(0.5f), lo, hi));
        EXPECT_LT(hi.z, 7.0f) << "nothing of the floor past the wall ahead can show";
        EXPECT_GT(hi.z, 4.8f) << "the floor up to the wall can";
        EXPECT_LT(lo.z, 0.5f);
        EXPECT_LE(lo.y, -1.7f);
        EXPECT_GE(hi.y, -1.5f);
        EXPECT_TRUE(b.coveredNearerThan(100)) << "a closed room hides the sky";
        EXPECT_FALSE(b.coveredNearerThan(3)) << "but not nearer than its walls";
    }
    {
        // The wall ahead stops 2 m short of the right-hand wall: the floor beyond it can show.
        OcclusionBuffer b;
        b.begin(viewProj, eye);
        b.addBox(boxAt({-1, 0, 5}, {10, 4, 0.2f}));
        b.addBox(boxAt({-3, 0, 0}, {0.2f, 4, 12}));
        b.addBox(boxAt({3, 0, 0}, {0.2f, 4, 12}));
        b.addBox(boxAt({0, 1.8f, 0}, {8, 0.2f, 12}));
        b.finish();
        vec3 lo, hi;
        EXPECT_FALSE(b.visibleBounds(floor, vec3(-0.5f), vec3(0.5f), lo, hi));
        EXPECT_GT(hi.z, 41.0f) << "the box's own bounds are given back";
        EXPECT_FALSE(b.coveredNearerThan(100));
    }
}

// A floor under two rooms seen from the first: the lamps of the second, out of reach of what shows,
// do not take the place of the first room's own dim lamp in the floor's few lights.
TEST_F(OcclusionRenderTest, LightsOutOfReachOfWhatShowsDoNotCrowdOutOnesThatReach) {
    // Shut, and a little wider than the doorway: the coarse picture takes faces one at a time, so
    // a door flush with its frame leaves a seam open to the distance.
    door->object()->setLocalScale({1.2f, 2.9f, 0.1f});
    std::vector<Light*> far;
    for (int i = 0; i < 5; ++i) {
        Object* o = world.createObject("farLamp");
        o->setPosition({-4.0f + 2.0f * float(i), 0, 14});
        auto* l = o->addComponent<Light>();
        l->type = LightType::Point;
        l->intensity = 8;
        l->range = 7;  // reaches the floor beyond the wall, never this side of it
        far.push_back(l);
    }
    const auto with = picture(true);
    for (Light* l : far) l->setEnabled(false);
    const auto without = picture(true);
    EXPECT_EQ(with, without) << "the first room's floor lost a lamp to lights that cannot reach it";
}
