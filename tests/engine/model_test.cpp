// Furniture models: catalogues read as their package ships them, models fitted to their box, the cache,
// licences and the messages of a model that cannot be had.
#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/geom/nav_geometry.h"
#include "engine/model/model.h"
#include "engine/model/model_component.h"
#include "engine/physics/physics.h"
#include "engine/render/components.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

// A wedge 2 × 1 × 4 units off centre, with a material and a texture: small enough to check by hand.
const char* kObj =
    "mtllib wedge.mtl\n"
    "v 1 0 0\nv 3 0 0\nv 3 0 4\nv 1 0 4\nv 1 1 0\nv 3 1 0\n"
    "vt 0 0\nvt 1 0\nvt 1 1\n"
    "usemtl wood\n"
    "f 1/1 2/2 3/3\nf 1/1 3/3 4/1\nf 1/1 5/2 6/3\nf 1/1 6/3 2/2\n"
    "usemtl brass\n"
    "f 5/1 4/2 3/3\nf 5/1 3/3 6/2\n";
// Brass has no picture and is half transparent: its "d 0.5" has to come out as the alpha of the
// second part's colour.
const char* kMtl = "newmtl wood\nKd 0.5 0.3 0.1\nmap_Kd wood.png\nnewmtl brass\nKd 0.8 0.7 0.2\nd 0.5\n";

// A throwaway folder of furniture catalogues, named by process and tag so that tests running side
// by side do not share one. The tests put their model cache inside it, so the destructor removes
// that too, and a tag can be used again once the previous holder is gone.
struct TestCatalogues {
    fs::path dir;
    explicit TestCatalogues(const std::string& tag) {
        dir = fs::temp_directory_path() / ("fm-models-" + std::to_string(::getpid()) + "-" + tag);
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~TestCatalogues() { fs::remove_all(dir); }
    // Writes one catalogue file, a zip holding a properties entry, a model, its materials and its
    // pictures. The file's name is the catalogue's name, so its only model is asked for as name +
    // "/wedge". The defaults give the good wedge, and a test replaces just the piece it is about.
    void write(const std::string& name, const std::string& licence, const std::string& obj = kObj,
               const std::string& mtl = kMtl, const std::vector<std::string>& pictures = {"wood.png"}) {
        const std::string file = (dir / (name + ".sh3f")).string();
        int err = 0;
        zip* z = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        ASSERT_NE(z, nullptr);
        auto add = [&](const char* entry, const std::string& text) {
            // libzip reads the buffer at close, so each one lives until then.
            auto* keep = new std::string(text);
            // The closing 0 tells libzip not to free the buffer, so the string stays ours to
            // delete.
            zip_source_t* s = zip_source_buffer(z, keep->data(), keep->size(), 0);
            zip_file_add(z, entry, s, ZIP_FL_OVERWRITE);
            kept.push_back(keep);
        };
        // The name carries both an escape and a continued line, and must be read as one word after
        // "Wedge". Sizes are given here as width, depth and height, while sizeCm holds width,
        // height and depth: 200, 100, 400.
        add("PluginFurnitureCatalog.properties",
            "# test catalogue\nid=T#" + name + "\nlicense=" + licence +
                "\n\nid#1=Test Cat#wedge\nname#1=Wedge \\u00e9t\\\n  agere\nmodel#1=/test/wedge/wedge.obj\n"
                "width#1=200\ndepth#1=400\nheight#1=100\ncreator#1=Somebody\n");
        add("test/wedge/wedge.obj", obj);
        add("test/wedge/wedge.mtl", mtl);
        // The pictures are plain text, not images. Loading keeps a picture's bytes as they are, so
        // the text tells a test which entry was picked.
        for (const std::string& p : pictures) add(("test/wedge/" + p).c_str(), "picture " + p);
        ASSERT_EQ(zip_close(z), 0);
        for (auto* s : kept) delete s;
        kept.clear();
    }
    // The texts the open zip still points at. They are deleted only after zip_close has read them,
    // and the list is emptied so that a second write does not delete them again.
    std::vector<std::string*> kept;
};

}  // namespace

