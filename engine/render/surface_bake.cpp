// The surfaces' recipes, written with the lattice of every noise wrapped at the picture's period so
// the picture tiles without a seam; each frequency is rounded to a whole number of cells (or
// waves) per period, a few percent off at most.
#include "engine/render/surface_bake.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include <unistd.h>

#include "engine/core/state_hash.h"
#include "engine/render/texture.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

// Flooring makes negative input wrap upwards: -0.25 gives 0.75, not -0.25. The vector forms do the
// same per component.
float fract(float x) { return x - std::floor(x); }
vec2 fract(vec2 v) { return v - glm::floor(v); }
vec3 fract(vec3 v) { return v - glm::floor(v); }
// The edges may be given in falling order: smooth(0.24, 0.2, x) is 1 up to x = 0.2 and 0 from x =
// 0.24 on. They must differ, since their difference is the divisor.
float smooth(float a, float b, float x) {
    const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}
float mix(float a, float b, float t) { return a + (b - a) * t; }

// Depends on nothing but its argument, so equal lattice cells get equal values. The tiling rests
// on that: cells are wrapped before they are hashed.
float hash12(vec2 p) {
    vec3 p3 = fract(vec3(p.x, p.y, p.x) * 0.1031f);
    p3 += glm::dot(p3, vec3(p3.y, p3.z, p3.x) + 33.33f);
    return fract((p3.x + p3.y) * p3.z);
}
// Two values per cell, which stone() uses as the position of the cell's point.
vec2 hash22(vec2 p) {
    vec3 p3 = fract(vec3(p.x, p.y, p.x) * vec3(0.1031f, 0.1030f, 0.0973f));
    p3 += glm::dot(p3, vec3(p3.y, p3.z, p3.x) + 33.33f);
    return fract((vec2(p3.x, p3.x) + vec2(p3.y, p3.z)) * vec2(p3.z, p3.y));
}
// A modulo that also holds below zero: with 7 cells, 7 becomes 0 and -1 becomes 6. `cells` must be
// whole and not zero.
vec2 wrap(vec2 i, vec2 cells) { return i - cells * glm::floor(i / cells); }

// Value noise on a lattice that repeats every `cells` cells.
float vnoise(vec2 p, vec2 cells) {
    // The eased weight u has zero slope at the lattice lines, so neighbouring cells meet without a
    // crease.
    const vec2 i = glm::floor(p), f = p - i, u = f * f * (3.0f - 2.0f * f);
    // Each corner is wrapped on its own, after the step of one: the far corner of the last cell is
    // then the near corner of cell 0, which closes the seam.
    const float a = hash12(wrap(i, cells)), b = hash12(wrap(i + vec2(1, 0), cells));
    const float c = hash12(wrap(i + vec2(0, 1), cells)), d = hash12(wrap(i + vec2(1, 1), cells));
    return mix(mix(a, b, u.x), mix(c, d, u.x), u.y);
}
// Four octaves weighing 0.5, 0.25, 0.125 and 0.0625, so the sum stays below 0.9375 rather than 1.
// Thresholds applied to it, such as those for stains and rust, are to be read on that scale.
float fbm(vec2 p, vec2 cells) {
    float s = 0, a = 0.5f;
    for (int i = 0; i < 4; ++i) {
        s += a * vnoise(p, cells);
        // Position and cell count must double together, or the octave would no longer repeat over
        // the same period. The added shift is constant, so it moves the octave without breaking
        // the repeat.
        p = p * 2.0f + vec2(17.1f, 3.7f);
        cells *= 2.0f;
        a *= 0.5f;
    }
    return s;
}

// Cells of a noise of `freq` per unit over `period`, at least one.
vec2 cellsOver(vec2 period, vec2 freq) { return glm::max(glm::round(period * freq), vec2(1)); }
// Scales uv so that one period covers a whole number of cells: a period of 2.1 at frequency 7 asks
// for 14.7 cells and gets 15. `offset` is counted in cells and picks another part of the lattice,
// so two sums in one recipe don't coincide.
float fbmAt(vec2 uv, vec2 period, vec2 freq, vec2 offset = vec2(0)) {
    const vec2 cells = cellsOver(period, freq);
    return fbm(uv * cells / period + offset, cells);
}
float vnoiseAt(vec2 uv, vec2 period, vec2 freq) {
    const vec2 cells = cellsOver(period, freq);
    return vnoise(uv * cells / period, cells);
}
// An angular frequency near `freq` with a whole number of waves over `period`.
float wavesOver(float period, float freq) {
    // For example, a period of 2.16 at frequency 90 holds 30.9 waves; 31 are used, which makes the
    // frequency about 90.2. At least one wave is kept, so the result is never zero.
    const float waves = std::max(1.0f, std::round(period * freq / 6.2831853f));
    return waves * 6.2831853f / period;
}
// 1 while detail of this angular frequency spans several texels, fading out before it nears one.
float resolved(float freq, float px) { return 1 - smooth(0.8f, 2.4f, freq * px); }

