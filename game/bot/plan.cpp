#include "game/bot/plan.h"

#include <algorithm>
#include <cctype>

#include "engine/physics/collider.h"
#include "game/bot/walker.h"
#include "game/escapes/main_door.h"
#include "game/items/pickup.h"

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
// at, then one blow each for the loose ones in front of the lower locks.
bool hammerPlanks(Walker& w) {
    engine::Object* plank = w.world.findWithTag("planka");
    if (!plank) return true;
    if (!w.use(plank)) return false;
    for (int i = 0; i < 4 && !尝试通关::木板; ++i) {
        w.runFor(1.0);
        if (!w.look(Walker::aimPoint(*plank))) return false;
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
bool breaker(Walker& w) {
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
    if (!screwsStep("后院螺丝", 4).run(w)) return false;
    if (!w.useTagged("spak")) return false;
    w.runFor(0.3);
    return 尝试通关::电匝 ? true : w.fail("the breaker did not switch; the ray meets " + w.underCrosshair());
}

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

Plan doorPlan(engine::World& world) {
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

Plan carPlan(engine::World&) {
    Plan p;
    p.error = "the car's plan is not built";
    return p;
}

Plan sewerPlan(engine::World&) {
    Plan p;
    p.error = "the sewer's plan is not built";
    return p;
}

std::string planError(engine::World& world, Walker& w, const Plan& p) {
    if (!p.error.empty()) return p.error;
    for (const Task& t : p.tasks)
        if (std::string m = missing(world, &w, t); !m.empty()) return m;
    return {};
}

}  // namespace bot
