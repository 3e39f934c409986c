// The whole house, headless: one frame of every subsystem on the real scene.
#include <benchmark/benchmark.h>

#include "engine/app/app.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"

using namespace engine;

namespace {

// A headless world with the house loaded, as `five-mornings --headless --scene Scene` has it.
void loadHouse(World& w) {
    Log::setLevel(LogLevel::Error);
    w.setAssetsDir(std::string(FM_SOURCE_DIR) + "/assets");
    AppOptions o;
    o.headless = true;
    installSubsystems(w, o);
    w.loadSceneNow("Scene");
}

void BM_HouseFrameHeadless(benchmark::State& s) {
    World w;
    loadHouse(w);
    for (int i = 0; i < 30; ++i) w.runFrame(1.0 / 60.0);
    for (auto _ : s) w.runFrame(1.0 / 60.0);
    s.counters["objects"] = double(w.scene()->objects().size());
}
BENCHMARK(BM_HouseFrameHeadless)->Unit(benchmark::kMicrosecond);

void BM_HouseLoad(benchmark::State& s) {
    for (auto _ : s) {
        World w;
        loadHouse(w);
    }
}
BENCHMARK(BM_HouseLoad)->Unit(benchmark::kMillisecond);

}  // namespace