// What a recipe returns for one point. The defaults leave a material as it is: factors of 1, no
// mix, no height. bakeSurface stores albedo and gloss up to 2 and height from -0.5 to 1.5;
// anything beyond is clamped.
struct Texel {
    float albedo = 1, gloss = 1, mix = 0, height = 0;
};

// Planks in rows, each row shifted, with grain and rings.
Texel wood(vec2 uv, vec2 per, float px) {
    // These sizes, the 3.0 of the row shift below and the row count are repeated in
    // surfaceLayout's `grid`, from which the joints are drawn. Change them together, or the joints
    // leave the edges of the planks.
    const float w = 0.18f, plank = 1.4f;
    const float rows = std::round(per.y / w), cols = std::round(per.x / plank);
    const float row = std::floor(uv.y / w);
    // The row's number within the period, so that a row and its repeat get the same shift and the
    // same planks.
    const float rowW = row - rows * std::floor(row / rows);
    const float u = uv.x + hash12(vec2(rowW, 3.1f)) * 3.0f;
    const float col = std::floor(u / plank);
    // The column is wrapped like the row: a plank that crosses the picture's edge keeps one id,
    // and so one shade, on both sides.
    const float id = hash12(vec2(rowW, col - cols * std::floor(col / cols)));
    // Few cells along the plank and many across it (4 by 73 per period) stretch the noise into
    // fibres, and the id moves each plank to its own stretch. Detail too fine for the texels fades
    // to 0.5, the middle value, so brightness holds. At the layout's size px is 2.8 / 256 =
    // 0.0109, 150 * px is 1.64, and about 46% of the grain's contrast is left.
    const float grain = mix(0.5f, fbmAt(vec2(u, uv.y), per, vec2(1.3f, 34), vec2(id * 9, 0)), resolved(150, px));
    // Whole waves across the rows, bent by a noise of up to some 9 radians that tiles as well, so
    // the rings wander yet still meet at the seam.
    const float rings = 0.5f + 0.5f * std::sin(uv.y * wavesOver(per.y, 90) + fbmAt(vec2(u, uv.y), per, vec2(0.7f, 5), vec2(0, id)) * 10) *
                                   resolved(120, px);
    // The joints are drawn by the shader (gridLine), sharp at any distance.
    return {(0.72f + 0.45f * id) * (0.75f + 0.35f * grain) * mix(0.82f, 1, rings), 0.8f + 0.4f * grain, 0, grain * 0.15f};
}

// Soft blotches and old stains.
Texel plaster(vec2 uv, vec2 per, float) {
    const float n1 = fbmAt(uv, per, vec2(5)), n2 = fbmAt(uv, per, vec2(0.7f), vec2(7));
    // Stains only darken, by up to 30%, and only where the broad noise n2 passes 0.55.
    return {(0.88f + 0.16f * n1) * (1 - 0.3f * smooth(0.55f, 0.85f, n2)), 1, 0, n1 * 0.4f};
}

// Stripes and a faded motif, yellowed in patches.
Texel wallpaper(vec2 uv, vec2 per, float) {
    // The period in surfaceLayout must stay a whole multiple of this pitch across and of 1.6 times
    // it down: 2.08 / 0.16 = 13 and 2.048 / 0.256 = 8.
    const float p = 0.16f;
    const float s = fract(uv.x / p);
    // Rising edge minus falling edge: a soft band around the middle fifth of each pitch.
    const float stripe = smooth(0.40f, 0.44f, s) - smooth(0.56f, 0.60f, s);
    const vec2 c = fract(vec2(uv.x / p, uv.y / (p * 1.6f))) - 0.5f;
    const float ang = std::atan2(c.y, c.x);
    const float d = glm::length(c * vec2(1, 0.7f));
    // The cosine moves the outer edge in and out six times a turn, which gives six lobes. The
    // second factor cuts a hole in the centre, empty within 0.03 and full from 0.06.
    const float motif = smooth(0.24f, 0.2f, d + 0.04f * std::cos(ang * 6)) * (1 - smooth(0.06f, 0.03f, d));
    const float stain = fbmAt(uv, per, vec2(1.3f), vec2(2));
    // Taking the larger of stripe and motif keeps their crossings from being darkened twice.
    return {mix(1, 0.7f, std::max(stripe * 0.8f, motif)) * (0.8f + 0.25f * stain), 1, smooth(0.5f, 0.8f, stain) * 0.6f, motif * 0.2f};
}