TEST(Properties, ContinuedLinesEscapesAndComments) {
    // Blanks round a key and its value are dropped, as are those that open a continued line, so
    // "x" and "   y" join as "xy". A colon separates as well as an equals sign, and the escaped e9
    // comes out as two bytes of UTF-8.
    auto p = parseProperties("# c\n! c too\na=1\nb = two words \nc=x\\\n   y\nd=caf\\u00e9\ne:\\#not a comment\n");
    EXPECT_EQ(p["a"], "1");
    EXPECT_EQ(p["b"], "two words");
    EXPECT_EQ(p["c"], "xy");
    EXPECT_EQ(p["d"], "caf\xc3\xa9");
    EXPECT_EQ(p["e"], "#not a comment");
    EXPECT_EQ(p.count("# c"), 0u);
}

TEST(Properties, LicencesTheGameMayUse) {
    // An empty id means the licence is refused, which is the answer for non-commercial and
    // share-alike terms and for any wording such as "All rights reserved". The United States
    // variant keeps an id of its own and is not folded into plain CC-BY-3.0.
    const std::pair<const char*, const char*> cases[] = {
        {"Public domain", "CC0-1.0"},
        {"CC0", "CC0-1.0"},
        {"Creative Commons Attribution 3.0 license", "CC-BY-3.0"},
        {"CC-BY-3.0-USA", "CC-BY-3.0-US"},
        {"Creative Commons Attribution 3.0 United States license", "CC-BY-3.0-US"},
        {"Creative Commons Attribution-NonCommercial 3.0", ""},
        {"CC-BY-SA-4.0", ""},
        {"All rights reserved", ""},
    };
    for (auto [statement, id] : cases) EXPECT_EQ(freeLicence(statement), id) << statement;
}

TEST(Models, FittedToTheUnitBoxWithPartsLevelsAndHull) {
    TestCatalogues t("fit");
    t.write("TestCat", "Creative Commons Attribution 3.0 license");
    ModelLibrary lib((t.dir / "cache").string(), std::make_shared<Catalogues>(t.dir.string(), "/nonexistent"));
    std::string error;
    const ModelInfo* info = lib.catalogues().find("TestCat/wedge", error);
    ASSERT_NE(info, nullptr) << error;
    EXPECT_EQ(info->name, "Wedge \xc3\xa9tagere");
    EXPECT_EQ(info->creator, "Somebody");
    EXPECT_EQ(info->licence, "CC-BY-3.0");
    EXPECT_TRUE(info->attributionRequired());
    EXPECT_EQ(info->sizeCm, vec3(200, 100, 400));

    auto m = lib.load("TestCat/wedge", error);
    ASSERT_NE(m, nullptr) << error;
    // The bounds start inside out so the first vertex sets both. The wedge spans 1 to 3, 0 to 1
    // and 0 to 4 in its file; each axis is centred and scaled by itself to run from -0.5 to 0.5,
    // whatever the proportions were.
    vec3 lo{1e9f}, hi{-1e9f};
    for (vec3 p : m->positions) lo = glm::min(lo, p), hi = glm::max(hi, p);
    EXPECT_NEAR(lo.x, -0.5f, 1e-5f);
    EXPECT_NEAR(hi.y, 0.5f, 1e-5f);
    EXPECT_NEAR(hi.z - lo.z, 1.0f, 1e-5f);
    EXPECT_EQ(m->positions.size(), m->normals.size());
    ASSERT_FALSE(m->lods.empty());
    // One triangle for each of the six faces in the file, and one part for each of its two
    // materials.
    EXPECT_EQ(m->triangles(), 6u);
    ASSERT_EQ(m->lods[0].parts.size(), 2u);
    EXPECT_FLOAT_EQ(m->lods[0].parts[1].colour.w, 0.5f);
    ASSERT_EQ(m->textures.size(), 1u);
    EXPECT_EQ(m->lods[0].parts[0].texture, 0);
    EXPECT_EQ(m->textures[0].encoded, "picture wood.png");
    // Four points are the fewest that can enclose a volume.
    EXPECT_GE(m->hull.size(), 4u);
    EXPECT_LE(m->hull.size(), ModelMesh::kMaxHullPoints);
    // Mirroring the catalogue's z into ours keeps faces facing out: the floor still faces down, in its
    // winding and its normals.
    int floorTriangles = 0;
    // Only the file's first two faces lie wholly at the bottom; each of the others has a corner at
    // the top and is skipped. For face 1 2 3 the cross product's y is -8 in the file, and negating
    // z alone would make it +8, so the corners' order has to be reversed along with the mirroring.
    for (size_t i = 0; i < m->lods[0].indices.size(); i += 3) {
        const uint32_t ia = m->lods[0].indices[i], ib = m->lods[0].indices[i + 1], ic = m->lods[0].indices[i + 2];
        const vec3 a = m->positions[ia], b = m->positions[ib], c = m->positions[ic];
        if (a.y > -0.49f || b.y > -0.49f || c.y > -0.49f) continue;
        ++floorTriangles;
        EXPECT_LT(glm::cross(b - a, c - a).y, 0);
        EXPECT_LT(m->normals[ia].y, -0.99f);
    }
    // Without this count the loop would also pass if it had found no floor at all.
    EXPECT_EQ(floorTriangles, 2);
}

