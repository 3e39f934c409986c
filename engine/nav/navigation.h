// Navigation (the subsystem), NavSettings, NavDebug: a tiled navigation mesh baked from the
// scene's static geometry when a scene loads, carved by obstacles through a tile cache, and the
// crowd that moves the scene's agents over it.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"
#include "engine/core/world.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtTileCache;
class dtCrowd;
class dtQueryFilter;

namespace engine {

class NavMeshAgent;
class NavMeshObstacle;
struct NavBake;
struct NavGeometry;

// The scene file's "settings": {"navigation": {...}} object; every key is optional.
struct NavSettings {
    float agentRadius = 0.35f;   // "agentRadius" (m): walls are kept this far from agents' centres
    // "playerRadius" (m): the clearance of the paths planned for the player (Clearance::Player), on
    // a mesh of its own baked when first asked for; 0, or no wider than agentRadius (to the
    // cell), plans them on the agents' mesh.
    float playerRadius = 0.0f;
    float agentHeight = 1.8f;    // "agentHeight" (m): the clearance a floor needs
    float maxClimb = 0.45f;      // "maxClimb" (m): the highest step an agent walks up
    float maxSlope = 45.0f;      // "maxSlope" (degrees): the steepest walkable ramp
    float cellSize = 0.15f;      // "cellSize" (m): horizontal resolution of the bake
    float cellHeight = 0.05f;    // "cellHeight" (m): vertical resolution of the bake
    int tileSize = 48;           // "tileSize" (cells): obstacles rebuild whole tiles
    bool cache = true;           // "cache": reuse a bake of identical geometry and settings
    STRUCT_FIELDS(agentRadius, playerRadius, agentHeight, maxClimb, maxSlope, cellSize, cellHeight, tileSize, cache)

    // Reads the object (null or missing keys keep the defaults). Throws FieldError naming a key
    // that is not a navigation setting or a value outside its range.
    static NavSettings fromJson(const nlohmann::json& navigation);
};

// Plain data for the developer overlay: the mesh's polygon edges as segments (pairs of points)
// and each agent's remaining path corners, starting at the agent.
struct NavDebug {
    struct AgentPath {
        Ref<Object> object;
        std::vector<vec3> corners;
    };
    std::vector<vec3> meshEdges;
    std::vector<AgentPath> agents;
};

// Whose width a query plans for: the agents' or the player's, who keeps the wider "playerRadius"
// from walls and obstacles.
enum class Clearance { Agent, Player };

class Navigation : public Subsystem {
public:
    explicit Navigation(World& world);
    ~Navigation() override;
    const char* name() const override { return "navigation"; }
    void phase(Phase p) override;
    void sceneLoaded(Scene& scene) override;
    void sceneUnloading(Scene& scene) override;

    // Bakes again from the current geometry (agents are placed again, obstacles carve again).
    void rebake();
    bool hasMesh() const;
    // Bakes the mesh of the player's own width, the first time it is asked for after a bake (only
    // the bot plans for the player, so a plain load never pays for it); false when the scene sets
    // no wider "playerRadius" or it did not build: his queries then use the agents' mesh.
    bool preparePlayerMesh();
    bool hasPlayerMesh() const { return playerMesh_ != nullptr; }
    const NavSettings& settings() const { return settings_; }
    // Grows whenever the mesh changes (bake, carve); paths planned on an older one are re-planned.
    uint64_t meshVersion() const { return meshVersion_; }

    // Nearest point of the mesh within `maxDistance` of `p`.
    bool samplePosition(vec3 p, float maxDistance, vec3& out, Clearance who = Clearance::Agent) const;
    // Corners of the shortest path (starting at `a`'s mesh point) from the mesh point nearest `a`
    // to the one nearest `b`;
    // true only when the path reaches `b` (an unreachable `b` still yields the partial path).
    bool calculatePath(vec3 a, vec3 b, std::vector<vec3>& corners, Clearance who = Clearance::Agent) const;
    // Walks the mesh surface from the point nearest `a` towards `b`; true if a boundary edge
    // stops it, with `hit` where (`hit` is the end point otherwise).
    bool raycast(vec3 a, vec3 b, vec3& hit, Clearance who = Clearance::Agent) const;

    const NavDebug& debug();

    // Diagnostics of the last bake.
    struct BakeStats {
        double milliseconds = 0;
        int tiles = 0, layers = 0, polygons = 0, triangles = 0;
        bool fromCache = false;
    };
    const BakeStats& bakeStats() const { return stats_; }
    // Folder for baked meshes, named by a hash of geometry and settings ("" keeps none). The app
    // uses "<settings folder>/navcache"; tests and benchmarks leave it empty unless they test it.
    void setCacheDir(std::string dir) { cacheDir_ = std::move(dir); }
    const std::string& cacheDir() const { return cacheDir_; }
    // Bakes from explicit geometry (benchmarks, tools).
    bool bake(const NavGeometry& geometry, const NavSettings& settings);

    // Called by the components.
    void addAgent(NavMeshAgent* a);
    void removeAgent(NavMeshAgent* a);
    bool setAgentDestination(NavMeshAgent* a, vec3 target);
    bool warpAgent(NavMeshAgent* a, vec3 position);
    float agentRemainingDistance(const NavMeshAgent* a) const;
    bool agentPathPending(const NavMeshAgent* a) const;
    void addObstacle(NavMeshObstacle* o);
    void removeObstacle(NavMeshObstacle* o);

private:
    struct Mesh;
    void collectAndBake(Scene& scene);
    // The player's bake settings, when his radius is a cell wider than the agents'.
    static std::optional<NavSettings> playerBakeSettings(const NavSettings& s);
    std::string cacheFile(const NavGeometry& geometry, const NavSettings& s) const;
    bool loadOrBake(const NavGeometry& geometry, const NavSettings& s, NavBake& out, bool& fromCache, const char* timerName) const;
    const Mesh* meshFor(Clearance who) const;
    void updatePlayerObstacles();
    void clearMesh();
    void placeAgent(NavMeshAgent* a, vec3 near);
    void unplaceAgent(NavMeshAgent* a);
    bool planAgent(NavMeshAgent* a);
    void replanAffected();
    void updateObstacles();
    void stepAgents(float dt);
    void straightPath(const NavMeshAgent* a, std::vector<vec3>& corners) const;
    void refreshDebugMesh();

    World& world_;
    NavSettings settings_;
    std::unique_ptr<Mesh> mesh_;
    std::unique_ptr<Mesh> playerMesh_;  // no crowd: queries only; carved by the same obstacles
    bool playerMeshTried_ = false;
    std::vector<NavMeshAgent*> agents_;
    std::vector<NavMeshObstacle*> obstacles_;
    std::vector<unsigned int> orphans_;  // obstacle removals the tile cache could not take yet
    std::vector<unsigned int> playerOrphans_;
    uint64_t meshVersion_ = 0, debugMeshVersion_ = ~uint64_t(0);
    BakeStats stats_;
    std::string cacheDir_;
    NavDebug debug_;
};

}  // namespace engine
