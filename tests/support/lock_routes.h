// Routes through the real house that more than one test walks: the bot's own plans (game/bot/
// plan.h) cut into the pieces a test wants: every lock of the front door inside the house, the
// yard's breaker, the car's parts.
#pragma once
#include <algorithm>
#include <initializer_list>
#include <string>

#include "game/bot/plan.h"
#include "support/nav_walker.h"

namespace fmtest {

// The plan's tasks whose fixture is (or is not) one of `fixtures`, as errands.
inline Errands planErrands(const bot::Plan& plan, std::initializer_list<const char*> fixtures, bool keep) {
    Errands out;
    for (const bot::Task& t : plan.tasks) {
        const bool listed = std::any_of(fixtures.begin(), fixtures.end(), [&](const char* f) { return t.fixtureTag == f || t.what == f; });
        if (listed == keep) out.push_back({t.what, [t](bot::Walker& w) { return bot::runTask(w, t); }});
    }
    return out;
}

// Every lock of the front door inside the house undone by hand (the optional ones as their
// settings ask), short of the yard's breaker and the key.
inline Errands frontDoorErrands() { return planErrands(bot::doorPlan(), {"spak", "exitdoor"}, false); }
// The breaker of the yard, the last lock: the screwdriver, out through the window, the four screws
// of the breaker box's cover, the switch.
inline Errands breakerErrands() { return planErrands(bot::doorPlan(), {"spak"}, true); }
// The car made ready to start: battery, spark plug, engine and its six screws.
inline Errands carPartsErrands() {
    return planErrands(bot::carPlan(), {"carbatteryPlace", "sparkplugPlace", "topplockPlace", "tighten the engine's six screws"}, true);
}

}  // namespace fmtest
