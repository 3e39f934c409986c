// Test support for scripted runs through the real house: a walker that plays the player from the
// wake-up with keys and mouse (walk to a point, follow the navigation mesh to an object, aim, press
// E, hold a key), and routes: lists of such steps that a test runs one after another and that
// other tests reuse (the way to the front door, the way to the car...).
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/nav/navigation.h"
#include "engine/physics/physics.h"
#include "engine/ui/ui.h"
#include "engine/core/scene.h"
#include "game/fixtures/door_controller.h"
#include "game/items/pickup.h"
#include "support/house_support.h"

namespace fmtest {

class NavWalker {
public:
    engine::World world;
    HouseDriver* drive = nullptr;
    engine::Object* player = nullptr;
    engine::Object* camera = nullptr;
    拾取* pickup = nullptr;
    玩家开关门* doors = nullptr;
    double dt = 1.0 / 60.0;
    std::string lastFailure;

    // Opens the house and waits out the wake-up; false (with lastFailure) if the player never wakes.
    bool wake() {
        auto d = std::make_unique<HouseDriver>();
        drive = d.get();
        openHouse(world, std::move(d));
        for (int i = 0; i < 60 * 20 && !(world.find("Player") && world.find("Main Camera")); ++i) step();
        player = world.find("Player");
        camera = world.find("Main Camera");
        if (engine::Object* c = world.find("玩家交互")) {
            pickup = c->getComponent<拾取>();
            doors = c->getComponent<玩家开关门>();
        }
        runFor(0.5);
        return player && camera && pickup && doors ? true : fail("the player never woke up");
    }
    void step() { world.runFrame(dt); }
    void runFor(double s) {
        const double end = world.time().time() + s;
        while (world.time().time() < end) step();
    }
    bool fail(std::string why) {
        lastFailure = std::move(why);
        return false;
    }

    // Walks straight to (x, z) in scene units, opening a closed door that blocks the way; false if
    // it takes longer than `limit` seconds.
    bool walkTo(float x, float z, float within = 0.5f, double limit = 12, int detours = 3) {
        const double end = world.time().time() + limit;
        engine::vec3 last = player->position();
        double since = world.time().time();
        int side = 1;
        while (world.time().time() < end) {
            const engine::vec3 p = player->position();
            if (std::hypot(x - p.x, z - p.z) < within) break;
            drive->forward = aimAt(*drive, *camera, engine::vec3(x, camera->position().y, z), 15);
            step();
            if (glm::distance(player->position(), last) > 0.3f) {
                last = player->position();
                since = world.time().time();
            } else if (world.time().time() - since > 0.6) {
                drive->forward = false;
                // A closed door is opened; anything else (an open door's leaf, a chair) is stepped round.
                if (!openDoorAhead(x, z) && detours > 0) {
                    const engine::vec3 p = player->position();
                    const engine::vec3 to = glm::normalize(engine::vec3(x - p.x, 0, z - p.z));
                    const engine::vec3 aside = engine::vec3(-to.z, 0, to.x) * (1.4f * side) - to * 0.6f;
                    walkTo(p.x + aside.x, p.z + aside.z, 0.4f, 3, 0);
                    --detours;
                    side = -side;
                }
                last = player->position();
                since = world.time().time();
            }
        }
        drive->forward = false;
        step();
        const engine::vec3 p = player->position();
        if (std::hypot(x - p.x, z - p.z) < within + 0.3f) return true;
        return fail("stuck at " + std::to_string(p.x) + ", " + std::to_string(p.z) + " on the way to " + std::to_string(x) +
                    ", " + std::to_string(z));
    }

    // A closed door between the player and (x, z), within reach: opened with E.
    bool openDoorAhead(float x, float z, float reach = 4.5f) {
        auto* physics = world.subsystem<engine::Physics>();
        if (!physics) return false;
        const engine::vec3 c = camera->position();
        const engine::vec3 dir = glm::normalize(engine::vec3(x - c.x, 0, z - c.z));
        engine::RaycastHit hit;
        if (!physics->raycast(c - dir * 0.2f, dir, reach, &hit, engine::everyLayerExcept({3, 5, 7, 9, 10, 11, 13})) || !hit.object) return false;
        const std::string tag = hit.object->tag();
        if (tag.find("Closed") == std::string::npos && tag.find("closed") == std::string::npos) return false;
        if (!look(hit.point)) return false;
        pressE();
        runFor(1.2);
        return true;
    }

