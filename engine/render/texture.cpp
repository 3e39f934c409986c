// Texture loading and PNG writing (the one home of the stb implementations).
#include "engine/render/texture.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image.h>
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include <algorithm>
#include <cstdint>
#include <filesystem>

#include "engine/core/json_text.h"

namespace engine {

namespace {
// Far above any picture of ours and within what every GL takes.
constexpr int kMaxTextureSide = 8192;
}  // namespace

// On failure returns null and leaves the reason, led by the path, in `error`.
std::shared_ptr<Texture> Texture::loadFile(const std::string& path, std::string& error) {
    std::string bytes, why;
    if (!readTextFile(path, bytes, why, kMaxTextFileBytes)) {
        error = path + ": " + (why == "does not exist" ? std::string("no such file") : why);
        return nullptr;
    }
    // The picture's size comes from its header: checked before anything that large is made.
    int w = 0, h = 0, n = 0;
    const auto* raw = reinterpret_cast<const stbi_uc*>(bytes.data());
    // stb takes the length as an int, so longer input is refused before the cast. In that case stb
    // was not called and may have no reason to give, which the fallback text covers.
    if (bytes.size() > size_t(INT32_MAX) || !stbi_info_from_memory(raw, int(bytes.size()), &w, &h, &n)) {
        error = path + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "not a picture");
        return nullptr;
    }
    if (w <= 0 || h <= 0 || w > kMaxTextureSide || h > kMaxTextureSide) {
        error = path + ": " + std::to_string(w) + "x" + std::to_string(h) + " is larger than a texture may be (" +
                std::to_string(kMaxTextureSide) + "x" + std::to_string(kMaxTextureSide) + ")";
        return nullptr;
    }
    // The final 4 asks for RGBA whatever the file holds; n still reports the file's own channel
    // count.
    unsigned char* data = stbi_load_from_memory(raw, int(bytes.size()), &w, &h, &n, 4);
    if (!data) {
        error = path + ": " + stbi_failure_reason();
        return nullptr;
    }
    auto t = std::make_shared<Texture>();
    // The name is the file's name without folder and extension: a/wall.png becomes wall.
    t->name = std::filesystem::path(path).stem().string();
    t->width = w;
    t->height = h;
    t->pixels.assign(data, data + size_t(w) * size_t(h) * 4);
    // The pixels were copied above; stb's buffer is ours to free.
    stbi_image_free(data);
    return t;
}

// Averages blocks of 2x2 texels, each channel by itself. No side goes below 1, so repeated calls
// end at 1x1, where the caller must stop. The last row or column of an odd side above 1 is left
// out: 5 texels become 2, made from the first 4.
std::vector<uint8_t> halvedPicture(const uint8_t* rgba, int width, int height, int& outWidth, int& outHeight) {
    outWidth = std::max(1, width / 2);
    outHeight = std::max(1, height / 2);
    std::vector<uint8_t> out(size_t(outWidth) * size_t(outHeight) * 4);
    const size_t row = size_t(width) * 4;
    for (int y = 0; y < outHeight; ++y) {
        // The clamp matters when a side is already 1: both samples then read the same row or
        // column, so 1x4 becomes 1x2.
        const uint8_t* r0 = rgba + size_t(std::min(2 * y, height - 1)) * row;
        const uint8_t* r1 = rgba + size_t(std::min(2 * y + 1, height - 1)) * row;
        uint8_t* o = out.data() + size_t(y) * size_t(outWidth) * 4;
        for (int x = 0; x < outWidth; ++x) {
            const size_t a = size_t(std::min(2 * x, width - 1)) * 4, b = size_t(std::min(2 * x + 1, width - 1)) * 4;
            // Adding 2 rounds to nearest instead of down: 0, 0, 1, 1 gives 1 rather than 0, so
            // small pictures don't darken level by level.
            for (int c = 0; c < 4; ++c) o[size_t(x) * 4 + size_t(c)] = uint8_t((r0[a + size_t(c)] + r0[b + size_t(c)] + r1[a + size_t(c)] + r1[b + size_t(c)] + 2) / 4);
        }
    }
    return out;
}

bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, std::string& error) {
    // A longer buffer is accepted and its tail ignored; a shorter one would be read past its end.
    if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * size_t(height) * 4) {
        error = "no frame to write";
        return false;
    }
    // The last argument is the bytes per row: rows must follow each other without padding.
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace engine