// Tiles of a little varying shade, dirty; the shader's gloss arrives raised to at least 0.7.
Texel tiles(vec2 uv, vec2 per, float) {
    // The same tile size as in surfaceLayout's `grid`; the shades here and the grout drawn there
    // must share their edges.
    const float t = 0.3f;
    const vec2 tilesOver = glm::round(per / t);
    const float id = hash12(wrap(glm::floor(uv / t), tilesOver));
    const float dirt = fbmAt(uv, per, vec2(3));
    // The grout is drawn by the shader (gridLine).
    return {(0.88f + 0.18f * id) * (0.9f + 0.15f * dirt), 1, 0, 0};
}

// Irregular blocks with dark cracks: Voronoi distances (nearest, second nearest) and the nearest
// cell's id.
Texel stone(vec2 uv, vec2 per, float) {
    const float size = 0.35f;
    const vec2 cells = glm::round(per / size);
    const vec2 p = uv / size, i = glm::floor(p), f = p - i;
    // Points of the 3 by 3 neighbourhood lie less than 3 cells away, so 8 is replaced at once.
    float d1 = 8, d2 = 8, id = 0;
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x) {
            const vec2 g{float(x), float(y)};
            // The hash takes the wrapped cell, but the distance below uses the unwrapped step g. A
            // block over the seam thus has its repeat's shape and is still measured from where it
            // lies.
            const vec2 cell = wrap(i + g, cells);
            const float d = glm::length(g + hash22(cell) - f);
            if (d < d1) {
                // The old nearest moves down to second before it is replaced, and the id follows
                // the nearest point.
                d2 = d1, d1 = d, id = hash12(cell);
            } else if (d < d2) {
                d2 = d;
            }
        }
    // Zero where two points are equally near, which is the line between two blocks; it grows
    // towards a block's middle. Below 0.02 the crack is at its darkest, 35% of the block's shade.
    const float border = d2 - d1;
    return {(0.7f + 0.45f * id) * (0.8f + 0.3f * fbmAt(uv, per, vec2(7))) * mix(0.35f, 1, smooth(0.02f, 0.1f, border)), 1, 0,
            smooth(0, 0.15f, border) + fbmAt(uv, per, vec2(9)) * 0.2f};
}

// Brushed, with rust blooms; gloss and metal arrive raised to a metal's.
Texel metal(vec2 uv, vec2 per, float px) {
    const float n = mix(0.5f, vnoiseAt(uv, per, vec2(2, 280)), resolved(280, px));
    // Goes out as the mix amount: surfaceLayout gives this kind a brown `mixColor` and a full
    // `mixLit`, so rust replaces the colour and dulls the shine.
    const float rust = smooth(0.6f, 0.8f, fbmAt(uv, per, vec2(2.5f), vec2(4)));
    return {0.85f + 0.2f * n, 0.85f + 0.2f * n, rust, n * 0.1f + rust * 0.3f};
}

// A fine weave and worn patches.
Texel fabric(vec2 uv, vec2 per, float px) {
    // The product of two sines gives a checkered weave between -1 and 1, with 197 waves per period
    // each way. Its height goes below zero, which the stored offset of 1/4 leaves room for.
    const float wv = std::sin(uv.x * wavesOver(per.x, 620)) * std::sin(uv.y * wavesOver(per.y, 620)) * resolved(620, px);
    return {(0.85f + 0.08f * wv) * (0.85f + 0.2f * fbmAt(uv, per, vec2(6))), 1, 0, wv * 0.1f};
}

