// The post passes, drawn off-screen at 160x90: the finished value of a flat surface against the
// tone curve (brightness, contrast, black), the same at a quality that filters the scene up to the
// frame; a small lamp's glow at each bloom resolution; the sky through a window in a wall.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/render/occlusion.h"
#include "engine/render/renderer.h"
#include "support/offscreen_fixture.h"

using namespace engine;

namespace {

float aces(float x) { return std::clamp(x * (2.51f * x + 0.03f) / (x * (2.43f * x + 0.59f) + 0.14f), 0.0f, 1.0f); }

class PostTest : public fmtest::OffscreenTest {
protected:
    PostProcessVolume* volume = nullptr;

    void SetUp() override {
        OffscreenTest::SetUp();
        if (!renderer) return;
        volume = plainPictures();
        volume->profile.hasColorGrading = true;
        volume->profile.colorGrading.enabled = false;
        Object* o = world.createObject("cam");
        auto* c = o->addComponent<Camera>();
        c->clear = CameraClear::Color;
    }
    // A black box with this emission (linear) filling the view.
    MeshRenderer* wall(float linear) {
        Object* o = world.createObject("wall");
        o->setPosition({0, 0, 5});
        o->setLocalScale({20, 20, 1});
        auto* r = o->addComponent<MeshRenderer>();
        r->material().color = Color(0, 0, 0, 1);
        const float e = std::pow(linear, 1 / 2.2f);
        r->material().emission = Color(e, e, e, 1);
        return r;
    }
    int centre() const { return px[(size_t(45) * size_t(w) + 80) * 4]; }
    double meanRed(int x0, int y0, int x1, int y1) const {
        double s = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) s += px[(size_t(y) * size_t(w) + size_t(x)) * 4];
        return s / double((x1 - x0) * (y1 - y0));
    }
};

}  // namespace

// The tone curve and gamma are taken by approximations in the composite: a flat surface must
// still finish where the exact curve puts it, at the qualities drawn at the frame's size and
// filtered up to it, and black must stay black however far the brightness lifts the darks.
TEST_F(PostTest, AFlatSurfaceFinishesOnTheToneCurveAtEveryBrightness) {
    if (!renderer) return;
    MeshRenderer* r = wall(0);
    struct Case {
        float linear, brightness, contrast;  // contrast as the grading's -100..100
    };
    const Case cases[] = {{0.0f, 1, 0},    {0.0f, 4, 0},   {0.004f, 1, 0}, {0.02f, 2, 0}, {0.05f, 0.5f, 0}, {0.18f, 1, 0},
                          {0.6f, 1.6f, 0}, {2.5f, 1, 0},   {40.0f, 1, 0},  {0.05f, 1, 60}, {0.6f, 1, -50}, {3.0f, 2, 30}};
    for (int quality : {5, 3}) {
        renderer->setQualityLevel(quality);
        for (const Case& c : cases) {
            const float e = std::pow(c.linear, 1 / 2.2f);
            r->material().emission = Color(e, e, e, 1);
            renderer->playerPicture().brightness = c.brightness;
            volume->profile.colorGrading.enabled = c.contrast != 0;
            volume->profile.colorGrading.contrast = c.contrast;
            ASSERT_TRUE(drawFrame());
            float x = c.linear;
            if (c.contrast != 0) {
                const float k = 1 + c.contrast / 100, mid = std::log2(0.18f);
                x = std::exp2((std::log2(std::max(x, 1e-6f)) - mid) * k + mid);
            }
            const float expected = std::pow(aces(x), 1 / (2.2f * c.brightness)) * 255;
            EXPECT_NEAR(centre(), expected, 1.5) << "quality " << quality << ", linear " << c.linear << ", brightness " << c.brightness
                                                 << ", contrast " << c.contrast;
            if (c.linear == 0) {
                EXPECT_EQ(meanRed(0, 0, 160, 90), 0) << "black lifted at brightness " << c.brightness;
            }
        }
    }
}

// The bloom runs at an eighth of the scene up to quality 3 and a quarter above: a small lamp glows
// alike at both, as far and as bright, and the glow fades before the frame's corners.
TEST_F(PostTest, ASmallLampGlowsAlikeAtEitherBloomResolution) {
    if (!renderer) return;
    volume->profile.bloom.enabled = true;
    volume->profile.bloom.threshold = 1;
    volume->profile.bloom.intensity = 1;
    Object* o = world.createObject("lamp");
    o->setPosition({0, 0, 5});
    o->setLocalScale(vec3(0.45f));  // about 8 pixels across
    auto* lamp = o->addComponent<MeshRenderer>();
    lamp->material().color = Color(0, 0, 0, 1);
    const float e = std::pow(4.0f, 1 / 2.2f);
    lamp->material().emission = Color(e, e, e, 1);
    double glow[2];
    for (int i = 0; i < 2; ++i) {
        renderer->setQualityLevel(i == 0 ? 3 : 5);
        ASSERT_TRUE(drawFrame());
        // 4 to 8 pixels out from the lamp's edge, left and right of it.
        glow[i] = (meanRed(68, 42, 72, 48) + meanRed(88, 42, 92, 48)) / 2;
        EXPECT_LT(meanRed(0, 0, 20, 20), 2) << "the glow reaches the far corner at quality " << (i == 0 ? 3 : 5);
    }
    EXPECT_GT(glow[0], 4) << "no glow at an eighth";
    EXPECT_GT(glow[1], 4) << "no glow at a quarter";
    EXPECT_NEAR(glow[0], glow[1], 0.5 * std::max(glow[0], glow[1]));
}

