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
#include "game/items/pickup.h"
#include "game/player/hiding.h"

namespace bot {

namespace {
// Rooms by a point inside each (plan metres) and the floor they stand on; the player is in the
// nearest one on his floor.
struct Room {
    const char* name;
    float x, floor, z;
};
constexpr float G = 0, U = 3.2f, T = 6.4f, B = -3.2f, C = -4.0f;
constexpr Room kRooms[] = {
    {"bedroom", 16.0f, G, 10.0f}, {"study", 16.0f, G, 3.5f}, {"hall", 10.0f, G, 3.0f}, {"kitchen", 3.0f, G, 5.0f},
    {"living room", 4.0f, G, 10.0f}, {"garage", 28.0f, G, 7.5f}, {"nursery", 4.0f, U, 4.5f}, {"guest room", 4.0f, U, 9.5f},
    {"upper corridor", 11.5f, U, 7.0f}, {"bathroom", 16.0f, U, 8.0f}, {"third-floor landing", 11.0f, T, 8.0f},
    {"playroom", 5.5f, T, 5.0f}, {"attic", 5.5f, T, 12.0f}, {"surveillance room", 17.0f, T, 11.0f},
    {"breaking-floor room", 17.5f, T, 5.5f}, {"basement", 8.0f, B, 8.0f}, {"hidden room", 3.0f, B, 2.0f}, {"sauna", 13.0f, B, 2.0f},
    {"basement east", 16.0f, B, 8.0f}, {"tunnel", -5.0f, C, 7.4f}, {"spider cellar", -13.0f, C, 7.5f},
    {"spider room", -14.0f, C, 12.5f}, {"sewer", -30.0f, C, 4.6f}, {"back yard", 8.0f, -0.1f, 20.0f}, {"elevator", -1.3f, G, 12.75f},
};

// Null on the stairs (between floors).
const char* roomAt(engine::vec3 p) {
    const float feet = (p.y - 0.65f) / kHouseScale;
    const bool yard = p.z / kHouseScale > 14.2f;  // north of the house's back wall
    const Room* best = nullptr;
    float bestD = 1e9f;
    for (const Room& r : kRooms) {
        if (std::abs(r.floor - feet) > 0.35f || (std::string_view(r.name) == "back yard") != yard) continue;
        const float d = std::hypot(r.x - p.x / kHouseScale, r.z - p.z / kHouseScale);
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

// Every room entered, every item taken once, every fixture pressed once; what could not be done
// is listed, and the tour counts as done only when nothing is.
bool Bot::explore() {
    Walker& w = walker;
    std::vector<std::string> missed;
    for (const Room& r : kRooms) {
        if (std::find(rooms_.begin(), rooms_.end(), r.name) != rooms_.end()) continue;
        if (std::string_view(r.name) == "back yard") continue;  // outside: through the window only
        if (!w.goNear(plan(r.x, r.floor, r.z) + engine::vec3(0, 0.65f, 0), 2.0f, 30)) missed.push_back(std::string("room ") + r.name + ": " + w.lastFailure);
    }
    std::vector<std::string> items;
    if (engine::Object* all = w.world.find("物品"))
        for (engine::Object* o : all->children())
            if (o->activeInHierarchy() && handFlag(o->tag()) && o->getComponent<engine::Collider>()) items.push_back(o->name());
    for (const std::string& name : items) {
        engine::Object* o = w.world.find(name);
        if (!o || o->parent() == nullptr || o->parent()->name() != "物品") continue;  // taken on the way
        const std::string tag = o->tag();
        auto flag = handFlag(tag);
        if (!w.use(o)) {
            missed.push_back("item " + name + ": " + w.lastFailure);
            continue;
        }
        w.runFor(0.2);
        if (w.pickup->*flag) note("take the " + itemName(tag));
        else missed.push_back("item " + name + ": pressed E but it is not in hand; the ray meets " + w.underCrosshair());
    }
    std::vector<engine::Object*> fixtures;
    for (const char* tag : kFixtureTags)
        for (engine::Object* o : w.world.findAllWithTag(tag)) fixtures.push_back(o);
    std::vector<std::string> names;
    for (engine::Object* o : fixtures) names.push_back(o->path());
    for (const std::string& path : names) {
        engine::Object* o = w.world.scene()->findPath("/" + path);
        if (!o || !o->activeInHierarchy()) continue;  // gone with an earlier one
        if (!w.use(o)) {
            missed.push_back("fixture " + path + ": " + w.lastFailure);
            continue;
        }
        w.runFor(0.3);
        note("use " + path + (w.message().empty() ? "" : " (\"" + w.message() + "\")"));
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
