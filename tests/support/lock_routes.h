// Routes through the real house that more than one test walks: from the wake-up to every lock of
// the front door, and to the car's parts. Each step finds its target by the tag or name the
// fixture rows test, so the routes follow the house's layout as it changes.
#pragma once
#include "game/escapes/main_door.h"
#include "support/nav_walker.h"

namespace fmtest {

inline Errand screwsStep(const char* tag, int count) {
    return {std::string("turn the ") + tag + " screws", [=](NavWalker& w) {
                // One turn a screw; a turn that misses (the ray on its neighbour's plate) is tried again.
                for (int i = 0; i < count * 2 && w.world.findWithTag(tag); ++i) {
                    if (!w.useTagged(tag, 1.8f)) return false;
                    w.runFor(1.1);
                }
                engine::Object* left = w.world.findWithTag(tag);
                return left ? w.fail(left->path() + " is left; the ray meets " + w.underCrosshair()) : true;
            }};
}

// Every lock of the front door inside the house undone by hand: both cables, the padlock, the
// planks, the code lock and the battery (the optional two with their settings at 1).
inline Errands frontDoorErrands() {
    return {
        pickUpStep("钳子", &拾取::有钳子),
        useTaggedStep("bluekabelcellar", [](NavWalker&) { return 尝试通关::剪线1; }),
        useTaggedStep("bluekabel", [](NavWalker&) { return 尝试通关::剪线2; }),
        pickUpStep("挂锁钥匙", &拾取::有挂锁钥匙),
        useTaggedStep("hanglock", [](NavWalker&) { return 尝试通关::挂锁; }),
        pickUpStep("锤子", &拾取::有锤子),
        {"hammer the plank twice", [](NavWalker& w) {
             engine::Object* plank = w.world.findWithTag("planka");
             if (!plank) return w.fail("no plank tagged planka");
             if (!w.use(plank)) return false;
             // Freed, it swings on its hinge: blow again once it hangs still enough to aim at.
             for (int i = 0; i < 4 && !尝试通关::木板; ++i) {
                 w.runFor(1.0);
                 if (!w.look(NavWalker::aimPoint(*plank))) return false;
                 w.pressE();
             }
             w.runFor(0.3);
             if (!尝试通关::木板) return w.fail("the plank is still on; the ray meets " + w.underCrosshair());
             // The other planks hang loose in front of the lower locks: one blow each takes them off.
             for (int i = 0; i < 4; ++i) {
                 engine::Object* other = w.world.findWithTag("planka");
                 if (!other) break;
                 if (!w.use(other)) return false;
                 w.runFor(0.5);
             }
             return w.world.findWithTag("planka") ? w.fail("a plank is still on the door") : true;
         }},
        pickUpStep("密码卡", &拾取::有密码卡),
        useTaggedStep("dpadlock", [](NavWalker&) { return 尝试通关::密码卡; }),
        pickUpStep("大门电池", &拾取::有大门电池),
        useTaggedStep("batteryholder", [](NavWalker&) { return 尝试通关::电池解锁; }),
    };
}

// The breaker of the yard, the last lock: the screwdriver, out through the window, the four screws
// of the breaker box's cover, the switch.
inline Errands breakerErrands() {
    return {
        pickUpStep("螺丝刀", &拾取::有螺丝刀),
        {"climb out of the window", [](NavWalker& w) {
             // Into the climb zone in front of the living room's north window (plan 4, 13), then E.
             engine::Object* window = w.world.findWithTag("window");
             if (!window) return w.fail("no window tagged window");
             if (!w.goNear(engine::vec3(plan(4.0f), w.player->position().y, plan(12.2f)), 0.6f)) return false;
             if (!w.walkTo(plan(4.0f), plan(13.0f), plan(0.25f), 6)) return false;
             if (!w.look(NavWalker::aimPoint(*window))) return false;
             w.pressE();
             w.runFor(3.0);
             return w.player->position().z > plan(14.0f) ? true : w.fail("still inside the house");
         }},
        {"stand in front of the breaker box", [](NavWalker& w) {
             // From the side the ray grazes the cover and meets it before a screw.
             engine::Object* box = w.world.find("后院电匝");
             if (!box) return w.fail("no breaker box 后院电匝");
             const engine::vec3 front = box->transformPoint(engine::vec3(0, 0, 1.2f));
             return w.goNear(engine::vec3(front.x, w.player->position().y, front.z), 0.4f);
         }},
        screwsStep("后院螺丝", 4),
        {"let the loose cover fall past the switch", [](NavWalker& w) {
             engine::Object* cover = w.world.find("后院电匝盖板");
             engine::Object* box = w.world.find("后院电匝");
             if (!cover || !box) return w.fail("no breaker cover");
             for (int i = 0; i < 30 && cover->position().y > box->position().y - plan(0.5f); ++i) w.runFor(0.1);
             return cover->position().y < box->position().y - plan(0.5f) ? true : w.fail("the cover still hangs in front of the switch");
         }},
        useTaggedStep("spak", [](NavWalker&) { return 尝试通关::电匝; }),
    };
}

// The car made ready to start: battery, spark plug, engine and its six screws.
inline Errands carPartsErrands() {
    return {
        pickUpStep("汽车电池", &拾取::有汽车电池),
        useTaggedStep("carbatteryPlace", [](NavWalker& w) { return !w.pickup->有汽车电池; }),
        pickUpStep("火花塞", &拾取::有火花塞),
        useTaggedStep("sparkplugPlace", [](NavWalker& w) { return !w.pickup->有火花塞; }),
        pickUpStep("汽车引擎", &拾取::有汽车引擎),
        useTaggedStep("topplockPlace", [](NavWalker& w) { return !w.pickup->有汽车引擎; }),
        pickUpStep("扳手", &拾取::有扳手),
        {"tighten the engine's six screws", [](NavWalker& w) {
             for (int i = 0; i < 6; ++i) {
                 if (!w.useTagged("topplocksskruv", 1.8f)) return false;
                 w.runFor(1.1);
             }
             return w.pickup->汽车引擎计数 == 6 ? true : w.fail("the engine counts " + std::to_string(w.pickup->汽车引擎计数));
         }},
    };
}

}  // namespace fmtest
