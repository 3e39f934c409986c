// Time: game time (scaled), unscaled time and the fixed physics step.
#pragma once
#include <cstdint>

namespace engine {

class Time {
public:
    // Inside fixed steps this is the fixed step length, as physics-driven code expects.
    float deltaTime() const { return float(inFixedStep_ ? fixedDeltaTime_ : deltaTime_); }
    float unscaledDeltaTime() const { return float(unscaledDeltaTime_); }
    float fixedDeltaTime() const { return float(fixedDeltaTime_); }
    float timeScale() const { return timeScale_; }
    void setTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    double time() const { return time_; }                  // game time at the start of this frame
    double unscaledTime() const { return unscaledTime_; }  // real time at the start of this frame
    uint64_t frameCount() const { return frame_; }
    bool inFixedStep() const { return inFixedStep_; }
    // The first frame a wait begun now may end in: the next one inside a frame, frame 0 before it.
    uint64_t nextFrameIndex() const { return frame_ + (inFrame_ ? 1 : 0); }

    static constexpr float kMaxDeltaTime = 1.0f / 3.0f;
    static constexpr float kFixedStep = 0.02f;

private:
    friend class World;
    double deltaTime_ = 0, unscaledDeltaTime_ = 0, fixedDeltaTime_ = kFixedStep;
    float timeScale_ = 1;
    double time_ = 0, unscaledTime_ = 0, fixedAccumulator_ = 0;
    uint64_t frame_ = 0;
    bool inFixedStep_ = false, inFrame_ = false;
};

}  // namespace engine
