// Renderer: pictures drawn off-screen (EGL on llvmpipe) at 160x90, camera maths, settings, the
// ImGui drawing backend, the SDL input mapping and the program's screenshot and no-display paths.
#include <SDL.h>
#include <imgui.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/core/dump.h"
#include "engine/input/sdl_input.h"
#include "engine/render/imgui_backend.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "support/offscreen_fixture.h"

using namespace engine;

namespace {

// One screen pixel in 0..255 channels, alpha dropped. sum() is the brightness measure used by the
// tests below, so their thresholds run from 0 to 765.
struct Pixel {
    int r, g, b;
    int sum() const { return r + g + b; }
};

// The mirror view as the game builds it.
class Mirror : public Component {
public:
    FIELDS(Mirror)
    void onPreCull(Camera& c) override {
        // The resets come first so that the flip below starts from the camera's own matrices each
        // frame, not from the override set the frame before.
        c.resetWorldToCameraMatrix();
        c.resetProjectionMatrix();
        // The scale stands to the right of the projection, so x is negated in view space before
        // projecting: what lay left of the centre lands as far to the right. It also reverses the
        // winding of every triangle, which is why culling is inverted while this camera draws.
        c.setProjectionOverride(c.projectionMatrix() * glm::scale(mat4(1), vec3(-1, 1, 1)));
    }
    void onPreRender(Camera& c) override { c.setInvertCulling(true); }
    // Put back after drawing, so the inverted state does not outlast this camera's picture; the
    // mirror test checks the flag once the frame is over.
    void onPostRender(Camera& c) override { c.setInvertCulling(false); }
};

// Counts camera callbacks, one before culling and one after rendering, so a single frame with a
// single camera gives 2.
class Hooks : public Component {
public:
    int calls = 0;
    FIELDS(Hooks)
    void onPreCull(Camera&) override { ++calls; }
    void onPostRender(Camera&) override { ++calls; }
};

class RenderTest : public fmtest::OffscreenTest {
protected:
    // Without a renderer there is nothing to configure, so the setup stops before touching it.
    // Tests start from a world with no camera, box or light of their own and add what they need.
    void SetUp() override {
        OffscreenTest::SetUp();
        if (!renderer) return;
        renderer->setQualityLevel(5);
        plainPictures();
    }
    // Angles are in degrees, and a zero rotation looks along +z, so the tests place their subjects
    // at positive z. Clearing to a colour keeps the sky out of the brightness measurements.
    Camera* camera(const std::string& name, vec3 pos, vec3 euler = vec3(0)) {
        Object* o = world.createObject(name);
        o->setPosition(pos);
        o->setEuler(euler);
        auto* c = o->addComponent<Camera>();
        c->clear = CameraClear::Color;
        return c;
    }
    // Position is the centre of the shape. The renderer is returned rather than the object, since
    // callers mostly go on to change its material; object() leads back to the transform.
    MeshRenderer* box(vec3 pos, Color color, vec3 scale = vec3(1), MeshShape shape = MeshShape::Box) {
        Object* o = world.createObject("box");
        o->setPosition(pos);
        o->setLocalScale(scale);
        auto* r = o->addComponent<MeshRenderer>();
        r->mesh = shape;
        r->material().color = color;
        return r;
    }
    // Shadows and the spot angle are left at their defaults; a test that needs them sets them on
    // the returned light before calling frame().
    Light* light(vec3 pos, LightType type, float intensity = 2, float range = 20) {
        Object* o = world.createObject("light");
        o->setPosition(pos);
        auto* l = o->addComponent<Light>();
        l->type = type;
        l->intensity = intensity;
        l->range = range;
        return l;
    }
    // The pixel coordinates in the tests assume 160x90, so the size is checked on each draw. A
    // failed ASSERT here returns from this helper only; the calling test carries on.
    void frame() {
        ASSERT_TRUE(drawFrame());
        ASSERT_EQ(w, 160);
        ASSERT_EQ(h, 90);
    }
    // (x, y) from the top left, as in a screenshot.
    Pixel at(int x, int y) const {
        // Rows run from the top, four bytes to a pixel: (80, 45) starts at (45 * 160 + 80) * 4 =
        // 29120. There is no range check, so x must stay below w and y below h.
        const size_t i = (size_t(y) * size_t(w) + size_t(x)) * 4;
        return {px[i], px[i + 1], px[i + 2]};
    }
    // Mean brightness over a rectangle.
    double mean(int x0, int y0, int x1, int y1) const {
        // x1 and y1 are exclusive, so (0, 0, 160, 90) is the whole frame. The result is a mean of
        // channel sums, up to 765, and the rectangle must not be empty because its area is the
        // divisor.
        double s = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) s += at(x, y).sum();
        return s / double((x1 - x0) * (y1 - y0));
    }
};