TEST(Models, APictureNamedByItsAuthorsOwnPathIsFoundBesideTheModel) {
    struct Case {
        const char* mapKd;
        std::vector<std::string> pictures;
        const char* expected;  // null: drawn untextured
    };
    // A picture is matched by the last piece of its path, after either kind of slash, wherever it
    // stands in the package. When no name matches, a lone picture is taken, as rug.JPG is; with
    // two to choose from, rug.jpg and fringe.jpg, none is guessed and the part stays untextured.
    const Case cases[] = {
        {"wood.png", {"wood.png", "other.jpg"}, "picture wood.png"},
        {"/Users/someone/3D/ TEXTURES/wood.png", {"wood.png", "other.jpg"}, "picture wood.png"},
        {"C:\\models\\wood.png", {"other.jpg", "wood.png"}, "picture wood.png"},
        {"/Users/someone/3D/ TEXTURES/Living room rug.jpg", {"rug.JPG"}, "picture rug.JPG"},
        {"/Users/someone/3D/ TEXTURES/Living room rug.jpg", {"rug.jpg", "fringe.jpg"}, nullptr},
        {"../../elsewhere/wood.png", {"wood.png"}, "picture wood.png"},
        {"gone.png", {}, nullptr},
    };
    for (const Case& c : cases) {
        TestCatalogues t("picture");
        t.write("TestCat", "CC0", kObj, std::string("newmtl wood\nKd 1 1 1\nmap_Kd ") + c.mapKd + "\nnewmtl brass\nKd 1 1 1\n", c.pictures);
        ModelLibrary lib((t.dir / "cache").string(), std::make_shared<Catalogues>(t.dir.string(), "/nonexistent"));
        std::string error;
        auto m = lib.convert("TestCat/wedge", error);
        ASSERT_NE(m, nullptr) << error;
        if (!c.expected) {
            EXPECT_TRUE(m->textures.empty()) << c.mapKd;
            // A part's texture is an index into the model's textures, and -1 stands for none.
            EXPECT_EQ(m->lods[0].parts[0].texture, -1) << c.mapKd;
            continue;
        }
        ASSERT_EQ(m->textures.size(), 1u) << c.mapKd;
        EXPECT_EQ(m->textures[0].encoded, c.expected) << c.mapKd;
        EXPECT_EQ(m->lods[0].parts[0].texture, 0) << c.mapKd;
    }
}

