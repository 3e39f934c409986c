// A small room for the hand-slot and door tests: a player camera carrying both interaction
// controllers, the HUD texts, a hand rig, templates, and the subsystems they use.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animation.h"
#include "engine/anim/animation_system.h"
#include "engine/audio/audio.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/ui/ui.h"
#include "game/fixtures/door_controller.h"
#include "game/fixtures/door_state.h"
#include "game/items/pickup.h"
#include "support/world_fixture.h"

namespace fmtest {

// Presses keys for exactly one frame when asked.
class KeyPresser : public engine::InputSource {
public:
    // Tests fill pressNext; poll() moves each key on to releaseNext, so that it goes up again at
    // the following poll.
    std::vector<engine::Key> pressNext, releaseNext;
    // Each value is sent once and then dropped from the list. Nothing here sets the axis back, so
    // a test has to queue the 0 itself.
    std::vector<std::pair<std::string, float>> axes;
    // Releases come before presses, so a key just pressed is not lifted in the same poll. Queue E
    // and the first poll sets it down, the second sets it up. A key queued again at once is set up
    // and then down within one poll.
    void poll(engine::Input& in) override {
        for (auto k : releaseNext) in.setKey(k, false);
        releaseNext.clear();
        for (auto k : pressNext) {
            in.setKey(k, true);
            releaseNext.push_back(k);
        }
        // Without this the key would be pressed again on every poll and never count as a single
        // press.
        pressNext.clear();
        for (auto& [n, v] : axes) in.setDeviceAxis(n, v);
        axes.clear();
    }
};

// A test calls build() once with its own objects, turns the camera with look(), presses keys and
// reads the result from the HUD through text() and active(). The pointers below stay null until
// build() has run.
class InteractionTest : public WorldTest {
protected:
    // Owned by the input subsystem; kept here only to queue keys.
    KeyPresser* keys = nullptr;
    engine::Object* eye = nullptr;
    拾取* pickup = nullptr;
    玩家开关门* doors = nullptr;