TEST_F(RenderTest, LitBoxShowsItsColourWhereExpectedAndDarknessElsewhere) {
    camera("cam", {0, 0, 0});
    // The front face is 3.5 m away, where the 60 degree view is about 4 m high, so the face covers
    // about 22 of the 90 rows: x 69 to 91, y 34 to 56.
    box({0, 0, 4}, {0.9f, 0.1f, 0.1f, 1});
    light({0, 0, 1}, LightType::Point, 2, 20);
    frame();
    const Pixel c = at(80, 45);
    EXPECT_GT(c.r, 90);
    EXPECT_GT(c.r, 3 * c.g);
    EXPECT_GT(c.r, 3 * c.b);
    // The four corners and a point well to each side, all outside the face, where any light would
    // have to come from the background.
    for (auto [x, y] : {std::pair{2, 2}, {157, 2}, {2, 87}, {157, 87}, {20, 45}, {140, 45}}) EXPECT_LT(at(x, y).sum(), 15) << x << "," << y;
}

TEST_F(RenderTest, UnlitBoxStaysDarkAndSpotLightsOnlyInsideTheirCone) {
    camera("cam", {0, 0, 0});
    box({0, 0, 6}, {0.8f, 0.8f, 0.8f, 1}, {8, 8, 1});
    frame();
    // With no light in the world the wall has to be almost black; otherwise the brightness
    // measured next could not be put down to the spot.
    EXPECT_LT(mean(0, 0, 160, 90), 5);
    Light* spot = light({0, 0, 0}, LightType::Spot, 4, 20);
    spot->spotAngle = 20;
    spot->shadows = true;
    frame();
    EXPECT_GT(at(80, 45).sum(), 150);
    EXPECT_LT(at(5, 45).sum(), 15);
}

// Each object takes only a few lights: those whose range reaches it, the strongest first and the
// torch ahead of all. A crowd of lamps must neither push the torch out nor light what they cannot
// reach.
TEST_F(RenderTest, EachObjectTakesTheTorchFirstAndOnlyLightsThatReachIt) {
    camera("cam", {0, 0, 0});
    box({-2, 0, 6}, {0.8f, 0.8f, 0.8f, 1}, {3.5f, 6, 1});  // left wall, in the torch's beam
    box({2.5f, 0, 6}, {0.8f, 0.8f, 0.8f, 1}, {3, 6, 1});   // right wall, out of it
    // The lamps stand at x -2.5 to -1.5, 1 m in front of the left wall's face. The right wall's
    // nearest edge is at x = 1, so even the last lamp is sqrt(2.5² + 1²) = 2.69 m from it, just
    // beyond the range of 2.5.
    for (int i = 0; i < 6; ++i) light({-2.5f + 0.2f * float(i), 0, 4.5f}, LightType::Point, 0.3f, 2.5f);
    frame();
    const double lampsOnly = mean(20, 35, 50, 55), rightDark = mean(120, 35, 150, 55);
    EXPECT_GT(lampsOnly, 20);  // the lamps reach the left wall
    EXPECT_LT(rightDark, 5);   // and not the right one
    Light* torch = light({0, 0, 0}, LightType::Spot, 4, 20);
    torch->spotAngle = 30;
    torch->shadows = true;
    // The beam's axis points about 18 degrees left, while the part of the right wall that is
    // measured begins about 27 degrees to the right, so it has to stay dark.
    torch->object()->lookAt({-2, 0, 6});
    frame();
    EXPECT_GT(mean(20, 35, 50, 55), lampsOnly * 1.5) << "the torch was left out of the left wall's lights";
    EXPECT_LT(mean(120, 35, 150, 55), 5);
}

TEST_F(RenderTest, TorchShadowFallsBehindAnObject) {
    Camera* cam = camera("cam", {0, 0, 0});
    box({0, 0, 6}, {0.8f, 0.8f, 0.8f, 1}, {8, 8, 1});
    Light* spot = light({0.6f, 0, 0}, LightType::Spot, 4, 20);
    spot->spotAngle = 60;
    spot->shadows = true;
    frame();
    // The lit level is taken before the ball exists and serves as the reference for both checks
    // below.
    const double lit = mean(70, 40, 90, 50);
    // The ball hangs straight ahead of the light, halfway to the wall. Its 0.1 m radius grows to a
    // shadow of about 0.1 * 5.5 / 3 = 0.18 m on the wall's face at z = 5.5.
    box({0.6f, 0, 3}, {0.8f, 0.8f, 0.8f, 1}, {0.2f, 0.2f, 0.2f}, MeshShape::Sphere)->castShadows = true;
    frame();
    // The wall straight behind the ball, seen from the camera just beside the ball, is in its shadow.
    const vec3 s = cam->worldToScreenPoint({0.6f, 0, 5.5f});
    // Screen points count y from the bottom and at() from the top, hence 90 - y. The point falls
    // near x = 88, while the ball itself is seen around x = 96, so the pixel read is wall and not
    // ball.
    EXPECT_LT(at(int(s.x), 90 - int(s.y)).sum(), lit * 0.5) << "lit " << lit;
    // Five pixels to the left is about 0.35 m along the wall, outside the shadow's radius, so the
    // light must be almost back to its full level there.
    EXPECT_GT(at(int(s.x) - 5, 90 - int(s.y)).sum(), lit * 0.8);
}

