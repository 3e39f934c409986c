// The fixture room: the interaction test room plus every object the fixture rows show or hide,
// wired to the pickup controller's field of the same name.
#pragma once
#include <string>
#include <vector>

#include "game/escapes/main_door.h"
#include "items_fixture.h"

namespace fmtest {

// The objects the rows show or hide, all under "/装置", each wired to the pickup field of its name.
using RefField = engine::Ref<engine::Object> 拾取::*;
struct Wired {
    const char* name;
    RefField field;
    bool shown;
};
inline const std::vector<Wired>& wiredObjects() {
    static const std::vector<Wired> kList = {
        {"三楼木板", &拾取::三楼木板, false},       {"书架上的书", &拾取::书架上的书, false},
        {"上面的电灯", &拾取::上面的电灯, true},    {"上面的电灯1", &拾取::上面的电灯1, false},
        {"下面的电灯", &拾取::下面的电灯, true},    {"下面的电灯1", &拾取::下面的电灯1, false},
        {"电匝电线", &拾取::电匝电线, false},       {"大门电线", &拾取::大门电线, false},
        {"监控室电线", &拾取::监控室电线, false},   {"风扇空气墙", &拾取::风扇空气墙, true},
        {"枪零件1", &拾取::枪零件1, false},         {"枪零件2", &拾取::枪零件2, false},
        {"枪零件3", &拾取::枪零件3, false},         {"枪", &拾取::枪, false},
        {"拼画1", &拾取::拼画1, false},             {"拼画2", &拾取::拼画2, false},
        {"拼画3", &拾取::拼画3, false},             {"拼画4", &拾取::拼画4, false},
        {"墙上的旋轮", &拾取::墙上的旋轮, false},   {"断头台上的西瓜", &拾取::断头台上的西瓜, false},
        {"井把手", &拾取::井把手, false},           {"安装大门电池", &拾取::安装大门电池, false},
        {"蜘蛛肉", &拾取::蜘蛛肉, false},           {"倒出来的饲料", &拾取::倒出来的饲料, false},
        {"武器弩", &拾取::武器弩, false},           {"正常监控", &拾取::正常监控, true},
        {"损坏监控", &拾取::损坏监控, false},       {"检测触发器", &拾取::检测触发器, true},
        {"齿轮1", &拾取::齿轮1, false},             {"齿轮2", &拾取::齿轮2, false},
        {"车上的电池", &拾取::车上的电池, false},   {"车上的火花塞", &拾取::车上的火花塞, false},
        {"车上的引擎", &拾取::车上的引擎, false},   {"奶奶花瓶额外锁", &拾取::奶奶花瓶额外锁, false},
        {"蓝色花瓶额外锁", &拾取::蓝色花瓶额外锁, false}, {"爷爷花瓶额外锁", &拾取::爷爷花瓶额外锁, false},
    };
    return kList;
}

class FixtureTest : public InteractionTest {
protected:
    void SetUp() override {
        InteractionTest::SetUp();
        尝试通关::剪线1 = 尝试通关::剪线2 = 尝试通关::挂锁 = 尝试通关::木板 = 尝试通关::密码卡 = 尝试通关::电池解锁 = false;
    }
    // The test room plus `fixture`, the wired objects and whatever `extra` adds.
    void buildWith(const std::string& fixture, const std::string& extra = "", const std::string& assets = "") {
        std::string group = R"(, {"name": "装置", "children": [)";
        bool first = true;
        for (const auto& w : wiredObjects()) {
            group += std::string(first ? "" : ", ") + R"({"name": ")" + w.name + R"(", "active": )" +
                     (w.shown ? "true" : "false") + "}";
            first = false;
        }
        group += "]}";
        build(fixture + group + extra, assets);
        for (const auto& w : wiredObjects()) pickup->*w.field = world.scene()->findPath(std::string("/装置/") + w.name);
    }
    // A fixture 3 m away along a yaw, at eye height.
    static std::string at(const std::string& name, const std::string& tag, float yaw, const std::string& extra = "") {
        return thing(name, tag, yaw, 3, extra);
    }
    void use(bool 拾取::*item) {
        pickup->*item = true;
        look(0);
        step();
        interact();
    }
    bool shownObject(const char* name) { return active((std::string("/装置/") + name).c_str()); }
    // Interacts with whatever is under the crosshair, the message line emptied first.
    void interact() {
        world.find("需求")->getComponent<engine::Text>()->setText("");
        press(engine::Key::E);
    }
    engine::Object* wired(const char* name) { return world.scene()->findPath(std::string("/装置/") + name); }
};

}  // namespace fmtest
