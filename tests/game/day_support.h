// Test support for the house's components: input fed from code frame by frame.
#pragma once
#include <deque>
#include <functional>
#include <memory>

#include "engine/input/input.h"
#include "support/world_fixture.h"

namespace fmtest {

// Feeds the input state at the start of each frame: one queued action a frame, then `every`.
class FeedInput : public engine::InputSource {
public:
    std::deque<std::function<void(engine::Input&)>> next;
    std::function<void(engine::Input&)> every;
    void poll(engine::Input& in) override {
        if (!next.empty()) {
            auto f = std::move(next.front());
            next.pop_front();
            if (f) f(in);
        }
        if (every) every(in);
    }
};

inline FeedInput* addFeed(engine::World& w) {
    auto* in = w.subsystem<engine::Input>();
    if (!in) {
        in = static_cast<engine::Input*>(w.addSubsystem(std::make_unique<engine::Input>()));
        in->attach(&w);
    }
    auto feed = std::make_unique<FeedInput>();
    FeedInput* raw = feed.get();
    in->addSource(std::move(feed));
    return raw;
}

// Presses a key for one frame.
inline std::function<void(engine::Input&)> tap(engine::Key k) {
    return [k](engine::Input& in) {
        in.setKey(k, true);
        in.setKey(k, false);
    };
}

}  // namespace fmtest
