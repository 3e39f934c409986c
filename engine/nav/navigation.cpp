// Navigation: the tile cache and navigation mesh built from a bake, the crowd that moves agents,
// obstacle carving, queries, and the debug view. Agents' arrival, braking and "standing still"
// are decided here rather than by the crowd, so that a standing agent reports exactly zero.
#include "engine/nav/navigation.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <cmath>
#include <cstring>
#include <cstdio>

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <DetourPathQueue.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>
#include <nlohmann/json.hpp>

#include "engine/core/field_json.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/settings.h"
#include "engine/geom/nav_geometry.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_bake.h"
#include "engine/core/load_timer.h"
#include "engine/nav/nav_obstacle.h"

namespace engine {

namespace {

// Loading a scene collects its triangles and bakes them, or reads them from the cache file, into
// layers that Mesh::build turns into Detour objects. Each Navigate phase then carves obstacles,
// updates the player's mesh and steps the agents, in that order, because rebuilt tiles give their
// polygons new references that paths must not keep. Agents and obstacles hold indices and
// references into the current mesh, with -1 and 0 meaning none, and these are cleared whenever the
// mesh goes. meshVersion_ rises with each change, which is how stored paths and the debug edges
// are known to be stale.
constexpr int kMaxAgents = 256;
// One less than the corridor's size, because setCorridor asserts that the path is shorter than its
// buffer.
constexpr int kMaxPath = 255;            // the crowd's corridors hold 256 polygons
constexpr int kMaxNodes = 8192;
constexpr int kMaxObstacles = 1024;
constexpr unsigned short kWalkFlag = 1;
// The crowd is set up for agents up to this radius, so agentParams clamps to it; raising one
// without the other breaks that agreement.
constexpr float kMaxAgentRadius = 1.0f;
constexpr float kSameTarget = 1e-4f;     // a destination this close to the last one changes nothing
constexpr float kReplanDistance = 0.5f;  // closer than this the path's end slides instead of a new search
// The least distance that counts as arrived. In stepAgents the length of one frame's step takes
// over when it is larger.
constexpr float kArriveEpsilon = 0.005f;
constexpr float kWarpEpsilon = 1e-4f;
// One call of the tile cache's update rebuilds at most one tile, so this bounds the rebuilding
// done for a mesh in one pass; what is left waits for the next frame.
constexpr int kMaxTileUpdatesPerFrame = 128;
const float kPlaceExtents[3] = {2.0f, 2.0f, 2.0f};

// Temporary memory for rebuilding one tile: a block reused for every tile, with overflow on the heap.
struct TileAlloc final : dtTileCacheAlloc {
    std::vector<unsigned char> block = std::vector<unsigned char>(size_t(1) << 20);
    size_t top = 0;
    std::vector<void*> overflow;
    ~TileAlloc() override { reset(); }
    // The tile cache calls this before it builds a tile, so nothing handed out by alloc may be
    // kept from one tile to the next. The block stays allocated and only the overflow goes back to
    // the heap.
    void reset() override {
        top = 0;
        for (void* p : overflow) dtFree(p);
        overflow.clear();
    }
    void* alloc(const size_t size) override {
        // Rounds up to a multiple of 16 so that the next piece stays aligned: a request of 20
        // bytes takes (20 + 15) & ~15 = 32.
        const size_t n = (size + 15) & ~size_t(15);
        if (top + n <= block.size()) {
            void* p = block.data() + top;
            top += n;
            return p;
        }
        // The block cannot grow here, since that would move pieces already in use. A null result
        // is passed on to the tile cache as its out-of-memory sign.
        void* p = dtAlloc(n, DT_ALLOC_TEMP);
        if (p) overflow.push_back(p);
        return p;
    }
    // Single pieces are not given back; reset reclaims them all together.
    void free(void*) override {}
};

// Runs for each tile just before its mesh data is made, for carved tiles as well as for new ones.
// A polygon passes the query filters only if it gets kWalkFlag here, so one without it is
// impassable.
struct WalkableFlags final : dtTileCacheMeshProcess {
    void process(dtNavMeshCreateParams* params, unsigned char* areas, unsigned short* flags) override {
        for (int i = 0; i < params->polyCount; ++i) {
            // Has to come before the flag is chosen, because the next line tests for area 0.
            if (areas[i] == DT_TILECACHE_WALKABLE_AREA) areas[i] = 0;
            flags[i] = areas[i] == 0 ? kWalkFlag : 0;
        }
    }
};

vec3 toVec(const float* p) { return vec3(p[0], p[1], p[2]); }
void toArr(vec3 v, float* out) { out[0] = v.x; out[1] = v.y; out[2] = v.z; }
float dist2D(vec3 a, vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Smallest power of two not below v: 5 gives 8, 8 stays 8, and 0 gives 1.
unsigned nextPow2(unsigned v) {
    unsigned p = 1;
    while (p < v) p <<= 1;
    return p;
}
// Rounded down: 8 gives 3, 9 gives 3 as well, and 0 gives 0.
int ilog2(unsigned v) {
    int r = 0;
    while ((1u << (r + 1)) <= v) ++r;
    return r;
}

}  // namespace

// --- Settings -----------------------------------------------------------------------------------

NavSettings NavSettings::fromJson(const nlohmann::json& j) {
    NavSettings s;
    // A scene without a navigation section arrives here as null and gets the defaults.
    if (j.is_null()) return s;
    readFieldsStrict(j, s);
    auto range = [](const char* key, double v, double lo, double hi) {
        // Written as a negated "inside" test so that NaN, which fails every comparison, is refused
        // too.
        if (!(v >= lo && v <= hi))
            throw FieldError(key, std::to_string(v) + " is outside [" + std::to_string(lo) + ", " + std::to_string(hi) + "]");
    };
    range("agentRadius", s.agentRadius, 0, 10);
    range("playerRadius", s.playerRadius, 0, 10);
    range("agentHeight", s.agentHeight, 0.1f, 20);
    range("maxClimb", s.maxClimb, 0, 20);
    range("maxSlope", s.maxSlope, 0, 89.9f);
    range("cellSize", s.cellSize, 0.02f, 2);
    range("cellHeight", s.cellHeight, 0.01f, 1);
    range("tileSize", s.tileSize, 8, 240);
    return s;
}

namespace {
// Runs during static initialisation, so the check is registered before any scene loads. The parsed
// settings are dropped, as only an exception from fromJson matters to the check; sceneLoaded
// parses the section again for use.
const bool kNavSettings = [] {
    registerSceneSettings("navigation", [](const nlohmann::json& j) { NavSettings::fromJson(j); });
    return true;
}();
}  // namespace

// --- The mesh -----------------------------------------------------------------------------------

struct Navigation::Mesh {
    // The tile cache keeps pointers to alloc and process, so both must outlive it. They do,
    // because the destructor's body frees the cache before the members are destroyed.
    TileAlloc alloc;
    WalkableFlags process;
    dtTileCache* tiles = nullptr;
    dtNavMesh* nav = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtCrowd* crowd = nullptr;
    dtQueryFilter filter;
    int tilesX = 0, tilesZ = 0;
    bool pending = false;  // obstacle requests not yet built into the mesh

    // Users go before what they use: the crowd and the query point at the navigation mesh.
    // Detour's free functions accept null, so a build that stopped halfway is released here as
    // well.
    ~Mesh() {
        dtFreeCrowd(crowd);
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(nav);
        dtFreeTileCache(tiles);
    }

