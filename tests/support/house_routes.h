// Routes through the real house that more than one test walks: from the wake-up to every lock of
// the front door, and to the car's parts. Each step finds its target by the tag or name the
// fixture rows test, so the routes follow the house's layout as it changes.
#pragma once
#include "game/escapes/main_door.h"
#include "support/house_route.h"

namespace fmtest {

inline RouteStep screwsStep(const char* tag, int count) {
    return {std::string("turn the ") + tag + " screws", [=](HouseWalker& w) {
                for (int i = 0; i < count; ++i) {
                    if (!w.useTagged(tag, 1.8f)) return false;
                    w.runFor(1.1);
                }
                return w.world.findWithTag(tag) ? w.fail(std::string("a screw tagged ") + tag + " is left") : true;
            }};
}

// Every lock of the front door undone by hand, the optional three included (their settings at 1).
inline Route frontDoorRoute() {
    return {
        pickUpStep("钳子", &拾取::有钳子),
        useTaggedStep("bluekabelcellar", [](HouseWalker&) { return 尝试通关::剪线1; }),
        useTaggedStep("bluekabel", [](HouseWalker&) { return 尝试通关::剪线2; }),
        pickUpStep("挂锁钥匙", &拾取::有挂锁钥匙),
        useTaggedStep("hanglock", [](HouseWalker&) { return 尝试通关::挂锁; }),
        pickUpStep("锤子", &拾取::有锤子),
        {"hammer the plank twice", [](HouseWalker& w) {
             engine::Object* plank = w.world.findWithTag("planka");
             if (!plank) return w.fail("no plank tagged planka");
             if (!w.use(plank)) return false;
             w.runFor(0.5);
             if (!w.look(HouseWalker::aimPoint(*plank))) return false;
             w.pressE();
             w.runFor(0.3);
             return 尝试通关::木板 ? true : w.fail("the plank is still on");
         }},
        pickUpStep("密码卡", &拾取::有密码卡),
        useTaggedStep("dpadlock", [](HouseWalker&) { return 尝试通关::密码卡; }),
        pickUpStep("大门电池", &拾取::有大门电池),
        useTaggedStep("batteryholder", [](HouseWalker&) { return 尝试通关::电池解锁; }),
        pickUpStep("螺丝刀", &拾取::有螺丝刀),
        {"climb out of the window", [](HouseWalker& w) {
             if (!w.useTagged("window", 2.2f)) return false;
             w.runFor(4);
             return true;
         }},
        screwsStep("后院螺丝", 4),
        useTaggedStep("spak", [](HouseWalker&) { return 尝试通关::电匝; }),
    };
}

// The car made ready to start: battery, spark plug, engine and its six screws.
inline Route carPartsRoute() {
    return {
        pickUpStep("汽车电池", &拾取::有汽车电池),
        useTaggedStep("carbatteryPlace", [](HouseWalker& w) { return !w.pickup->有汽车电池; }),
        pickUpStep("火花塞", &拾取::有火花塞),
        useTaggedStep("sparkplugPlace", [](HouseWalker& w) { return !w.pickup->有火花塞; }),
        pickUpStep("汽车引擎", &拾取::有汽车引擎),
        useTaggedStep("topplockPlace", [](HouseWalker& w) { return !w.pickup->有汽车引擎; }),
        pickUpStep("扳手", &拾取::有扳手),
        {"tighten the engine's six screws", [](HouseWalker& w) {
             for (int i = 0; i < 6; ++i) {
                 if (!w.useTagged("topplocksskruv", 1.8f)) return false;
                 w.runFor(1.1);
             }
             return w.pickup->汽车引擎计数 == 6 ? true : w.fail("the engine counts " + std::to_string(w.pickup->汽车引擎计数));
         }},
    };
}

}  // namespace fmtest
