// LookAtConstraint: after the clips, turns its object toward the weighted sources, blended with
// the object's animated pose by the overall weight (0.5 turns halfway, by slerp).
//
// Scene file: {"type": "LookAtConstraint", "sources": [{"source": "/Player/Camera", "weight": 1}],
//              "weight": 1, "constraintActive": true, "rotationOffset": [0, 0, 0]}
// The object's forward (+z) points at the weighted mean of the source positions; "rotationOffset"
// (Euler degrees) turns the result in the object's frame; "worldUp" is the up the look keeps.
// When nothing else writes the object's rotation between frames, the constraint starts each frame
// from the pose it found before it first turned the object, so a weight below 1 does not creep.
#pragma once
#include <vector>

#include "engine/anim/animation_system.h"

namespace engine {

struct LookAtSource {
    Ref<Object> source;
    float weight = 1;
    STRUCT_FIELDS(source, weight)
};

class LookAtConstraint : public Animated {
public:
    std::vector<LookAtSource> sources;
    float weight = 1;
    bool constraintActive = true;
    vec3 rotationOffset{0};
    vec3 worldUp{0, 1, 0};
    FIELDS(LookAtConstraint, sources, weight, constraintActive, rotationOffset, worldUp)

    void clearSources() { sources.clear(); }
    void addSource(Object* source, float w = 1) { sources.push_back({Ref<Object>(source), w}); }
    void removeSource(size_t index);
    // Replaces source `index` (appends when index is the count).
    void setSource(size_t index, Object* source, float w = 1);
    size_t sourceCount() const { return sources.size(); }

    void onEnable() override { joinAnimation(); }
    void onDisable() override;
    Pass pass() const override { return Pass::Constraints; }
    void animate(float dt) override;

private:
    bool wrote_ = false;
    quat base_{1, 0, 0, 0}, written_{1, 0, 0, 0};  // local rotations
};

}  // namespace engine