TEST_F(RenderTest, MirrorViewFlipsLeftAndRightAndStillDrawsFrontFaces) {
    Camera* cam = camera("cam", {0, 0, 0});
    box({-1.2f, 0, 4}, {0.9f, 0.1f, 0.1f, 1});
    light({0, 0, 1}, LightType::Point, 2, 20);
    frame();
    // The two rectangles are reflections of each other about x = 80, so once the view is mirrored
    // the box moves from one into the other.
    const double left = mean(10, 30, 70, 60), right = mean(90, 30, 150, 60);
    // The added 10 stops the comparison from passing on a black picture, where both means would be
    // 0.
    EXPECT_GT(left, 4 * right + 10);
    cam->object()->addComponent<Mirror>();
    frame();
    const double mLeft = mean(10, 30, 70, 60), mRight = mean(90, 30, 150, 60);
    EXPECT_GT(mRight, 4 * mLeft + 10);
    // Lit front faces, not the inside of the box.
    EXPECT_NEAR(mRight, left, left * 0.25);
    EXPECT_FALSE(cam->invertCulling());
}

TEST_F(RenderTest, NegativeScaleDrawsLikePositiveAndZeroScaleDrawsNothing) {
    camera("cam", {0, 0, 0});
    MeshRenderer* b = box({0, 0, 4}, {0.9f, 0.9f, 0.9f, 1});
    light({0, 0, 1}, LightType::Point, 2, 20);
    frame();
    const double normal = mean(70, 35, 90, 55);
    EXPECT_GT(normal, 100);
    // One negative axis makes the matrix's determinant negative and reverses the triangle winding.
    // If culling did not allow for it, the near faces would vanish and the inside of the far ones
    // would show.
    b->object()->setLocalScale({-1, 1, 1});
    frame();
    EXPECT_NEAR(mean(70, 35, 90, 55), normal, normal * 0.1);
    // Two negative axes cancel out: the determinant is positive again and the winding is the
    // ordinary one.
    b->object()->setLocalScale({-1, -1, 1});
    frame();
    EXPECT_NEAR(mean(70, 35, 90, 55), normal, normal * 0.1);
    // A zero scale collapses the box to a point and leaves a matrix with no inverse, so the object
    // has to be skipped rather than drawn.
    b->object()->setLocalScale(vec3(0));
    frame();
    EXPECT_EQ(renderer->drawnObjects(), 0);
    EXPECT_LT(mean(0, 0, 160, 90), 5);
}

TEST_F(RenderTest, ProjectOnlyCameraNeverTakesTheScreen) {
    Camera* player = camera("player", {0, 0, 0});
    box({0, 0, 4}, {0.1f, 0.9f, 0.1f, 1});
    light({0, 0, 1}, LightType::Point, 2, 20);
    // Turned away from the box: if this camera took the screen in spite of renders being false,
    // the green pixel checked below would go dark.
    Camera* eye = camera("eye", {0, 0, 0}, {0, 180, 0});
    eye->depth = 10;
    eye->renders = false;
    frame();
    EXPECT_EQ(renderer->showingCamera(), player);
    EXPECT_GT(at(80, 45).g, 90);
    // The dump must agree with what was drawn: of the cameras in the world, only the player's is
    // marked as showing.
    const auto dump = dumpWorld(world);
    for (auto& o : dump["objects"])
        for (auto& c : o["components"])
            if (c["type"] == "Camera") {
                EXPECT_EQ(c["state"]["showing"], o["name"] == "player") << o["name"];
            }
    // A drawing camera of higher depth replaces the view; disabling it gives the view back.
    Camera* cinematic = camera("cinematic", {0, 0, 0}, {0, 180, 0});
    cinematic->depth = 5;
    frame();
    EXPECT_EQ(renderer->showingCamera(), cinematic);
    EXPECT_LT(at(80, 45).sum(), 15);
    cinematic->setEnabled(false);
    frame();
    EXPECT_EQ(renderer->showingCamera(), player);
    EXPECT_EQ(Camera::main(world), player);
    player->object()->setTag("MainCamera");
    // The other camera is enabled again with the higher depth, yet the tagged one stays the main
    // camera: the tag outweighs depth.
    cinematic->setEnabled(true);
    EXPECT_EQ(Camera::main(world), player);
}

