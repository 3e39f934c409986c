// Benchmarks of the animation step (many players, hunters' clips with events and blends) and of
// sound synthesis (seconds of audio made per second).
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "engine/anim/animation.h"
#include "engine/anim/look_at.h"
#include "engine/audio/clip.h"
#include "engine/audio/synth.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"

using namespace engine;

namespace {

class Footsteps : public Component {
public:
    int steps = 0;
    FIELDS(Footsteps)
    OPERATIONS(step)
    void step() { ++steps; }
};

// A hunter-like rig: a walk loop on the root and three limbs, a footstep event, a head constraint.
void BM_AnimateHunters(benchmark::State& state) {
    World world;
    world.addSubsystem(std::make_unique<AnimationSystem>());
    auto clip = AnimationClip::fromJson(nlohmann::json::parse(R"({"length": 1, "wrap": "loop", "curves": [
        {"property": "position", "keys": [[0, [0, 0, 0]], [0.5, [0, 0.1, 0]], [1, [0, 0, 0]]]},
        {"path": "ArmL", "property": "rotation", "keys": [[0, [-30, 0, 0]], [0.5, [30, 0, 0]], [1, [-30, 0, 0]]]},
        {"path": "ArmR", "property": "rotation", "keys": [[0, [30, 0, 0]], [0.5, [-30, 0, 0]], [1, [30, 0, 0]]]},
        {"path": "Head", "property": "rotation", "keys": [[0, [0, -5, 0]], [1, [0, 5, 0]]]}],
        "events": [{"time": 0.25, "function": "step"}, {"time": 0.75, "function": "step"}]})"),
                                        "Walk");
    auto idle = std::make_shared<AnimationClip>(*clip);
    idle->name = "idle";
    world.assets().put(typeid(AnimationClip), "Walk", clip);
    world.assets().put(typeid(AnimationClip), "idle", idle);
    Object* player = world.createObject("Player");
    player->setPosition({0, 1.7f, 10});
    std::vector<Animation*> anims;
    for (int i = 0; i < state.range(0); ++i) {
        Object* h = world.createObject("Hunter");
        for (const char* c : {"ArmL", "ArmR", "Head"}) world.createObject(c, h);
        h->addComponent<Footsteps>();
        auto* a = h->addComponent<Animation>();
        a->clips = {{"Walk", clip}, {"idle", idle}};
        a->play("Walk");
        auto* look = h->findChild("Head")->addComponent<LookAtConstraint>();
        look->addSource(player, 1);
        look->weight = 0.7f;
        anims.push_back(a);
    }
    int frame = 0;
    for (auto _ : state) {
        // The hunters ask for their clip every frame; now and then they switch.
        for (auto* a : anims) a->crossFade((frame / 90) % 2 ? "idle" : "Walk", 0.3f);
        world.runFrame(1.0 / 60);
        ++frame;
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AnimateHunters)->Arg(8)->Arg(64);

void BM_SynthesiseLibrary(benchmark::State& state) {
    SoundLibrary::setDirectory(std::string(FM_SOURCE_DIR) + "/assets/sounds");
    double seconds = 0;
    for (auto _ : state) {
        // A fresh library each time so nothing is cached.
        SoundLibrary::setDirectory("/nonexistent");
        SoundLibrary::setDirectory(std::string(FM_SOURCE_DIR) + "/assets/sounds");
        for (auto& n : SoundLibrary::names()) seconds += double(SoundLibrary::find(n)->length());
    }
    state.counters["audio_s_per_s"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SynthesiseLibrary)->Unit(benchmark::kMillisecond);

}  // namespace
