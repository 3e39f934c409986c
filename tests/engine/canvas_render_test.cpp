// The canvas on screen: a fade panel at alpha 1 blacks the frame out, Chinese text draws glyphs.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <filesystem>
#include <string>


namespace fs = std::filesystem;

namespace {

// Pixels are stored row by row with three bytes each, so pixel (x, y) starts at 3 * (y * w + x).
// The mean runs over the three channels of a rectangle that excludes x1 and y1; it does no bounds
// check, so the rectangle must lie inside the picture.
struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> px;
    double mean(int x0, int y0, int x1, int y1) const {
        double s = 0;
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x, ++n) s += px[size_t(3 * (y * w + x))] + px[size_t(3 * (y * w + x) + 1)] + px[size_t(3 * (y * w + x) + 2)];
        return n ? s / (3.0 * n) : 0;
    }
};

// Runs the game as a separate headless process and reads back its screenshot. If the run or the
// decoding fails, px stays empty.
Picture shoot(const fs::path& dir, const std::string& scene) {
    const fs::path out = dir / (scene + ".png");
    const std::string cmd = std::string(FM_GAME_BINARY) + " --scene-dir " FM_SOURCE_DIR "/tests/scenes --headless --scene " + scene + " --size 320x180 --frames 3 --settings-dir " +
                            (dir / "s").string() + " --screenshot " + out.string() + " >/dev/null 2>&1";
    Picture p;
    if (std::system(cmd.c_str()) != 0) return p;
    int n;
    // The last argument forces three channels whatever the PNG holds, which the indexing in mean
    // depends on.
    unsigned char* data = stbi_load(out.string().c_str(), &p.w, &p.h, &n, 3);
    if (data) p.px.assign(data, data + size_t(p.w * p.h * 3));
    stbi_image_free(data);
    return p;
}

TEST(CanvasRender, AFadePanelAtAlphaOneMakesTheFrameBlackAndChineseTextDraws) {
    const fs::path dir = fs::temp_directory_path() / ("fm-canvas-" + std::to_string(::getpid()));
    const Picture open = shoot(dir, "fade_test_open"), closed = shoot(dir, "fade_test");
    fs::remove_all(dir);
    // A failed run leaves the width at 0, and stopping here keeps mean from reading an empty
    // buffer.
    ASSERT_EQ(open.w, 320);
    ASSERT_EQ(closed.w, 320);
    EXPECT_GT(open.mean(140, 70, 180, 110), 60) << "the lit box shows through a clear panel";
    EXPECT_LT(closed.mean(0, 0, 320, 120), 2) << "an opaque panel blacks out everything above the text line";
    // The caption sits in the bottom 60 pixels, over the black: its glyphs light some pixels.
    EXPECT_GT(closed.mean(100, 125, 220, 175), 8) << "the caption's glyphs are drawn";
}

}  // namespace
