#include "game/bot/bot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>

#include "engine/app/app.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/nav/navigation.h"
#include "game/escapes/main_door.h"
#include "game/fixtures/door_controller.h"
#include "game/items/pickup.h"
#include "game/player/hiding.h"

namespace bot {

namespace {
// Rooms by a point inside each to walk to (plan metres), the floor they stand on and the walls
// round them (x0, z0, x1, z1; none for the basement's west part, told by the nearest point).
// The player is in the first room on his floor whose walls hold him, else the nearest one.
struct Room {
    const char* name;
    float x, floor, z;
    float x0 = 0, z0 = 0, x1 = 0, z1 = 0;
    bool holds(float px, float pz) const { return x1 > x0 && px >= x0 && px <= x1 && pz >= z0 && pz <= z1; }
};
constexpr float G = 0, U = 3.2f, T = 6.4f, B = -3.2f, C = -4.0f;
constexpr Room kRooms[] = {
    {"bedroom", 16.0f, G, 10.0f, 12, 7, 20, 14}, {"study", 16.0f, G, 3.5f, 12, 0, 20, 7}, {"hall", 10.0f, G, 3.0f, 8, 0, 12, 14},
    {"kitchen", 3.0f, G, 5.0f, 0, 0, 8, 7}, {"living room", 4.0f, G, 10.0f, 0, 7, 8, 14}, {"garage", 28.0f, G, 7.5f, 20, 0, 30, 9},
    {"nursery", 4.0f, U, 4.5f, 0, 0, 8, 7}, {"guest room", 4.0f, U, 9.5f, 0, 7, 8, 14}, {"upper corridor", 11.5f, U, 7.0f, 8, 0, 12, 14},
    {"bathroom", 16.0f, U, 8.0f, 12, 0, 20, 14}, {"third-floor landing", 11.0f, T, 8.0f, 8, 0, 13, 14},
    {"playroom", 5.5f, T, 5.0f, 0, 0, 8, 7}, {"attic", 5.5f, T, 12.0f, 0, 7, 8, 14}, {"surveillance room", 17.0f, T, 11.0f, 15, 7, 20, 14},
    {"breaking-floor room", 17.5f, T, 5.5f, 15, 0, 20, 7}, {"basement", 8.0f, B, 8.0f}, {"hidden room", 3.0f, B, 2.0f, 0, 0, 6, 4},
    {"sauna", 13.0f, B, 2.0f, 12, 0, 15.6f, 3.6f}, {"basement east", 16.0f, B, 8.0f, 12, 0, 20, 14}, {"tunnel", -5.0f, C, 7.4f, -8, 6.4f, 0, 8.4f},
    {"spider cellar", -13.0f, C, 7.5f, -18, 2, -8, 10}, {"spider room", -14.0f, C, 12.5f, -18, 10, -8, 14}, {"sewer", -30.0f, C, 4.6f, -50, 4, -18, 8},
    {"back yard", 8.0f, -0.1f, 20.0f}, {"elevator", -1.3f, G, 12.75f, -2.6f, 11.5f, 0, 14},
};

bool named(const Room& r, std::string_view name) { return name == r.name; }

// Null on the stairs (between floors).
const char* roomAt(engine::vec3 p) {
    const float feet = (p.y - 0.65f) / kHouseScale;
    const float px = p.x / kHouseScale, pz = p.z / kHouseScale;
    const bool yard = pz > 14.2f && px > -2.0f;  // north of the house's back wall
    // The lift's cabin counts as the lift on either of its floors.
    if (const Room& lift = kRooms[std::size(kRooms) - 1]; lift.holds(px, pz) && (std::abs(feet - G) < 0.5f || std::abs(feet - U) < 0.5f))
        return lift.name;
    for (const Room& r : kRooms)
        if (std::abs(r.floor - feet) <= 0.35f && r.holds(px, pz)) return r.name;
    const Room* best = nullptr;
    float bestD = 1e9f;
    for (const Room& r : kRooms) {
        if (std::abs(r.floor - feet) > 0.35f || (std::string_view(r.name) == "back yard") != yard) continue;
        const float d = std::hypot(r.x - px, r.z - pz);
        if (d < bestD) {
            bestD = d;
            best = &r;
        }
    }
    return best ? best->name : nullptr;
}

std::string clock(double t) {
    char b[32];
    std::snprintf(b, sizeof b, "%7.1f s", t);
    return b;
}
}  // namespace

const std::vector<std::string>& goals() {
    static const std::vector<std::string> g = {"door", "car", "sewer", "survive", "explore"};
    return g;
}

Bot::Bot(engine::World& world, Pad& pad, std::function<bool()> frame)
    : walker(world, pad, std::move(frame)), evader(walker, [this](const std::string& s) { note(s); }) {}

void Bot::note(const std::string& what) {
    if (what == lastNote_) return;  // one line for a run of the same
    lastNote_ = what;
    route_.push_back("[" + clock(walker.world.time().time()) + "] " + what);
}

void Bot::trackRoom() {
    if (!walker.player) return;
    const char* at = roomAt(walker.player->position());
    if (!at || at == lastRoom_) return;
    const std::string room = at;
    lastRoom_ = room;
    rooms_.push_back(room);
    note("enter the " + room);
}

// Away from the hunters (see evade.h); the plan goes on from where it was once none is a danger.
bool Bot::hide() {
    evader.evade();
    return true;
}

// Five mornings in the house: the rooms walked in turn, hiding or running when chased, until the
// game ends (after the fifth catch) or the mornings pass. Stuck for a minute counts as failing.
bool Bot::survive() {
    Walker& w = walker;
    size_t next = survived_;
    engine::vec3 last = w.player->position();
    double movedAt = w.world.time().time();
    for (;;) {
        const Room& r = kRooms[next++ % std::size(kRooms)];
        survived_ = next;
        if (r.floor == C || std::string_view(r.name) == "back yard") continue;
        w.goNear(plan(r.x, r.floor, r.z) + engine::vec3(0, 0.65f, 0), 2.0f, 25);
        if (glm::distance(w.player->position(), last) > 1.0f) {
            last = w.player->position();
            movedAt = w.world.time().time();
        } else if (w.world.time().time() - movedAt > 60) {
            return w.fail("stuck for a minute: " + w.lastFailure);
        }
        if (w.world.time().time() > 15 * 60) return true;  // a quarter of an hour with five lives left
    }
}

namespace {
// The fixtures a player can press E at, by tag (the name-only ones carry "机关"). Left out: the
// window (out of the house), the fan (it hurts), the doors' own rows (the walker opens those).
const char* const kFixtureTags[] = {
    "机关", "bakluckaLocked", "bastuspakOff", "batteryholder", "birdseedplate", "bluekabel", "bluekabelcellar", "bookplace",
    "brunn", "camera", "crowbur", "dpadlock", "exitdoor", "giljocutarea", "giljotinspak", "handskfack", "hanglock",
    "hanglockgarage", "lockmotor", "microdoor", "phpadlock", "planka", "plankavind", "platevind", "remoteLock", "safedoor",
    "screw2", "screwspidercellar", "secretdoorbutton", "spak", "stortkugg", "tavelbitar", "tavelspak", "vapenskopdoor",
    "vind2lock", "carbatteryPlace", "sparkplugPlace", "topplockPlace", "topplocksskruv", "fueltankPlace", "桑拿房木板起来",
};
}  // namespace

namespace {
// The room a point of the house lies in, on the floor beneath it (a fixture on a wall, an item on
// a shelf); null on the stairs.
const char* areaOf(engine::vec3 p) {
    float floor = C;
    for (float f : {B, G, U, T})
        if (plan(f) <= p.y + 0.5f) floor = f;  // the yard's ground lies a little under the house's
    return roomAt(engine::vec3(p.x, plan(floor) + 0.65f, p.z));
}

bool in(const char* room, std::initializer_list<std::string_view> names) {
    if (!room) return false;
    for (std::string_view n : names)
        if (n == room) return true;
    return false;
}

// Where each errand of the tour goes: these rooms are reached only by a puzzle step or a ride.
const std::initializer_list<std::string_view> kLiftRooms = {"elevator", "guest room"};
const std::initializer_list<std::string_view> kYard = {"back yard"};
const std::initializer_list<std::string_view> kAtticAndBeyond = {"attic", "surveillance room", "breaking-floor room"};

engine::Object* byPath(engine::World& world, const std::string& path) {
    return world.scene() ? world.scene()->findPath("/" + path) : nullptr;
}

// A press of the lift's row named so, from wherever the ray meets it, and the wait that follows.
bool pressLift(Walker& w, const char* name, double wait) {
    engine::Object* o = w.world.find(name);
    if (!o) return w.fail(std::string("no ") + name + " in the lift");
    if (!w.look(Walker::aimPoint(*o))) return false;
    w.pressE();
    w.runFor(wait);
    return true;
}

// One ride of the lift from the floor the player stands on to the other: into the cabin (called
// down first when it waits upstairs), the doors shut, the cabin's button, the doors open.
bool rideLift(Walker& w) {
    engine::Object* cabin = w.world.find("电梯");
    if (!cabin || !w.doors) return w.fail("no lift in the house");
    const float floor = w.player->position().y - 0.65f;
    if (std::abs(cabin->position().y - floor) > 1.0f) {
        engine::Object* call = w.world.find("1_Elevator_Knapp_CallDown");
        if (!call || !w.use(call)) return w.fail("the lift waits on the other floor and cannot be called: " + w.lastFailure);
        w.runFor(8.0);
    }
    const engine::vec3 inside = cabin->transformPoint(engine::vec3(-0.4f, 0, 0)) + engine::vec3(0, 0.65f, 0);
    if (!w.goNear(inside, 0.5f, 30)) return false;
    if (!w.doors->电梯关门) {
        if (!pressLift(w, "ElevatorDoor1", 1.5)) return false;
        if (!w.doors->电梯关门) return w.fail("the lift's doors did not shut; the ray meets " + w.underCrosshair());
    }
    const float from = cabin->position().y;
    if (!pressLift(w, "1_Elevator_Knapp", 8.0)) return false;
    if (std::abs(cabin->position().y - from) < 1.0f) return w.fail("the lift did not move; the message line reads \"" + w.message() + "\"");
    if (!pressLift(w, "ElevatorDoor1", 1.5)) return false;
    return !w.doors->电梯关门 ? true : w.fail("the lift's doors did not open");
}

// The plank bridge over the third floor's gap: into the attic (by its button's secret door or
// its key), the plank freed with the hammer and carried to the gap's edge, laid, and crossed.
bool bridgeTheGap(Walker& w, const std::function<void(const std::string&)>& note) {
    auto attic = [&] { return in(roomAt(w.player->position()), {"attic"}); };
    engine::Object* laid = byPath(w.world, "三楼/三楼木板");
    if (!laid) return w.fail("no plank bridge 三楼木板 on the third floor");
    if (!laid->activeSelf() && !w.pickup->有木板) {
        const engine::vec3 inAttic = plan(5.5f, T, 12.0f) + engine::vec3(0, 0.65f, 0);
        if (engine::Object* button = w.world.findWithTag("secretdoorbutton")) {
            if (!w.use(button)) return false;
            w.runFor(1.0);
            note("press the secret door's button");
        }
        // The trigger behind the door opens it the rest of the way.
        if (!w.goNear(inAttic, 1.5f, 40) || !attic()) {
            Task key;
            key.what = "open the attic's lock";
            key.items = {"specialkey"};
            key.fixtureTag = "vind2lock";
            key.done = [](Walker& w) { return !w.world.findWithTag("vind2lock"); };
            if (!runTask(w, key, note)) return false;
            w.runFor(2.0);
            if (!w.goNear(inAttic, 1.5f, 40)) return false;
        }
        Task free;
        free.what = "hammer the attic's plank loose";
        free.items = {"hammer"};
        free.fixtureTag = "plankavind";
        free.done = [](Walker& w) { return !w.world.findWithTag("plankavind"); };
        if (!runTask(w, free, note)) return false;
        w.runFor(1.0);
    }
    if (!laid->activeSelf()) {
        Task lay;
        lay.what = "lay the plank over the gap";
        lay.items = {"plankawalk"};
        lay.act = [](Walker& w) {
            // The place shows while the player stands at the gap's edge.
            if (!w.goNear(plan(12.2f, T, 9.5f) + engine::vec3(0, 0.65f, 0), 0.4f, 60)) return false;
            w.runFor(0.3);
            engine::Object* place = w.world.find("plankaHighlight");
            if (!place || !place->activeInHierarchy()) return w.fail("the plank's place did not show at the gap's edge");
            if (!w.look(Walker::aimPoint(*place))) return false;
            w.pressE();
            w.runFor(0.3);
            return true;
        };
        lay.done = [laid](Walker&) { return laid->activeSelf(); };
        if (!runTask(w, lay, note)) return false;
    }
    // Over the plank: the mesh does not know it, so it is walked straight.
    if (w.player->position().x < plan(15.0f)) {
        if (!w.goNear(plan(12.2f, T, 9.5f) + engine::vec3(0, 0.65f, 0), 0.4f, 60)) return false;
        if (!w.walkTo(plan(16.0f), plan(9.5f), 0.4f, 10, 0)) return false;
        if (w.player->position().x < plan(15.0f) || Walker::storeyOf(w.player->position().y) != 2)
            return w.fail("the plank did not carry the player over the gap");
    }
    return true;
}

bool backOverTheGap(Walker& w) {
    if (w.player->position().x < plan(13.0f)) return true;
    if (!w.goNear(plan(16.0f, T, 9.5f) + engine::vec3(0, 0.65f, 0), 0.4f, 40)) return false;
    if (!w.walkTo(plan(12.2f), plan(9.5f), 0.4f, 10, 0)) return false;
    return w.player->position().x < plan(13.0f) ? true : w.fail("could not cross the plank back");
}
}  // namespace

// Every room entered, every item taken once, every fixture pressed once. The rooms a puzzle keeps
// shut are opened first by its steps: the cellar and the sewer by the sewer's way (all but its end),
// the guest room by the lift, the yard by the back window, the attic and the rooms over the gap
// by the plank bridge; the tour ends by the sewer. What could not be done is listed, and the tour
// counts as done only when nothing is.
bool Bot::explore() {
    Walker& w = walker;
    std::vector<std::string> missed;
    auto said = [this](const std::string& s) { note(s); };
    // What is in the house at the start (steps on the way take some items and retire some rows).
    if (!toured_) {
        toured_ = true;
        if (engine::Object* all = byPath(w.world, "物品"))  // the house's own, not the car's
            for (engine::Object* o : all->children())
                if (o->activeInHierarchy() && handFlag(o->tag()) && o->getComponent<engine::Collider>()) tourItems_.push_back(o->name());
        for (const char* tag : kFixtureTags)
            for (engine::Object* o : w.world.findAllWithTag(tag)) tourFixtures_.push_back(o->path());
    }
    auto entered = [&](const char* room) { return std::find(rooms_.begin(), rooms_.end(), room) != rooms_.end(); };
    std::vector<std::string> unreached;  // rooms tried once already
    auto visit = [&](const Room& r) {
        if (entered(r.name)) return true;
        if (std::find(unreached.begin(), unreached.end(), r.name) != unreached.end()) return false;
        if (w.goNear(plan(r.x, r.floor, r.z) + engine::vec3(0, 0.65f, 0), 2.0f, 30)) return true;
        unreached.push_back(r.name);
        missed.push_back(std::string("room ") + r.name + ": " + w.lastFailure);
        return false;
    };
    auto takeItems = [&](std::initializer_list<std::string_view> rooms, bool inThem) {
        for (const std::string& name : tourItems_) {
            engine::Object* o = w.world.find(name);
            if (!o || o->parent() == nullptr || o->parent()->name() != "物品") continue;  // taken on the way
            if (in(areaOf(o->position()), rooms) != inThem) continue;
            const std::string tag = o->tag();
            auto flag = handFlag(tag);
            if (w.pickup->*flag) continue;
            if (!w.use(o)) {
                missed.push_back("item " + name + ": " + w.lastFailure);
                continue;
            }
            w.runFor(0.2);
            if (w.pickup->*flag) note("take the " + itemName(tag));
            else missed.push_back("item " + name + ": pressed E but it is not in hand; the ray meets " + w.underCrosshair());
        }
    };
    auto useFixtures = [&](std::initializer_list<std::string_view> rooms, bool inThem) {
        for (const std::string& path : tourFixtures_) {
            if (std::find(usedFixtures_.begin(), usedFixtures_.end(), path) != usedFixtures_.end()) continue;
            engine::Object* o = byPath(w.world, path);
            if (!o || !o->activeInHierarchy()) continue;  // gone with an earlier one, or retired by a step
            // The yard's fixtures stand low on its ground, some under the house's floor level.
            const char* area = path.rfind("后院/", 0) == 0 ? "back yard" : areaOf(Walker::aimPoint(*o));
            if (in(area, rooms) != inThem) continue;
            usedFixtures_.push_back(path);
            if (!w.use(o)) {
                missed.push_back("fixture " + path + ": " + w.lastFailure);
                continue;
            }
            w.runFor(0.3);
            note("use " + path + (w.message().empty() ? "" : " (\"" + w.message() + "\")"));
        }
    };
    const std::initializer_list<std::string_view> special = {"elevator", "guest room", "back yard", "attic", "surveillance room",
                                                             "breaking-floor room"};

    // The cellar and the sewer: the sewer's way out up to its steel door, whose plate is shot but
    // which is opened only on the way out (it swings shut and locks again behind the player).
    Plan sewer = sewerPlan();
    const std::vector<Task> escape(sewer.tasks.end() - 2, sewer.tasks.end());
    sewer.tasks.resize(sewer.tasks.size() - 2);
    for (const Task& t : sewer.tasks)
        if (!runTask(w, t, said)) {
            missed.push_back("cannot " + t.what + ": " + w.lastFailure);
            break;
        }

    for (const Room& r : kRooms)
        if (!in(r.name, special)) visit(r);
    takeItems(special, false);
    useFixtures(special, false);

    // Up to the guest room by the lift and down again.
    if (!entered("guest room") || !entered("elevator")) {
        if (!w.goNear(plan(2.0f, G, 12.75f) + engine::vec3(0, 0.65f, 0), 1.0f, 60) || !rideLift(w))
            missed.push_back("the lift up: " + w.lastFailure);
        else if (const Room& guest = kRooms[7]; visit(guest)) {
            takeItems(kLiftRooms, true);
            useFixtures({"guest room"}, true);
            if (!w.goNear(plan(2.0f, U, 12.75f) + engine::vec3(0, 0.65f, 0), 1.0f, 30) || !rideLift(w))
                missed.push_back("the lift down: " + w.lastFailure);
            else note("ride the lift down");
        }
    }
    useFixtures(kLiftRooms, true);

    // The yard through the back window: the well, the breaker box's screws and switch.
    {
        bool out = false;
        if (engine::Object* driver = findItem(w.world, "screwdriver"); driver && !w.pickup->有螺丝刀 && w.world.findWithTag("后院螺丝")) {
            if (!w.use(driver)) missed.push_back("item screwdriver for the yard: " + w.lastFailure);
            w.runFor(0.2);
        }
        if (!outOfTheWindow(w)) {
            missed.push_back("out of the back window: " + w.lastFailure);
        } else {
            out = true;
            note("climb out of the back window");
            for (const Room& r : kRooms)
                if (named(r, "back yard") && !entered(r.name)) missed.push_back("room back yard: never counted in");
            takeItems(kYard, true);
            if (!breakerBox(w, true)) missed.push_back("the yard's breaker: " + w.lastFailure);
            else note("switch the yard's breaker");
            useFixtures(kYard, true);
        }
        if (out && !inByTheWindow(w)) missed.push_back("back in by the window: " + w.lastFailure);
        else if (out) note("climb back in");
    }

    // The attic, the plank over the gap and the rooms beyond it.
    if (!bridgeTheGap(w, said)) {
        missed.push_back("the plank bridge: " + w.lastFailure);
    } else {
        note("cross the plank");
        if (visit(kRooms[13])) {
            // The room's trap shuts its door behind the player; its two screws out, the door falls.
            w.runFor(1.5);
            for (int i = 0; i < 4; ++i) {
                engine::Object* screw = w.world.find("监控室螺丝");
                if (!screw) break;
                if (!w.use(screw, 1.8f)) {
                    missed.push_back("the surveillance door's screws: " + w.lastFailure);
                    break;
                }
                w.runFor(1.0);
            }
            if (!w.world.find("监控室螺丝")) note("turn out the surveillance door's screws");
            w.runFor(1.5);
        }
        visit(kRooms[14]);
        takeItems({"surveillance room", "breaking-floor room"}, true);
        useFixtures({"surveillance room", "breaking-floor room"}, true);
        if (!backOverTheGap(w)) missed.push_back("the plank bridge back: " + w.lastFailure);
    }
    visit(kRooms[12]);
    takeItems({"attic"}, true);
    useFixtures({"attic"}, true);

    for (const Room& r : kRooms)
        if (!entered(r.name) && !named(r, "back yard")) visit(r);

    // Out by the sewer's far end, whatever is left undone (it is listed all the same).
    for (const Task& t : escape)
        if (!runTask(w, t, said)) {
            missed.push_back("cannot " + t.what + ": " + w.lastFailure);
            break;
        }
    if (missed.empty()) return true;
    std::string why = std::to_string(missed.size()) + " things not done:";
    for (const std::string& m : missed) why += "\n  " + m;
    return w.fail(why);
}

Outcome Bot::run(const std::string& goal) {
    Walker& w = walker;
    Outcome out;
    w.afterFrame = [this] {
        trackRoom();
        // A bear trap holds the player wherever he walks: free first, then on with whatever it was.
        if (!freeing_ && heldByTrap(walker)) {
            Busy busy(freeing_);
            if (workFree(walker)) note("work free of a bear trap");
        }
        evader.watch();
    };
    auto failed = [&](const std::string& why) {
        out.reached = false;
        out.report = why + " (the player stood at " + w.where() + " in the " + (lastRoom_.empty() ? "house" : lastRoom_) + ")";
        out.route = routeText();
        return out;
    };
    Plan p;
    try {
        if (!w.awaken()) return failed(w.lastFailure);
        note("awake");
        if (goal == "door") p = doorPlan();
        else if (goal == "car") p = carPlan();
        else if (goal == "sewer") p = sewerPlan();
        if (goal == "door" || goal == "car" || goal == "sewer")
            if (std::string e = planError(w.world, w, p); !e.empty()) return failed(e);
    } catch (const Interrupt&) {
        return failed("the run ended before the player woke");
    }
    evader.armed = true;
    const std::string house = w.world.sceneName();
    // A chase or a catch interrupts whatever step was under way; the plan then starts again from
    // its first task not yet done.
    std::optional<Interrupt::Kind> pending;
    for (;;) {
        try {
            if (pending == Interrupt::Chased) {
                pending.reset();
                hide();
                continue;
            }
            if (pending == Interrupt::Caught) {
                pending.reset();
                // The way out taken at the last step, as she came on: the ending took the player.
                if (goal != "survive" && goal != "explore" && w.world.sceneName() != house) break;
                note("caught");
                if (out.mornings >= 5 && goal != "survive") return failed("caught on the fifth morning");
                ++out.mornings;
                evader.armed = false;
                if (!w.awaken(120)) {
                    // The last catch ends the game (an execution, the game-over screen): surviving
                    // is over once the game leaves the house.
                    if (goal == "survive" && w.world.sceneName() != house) break;
                    return failed(w.lastFailure);
                }
                evader.armed = true;
                lastLure_ = -1e9;  // she is back each morning
                note("morning " + std::to_string(out.mornings));
            }
            if (goal == "survive") {
                if (!survive()) return failed(w.lastFailure);
            } else if (goal == "explore") {
                if (!explore()) return failed(w.lastFailure);
            } else {
                for (;;) {
                    const Task* next = nextTask(p);
                    if (!next) break;
                    if (goal == "sewer" && lureFirst(p)) {
                        lastLure_ = w.world.time().time();
                        note("set the freeze trap in the hall for her");
                        const bool froze = freezeHer(w);
                        note(froze ? "she froze in the trap" : "she did not come to the trap: " + w.lastFailure);
                        continue;
                    }
                    if (!runTask(w, *next, [this](const std::string& s) { note(s); })) return failed("cannot " + next->what + ": " + w.lastFailure);
                }
            }
            break;
        } catch (const Interrupt& i) {
            if (i.kind == Interrupt::RunOver) return failed("the run ended before the goal");
            pending = i.kind;
        }
    }
    // The ending plays out to the menu.
    evader.armed = false;
    try {
        const double end = w.world.time().time() + 40;
        while (w.world.sceneName() != "Menu1" && w.world.time().time() < end) w.tick();
    } catch (const Interrupt&) {
    }
    note("the game is at " + w.world.sceneName());
    out.reached = true;
    out.route = routeText();
    out.report = "route (" + goal + "):\n" + out.route + "mornings: " + std::to_string(std::min(out.mornings, 5)) + ", game time " + clock(w.world.time().time()) + "\n";
    return out;
}

// The first task not done; where it is one of a run that may go in any order and a hunter is near
// its place, another of that run that no hunter is near.
const Task* Bot::nextTask(const Plan& p) {
    Walker& w = walker;
    auto huntedAt = [&](const Task& t) {
        const std::optional<engine::vec3> at = taskPlace(w, t);
        if (!at) return false;
        for (const char* name : {"奶奶", "爷爷", "骷髅", "Morv妈"})
            if (engine::Object* h = w.world.find(name); h && glm::distance(h->position(), *at) < 10.0f) return true;
        return false;
    };
    size_t first = 0;
    while (first < p.tasks.size() && p.tasks[first].done && p.tasks[first].done(w)) ++first;
    if (first == p.tasks.size()) return nullptr;
    if (!p.tasks[first].anyOrder || !huntedAt(p.tasks[first])) return &p.tasks[first];
    for (size_t i = first + 1; i < p.tasks.size() && p.tasks[i].anyOrder; ++i)
        if (!(p.tasks[i].done && p.tasks[i].done(w)) && !huntedAt(p.tasks[i])) return &p.tasks[i];
    return &p.tasks[first];
}

// Before the next step, while she is about: the trap is worth its detour while enough of the run
// is left (the last three steps are the sewer's own), and is not tried again at once when she did
// not come. What the hand holds is dropped for it only when no step left needs it.
bool Bot::lureFirst(const Plan& p) {
    Walker& w = walker;
    if (w.world.time().time() - lastLure_ < 40) return false;
    if (w.pickup->有冰冻陷阱) return grandmotherAbout(w.world);
    std::vector<std::string> needed;
    size_t left = 0;
    for (const Task& t : p.tasks)
        if (!(t.done && t.done(w))) {
            ++left;
            needed.insert(needed.end(), t.items.begin(), t.items.end());
        }
    return left > 3 && canLure(w, needed);
}

std::string Bot::routeText() const {
    std::string text;
    for (const std::string& line : route_) text += "  " + line + "\n";
    std::string rooms;
    for (const std::string& r : rooms_) rooms += (rooms.empty() ? "" : " > ") + r;
    return text + "rooms: " + rooms + "\n";
}

namespace {
int runFromCommandLine(engine::World& world, engine::Input& input, const std::string& goal, const std::function<bool()>& frame) {
    auto pad = std::make_unique<Pad>();
    Pad& p = *pad;
    input.addSource(std::move(pad));
    Bot b(world, p, frame);
    const Outcome o = b.run(goal);
    if (o.reached) {
        std::cout << o.report << std::flush;
        return 0;
    }
    std::cout << "route so far (" << goal << "):\n" << o.route << std::flush;
    std::cerr << "five-mornings: bot " << goal << ": " << o.report << "\n";
    return 1;
}
const engine::BotRegistrar kBot(goals(), runFromCommandLine);
}  // namespace

}  // namespace bot