    // Meant to run once per object, since a second call would overwrite the pointers; after a
    // failure the callers start over with a new Mesh. On false the members may be partly filled,
    // which the destructor copes with.
    bool build(const NavBake& b, const NavSettings& s, bool withCrowd = true) {
        tilesX = b.tilesX;
        tilesZ = b.tilesZ;
        filter.setIncludeFlags(kWalkFlag);
        filter.setExcludeFlags(0);
        // An empty bake still asks for one tile, so the sizes below are never zero.
        const unsigned nLayers = std::max(1u, unsigned(b.layers.size()));
        const int tileBits = ilog2(nextPow2(nLayers));
        // A 32-bit polygon reference holds a salt, a tile and a polygon number, and Detour insists
        // on at least 10 bits of salt, which leaves 22 for the other two. With 100 layers the
        // tiles take 7 bits (128) and each tile may have 2^15 = 32768 polygons. The limit below is
        // passed once there are more than 16384 layers.
        const int polyBits = 22 - tileBits;
        if (polyBits < 8) {
            logError("navigation: the scene needs ", nLayers, " mesh tiles, more than fit; use a larger tileSize");
            return false;
        }

        dtTileCacheParams tcp{};
        std::memcpy(tcp.orig, b.bmin, sizeof tcp.orig);
        tcp.cs = s.cellSize;
        tcp.ch = s.cellHeight;
        tcp.width = b.tileSize;
        tcp.height = b.tileSize;
        tcp.walkableHeight = s.agentHeight;
        tcp.walkableRadius = s.agentRadius;
        tcp.walkableClimb = s.maxClimb;
        tcp.maxSimplificationError = 1.3f;
        tcp.maxTiles = int(nLayers);
        tcp.maxObstacles = kMaxObstacles;
        tiles = dtAllocTileCache();
        if (!tiles || dtStatusFailed(tiles->init(&tcp, &alloc, &passThroughCompressor(), &process))) {
            logError("navigation: could not set up the tile cache");
            return false;
        }

        dtNavMeshParams np{};
        std::memcpy(np.orig, b.bmin, sizeof np.orig);
        // Tile size in world units: 48 cells of 0.25 make 12. Origin and tile width must agree
        // with the tile cache's parameters above, because the cache places what it builds by tile
        // coordinates.
        np.tileWidth = b.tileSize * s.cellSize;
        np.tileHeight = b.tileSize * s.cellSize;
        np.maxTiles = int(nLayers);
        np.maxPolys = 1 << polyBits;
        nav = dtAllocNavMesh();
        if (!nav || dtStatusFailed(nav->init(&np))) {
            logError("navigation: could not set up the navigation mesh");
            return false;
        }
        for (const auto& layer : b.layers) {
            auto* data = static_cast<unsigned char*>(dtAlloc(layer.size(), DT_ALLOC_PERM));
            if (!data) return false;
            std::memcpy(data, layer.data(), layer.size());
            // With this flag the cache owns the data once it accepts the tile and frees it itself.
            // A refused tile still belongs to us, hence the dtFree on failure.
            if (dtStatusFailed(tiles->addTile(data, int(layer.size()), DT_COMPRESSEDTILE_FREE_DATA, nullptr))) {
                dtFree(data);
                logError("navigation: a baked tile was refused");
                return false;
            }
        }
        // Adding layers only stores them. The polygons come from this pass, which builds all the
        // layers stacked at each grid position and so needs every layer to have been added.
        for (int z = 0; z < tilesZ; ++z)
            for (int x = 0; x < tilesX; ++x) tiles->buildNavMeshTilesAt(x, z, nav);

        query = dtAllocNavMeshQuery();
        // The node count limits how far one search can spread. A search that uses them all up
        // returns the best path so far with DT_OUT_OF_NODES, which planAgent looks for.
        if (!query || dtStatusFailed(query->init(nav, kMaxNodes))) return false;
        // The player's mesh is built this way and only answers queries. Its crowd stays null, so
        // code that works on agents must stick to mesh_.
        if (!withCrowd) return true;
        crowd = dtAllocCrowd();
        if (!crowd || !crowd->init(kMaxAgents, kMaxAgentRadius, nav)) return false;
        // The crowd has filters of its own. Filter 0 has to allow the same polygons as the query
        // filter above, or the crowd would reject paths that planAgent found.
        crowd->getEditableFilter(0)->setIncludeFlags(kWalkFlag);
        crowd->getEditableFilter(0)->setExcludeFlags(0);
        // Starts from Detour's own values and changes a few. Slot 0 is the one agentParams selects
        // for each agent.
        dtObstacleAvoidanceParams ap = *crowd->getObstacleAvoidanceParams(0);
        ap.velBias = 0.5f;
        ap.adaptiveDivs = 7;
        ap.adaptiveRings = 2;
        ap.adaptiveDepth = 3;
        crowd->setObstacleAvoidanceParams(0, &ap);
        return true;
    }

    // The extents are half sizes of a box around p. Detour reports success even when the box holds
    // no polygon, so the reference has to be tested as well. On failure ref is 0 and out is left
    // as it was.
    bool nearest(vec3 p, const float* extents, dtPolyRef& ref, vec3& out) const {
        float c[3], q[3];
        toArr(p, c);
        ref = 0;
        if (dtStatusFailed(query->findNearestPoly(c, extents, &filter, &ref, q)) || !ref) return false;
        out = toVec(q);
        return true;
    }

    // The path's end for a destination: the nearest mesh point, searched ever wider.
    bool nearestTarget(vec3 p, dtPolyRef& ref, vec3& out) const {
        // Boxes reaching 2, 8 and 32 units to each side, with at least 3 up and down. The small
        // one comes first so that a destination near the mesh stays cheap; one with no mesh inside
        // the largest box fails.
        for (float e : {2.0f, 8.0f, 32.0f}) {
            const float ext[3] = {e, std::max(e, 3.0f), e};
            if (nearest(p, ext, ref, out)) return true;
        }
        return false;
    }