TEST(Models, MaterialsAShadeApartDrawAsOnePart) {
    // Three quads: two in browns 0.02 apart (one of them twice as big), one blue.
    const std::string obj =
        "mtllib wedge.mtl\n"
        "v 0 0 0\nv 1 0 0\nv 1 0 1\nv 0 0 1\nv 0 1 0\nv 1 1 0\n"
        "usemtl brown\nf 1 2 3\nf 1 3 4\nf 1 2 6\nf 1 6 5\n"
        "usemtl brown2\nf 5 6 3\nf 5 3 4\n"
        "usemtl blue\nf 4 3 6\n";
    // The two browns differ by 0.03 in red and in blue, near enough to share a part; the blue is
    // far from both.
    const std::string mtl = "newmtl brown\nKd 0.5 0.3 0.1\nnewmtl brown2\nKd 0.53 0.3 0.07\nnewmtl blue\nKd 0.1 0.1 0.8\n";
    TestCatalogues t("shades");
    t.write("TestCat", "CC0", obj, mtl, {});
    ModelLibrary lib((t.dir / "cache").string(), std::make_shared<Catalogues>(t.dir.string(), "/nonexistent"));
    std::string error;
    auto m = lib.convert("TestCat/wedge", error);
    ASSERT_NE(m, nullptr) << error;
    ASSERT_EQ(m->lods[0].parts.size(), 2u);
    const ModelPart& brown = m->lods[0].parts[0];
    // Four triangles of the first brown and two of the second make 6 × 3 = 18 corners. The shared
    // colour leans to the larger share: red is (4 × 0.5 + 2 × 0.53) / 6 = 0.51 and blue is (4 ×
    // 0.1 + 2 × 0.07) / 6 = 0.09.
    EXPECT_EQ(brown.indexCount, 18u) << "both browns' six triangles";
    EXPECT_NEAR(brown.colour.x, 0.51f, 1e-4f) << "weighted by triangles";
    EXPECT_NEAR(brown.colour.z, 0.09f, 1e-4f);
    EXPECT_NEAR(m->lods[0].parts[1].colour.z, 0.8f, 1e-5f);
    EXPECT_EQ(m->lods[0].parts[1].indexCount, 3u);
}