Texel grass(vec2 uv, vec2 per, float px) {
    // Close noise for blades, 180 cells per period, over broad patches of 10 cells below.
    const float blades = mix(0.5f, vnoiseAt(uv, per, vec2(45)), resolved(45, px));
    return {(0.55f + 0.6f * fbmAt(uv, per, vec2(2.5f))) * (0.75f + 0.4f * blades), 1, 0, blades * 0.5f};
}

// `per` must be the period from surfaceLayout, since the recipes count their cells by it. Kinds
// without a recipe get the neutral texel.
Texel texelOf(SurfaceKind kind, vec2 uv, vec2 per, float px) {
    switch (kind) {
        case SurfaceKind::Wood: return wood(uv, per, px);
        case SurfaceKind::Plaster: return plaster(uv, per, px);
        case SurfaceKind::Wallpaper: return wallpaper(uv, per, px);
        case SurfaceKind::Tiles: return tiles(uv, per, px);
        case SurfaceKind::Stone: return stone(uv, per, px);
        case SurfaceKind::Metal: return metal(uv, per, px);
        case SurfaceKind::Fabric: return fabric(uv, per, px);
        case SurfaceKind::Grass: return grass(uv, per, px);
        default: return {};
    }
}

// Clamps before converting, so an overshooting recipe saturates instead of wrapping round; a
// neutral factor, halved to 0.5, is stored as 128.
uint8_t unorm(float x) { return uint8_t(std::lround(std::clamp(x, 0.0f, 1.0f) * 255)); }

// Bumped whenever a recipe above changes, so old cache entries are not read.
constexpr const char* kRecipeVersion = "surfaces-3";

// A variable that is set but empty counts as unset; otherwise the path would start at the file
// system's root.
std::string defaultCacheDir() {
    if (const char* x = std::getenv("XDG_CACHE_HOME"); x && *x) return std::string(x) + "/five-mornings/surfaces";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.cache/five-mornings/surfaces";
    return (fs::temp_directory_path() / "five-mornings-surfaces").string();
}

// Size and period are part of the key, so changing them renames the entry by itself. A changed
// formula or constant in a recipe doesn't show here and needs a new kRecipeVersion. Grid and tint
// values need neither: they are not stored, and decoding takes them from surfaceLayout.
uint64_t recipeHash(SurfaceKind kind) {
    const BakedSurface l = surfaceLayout(kind);
    std::string key = std::string(kRecipeVersion) + ":" + std::to_string(int(kind)) + ":" + std::to_string(l.width) + "x" +
                      std::to_string(l.height) + ":" + std::to_string(l.period.x) + "," + std::to_string(l.period.y);
    return fnv1a(key.data(), key.size());
}

constexpr char kMagic[8] = {'F', 'M', 'S', 'U', 'R', 'F', '1', '\0'};

}  // namespace

// A kind newly added to the enum counts as baked unless it is excluded here, so it needs a case in
// both surfaceLayout and texelOf.
bool isBakedSurface(SurfaceKind kind) { return kind != SurfaceKind::Plain && kind != SurfaceKind::Water; }

BakedSurface surfaceLayout(SurfaceKind kind) {
    BakedSurface s;
    s.width = s.height = 1024;
    switch (kind) {
        case SurfaceKind::Wood:  // 2 planks by 12 rows; along the planks the grain changes slowly
            s.period = {2.8f, 2.16f}, s.width = 256;
            s.grid = {1.4f, 0.18f, 3.0f, 12};
            s.gridLine = {0.3f, 0.3f, 0.6f, 0};
            s.gridEdge = {0, 0.006f, 1.5f, 0};
            break;
        case SurfaceKind::Plaster: s.period = vec2(4), s.width = s.height = 512; break;
        case SurfaceKind::Wallpaper:  // 13 stripes by 8 motifs
            s.period = {2.08f, 2.048f};
            s.mixTint = {1, 0.9f, 0.7f};
            break;
        case SurfaceKind::Tiles:  // 7 by 7 tiles: their shades and dirt, the grout is drawn over them
            s.period = vec2(2.1f), s.width = s.height = 256;
            s.grid = {0.3f, 0.3f, 0, 7};
            // bakedMaterialTerms raises a tile's gloss to at least 0.7, so this factor brings the
            // grout of such a tile to 0.05.
            s.gridLine = {0.4f, 0.05f / 0.7f, 1, 0};
            s.gridEdge = {0.003f, 0.004f, 1, 0};
            break;
        case SurfaceKind::Stone: s.period = vec2(2.1f), s.width = s.height = 512; break;  // 6 by 6 blocks
        case SurfaceKind::Metal:  // brushed along x, so fine only across
            s.period = vec2(2), s.width = 128;
            s.mixColor = {0.25f, 0.12f, 0.05f};
            s.mixLit = 1;
            break;
        case SurfaceKind::Fabric: s.period = vec2(2); break;
        case SurfaceKind::Grass: s.period = vec2(4), s.width = s.height = 512; break;
        // Zero size marks a kind with no picture; decodeBakedSurface refuses it on that.
        default: s.width = s.height = 0; break;
    }
    return s;
}