    // Follows the navigation mesh to within `within` of `target` (its corners are the waypoints).
    // A path cut short (by a closed door's hole in the mesh) is walked to its end, then straight on
    // toward the target (opening the door), and planned again from there.
    bool goNear(engine::vec3 target, float within = 2.0f, double limit = 90) {
        auto* nav = world.subsystem<engine::Navigation>();
        if (!nav) return fail("no navigation in the house");
        // A slip down a stairwell's edge lands on another storey: the stairs are taken again.
        for (int tries = 0; tries < 3; ++tries) {
            while (storeyOf(player->position().y) != storeyOf(target.y))
                if (!takeStairs(storeyOf(target.y) > storeyOf(player->position().y) ? 1 : -1)) return false;
            if (goNearSameStorey(target, within, limit)) return true;
            if (storeyOf(player->position().y) == storeyOf(target.y)) return false;
        }
        return false;
    }
    bool goNearSameStorey(engine::vec3 target, float within, double limit = 90) {
        auto* nav = world.subsystem<engine::Navigation>();
        const double end = world.time().time() + limit;
        for (int attempt = 0; attempt < 5 && world.time().time() < end; ++attempt) {
            std::vector<engine::vec3> corners;
            const bool whole = nav->calculatePath(player->position(), target, corners);
            for (size_t i = 1; i < corners.size(); ++i) {
                const engine::vec3 p = player->position();
                engine::vec3 c = corners[i];
                const float d = std::hypot(c.x - p.x, c.z - p.z);
                // Corners are met closely: cutting one beside a stairwell's rail drops the player in.
                float near = 0.3f;
                if (i + 1 == corners.size() && whole) {
                    if (d <= within && sameStorey(target)) return true;
                    // Stop short of the target itself (it may stand on a table or in a wall).
                    const float t = (d - within * 0.5f) / d;
                    c = engine::vec3(p.x + (c.x - p.x) * t, c.y, p.z + (c.z - p.z) * t);
                    near = within * 0.4f;
                }
                // The mesh runs through closed doors (the hunters open them): one on this leg is opened first.
                if (std::hypot(c.x - p.x, c.z - p.z) > 0.3f) openDoorAhead(c.x, c.z, std::min(4.5f, std::hypot(c.x - p.x, c.z - p.z) + 0.5f));
                const bool there = walkTo(c.x, c.z, near, std::min(20.0, end - world.time().time()));
                if (storeyOf(player->position().y) != storeyOf(target.y)) return fail("fell off the storey at " + where());
                if (!there) {
                    // Stuck on the way: a closed door the mesh did not know about, most likely.
                    if (!openNearestDoor(6.0f)) return false;
                    break;
                }
            }
            const engine::vec3 p = player->position();
            if (std::hypot(target.x - p.x, target.z - p.z) <= within + 0.3f && sameStorey(target)) return true;
            // Cut short: most likely by a closed door (its hole in the mesh) near where it ends.
            if (!whole && !openNearestDoor(6.0f)) {
                const engine::vec3 to = glm::normalize(engine::vec3(target.x - p.x, 0, target.z - p.z));
                walkTo(p.x + to.x * 2.5f, p.z + to.z * 2.5f, 0.5f, 4);
            }
        }
        return fail("could not reach " + std::to_string(target.x) + ", " + std::to_string(target.y) + ", " + std::to_string(target.z));
    }

    // Storeys by height in scene units: −1 basement, 0 ground floor, 1 upper floor.
    static int storeyOf(float y) { return y < plan(-0.9f) ? -1 : (y < plan(2.9f) ? 0 : 1); }
    // One storey up or down by the hall's stairs (plan metres of tools/house_plan.py: the up
    // stairs at x 10.4–12 and the basement stairs at x 8–9.6, both between z 8.2 and 12.8, rising
    // and falling northwards).
    bool takeStairs(int dir) {
        const int from = storeyOf(player->position().y);
        const bool basement = (from == 0 && dir < 0) || (from == -1 && dir > 0);
        const float x = plan(basement ? 8.8f : 11.2f);
        const float south = plan(7.4f), north = plan(13.5f);
        const bool goingNorth = (from == 0 && dir > 0) || (from == 0 && dir < 0) ? true : false;
        const float start = goingNorth ? south : north, finish = goingNorth ? north : south;
        if (!goNearSameStorey(engine::vec3(x, player->position().y, start), 0.6f)) return false;
        if (!walkTo(x, finish, 0.5f, 20)) return false;
        runFor(0.3);
        return storeyOf(player->position().y) == from + dir ? true : fail("the stairs did not lead to the next storey");
    }