TEST_F(RenderTest, WorldToViewportPointTable) {
    // Half the 60 degree vertical view. At depth 5 the top edge is at 5 * t = 2.89 and the right
    // edge at 5 * t * aspect = 5.13, which is where the table expects a coordinate of exactly 1.
    const float t = std::tan(glm::radians(30.0f));
    const float aspect = 160.0f / 90.0f;
    // expect holds x and y as fractions of the view from its bottom left, and in z the distance
    // along the view direction, negative behind the camera. A rotation is applied before
    // projecting, so the points are given in world space.
    struct Case {
        vec3 camPos, camEuler, point, expect;
        bool ortho;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}, {0, 0, 5}, {0.5f, 0.5f, 5}, false},
        {{0, 0, 0}, {0, 0, 0}, {0, 5 * t, 5}, {0.5f, 1, 5}, false},
        {{0, 0, 0}, {0, 0, 0}, {5 * t * aspect, 0, 5}, {1, 0.5f, 5}, false},
        {{0, 0, 0}, {0, 0, 0}, {-2.5f * t * aspect, -2.5f * t, 5}, {0.25f, 0.25f, 5}, false},
        {{1, 2, 3}, {0, 90, 0}, {6, 2, 3}, {0.5f, 0.5f, 5}, false},            // yawed right: +x ahead
        {{0, 0, 0}, {0, 90, 0}, {5, 0, 5 * t * aspect}, {0, 0.5f, 5}, false},   // +z is now on the left
        {{0, 0, 0}, {90, 0, 0}, {0, -5, 0}, {0.5f, 0.5f, 5}, false},           // pitched down
        {{0, 0, 0}, {0, 0, 0}, {0, 0, -5}, {0.5f, 0.5f, -5}, false},           // behind: negative depth
        {{0, 0, 0}, {0, 0, 0}, {0, 5, 3}, {0.5f, 1, 3}, true},                 // orthographic size 5
    };
    for (const Case& c : cases) {
        Camera* cam = camera("c", c.camPos, c.camEuler);
        cam->renders = false;  // projecting needs no drawing
        cam->orthographic = c.ortho;
        const vec3 v = cam->worldToViewportPoint(c.point);
        EXPECT_NEAR(v.x, c.expect.x, 1e-4) << "point " << c.point.x << "," << c.point.y << "," << c.point.z;
        EXPECT_NEAR(v.y, c.expect.y, 1e-4) << "point " << c.point.x << "," << c.point.y << "," << c.point.z;
        EXPECT_NEAR(v.z, c.expect.z, 1e-4) << "point " << c.point.x << "," << c.point.y << "," << c.point.z;
        // A ray through the point's pixel passes through the point.
        const vec3 s = cam->worldToScreenPoint(c.point);
        // A point behind the camera still projects to a pixel, but the ray through that pixel runs
        // forward and cannot meet it.
        if (s.z > 0) {
            const Ray r = cam->screenPointToRay(vec2(s));
            const vec3 to = c.point - r.origin;
            // Taking away the part of the offset that lies along the ray leaves the perpendicular
            // distance from the point to the ray. This relies on the direction having unit length.
            EXPECT_LT(glm::length(to - r.direction * glm::dot(to, r.direction)), 1e-3);
        }
        world.destroy(cam->object());
    }
}

TEST_F(RenderTest, ImGuiDrawsOverTheFrame) {
    camera("cam", {0, 0, 0});
    box({0, 0, 4}, {0.9f, 0.9f, 0.9f, 1}, {10, 10, 1});
    light({0, 0, 1}, LightType::Point, 3, 20);
    frame();
    // The scene has to be bright first, or the black panel checked below would prove nothing.
    ASSERT_GT(mean(0, 0, 160, 90), 60);

    auto* backend = static_cast<ImGuiGlBackend*>(renderer->uiDrawBackend());
    ASSERT_NE(backend, nullptr);
    ImGuiContext* ctx = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(160, 90);
    // A null name stops ImGui from writing its window settings to a file in the working directory.
    io.IniFilename = nullptr;
    // A black panel over the whole screen, with white text on its upper half.
    for (int pass = 0; pass < 2; ++pass) {
        step();
        backend->newFrame();
        ImGui::NewFrame();
        ImDrawList* dl = ImGui::GetForegroundDrawList();
        dl->AddRectFilled(ImVec2(0, 0), ImVec2(160, 90), IM_COL32(0, 0, 0, 255));
        dl->AddText(ImVec2(4, 4), IM_COL32(255, 255, 255, 255), "MMMM WWWW");
        ImGui::Render();
        backend->renderDrawData(ImGui::GetDrawData());
    }
    // Read straight back: another drawFrame() would draw the scene again over the panel.
    ASSERT_TRUE(renderer->readPixels(px, w, h));
    EXPECT_EQ(mean(0, 30, 160, 90), 0);
    EXPECT_GT(mean(4, 4, 70, 16), 60);
    EXPECT_EQ(backend->texture("no-such-texture"), nullptr);
    // The backend lets go of what it holds for the current context, so this has to come before
    // that context is destroyed.
    backend->releaseCurrentContext();
    ImGui::DestroyContext(ctx);
}

