// The bot's plans: which item goes to which fixture, in what order, for each way out. Built from
// the scene's objects by tag and name each time, so a moved item changes nothing; a missing one
// stops the plan at once with "no ITEM in the house".
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/world.h"

class 拾取;

namespace bot {

class Walker;

struct Task {
    std::string what;                  // for the route ("cut the cellar cable")
    std::vector<std::string> items;    // the item tags that do (the first found in the house is taken)
    std::string fixtureTag;            // what it is used on (every object of the tag while some remain, with `untilGone`)
    bool untilGone = false;
    std::function<bool(Walker&)> done;  // true once the task no longer needs doing
    std::function<bool(Walker&)> act;   // instead of pressing E at the fixture, when set
    bool anyOrder = false;              // may be done before the tasks ahead of it in a run of such tasks
    std::string reveals;                // an item tag this task brings out of hiding (not looked for before)
};

struct Plan {
    std::vector<Task> tasks;
    std::string error;  // why there is no plan ("no house key in the house")
};

// The world item of this tag lying in the house (not in hand, not a template); null when none is.
engine::Object* findItem(engine::World& world, const std::string& tag);
// The has-flag of an item tag in the hand slot's table; null for a tag that is no item.
bool 拾取::*handFlag(const std::string& tag);
// The item's English name for reports ("House key").
std::string itemName(const std::string& tag);

// The yard by the living room's back window: out, the breaker box (its screws with the
// screwdriver in hand, then its switch; done already when the lock is out of play, unless
// `evenIfOutOfPlay`), back in.
bool outOfTheWindow(Walker& w);
bool breakerBox(Walker& w, bool evenIfOutOfPlay);
bool inByTheWindow(Walker& w);

// The freeze trap as a lure: the grandmother walks to the noise of anything dropped on a floor, so
// the trap dropped at the hall's south end brings her onto it, and the frost puts her out of the
// house for a while. `canLure` says whether that can be done now: she is about, the trap lies
// ready to be taken, and the hand holds nothing `stillNeeded` (the items of the steps left).
// `freezeHer` takes the trap, drops it, waits out of her way (at most `wait` seconds) and says
// whether she froze.
bool canLure(Walker& w, const std::vector<std::string>& stillNeeded);
bool freezeHer(Walker& w, double wait = 30);
// She is in the house and not put out of it (no knock-out under way).
bool grandmotherAbout(engine::World& world);

// Held by one of her bear traps: eyes on the trap and the release button held (3 s) until it lets
// go. True when the player is free (at once when nothing holds him).
bool heldByTrap(Walker& w);
bool workFree(Walker& w);

Plan doorPlan();
Plan carPlan();
Plan sewerPlan();

// Does one task: takes its item if the hand does not hold it, uses the fixture, checks it took.
// `note` hears each thing done (for the route). False with the walker's lastFailure saying why.
bool runTask(Walker& w, const Task& t, const std::function<void(const std::string&)>& note = {});

// Why the plan cannot be followed from here (its own error, or an item that is not in the house
// for a task still to do); empty when it can.
std::string planError(engine::World& world, Walker& w, const Plan& p);

// Where the task takes the player next: its item while the hand lacks it, else its fixture.
std::optional<engine::vec3> taskPlace(Walker& w, const Task& t);

}  // namespace bot