    // Opens the nearest closed door (of the ordinary kinds) within `reach` on this storey.
    bool openNearestDoor(float reach) {
        engine::Object* best = nullptr;
        float bestD = reach;
        const engine::vec3 p = player->position();
        for (const char* tag : {"innerdoorClosed", "smalldoorClosed", "steeldoorClosed", "桑拿房关门"})
            for (engine::Object* d : world.findAllWithTag(tag)) {
                const engine::vec3 at = aimPoint(*d);
                const float dist = std::hypot(at.x - p.x, at.z - p.z);
                if (dist < bestD && std::abs(at.y - p.y) < 3.0f) {
                    best = d;
                    bestD = dist;
                }
            }
        if (!best) return false;
        const engine::vec3 at = aimPoint(*best);
        if (bestD > 2.5f) {
            const float t = (bestD - 2.0f) / bestD;
            walkTo(p.x + (at.x - p.x) * t, p.z + (at.z - p.z) * t, 0.5f, 6);
        }
        if (!look(at)) return false;
        pressE();
        runFor(1.2);
        return true;
    }

    // The player stands on the storey of `p` (a thing on a table or the floor of that storey).
    bool sameStorey(engine::vec3 p) const { return std::abs(p.y - player->position().y) < 3.5f; }

    // The reachable point at `reach` from `at` (eight directions) with the shortest path from here.
    // With `target`, only points from whose eye height the ray meets the target first count.
    bool approachPoint(engine::vec3 at, float reach, engine::vec3& out, engine::Object* target = nullptr) {
        auto* nav = world.subsystem<engine::Navigation>();
        auto* physics = world.subsystem<engine::Physics>();
        if (!nav) return false;
        const float eye = camera->position().y - player->position().y + 0.6f;
        float best = 1e9f;
        for (int i = 0; i < 24; ++i) {
            const float a = float(i % 8) * 0.785398f, r = reach * (1.0f + 0.6f * float(i / 8));
            engine::vec3 c(at.x + std::cos(a) * r, at.y - 1.5f, at.z + std::sin(a) * r), onMesh;
            if (!nav->samplePosition(c, 2.0f, onMesh)) continue;
            if (std::hypot(onMesh.x - c.x, onMesh.z - c.z) > 0.6f || std::abs(onMesh.y - at.y) > 4.0f) continue;
            if (target && physics) {
                const engine::vec3 from = onMesh + engine::vec3(0, eye, 0);
                engine::RaycastHit hit;
                const engine::vec3 dir = glm::normalize(at - from);
                if (!physics->raycast(from, dir, glm::distance(at, from) + 0.5f, &hit, engine::everyLayerExcept({3, 5, 7, 9, 10, 11, 13})) ||
                    (hit.object != target && glm::distance(hit.point, at) > 0.15f))
                    continue;
            }
            std::vector<engine::vec3> corners;
            if (!nav->calculatePath(player->position(), onMesh, corners)) continue;
            float len = 0;
            for (size_t k = 1; k < corners.size(); ++k) len += glm::distance(corners[k - 1], corners[k]);
            if (len < best) {
                best = len;
                out = onMesh;
            }
        }
        return best < 1e9f;
    }

    // Turns the view onto `target` and holds still; false if it cannot settle.
    bool look(engine::vec3 target) {
        for (int i = 0; i < 300; ++i) {
            if (aimAt(*drive, *camera, target, 1.5f)) {
                drive->mouse = engine::vec2(0);
                step();
                return true;
            }
            step();
        }
        return fail("could not aim at " + std::to_string(target.x) + ", " + std::to_string(target.y) + ", " + std::to_string(target.z));
    }
    // The centre of an object's collider (what the interaction ray must meet).
    static engine::vec3 aimPoint(const engine::Object& o) {
        if (auto* b = o.getComponent<engine::BoxCollider>()) return o.transformPoint(b->center);
        return o.position();
    }
    // Presses E for one frame and lets the frame after run too.
    void pressE() {
        drive->taps = {engine::Key::E};
        step();
        step();
    }

