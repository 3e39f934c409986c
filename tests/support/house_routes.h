// Routes through the real house for play tests: a player woken in the bedroom walks waypoints
// named in plan metres (fmtest::plan), opens doors and uses fixtures on the way. Later tests reuse
// the routes below (to the back window, the garage, the elevator) and add their own.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "support/house_support.h"

namespace fmtest {

struct WalkTo {
    float x, z;            // plan metres
    float within = 0.35f;  // plan metres
};
struct UseAt {             // aim at the named object (or a plan point) and tap E
    std::string object;
    engine::vec3 at{0};    // plan metres, when no object is named
};
struct Wait {
    double seconds;
};
using Step = std::variant<WalkTo, UseAt, Wait>;
using Route = std::vector<Step>;

// From the wake-up spot out of the bedroom into the hall (the bedroom door opened on the way).
inline Route bedroomToHall() {
    return {WalkTo{13.8f, 8.8f}, WalkTo{13.3f, 7.8f, 0.3f}, UseAt{"卧室门"}, Wait{0.8}, WalkTo{12.9f, 7.8f, 0.3f},
            WalkTo{10.5f, 7.6f}};
}
// From the hall into the living room and up to its north window, inside the climb zone.
inline Route hallToBackWindow() { return {WalkTo{9.0f, 7.8f}, WalkTo{6.0f, 8.2f}, WalkTo{4.0f, 11.0f}, WalkTo{4.0f, 13.0f, 0.25f}}; }

// A player in the real house walked by scripted input.
class HouseWalker {
public:
    HouseWalker(engine::World& w, HouseDriver& d) : world(w), drive(d) {}
    engine::World& world;
    HouseDriver& drive;
    engine::Object* player = nullptr;
    engine::Object* camera = nullptr;
    double dt = 1.0 / 60;

    void step() { world.runFrame(dt); }
    void runFor(double seconds) {
        const double end = world.time().time() + seconds;
        while (world.time().time() + 1e-9 < end) step();
    }
    // Waits for the morning to hand the player back; false when it never does.
    bool awake(double limit = 30) {
        const double end = world.time().time() + limit;
        while (world.time().time() < end) {
            player = world.find("Player");
            camera = world.find("Main Camera");
            if (player && camera) return true;
            step();
        }
        return false;
    }
    bool aim(engine::vec3 target, double limit = 4, float tolerance = 1.5f) {
        const double end = world.time().time() + limit;
        bool on = false;
        while (world.time().time() < end && !(on = aimAt(drive, *camera, target, tolerance))) step();
        drive.mouse = engine::vec2(0);
        step();
        return on;
    }
    bool walk(const WalkTo& w, double limit = 15) {
        const float x = plan(w.x), z = plan(w.z), within = plan(w.within);
        const double end = world.time().time() + limit;
        bool there = false;
        while (world.time().time() < end && !there) {
            const engine::vec3 p = player->position();
            there = std::hypot(x - p.x, z - p.z) < within;
            drive.forward = !there && aimAt(drive, *camera, engine::vec3(x, camera->position().y, z), 12);
            step();
        }
        drive.forward = false;
        step();
        return there;
    }
    bool use(const UseAt& u) {
        engine::vec3 target = plan(u.at.x, u.at.y, u.at.z);
        if (!u.object.empty()) {
            engine::Object* o = world.find(u.object);
            if (!o) return false;
            target = o->position();
            if (auto* c = o->getComponent<engine::BoxCollider>()) target = o->transformPoint(c->center);
        }
        if (!aim(target)) return false;
        drive.taps.push_back(engine::Key::E);
        step();
        step();
        return true;
    }
    // Follows a route; fails the test naming the step that could not be done.
    ::testing::AssertionResult follow(const Route& route) {
        for (size_t i = 0; i < route.size(); ++i) {
            const Step& s = route[i];
            bool ok = true;
            if (auto* w = std::get_if<WalkTo>(&s)) ok = walk(*w);
            else if (auto* u = std::get_if<UseAt>(&s)) ok = use(*u);
            else runFor(std::get<Wait>(s).seconds);
            if (!ok) {
                const engine::vec3 p = player->position();
                return ::testing::AssertionFailure() << "route step " << i << " not done; the player stands at plan ("
                                                     << p.x / kHouseScale << ", " << p.z / kHouseScale << ")";
            }
        }
        return ::testing::AssertionSuccess();
    }
};

}  // namespace fmtest
