// The procedural surfaces (wood, plaster, wallpaper, tiles, stone, metal, fabric, grass) baked once
// into tiling, mipmapped pictures: the lit shader then pays a fetch per pixel instead of several
// noise sums, and the mips keep fine grain from shimmering in the distance. Water moves, so it
// stays drawn in the shader.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/components.h"

namespace engine {

// One baked surface. Each texel: R albedo factor / 2, G gloss factor / 2, B the amount mixed
// towards `mixTint * albedo + mixColor` (yellowed paper, rust), A height / 2 + 1/4. The picture
// repeats every `period` units of the pattern's coordinates (world metres times the tiling).
struct BakedSurface {
    int width = 0, height = 0;
    vec2 period{1};
    std::vector<std::vector<uint8_t>> levels;  // RGBA8, level 0 first, down to 1×1
    vec3 mixTint{0}, mixColor{0};
    float mixLit = 0;  // how far the mix also takes gloss and metal to 0.1 (rust is dull)
    // Joints drawn by the shader over the picture, as wide as a pixel at least so planks and tiles
    // stay apart in the distance: cell width and height (0: none), each row's shift times a hash
    // of the row, rows per period; at a joint: albedo and gloss factors, height; the line's soft
    // edge: from, width, width in pixels.
    vec4 grid{0}, gridLine{1, 1, 0, 0}, gridEdge{0};
};

// True for the kinds drawn from a baked picture.
bool isBakedSurface(SurfaceKind kind);

// The picture's size and period and how the shader combines it; no pixels.
BakedSurface surfaceLayout(SurfaceKind kind);

// Bakes `kind`'s picture with every level (`size` overrides the picture's side, for tests).
BakedSurface bakeSurface(SurfaceKind kind, int size = 0);

// The material's gloss and metal as the baked picture expects them: a surface that sets or raises
// them (metal is shiny, fabric is dull) has them set here, so the shader's path is the same for all.
void bakedMaterialTerms(SurfaceKind kind, float& gloss, float& metal);

// The baked picture from the cache folder when a whole entry of the same recipe is there, else
// baked and stored (a folder that cannot be written only costs the bake next time). `cacheDir`
// empty: the user's cache folder ($XDG_CACHE_HOME or ~/.cache)/five-mornings/surfaces.
BakedSurface loadOrBakeSurface(SurfaceKind kind, const std::string& cacheDir = {});

// The cache's entry format, exposed for tests: false when the bytes are not a whole entry of `kind`.
std::vector<uint8_t> encodeBakedSurface(const BakedSurface& s);
bool decodeBakedSurface(SurfaceKind kind, const std::vector<uint8_t>& bytes, BakedSurface& out);

}  // namespace engine