TEST(Models, CachedEqualsUncachedAndADamagedOrStaleEntryIsRebuilt) {
    TestCatalogues t("cache");
    t.write("TestCat", "Public domain");
    auto cats = std::make_shared<Catalogues>(t.dir.string(), "/nonexistent");
    std::string error;
    const std::string cache = (t.dir / "cache").string();
    {
        // This library lives only inside the block, so the file it leaves behind is all that the
        // second one can gain from it.
        ModelLibrary first(cache, cats);
        ASSERT_NE(first.load("TestCat/wedge", error), nullptr) << error;
        EXPECT_EQ(first.stats().converted, 1);
    }
    ModelLibrary second(cache, cats);
    auto cached = second.load("TestCat/wedge", error);
    ASSERT_NE(cached, nullptr) << error;
    EXPECT_EQ(second.stats().fromCache, 1);
    EXPECT_EQ(second.stats().converted, 0);
    // Conversion goes back to the catalogue even though an entry exists, which gives an
    // independent model to hold the cached one against.
    auto fresh = second.convert("TestCat/wedge", error);
    ASSERT_NE(fresh, nullptr) << error;
    EXPECT_TRUE(*cached == *fresh);

    // Every kind of damage: cut short, one byte changed, not an entry at all.
    const std::string file = second.cacheFile("TestCat/wedge", error);
    std::string good;
    {
        std::ifstream in(file, std::ios::binary);
        good.assign((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    std::string flipped = good;
    // One flipped bit leaves the length as it was, so the entry has to be checked by its content
    // and not just its size.
    flipped[flipped.size() / 2] ^= 0x40;
    // Stale, not damaged: written by an older version of the format, or whole but another model's.
    std::string older = good;
    // The eighth byte takes part in the format's version. Lowering it must be reported as stale,
    // so the version has to be judged before, or apart from, the check for damage.
    older[7] = char(older[7] - 1);
    // A complete and readable entry whose only fault is its name: the loader must compare the
    // stored name with the one asked for, not merely find that the entry reads well.
    ModelMesh other = *fresh;
    other.name = "TestCat/other";
    struct Case {
        std::string bytes;
        const char* said;
    };
    const Case cases[] = {{good.substr(0, good.size() / 3), "was damaged; rebuilt"},
                          {flipped, "was damaged; rebuilt"},
                          {"hello", "was damaged; rebuilt"},
                          {older, "was stale, rebuilt"},
                          {serialiseModel(other), "was stale, rebuilt"}};
    for (const Case& c : cases) {
        // The unnamed stream closes at the end of this statement, so the bytes are in the file
        // before the library opens it. Truncating matters because the previous case left a full
        // rebuilt entry there.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.bytes;
        // A new library for each case has nothing loaded, so it must read the file, and its counts
        // start from zero.
        ModelLibrary third(cache, cats);
        std::string log;
        Log::capture(&log);
        auto m = third.load("TestCat/wedge", error);
        // Capture ends before the first assertion that can return, since the log would otherwise
        // go on writing to a string that no longer exists.
        Log::capture(nullptr);
        ASSERT_NE(m, nullptr) << error;
        EXPECT_EQ(third.stats().rebuilt, 1);
        EXPECT_NE(log.find(c.said), std::string::npos) << log;
        // A stale entry must not be called damaged, nor a damaged one stale, so the other word has
        // to be absent.
        EXPECT_EQ(log.find(std::string(c.said).find("stale") != std::string::npos ? "damaged" : "stale"), std::string::npos) << log;
        EXPECT_TRUE(*m == *fresh);
        // The rebuilt model must also have replaced the bad entry on disk; if it had not, every
        // later run would convert again.
        ModelMesh reread;
        std::ifstream in(file, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_TRUE(deserialiseModel(bytes, reread));
    }
}

TEST(Models, WhatCannotBeHadSaysWhichModelAndWhy) {
    TestCatalogues t("errors");
    t.write("TestCat", "Creative Commons Attribution 3.0 license");
    // Each of these two catalogues fails for a single reason: this one has a sound model under a
    // refused licence, and the next a free licence over a file with no faces.
    t.write("Closed", "All rights reserved");
    t.write("Broken", "Public domain", "this is not an obj\n");
    ModelLibrary lib((t.dir / "cache").string(), std::make_shared<Catalogues>(t.dir.string(), "/nonexistent"));
    struct Case {
        const char* name;
        std::vector<const char*> words;
    };
    // Every listed word has to appear in the message, so it gives the model's name and the cause,
    // and for something not found also the package to install.
    const Case cases[] = {
        {"TestCat/chair", {"TestCat/chair", "not in its catalogue", kFurniturePackage}},
        {"Nowhere/bed", {"Nowhere/bed", "missing", kFurniturePackage}},
        {"Closed/wedge", {"Closed/wedge", "licence"}},
        {"Broken/wedge", {"Broken/wedge", "no triangles"}},
        {"no-slash", {"no-slash", "<catalogue>/<model id>"}},
        {"../etc/wedge", {"not a furniture catalogue name"}},
    };
    for (const Case& c : cases) {
        std::string error;
        // A failure here is a null result with the reason in the error string, not an exception.
        EXPECT_EQ(lib.load(c.name, error), nullptr) << c.name;
        for (const char* w : c.words) EXPECT_NE(error.find(w), std::string::npos) << c.name << ": " << error;
    }
}

TEST(Models, ThePackagesCataloguesAsInstalled) {
    Catalogues real;
    std::string error;
    if (!fs::exists(real.dir() + "/KatorLegaz.sh3f")) GTEST_SKIP() << "the furniture package is not installed";
    // The cache goes to a folder of this process's own, so the model is converted here and not
    // read from an entry some earlier run left.
    ModelLibrary lib((fs::temp_directory_path() / ("fm-models-real-" + std::to_string(::getpid()))).string());
    auto m = lib.load("KatorLegaz/trunk-large", error);
    ASSERT_NE(m, nullptr) << error;
    EXPECT_GT(m->triangles(), 100u);
    EXPECT_GE(m->lods.size(), 2u);
    // With no argument the count is that of the full level, and the last level is the coarsest.
    EXPECT_LT(m->triangles(m->lods.size() - 1), m->triangles());
    const ModelInfo* info = lib.catalogues().find("KatorLegaz/trunk-large", error);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->licence, "CC-BY-3.0-US");
    EXPECT_NE(lib.catalogues().find("BlendSwap-CC-0/armchair", error), nullptr) << error;
    EXPECT_EQ(lib.catalogues().find("BlendSwap-CC-0/armchair", error)->licence, "CC0-1.0");
    fs::remove_all(fs::temp_directory_path() / ("fm-models-real-" + std::to_string(::getpid())));
}

namespace {

struct ModelScene {
    engine::World world;
    // Builds a room holding one box and returns the scene without entering it. The extra text is
    // pasted right after the model's name, so it has to begin with a comma. The box is 0.6 high
    // and centred at 0.3, which puts its floor at y = 0.
    std::unique_ptr<engine::Scene> load(const std::string& model, const std::string& extra = "") {
        world.setAssetsDir(std::string(FM_SOURCE_DIR) + "/assets");
        engine::SceneLoader loader(world);
        return loader.loadText(R"({"name": "m", "objects": [
          {"name": "房间", "children": [
            {"name": "箱子", "tag": "hidingbox", "position": [0, 0.3, 0], "scale": [1.2, 0.6, 0.6], "components": [
              {"type": "MeshRenderer"}, {"type": "BoxCollider"}, {"type": "Model", "model": ")" + model + R"(")" + extra + R"(}]}]}]})",
                               "m", "models.json");
    }
};

}  // namespace

