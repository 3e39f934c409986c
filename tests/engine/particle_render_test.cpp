// Particle systems reach the screen: smoke and embers brighten the dark above their emitters.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// Mean brightness (0..255) of a rectangle of a PNG written by the game.
double brightness(const fs::path& png, int x0, int y0, int x1, int y1) {
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(png.string().c_str(), &w, &h, &n, 3);
    if (!px) return -1;
    double sum = 0;
    int count = 0;
    for (int y = y0; y < y1 && y < h; ++y)
        for (int x = x0; x < x1 && x < w; ++x, ++count) {
            const unsigned char* p = px + 3 * (y * w + x);
            sum += (p[0] + p[1] + p[2]) / 3.0;
        }
    stbi_image_free(px);
    return count ? sum / count : -1;
}

double shoot(int frames, const fs::path& out) {
    const std::string cmd = std::string(FM_GAME_BINARY) + " --scene-dir " FM_SOURCE_DIR "/tests/scenes --headless --scene particle_test --size 320x180 --frames " +
                            std::to_string(frames) + " --settings-dir " + (out.parent_path() / "s").string() +
                            " --screenshot " + out.string() + " >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) return -1;
    // The smoke rises above the left emitter, the embers above the right one.
    return brightness(out, 100, 40, 150, 110) + brightness(out, 170, 30, 220, 110);
}

TEST(ParticleRender, SmokeAndEmbersShowAboveTheirEmitters) {
    const fs::path dir = fs::temp_directory_path() / ("fm-particles-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const double before = shoot(1, dir / "a.png");
    const double after = shoot(90, dir / "b.png");
    fs::remove_all(dir);
    ASSERT_GE(before, 0);
    EXPECT_GT(after, before + 10) << "before " << before << ", after " << after;
}

}  // namespace
