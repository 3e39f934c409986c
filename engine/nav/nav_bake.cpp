// NavBake: Recast rasterisation of each tile into heightfield layers for the tile cache, and the
// cache file of those layers.
#include "engine/nav/nav_bake.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include <DetourTileCacheBuilder.h>
#include <Recast.h>

#include "engine/core/log.h"
#include "engine/geom/nav_geometry.h"

namespace engine {

namespace {

struct PassThrough final : dtTileCacheCompressor {
    int maxCompressedSize(const int bufferSize) override { return bufferSize; }
    dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                      const int maxCompressedSize, int* compressedSize) override {
        if (bufferSize > maxCompressedSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
        std::memcpy(compressed, buffer, size_t(bufferSize));
        *compressedSize = bufferSize;
        return DT_SUCCESS;
    }
    dtStatus decompress(const unsigned char* compressed, const int compressedSize, unsigned char* buffer,
                        const int maxBufferSize, int* bufferSize) override {
        if (compressedSize > maxBufferSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
        std::memcpy(buffer, compressed, size_t(compressedSize));
        *bufferSize = compressedSize;
        return DT_SUCCESS;
    }
};

// Recast reports failures through its context; pass them on to the log.
struct LogContext final : rcContext {
    LogContext() : rcContext(true) { enableTimer(false); }
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_ERROR) logError("navigation bake: ", std::string(msg, size_t(len)));
        else if (category == RC_LOG_WARNING) logWarn("navigation bake: ", std::string(msg, size_t(len)));
    }
};

struct HeightfieldDeleter { void operator()(rcHeightfield* p) const { rcFreeHeightField(p); } };
struct CompactDeleter { void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); } };
struct LayersDeleter { void operator()(rcHeightfieldLayerSet* p) const { rcFreeHeightfieldLayerSet(p); } };

constexpr int kMaxLayersPerTile = 32;
// At most this many tiles are baked at once (one a core up to it).
constexpr unsigned kMaxBakeThreads = 16;
constexpr uint32_t kCacheMagic = 0x464d4e56;  // "FMNV"
constexpr uint32_t kCacheVersion = 2;
constexpr size_t kKeptBakes = 8;
// Far beyond any house (a tile is metres across) and small enough that nothing sized from these
// can exhaust memory.
constexpr int kMaxTilesPerSide = 1024;
constexpr uintmax_t kMaxCacheBytes = uintmax_t(1) << 30;

uint64_t fnv(uint64_t h, const void* data, size_t n) {
    auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

}  // namespace

dtTileCacheCompressor& passThroughCompressor() {
    static PassThrough c;
    return c;
}

NavSettings sanitizedNavSettings(const NavSettings& in) {
    NavSettings s = in;
    s.cellSize = std::clamp(s.cellSize, 0.02f, 2.0f);
    s.cellHeight = std::clamp(s.cellHeight, 0.01f, 1.0f);
    s.agentRadius = std::clamp(s.agentRadius, 0.0f, 10.0f);
    s.playerRadius = std::clamp(s.playerRadius, 0.0f, 10.0f);
    // Recast needs at least three cells of clearance.
    s.agentHeight = std::max(s.agentHeight, 3 * s.cellHeight);
    s.maxClimb = std::clamp(s.maxClimb, 0.0f, s.agentHeight);
    s.maxSlope = std::clamp(s.maxSlope, 0.0f, 89.9f);
    // A layer is at most 255 cells wide including its border.
    const int border = int(std::lround(s.agentRadius / s.cellSize)) + 3;
    s.tileSize = std::clamp(s.tileSize, 8, 255 - 2 * border);
    return s;
}