TEST(Models, AModelDrawsInItsObjectsBoxAndLeavesTheColliderAlone) {
    if (!fs::exists(Catalogues().dir() + "/KatorLegaz.sh3f")) GTEST_SKIP() << "the furniture package is not installed";
    ModelScene s;
    s.world.addSubsystem(std::make_unique<engine::Physics>(s.world));
    s.world.enterScene(s.load("KatorLegaz/trunk-large", R"(, "wear": 0.7)"));
    s.world.runFrame(0.02);
    engine::Object* box = s.world.find("箱子");
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->getComponent<engine::MeshRenderer>()->enabled()) << "the primitive gives way to the model";
    int parts = 0;
    engine::vec3 lo{1e9f}, hi{-1e9f};
    for (engine::Object* c : box->children()) {
        // The model adds its parts as children of the box under this one name; any other child is
        // not part of the drawing.
        if (c->name() != engine::Model::kPartName) continue;
        ++parts;
        auto* r = c->getComponent<engine::MeshRenderer>();
        ASSERT_FALSE(r->customMesh.empty());
        for (const auto& level : r->customMesh) EXPECT_NE(level, nullptr) << "an empty level would draw in full";
        // One vertex set a part: the coarser levels index the full level's.
        const auto& front = r->customMesh.front();
        for (size_t l = 1; l < r->customMesh.size(); ++l) {
            const auto& level = r->customMesh[l];
            // A level that repeats the full one has its own vertices, so the checks on shared
            // vertices do not apply to it.
            if (!level || level == front) continue;
            EXPECT_TRUE(level->vertices.empty());
            EXPECT_EQ(level->sharedVertices, front);
            // The corners index another mesh's vertices, so one out of range would read past the
            // end of that buffer.
            for (size_t i = 0; i < level->indices.size(); ++i) ASSERT_LT(level->indices[i], front->vertices.size());
        }
        // The parts are measured in world space, through their own transforms, so the bounds
        // include the fitting as well as the box's scale.
        const engine::mat4 m = c->localToWorld();
        for (const auto& v : r->customMesh.front()->vertices) {
            const engine::vec3 p = engine::vec3(m * engine::vec4(v.position, 1));
            lo = glm::min(lo, p), hi = glm::max(hi, p);
        }
    }
    EXPECT_GT(parts, 0);
    // Kept in proportion inside the 1.2 × 0.6 × 0.6 box, standing on its floor.
    EXPECT_NEAR(lo.y, 0.0f, 1e-3f);
    EXPECT_LE(hi.y, 0.6f + 1e-3f);
    EXPECT_LE(hi.x - lo.x, 1.2f + 1e-3f);
    EXPECT_LE(hi.z - lo.z, 0.6f + 1e-3f);
    // One scale for all three axes has to be the smallest of the three ratios, so at least one
    // side meets its limit exactly. The upper limits alone would also pass for a model drawn far
    // too small.
    EXPECT_TRUE(std::abs(hi.x - lo.x - 1.2f) < 1e-3f || std::abs(hi.y - lo.y - 0.6f) < 1e-3f ||
                std::abs(hi.z - lo.z - 0.6f) < 1e-3f)
        << "fills the box along its tightest side";
    engine::RaycastHit hit;
    // The ray runs through the middle of the box at half its height. It must report the box itself
    // and not one of the child parts, since its collider is the one the scene gave it.
    ASSERT_TRUE(s.world.subsystem<engine::Physics>()->raycast({0, 0.3f, -5}, {0, 0, 1}, 10, &hit));
    EXPECT_EQ(hit.object, box) << "the rules still find the box";
}