BakedSurface bakeSurface(SurfaceKind kind, int size) {
    BakedSurface s = surfaceLayout(kind);
    if (!isBakedSurface(kind)) return s;
    if (size > 0) s.width = s.height = size;
    const int w = s.width, h = s.height;
    const vec2 per = s.period;
    // The longer side of a texel decides which detail is faded: for wood 2.8 / 256 = 0.0109
    // counts, not 2.16 / 1024 = 0.0021.
    const float px = std::max(per.x / float(w), per.y / float(h));
    std::vector<uint8_t> base(size_t(w) * size_t(h) * 4);
    // Each call writes only its own rows of `base` and reads the rest, so the threads need no
    // lock.
    auto rows = [&](int from, int to) {
        for (int y = from; y < to; ++y)
            for (int x = 0; x < w; ++x) {
                // Samples at texel centres: the last texel of a row and the first of the next
                // repeat are then exactly one step apart, like any other neighbours.
                const vec2 uv((float(x) + 0.5f) / float(w) * per.x, (float(y) + 0.5f) / float(h) * per.y);
                const Texel t = texelOf(kind, uv, per, px);
                uint8_t* o = base.data() + (size_t(y) * size_t(w) + size_t(x)) * 4;
                o[0] = unorm(t.albedo * 0.5f), o[1] = unorm(t.gloss * 0.5f), o[2] = unorm(t.mix), o[3] = unorm(t.height * 0.5f + 0.25f);
            }
    };
    // hardware_concurrency may return 0 when the number is unknown, hence the lower bound.
    const int threads = std::clamp(int(std::thread::hardware_concurrency()), 1, 8);
    std::vector<std::thread> pool;
    // Each slice ends where the next begins, so uneven divisions leave no gap: 1024 rows over 6
    // threads split at 170, 341 and so on, up to 1024. The calling thread takes slice 0.
    for (int i = 1; i < threads; ++i) pool.emplace_back(rows, h * i / threads, h * (i + 1) / threads);
    rows(0, h / threads);
    // All slices must be done before `base` is moved into the levels, as the threads write through
    // a reference to it.
    for (auto& t : pool) t.join();
    s.levels.push_back(std::move(base));
    int lw = w, lh = h;
    // Runs until both sides are 1; a 256x1024 picture gets 11 levels, the last few one texel wide.
    while (lw > 1 || lh > 1) {
        int nw = 0, nh = 0;
        s.levels.push_back(halvedPicture(s.levels.back().data(), lw, lh, nw, nh));
        lw = nw, lh = nh;
    }
    return s;
}

// Tiles and metal only raise what the material has, while fabric and grass overwrite it. Kinds not
// listed keep their values.
void bakedMaterialTerms(SurfaceKind kind, float& gloss, float& metal) {
    switch (kind) {
        case SurfaceKind::Tiles: gloss = std::max(gloss, 0.7f); break;
        case SurfaceKind::Metal:
            gloss = std::max(gloss, 0.55f);
            metal = std::max(metal, 0.8f);
            break;
        case SurfaceKind::Fabric: gloss = 0.03f; break;
        case SurfaceKind::Grass: gloss = 0.04f; break;
        default: break;
    }
}

// The entry is the magic, then width, height and level count, the levels from largest to smallest
// without padding, and a hash of all that. Numbers are in the machine's own byte order.
std::vector<uint8_t> encodeBakedSurface(const BakedSurface& s) {
    std::vector<uint8_t> out;
    auto put = [&out](const void* p, size_t n) {
        const size_t at = out.size();
        out.resize(at + n);
        // An empty vector's data() may be null, which memcpy must not be given even for zero
        // bytes.
        if (n) std::memcpy(out.data() + at, p, n);
    };
    put(kMagic, sizeof kMagic);
    const int32_t head[3] = {s.width, s.height, int32_t(s.levels.size())};
    put(head, sizeof head);
    for (const auto& l : s.levels) put(l.data(), l.size());
    const uint64_t sum = fnv1a(out.data(), out.size());
    put(&sum, sizeof sum);
    return out;
}