bool bakeNavLayers(const NavGeometry& geom, const NavSettings& settingsIn, NavBake& out, unsigned threadsWanted) {
    out = NavBake{};
    const NavSettings s = sanitizedNavSettings(settingsIn);
    const int nTris = int(geom.triangles.size() / 3);
    const int nVerts = int(geom.vertices.size());
    if (nTris == 0) return false;
    for (int idx : geom.triangles)
        if (idx < 0 || idx >= nVerts) {
            logError("navigation bake: a triangle index is out of range");
            return false;
        }

    // Bounds; the bottom lies on a whole cell below the geometry (plus a sliver) so that floors at
    // multiples of the cell height come out at their true height.
    vec3 lo(INFINITY), hi(-INFINITY);
    for (const vec3& v : geom.vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    const float cs = s.cellSize, ch = s.cellHeight;
    lo.y = std::floor(lo.y / ch) * ch - ch + 0.01f * ch;
    hi.y += s.agentHeight;
    const int ts = s.tileSize;
    const float tileWorld = ts * cs;
    out.tilesX = std::max(1, int(std::ceil((hi.x - lo.x) / tileWorld)));
    out.tilesZ = std::max(1, int(std::ceil((hi.z - lo.z) / tileWorld)));
    out.tileSize = ts;
    out.bmin[0] = lo.x; out.bmin[1] = lo.y; out.bmin[2] = lo.z;
    out.bmax[0] = lo.x + out.tilesX * tileWorld; out.bmax[1] = hi.y; out.bmax[2] = lo.z + out.tilesZ * tileWorld;

    rcConfig cfg{};
    cfg.cs = cs;
    cfg.ch = ch;
    cfg.walkableSlopeAngle = s.maxSlope;
    cfg.walkableHeight = int(std::ceil(s.agentHeight / ch - 1e-4f));
    cfg.walkableClimb = int(std::floor(s.maxClimb / ch + 1e-4f));
    // The nearest whole number of cells: walls already rasterise up to a cell wider than they are,
    // and rounding up as well would close doorways a little under a metre wide.
    cfg.walkableRadius = int(std::lround(s.agentRadius / cs));
    cfg.maxSimplificationError = 1.3f;
    cfg.maxVertsPerPoly = 6;
    cfg.tileSize = ts;
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = ts + cfg.borderSize * 2;
    cfg.height = ts + cfg.borderSize * 2;

    // Walkability by the slope of either face: the geometry comes wound either way.
    const float cosSlope = std::cos(glm::radians(s.maxSlope));
    std::vector<unsigned char> areas(size_t(nTris), RC_NULL_AREA);
    std::vector<float> verts(size_t(nVerts) * 3);
    for (int i = 0; i < nVerts; ++i) {
        verts[size_t(i) * 3 + 0] = geom.vertices[size_t(i)].x;
        verts[size_t(i) * 3 + 1] = geom.vertices[size_t(i)].y;
        verts[size_t(i) * 3 + 2] = geom.vertices[size_t(i)].z;
    }

    // Each triangle goes to every tile its footprint (with the tile border) touches.
    std::vector<std::vector<int>> binned(size_t(out.tilesX * out.tilesZ));
    const float pad = cfg.borderSize * cs;
    for (int t = 0; t < nTris; ++t) {
        const vec3& a = geom.vertices[size_t(geom.triangles[size_t(t) * 3])];
        const vec3& b = geom.vertices[size_t(geom.triangles[size_t(t) * 3 + 1])];
        const vec3& c = geom.vertices[size_t(geom.triangles[size_t(t) * 3 + 2])];
        const vec3 n = glm::cross(b - a, c - a);
        const float len = glm::length(n);
        if (!(len > 1e-12f)) continue;
        if (std::abs(n.y) / len > cosSlope) areas[size_t(t)] = RC_WALKABLE_AREA;
        const float minX = std::min({a.x, b.x, c.x}) - pad, maxX = std::max({a.x, b.x, c.x}) + pad;
        const float minZ = std::min({a.z, b.z, c.z}) - pad, maxZ = std::max({a.z, b.z, c.z}) + pad;
        const int x0 = std::clamp(int(std::floor((minX - lo.x) / tileWorld)), 0, out.tilesX - 1);
        const int x1 = std::clamp(int(std::floor((maxX - lo.x) / tileWorld)), 0, out.tilesX - 1);
        const int z0 = std::clamp(int(std::floor((minZ - lo.z) / tileWorld)), 0, out.tilesZ - 1);
        const int z1 = std::clamp(int(std::floor((maxZ - lo.z) / tileWorld)), 0, out.tilesZ - 1);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) binned[size_t(z * out.tilesX + x)].push_back(t);
    }

    // Tiles are independent: each is rasterised on whichever worker takes it, into its own slot,
    // and the slots are joined in tile order, so the bake is the same however the work was shared.
    struct TileOut {
        bool ok = true;
        std::string warning;
        std::vector<std::vector<unsigned char>> layers;
    };
    std::vector<TileOut> tiles(binned.size());
    auto bakeTile = [&](LogContext& ctx, std::vector<int>& tris, std::vector<unsigned char>& tileAreas, int tx, int tz) {
        TileOut& result = tiles[size_t(tz * out.tilesX + tx)];
        const auto& list = binned[size_t(tz * out.tilesX + tx)];
        rcConfig tc = cfg;
        tc.bmin[0] = lo.x + tx * tileWorld - pad;
        tc.bmin[1] = lo.y;
        tc.bmin[2] = lo.z + tz * tileWorld - pad;
        tc.bmax[0] = lo.x + (tx + 1) * tileWorld + pad;
        tc.bmax[1] = hi.y;
        tc.bmax[2] = lo.z + (tz + 1) * tileWorld + pad;

        result.ok = false;
        std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
        if (!solid || !rcCreateHeightfield(&ctx, *solid, tc.width, tc.height, tc.bmin, tc.bmax, cs, ch)) return;
        tris.clear();
        tileAreas.clear();
        for (int t : list) {
            tris.insert(tris.end(), geom.triangles.begin() + t * 3, geom.triangles.begin() + t * 3 + 3);
            tileAreas.push_back(areas[size_t(t)]);
        }
        if (!rcRasterizeTriangles(&ctx, verts.data(), nVerts, tris.data(), tileAreas.data(), int(tileAreas.size()), *solid,
                                  tc.walkableClimb))
            return;
        rcFilterLowHangingWalkableObstacles(&ctx, tc.walkableClimb, *solid);
        rcFilterLedgeSpans(&ctx, tc.walkableHeight, tc.walkableClimb, *solid);
        rcFilterWalkableLowHeightSpans(&ctx, tc.walkableHeight, *solid);

        std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
        if (!chf || !rcBuildCompactHeightfield(&ctx, tc.walkableHeight, tc.walkableClimb, *solid, *chf)) return;
        solid.reset();
        if (!rcErodeWalkableArea(&ctx, tc.walkableRadius, *chf)) return;

        std::unique_ptr<rcHeightfieldLayerSet, LayersDeleter> lset(rcAllocHeightfieldLayerSet());
        if (!lset || !rcBuildHeightfieldLayers(&ctx, *chf, tc.borderSize, tc.walkableHeight, *lset)) return;
        const int nLayers = std::min(lset->nlayers, kMaxLayersPerTile);
        if (lset->nlayers > kMaxLayersPerTile)
            result.warning = "navigation bake: tile " + std::to_string(tx) + "," + std::to_string(tz) + " has " +
                             std::to_string(lset->nlayers) + " layers; keeping " + std::to_string(kMaxLayersPerTile);
        for (int i = 0; i < nLayers; ++i) {
            const rcHeightfieldLayer& layer = lset->layers[i];
            dtTileCacheLayerHeader header{};
            header.magic = DT_TILECACHE_MAGIC;
            header.version = DT_TILECACHE_VERSION;
            header.tx = tx;
            header.ty = tz;
            header.tlayer = i;
            std::memcpy(header.bmin, layer.bmin, sizeof header.bmin);
            std::memcpy(header.bmax, layer.bmax, sizeof header.bmax);
            header.width = (unsigned char)layer.width;
            header.height = (unsigned char)layer.height;
            header.minx = (unsigned char)layer.minx;
            header.maxx = (unsigned char)layer.maxx;
            header.miny = (unsigned char)layer.miny;
            header.maxy = (unsigned char)layer.maxy;
            header.hmin = (unsigned short)layer.hmin;
            header.hmax = (unsigned short)layer.hmax;
            unsigned char* data = nullptr;
            int size = 0;
            if (dtStatusFailed(dtBuildTileCacheLayer(&passThroughCompressor(), &header, layer.heights, layer.areas, layer.cons,
                                                     &data, &size)))
                return;
            result.layers.emplace_back(data, data + size);
            dtFree(data);
        }
        result.ok = true;
    };

    std::vector<int> work;  // tiles with geometry, in tile order
    for (int i = 0; i < int(binned.size()); ++i)
        if (!binned[size_t(i)].empty()) work.push_back(i);
    std::atomic<size_t> next{0};
    auto worker = [&] {
        LogContext ctx;
        std::vector<int> tris;
        std::vector<unsigned char> tileAreas;
        for (size_t k; (k = next.fetch_add(1)) < work.size();) bakeTile(ctx, tris, tileAreas, work[k] % out.tilesX, work[k] / out.tilesX);
    };
    const unsigned wanted = threadsWanted ? threadsWanted : std::clamp(std::thread::hardware_concurrency(), 1u, kMaxBakeThreads);
    const size_t threads = std::min<size_t>(wanted, work.size());
    std::vector<std::thread> pool;
    for (size_t i = 1; i < threads; ++i) pool.emplace_back(worker);
    worker();
    for (auto& t : pool) t.join();

    for (TileOut& t : tiles) {
        if (!t.warning.empty()) logWarn(t.warning);
        if (!t.ok) return false;
        for (auto& layer : t.layers) out.layers.push_back(std::move(layer));
    }
    return true;
}

