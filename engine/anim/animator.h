// Animator: a small state selector over clips, driven by bool and float parameters, with an
// overall speed (0 freezes it) and one-dimensional blends steered by a float parameter.
//
// Scene file:
//   {"type": "Animator",
//    "clips": ["SpiderIdle", "SpiderWalk", "SpiderAttack", "SpiderDie"],
//    "defaultClip": "SpiderIdle",          // plays when no state matches
//    "speed": 1, "fadeTime": 0.2,          // fade between states, seconds of game time
//    "parameters": [{"name": "walk", "value": 0}],   // optional initial values (bools as 0 / 1)
//    "states": [                           // the first state whose conditions all hold wins
//      {"name": "die", "clip": "SpiderDie", "conditions": [{"parameter": "die", "test": "true"}]},
//      {"name": "walk", "clip": "SpiderWalk", "conditions": [{"parameter": "walk", "test": "true"},
//                                                           {"parameter": "attack", "test": "false"}]},
//      {"name": "move", "blendParameter": "Speed",   // a state without conditions always matches
//       "blend": [{"clip": "SkeletonIdle", "at": 0}, {"clip": "SkeletonWalk", "at": 1}]}
//    ]}
// Tests: "true", "false", "greater" (parameter > value), "less" (parameter < value), "trigger"
// (true, and cleared when the state is entered). Entering a state starts its clips from the
// beginning; clips that play once hold their last pose while the state lasts. A blend keeps its
// clips at the same normalised time and fires only the events of its strongest clip.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_system.h"
#include "engine/anim/clip.h"

namespace engine {

enum class AnimatorTest { True, False, Greater, Less, Trigger };
template <> struct EnumNames<AnimatorTest> {
    static const std::vector<std::pair<int, const char*>>& get();
};

struct AnimatorParameter {
    std::string name;
    float value = 0;
    STRUCT_FIELDS(name, value)
};

struct AnimatorCondition {
    std::string parameter;
    AnimatorTest test = AnimatorTest::True;
    float value = 0;
    STRUCT_FIELDS(parameter, test, value)
};

struct AnimatorBlendPoint {
    std::string clip;
    float at = 0;
    STRUCT_FIELDS(clip, at)
};

struct AnimatorState {
    std::string name;
    std::string clip;
    std::string blendParameter;
    std::vector<AnimatorBlendPoint> blend;
    std::vector<AnimatorCondition> conditions;
    float speed = 1;
    STRUCT_FIELDS(name, clip, blendParameter, blend, conditions, speed)
};

class Animator : public Animated {
public:
    std::vector<AssetRef<AnimationClip>> clips;
    std::string defaultClip;
    float speed = 1;
    float fadeTime = 0.2f;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    FIELDS(Animator, clips, defaultClip, speed, fadeTime, parameters, states)

    void setBool(std::string_view name, bool v) { setFloat(name, v ? 1.f : 0.f); }
    bool getBool(std::string_view name) const { return getFloat(name) > 0.5f; }
    void setFloat(std::string_view name, float v);
    float getFloat(std::string_view name) const;
    void setTrigger(std::string_view name) { setBool(name, true); }
    void resetTrigger(std::string_view name) { setBool(name, false); }
    // The state playing now ("" for the default clip), as of the last animation step.
    std::string currentState() const;
    bool isInState(std::string_view name) const { return currentState() == name; }

    void onEnable() override;
    void onDisable() override;
    void dumpState(nlohmann::json& out) const override;
    Pass pass() const override { return Pass::Clips; }
    void animate(float dt) override;

private:
    struct Layer {
        int state = -2;  // index into states, -1 the default clip, -2 none
        std::vector<ClipInstance> insts;
        std::vector<float> blendWeights;
        float weight = 0;
    };
    int choose() const;
    std::shared_ptr<AnimationClip> clipNamed(const std::string& name) const;
    void enter(int state);
    void computeBlend(Layer& l) const;
    void step(Layer& l, float dt, bool fireEvents);

    Layer current_, previous_;
    PoseBlender blender_;
    std::vector<FiredEvent> events_;
};

}  // namespace engine
