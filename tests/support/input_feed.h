// Test support: an input source that applies whatever the test queued in the next Input phase,
// as a device would, and the input subsystem it feeds.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/world.h"
#include "engine/input/input.h"

namespace fmtest {

class Feed : public engine::InputSource {
public:
    std::vector<std::function<void(engine::Input&)>> next;
    void poll(engine::Input& in) override {
        auto now = std::move(next);
        next.clear();
        for (auto& f : now) f(in);
    }
};

// Adds the input subsystem with a Feed as its source; returns the feed.
inline Feed* addFeed(engine::World& world, engine::Input*& input) {
    input = static_cast<engine::Input*>(world.addSubsystem(std::make_unique<engine::Input>()));
    input->attach(&world);
    auto f = std::make_unique<Feed>();
    Feed* feed = f.get();
    input->addSource(std::move(f));
    return feed;
}

}  // namespace fmtest