TEST_F(RenderTest, EachRendererOwnsItsMaterialAndTexturesCanBeSwapped) {
    camera("cam", {0, 0, 0});
    light({0, 0, 1}, LightType::Point, 2, 20);
    Object* tmpl = world.createObject("tmpl");
    auto* r = tmpl->addComponent<MeshRenderer>();
    r->material().color = {0.2f, 0.2f, 0.9f, 1};
    r->material().setColor("_watercolor", {0, 1, 0, 1});
    // The copy takes over the template's material values, including the property set by name, but
    // in a material of its own: recolouring the copy must leave the template blue.
    Object* copy = world.instantiate(*tmpl, vec3(0, 0, 4));
    auto* rc = copy->getComponent<MeshRenderer>();
    EXPECT_EQ(rc->material().getColor("_watercolor"), Color(0, 1, 0, 1));
    rc->material().color = {0.9f, 0.1f, 0.1f, 1};
    EXPECT_EQ(r->material().color, Color(0.2f, 0.2f, 0.9f, 1));
    // The template sits at the camera's own position, so it is switched off to leave just the copy
    // in view.
    tmpl->setActive(false);
    frame();
    EXPECT_GT(at(80, 45).r, 3 * at(80, 45).b);
    // A picture given at run time replaces the colour's look (white material, green picture).
    auto tex = std::make_shared<Texture>();
    tex->name = "green";
    tex->width = tex->height = 2;
    tex->pixels.assign(16, 0);
    // Sets the second and fourth byte of each of the four RGBA pixels, green and alpha. Red and
    // blue stay 0 from the assign above.
    for (int i = 0; i < 4; ++i) tex->pixels[size_t(i) * 4 + 1] = tex->pixels[size_t(i) * 4 + 3] = 255;
    // The material colour multiplies the picture, so it has to be white for the green to show
    // unchanged.
    rc->material().color = Color(1);
    rc->setTexture(tex);
    frame();
    EXPECT_GT(at(80, 45).g, 3 * at(80, 45).r);
    // A null picture takes the texture off again, and the white material alone gives red and green
    // about equal.
    rc->setTexture(std::shared_ptr<Texture>());
    frame();
    EXPECT_NEAR(at(80, 45).r, at(80, 45).g, 10);
    nlohmann::json state;
    rc->dumpState(state);
    EXPECT_EQ(state["materialColor"], nlohmann::json({1.0, 1.0, 1.0, 1.0}));
}

TEST_F(RenderTest, TransparentMaterialsBlendAndPostSettingsAreFoundOnlyWhenPresent) {
    camera("cam", {0, 0, 0});
    box({0, 0, 6}, {0.9f, 0.9f, 0.9f, 1}, {10, 10, 1});
    light({0, 0, 1}, LightType::Point, 0.5f, 20);
    MeshRenderer* glass = box({0, 0, 3}, {0.0f, 0.0f, 0.0f, 0.5f}, {3, 3, 0.1f});
    glass->material().transparent = true;
    frame();
    const double half = mean(75, 40, 85, 50);
    // With alpha 0 the pane lets the wall through unchanged, which gives the reference for the
    // half-covered value measured before it.
    glass->material().color.w = 0;
    frame();
    const double clear = mean(75, 40, 85, 50);
    EXPECT_LT(half, clear * 0.85);
    EXPECT_GT(half, clear * 0.3);

    PostProcessProfile p;
    EXPECT_EQ(p.tryGet<ColorGrading>(), nullptr);
    // The flag alone decides whether tryGet finds the settings; their values are still the
    // defaults.
    p.hasColorGrading = true;
    ASSERT_NE(p.tryGet<ColorGrading>(), nullptr);
    // Grading: a colour filter of pure red leaves only red.
    auto* v = world.createObject("grade")->addComponent<PostProcessVolume>();
    v->priority = 1;
    v->profile.hasColorGrading = true;
    v->profile.colorGrading.colorFilter = {1, 0, 0, 1};
    frame();
    EXPECT_GT(at(80, 45).r, 60);
    EXPECT_LT(at(80, 45).g, 5);
    // The settings are still present in the profile but disabled, so the filter no longer applies
    // and green comes back.
    v->profile.colorGrading.enabled = false;
    frame();
    EXPECT_GT(at(80, 45).g, 60);
}

