// The whole house, headless: one frame of every subsystem on the real scene.
#include <benchmark/benchmark.h>

#include "engine/app/app.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/render/renderer.h"

using namespace engine;

namespace {

// A headless world with the house loaded, as `five-mornings --headless --scene Scene` has it;
// `drawn` renders every frame off-screen as a run with `--screenshot` does.
void loadHouse(World& w, bool drawn = false) {
    Log::setLevel(LogLevel::Error);
    w.setAssetsDir(std::string(FM_SOURCE_DIR) + "/assets");
    AppOptions o;
    o.headless = true;
    if (drawn) o.screenshot = "unused.png";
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

// The player's view after waking, drawn: the whole frame as a phone or desktop would run it, on
// the software renderer here (so an upper bound by far).
void BM_HouseFrameDrawn(benchmark::State& s) {
    World w;
    try {
        loadHouse(w, true);
    } catch (const std::exception& e) {
        s.SkipWithError(e.what());
        return;
    }
    auto* r = w.subsystem<Renderer>();
    if (!r || !r->drawing()) {
        s.SkipWithError("no off-screen context");
        return;
    }
    r->setQualityLevel(int(s.range(0)));
    for (int i = 0; i < 60 * 14; ++i) w.runFrame(1.0 / 60.0);
    std::vector<uint8_t> px;
    int width = 0, height = 0;
    for (auto _ : s) {
        w.runFrame(1.0 / 60.0);
        r->readPixels(px, width, height);  // waits for the frame to be finished
    }
    s.counters["fps"] = benchmark::Counter(double(s.iterations()), benchmark::Counter::kIsRate);
    s.counters["drawn"] = r->drawnObjects();
}
BENCHMARK(BM_HouseFrameDrawn)->Arg(0)->Arg(3)->Arg(5)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HouseLoad(benchmark::State& s) {
    for (auto _ : s) {
        World w;
        loadHouse(w);
    }
}
BENCHMARK(BM_HouseLoad)->Unit(benchmark::kMillisecond);

}  // namespace
