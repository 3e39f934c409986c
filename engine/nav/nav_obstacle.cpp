// NavMeshObstacle: registers with Navigation while enabled; the carving itself is done there.
#include "engine/nav/nav_obstacle.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/nav/navigation.h"

namespace engine {

// Looks up the Navigation subsystem once in awake and keeps the obstacle on its list from enable
// to disable; without a subsystem these calls do nothing.
REGISTER_COMPONENT(NavMeshObstacle)

void NavMeshObstacle::awake() {
    nav_ = world().subsystem<Navigation>();
    if (!nav_) logOnce(LogLevel::Error, "NavMeshObstacle: no navigation subsystem; obstacles do not carve");
}

void NavMeshObstacle::onEnable() {
    if (nav_) nav_->addObstacle(this);
}

void NavMeshObstacle::onDisable() {
    if (nav_) nav_->removeObstacle(this);
}

void NavMeshObstacle::dumpState(nlohmann::json& out) const {
    // Tells what the tile cache holds, which can lag behind the carving field.
    out["carvingApplied"] = ref_ != 0;
    out["applied"] = applied_;
}

}  // namespace engine