TEST(RenderSettingsTest, ReadsTheSceneKeysAndNamesTheBadOne) {
    const auto s = RenderSettings::fromJson(nlohmann::json::parse(R"({
        "ambient": [0.1, 0.2, 0.3], "exposure": 1.5,
        "fog": {"mode": "linear", "start": 2, "end": 9},
        "sky": {"mode": "clouds", "cover": 0.8},
        "skies": {"storm": {"mode": "gradient", "top": [1, 0, 0]}}})"));
    EXPECT_EQ(s.ambient, Color(0.1f, 0.2f, 0.3f, 1));
    EXPECT_EQ(s.fog, FogMode::Linear);
    EXPECT_EQ(s.fogEnd, 9);
    EXPECT_EQ(s.sky.mode, SkyMode::Clouds);
    EXPECT_FLOAT_EQ(s.sky.cover, 0.8f);
    ASSERT_EQ(s.skies.count("storm"), 1u);
    EXPECT_EQ(s.skies.at("storm").top, Color(1, 0, 0, 1));
    // Three kinds of mistake: a misspelled key, an unknown mode name and a value of the wrong
    // type.
    for (const char* bad : {R"({"fgo": {}})", R"({"fog": {"mode": "thick"}})", R"({"sky": {"cover": "lots"}})"}) {
        try {
            RenderSettings::fromJson(nlohmann::json::parse(bad));
            ADD_FAILURE() << bad;
        } catch (const std::runtime_error& e) {
            // The message has to say where in the scene file the mistake is. The JSON library's
            // own exceptions do not derive from std::runtime_error, so one let through unconverted
            // would miss this catch and fail the test.
            EXPECT_NE(std::string(e.what()).find("settings.render"), std::string::npos) << e.what();
        }
    }
}

TEST(RenderNullTest, HeadlessRendererDrawsNothingButSwitchesSkiesAndRunsCameraHooks) {
    World world;
    auto* r = static_cast<Renderer*>(world.addSubsystem(Renderer::createNull(world, 320, 180)));
    SceneLoader loader(world);
    world.enterScene(loader.loadText(R"({"name": "t", "settings": {"render": {"skies": {"storm": {"mode": "clouds"}}}},
        "objects": [{"name": "cam", "components": [{"type": "Camera"}]}]})", "t"));
    auto* hooks = world.find("cam")->addComponent<Hooks>();
    world.runFrame(1.0 / 60);
    EXPECT_FALSE(r->drawing());
    // One call before culling and one after rendering: the camera hooks run even though nothing is
    // drawn.
    EXPECT_EQ(hooks->calls, 2);
    std::vector<uint8_t> px;
    int w, h;
    EXPECT_FALSE(r->readPixels(px, w, h));
    EXPECT_TRUE(r->setSky("storm"));
    EXPECT_EQ(r->sky().mode, SkyMode::Clouds);
    // An unknown name is refused and the sky already in place stays, as the next line checks.
    EXPECT_FALSE(r->setSky("none"));
    EXPECT_EQ(r->sky().mode, SkyMode::Clouds);
    EXPECT_EQ(world.find("cam")->getComponent<Camera>()->aspect(), 320.0f / 180.0f);
}

