// Test support for the other residents: a world with physics, navigation, animation and silent
// audio; a floor; a player with a capsule and a camera collider; recording stand-ins for the
// death handler.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/anim/animation_system.h"
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/nav/navigation.h"
#include "engine/physics/physics.h"
#include "game/ambience/chase_music.h"
#include "game/player/hiding.h"
#include "game/player/player_death.h"
#include "game/player/zone_check.h"
#include "support/world_fixture.h"

namespace fmtest {

// Counts the deaths and rat bites asked of it, in place of the real sequences.
class 记录死亡 : public 玩家死亡 {
public:
    int 死亡次数 = 0, 咬伤次数 = 0;
    void 死亡模块() override { ++死亡次数; }
    engine::Sequence 被老鼠咬延迟() override {
        ++咬伤次数;
        co_return;
    }
};

inline std::string v3(engine::vec3 p) {
    return "[" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) + "]";
}

inline void resetResidentFlags() {
    玩家死亡::玩家死亡判断 = false;
    躲藏模块::躲藏 = 躲藏模块::消除按钮 = false;
    追击音::被敌人发现 = 追击音::被Morv妈发现 = false;
}

class ResidentsTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        resetResidentFlags();
    }
    void TearDown() override { resetResidentFlags(); }
    void addSubsystems() {
        if (world.subsystem<engine::Physics>()) return;  // a table's next row reloads the scene only
        world.addSubsystem(std::make_unique<engine::Physics>(world));
        world.addSubsystem(std::make_unique<engine::Navigation>(world));
        world.addSubsystem(std::make_unique<engine::AnimationSystem>());
        world.addSubsystem(std::make_unique<engine::Audio>(world, nullptr));
    }
    // A 40 x 40 floor tagged "golv" and the player (capsule on layer 2, camera collider on layer 3
    // named "Main Camera") standing at `feet`, plus the death handler on "游戏控制.2".
    static std::string floorAndPlayer(engine::vec3 feet, const std::string& playerComponents = "") {
        return R"({"name": "地板", "tag": "golv", "position": [0, -0.5, 0], "scale": [40, 1, 40], "components": [{"type": "BoxCollider"}]},
          {"name": "游戏控制.2"},
          {"name": "Player", "tag": "Player", "layer": 2, "position": )" +
               v3(feet + engine::vec3(0, 0.9f, 0)) +
               R"(, "components": [{"type": "CharacterController", "height": 1.8, "radius": 0.3})" + playerComponents +
               R"(], "children": [
            {"name": "Main Camera", "layer": 3, "position": [0, 0.7, 0], "components": [{"type": "SphereCollider", "navStatic": false, "radius": 0.15}, {"type": "Camera", "renders": false, "fieldOfView": 60}]}]})";
    }
    记录死亡* installDeath() { return world.find("游戏控制.2")->addComponent<记录死亡>(); }
};

// The grandparents' rooms: besides the residents' flags, every hiding place and area starts empty,
// and the log is kept for the test to read.
inline void resetHunterFlags() {
    躲藏模块::躲藏床 = 躲藏模块::躲藏车 = 躲藏模块::躲藏箱子 = 躲藏模块::出来 = false;
    位置判断::在地下室 = 位置判断::在三楼 = 位置判断::在二楼 = 位置判断::在1楼 = 位置判断::在隐藏房间 = false;
}

class HunterTest : public ResidentsTest {
protected:
    std::string log;
    void SetUp() override {
        ResidentsTest::SetUp();
        resetHunterFlags();
        engine::Log::capture(&log);
    }
    void TearDown() override {
        engine::Log::capture(nullptr);
        resetHunterFlags();
        ResidentsTest::TearDown();
    }
};

}  // namespace fmtest
