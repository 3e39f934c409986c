// AnimationSystem (the animation subsystem) and Animated, the base of the components it steps.
// In the Animate phase, by game time: clip players and animators first (their events fire inside
// this), then look-at constraints (on the animated pose), then particle systems.
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/world.h"

namespace engine {

class Animated : public Component {
public:
    enum class Pass { Clips = 0, Constraints = 1, Particles = 2 };
    virtual Pass pass() const = 0;
    // Called once per frame while active and enabled, with the frame's game time.
    virtual void animate(float dt) = 0;

protected:
    // For onEnable / onDisable of derived components.
    void joinAnimation();
    void leaveAnimation();
};

class AnimationSystem final : public Subsystem {
public:
    const char* name() const override { return "animation"; }
    void phase(Phase p) override;

    void add(Animated* a);
    void remove(Animated* a);
    size_t count() const;

private:
    std::vector<Animated*> lists_[3];
    bool dirty_ = false;
};

}  // namespace engine