    // The room: the camera at (0, 1.5, 0); things placed around it by yaw, each 3 m away.
    static std::string sceneText(const std::string& extraObjects, const std::string& extraAssets = "") {
        // Both extras are pasted into the JSON as they are. extraAssets follows the closed clip
        // table and extraObjects the Player object, so each must be empty or begin with a comma.
        // Clips without curves only supply a name and a length for code that plays them. The drop
        // templates hang under an inactive parent, which keeps them out of the room and its
        // physics. The paths in the two controllers must match the names above them, so renaming
        // an object means changing both.
        return R"({"name": "test", "assets": {"clip": {
            "门开": {"length": 1, "curves": [{"property": "rotation", "keys": [[0, [0, 0, 0]], [1, [0, 90, 0]]]}]},
            "门关": {"length": 1, "curves": [{"property": "rotation", "keys": [[0, [0, 90, 0]], [1, [0, 0, 0]]]}]},
            "门锁": {"length": 0.3, "curves": [{"property": "rotation", "keys": [[0, [0, 0, 0]], [0.15, [0, 2, 0]], [0.3, [0, 0, 0]]]}]},
            "Load": {"length": 0.5}, "OpenEmpty": {"length": 0.5},
            "拾取有弹药": {"length": 0.5}, "拾取无弹药": {"length": 0.5},
            "新场景柜子移动": {"length": 2}, "HissUpp": {"length": 7}, "HissNer": {"length": 7},
            "ElevatorDoorsOpen": {"length": 1}, "ElevatorDoorsClose": {"length": 1}
          })" + extraAssets + R"(},
          "objects": [
          {"name": "UI", "children": [
            {"name": "E", "active": false},
            {"name": "拾取手", "active": false},
            {"name": "物品名字", "components": [{"type": "Text"}]},
            {"name": "门名字", "components": [{"type": "Text"}]},
            {"name": "开门手", "active": false},
            {"name": "丢弃", "components": [{"type": "Text"}, {"type": "Button"}]},
            {"name": "需求", "components": [{"type": "Text"}]},
            {"name": "奖励日", "components": [{"type": "Text"}]}]},
          {"name": "手", "children": [
            {"name": "手上的挂锁钥匙", "active": false},
            {"name": "手上的锤子", "active": false},
            {"name": "手上的弩", "active": false},
            {"name": "手上的手电筒", "active": false},
            {"name": "手上的木板", "active": false},
            {"name": "手上的泰迪", "active": false},
            {"name": "手上的猎枪", "active": false, "components": [{"type": "Animation", "clips": ["Load", "OpenEmpty"], "playAutomatically": false}]},
            {"name": "手上的双管猎枪", "active": false, "components": [{"type": "Animation", "clips": ["拾取有弹药", "拾取无弹药"], "playAutomatically": false}]}]},
          {"name": "模板", "active": false, "children": [
            {"name": "丢弃挂锁钥匙", "tag": "hanglockkey", "scale": [0.2, 0.2, 0.2], "components": [{"type": "BoxCollider"}, {"type": "Rigidbody"}]},
            {"name": "丢弃锤子", "tag": "hammer", "scale": [0.2, 0.2, 0.2], "components": [{"type": "BoxCollider"}, {"type": "Rigidbody"}]},
            {"name": "丢弃弩", "tag": "armborst", "scale": [0.2, 0.2, 0.2], "components": [{"type": "BoxCollider"}, {"type": "Rigidbody"}]},
            {"name": "丢弃弩针", "tag": "arrow", "scale": [0.1, 0.1, 0.1], "components": [{"type": "BoxCollider"}, {"type": "Rigidbody"}]},
            {"name": "丢弃木板", "tag": "plankawalk", "scale": [0.2, 0.2, 0.2], "components": [{"type": "BoxCollider"}, {"type": "Rigidbody"}]},
            {"name": "丢弃泰迪", "tag": "teddy", "scale": [0.2, 0.2, 0.2], "components": [{"type": "BoxCollider"}, {"type": "Rigidbody"}]},
            {"name": "丢弃双管猎枪", "tag": "双管猎枪", "scale": [0.2, 0.2, 0.2], "components": [{"type": "BoxCollider"}, {"type": "Rigidbody"}, {"type": "双管猎枪子弹存储"}]}]},
          {"name": "Player", "layer": 3, "children": [
            {"name": "Main Camera", "layer": 3, "position": [0, 1.5, 0], "children": [
              {"name": "丢弃位置", "position": [0, 0, 0.6]},
              {"name": "丢弃木板位置", "position": [0, -0.2, 0.6]}]}],
            "components": [
            {"type": "玩家开枪"},
            {"type": "拾取", "拾取物品": "/Player/Main Camera", "E": "/UI/E", "拾取手": "/UI/拾取手",
             "物品名字": "/UI/物品名字", "丢弃文字": "/UI/丢弃", "需求": "/UI/需求", "奖励日": "/UI/奖励日",
             "丢弃位置": "/Player/Main Camera/丢弃位置", "丢弃木板位置": "/Player/Main Camera/丢弃木板位置",
             "开门主物体": "/Player", "玩家开枪": "/Player", "猎枪动画": "/手/手上的猎枪", "可以拾取": true,
             "手上的挂锁钥匙": "/手/手上的挂锁钥匙", "手上的锤子": "/手/手上的锤子", "手上的弩": "/手/手上的弩",
             "手上的手电筒": "/手/手上的手电筒", "手上的木板": "/手/手上的木板", "手上的泰迪": "/手/手上的泰迪",
             "手上的猎枪": "/手/手上的猎枪", "手上的双管猎枪": "/手/手上的双管猎枪",
             "丢弃挂锁钥匙": "/模板/丢弃挂锁钥匙", "丢弃锤子": "/模板/丢弃锤子", "丢弃弩": "/模板/丢弃弩",
             "丢弃弩针": "/模板/丢弃弩针", "丢弃木板": "/模板/丢弃木板", "丢弃泰迪": "/模板/丢弃泰迪",
             "丢弃双管猎枪": "/模板/丢弃双管猎枪"},
            {"type": "玩家开关门", "可以开门": true, "射线主物体": "/Player/Main Camera", "门名字": "/UI/门名字",
             "E": "/UI/E", "开门手": "/UI/开门手", "拾取主物体": "/Player"}]}
          )" + extraObjects + "]}";
    }

    // The subsystems are added before the scene is loaded, so they are there when its components
    // are created, and the pointers are looked up only after loading.
    void build(const std::string& extraObjects, const std::string& extraAssets = "") {
        auto input = std::make_unique<engine::Input>();
        input->attach(&world);
        auto src = std::make_unique<KeyPresser>();
        // The raw pointer has to be taken before the move below, which hands ownership to the
        // input and leaves src empty.
        keys = src.get();
        input->addSource(std::move(src));
        world.addSubsystem(std::move(input));
        world.addSubsystem(std::make_unique<engine::Physics>(world));
        world.addSubsystem(std::make_unique<engine::AnimationSystem>());
        world.addSubsystem(std::make_unique<engine::Audio>(world, nullptr));
        loadText(sceneText(extraObjects, extraAssets));
        eye = world.find("Main Camera");
        pickup = world.find("Player")->getComponent<拾取>();
        doors = world.find("Player")->getComponent<玩家开关门>();
        // Runs one frame so that the controllers have started before the first look or key press.
        step();
    }

    // Turns the camera to look along a yaw (0 = +z, 90 = +x) and a pitch (positive down).
    void look(float yaw, float pitch = 0) { eye->setEuler(engine::vec3(pitch, yaw, 0)); }
    // The key is still down when this returns and goes up at the next poll, so a test that needs
    // it released must step once more.
    void press(engine::Key k) {
        keys->pressNext.push_back(k);
        step();
    }
    std::string text(const char* path) {
        auto* o = world.scene()->findPath(path);
        auto* t = o ? o->getComponent<engine::Text>() : nullptr;
        return t ? t->text : "<none>";
    }
    // Reads the object's own switch and ignores its parents. A path that finds nothing also gives
    // false, so check for true somewhere before relying on a false.
    bool active(const char* path) {
        auto* o = world.scene()->findPath(path);
        return o && o->activeSelf();
    }
    // A world item or fixture 3 m from the camera along a yaw, at eye height.
    static std::string thing(const std::string& name, const std::string& tag, float yaw, float dist = 3,
                             const std::string& extra = "") {
        // Uses the same yaw convention as look(), so look(yaw) faces the thing. Yaw 90 at distance
        // 3 gives sine 1 and cosine 0, hence x 3 and z 0.
        const float r = yaw * 3.14159265f / 180.0f;
        char pos[96];
        std::snprintf(pos, sizeof pos, "[%.3f, 1.5, %.3f]", dist * std::sin(r), dist * std::cos(r));
        // The leading comma lets several things be joined and passed straight to build() as
        // extraObjects. The extra text lands inside the component list after the BoxCollider, so
        // it needs a leading comma of its own.
        return R"(, {"name": ")" + name + R"(", "tag": ")" + tag + R"(", "position": )" + pos +
               R"(, "scale": [0.4, 0.4, 0.4], "components": [{"type": "BoxCollider"})" + extra + "]}";
    }
};

}  // namespace fmtest
