// NavMeshAgent: the component's side of an agent; the crowd work is done by Navigation.
#include "engine/nav/nav_agent.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/nav/navigation.h"

namespace engine {

// Keeps an agent's switches and cached readings, and hands path and crowd work to the Navigation
// subsystem found in awake. Enabling joins the crowd and disabling leaves it, so awake must run
// before onEnable for the agent to be registered. Without the subsystem, requests return false and
// the remaining distance is 0.
REGISTER_COMPONENT(NavMeshAgent)

void NavMeshAgent::awake() {
    nav_ = world().subsystem<Navigation>();
    if (!nav_) logOnce(LogLevel::Error, "NavMeshAgent: no navigation subsystem; agents do not move");
}

void NavMeshAgent::onEnable() {
    if (nav_) nav_->addAgent(this);
}

void NavMeshAgent::onDisable() {
    if (nav_) nav_->removeAgent(this);
    velocity_ = vec3(0);
}

bool NavMeshAgent::setDestination(vec3 target) {
    // onDisable took a disabled agent out of the crowd, so it can't be given a target.
    if (!nav_ || !isActiveAndEnabled()) return false;
    return nav_->setAgentDestination(this, target);
}

vec3 NavMeshAgent::destination() const { return hasPath_ ? target_ : object()->position(); }

void NavMeshAgent::setStopped(bool stopped) {
    stopped_ = stopped;
    // hasPath_ and target_ stay as they are, so clearing the flag lets the same path continue,
    // from zero velocity.
    if (stopped) velocity_ = vec3(0);
}

bool NavMeshAgent::standing() const {
    // Written as a negation so that a NaN speed counts as standing, like zero or a negative one.
    return !isOnNavMesh() || !hasPath_ || stopped_ || !(speed > 0) || arrived_ || !isActiveAndEnabled();
}

vec3 NavMeshAgent::velocity() const { return standing() ? vec3(0) : velocity_; }

float NavMeshAgent::remainingDistance() const {
    if (!nav_ || !hasPath_ || !isOnNavMesh()) return 0;
    const uint64_t frame = world().time().frameCount();
    // Asked at most once a frame: a later call in the same frame repeats the first answer, even
    // after a new destination. The initial all-ones frame number makes the first call compute.
    if (remainingFrame_ != frame) {
        remaining_ = nav_->agentRemainingDistance(this);
        remainingFrame_ = frame;
    }
    return remaining_;
}

bool NavMeshAgent::pathPending() const { return nav_ && nav_->agentPathPending(this); }

bool NavMeshAgent::warp(vec3 position) { return nav_ && nav_->warpAgent(this, position); }

void NavMeshAgent::dumpState(nlohmann::json& out) const {
    const vec3 v = velocity(), d = destination();
    out["velocity"] = nlohmann::json::array({v.x, v.y, v.z});
    out["destination"] = nlohmann::json::array({d.x, d.y, d.z});
    out["isStopped"] = stopped_;
    out["remainingDistance"] = remainingDistance();
    out["hasPath"] = hasPath_;
    out["pathPending"] = pathPending();
    out["isOnNavMesh"] = isOnNavMesh();
}

}  // namespace engine
