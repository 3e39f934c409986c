// Baked surface pictures: they tile without a seam, carry a whole mip chain, and the cache keeps
// only whole entries of the current recipe.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/render/surface_bake.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

const SurfaceKind kBaked[] = {SurfaceKind::Wood,  SurfaceKind::Plaster, SurfaceKind::Wallpaper, SurfaceKind::Tiles,
                              SurfaceKind::Stone, SurfaceKind::Metal,   SurfaceKind::Fabric,    SurfaceKind::Grass};

// Mean change of every channel from one column (or row) to the next, averaged down the picture:
// the largest of these inside, and the one across the edge where the picture wraps round.
void steps(const std::vector<uint8_t>& px, int w, int h, bool alongX, double& inside, double& seam) {
    auto at = [&](int x, int y, int c) { return int(px[(size_t(y) * size_t(w) + size_t(x)) * 4 + size_t(c)]); };
    const int n = alongX ? w : h, m = alongX ? h : w;
    inside = 0;
    for (int i = 0; i < n; ++i) {
        const int next = (i + 1) % n;
        double sum = 0;
        for (int j = 0; j < m; ++j)
            for (int c = 0; c < 4; ++c) sum += std::abs(alongX ? at(i, j, c) - at(next, j, c) : at(j, i, c) - at(j, next, c));
        sum /= m * 4;
        if (next == 0) seam = sum;
        else inside = std::max(inside, sum);
    }
}

}  // namespace

TEST(SurfaceBakeTest, EveryPictureTilesWithoutASeamAndVaries) {
    for (SurfaceKind k : kBaked) {
        SCOPED_TRACE(int(k));
        const BakedSurface s = bakeSurface(k, 128);
        ASSERT_EQ(s.width, 128);
        ASSERT_FALSE(s.levels.empty());
        for (bool alongX : {true, false}) {
            double inside = 0, seam = 0;
            steps(s.levels[0], s.width, s.height, alongX, inside, seam);
            EXPECT_GT(inside, 0.1) << "a flat picture";
            // A lattice that did not wrap would jump at the edge by more than anywhere inside.
            EXPECT_LE(seam, inside * 1.1) << (alongX ? "across x" : "across y");
        }
    }
}

TEST(SurfaceBakeTest, MipsReachOnePixelAndKeepTheMeanAndPlainKindsBakeNothing) {
    const BakedSurface s = bakeSurface(SurfaceKind::Plaster, 64);
    ASSERT_EQ(s.levels.size(), 7u);  // 64 .. 1
    EXPECT_EQ(s.levels.back().size(), 4u);
    double mean = 0;
    for (size_t i = 0; i < s.levels[0].size(); i += 4) mean += s.levels[0][i];
    mean /= double(s.levels[0].size() / 4);
    EXPECT_NEAR(double(s.levels.back()[0]), mean, 3.0);
    // Plaster's albedo factor stays near 1 (stored halved), so a plastered wall keeps its colour.
    EXPECT_NEAR(mean / 255.0 * 2.0, 0.9, 0.15);

    for (SurfaceKind k : {SurfaceKind::Plain, SurfaceKind::Water}) {
        EXPECT_FALSE(isBakedSurface(k));
        EXPECT_TRUE(bakeSurface(k).levels.empty());
    }
}

TEST(SurfaceBakeTest, MaterialTermsTakeWhatEachSurfaceSetsOrRaises) {
    struct Case {
        SurfaceKind kind;
        float gloss, metal, wantGloss, wantMetal;
    } cases[] = {
        {SurfaceKind::Metal, 0.2f, 0.1f, 0.55f, 0.8f}, {SurfaceKind::Metal, 0.9f, 1.0f, 0.9f, 1.0f},
        {SurfaceKind::Tiles, 0.2f, 0.0f, 0.7f, 0.0f},  {SurfaceKind::Fabric, 0.8f, 0.3f, 0.03f, 0.3f},
        {SurfaceKind::Grass, 0.8f, 0.0f, 0.04f, 0.0f}, {SurfaceKind::Wood, 0.4f, 0.2f, 0.4f, 0.2f},
    };
    for (const Case& c : cases) {
        float g = c.gloss, m = c.metal;
        bakedMaterialTerms(c.kind, g, m);
        EXPECT_FLOAT_EQ(g, c.wantGloss) << int(c.kind);
        EXPECT_FLOAT_EQ(m, c.wantMetal) << int(c.kind);
    }
}

TEST(SurfaceBakeTest, CacheEntriesRoundTripAndDamagedOnesAreBakedAgain) {
    const BakedSurface s = bakeSurface(SurfaceKind::Grass);
    const std::vector<uint8_t> bytes = encodeBakedSurface(s);
    BakedSurface back;
    ASSERT_TRUE(decodeBakedSurface(SurfaceKind::Grass, bytes, back));
    EXPECT_EQ(back.levels, s.levels);
    EXPECT_EQ(back.period, s.period);
    // Another kind's layout, a cut entry and a flipped byte are all refused.
    EXPECT_FALSE(decodeBakedSurface(SurfaceKind::Wood, bytes, back));
    EXPECT_FALSE(decodeBakedSurface(SurfaceKind::Grass, std::vector<uint8_t>(bytes.begin(), bytes.end() - 9), back));
    std::vector<uint8_t> flipped = bytes;
    flipped[flipped.size() / 2] ^= 0x40;
    EXPECT_FALSE(decodeBakedSurface(SurfaceKind::Grass, flipped, back));

    const fs::path dir = fs::temp_directory_path() / ("fm-surface-cache-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "grass-0123456789abcdef.fms") << "an older recipe's entry";
    std::ofstream(dir / "grassland-0123456789abcdef.fms") << "another surface's";
    const BakedSurface first = loadOrBakeSurface(SurfaceKind::Grass, dir.string());
    EXPECT_EQ(first.levels, s.levels);
    // The older recipe's entry is gone; what is not this surface's stays.
    EXPECT_FALSE(fs::exists(dir / "grass-0123456789abcdef.fms"));
    EXPECT_TRUE(fs::exists(dir / "grassland-0123456789abcdef.fms"));
    fs::remove(dir / "grassland-0123456789abcdef.fms");
    ASSERT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}), 1);
    const fs::path file = fs::directory_iterator(dir)->path();
    EXPECT_EQ(fs::file_size(file), bytes.size());
    // A damaged entry is not read: the picture is baked again and the entry written whole.
    {
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(100);
        f.put('\x7f');
    }
    EXPECT_EQ(loadOrBakeSurface(SurfaceKind::Grass, dir.string()).levels, s.levels);
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> again((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(again, bytes);
    fs::remove_all(dir);
}