uint64_t navBakeKey(const NavGeometry& g, const NavSettings& settingsIn) {
    const NavSettings s = sanitizedNavSettings(settingsIn);
    uint64_t h = 14695981039346656037ull;
    const float vals[] = {s.agentRadius, s.agentHeight, s.maxClimb, s.maxSlope, s.cellSize, s.cellHeight};
    h = fnv(h, vals, sizeof vals);
    h = fnv(h, &s.tileSize, sizeof s.tileSize);
    h = fnv(h, &kCacheVersion, sizeof kCacheVersion);
    h = fnv(h, g.vertices.data(), g.vertices.size() * sizeof(vec3));
    h = fnv(h, g.triangles.data(), g.triangles.size() * sizeof(int));
    return h;
}

namespace {
template <class T> void put(std::ostream& o, const T& v) { o.write(reinterpret_cast<const char*>(&v), sizeof v); }
template <class T> bool get(std::istream& i, T& v) { return bool(i.read(reinterpret_cast<char*>(&v), sizeof v)); }
}  // namespace

bool readNavBake(const std::string& file, uint64_t key, NavBake& out) {
    namespace fs = std::filesystem;
    // Everything is checked against what the file can hold before anything is sized from it: a
    // damaged or crafted cache is only ever a cache to rebuild.
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return false;
    const uintmax_t fileSize = fs::file_size(file, ec);
    if (ec || fileSize > kMaxCacheBytes) return false;
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    uint32_t magic = 0, version = 0, count = 0;
    uint64_t k = 0;
    NavBake b;
    if (!get(in, magic) || !get(in, version) || !get(in, k) || magic != kCacheMagic || version != kCacheVersion || k != key)
        return false;
    if (!get(in, b.bmin) || !get(in, b.bmax) || !get(in, b.tilesX) || !get(in, b.tilesZ) || !get(in, b.tileSize) ||
        !get(in, count))
        return false;
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(b.bmin[i]) || !std::isfinite(b.bmax[i]) || b.bmin[i] > b.bmax[i]) return false;
    if (b.tilesX <= 0 || b.tilesZ <= 0 || b.tilesX > kMaxTilesPerSide || b.tilesZ > kMaxTilesPerSide || b.tileSize <= 0 ||
        b.tileSize > 4096)
        return false;
    const size_t headerSize = (sizeof(dtTileCacheLayerHeader) + 3) & ~size_t(3);
    const uint64_t maxLayers = uint64_t(b.tilesX) * uint64_t(b.tilesZ) * kMaxLayersPerTile;
    // Each layer takes at least its size word and its header.
    const uint64_t room = fileSize / (sizeof(uint32_t) + headerSize);
    if (count > maxLayers || count > room) return false;
    b.layers.reserve(count);
    uint64_t sum = 14695981039346656037ull;
    for (uint32_t li = 0; li < count; ++li) {
        uint32_t n = 0;
        if (!get(in, n) || n < headerSize || n > (1u << 24)) return false;
        const std::streamoff at = in.tellg();
        if (at < 0 || uintmax_t(at) + n > fileSize) return false;
        std::vector<unsigned char> layer(n);
        if (!in.read(reinterpret_cast<char*>(layer.data()), std::streamsize(n))) return false;
        // The tile cache trusts a layer's header, so a damaged one must never reach it.
        dtTileCacheLayerHeader h;
        std::memcpy(&h, layer.data(), sizeof h);
        if (h.magic != DT_TILECACHE_MAGIC || h.version != DT_TILECACHE_VERSION || h.tx < 0 || h.tx >= b.tilesX ||
            h.ty < 0 || h.ty >= b.tilesZ || h.tlayer < 0 || h.tlayer >= kMaxLayersPerTile || h.maxx >= h.width ||
            h.maxy >= h.height || n != headerSize + size_t(h.width) * h.height * 3)
            return false;
        // Our bakes mark cells walkable or not and nothing else; Detour's region walk divides by
        // what it finds, so a cell of any other area is a damaged layer, not a new kind of floor.
        const size_t cells = size_t(h.width) * h.height;
        const unsigned char* areas = layer.data() + headerSize + cells;
        for (size_t c = 0; c < cells; ++c)
            if (areas[c] != 0 && areas[c] != RC_WALKABLE_AREA) return false;
        sum = fnv(sum, layer.data(), layer.size());
        b.layers.push_back(std::move(layer));
    }
    uint64_t stored = 0;
    if (!get(in, stored) || stored != sum) return false;
    out = std::move(b);
    return true;
}