    int polygons() const {
        int n = 0;
        const dtNavMesh* m = nav;
        // Slots without a tile have a null header and are skipped.
        for (int i = 0; i < m->getMaxTiles(); ++i)
            if (const dtMeshTile* t = m->getTile(i); t && t->header) n += t->header->polyCount;
        return n;
    }
};

// --- Subsystem ----------------------------------------------------------------------------------

Navigation::Navigation(World& world) : world_(world) {}

// The components may outlive this subsystem. NavMeshObstacle::onDisable tests nav_ before it
// calls, so clearing the pointer keeps a later disable from reaching a destroyed object.
Navigation::~Navigation() {
    for (auto* a : agents_) {
        a->crowdIndex_ = -1;
        a->nav_ = nullptr;
    }
    for (auto* o : obstacles_) {
        o->ref_ = 0;
        o->nav_ = nullptr;
    }
}

bool Navigation::hasMesh() const { return mesh_ != nullptr; }

void Navigation::sceneLoaded(Scene& scene) {
    try {
        settings_ = NavSettings::fromJson(scene.settings().contains("navigation") ? scene.settings()["navigation"] : nlohmann::json());
    } catch (const FieldError& e) {
        // The loader has checked the section already; only a hand-made scene gets here.
        logError("scene \"", scene.name(), "\": settings.navigation.", e.field, ": ", e.what(), "; using the defaults");
        settings_ = NavSettings{};
    }
    collectAndBake(scene);
}

void Navigation::sceneUnloading(Scene&) {
    for (auto* a : agents_) {
        a->crowdIndex_ = -1;
        a->hasPath_ = false;
    }
    for (auto* o : obstacles_) o->ref_ = 0;
    agents_.clear();
    obstacles_.clear();
    clearMesh();
}

// Crowd indices and obstacle references mean nothing without the mesh that issued them, so they
// are reset together with it. The agents and obstacles themselves stay listed, which lets the next
// bake place and carve them again.
void Navigation::clearMesh() {
    for (auto* a : agents_) a->crowdIndex_ = -1;
    for (auto* o : obstacles_) {
        o->ref_ = 0;
        o->applied_ = false;
    }
    mesh_.reset();
    playerMesh_.reset();
    // Allows preparePlayerMesh another attempt, as new geometry or settings may succeed where the
    // last ones failed.
    playerMeshTried_ = false;
    for (auto* o : obstacles_) o->playerRef_ = 0;
    playerOrphans_.clear();
    debug_ = NavDebug{};
    // Makes paths planned on the old mesh count as outdated and the debug edges be collected anew.
    ++meshVersion_;
}

void Navigation::rebake() {
    if (Scene* s = world_.scene()) collectAndBake(*s);
}

// Without a provider the geometry stays empty; bake then drops the old mesh and reports false,
// rather than leaving agents on a mesh of some earlier state.
void Navigation::collectAndBake(Scene& scene) {
    NavGeometry geometry;
    auto* provider = world_.subsystem<NavGeometryProvider>();
    if (!provider) logOnce(LogLevel::Error, "navigation: no subsystem provides navigation geometry; no mesh is baked");
    else provider->collectNavGeometry(scene, geometry);
    bake(geometry, settings_);
}

// Radii are compared in rounded cells. With cells of 0.25, an agent radius of 0.3 gives 1 cell; a
// player radius of 0.35 also gives 1, so there is no second mesh, while 0.5 gives 2 and gets one.
// No value means that the agents' mesh serves the player too.
std::optional<NavSettings> Navigation::playerBakeSettings(const NavSettings& s) {
    // Only a radius a whole cell wider makes another mesh.
    if (std::lround(s.playerRadius / s.cellSize) <= std::lround(s.agentRadius / s.cellSize)) return std::nullopt;
    NavSettings p = s;
    p.agentRadius = s.playerRadius;
    return sanitizedNavSettings(p);
}

// An empty result means no caching, either because the settings turn it off or because no
// directory is set. The key is in the file name, so changed geometry or settings look for another
// file instead of overwriting this one.
std::string Navigation::cacheFile(const NavGeometry& geometry, const NavSettings& s) const {
    if (!s.cache || cacheDir_.empty()) return {};
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.navbake", static_cast<unsigned long long>(navBakeKey(geometry, s)));
    return cacheDir_ + "/" + name;
}

bool Navigation::loadOrBake(const NavGeometry& geometry, const NavSettings& s, NavBake& out, bool& fromCache, const char* timerName) const {
    const std::string file = cacheFile(geometry, s);
    const uint64_t key = file.empty() ? 0 : navBakeKey(geometry, s);
    // Mesh::build takes the tile size from the bake but the cell size and agent dimensions from
    // the settings, so the two must agree on the tile size. A file that fails any of these tests
    // is simply baked over.
    fromCache = !file.empty() && readNavBake(file, key, out) && out.tileSize == s.tileSize;
    if (fromCache) return true;
    // Created only after the cached case has returned, so it covers real baking alone.
    LoadTimer timer(timerName);
    if (!bakeNavLayers(geometry, s, out)) return false;
    // A failed write costs only time at the next load; the layers in memory are good, so the
    // result is still true.
    if (!file.empty() && !writeNavBake(file, key, out)) logOnce(LogLevel::Warn, "navigation: could not write the bake cache in ", cacheDir_);
    return true;
}

// Builds the wider mesh on demand instead of with every bake. False means that queries for the
// player fall back to the agents' mesh through meshFor.
bool Navigation::preparePlayerMesh() {
    if (playerMesh_) return true;
    if (playerMeshTried_ || !mesh_) return false;
    // Set before any of the work, so that a scene where this fails is not baked again at each
    // call. clearMesh takes it back.
    playerMeshTried_ = true;
    const std::optional<NavSettings> ps = playerBakeSettings(settings_);
    Scene* scene = world_.scene();
    auto* provider = world_.subsystem<NavGeometryProvider>();
    if (!ps || !scene || !provider) return false;
    NavGeometry geometry;
    provider->collectNavGeometry(*scene, geometry);
    NavBake layers;
    bool cached = false;
    auto mesh = std::make_unique<Mesh>();
    if (!loadOrBake(geometry, *ps, layers, cached, "navigation bake (player)") || !mesh->build(layers, *ps, false)) {
        // A cache that does not build is baked afresh once.
        mesh = std::make_unique<Mesh>();
        layers = NavBake{};
        // Baking again helps only if the layers came from a file. When a fresh bake has already
        // failed, cached is false and this gives up without repeating it.
        if (!cached || !bakeNavLayers(geometry, *ps, layers) || !mesh->build(layers, *ps, false)) {
            logWarn("navigation: the player's mesh did not build; his paths use the agents' mesh");
            return false;
        }
        // Replaces the file that did not build, so the next load does not run into it again.
        if (const std::string file = cacheFile(geometry, *ps); !file.empty()) writeNavBake(file, navBakeKey(geometry, *ps), layers);
    }
    playerMesh_ = std::move(mesh);
    // Obstacles already carved into the agents' mesh are put into this one now, before the first
    // query reads it.
    updatePlayerObstacles();
    return true;
}

// Replaces the whole mesh and puts agents and obstacles back on it. The old mesh is dropped at the
// start, so every false return leaves no mesh at all, never one that belongs to older geometry or
// settings.
bool Navigation::bake(const NavGeometry& geometry, const NavSettings& requested) {
    const auto t0 = std::chrono::steady_clock::now();
    // Agents walking somewhere walk on there on the new mesh.
    std::vector<std::pair<NavMeshAgent*, vec3>> walking;
    for (auto* a : agents_) {
        // Keeps the point that was asked for, not target_, the point the old mesh could offer: the
        // new mesh may get closer to it. This has to happen before hasPath_ is cleared below.
        if (a->crowdIndex_ >= 0 && a->hasPath_) walking.emplace_back(a, a->requested_);
        a->crowdIndex_ = -1;
        a->hasPath_ = false;
    }
    clearMesh();
    settings_ = sanitizedNavSettings(requested);
    stats_ = BakeStats{};
    // Three entries make one triangle, so 36 entries count as 12.
    stats_.triangles = int(geometry.triangles.size() / 3);
    if (geometry.triangles.empty()) {
        logDebug("navigation: the scene has no navigation geometry");
        return false;
    }

    NavBake layers;
    bool fromCache = false;
    bool ok = loadOrBake(geometry, settings_, layers, fromCache, "navigation bake");
    stats_.fromCache = fromCache;
    const std::string file = cacheFile(geometry, settings_);
    const uint64_t key = navBakeKey(geometry, settings_);
    if (!ok) {
        logError("navigation: the bake failed; agents have no mesh");
        return false;
    }
    auto mesh = std::make_unique<Mesh>();
    // Held in an optional so that it can be ended right after the first build, before a possible
    // second bake.
    std::optional<LoadTimer> building(std::in_place, "navigation mesh");
    bool built = mesh->build(layers, settings_);
    building.reset();
    if (!built && stats_.fromCache) {
        // A cache that passed its checks and still does not build is damaged: bake afresh.
        logWarn("navigation: the cached bake ", file, " does not build; baking again");
        stats_.fromCache = false;
        mesh = std::make_unique<Mesh>();
        layers = NavBake{};
        if (bakeNavLayers(geometry, settings_, layers)) {
            // Overwrites the damaged file under the same key before the layers are built.
            writeNavBake(file, key, layers);
            built = mesh->build(layers, settings_);
        }
    }
    if (!built) return false;
    mesh_ = std::move(mesh);
    ++meshVersion_;
    stats_.tiles = layers.tilesX * layers.tilesZ;
    stats_.layers = int(layers.layers.size());
    stats_.polygons = mesh_->polygons();
    stats_.milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    logDebug("navigation: baked ", stats_.polygons, " polygons in ", stats_.layers, " layers from ", stats_.triangles,
             " triangles in ", stats_.milliseconds, " ms", stats_.fromCache ? " (cached)" : "");

    // Carving obstacles cut the new mesh at once; then the agents stand on it.
    for (auto* o : obstacles_) {
        o->ref_ = 0;
        o->applied_ = false;
    }
    // Comes before the agents are placed, so that none is set down on ground that an obstacle is
    // about to remove.
    updateObstacles();
    for (auto* a : agents_)
        if (a->object()) placeAgent(a, a->object()->position());
    // placeAgent has just set each agent's goal to the spot it stands on, so the saved goals can
    // be put back only now. An agent that found no place on the new mesh loses its walk.
    for (auto& [a, target] : walking)
        if (a->crowdIndex_ >= 0) {
            a->requested_ = target;
            planAgent(a);
        }
    return true;
}

// The agents step last, on a mesh whose tiles are settled for this frame. The player's obstacles
// come after the agents' because they copy the shapes that updateObstacles has just recorded.
void Navigation::phase(Phase p) {
    if (p != Phase::Navigate || !mesh_) return;
    updateObstacles();
    updatePlayerObstacles();
    stepAgents(world_.time().deltaTime());
}

// --- Agents -------------------------------------------------------------------------------------

namespace {
// Turns the component's fields into what the crowd accepts, with radius, height and speeds kept in
// range. The ranges scale with the radius: at 0.5 an agent looks for neighbours within 6 units and
// shortens its path within 15.
dtCrowdAgentParams agentParams(const NavMeshAgent& a, float maxSpeed, bool avoid = false) {
    dtCrowdAgentParams p{};
    p.radius = std::clamp(a.radius, 0.05f, kMaxAgentRadius);
    p.height = std::max(a.height, 0.1f);
    p.maxAcceleration = std::max(a.acceleration, 0.0f);
    p.maxSpeed = std::max(maxSpeed, 0.0f);
    p.collisionQueryRange = p.radius * 12.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    p.separationWeight = 2.0f;
    // Avoidance also shies away from the mesh's edges, which slows agents whose goal lies on one;
    // it is only switched on while other agents are near.
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    if (avoid) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    p.obstacleAvoidanceType = 0;
    p.queryFilterType = 0;
    p.userData = const_cast<NavMeshAgent*>(&a);
    return p;
}
}  // namespace

// Adding an agent twice lists it once but places it again. Without a mesh it is only listed, and
// the next bake places it.
void Navigation::addAgent(NavMeshAgent* a) {
    if (std::find(agents_.begin(), agents_.end(), a) == agents_.end()) agents_.push_back(a);
    if (mesh_) placeAgent(a, a->object()->position());
}

void Navigation::removeAgent(NavMeshAgent* a) {
    unplaceAgent(a);
    a->hasPath_ = false;
    // Lets an agent that is enabled again be tried afresh, even at the spot where placing it
    // failed before.
    a->placementFailed_ = false;
    agents_.erase(std::remove(agents_.begin(), agents_.end(), a), agents_.end());
}

// Can be called for an agent that is not in the crowd. It leaves hasPath_ alone; callers that end
// the walk clear it themselves.
void Navigation::unplaceAgent(NavMeshAgent* a) {
    if (a->crowdIndex_ >= 0 && mesh_) mesh_->crowd->removeAgent(a->crowdIndex_);
    a->crowdIndex_ = -1;
    a->velocity_ = vec3(0);
    a->arrived_ = false;
}

// Puts the agent on the mesh point nearest to the given position and moves its object there. Any
// path is lost. On failure the agent is out of the crowd with crowdIndex_ -1, and the failed
// position is kept so that stepAgents does not search again every frame.
void Navigation::placeAgent(NavMeshAgent* a, vec3 near) {
    // Frees the old crowd slot first, so that an agent can be moved even when all 256 are taken.
    unplaceAgent(a);
    a->hasPath_ = false;
    a->remainingFrame_ = ~uint64_t(0);
    if (!mesh_) return;
    dtPolyRef ref = 0;
    vec3 q;
    if (!mesh_->nearest(near, kPlaceExtents, ref, q)) {
        a->placementFailed_ = true;
        a->failedAt_ = near;
        logOnce(LogLevel::Warn, "navigation: the agent on ", a->object()->path(), " is not near the navigation mesh");
        return;
    }
    float pos[3];
    toArr(q, pos);
    // Starts with a top speed of 0; stepAgents sets the real one before the crowd next moves.
    const dtCrowdAgentParams params = agentParams(*a, 0);
    const int idx = mesh_->crowd->addAgent(pos, &params);
    if (idx < 0) {
        a->placementFailed_ = true;
        a->failedAt_ = near;
        logOnce(LogLevel::Error, "navigation: the crowd is full (", kMaxAgents, " agents)");
        return;
    }
    a->placementFailed_ = false;
    a->crowdIndex_ = idx;
    a->target_ = q;
    a->requested_ = q;
    a->held_ = q;
    a->object()->setPosition(q);
    // Reads back what the object reports instead of storing q. stepAgents compares against this
    // value, and rounding inside setPosition must not look like someone else having moved the
    // object.
    a->written_ = a->object()->position();
}

// A failed warp does not leave the agent where it was on the mesh: placeAgent has already taken it
// out of the crowd.
bool Navigation::warpAgent(NavMeshAgent* a, vec3 position) {
    if (!mesh_ || !a->isActiveAndEnabled()) return false;
    placeAgent(a, position);
    return a->crowdIndex_ >= 0;
}

// Searches at once and writes the result straight into the crowd's agent, bypassing the crowd's
// queue of path requests, so the agent can walk in the same frame. Needs a mesh and a valid
// crowdIndex_; callers check both.
bool Navigation::planAgent(NavMeshAgent* a) {
    Mesh& m = *mesh_;
    dtCrowdAgent* ag = m.crowd->getEditableAgent(a->crowdIndex_);
    a->remainingFrame_ = ~uint64_t(0);
    a->arrived_ = false;
    a->truncated_ = false;
    // The goal of the last full search. setAgentDestination measures small moves from here, while
    // requested_ follows each of them.
    a->planned_ = a->requested_;
    a->plannedVersion_ = meshVersion_;
    dtPolyRef start = ag->corridor.getFirstPoly();
    // The polygon under the agent may belong to a tile that has since been rebuilt. Its corridor
    // is then restarted from the nearest polygon, as a search cannot begin at a dead reference.
    if (!m.nav->isValidPolyRef(start)) {
        vec3 q;
        if (!m.nearest(toVec(ag->npos), kPlaceExtents, start, q)) {
            a->hasPath_ = false;
            return false;
        }
        float p[3];
        toArr(q, p);
        ag->corridor.reset(start, p);
        dtVcopy(ag->npos, p);
    }
    dtPolyRef end = 0;
    vec3 endPos;
    if (!m.nearestTarget(a->requested_, end, endPos)) {
        a->hasPath_ = false;
        m.crowd->resetMoveTarget(a->crowdIndex_);
        return false;
    }
    float ep[3];
    toArr(endPos, ep);
    dtPolyRef path[kMaxPath];
    int n = 0;
    // When the goal cannot be reached, Detour still succeeds and returns a path to the polygon it
    // found closest to it. Hence the last polygon has to be compared with the wanted one.
    const dtStatus st = m.query->findPath(start, end, ag->npos, ep, &m.filter, path, &n, kMaxPath);
    if (dtStatusFailed(st) || n == 0) {
        a->hasPath_ = false;
        m.crowd->resetMoveTarget(a->crowdIndex_);
        return false;
    }
    const bool reached = path[n - 1] == end;
    // Separates a search that ran out of nodes or room from a goal that is cut off. In the first
    // case stepAgents searches on when the agent gets to the end; in the second the end is as near
    // as it can come.
    a->truncated_ = !reached && (dtStatusDetail(st, DT_OUT_OF_NODES) || dtStatusDetail(st, DT_BUFFER_TOO_SMALL));
    float target[3];
    if (reached) dtVcopy(target, ep);
    else m.query->closestPointOnPoly(path[n - 1], ep, target, nullptr);
    ag->corridor.setCorridor(target, path, n);
    ag->targetState = DT_CROWDAGENT_TARGET_VALID;
    // Names the path's last polygon even if that is not the goal's. Were they different, the crowd
    // would take the path for unfinished when the agent nears its end and start a search of its
    // own.
    ag->targetRef = path[n - 1];
    dtVcopy(ag->targetPos, target);
    ag->targetPathqRef = DT_PATHQ_INVALID;
    ag->targetReplan = false;
    ag->targetReplanTime = 0;
    ag->partial = !reached;
    a->target_ = toVec(target);
    a->hasPath_ = true;
    return true;
}

// Returns false if the agent is off the mesh or no path was found. A path that ends short of the
// goal still counts as true.
bool Navigation::setAgentDestination(NavMeshAgent* a, vec3 p) {
    if (!mesh_ || a->crowdIndex_ < 0) return false;
    // A path from an older mesh version is not trusted here, even for an unchanged destination.
    const bool current = a->hasPath_ && a->plannedVersion_ == meshVersion_;
    if (current && glm::length(p - a->requested_) <= kSameTarget) return true;
    // Stored before the path is found, so that a later replan, after carving for instance, aims at
    // the newest destination.
    a->requested_ = p;
    Mesh& m = *mesh_;
    dtCrowdAgent* ag = m.crowd->getEditableAgent(a->crowdIndex_);
    // A small move slides the end of the path along the surface; a larger one searches again.
    if (current && !a->truncated_ && ag->targetState == DT_CROWDAGENT_TARGET_VALID &&
        glm::length(p - a->planned_) < kReplanDistance) {
        // The distance is taken from the last searched goal, so small moves add up. A goal moving
        // 0.2 per call slides at 0.2 and 0.4 and is searched anew at 0.6, which keeps the corridor
        // from following a long detour.
        dtPolyRef ref = 0;
        vec3 q;
        float qa[3];
        const float ext[3] = {2.0f, 3.0f, 2.0f};
        if (m.nearest(p, ext, ref, q)) {
            toArr(q, qa);
            dtPathCorridor& c = ag->corridor;
            // The slide can stop at a wall before it gets to the new point. The end must lie
            // within 1 cm of it seen from above (1e-4 is the square of 0.01), otherwise the full
            // search below replaces the corridor.
            if (c.moveTargetPosition(qa, m.query, &m.filter) && dtVdist2DSqr(c.getTarget(), qa) < 1e-4f) {
                float t[3];
                dtVcopy(t, c.getTarget());
                float h = t[1];
                // Sliding along the surface does not project the result onto it, so the height is
                // looked up separately. If that fails, the height from the slide stays.
                if (dtStatusSucceed(m.query->getPolyHeight(c.getLastPoly(), t, &h))) t[1] = h;
                dtPolyRef path[kMaxPath];
                const int n = std::min(c.getPathCount(), kMaxPath);
                // Copied out first because getPath points into the corridor's own buffer, and
                // setCorridor would copy that buffer onto itself.
                std::memcpy(path, c.getPath(), sizeof(dtPolyRef) * size_t(n));
                c.setCorridor(t, path, n);
                ag->targetRef = c.getLastPoly();
                dtVcopy(ag->targetPos, t);
                ag->partial = false;
                a->target_ = toVec(t);
                a->arrived_ = false;
                a->remainingFrame_ = ~uint64_t(0);
                return true;
            }
        }
    }
    return planAgent(a);
}

// planAgent marks its targets valid at once, so this is true only while a search that the crowd
// itself has started is under way.
bool Navigation::agentPathPending(const NavMeshAgent* a) const {
    if (!mesh_ || a->crowdIndex_ < 0) return false;
    const dtCrowdAgent* ag = mesh_->crowd->getAgent(a->crowdIndex_);
    return ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING || ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

// The first corner is the agent's present position and the last is the end of its path. The list
// is empty if the agent is off the mesh or has no path, and it ends early after 256 corners.
void Navigation::straightPath(const NavMeshAgent* a, std::vector<vec3>& corners) const {
    corners.clear();
    if (!mesh_ || a->crowdIndex_ < 0 || !a->hasPath_) return;
    const dtCrowdAgent* ag = mesh_->crowd->getAgent(a->crowdIndex_);
    const dtPathCorridor& c = ag->corridor;
    if (c.getPathCount() == 0) return;
    constexpr int kMax = 256;
    float pts[kMax * 3];
    int n = 0;
    mesh_->query->findStraightPath(ag->npos, c.getTarget(), c.getPath(), c.getPathCount(), pts, nullptr, nullptr, &n, kMax);
    for (int i = 0; i < n; ++i) corners.push_back(toVec(pts + i * 3));
}

float Navigation::agentRemainingDistance(const NavMeshAgent* a) const {
    thread_local std::vector<vec3> corners;
    straightPath(a, corners);
    float d = 0;
    // Adds up the legs in three dimensions: corners (0,0,0), (3,0,0) and (3,0,4) give 3 + 4 = 7.
    // Without a path the sum is 0, so 0 alone does not mean that the agent has arrived.
    for (size_t i = 1; i < corners.size(); ++i) d += glm::length(corners[i] - corners[i - 1]);
    return d;
}

// Has to run after tiles were rebuilt and before the crowd moves, since the crowd would otherwise
// work with references that no longer exist.
void Navigation::replanAffected() {
    Mesh& m = *mesh_;
    for (auto* a : agents_) {
        if (a->crowdIndex_ < 0) continue;
        dtCrowdAgent* ag = m.crowd->getEditableAgent(a->crowdIndex_);
        if (!m.nav->isValidPolyRef(ag->corridor.getFirstPoly()) || ag->state == DT_CROWDAGENT_STATE_INVALID) {
            // Its floor was carved away or rebuilt: stand on the nearest remaining point.
            dtPolyRef ref = 0;
            vec3 q;
            if (!m.nearest(toVec(ag->npos), kPlaceExtents, ref, q)) {
                // Nothing is left to stand on nearby. The agent leaves the crowd, and stepAgents
                // tries again once its object moves away from this position.
                unplaceAgent(a);
                a->hasPath_ = false;
                a->placementFailed_ = true;
                a->failedAt_ = a->object()->position();
                continue;
            }
            float p[3];
            toArr(q, p);
            ag->corridor.reset(ref, p);
            // Drops the wall segments remembered around the old floor.
            ag->boundary.reset();
            dtVcopy(ag->npos, p);
            // The crowd may have marked the agent invalid already. Left so, stepAgents would place
            // it anew and its path would be lost.
            ag->state = DT_CROWDAGENT_STATE_WALKING;
            // A standing agent is moved back to held_ after each crowd update, so this must follow
            // it or the agent would be pulled towards the carved spot.
            a->held_ = q;
            if (!a->hasPath_) m.crowd->resetMoveTarget(a->crowdIndex_);
        }
        if (!a->hasPath_) continue;
        // Rebuilt tiles give their polygons new references: a path through one is searched
        // again, and so is one that fell short of its goal (the way may be open now).
        bool valid = !a->truncated_ && !ag->partial && m.nav->isValidPolyRef(ag->targetRef);
        const dtPolyRef* path = ag->corridor.getPath();
        for (int i = 0; valid && i < ag->corridor.getPathCount(); ++i) valid = m.nav->isValidPolyRef(path[i]);
        // Confirms the kept path for the new version, so that setAgentDestination can go on
        // sliding its end.
        if (valid) a->plannedVersion_ = meshVersion_;
        else planAgent(a);
    }
}

// Works in three passes: decide for each agent whether it walks and how fast, let the crowd move
// them together, then copy the results to the objects. The split is needed because the crowd
// resolves collisions among all agents at once.
void Navigation::stepAgents(float dt) {
    Mesh& m = *mesh_;
    std::vector<vec3> corners;
    for (auto* a : agents_) {
        Object* o = a->object();
        if (a->crowdIndex_ < 0) {
            // Not on the mesh: try again once something moves the object.
            if (!a->placementFailed_ || glm::length(o->position() - a->failedAt_) > kWarpEpsilon) placeAgent(a, o->position());
            if (a->crowdIndex_ < 0) continue;
        }
        // Whoever wrote the object's position since the agent did teleports the agent.
        if (glm::length(o->position() - a->written_) > kWarpEpsilon) {
            placeAgent(a, o->position());
            if (a->crowdIndex_ < 0) continue;
        }
        dtCrowdAgent* ag = m.crowd->getEditableAgent(a->crowdIndex_);
        if (ag->state == DT_CROWDAGENT_STATE_INVALID) {
            placeAgent(a, o->position());
            if (a->crowdIndex_ < 0) continue;
            // Placing the agent again may have given it another slot, so the earlier pointer must
            // not be used any longer.
            ag = m.crowd->getEditableAgent(a->crowdIndex_);
        }
        if (a->hasPath_ && ag->targetState == DT_CROWDAGENT_TARGET_FAILED) a->hasPath_ = false;

        float maxSpeed = a->speed;
        bool moving = a->hasPath_ && !a->stopped_ && a->speed > 0 && ag->targetState != DT_CROWDAGENT_TARGET_NONE;
        // Decided anew every frame; it becomes true again below if the agent is still at its end.
        a->arrived_ = false;
        if (moving && ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
            const vec3 pos = toVec(ag->npos);
            const float speed = a->speed, accel = std::max(a->acceleration, 1e-3f);
            const float stop = std::max(a->stoppingDistance, 0.0f);
            // Twice the radius, the distance over which the crowd itself slows an agent at the end
            // of its path.
            const float slow = agentParams(*a, 0).radius * 2.0f;
            // The straight line seen from above is never longer than the path, so an agent outside
            // this zone cannot be about to brake or arrive, and the costly corner search is
            // skipped. With speed 4, acceleration 8, a stopping distance of 0, radius 0.5 and a
            // frame of 0.02 s, it is 1 + 0.08 + 1 + 0.05 = 2.13.
            const float zone = stop + (a->autoBraking ? speed * speed / (2 * accel) : 0.0f) + speed * dt + slow + 0.05f;
            if (dist2D(pos, a->target_) <= zone) {
                straightPath(a, corners);
                float rem = 0;
                for (size_t i = 1; i < corners.size(); ++i) rem += glm::length(corners[i] - corners[i - 1]);
                float want = speed;
                // The highest speed from which the agent can still stop in the distance left: at
                // acceleration 8 with 0.25 to go, sqrt(2 * 8 * 0.25) = 2.
                if (a->autoBraking) want = std::min(speed, std::sqrt(2 * accel * std::max(rem - stop, 0.0f)));
                // What this frame would cover at the wanted or the present speed, whichever is
                // greater. Arriving as soon as the rest fits into it keeps the agent from running
                // past its end and turning back.
                const float step = std::max(want, glm::length(toVec(ag->vel))) * dt;
                if (rem - stop <= std::max(kArriveEpsilon, step)) {
                    if (a->truncated_) {
                        planAgent(a);  // the search stopped short of the goal: search on from here
                    } else {
                        // Arrive: close the last bit exactly and stand.
                        vec3 dest = pos;
                        // Negative when the agent is already inside its stopping distance. The
                        // loop then does not run, and it stands where it is.
                        float go = rem - stop;
                        for (size_t i = 1; i < corners.size() && go > 0; ++i) {
                            const float seg = glm::length(corners[i] - corners[i - 1]);
                            // Walks go along the corners. With legs of 0.03 and 0.05 and 0.06 to
                            // go, the first leg is used up, and the agent ends 0.03 into the
                            // second, at 60 percent of it.
                            if (seg >= go) {
                                dest = corners[i - 1] + (corners[i] - corners[i - 1]) * (go / std::max(seg, 1e-6f));
                                go = 0;
                            } else {
                                dest = corners[i];
                                go -= seg;
                            }
                        }
                        float d[3];
                        toArr(dest, d);
                        // Moves through the corridor instead of setting the position, so that the
                        // agent's polygon stays right. The result is read back from there, because
                        // it may differ from the requested point.
                        ag->corridor.movePosition(d, m.query, &m.filter);
                        dtVcopy(ag->npos, ag->corridor.getPos());
                        a->arrived_ = true;
                        moving = false;
                    }
                } else {
                    // The crowd slows agents down near the end by distance / (2 radius); undo that so
                    // the braking is ours (or none).
                    const bool endInView = corners.size() <= DT_CROWDAGENT_MAX_CORNERS;
                    // Half the slowing distance from the end, the crowd would halve the speed, so
                    // a wanted 2 is passed on as 4. The floor of 0.05 limits this to 20 times the
                    // wanted speed right at the end.
                    const float d2 = dist2D(pos, a->target_);
                    float scale = 1;
                    if (endInView && d2 < slow) scale = std::max(d2 / slow, 0.05f);
                    maxSpeed = want / scale;
                }
            }
        }
        a->standing_ = !moving;
        // Whether there are neighbours is known from the last crowd update, so avoidance sets in
        // one frame after another agent comes near.
        const dtCrowdAgentParams params = agentParams(*a, moving ? maxSpeed : 0.0f, ag->nneis > 0);
        m.crowd->updateAgentParameters(a->crowdIndex_, &params);
        if (!moving) {
            // All three have to go, or the crowd would let the agent glide to a halt over several
            // frames.
            dtVset(ag->vel, 0, 0, 0);
            dtVset(ag->nvel, 0, 0, 0);
            dtVset(ag->dvel, 0, 0, 0);
            a->held_ = toVec(ag->npos);
        }
    }

    // In a paused frame the crowd stays still, but the passes around it run, so a teleported
    // object is still put onto the mesh.
    if (dt > 0) m.crowd->update(dt, nullptr);

    for (auto* a : agents_) {
        if (a->crowdIndex_ < 0) continue;
        dtCrowdAgent* ag = m.crowd->getEditableAgent(a->crowdIndex_);
        if (a->standing_) {
            // Standing agents are not pushed about by the others.
            if (dtVdistSqr(ag->npos, &a->held_.x) > 0) {
                float h[3];
                toArr(a->held_, h);
                ag->corridor.movePosition(h, m.query, &m.filter);
                dtVcopy(ag->npos, h);
            }
            dtVset(ag->vel, 0, 0, 0);
            a->velocity_ = vec3(0);
        } else {
            a->velocity_ = toVec(ag->vel);
        }
        a->remainingFrame_ = ~uint64_t(0);
        Object* o = a->object();
        const vec3 pos = toVec(ag->npos);
        // An unchanged position is not written again. As in placeAgent, written_ takes what the
        // object reports afterwards.
        if (pos != a->written_) {
            o->setPosition(pos);
            a->written_ = o->position();
        }
        // The climb is left out so that agents stay upright on slopes.
        const vec3 flat(a->velocity_.x, 0, a->velocity_.z);
        if (a->updateRotation && glm::length(flat) > 1e-3f && dt > 0) {
            const quat r = o->rotation();
            const quat want = lookRotation(glm::normalize(flat));
            const float angle = angleBetween(r, want);
            // The largest turn allowed in this frame. With 90 degrees to turn and 9 allowed, the
            // slerp goes a tenth of the way; a turn that fits is set exactly, which avoids
            // dividing by a tiny angle.
            const float maxStep = std::max(a->angularSpeed, 0.0f) * dt;
            if (angle <= maxStep) o->setRotation(want);
            else if (maxStep > 0) o->setRotation(glm::slerp(r, want, maxStep / angle));
        }
    }
}

// --- Obstacles ----------------------------------------------------------------------------------

void Navigation::addObstacle(NavMeshObstacle* o) {
    // Only lists the obstacle. The carving waits for the next updateObstacles, so it also works
    // before there is a mesh.
    if (std::find(obstacles_.begin(), obstacles_.end(), o) == obstacles_.end()) obstacles_.push_back(o);
    o->applied_ = false;
}

void Navigation::removeObstacle(NavMeshObstacle* o) {
    if (o->ref_ && mesh_) {
        // Fails when the tile cache's request queue is full. The component is about to forget its
        // reference, so the subsystem keeps it and tries again later; otherwise the hole would
        // stay in the mesh.
        if (dtStatusFailed(mesh_->tiles->removeObstacle(o->ref_))) orphans_.push_back(o->ref_);
        mesh_->pending = true;
    }
    if (o->playerRef_ && playerMesh_) {
        if (dtStatusFailed(playerMesh_->tiles->removeObstacle(o->playerRef_))) playerOrphans_.push_back(o->playerRef_);
        playerMesh_->pending = true;
    }
    o->ref_ = 0;
    o->playerRef_ = 0;
    o->applied_ = false;
    obstacles_.erase(std::remove(obstacles_.begin(), obstacles_.end(), o), obstacles_.end());
}

// Compares the shape each obstacle should have with the one the cache holds and replaces it where
// they differ, then rebuilds the affected tiles and repairs the agents' paths. Requests that the
// cache refuses are left for a later frame.
void Navigation::updateObstacles() {
    Mesh& m = *mesh_;
    // Removals that found the request queue full are retried first.
    for (size_t i = 0; i < orphans_.size();) {
        if (dtStatusSucceed(m.tiles->removeObstacle(orphans_[i]))) {
            orphans_.erase(orphans_.begin() + long(i));
            m.pending = true;
        } else {
            ++i;
        }
    }
    for (auto* o : obstacles_) {
        Object* ob = o->object();
        bool oriented = false;
        vec3 a(0), b(0);
        float yaw = 0;
        if (o->carving) {
            // The box grows by the agents' radius and reaches down by their height: an agent can
            // stand nowhere its body would overlap the obstacle.
            const vec3 c = ob->transformPoint(o->center);
            // The absolute value keeps a mirrored object, with a negative scale, from giving
            // negative extents.
            const vec3 half = glm::abs(o->size * ob->lossyScale()) * 0.5f;
            const quat r = ob->rotation();
            const float pad = settings_.agentRadius, down = settings_.agentHeight;
            // True while the object leans by less than about 0.8 degrees. Such a box can be carved
            // with its yaw, and a and b are its centre and half extents. For a leaning one they
            // are the lowest and highest corner of the axis-aligned box around it.
            if ((r * kUp).y > 0.9999f) {
                oriented = true;
                const vec3 f = r * kForward;
                yaw = std::atan2(f.x, f.z);
                // With a centre at height 1, a half height of 1 and agents 2 tall, the box runs
                // from -2 to 2, so its centre moves to 0 and its half height becomes 2.
                const float bottom = c.y - half.y - down, top = c.y + half.y;
                a = vec3(c.x, (bottom + top) * 0.5f, c.z);
                b = vec3(half.x + pad, (top - bottom) * 0.5f, half.z + pad);
            } else {
                vec3 lo(INFINITY), hi(-INFINITY);
                for (int i = 0; i < 8; ++i) {
                    // The three bits of i pick the signs: 5 is binary 101 and gives +x, -y, +z.
                    const vec3 corner((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z);
                    const vec3 w = c + r * corner;
                    lo = glm::min(lo, w);
                    hi = glm::max(hi, w);
                }
                a = lo - vec3(pad, down, pad);
                b = hi + vec3(pad, 0, pad);
            }
        }
        const bool want = o->carving;
        const bool have = o->ref_ != 0;
        // While its object moves, an obstacle carves again only every 10 cm or 5 degrees; once it
        // rests, its exact pose.
        auto differs = [&](bool kind, vec3 p, vec3 q, float y, float posTol, float yawTol) {
            return kind != oriented || glm::length(a - p) > posTol || glm::length(b - q) > posTol || std::abs(yaw - y) > yawTol;
        };
        // Compares with the shape of the previous frame, so it has to come before the seen values
        // are overwritten.
        const bool moving = differs(o->seenOriented_, o->seenMin_, o->seenMax_, o->seenYaw_, 1e-4f, 1e-4f);
        o->seenOriented_ = oriented;
        o->seenMin_ = a;
        o->seenMax_ = b;
        o->seenYaw_ = yaw;
        // An obstacle sliding 0.03 a frame is carved again in the fourth frame, at 0.12, past the
        // 0.1 allowed. When it stops, the tolerance drops to 1e-3 and the remaining offset is
        // carved as well.
        if (want == have &&
            (!want || !differs(o->oriented_, o->shapeMin_, o->shapeMax_, o->yaw_, moving ? 0.1f : 1e-3f,
                               moving ? glm::radians(5.0f) : 1e-3f)))
            continue;
        if (have) {
            // ref_ is kept here, so the old hole still counts as present and the next frame tries
            // the same exchange again.
            if (dtStatusFailed(m.tiles->removeObstacle(o->ref_))) continue;  // the queue is full: next frame
            o->ref_ = 0;
            m.pending = true;
        }
        o->applied_ = false;
        if (want) {
            float pa[3], pb[3];
            toArr(a, pa);
            toArr(b, pb);
            dtObstacleRef ref = 0;
            // The overload with a yaw takes centre and half extents, the other one minimum and
            // maximum, which matches the two meanings of a and b.
            const dtStatus st = oriented ? m.tiles->addBoxObstacle(pa, pb, yaw, &ref) : m.tiles->addBoxObstacle(pa, pb, &ref);
            if (dtStatusFailed(st)) {
                if (dtStatusDetail(st, DT_OUT_OF_MEMORY)) logOnce(LogLevel::Error, "navigation: too many obstacles (", kMaxObstacles, ")");
                continue;  // tried again next frame
            }
            o->ref_ = ref;
            // Recorded only after the cache has accepted the box, so later comparisons are made
            // with what is really there.
            o->oriented_ = oriented;
            o->shapeMin_ = a;
            o->shapeMax_ = b;
            o->yaw_ = yaw;
            m.pending = true;
        }
    }
    if (!m.pending) {
        // Also covers an obstacle that does not carve and never did: it has no reference, which is
        // what it asks for.
        for (auto* o : obstacles_) o->applied_ = (o->ref_ != 0) == o->carving;
        return;
    }
    bool upToDate = false;
    // The requests above are only queued; these calls carry them out. If the limit is reached
    // first, pending stays set, the rest follows next frame, and applied_ is not raised until
    // then.
    for (int i = 0; i < kMaxTileUpdatesPerFrame && !upToDate; ++i) m.tiles->update(0, m.nav, &upToDate);
    // Raised even when the work is unfinished, since any tile already rebuilt has changed its
    // references.
    ++meshVersion_;
    if (upToDate) {
        m.pending = false;
        for (auto* o : obstacles_) o->applied_ = (o->ref_ != 0) == o->carving;
    }
    replanAffected();
}

// The player's mesh follows what the agents' one carves, each box grown by the difference of the
// radii; it is brought up to date at once (only queries read it, so no one is replanned).
void Navigation::updatePlayerObstacles() {
    if (!playerMesh_) return;
    Mesh& m = *playerMesh_;
    for (size_t i = 0; i < playerOrphans_.size();) {
        if (dtStatusSucceed(m.tiles->removeObstacle(playerOrphans_[i]))) {
            playerOrphans_.erase(playerOrphans_.begin() + long(i));
            m.pending = true;
        } else {
            ++i;
        }
    }
    // The recorded shapes already include the agents' radius, so only the difference is added: 0.5
    // for the player and 0.3 for agents gives 0.2.
    const float grow = std::max(0.0f, settings_.playerRadius - settings_.agentRadius);
    for (auto* o : obstacles_) {
        // Follows the reference, not the carving field, so this mesh shows a hole only where the
        // agents' cache has accepted one.
        const bool want = o->ref_ != 0;
        vec3 a = o->shapeMin_, b = o->shapeMax_;
        // Half extents grow by adding alone; a minimum and maximum have to move apart.
        if (o->oriented_) {
            b += vec3(grow, 0, grow);
        } else {
            a -= vec3(grow, 0, grow);
            b += vec3(grow, 0, grow);
        }
        const bool same = o->playerRef_ && glm::length(a - o->playerMin_) < 1e-4f && glm::length(b - o->playerMax_) < 1e-4f;
        if (want == (o->playerRef_ != 0) && (!want || same)) continue;
        if (o->playerRef_) {
            if (dtStatusFailed(m.tiles->removeObstacle(o->playerRef_))) continue;
            o->playerRef_ = 0;
            m.pending = true;
        }
        if (!want) continue;
        float pa[3], pb[3];
        toArr(a, pa);
        toArr(b, pb);
        dtObstacleRef ref = 0;
        const dtStatus st = o->oriented_ ? m.tiles->addBoxObstacle(pa, pb, o->yaw_, &ref) : m.tiles->addBoxObstacle(pa, pb, &ref);
        // playerRef_ is still 0, so the next frame finds the box missing and adds it again.
        if (dtStatusFailed(st)) continue;
        o->playerRef_ = ref;
        o->playerMin_ = a;
        o->playerMax_ = b;
        m.pending = true;
    }
    if (!m.pending) return;
    bool upToDate = false;
    for (int i = 0; i < kMaxTileUpdatesPerFrame && !upToDate; ++i) m.tiles->update(0, m.nav, &upToDate);
    if (upToDate) m.pending = false;
}

// Falls back to the agents' mesh while the player has none of his own. The result is null if there
// is no mesh at all, which callers must test.
const Navigation::Mesh* Navigation::meshFor(Clearance who) const {
    return who == Clearance::Player && playerMesh_ ? playerMesh_.get() : mesh_.get();
}

// --- Queries ------------------------------------------------------------------------------------

bool Navigation::samplePosition(vec3 p, float maxDistance, vec3& out, Clearance who) const {
    const Mesh* m = meshFor(who);
    // Turns away zero, negative and NaN distances alike.
    if (!m || !(maxDistance > 0)) return false;
    const float ext[3] = {maxDistance, maxDistance, maxDistance};
    dtPolyRef ref = 0;
    vec3 q;
    // The search box reaches farther in its corners than maxDistance. For a distance of 1, a point
    // off by 0.9 in both x and z is in the box but about 1.27 away, so it is refused here.
    if (!m->nearest(p, ext, ref, q) || glm::length(q - p) > maxDistance) return false;
    out = q;
    return true;
}

// False with corners filled in means that the path leads only to the closest point it could reach;
// false with none means that no path was found. The start must be within 2 units of the mesh on
// each axis, while the end is searched for up to 32 away.
bool Navigation::calculatePath(vec3 a, vec3 b, std::vector<vec3>& corners, Clearance who) const {
    corners.clear();
    const Mesh* m = meshFor(who);
    if (!m) return false;
    dtPolyRef sr = 0, er = 0;
    vec3 sp, endPos;
    if (!m->nearest(a, kPlaceExtents, sr, sp) || !m->nearestTarget(b, er, endPos)) return false;
    float s[3], e[3];
    toArr(sp, s);
    toArr(endPos, e);
    dtPolyRef path[kMaxPath];
    int n = 0;
    const dtStatus st = m->query->findPath(sr, er, s, e, &m->filter, path, &n, kMaxPath);
    if (dtStatusFailed(st) || n == 0) return false;
    const bool reached = path[n - 1] == er;
    // The last polygon is not the goal's, so the end moves to the point on it nearest the goal.
    // Otherwise the straight path would aim outside its polygons.
    if (!reached) m->query->closestPointOnPoly(path[n - 1], e, e, nullptr);
    constexpr int kMax = 256;
    float pts[kMax * 3];
    int count = 0;
    m->query->findStraightPath(s, e, path, n, pts, nullptr, nullptr, &count, kMax);
    for (int i = 0; i < count; ++i) corners.push_back(toVec(pts + i * 3));
    return reached;
}

// True means that the mesh's edge blocks the way, with hit on that edge. False leaves hit at b,
// both for a clear way and when there is no mesh or none near the start.
bool Navigation::raycast(vec3 a, vec3 b, vec3& hit, Clearance who) const {
    hit = b;
    const Mesh* m = meshFor(who);
    if (!m) return false;
    dtPolyRef ref = 0;
    vec3 start;
    if (!m->nearest(a, kPlaceExtents, ref, start)) return false;
    float s[3], e[3], normal[3];
    toArr(start, s);
    toArr(b, e);
    float t = 0;
    dtPolyRef path[kMaxPath];
    int n = 0;
    if (dtStatusFailed(m->query->raycast(ref, s, e, &m->filter, &t, normal, path, &n, kMaxPath))) return false;
    if (t > 1) return false;  // FLT_MAX: nothing in the way
    // The fraction counts from the snapped start, not from a, so the hit has to be worked out from
    // there as well.
    hit = start + (b - start) * t;
    float h = hit.y;
    float hp[3];
    toArr(hit, hp);
    // The ray is cast in the ground plane and its height is only interpolated. The last polygon it
    // crossed gives the true height of the floor.
    if (n > 0 && dtStatusSucceed(m->query->getPolyHeight(path[n - 1], hp, &h))) hit.y = h;
    return true;
}

// --- Debug view ---------------------------------------------------------------------------------

void Navigation::refreshDebugMesh() {
    debug_.meshEdges.clear();
    debugMeshVersion_ = meshVersion_;
    if (!mesh_) return;
    const dtNavMesh* nav = mesh_->nav;
    for (int i = 0; i < nav->getMaxTiles(); ++i) {
        const dtMeshTile* tile = nav->getTile(i);
        if (!tile || !tile->header) continue;
        for (int p = 0; p < tile->header->polyCount; ++p) {
            const dtPoly& poly = tile->polys[p];
            if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
            for (int j = 0; j < poly.vertCount; ++j) {
                // 0 is an outer edge, a value with DT_EXT_LINK leads to another tile, and the rest
                // are the neighbour's index plus one. In polygon 5 a value of 3 means neighbour 2,
                // which has drawn the edge already. Edges between tiles are drawn from both sides.
                const unsigned short nei = poly.neis[j];
                // Inner edges are shared by two polygons: draw them once.
                if (nei != 0 && !(nei & DT_EXT_LINK) && int(nei) - 1 < p) continue;
                const float* va = &tile->verts[poly.verts[j] * 3];
                // The remainder joins the last vertex to the first and closes the outline.
                const float* vb = &tile->verts[poly.verts[(j + 1) % poly.vertCount] * 3];
                debug_.meshEdges.push_back(toVec(va));
                debug_.meshEdges.push_back(toVec(vb));
            }
        }
    }
}

// The mesh's edges are collected only after a version change, the agents' paths at every call. The
// reference is to a member that the next call or a new bake rewrites, so callers should not hold
// on to it.
const NavDebug& Navigation::debug() {
    if (debugMeshVersion_ != meshVersion_) refreshDebugMesh();
    debug_.agents.clear();
    for (auto* a : agents_) {
        NavDebug::AgentPath p;
        p.object = a->object();
        straightPath(a, p.corners);
        debug_.agents.push_back(std::move(p));
    }
    return debug_;
}

}  // namespace engine