TEST(Models, AMissingModelStopsTheLoadNamingFileObjectFieldAndPackage) {
    ModelScene s;
    try {
        // The scene is only loaded, never entered, so the error has to come from the loader and
        // not from a later frame.
        s.load("KatorLegaz/no-such-thing");
        FAIL() << "loaded";
    } catch (const engine::SceneError& e) {
        EXPECT_EQ(e.file, "models.json");
        // The path runs from the root object down, which singles out the box even if another
        // object shared its name.
        EXPECT_EQ(e.objectPath, "房间/箱子");
        EXPECT_NE(e.field.find("model"), std::string::npos) << e.field;
        const std::string what = e.what();
        EXPECT_NE(what.find("KatorLegaz/no-such-thing"), std::string::npos) << what;
        EXPECT_NE(what.find(kFurniturePackage), std::string::npos) << what;
    }
}

TEST(Models, TheColliderAskedForWrapsTheModelAsDrawnNotItsBox) {
    if (!fs::exists(Catalogues().dir() + "/KatorLegaz.sh3f")) GTEST_SKIP() << "the furniture package is not installed";
    struct Case {
        const char* collider;
        bool hull, box;
    };
    // "round" gives neither a hull nor a box collider, so the ray below has to pass straight
    // through.
    const Case cases[] = {{"hull", true, false}, {"box", false, true}, {"round", false, false}};
    for (const Case& c : cases) {
        engine::World world;
        world.setAssetsDir(std::string(FM_SOURCE_DIR) + "/assets");
        world.addSubsystem(std::make_unique<engine::Physics>(world));
        engine::SceneLoader loader(world);
        // The trunk keeps its proportions in a box taller than itself: 0.41 high in a 0.6 box.
        world.enterScene(loader.loadText(std::string(R"({"name": "m", "objects": [
          {"name": "箱子", "position": [0, 0.3, 0], "scale": [1.2, 0.6, 0.6], "components": [
            {"type": "Model", "model": "KatorLegaz/trunk-large", "yaw": 90, "collider": ")") + c.collider + R"("}]}]})",
                                         "m", "models.json"));
        world.runFrame(0.02);
        engine::Object* box = world.find("箱子");
        ASSERT_NE(box, nullptr);
        auto* hull = box->getComponent<engine::HullCollider>();
        auto* boxCollider = box->getComponent<engine::BoxCollider>();
        EXPECT_EQ(hull != nullptr, c.hull) << c.collider;
        EXPECT_EQ(boxCollider != nullptr, c.box) << c.collider;
        engine::RaycastHit hit;
        const bool got = world.subsystem<engine::Physics>()->raycast({0, 5, 0}, {0, -1, 0}, 10, &hit);
        EXPECT_EQ(got, c.hull || c.box) << c.collider;
        engine::NavGeometry nav;
        world.subsystem<engine::Physics>()->collectNavGeometry(*world.scene(), nav);
        // Navigation is built from the same colliders the ray tests, so it has faces exactly when
        // the ray hits.
        EXPECT_EQ(nav.triangles.empty(), !got) << c.collider << ": the navigation mesh goes round what the player bumps into";
        if (!got) continue;
        // The highest vertex drawn, taken over the full level of each part. A collider wrapped
        // round the object's box would be met at 0.6, well outside the 0.02 allowed from the
        // trunk's top near 0.41.
        float top = -1e9f;
        for (engine::Object* part : box->children())
            if (part->name() == engine::Model::kPartName) {
                const engine::mat4 m = part->localToWorld();
                for (const auto& v : part->getComponent<engine::MeshRenderer>()->customMesh.front()->vertices)
                    top = std::max(top, (m * engine::vec4(v.position, 1)).y);
            }
        EXPECT_LT(top, 0.5f) << "the trunk is lower than its box";
        EXPECT_NEAR(hit.point.y, top, 0.02f) << c.collider;
        if (hull) {
            // The hull's points are capped, however many vertices the model has.
            EXPECT_LE(hull->points.size(), engine::ModelMesh::kMaxHullPoints);
            engine::vec3 lo, hi;
            hull->worldBounds(lo, hi);
            EXPECT_GT(lo.x, -0.61f);
            EXPECT_LT(hi.x, 0.61f);
            EXPECT_GT(lo.y, -0.01f);
            // Turned a quarter: the trunk's length lies along the box's depth, so it is no wider than 0.6.
            EXPECT_LT(hi.z - lo.z, 1.21f);
            EXPECT_LT(hi.x - lo.x, 0.61f);
        }
    }
}

