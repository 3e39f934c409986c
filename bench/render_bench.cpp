// Render benchmark: the lit test room at 1280x720 off-screen (llvmpipe on machines without a GPU),
// at each quality level.
#include <benchmark/benchmark.h>

#include "engine/core/scene.h"
#include "engine/render/renderer.h"

using namespace engine;

static void BM_RenderTestRoom(benchmark::State& state) {
    World world;
    world.setAssetsDir(std::string(FM_SOURCE_DIR) + "/assets");
    world.addSceneDir(std::string(FM_SOURCE_DIR) + "/tests/scenes");
    Renderer* r = nullptr;
    try {
        r = static_cast<Renderer*>(world.addSubsystem(Renderer::createOffscreen(world, 1280, 720)));
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    r->setQualityLevel(int(state.range(0)));
    world.loadSceneNow("render_test");
    world.runFrame(1.0 / 60);
    std::vector<uint8_t> px;
    int w, h;
    for (auto _ : state) {
        world.runFrame(1.0 / 60);
        // Reading one pixel waits for the GPU (or llvmpipe's threads) to finish the frame.
        r->readPixels(px, w, h);
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["objects"] = r->drawnObjects();
}
BENCHMARK(BM_RenderTestRoom)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->UseRealTime();
