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

#include <cstdint>
#include <filesystem>

#include "engine/core/json_text.h"

namespace engine {

namespace {
// Far above any picture of ours and within what every GL takes.
constexpr int kMaxTextureSide = 8192;
}  // namespace

std::shared_ptr<Texture> Texture::loadFile(const std::string& path, std::string& error) {
    std::string bytes, why;
    if (!readTextFile(path, bytes, why, kMaxTextFileBytes)) {
        error = path + ": " + (why == "does not exist" ? std::string("no such file") : why);
        return nullptr;
    }
    // The picture's size comes from its header: checked before anything that large is made.
    int w = 0, h = 0, n = 0;
    const auto* raw = reinterpret_cast<const stbi_uc*>(bytes.data());
    if (bytes.size() > size_t(INT32_MAX) || !stbi_info_from_memory(raw, int(bytes.size()), &w, &h, &n)) {
        error = path + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "not a picture");
        return nullptr;
    }
    if (w <= 0 || h <= 0 || w > kMaxTextureSide || h > kMaxTextureSide) {
        error = path + ": " + std::to_string(w) + "x" + std::to_string(h) + " is larger than a texture may be (" +
                std::to_string(kMaxTextureSide) + "x" + std::to_string(kMaxTextureSide) + ")";
        return nullptr;
    }
    unsigned char* data = stbi_load_from_memory(raw, int(bytes.size()), &w, &h, &n, 4);
    if (!data) {
        error = path + ": " + stbi_failure_reason();
        return nullptr;
    }
    auto t = std::make_shared<Texture>();
    t->name = std::filesystem::path(path).stem().string();
    t->width = w;
    t->height = h;
    t->pixels.assign(data, data + size_t(w) * size_t(h) * 4);
    stbi_image_free(data);
    return t;
}

bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, std::string& error) {
    if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * size_t(height) * 4) {
        error = "no frame to write";
        return false;
    }
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace engine