// Once drawn, a model's own geometry is let go; every later instance, in this world or another,
// still draws the same parts and gets the same collider.
TEST(Models, ADrawnModelLetsGoOfItsGeometryAndLaterCopiesStillDraw) {
    if (!fs::exists(Catalogues().dir() + "/KatorLegaz.sh3f")) GTEST_SKIP() << "the furniture package is not installed";
    // Collects the full-detail mesh of each part as shared pointers, so a later comparison is of
    // identity and not of content.
    auto partsOf = [](engine::World& world) {
        std::vector<std::shared_ptr<const engine::MeshData>> out;
        for (engine::Object* c : world.find("箱子")->children())
            if (c->name() == engine::Model::kPartName) out.push_back(c->getComponent<engine::MeshRenderer>()->customMesh.front());
        return out;
    };
    size_t hullPoints = 0;
    // Held across both rounds, which keeps the first meshes alive. Their addresses cannot be
    // reused, so an equal pointer in the second round means the same mesh.
    std::vector<std::shared_ptr<const engine::MeshData>> first;
    // Each round has a world of its own that is gone before the next begins, so what the second
    // round finds ready must be kept outside any world.
    for (int round = 0; round < 2; ++round) {
        ModelScene s;
        s.world.addSubsystem(std::make_unique<engine::Physics>(s.world));
        s.world.enterScene(s.load("KatorLegaz/trunk-large", R"(, "collider": "hull")"));
        s.world.runFrame(0.02);
        const auto parts = partsOf(s.world);
        ASSERT_FALSE(parts.empty());
        for (const auto& p : parts) {
            ASSERT_NE(p, nullptr);
            EXPECT_FALSE(p->vertices.empty());
            EXPECT_FALSE(p->indices.empty());
        }
        auto* hull = s.world.find("箱子")->getComponent<engine::HullCollider>();
        ASSERT_NE(hull, nullptr);
        EXPECT_FALSE(hull->points.empty()) << "round " << round;
        if (round == 0) {
            first = parts;
            hullPoints = hull->points.size();
        } else {
            EXPECT_EQ(parts, first) << "the second world draws the parts the first one built";
            EXPECT_EQ(hull->points.size(), hullPoints);
        }
        std::string error;
        // The shared library hands back the model it already holds and does not read it again,
        // which is why its arrays can be seen empty here.
        auto mesh = engine::ModelLibrary::shared().load("KatorLegaz/trunk-large", error);
        ASSERT_NE(mesh, nullptr) << error;
        EXPECT_TRUE(mesh->positions.empty() && mesh->normals.empty() && mesh->uvs.empty());
        // Clearing a vector keeps its memory; a capacity of zero shows the memory was given back.
        EXPECT_EQ(mesh->positions.capacity(), 0u) << "emptied, not just cleared";
        for (const auto& lod : mesh->lods) EXPECT_EQ(lod.indices.capacity(), 0u);
        EXPECT_FALSE(mesh->lods.front().parts.empty()) << "the part colours stay for later copies";
        // The hull points must stay, because every later copy that asks for a hull collider gets
        // its points from them once the positions are gone.
        EXPECT_FALSE(mesh->hull.empty());
    }
}
