#include "game/bot/plan.h"

#include <algorithm>
#include <cctype>

#include "engine/physics/collider.h"
#include "game/bot/walker.h"
#include "engine/ui/ui.h"
#include "game/escapes/car_escape.h"
#include "game/escapes/main_door.h"
#include "game/fixtures/door_controller.h"
#include "game/enemies/grandmother_ai.h"
#include "game/items/pickup.h"
#include "game/player/hiding.h"
#include "game/player/player_control.h"
#include "game/state/settings_keys.h"

namespace bot {

namespace {
bool under(const engine::Object* o, std::string_view name) {
    for (const engine::Object* p = o->parent(); p; p = p->parent())
        if (p->name() == name) return true;
    return false;
}

std::string lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A task needs one of its items only while it is not done.
std::string missing(engine::World& world, Walker* w, const Task& t) {
    if (t.items.empty() || (w && t.done && t.done(*w))) return {};
    for (const std::string& tag : t.items)
        if (findItem(world, tag)) return {};
    return "no " + lower(itemName(t.items.front())) + " in the house";
}

Task lock(std::string what, std::vector<std::string> items, std::string fixture, bool* flag) {
    Task t;
    t.what = std::move(what);
    t.items = std::move(items);
    t.fixtureTag = std::move(fixture);
    t.done = [flag](Walker&) { return *flag; };
    return t;
}

// The planks swing on their hinges once freed: blow again when the first hangs still enough to aim
// at, then one blow each for the loose ones in front of the lower locks. It hangs partly behind the
// door frame, and in a window the frames come uneven: an aim at its centre may meet the wall, so the
// blow waits for the crosshair's ray to meet the plank itself.
bool hammerPlanks(Walker& w) {
    engine::Object* plank = w.world.findWithTag("planka");
    if (!plank) return true;
    if (!w.use(plank)) return false;
    for (int i = 0; i < 4 && !尝试通关::木板; ++i) {
        w.runFor(1.0);
        if (!w.look(Walker::aimPoint(*plank))) return false;
        for (int f = 0; f < 240 && w.objectUnderCrosshair() != plank; ++f) {
            w.aimStep(Walker::aimPoint(*plank), 4);
            w.step();
        }
        w.pad.mouse = engine::vec2(0);
        w.pressE();
    }
    w.runFor(0.3);
    if (!尝试通关::木板) return w.fail("the plank is still on; the ray meets " + w.underCrosshair() + ", the message line reads \"" + w.message() + "\"");
    for (int i = 0; i < 4; ++i) {
        engine::Object* other = w.world.findWithTag("planka");
        if (!other) break;
        if (!w.use(other)) return false;
        w.runFor(0.5);
    }
    return w.world.findWithTag("planka") ? w.fail("a plank is still on the door") : true;
}

// The yard's breaker: out through the living room's window, the cover's screws, the switch.
bool breaker(Walker& w) { return outOfTheWindow(w) && breakerBox(w, false) && inByTheWindow(w); }
}  // namespace

bool outOfTheWindow(Walker& w) {
    engine::Object* window = w.world.findWithTag("window");
    if (!window) return w.fail("no window tagged window in the house");
    if (w.player->position().z < plan(14.0f)) {
        if (!w.goNear(engine::vec3(plan(4.0f), w.player->position().y, plan(12.2f)), 0.6f)) return false;
        if (!w.walkTo(plan(4.0f), plan(13.0f), plan(0.25f), 6)) return false;
        if (!w.look(Walker::aimPoint(*window))) return false;
        w.pressE();
        w.runFor(3.0);
        if (w.player->position().z < plan(14.0f)) return w.fail("the window did not let the player out");
    }
    return true;
}

bool breakerBox(Walker& w, bool evenIfOutOfPlay) {
    if (尝试通关::电匝 && !evenIfOutOfPlay) return true;
    // From the side the ray grazes the cover and meets it before a screw: in front of the box.
    engine::Object* box = w.world.find("后院电匝");
    if (!box) return w.fail("no breaker box 后院电匝");
    const engine::vec3 front = box->transformPoint(engine::vec3(0, 0, 1.2f));
    if (!w.goNear(engine::vec3(front.x, w.player->position().y, front.z), 0.4f)) return false;
    if (!screwsStep("后院螺丝", 4).run(w)) return false;
    // The loose cover falls past the switch.
    if (engine::Object* cover = w.world.find("后院电匝盖板")) {
        for (int i = 0; i < 30 && cover->position().y > box->position().y - plan(0.5f); ++i) w.runFor(0.1);
        if (cover->position().y > box->position().y - plan(0.5f)) return w.fail("the cover still hangs in front of the switch");
    }
    if (!w.world.findWithTag("spak")) return true;  // switched already
    if (!w.useTagged("spak")) return false;
    w.runFor(0.3);
    if (!尝试通关::电匝) return w.fail("the breaker did not switch; the ray meets " + w.underCrosshair());
    return true;
}

bool inByTheWindow(Walker& w) {
    engine::Object* window = w.world.findWithTag("window");
    if (!window) return w.fail("no window tagged window in the house");
    if (w.player->position().z < plan(14.0f)) return true;
    // Back in by the same window (the front door is still locked from outside).
    if (!w.goNear(engine::vec3(plan(4.0f), w.player->position().y, plan(15.2f)), 0.5f)) return false;
    if (!w.walkTo(plan(4.0f), plan(14.7f), plan(0.25f), 6)) return false;
    for (int i = 0; i < 3 && w.player->position().z > plan(14.0f); ++i) {
        if (!w.look(Walker::aimPoint(*window))) return false;
        w.pressE();
        w.runFor(3.0);
    }
    return w.player->position().z < plan(14.0f) ? true : w.fail("the window did not let the player back in; the ray meets " + w.underCrosshair());
}

namespace {

// The house key in the front door: the game goes to its ending scene.
bool frontDoor(Walker& w) {
    if (!w.useTagged("exitdoor", 2.0f)) return false;
    const double end = w.world.time().time() + 6;
    while (w.world.sceneName() != "EndScene") {
        if (w.world.time().time() > end) return w.fail("the front door did not open; the message line reads \"" + w.message() + "\"");
        w.tick();
    }
    return true;
}
}  // namespace

engine::Object* findItem(engine::World& world, const std::string& tag) {
    for (engine::Object* o : world.findAllWithTag(tag))
        if (o->activeInHierarchy() && !under(o, "物品模板") && !under(o, "手上的物品") && o->getComponent<engine::Collider>()) return o;
    return nullptr;
}

bool 拾取::*handFlag(const std::string& tag) {
    for (const auto& k : 拾取::种类表())
        if (tag == k.标签) return k.有;
    return nullptr;
}

std::string itemName(const std::string& tag) {
    for (const auto& k : 拾取::种类表())
        if (tag == k.标签) return k.英文;
    return tag;
}

namespace {
奶奶AI* grandmother(engine::World& world) {
    const int kind = world.settings().getInt(设置::奶奶);
    if (kind != 1 && kind != 2) return nullptr;
    engine::Object* o = world.findWithTag("奶奶");
    auto* ai = o ? o->getComponent<奶奶AI>() : nullptr;
    return ai && ai->enabled() ? ai : nullptr;
}

engine::vec3 onFloor(float x, float floor, float z) { return plan(x, floor, z) + engine::vec3(0, 0.65f, 0); }
}  // namespace

bool grandmotherAbout(engine::World& world) {
    const 奶奶AI* g = grandmother(world);
    return g && !g->死亡 && !g->受伤;
}

bool canLure(Walker& w, const std::vector<std::string>& stillNeeded) {
    if (!grandmotherAbout(w.world)) return false;
    if (w.pickup->有冰冻陷阱) return true;  // taken already: still to drop
    if (!findItem(w.world, "freezetrap")) return false;
    for (const auto& k : 拾取::种类表())
        if (w.pickup->*k.有 && std::find(stillNeeded.begin(), stillNeeded.end(), std::string(k.标签)) != stillNeeded.end()) return false;
    return !w.pickup->有弩针;
}

bool freezeHer(Walker& w, double wait) {
    const engine::Ref<engine::Object> trap = findItem(w.world, "freezetrap");
    if (!trap && !w.pickup->有冰冻陷阱) return w.fail("no freeze trap lies ready");
    if (!w.pickup->有冰冻陷阱) {
        // From the hall's middle: along its east wall the bedroom door's leaf stands in the way.
        const engine::vec3 at = trap->position();
        if (at.x > plan(8.0f) && at.x < plan(12.0f) && at.z > 0 && at.z < plan(14.0f) && std::abs(at.y - w.player->position().y) < 2.0f &&
            !w.goNear(onFloor(10.0f, 0, at.z / kHouseScale), 0.5f, 20))
            return false;
        if (!w.use(trap)) return false;
        w.runFor(0.2);
        // A spent trap is not to be taken while its frost lingers (every creature in it keeps it
        // up longer): a few more tries while it settles.
        for (int again = 0; again < 4 && !w.pickup->有冰冻陷阱; ++again) {
            w.runFor(1.0);
            if (!trap) break;
            if (!trap->compareTag("freezetrap")) continue;
            if (!w.look(Walker::aimPoint(*trap))) return false;
            w.pressE();
            w.runFor(0.2);
        }
        if (!w.pickup->有冰冻陷阱) return w.fail("pressed E at the freeze trap but it is not in hand; the ray meets " + w.underCrosshair());
    }
    // The hall's south end: every way she comes by meets it, and the ways between the rooms and
    // the stairs pass north of it (her statue stands there a while).
    if (!w.goNear(onFloor(10.5f, 0, 3.2f), 0.5f, 30)) return false;
    if (!w.look(onFloor(10.5f, 0, 1.4f) - engine::vec3(0, 0.6f, 0))) return false;
    w.pad.taps = {engine::Key::Space};
    w.step();
    w.runFor(0.8);
    if (w.pickup->有冰冻陷阱) return w.fail("the freeze trap would not drop; the message line reads \"" + w.message() + "\"");
    // Into the bedroom, off the lines through its door from where she walks.
    if (!w.goNear(onFloor(19.0f, 0, 9.0f), 0.8f, 30)) return false;
    for (const double end = w.world.time().time() + wait; grandmotherAbout(w.world) && w.world.time().time() < end;) w.step();
    return !grandmotherAbout(w.world);
}

bool heldByTrap(Walker& w) {
    auto* control = w.player ? w.player->getComponent<玩家控制>() : nullptr;
    return control && control->被夹住;
}

bool workFree(Walker& w) {
    struct Lift {
        Pad& pad;
        ~Lift() { pad.finger.reset(); }
    } lift{w.pad};
    w.pad.forward = false;
    for (const double end = w.world.time().time() + 8; heldByTrap(w);) {
        engine::Object* trap = w.world.findWithTag("解开夹子");
        if (!trap) return w.fail("held, but no trap holds the player");
        if (w.world.time().time() > end) return w.fail("cannot work free of the bear trap; the ray meets " + w.underCrosshair());
        w.aimStep(Walker::aimPoint(*trap), 3.0f);
        // The release button shows while the eye is on the trap.
        engine::Object* button = w.world.find("长按解开");
        auto* rect = button && button->activeInHierarchy() ? button->getComponent<engine::UiRect>() : nullptr;
        if (rect) w.pad.finger = rect->screenPosition();
        else w.pad.finger.reset();
        w.step();
    }
    return true;
}

Plan doorPlan() {
    Plan p;
    p.tasks = {
        lock("cut the cellar's cable", {"avbitare", "chaincutter"}, "bluekabelcellar", &尝试通关::剪线1),
        lock("cut the hall's cable", {"avbitare", "chaincutter"}, "bluekabel", &尝试通关::剪线2),
        lock("open the padlock", {"hanglockkey"}, "hanglock", &尝试通关::挂锁),
        lock("hammer off the planks", {"hammer"}, "planka", &尝试通关::木板),
        lock("open the code lock", {"dpadlockCode"}, "dpadlock", &尝试通关::密码卡),
        lock("fit the door's battery", {"battery"}, "batteryholder", &尝试通关::电池解锁),
        lock("switch the yard's breaker", {"screwdriver"}, "spak", &尝试通关::电匝),
    };
    for (Task& t : p.tasks) t.anyOrder = true;
    p.tasks[3].act = hammerPlanks;
    p.tasks[3].done = [](Walker& w) { return 尝试通关::木板 && !w.world.findWithTag("planka"); };
    p.tasks[6].act = breaker;
    Task key;
    key.what = "open the front door with the house key";
    key.items = {"exitkey"};
    key.fixtureTag = "exitdoor";
    key.act = frontDoor;
    key.done = [](Walker& w) { return w.world.sceneName() == "EndScene"; };
    p.tasks.push_back(key);
    return p;
}

namespace {
bool activeRef(const engine::Ref<engine::Object>& o) { return o && o->activeSelf(); }

Task socket(std::string what, std::string item, std::string fixture, engine::Ref<engine::Object> 拾取::*fitted) {
    Task t;
    t.what = std::move(what);
    t.items = {std::move(item)};
    t.fixtureTag = std::move(fixture);
    t.done = [fitted](Walker& w) { return activeRef(w.pickup->*fitted); };
    return t;
}

// The engine's six screws, one turn each (a turn that misses is tried again).
bool engineScrews(Walker& w) {
    for (int i = 0; i < 12 && w.pickup->汽车引擎计数 < 6; ++i) {
        if (!w.useTagged("topplocksskruv", 1.8f)) return false;
        w.runFor(1.1);
    }
    return w.pickup->汽车引擎计数 >= 6 ? true : w.fail("the engine counts " + std::to_string(int(w.pickup->汽车引擎计数)) + " screws");
}

汽车加油* filler(engine::World& world) {
    auto all = world.findComponents<汽车加油>();
    return all.empty() ? nullptr : all.front();
}

// At the filler with the can in hand: the cap opens while the eye is on it, and the pour button
// is held (a finger on it) until the tank is full.
bool pour(Walker& w) {
    汽车加油* f = filler(w.world);
    if (!f) return w.fail("no filler on the car");
    engine::Object* cap = f->object();
    if (!w.use(cap, 1.6f)) return false;
    const double end = w.world.time().time() + 16;
    while (f->进度 <= 10) {
        if (w.world.time().time() > end) {
            w.pad.finger.reset();
            return w.fail("the tank never filled; the ray meets " + w.underCrosshair() + ", the message line reads \"" + w.message() + "\"");
        }
        w.aimStep(Walker::aimPoint(*cap), 1.0f);
        engine::Object* button = w.world.find("加油长按");
        auto* rect = button ? button->getComponent<engine::UiRect>() : nullptr;
        if (rect) w.pad.finger = rect->screenPosition();
        else w.pad.finger.reset();
        w.step();
    }
    w.pad.finger.reset();
    w.step();
    return true;
}

// Into the driver's seat (its hiding place) with R.
bool seat(Walker& w) {
    躲藏模块* place = nullptr;
    for (躲藏模块* h : w.world.findComponents<躲藏模块>())
        if (h->汽车) place = h;
    if (!place) return w.fail("the car has no seat");
    const engine::vec3 at = place->object()->position();
    if (!w.goNear(engine::vec3(at.x, w.player->position().y, at.z), 1.2f, 40)) return false;
    for (int i = 0; i < 90 && !place->在当前位置; ++i) {
        w.pad.forward = w.aimStep(engine::vec3(at.x, w.camera->position().y, at.z), 25);
        w.step();
    }
    w.pad.forward = false;
    if (!place->在当前位置) return w.fail("cannot get to the driver's seat");
    w.pad.taps = {engine::Key::R};
    w.step();
    w.runFor(0.5);
    return 尝试开车逃离::可以开车 ? true : w.fail("the seat did not take the player");
}

尝试开车逃离* car(engine::World& world) {
    auto all = world.findComponents<尝试开车逃离>();
    return all.empty() ? nullptr : all.front();
}

// The engine started with E, then backed up and rammed with S until the wall breaks.
bool drive(Walker& w) {
    尝试开车逃离* c = car(w.world);
    if (!c) return w.fail("no car in the garage");
    w.pad.taps = {engine::Key::E};
    w.step();
    w.runFor(1.0);
    if (!c->开车) return w.fail("the engine did not start; the message line reads \"" + w.message() + "\"");
    const double end = w.world.time().time() + 30;
    while (!c->汽车通关 || !c->汽车通关->activeSelf()) {
        if (w.world.time().time() > end) return w.fail("the car did not break through the wall; the message line reads \"" + w.message() + "\"");
        if (!c->汽车运行中) {
            w.pad.taps = {engine::Key::S};
            w.tick();
            for (int i = 0; i < 90 && !c->汽车运行中 && !(c->汽车通关 && c->汽车通关->activeSelf()); ++i) w.tick();
        }
        w.tick();
    }
    return true;
}
}  // namespace

Plan carPlan() {
    Plan p;
    p.tasks = {
        socket("fit the car's battery", "carbattery", "carbatteryPlace", &拾取::车上的电池),
        socket("fit the spark plug", "sparkplug", "sparkplugPlace", &拾取::车上的火花塞),
        socket("fit the engine", "topplock", "topplockPlace", &拾取::车上的引擎),
    };
    for (Task& t : p.tasks) t.anyOrder = true;
    Task screws;
    screws.what = "tighten the engine's six screws";
    screws.items = {"wrench"};
    screws.act = engineScrews;
    screws.done = [](Walker& w) { return w.pickup->汽车引擎计数 >= 6; };
    p.tasks.push_back(screws);
    Task padlock;
    padlock.what = "open the garage door's padlock";
    padlock.items = {"hanglockkey"};
    padlock.fixtureTag = "hanglockgarage";
    padlock.done = [](Walker& w) { return w.world.find("车库门拉环1") || w.doors->车库门打开; };
    p.tasks.push_back(padlock);
    Task ring;
    ring.what = "pull the garage door open";
    ring.act = [](Walker& w) {
        engine::Object* o = w.world.find("车库门拉环1");
        if (!o) return w.fail("the garage door's ring is still locked");
        return w.use(o);
    };
    ring.done = [](Walker& w) { return w.doors->车库门打开; };
    p.tasks.push_back(ring);
    Task fuel;
    fuel.what = "fill the tank";
    fuel.items = {"gascan"};
    fuel.act = pour;
    fuel.done = [](Walker& w) {
        汽车加油* f = filler(w.world);
        return f && f->进度 > 10;
    };
    p.tasks.push_back(fuel);
    Task key;
    key.what = "get into the driver's seat";
    key.items = {"carkey"};
    key.act = seat;
    key.done = [](Walker&) { return 尝试开车逃离::可以开车; };
    p.tasks.push_back(key);
    Task go;
    go.what = "drive through the wall";
    go.act = drive;
    go.done = [](Walker& w) {
        尝试开车逃离* c = car(w.world);
        return c && c->汽车通关 && c->汽车通关->activeSelf();
    };
    p.tasks.push_back(go);
    return p;
}

namespace {
// A fixture found by its name that takes an item (or just E); done once the row retires its name.
Task named(std::string what, std::vector<std::string> items, std::string name) {
    Task t;
    t.what = std::move(what);
    t.items = std::move(items);
    t.fixtureTag = name;
    t.act = [name](Walker& w) { return w.useNamed(name.c_str()); };
    t.done = [name](Walker& w) { return w.world.find(name) == nullptr; };
    return t;
}

Task flagged(std::string what, std::vector<std::string> items, std::string name, bool 拾取::*flag) {
    Task t = named(std::move(what), std::move(items), name);
    t.done = [flag](Walker& w) { return w.pickup->*flag; };
    return t;
}

// Aims the crossbow at the sewer door's plate from where the eye sees it, and fires.
bool shootPlate(Walker& w) {
    engine::Object* plate = w.world.findWithTag("skjutplatta");
    if (!plate) return true;
    if (!w.pickup->有弩针) return w.fail("the crossbow is not loaded");
    const engine::vec3 at = Walker::aimPoint(*plate);
    engine::vec3 stand;
    if (!w.approachPoint(at, 3.0f, stand, plate)) return w.fail("no place in sight of the plate at " + plate->path());
    if (!w.goNear(stand, 0.5f)) return false;
    for (int shot = 0; shot < 2 && w.world.findWithTag("skjutplatta"); ++shot) {
        if (!w.look(at)) return false;
        w.pad.clicks = {0};
        w.step();
        w.runFor(1.0);
        if (!w.pickup->有弩针 && w.world.findWithTag("skjutplatta")) return w.fail("the bolt missed the plate; the ray meets " + w.underCrosshair());
    }
    return true;
}

// Down the sewer to its far end, where the ending starts. The way out takes the player from the
// walker (he stops, then is gone for the ending's camera): that is the ending, not a catch.
bool farEnd(Walker& w) {
    engine::Object* end = w.world.find("下水道通关");
    if (!end) return w.fail("no way out at the sewer's end");
    const engine::vec3 at = end->position();
    auto ended = [&w] { return w.world.find("下水道通关结局") != nullptr; };
    try {
        if (!w.goNear(at, 0.6f, 60) && !ended()) return false;
        for (const double until = w.world.time().time() + 5; !ended();) {
            if (w.world.time().time() > until) return w.fail("the sewer's end did not start the ending");
            w.pad.forward = w.aimStep(engine::vec3(at.x, w.camera->position().y, at.z), 20);
            w.step();
        }
    } catch (const Interrupt& i) {
        w.pad.release();
        if (i.kind != Interrupt::Caught) throw;
        for (const double until = w.world.time().time() + 3; !ended() && w.world.time().time() < until;) w.tick();
        if (!ended()) throw;
    }
    w.pad.release();
    return true;
}
}  // namespace

Plan sewerPlan() {
    Plan p;
    p.tasks = {
        // The three vases move the stone out of the tunnel (whether or not the vase lock is in play);
        // the board beside their stands comes off on the first trip down, on the way to them.
        named("set the grandmother's vase on its stand", {"vas"}, "花瓶锁摆放1"),
        named("take the board off the tunnel", {}, "TunnelLock"),
        named("set the blue vase on its stand", {"vas2"}, "花瓶锁摆放2"),
        named("set the grandfather's vase on its stand", {"vas3"}, "花瓶锁摆放3"),
        named("fit the wheel crank to the tunnel's gate", {"wheelcrank"}, "WheelCrankCollider"),
        flagged("open the iron door's padlock", {"rustypadlockkey"}, "PadlockSpiderCellar", &拾取::生锈钥匙解锁),
        // The chain hangs in front of the bar: cut first, so the ray reaches the bar.
        flagged("cut the iron door's chain", {"chaincutter"}, "ChainCutCollider", &拾取::钳子解锁),
        flagged("turn the iron door's bar", {"woodenstick"}, "ironDoorLock", &拾取::木头解锁),
        flagged("open the iron door", {}, "1_IronDoor_R", &拾取::下水道开门),
    };
    p.tasks[0].act = [](Walker& w) {
        if (w.world.find("TunnelLock") && !w.useNamed("TunnelLock")) return false;
        return w.useNamed("花瓶锁摆放1");
    };
    // The crossbow waits hidden in the third floor's weapon cabinet until its key opens it.
    Task cabinet;
    cabinet.what = "open the weapon cabinet";
    cabinet.items = {"weaponkey"};
    cabinet.fixtureTag = "vapenskopdoor";
    cabinet.reveals = "armborst";
    cabinet.done = [](Walker& w) {
        return w.pickup->有弩 || findItem(w.world, "armborst") || !w.world.findWithTag("skjutplatta");
    };
    p.tasks.push_back(cabinet);
    Task load;
    load.what = "load the crossbow";
    load.items = {"armborst"};
    load.act = [](Walker& w) { return w.useTagged("arrow"); };
    load.done = [](Walker& w) { return w.pickup->有弩针 || !w.world.findWithTag("skjutplatta"); };
    p.tasks.push_back(load);
    Task shoot;
    shoot.what = "shoot the plate of the sewer's steel door";
    shoot.items = {"armborst"};
    shoot.act = shootPlate;
    shoot.done = [](Walker& w) { return !w.world.findWithTag("skjutplatta"); };
    p.tasks.push_back(shoot);
    Task open;
    open.what = "open the steel door";
    open.act = [](Walker& w) { return openDoorStep("StealDoor").run(w); };
    open.done = [](Walker& w) {
        engine::Object* d = w.world.find("StealDoor");
        return d && d->tag() == "steeldoorOpen";
    };
    p.tasks.push_back(open);
    Task out;
    out.what = "walk to the sewer's far end";
    out.act = farEnd;
    out.done = [](Walker& w) { return w.world.find("下水道通关结局") != nullptr; };
    p.tasks.push_back(out);
    // Once the ending plays, the house is put away behind it: every task counts as done.
    for (Task& t : p.tasks)
        t.done = [own = t.done](Walker& w) { return w.world.find("下水道通关结局") != nullptr || (own && own(w)); };
    return p;
}

bool runTask(Walker& w, const Task& t, const std::function<void(const std::string&)>& note) {
    auto said = [&](const std::string& what) {
        if (note) note(what);
    };
    if (t.done && t.done(w)) return true;
    if (!t.items.empty()) {
        bool holding = false;
        for (const std::string& tag : t.items)
            if (auto flag = handFlag(tag); flag && w.pickup->*flag) holding = true;
        if (!holding) {
            engine::Object* item = nullptr;
            std::string tag;
            for (const std::string& k : t.items)
                if ((item = findItem(w.world, k))) {
                    tag = k;
                    break;
                }
            if (!item) return w.fail("no " + itemName(t.items.front()) + " in the house");
            if (!w.use(item)) return w.fail("cannot take the " + itemName(tag) + " at " + item->path() + ": " + w.lastFailure);
            w.runFor(0.2);
            auto flag = handFlag(tag);
            // A dropped item lies low and small: from where the ray meets it past what hangs over
            // it (an open cabinet's door), else closer, and aimed at again.
            for (int again = 0; again < 3 && flag && !(w.pickup->*flag); ++again) {
                item = findItem(w.world, tag);
                if (!item) break;
                const engine::vec3 at = Walker::aimPoint(*item);
                engine::vec3 stand;
                const bool clear = again == 0 && w.approachPoint(at, 1.5f, stand, item);
                if (clear ? !w.goNear(stand, 0.4f, 10) : !w.goNear(at, 1.0f + 0.3f * float(again), 10)) break;
                if (!w.look(at + engine::vec3(0, 0.05f, 0))) break;
                w.pressE();
                w.runFor(0.2);
            }
            item = findItem(w.world, tag);
            if (!flag || !(w.pickup->*flag))
                return w.fail("pressed E at " + (item ? item->path() : std::string("it")) + " but the " + itemName(tag) + " is not in hand; the ray meets " + w.underCrosshair());
            said("take the " + itemName(tag));
        }
    }
    bool ok = true;
    if (t.act) {
        ok = t.act(w);
    } else {
        engine::Object* fixture = w.world.findWithTag(t.fixtureTag);
        if (!fixture) return w.fail("nothing tagged " + t.fixtureTag + " in the house");
        ok = w.use(fixture);
        if (ok) w.runFor(0.3);
    }
    if (!ok) return false;
    if (t.done && !t.done(w))
        return w.fail("used " + t.fixtureTag + " but it refused: the message line reads \"" + w.message() + "\", the ray meets " + w.underCrosshair());
    said(t.what);
    return true;
}

std::optional<engine::vec3> taskPlace(Walker& w, const Task& t) {
    bool holding = t.items.empty();
    for (const std::string& tag : t.items)
        if (auto flag = handFlag(tag); flag && w.pickup->*flag) holding = true;
    if (!holding)
        for (const std::string& tag : t.items)
            if (engine::Object* o = findItem(w.world, tag)) return o->position();
    if (engine::Object* o = w.world.findWithTag(t.fixtureTag)) return o->position();
    if (engine::Object* o = w.world.find(t.fixtureTag)) return o->position();
    return std::nullopt;
}

std::string planError(engine::World& world, Walker& w, const Plan& p) {
    if (!p.error.empty()) return p.error;
    // An item a task still to do brings out (the crossbow from its cabinet) is not looked for yet.
    std::vector<std::string> hidden;
    for (const Task& t : p.tasks)
        if (!t.reveals.empty() && !(t.done && t.done(w))) hidden.push_back(t.reveals);
    for (const Task& t : p.tasks) {
        if (!t.items.empty() && std::find(hidden.begin(), hidden.end(), t.items.front()) != hidden.end()) continue;
        if (std::string m = missing(world, &w, t); !m.empty()) return m;
    }
    return {};
}

}  // namespace bot
