// What the renderer keeps of meshes and pictures: packed normals, 16- or 32-bit corners, custom
// geometry of either width drawing exactly as the primitive it copies, and encoded pictures
// decoded only for an upload.
#include <cmath>
#include <memory>

#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "support/offscreen_fixture.h"

using namespace engine;

TEST(MeshPacking, NormalsSurvivePackingToWithinAStep) {
    const vec3 cases[] = {{1, 0, 0},  {-1, 0, 0},        {0, 1, 0},        {0, -1, 0},           {0, 0, 1},
                          {0, 0, -1}, {0.577f, -0.577f, 0.577f}, {0.1f, 0.2f, -0.97f}, {-0.7f, 0.0f, -0.7f}};
    for (vec3 n : cases) {
        const vec3 unit = glm::normalize(n);
        const vec3 back = unpackNormal(packNormal(n));
        EXPECT_LT(glm::length(back - unit), 2.0f / 511) << n.x << "," << n.y << "," << n.z;
        EXPECT_EQ(packNormal(n) >> 30, 0u) << "the fourth field stays empty";
    }
    // Not unit: the direction is what is kept.
    EXPECT_LT(glm::length(unpackNormal(packNormal({0, 0, 7})) - vec3(0, 0, 1)), 1e-3f);
    EXPECT_LT(glm::length(unpackNormal(packNormal({0, 0, 0})) - vec3(0, 1, 0)), 1e-3f) << "no direction reads as up";
}

TEST(MeshPacking, CornersAreNarrowUpTo65536VerticesAndKeepTheirValues) {
    const std::vector<uint32_t> corners{0, 1, 65535, 2, 65535, 1};
    const MeshIndices narrow(corners, 65536);
    EXPECT_FALSE(narrow.wide());
    EXPECT_EQ(narrow.bytes(), corners.size() * 2);
    const std::vector<uint32_t> far{0, 65536, 70000};
    const MeshIndices wide(far, 70001);
    EXPECT_TRUE(wide.wide());
    EXPECT_EQ(wide.bytes(), far.size() * 4);
    for (size_t i = 0; i < corners.size(); ++i) EXPECT_EQ(narrow[i], corners[i]);
    for (size_t i = 0; i < far.size(); ++i) EXPECT_EQ(wide[i], far[i]);
    EXPECT_TRUE(MeshIndices().empty());
}

TEST(MeshPacking, PrimitivesWindOutwardWithTheirPackedNormals) {
    for (MeshShape shape : {MeshShape::Box, MeshShape::Cylinder, MeshShape::Sphere, MeshShape::Capsule, MeshShape::Stairs}) {
        const MeshData m = buildMesh(shape);
        ASSERT_FALSE(m.indices.wide());
        ASSERT_EQ(m.indices.size() % 3, 0u);
        int wrong = 0;
        for (size_t t = 0; t < m.indices.size(); t += 3) {
            const MeshVertex &a = m.vertices[m.indices[t]], &b = m.vertices[m.indices[t + 1]], &c = m.vertices[m.indices[t + 2]];
            const vec3 face = glm::cross(b.position - a.position, c.position - a.position);
            if (glm::dot(face, unpackNormal(a.normal) + unpackNormal(b.normal) + unpackNormal(c.normal)) <= 0) ++wrong;
        }
        EXPECT_EQ(wrong, 0) << int(shape);
    }
}

namespace {

class CustomMeshDrawing : public fmtest::OffscreenTest {
protected:
    void SetUp() override {
        OffscreenTest::SetUp();
        if (!renderer) return;
        plainPictures();
        Object* cam = world.createObject("cam");
        cam->addComponent<Camera>()->clear = CameraClear::Color;
        Object* l = world.createObject("light");
        l->setPosition({1.5f, 1, 1});
        auto* light = l->addComponent<Light>();
        light->type = LightType::Point;
        light->intensity = 2;
        light->range = 20;
    }
    MeshRenderer* shape(std::shared_ptr<const MeshData> custom, float distance = 4) {
        Object* o = world.createObject("shape");
        o->setPosition({0, 0, distance});
        o->setEuler({30, 40, 0});
        o->setLocalScale(vec3(1.5f));
        auto* r = o->addComponent<MeshRenderer>();
        r->material().color = {0.8f, 0.5f, 0.3f, 1};
        if (custom) r->customMesh = {std::move(custom)};
        return r;
    }
    static int differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        int n = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += std::abs(int(a[i]) - int(b[i])) > 2;
        return n;
    }
    std::vector<uint8_t> picture() {
        EXPECT_TRUE(drawFrame());
        return px;
    }
};

}  // namespace