bool decodeBakedSurface(SurfaceKind kind, const std::vector<uint8_t>& bytes, BakedSurface& out) {
    // Starts from the layout because the entry holds only pixels. `out` is assigned after the last
    // check, so a refused entry leaves it untouched.
    BakedSurface s = surfaceLayout(kind);
    constexpr size_t headSize = sizeof kMagic + 3 * sizeof(int32_t);
    // The length check also keeps the subtraction in the loop below from wrapping below zero.
    if (s.width <= 0 || bytes.size() < headSize + sizeof(uint64_t) || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return false;
    int32_t head[3];
    std::memcpy(head, bytes.data() + sizeof kMagic, sizeof head);
    // Pictures baked with a `size` other than the layout's are therefore refused here.
    if (head[0] != s.width || head[1] != s.height) return false;
    size_t at = headSize;
    int w = s.width, h = s.height, count = 0;
    for (;; ++count) {
        const size_t n = size_t(w) * size_t(h) * 4;
        // Level sizes follow from the layout, not from the entry, and each is checked against the
        // bytes left before the hash.
        if (at + n > bytes.size() - sizeof(uint64_t)) return false;
        s.levels.emplace_back(bytes.begin() + std::ptrdiff_t(at), bytes.begin() + std::ptrdiff_t(at + n));
        at += n;
        if (w == 1 && h == 1) break;
        // Must halve exactly as halvedPicture does, or the levels would be cut at the wrong
        // places.
        w = std::max(1, w / 2), h = std::max(1, h / 2);
    }
    // `count` is the index of the last level, hence the + 1. Bytes left over are refused as well
    // as missing ones.
    if (head[2] != count + 1 || at + sizeof(uint64_t) != bytes.size()) return false;
    uint64_t sum = 0;
    std::memcpy(&sum, bytes.data() + at, sizeof sum);
    if (sum != fnv1a(bytes.data(), at)) return false;
    out = std::move(s);
    return true;
}

BakedSurface loadOrBakeSurface(SurfaceKind kind, const std::string& cacheDir) {
    if (!isBakedSurface(kind)) return surfaceLayout(kind);
    const fs::path dir = cacheDir.empty() ? defaultCacheDir() : cacheDir;
    const fs::path file = dir / (std::string(EnumNames<SurfaceKind>::get().at(size_t(kind)).second) + "-" + hashHex(recipeHash(kind)) + ".fms");
    {
        std::ifstream in(file, std::ios::binary);
        if (in) {
            std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            BakedSurface s;
            // An entry that fails to decode is treated like a missing one: the bake below replaces
            // it.
            if (decodeBakedSurface(kind, bytes, s)) return s;
        }
    }
    BakedSurface s = bakeSurface(kind);
    // The error is not looked at: if the folder can't be made, opening the file in it fails and is
    // handled there.
    std::error_code ec;
    fs::create_directories(dir, ec);
    // Written beside and renamed into place, so a reader never sees half an entry.
    const fs::path tmp = file.string() + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(std::hash<std::thread::id>{}(std::this_thread::get_id()));
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        const std::vector<uint8_t> bytes = encodeBakedSurface(s);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out) {
            out.close();
            fs::remove(tmp, ec);
            return s;
        }
    }
    // Comes after the block above so that the stream is closed before the file gets its final
    // name.
    fs::rename(tmp, file, ec);
    if (ec) {
        fs::remove(tmp, ec);
        return s;
    }
    // Entries of this surface's older recipes are never read again.
    const std::string prefix = file.filename().string().substr(0, file.filename().string().rfind('-') + 1);
    // With an error code given, a folder that can't be listed yields an empty loop instead of an
    // exception.
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        const std::string name = e.path().filename().string();
        // The extension test spares temporary files that other threads or processes are still
        // writing, as those end in .tmp and a number.
        if (name != file.filename().string() && name.rfind(prefix, 0) == 0 && e.path().extension() == ".fms") fs::remove(e.path(), ec);
    }
    return s;
}

}  // namespace engine
