// The whole house, headless: one frame of every subsystem on the real scene.
#include <benchmark/benchmark.h>

#include "engine/app/app.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"

using namespace engine;

namespace {

void BM_HouseFrameHeadless(benchmark::State& s) {
    Log::setLevel(LogLevel::Error);
    World w;
    w.setAssetsDir(std::string(FM_SOURCE_DIR) + "/assets");
    AppOptions o;
    o.headless = true;
    installSubsystems(w, o);
    w.loadSceneNow("Scene");
    for (int i = 0; i < 30; ++i) w.runFrame(1.0 / 60.0);
    for (auto _ : s) w.runFrame(1.0 / 60.0);
    s.counters["objects"] = double(w.scene()->objects().size());
}
BENCHMARK(BM_HouseFrameHeadless)->Unit(benchmark::kMicrosecond);

void BM_HouseLoad(benchmark::State& s) {
    Log::setLevel(LogLevel::Error);
    for (auto _ : s) {
        World w;
        w.setAssetsDir(std::string(FM_SOURCE_DIR) + "/assets");
        AppOptions o;
        o.headless = true;
        installSubsystems(w, o);
        w.loadSceneNow("Scene");
    }
}
BENCHMARK(BM_HouseLoad)->Unit(benchmark::kMillisecond);

}  // namespace