TEST(SdlInputTest, EventsReachTheInputLayer) {
    World world;
    Input input;
    input.attach(&world);
    input.setScreenSize({200, 100});
    SdlInput sdl(world, nullptr);
    // Events handled between frames show from the next Input phase on.
    auto send = [&](SDL_Event e) {
        // Handling an event only queues its effect, so each send also runs an Input phase. That
        // starts a new input frame, and "went down" answers must be read before the next send.
        sdl.handle(e, input);
        input.phase(Phase::Input);
    };
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_W;
    send(e);
    EXPECT_TRUE(input.getKeyDown(Key::W));
    e.key.repeat = 1;
    e.type = SDL_KEYUP;
    sdl.handle(e, input);  // repeats are ignored, so this release is too
    EXPECT_TRUE(input.getKey(Key::W));
    e.key.repeat = 0;
    send(e);
    EXPECT_FALSE(input.getKey(Key::W));
    EXPECT_EQ(SdlInput::keyFromScancode(SDL_SCANCODE_ESCAPE), Key::Escape);
    EXPECT_EQ(SdlInput::keyFromScancode(SDL_SCANCODE_0), Key::Num0);
    EXPECT_EQ(SdlInput::keyFromScancode(SDL_SCANCODE_F12), Key::F12);

    SDL_Event m{};
    m.type = SDL_MOUSEMOTION;
    m.motion.x = 50;
    m.motion.y = 10;
    m.motion.xrel = 4;
    m.motion.yrel = 6;
    send(m);
    // SDL counts y from the top: 10 on a screen 100 high becomes 90 from the bottom.
    EXPECT_EQ(input.mousePosition(), vec2(50, 90));  // bottom-left origin
    // The axis gives 0.1 for each pixel of movement, so 4 pixels read as 0.4. The vertical axis
    // changes sign as well, since SDL's y grows downwards.
    EXPECT_FLOAT_EQ(input.getAxis("Mouse X"), 0.4f);
    EXPECT_FLOAT_EQ(input.getAxis("Mouse Y"), -0.6f);  // moved down

    SDL_Event b{};
    b.type = SDL_MOUSEBUTTONDOWN;
    b.button.button = SDL_BUTTON_RIGHT;
    send(b);
    // SDL numbers the right button 3; the input layer calls it 1.
    EXPECT_TRUE(input.getMouseButtonDown(1));

    SDL_Event f{};
    f.type = SDL_FINGERDOWN;
    f.tfinger.fingerId = 77;
    f.tfinger.x = 0.25f;
    f.tfinger.y = 0.25f;
    send(f);
    f.tfinger.fingerId = 78;
    send(f);
    ASSERT_EQ(input.touchCount(), 2);
    // SDL's finger ids can be any number, so 77 and 78 are renumbered from 0 in the order the
    // fingers came down.
    EXPECT_EQ(input.touches()[0].fingerId, 0);
    EXPECT_EQ(input.touches()[1].fingerId, 1);
    // Finger positions come as fractions from the top left: 0.25 * 200 = 50 across, and (1 - 0.25)
    // * 100 = 75 up from the bottom.
    EXPECT_EQ(input.touches()[0].position, vec2(50, 75));
    f.type = SDL_FINGERUP;
    f.tfinger.fingerId = 77;
    send(f);
    // A lifted finger stays in the list for the frame in which it ended, so that its release can
    // be seen.
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Ended);

    SDL_Event q{};
    q.type = SDL_QUIT;
    send(q);
    EXPECT_TRUE(world.system().quitRequested);
}

// Runs the game as a child process through the shell and waits for it. Error output is merged into
// the text, so messages are found whichever stream they use. Returns the exit code, or -1 if the
// process could not be started or was ended by a signal.
int runGame(const std::string& args, std::string* out = nullptr) {
    const std::string cmd = std::string(FM_GAME_BINARY) + " --scene-dir " FM_SOURCE_DIR "/tests/scenes " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    std::string text;
    char buf[512];
    while (p && fgets(buf, sizeof buf, p)) text += buf;
    // The pipe has been read to its end by now, so the child cannot be stuck writing to a full
    // pipe while this waits for it.
    const int rc = p ? pclose(p) : -1;
    if (out) *out = text;
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

TEST(RenderProgramTest, ScreenshotOfTheTestRoomAndNoDisplayMessage) {
    // The process id keeps test processes running at the same time from overwriting each other's
    // picture.
    const auto file = std::filesystem::temp_directory_path() / ("fm_render_" + std::to_string(::getpid()) + ".png");
    std::string out;
    ASSERT_EQ(runGame("--headless --scene render_test --frames 2 --size 160x90 --screenshot " + file.string(), &out), 0) << out;
    std::string err;
    auto t = Texture::loadFile(file.string(), err);
    ASSERT_TRUE(t) << err;
    EXPECT_EQ(t->width, 160);
    EXPECT_EQ(t->height, 90);
    // A dark room: mostly dark, with the torch's pool of light somewhere.
    double sum = 0;
    int bright = 0;
    for (size_t i = 0; i < t->pixels.size(); i += 4) {
        const int s = t->pixels[i] + t->pixels[i + 1] + t->pixels[i + 2];
        sum += s;
        bright += s > 200;
    }
    const double meanSum = sum / (160.0 * 90.0);
    EXPECT_LT(meanSum, 150);
    EXPECT_GT(bright, 50);
    std::filesystem::remove(file);

    // With a display present the program could open a window, so the refusal is tested only where
    // neither variable is set. It must exit with 1 and point the user to the headless option.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        EXPECT_EQ(runGame("--scene render_test --frames 1", &out), 1);
        EXPECT_NE(out.find("--headless"), std::string::npos) << out;
    }
}

}  // namespace