bool writeNavBake(const std::string& file, uint64_t key, const NavBake& b) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(fs::path(file).parent_path(), ec);
    // Written aside and renamed, so a reader never sees half a file.
    const std::string tmp = file + ".tmp";
    {
        std::ofstream o(tmp, std::ios::binary | std::ios::trunc);
        if (!o) return false;
        put(o, kCacheMagic);
        put(o, kCacheVersion);
        put(o, key);
        put(o, b.bmin);
        put(o, b.bmax);
        put(o, b.tilesX);
        put(o, b.tilesZ);
        put(o, b.tileSize);
        put(o, uint32_t(b.layers.size()));
        uint64_t sum = 14695981039346656037ull;
        for (auto& layer : b.layers) {
            put(o, uint32_t(layer.size()));
            o.write(reinterpret_cast<const char*>(layer.data()), std::streamsize(layer.size()));
            sum = fnv(sum, layer.data(), layer.size());
        }
        put(o, sum);
        if (!o) return false;
    }
    fs::rename(tmp, file, ec);
    if (ec) return false;
    // Keep the few most recent bakes: every edit of a scene's geometry makes a new one.
    std::vector<std::pair<fs::file_time_type, fs::path>> bakes;
    for (auto& e : fs::directory_iterator(fs::path(file).parent_path(), ec))
        if (e.path().extension() == ".navbake") bakes.emplace_back(e.last_write_time(ec), e.path());
    std::sort(bakes.begin(), bakes.end(), [](auto& x, auto& y) { return x.first > y.first; });
    for (size_t i = kKeptBakes; i < bakes.size(); ++i) fs::remove(bakes[i].second, ec);
    return true;
}

}  // namespace engine
