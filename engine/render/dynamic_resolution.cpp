#include "engine/render/dynamic_resolution.h"

#include <algorithm>
#include <cmath>

namespace engine {

void DynamicResolution::setTarget(int fps) {
    target_ = std::max(0, fps);
    scale_ = 1;
    window_ = 0;
    frames_ = slow_ = fast_ = 0;
}

float DynamicResolution::update(double frameSeconds) {
    if (target_ <= 0) return scale_ = 1;
    const double period = 1.0 / double(target_);
    // Judged over windows of half a second by how many frames missed or beat the target, so a
    // lone hitch (one long frame) decides nothing.
    window_ += std::min(frameSeconds, period * 2);
    ++frames_;
    if (frameSeconds > period * 1.05) ++slow_;
    // Pixels cost with the square of the scale: up only with clear room for the next step.
    if (frameSeconds < period * 0.75) ++fast_;
    if (window_ < kHold) return scale_;
    if (slow_ * 5 >= frames_ * 4 && scale_ > kMin) scale_ = std::max(kMin, std::round((scale_ - kStep) * 100) / 100);
    else if (fast_ * 5 >= frames_ * 4 && scale_ < 1) scale_ = std::min(1.0f, std::round((scale_ + kStep) * 100) / 100);
    window_ = 0;
    frames_ = slow_ = fast_ = 0;
    return scale_;
}

}  // namespace engine