// The sky is drawn only over the part of the screen the occlusion picture leaves open: through a
// window in a wall it shows to the window's very edges, and a wall with no window hides it.
TEST_F(PostTest, TheSkyShowsThroughAWindowToItsEdges) {
    if (!renderer) return;
    renderer->setQualityLevel(5);
    Camera* cam = world.find("cam")->getComponent<Camera>();
    cam->clear = CameraClear::Sky;
    Sky sky;
    sky.mode = SkyMode::Color;
    sky.horizon = Color(0.2f, 0.5f, 0.9f, 1);
    renderer->setSky(sky);
    auto part = [&](vec3 pos, vec3 size) {
        Object* o = world.createObject("wall");
        o->setPosition(pos);
        o->setLocalScale(size);
        o->addComponent<MeshRenderer>()->material().color = Color(0, 0, 0, 1);
        return o;
    };
    // A wall 3 m ahead with a window 1 m wide and 0.6 m high, a little right of and above the
    // centre of the view.
    part({-3.5f, 0, 3}, {7, 8, 0.1f});
    part({4.5f, 0, 3}, {7, 8, 0.1f});
    part({0.5f, 2.65f, 3}, {1, 5, 0.1f});
    part({0.5f, -2.65f, 3}, {1, 5, 0.1f});
    ASSERT_TRUE(drawFrame());
    // The window's screen rectangle, from the camera's own projection.
    const vec3 lo = cam->worldToViewportPoint({0.0f, -0.15f, 3}), hi = cam->worldToViewportPoint({1.0f, 0.15f, 3});
    const int x0 = int(std::ceil(lo.x * 160)) + 1, x1 = int(std::floor(hi.x * 160)) - 1;
    const int y0 = int(std::ceil((1 - hi.y) * 90)) + 1, y1 = int(std::floor((1 - lo.y) * 90)) - 1;
    ASSERT_LT(x0, x1);
    ASSERT_LT(y0, y1);
    auto blue = [&](int x, int y) { return int(px[(size_t(y) * size_t(w) + size_t(x)) * 4 + 2]); };
    for (int x : {x0, (x0 + x1) / 2, x1})
        for (int y : {y0, (y0 + y1) / 2, y1}) EXPECT_GT(blue(x, y), 100) << "no sky at " << x << "," << y;
    EXPECT_LT(blue(20, 45), 5);
    EXPECT_LT(blue(80, 10), 5);
    part({0.5f, 0, 3.2f}, {2, 2, 0.1f});  // a shutter over the window
    ASSERT_TRUE(drawFrame());
    for (int x : {x0, x1})
        for (int y : {y0, y1}) EXPECT_LT(blue(x, y), 5);
}

// The open part of the occlusion picture: the cells a window leaves open, none behind a closed
// wall, all of them when nothing was added.
TEST(OcclusionBufferTest, OpenRectIsTheWindowsCells) {
    const mat4 viewProj = perspective(60, 16.0f / 9, 0.05f, 100) * viewMatrix(vec3(0), quat(1, 0, 0, 0));
    auto box = [](vec3 pos, vec3 size) { return glm::translate(mat4(1), pos) * glm::scale(mat4(1), size); };
    OcclusionBuffer b;
    b.begin(viewProj, vec3(0));
    b.finish();
    int x0, y0, x1, y1;
    ASSERT_TRUE(b.openRect(99, x0, y0, x1, y1));
    EXPECT_EQ(std::vector<int>({x0, y0, x1, y1}), std::vector<int>({0, 0, b.width(), b.height()}));

    b.begin(viewProj, vec3(0));
    b.addBox(box({0, 0, 5}, {30, 20, 0.2f}));
    b.finish();
    EXPECT_FALSE(b.openRect(99, x0, y0, x1, y1));
    EXPECT_TRUE(b.openRect(3, x0, y0, x1, y1)) << "the wall is farther than 3";

    // A window 2 m wide, 1 m high, right of the centre and below it; the wall's parts overlap, so
    // no seam between them leaves cells open.
    b.begin(viewProj, vec3(0));
    b.addBox(box({0, 4.5f, 5}, {40, 10, 0.2f}));
    b.addBox(box({0, -6.5f, 5}, {40, 10, 0.2f}));
    b.addBox(box({-10, -1, 5}, {20, 2, 0.2f}));
    b.addBox(box({12, -1, 5}, {20, 2, 0.2f}));
    b.finish();
    ASSERT_TRUE(b.openRect(99, x0, y0, x1, y1));
    auto cell = [&](vec3 p, int& cx, int& cy) {
        const vec4 c = viewProj * vec4(p, 1);
        cx = int((c.x / c.w * 0.5f + 0.5f) * float(b.width())), cy = int((c.y / c.w * 0.5f + 0.5f) * float(b.height()));
    };
    int lx, ly, hx, hy;
    cell({0, -1.5f, 5}, lx, ly);
    cell({2, -0.5f, 5}, hx, hy);
    EXPECT_LE(x0, lx + 1);
    EXPECT_GE(x1, hx);
    EXPECT_LE(y0, ly + 1);
    EXPECT_GE(y1, hy);
    // And no more than the window and the partly covered cells around it.
    EXPECT_GE(x0, lx - 1);
    EXPECT_LE(x1, hx + 2);
    EXPECT_GE(y0, ly - 1);
    EXPECT_LE(y1, hy + 2);
}
