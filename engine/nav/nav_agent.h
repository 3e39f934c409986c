// NavMeshAgent: a component that walks its object over the navigation mesh as a member of the crowd.
#pragma once
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Navigation;

class NavMeshAgent : public Component {
public:
    float speed = 3.5f;           // m/s; 0 makes it stand
    float angularSpeed = 120.0f;  // deg/s the object turns towards its motion
    float acceleration = 8.0f;    // m/s²
    float stoppingDistance = 0.0f;
    float radius = 0.35f;
    float height = 1.8f;
    bool autoBraking = true;      // slow down to arrive exactly instead of arriving at full speed
    bool updateRotation = true;
    FIELDS(NavMeshAgent, speed, angularSpeed, acceleration, stoppingDistance, radius, height, autoBraking,
           updateRotation)

    // Cheap every frame: the path is planned again only when the target moved noticeably or the
    // mesh changed. A target off the mesh leads to the nearest reachable point. False when the
    // agent is not on the mesh.
    bool setDestination(vec3 target);
    // The point the agent is heading for (its own position while it has no path).
    vec3 destination() const;
    bool isStopped() const { return stopped_; }
    // A stopped agent keeps its path and stands; resuming walks on along it.
    void setStopped(bool stopped);
    // Exactly zero whenever the agent stands (stopped, arrived, no path, speed 0, disabled).
    vec3 velocity() const;
    float remainingDistance() const;
    bool hasPath() const { return hasPath_; }
    // Paths are planned when asked for, so this is only true while the crowd re-plans a path by
    // itself (rare: a corridor that went stale between frames).
    bool pathPending() const;
    // Places the agent (and its object) on the mesh point nearest `position`; drops the path.
    bool warp(vec3 position);
    bool isOnNavMesh() const { return crowdIndex_ >= 0; }

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void dumpState(nlohmann::json& out) const override;

private:
    friend class Navigation;
    bool standing() const;

    Navigation* nav_ = nullptr;
    int crowdIndex_ = -1;
    bool stopped_ = false, hasPath_ = false, arrived_ = false, truncated_ = false, standing_ = true;
    vec3 velocity_{0};
    vec3 target_{0};          // where the path ends (on the mesh)
    vec3 requested_{0};       // the target last asked for
    vec3 planned_{0};         // the request the path was last planned for
    uint64_t plannedVersion_ = 0;
    vec3 written_{0};         // the object position the agent last wrote
    vec3 held_{0};            // where a standing agent is kept
    bool placementFailed_ = false;
    vec3 failedAt_{0};
    // Per frame cache of the remaining distance.
    mutable uint64_t remainingFrame_ = ~uint64_t(0);
    mutable float remaining_ = 0;
};

}  // namespace engine
