// Texture: an RGBA picture in memory (loaded from a PNG or made in code), uploaded by the renderer
// on first use; writePng for screenshots.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct Texture {
    std::string name;
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // RGBA8, top row first
    uint64_t version = 1;         // bump after editing the pixels so the GPU copy follows
    // A picture kept encoded until something draws it (headless runs never pay for decoding):
    // fills width, height and pixels on first use.
    std::function<void(Texture&)> decode;

    // Null with `error` set when the file is missing or not a picture.
    static std::shared_ptr<Texture> loadFile(const std::string& path, std::string& error);
};

// The next level of a mip chain, max(1, side / 2) on each side: every pixel the rounded mean of
// the 2×2 block it covers (clamped at an edge of one pixel). RGBA8, rows in the source's order.
std::vector<uint8_t> halvedPicture(const uint8_t* rgba, int width, int height, int& outWidth, int& outHeight);

// Rows top first, RGBA8.
bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, std::string& error);

}  // namespace engine