// A custom mesh is drawn from the same kept form as a primitive, with 16-bit corners or, past
// 65536 vertices, 32-bit ones: a box copied either way lights and covers the same pixels.
TEST_F(CustomMeshDrawing, ABoxCopiedIntoNarrowOrWideCornersDrawsAsThePrimitive) {
    if (!renderer) return;
    MeshRenderer* primitive = shape(nullptr);
    const std::vector<uint8_t> expected = picture();
    long lit = 0;
    for (size_t i = 0; i < expected.size(); i += 4) lit += expected[i] > 20;
    ASSERT_GT(lit, 500) << "the box is in view and lit";

    const MeshData box = buildMesh(MeshShape::Box);
    auto narrow = std::make_shared<MeshData>(box);
    // The wide copy's vertices sit behind 70000 unused ones, so every corner needs 32 bits.
    auto wide = std::make_shared<MeshData>(box);
    wide->vertices.assign(70000, MeshVertex({0, 0, 0}, {0, 1, 0}, {0, 0}));
    wide->vertices.insert(wide->vertices.end(), box.vertices.begin(), box.vertices.end());
    std::vector<uint32_t> corners;
    for (size_t i = 0; i < box.indices.size(); ++i) corners.push_back(box.indices[i] + 70000);
    wide->indices = MeshIndices(corners, wide->vertices.size());
    ASSERT_TRUE(wide->indices.wide());
    ASSERT_FALSE(narrow->indices.wide());

    world.destroy(primitive->object());
    for (const auto& custom : {narrow, wide}) {
        MeshRenderer* r = shape(custom);
        const std::vector<uint8_t> got = picture();
        ASSERT_EQ(got.size(), expected.size());
        int differing = 0;
        for (size_t i = 0; i < got.size(); ++i) differing += std::abs(int(got[i]) - int(expected[i])) > 2;
        EXPECT_EQ(differing, 0) << (custom->indices.wide() ? "wide" : "narrow");
        world.destroy(r->object());
    }
}

// A coarser level made of its full level's vertices (a model part's levels share one set) draws
// those vertices (uploaded as a buffer of only the ones it uses).
TEST_F(CustomMeshDrawing, ACoarserLevelDrawsFromItsFullLevelsVertices) {
    if (!renderer) return;
    constexpr float kFar = 15;  // past four times the box's size: the second level is drawn
    MeshRenderer* primitive = shape(nullptr, kFar);
    const std::vector<uint8_t> expected = picture();
    long lit = 0;
    for (size_t i = 0; i < expected.size(); i += 4) lit += expected[i] > 20;
    ASSERT_GT(lit, 30) << "the far box is in view and lit";
    world.destroy(primitive->object());

    auto full = std::make_shared<MeshData>(buildMesh(MeshShape::Box));
    auto coarse = std::make_shared<MeshData>();
    coarse->sharedVertices = full;
    std::vector<uint32_t> corners;
    for (size_t i = 0; i < full->indices.size(); ++i) corners.push_back(full->indices[i]);
    coarse->indices = MeshIndices(corners, full->vertices.size());
    coarse->boundsMin = full->boundsMin, coarse->boundsMax = full->boundsMax;
    // The full level's own triangles shrunk to nothing: a picture of the box can only come from
    // the coarse level reading the full level's vertices.
    full->indices = MeshIndices({0, 0, 0}, full->vertices.size());
    ASSERT_TRUE(coarse->vertices.empty());
    MeshRenderer* r = shape(full, kFar);
    r->customMesh.push_back(coarse);
    EXPECT_EQ(differing(picture(), expected), 0);
}

// An encoded picture lets go of its pixels once uploaded, is not decoded again while drawn, and a
// second device drawing it at the same time decodes it for itself without either re-uploading
// every frame.
TEST_F(CustomMeshDrawing, AnEncodedPictureIsDecodedForEachUploadAndThenLetGo) {
    if (!renderer) return;
    int decodes = 0;
    auto picture = std::make_shared<Texture>();
    picture->name = "green";
    picture->decode = [&decodes](Texture& t) {
        ++decodes;
        t.width = t.height = 2;
        t.pixels.assign(16, 0);
        for (int i = 0; i < 4; ++i) t.pixels[size_t(i) * 4 + 1] = t.pixels[size_t(i) * 4 + 3] = 255;
    };
    auto greenness = [](const std::vector<uint8_t>& rgba) {
        long g = 0, other = 0;
        for (size_t i = 0; i < rgba.size(); i += 4) g += rgba[i + 1], other += rgba[i] + rgba[i + 2];
        return std::pair{g, other};
    };
    MeshRenderer* r = shape(nullptr);
    r->material().color = {1, 1, 1, 1};
    r->setTexture(picture);
    const auto [green, other] = greenness(this->picture());
    EXPECT_GT(green, 2 * other + 1000) << "drawn with the picture";
    EXPECT_EQ(decodes, 1);
    EXPECT_TRUE(picture->pixels.empty()) << "the GL holds the copy";
    this->picture();
    EXPECT_EQ(decodes, 1) << "drawn again from the GL's copy";

    World second;
    second.setAssetsDir(std::string(FM_SOURCE_DIR) + "/assets");
    auto* other2 = static_cast<Renderer*>(second.addSubsystem(Renderer::createOffscreen(second, kWidth, kHeight)));
    other2->settings().ambient = Color(0);
    other2->settings().fog = FogMode::None;
    Object* cam = second.createObject("cam");
    cam->addComponent<Camera>()->clear = CameraClear::Color;
    Object* o = second.createObject("shape");
    o->setPosition({0, 0, 4});
    o->setLocalScale(vec3(1.5f));
    auto* r2 = o->addComponent<MeshRenderer>();
    r2->setTexture(picture);
    Object* l = second.createObject("light");
    l->setPosition({0, 0, 1});
    l->addComponent<Light>()->type = LightType::Point;
    for (int frame = 0; frame < 3; ++frame) {
        second.runFrame(dt);
        this->picture();
    }
    EXPECT_EQ(decodes, 2) << "once for each device, not once a frame";
    std::vector<uint8_t> rgba;
    int w2 = 0, h2 = 0;
    ASSERT_TRUE(other2->readPixels(rgba, w2, h2));
    const auto [green2, other2px] = greenness(rgba);
    EXPECT_GT(green2, 2 * other2px + 1000) << "the second device draws the picture too";
}
