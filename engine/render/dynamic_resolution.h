// DynamicResolution: lowers the scene's drawing resolution while frames take longer than a target
// frame rate allows, and raises it again when there is time to spare. Steps are coarse and at
// least half a second apart, so the picture does not pump and render targets are not remade
// every frame; one slow frame (a load, a hitch) moves nothing.
#pragma once

namespace engine {

class DynamicResolution {
public:
    // 0 turns it off (the scale stays 1).
    void setTarget(int fps);
    int target() const { return target_; }
    // Feeds one frame's wall time; returns the scale (kMin..1) to draw the next frame at.
    float update(double frameSeconds);
    float scale() const { return scale_; }

    static constexpr float kMin = 0.5f, kStep = 0.1f;
    static constexpr double kHold = 0.5;  // seconds of frames judged together, between steps

private:
    int target_ = 0;
    float scale_ = 1;
    double window_ = 0;
    int frames_ = 0, slow_ = 0, fast_ = 0;
};

}  // namespace engine
