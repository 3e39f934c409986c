// AnimationClip (the "clip" asset), its curves and events, and ClipInstance/PoseBlender: sampling
// clips onto an object's hierarchy with weights, the part shared by Animation and Animator.
//
// A clip in a scene file's "assets": {"clip": {...}} section:
//   "SmallDoorOpen": {
//     "length": 1.0,                      // seconds; default: the last key or event
//     "wrap": "once",                     // once | loop | clamp | pingpong
//     "curves": [
//       {"path": "Hinge", "property": "rotation", "keys": [[0, [0, 0, 0]], [1, [0, 90, 0]]]},
//       {"property": "position", "keys": [[0, [0, 0, 0]], [1, [0, 0.1, 0]]]},
//       {"property": "quat", "keys": [[0, [0, 0, 0, 1]], [1, [0, 0.7071, 0, 0.7071]]]},
//       {"property": "scale", "keys": [[0, [1, 1, 1]], [1, [0, 0, 0]]]},
//       {"path": "Lamp", "property": "active", "keys": [[0, true], [0.5, false]]},
//       {"component": "CharacterController", "field": "height", "keys": [[0, 2], [0.3, 1.2]]},
//       {"component": "CharacterController", "field": "center", "keys": [[0, [0, 0, 0]], [0.3, [0, -0.4, 0]]]}
//     ],
//     "events": [{"time": 0.5, "function": "走路音频"}]
//   }
// "path" is relative to the animated object ("" or absent: the object itself). "rotation" keys are
// Euler degrees (interpolated per angle, so 0 -> 360 turns once round); "quat" keys are x, y, z, w
// and slerped. Keys interpolate linearly; "interpolation": "step" holds each key (bools always step).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {

class Object;
class Component;

enum class WrapMode { Once, Loop, Clamp, PingPong };

enum class CurveProperty { Position, Euler, Rotation, Scale, Active, Field };

struct AnimationCurve {
    std::string path;       // relative to the animated object
    CurveProperty property = CurveProperty::Position;
    std::string component;  // for Field curves: the component's type name
    std::string field;      // for Field curves: the reflected field's name
    int dims = 3;           // values per key: 1 (float, bool), 3 (vec3, Euler), 4 (quat)
    bool step = false;
    std::vector<float> times;
    std::vector<vec4> values;

    vec4 sample(float t) const;
};

struct AnimationEvent {
    float time = 0;
    std::string function;
};

class AnimationClip {
public:
    std::string name;
    float length = 0;
    WrapMode wrap = WrapMode::Once;
    std::vector<AnimationCurve> curves;
    std::vector<AnimationEvent> events;  // sorted by time

    // Throws std::runtime_error naming the bad part.
    static std::shared_ptr<AnimationClip> fromJson(const nlohmann::json& def, const std::string& name);
    // Clip-local time for a running time (wrap applied).
    float localTime(double runningTime) const;
};

// An event crossed while advancing: fired after the pose is applied, in time order.
struct FiredEvent {
    double order;  // running time at which it was crossed (orders several events of one frame)
    std::string function;
    Ref<Object> target;
};

// One clip running on one animated object: its running time and resolved bindings.
struct ClipInstance {
    std::shared_ptr<AnimationClip> clip;
    double time = 0;     // running time: grows past the length for loops
    bool fresh = true;   // not yet advanced since it was (re)started: events at its start time fire once
    struct Binding {
        Ref<Object> object;
        Ref<Component> component;
        bool resolved = false;
    };
    std::vector<Binding> bindings;

    void restart() { time = 0; fresh = true; }
    // Advances by dt of clip time (speed applied by the caller; may be negative) and collects the
    // events crossed. Returns true when a once clip reached its end (it should stop).
    bool advance(double dt, Object& owner, std::vector<FiredEvent>* events);
    bool ended() const;
    void resolve(Object& owner);
};

// Accumulates weighted clip samples per animated property, then writes them. Weights of the
// clips that animate a property are normalised, so a lone fading clip still poses fully.
class PoseBlender {
public:
    void add(ClipInstance& inst, Object& owner, float weight);
    void apply();
    void clear() { channels_.clear(); }

private:
    struct Channel {
        Object* object;
        Component* component;
        const AnimationCurve* curve;  // first curve seen for this channel (property, field name, dims)
        vec4 sum{0};
        quat rot{0, 0, 0, 0};
        float weight = 0, bestWeight = -1;
        vec4 best{0};
    };
    std::vector<Channel> channels_;
};

// Writes a value into a component's reflected field by name (float, double, int, bool, vec2/3/4).
// Returns false if the component has no such field of a settable kind.
bool setReflectedField(Component& c, const std::string& field, vec4 value, int dims);

}  // namespace engine
