// LookAtConstraint: weighted aim blended with the animated pose.
#include "engine/anim/look_at.h"

#include <algorithm>

#include "engine/core/object.h"

namespace engine {

// Turns an object toward the weighted mean of its sources, starting from the rotation the
// animation left. animate first decides whether the current local rotation is a new pose or its
// own last result, then aims and blends in world space. base_ holds the pose to blend from and
// written_ the last result; written_ counts only while wrote_ is set.
REGISTER_COMPONENT(LookAtConstraint)

void LookAtConstraint::removeSource(size_t index) {
    if (index < sources.size()) sources.erase(sources.begin() + long(index));
}

// An index past the count is ignored, so the list never gets gaps.
void LookAtConstraint::setSource(size_t index, Object* source, float w) {
    if (index < sources.size()) sources[index] = {Ref<Object>(source), w};
    else if (index == sources.size()) addSource(source, w);
}

void LookAtConstraint::onDisable() {
    leaveAnimation();
    wrote_ = false;
}

void LookAtConstraint::animate(float) {
    Object& o = *object();
    // The pose to blend from: this frame's animated pose, or the one we found before turning it.
    const quat local = o.localRotation();
    const bool untouched = wrote_ && glm::dot(local, written_) > 1.f - 1e-7f;
    if (!untouched) base_ = local;
    const float w = std::clamp(weight, 0.f, 1.f);
    if (!constraintActive || w <= 0) {
        if (untouched) o.setLocalRotation(base_);  // switching off gives the pose back
        wrote_ = false;
        return;
    }
    vec3 target(0);
    float total = 0;
    for (auto& s : sources) {
        Object* t = s.source.get();
        if (!t || s.weight <= 0) continue;
        target += t->position() * s.weight;
        total += s.weight;
    }
    if (total <= 0) {
        wrote_ = false;
        return;
    }
    target /= total;
    const quat parentRot = o.parent() ? o.parent()->rotation() : quat(1, 0, 0, 0);
    const quat baseWorld = parentRot * base_;
    const vec3 dir = target - o.position();
    if (glm::dot(dir, dir) < 1e-10f) {
        wrote_ = false;
        return;
    }
    const quat aim = lookRotation(dir, worldUp) * eulerToQuat(rotationOffset);
    // Both signs of aim mean the same rotation; the nearer one makes the blend take the short way
    // round.
    const quat world = glm::slerp(baseWorld, glm::dot(baseWorld, aim) < 0 ? -aim : aim, w);
    o.setRotation(world);
    // Read back in local space, because the next call compares it with the local rotation.
    written_ = o.localRotation();
    wrote_ = true;
}

}  // namespace engine
