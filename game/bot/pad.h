// What the bot presses this frame: held keys, one-frame taps, mouse motion and mouse buttons, fed
// to the input as a device would (the same place a scripted run's events enter).
#pragma once
#include <optional>
#include <set>
#include <vector>

#include "engine/input/input.h"

namespace bot {

class Pad final : public engine::InputSource {
public:
    bool forward = false;
    std::set<engine::Key> held;     // besides W
    engine::vec2 mouse{0};          // window pixels, y down; spent each frame
    std::vector<engine::Key> taps;  // down this frame, up the next
    std::vector<int> clicks;        // mouse buttons, down this frame, up the next
    std::optional<engine::vec2> finger;  // one finger held on the screen (bottom-left pixels)

    void poll(engine::Input& in) override {
        for (engine::Key k : releases_) in.setKey(k, false);
        for (int b : releasedButtons_) in.setMouseButton(b, false);
        releases_.clear();
        releasedButtons_.clear();
        for (engine::Key k : taps) {
            in.setKey(k, true);
            releases_.push_back(k);
        }
        for (int b : clicks) {
            in.setMouseButton(b, true);
            releasedButtons_.push_back(b);
        }
        taps.clear();
        clicks.clear();
        if (forward != wasForward_) in.setKey(engine::Key::W, forward);
        wasForward_ = forward;
        for (engine::Key k : held)
            if (!wasHeld_.count(k)) in.setKey(k, true);
        for (engine::Key k : wasHeld_)
            if (!held.count(k)) in.setKey(k, false);
        wasHeld_ = held;
        if (finger) in.touch(0, touching_ ? engine::TouchPhase::Stationary : engine::TouchPhase::Began, *finger);
        else if (touching_) in.touch(0, engine::TouchPhase::Ended, lastFinger_);
        touching_ = finger.has_value();
        if (finger) lastFinger_ = *finger;
        if (mouse != engine::vec2(0)) in.addMouseMotion(mouse);
        mouse = engine::vec2(0);
    }
    // Lets go of everything (a catch, the end of a run).
    void release() {
        forward = false;
        held.clear();
        finger.reset();
        mouse = engine::vec2(0);
    }

private:
    std::vector<engine::Key> releases_;
    std::vector<int> releasedButtons_;
    std::set<engine::Key> wasHeld_;
    bool wasForward_ = false;
    bool touching_ = false;
    engine::vec2 lastFinger_{0};
};

}  // namespace bot
