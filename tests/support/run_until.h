// Stepping a world by a fixed frame time until something holds.
#pragma once
#include <functional>

#include "engine/core/world.h"

namespace fmtest {

// Steps frames of `dt` until `done` holds or `seconds` of game time pass; true if it held. `done`
// is first asked after a frame, so a test always sees the world move.
inline bool runUntil(engine::World& world, double dt, const std::function<bool()>& done, double seconds) {
    const double end = world.time().time() + seconds;
    while (world.time().time() < end) {
        world.runFrame(dt);
        if (done()) return true;
    }
    return false;
}

}  // namespace fmtest