    // Walks to the object, looks at it and presses E once.
    bool use(engine::Object* o, float within = 2.0f) {
        if (!o) return fail("nothing to use");
        const engine::vec3 at = aimPoint(*o);
        // A fixture (not a loose item) is approached at arm's length from the side the shortest
        // walk reaches: the mesh point nearest the fixture itself may lie behind its wall.
        const bool item = o->parent() && o->parent()->name() == "物品";
        engine::vec3 goal(at.x, o->position().y, at.z);
        float near = within;
        if (!item && approachPoint(at, within * 0.8f, goal, o)) near = 0.5f;
        if (!goNear(goal, near)) return false;
        if (!look(aimPoint(*o))) return false;
        pressE();
        return true;
    }
    bool useTagged(const char* tag, float within = 2.0f) {
        engine::Object* o = world.findWithTag(tag);
        return o ? use(o, within) : fail(std::string("nothing tagged ") + tag + " in the house");
    }
    bool useNamed(const char* name, float within = 2.0f) {
        engine::Object* o = world.find(name);
        return o ? use(o, within) : fail(std::string("nothing named ") + name + " in the house");
    }
    // Picks up the world item of this name; true once its has-flag is set.
    bool pickUp(const char* name, bool 拾取::*flag) {
        if (!useNamed(name)) return false;
        return pickup->*flag ? true : fail(std::string("pressed E at ") + name + " but it is not in hand; the ray meets " + underCrosshair() + (pickup->准备拾取物品 ? ", prompt up" : ", no prompt"));
    }

    // What the interaction ray meets now (for failure messages).
    std::string underCrosshair() {
        auto* physics = world.subsystem<engine::Physics>();
        engine::RaycastHit hit;
        if (!physics || !physics->raycast(camera->position(), camera->forward(), 5.0f, &hit, engine::everyLayerExcept({3, 5, 7, 9, 10, 11, 13})) ||
            !hit.object)
            return "nothing";
        return hit.object->path() + " (tag " + hit.object->tag() + ")";
    }

    std::string message() {
        engine::Object* line = world.scene()->findPath("/物品界面/需求");
        auto* t = line ? line->getComponent<engine::Text>() : nullptr;
        return t ? t->text : "";
    }

    std::string where() const {
        const engine::vec3 p = player->position();
        return std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z);
    }
};

// A route: named steps run in order; the first that fails stops the route and names itself.
struct Errand {
    std::string what;
    std::function<bool(NavWalker&)> run;
};
using Errands = std::vector<Errand>;

inline ::testing::AssertionResult runErrands(NavWalker& w, const Errands& route) {
    for (const Errand& s : route)
        if (!s.run(w)) return ::testing::AssertionFailure() << "step \"" << s.what << "\": " << w.lastFailure << " (at " << w.where() << ")";
    return ::testing::AssertionSuccess();
}

inline Errand pickUpStep(const char* name, bool 拾取::*flag) {
    return {std::string("pick up ") + name, [=](NavWalker& w) { return w.pickUp(name, flag); }};
}
inline Errand useTaggedStep(const char* tag, std::function<bool(NavWalker&)> done) {
    return {std::string("use ") + tag, [=](NavWalker& w) {
                if (!w.useTagged(tag)) return false;
                w.runFor(0.2);
                return done(w) ? true : w.fail(std::string("used ") + tag + " but nothing came of it; the ray meets " + w.underCrosshair() +
                                                   ", the message line reads \"" + w.message() + "\"");
            }};
}
// Opens a closed door of the door table on the way (by the name of its moving part).
inline Errand openDoorStep(const char* name) {
    return {std::string("open ") + name, [=](NavWalker& w) {
                engine::Object* door = w.world.find(name);
                if (!door) return w.fail(std::string("no door named ") + name);
                if (door->tag().find("Closed") == std::string::npos) return true;  // already open
                if (!w.use(door, 2.5f)) return false;
                w.runFor(1.2);
                return door->tag().find("Open") != std::string::npos ? true : w.fail(std::string(name) + " did not open");
            }};
}

}  // namespace fmtest