// Each level of a texture's mip chain is made on upload: a 2×2 mean on each side, edges of one
// pixel clamped, down to 1×1.
TEST(TextureMipTest, HalvingAveragesEachBlockAndEndsAtOnePixel) {
    // ow and oh are the expected size: each side halved and rounded down, but never below 1, so
    // 4x2 gives 2x1 and 3x1 gives 1x1. In the second case the right-hand block is (100 + 200 + 100
    // + 200) / 4 = 150.
    struct Case {
        int w, h;
        std::vector<uint8_t> grey;  // one channel, replicated into RGB; alpha 255
        int ow, oh;
        std::vector<uint8_t> want;
    };
    const Case cases[] = {
        {2, 2, {0, 255, 255, 255}, 1, 1, {191}},               // rounded: (765 + 2) / 4
        {4, 2, {0, 0, 100, 200, 0, 0, 100, 200}, 2, 1, {0, 150}},
        {3, 1, {10, 30, 200}, 1, 1, {20}},                     // the odd column is left for the level below
        {1, 3, {40, 80, 0}, 1, 1, {60}},                       // one pixel wide: the column is its own neighbour
        {1, 1, {77}, 1, 1, {77}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> rgba;
        for (uint8_t g : c.grey) rgba.insert(rgba.end(), {g, g, g, 255});
        int ow = 0, oh = 0;
        const std::vector<uint8_t> out = halvedPicture(rgba.data(), c.w, c.h, ow, oh);
        EXPECT_EQ(ow, c.ow) << c.w << "x" << c.h;
        EXPECT_EQ(oh, c.oh) << c.w << "x" << c.h;
        // Fatal on purpose: the loop below indexes into the result and would read past its end if
        // it were too short.
        ASSERT_EQ(out.size(), size_t(ow) * size_t(oh) * 4);
        for (size_t i = 0; i < c.want.size(); ++i) {
            EXPECT_EQ(out[i * 4], c.want[i]) << c.w << "x" << c.h << " pixel " << i;
            EXPECT_EQ(out[i * 4 + 3], 255);
        }
    }
}

// A picture of odd size seen from far away samples its small levels: the chain must be whole, or
// the GL draws the texture black.
TEST_F(RenderTest, AFarPictureOfOddSizeDrawsFromItsSmallLevels) {
    camera("cam", {0, 0, 0});
    light({0, 0, 1}, LightType::Point, 3, 40);
    auto tex = std::make_shared<Texture>();
    tex->name = "green stripes";
    // Halving 37x5 goes through 18x2, 9x1, 4x1 and 2x1 to 1x1, so the height reaches 1 long before
    // the width does, and the remaining levels must still be made.
    tex->width = 37;
    tex->height = 5;
    // Both greens are well above 0, so their average at any level is still clearly green, and a
    // black result can only mean that the texture was not sampled.
    for (int i = 0; i < tex->width * tex->height; ++i) tex->pixels.insert(tex->pixels.end(), {0, uint8_t(i % 2 ? 255 : 120), 0, 255});
    // At this distance the box is about 4 pixels across, so even without the tiling some nine
    // texels fall on each pixel, and sampling goes to the small levels.
    MeshRenderer* far = box({0, 0, 12}, Color(1), vec3(0.6f));
    far->material().tiling = 8;
    far->setTexture(tex);
    frame();
    const Pixel p = at(80, 45);
    EXPECT_GT(p.g, 20) << "drawn, not black";
    EXPECT_GT(p.g, 3 * std::max(p.r, p.b));
}

// A wall of each baked surface, lit head on: about as bright as the same wall plain (the pictures
// scale the colour by about one) and patterned, never black or flat; tiles show their grout.
TEST_F(RenderTest, BakedSurfacesKeepTheirColourAndShowTheirPattern) {
    camera("cam", {0, 0, 0});
    MeshRenderer* wall = box({0, 0, 3}, {0.6f, 0.6f, 0.6f, 1}, vec3(4, 4, 0.2f));
    light({0, 0, 1}, LightType::Point, 2, 20);
    frame();
    // The rectangle lies inside the wall, which spans roughly x 26 to 134 and the full height, so
    // no background gets into the mean.
    const double plain = mean(40, 20, 120, 70);
    // The limits below are multiples of this value, so they mean something only if the plain wall
    // is properly lit.
    ASSERT_GT(plain, 60);
    for (SurfaceKind k : {SurfaceKind::Wood, SurfaceKind::Plaster, SurfaceKind::Wallpaper, SurfaceKind::Tiles, SurfaceKind::Stone,
                          SurfaceKind::Metal, SurfaceKind::Fabric, SurfaceKind::Grass}) {
        SCOPED_TRACE(int(k));
        // The same wall, light and colour are kept throughout, so a change in brightness comes
        // from the surface alone.
        wall->material().surface = k;
        frame();
        const double m = mean(40, 20, 120, 70);
        // Metal answers mostly with highlights, so head on it is the darkest.
        EXPECT_GT(m, plain * (k == SurfaceKind::Metal ? 0.15 : 0.5));
        EXPECT_LT(m, plain * 1.6);
        // lo starts far above the largest possible sum of 765, so the first pixel read replaces
        // it.
        int lo = 1 << 30, hi = 0;
        for (int y = 20; y < 70; ++y)
            for (int x = 40; x < 120; ++x) lo = std::min(lo, at(x, y).sum()), hi = std::max(hi, at(x, y).sum());
        EXPECT_GT(hi - lo, 6) << "no pattern";
    }
}
