// The bot: plays the house from the wake-up toward a goal (door, car, sewer, survive, explore)
// through the keys and mouse alone, following a plan built from the scene's own objects, and
// prints the route it took. A catch restarts the plan from the next morning (what is done stays
// done); a target it cannot reach stops it, naming the target, where it stood and why.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "game/bot/evade.h"
#include "game/bot/pad.h"
#include "game/bot/plan.h"
#include "game/bot/walker.h"

namespace bot {

struct Outcome {
    bool reached = false;
    std::string report;  // the route on success, the reason otherwise
    std::string route;   // what was done, by game time (on failure too)
    int mornings = 1;    // the mornings the run took
};

class Bot {
public:
    Bot(engine::World& world, Pad& pad, std::function<bool()> frame);
    Outcome run(const std::string& goal);
    Walker walker;
    Evader evader;

private:
    bool hide();
    bool survive();
    bool explore();
    void note(const std::string& what);
    void trackRoom();
    std::string routeText() const;
    const Task* nextTask(const Plan& p);
    bool lureFirst(const Plan& p);
    double lastLure_ = -1e9;
    bool freeing_ = false;
    std::vector<std::string> rooms_, route_;
    std::string lastRoom_, lastNote_;
    size_t survived_ = 0;  // the next room of the survival walk
    // The tour's lists, taken at its start: item names, fixture paths, and the fixtures pressed.
    bool toured_ = false;
    std::vector<std::string> tourItems_, tourFixtures_, usedFixtures_;
};

// The goals the bot knows.
const std::vector<std::string>& goals();

}  // namespace bot
