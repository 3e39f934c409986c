// The whole house, headless: one frame of every subsystem on the real scene.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <unistd.h>

#include "engine/app/app.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/core/object.h"
#include "engine/render/gl_device.h"
#include "engine/render/renderer.h"

using namespace engine;

namespace {

// A settings folder of its own, empty, so no run reads or writes the user's navigation cache.
struct FreshSettingsDir {
    std::string path;
    FreshSettingsDir() {
        static int n = 0;
        path = (std::filesystem::temp_directory_path() / ("fm-bench-" + std::to_string(::getpid()) + "-" + std::to_string(n++))).string();
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~FreshSettingsDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

// A headless world with the house loaded, as `five-mornings --headless --scene Scene` has it;
// `drawn` renders every frame off-screen as a run with `--screenshot` does.
void loadHouse(World& w, const std::string& settingsDir, bool drawn = false) {
    Log::setLevel(LogLevel::Error);
    w.setAssetsDir(std::string(FM_SOURCE_DIR) + "/assets");
    AppOptions o;
    o.headless = true;
    o.settingsDir = settingsDir;
    if (drawn) o.screenshot = "unused.png";
    installSubsystems(w, o);
    w.loadSceneNow("Scene");
}

// Past the wake-up (14 s of game time) in big frames, which run the same fixed steps, so the
// drawn benchmark does not spend minutes drawing the morning first.
double processSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void wakeUp(World& w) {
    for (int i = 0; i < 14 * 10; ++i) w.runFrame(0.1);
}

void BM_HouseFrameHeadless(benchmark::State& s) {
    FreshSettingsDir dir;
    World w;
    loadHouse(w, dir.path);
    for (int i = 0; i < 30; ++i) w.runFrame(1.0 / 60.0);
    for (auto _ : s) w.runFrame(1.0 / 60.0);
    s.counters["objects"] = double(w.scene()->objects().size());
}
BENCHMARK(BM_HouseFrameHeadless)->Unit(benchmark::kMicrosecond);

// The player's view after waking, drawn: the whole frame as a phone or desktop would run it, on
// the software renderer here (so an upper bound by far).
void houseFrameDrawn(benchmark::State& s, int targetFps, bool occlusion = true, bool passes = false) {
    FreshSettingsDir dir;
    World w;
    try {
        loadHouse(w, dir.path, true);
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
    r->setDynamicResolution(targetFps);
    r->device()->setOcclusionCulling(occlusion);
    wakeUp(w);
    for (int i = 0; i < 10; ++i) w.runFrame(1.0 / 60.0);  // shaders of this view built
    std::vector<uint8_t> px;
    int width = 0, height = 0;
    r->device()->setPassTiming(passes);
    r->device()->passTimes().clear();
    const double cpu0 = processSeconds();
    for (auto _ : s) {
        w.runFrame(1.0 / 60.0);
        r->readPixels(px, width, height);  // waits for the frame to be finished
    }
    s.counters["fps"] = benchmark::Counter(double(s.iterations()), benchmark::Counter::kIsRate);
    // The work of every thread (the renderer's included) per frame: steadier than the wall clock
    // on a shared machine, and what a frame costs on fewer cores.
    s.counters["cpu_ms"] = (processSeconds() - cpu0) * 1000 / double(std::max<int64_t>(1, int64_t(s.iterations())));
    s.counters["drawn"] = r->drawnObjects();
    if (targetFps > 0) s.counters["scale"] = r->dynamicResolution().scale();
    for (const auto& [pass, ms] : r->device()->passTimes()) s.counters[pass] = ms / double(std::max<int64_t>(1, int64_t(s.iterations())));
}
void BM_HouseFrameDrawn(benchmark::State& s) { houseFrameDrawn(s, 0); }
BENCHMARK(BM_HouseFrameDrawn)->Arg(0)->Arg(3)->Arg(5)->Unit(benchmark::kMillisecond)->UseRealTime();
// The same holding 60 frames a second by the scene's resolution.
void BM_HouseFrameDrawnDynamic(benchmark::State& s) { houseFrameDrawn(s, 60); }
BENCHMARK(BM_HouseFrameDrawnDynamic)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();
// Everything in the view's frustum drawn, hidden or not: what the occlusion test saves.
void BM_HouseFrameDrawnNoOcclusion(benchmark::State& s) { houseFrameDrawn(s, 0, false); }
BENCHMARK(BM_HouseFrameDrawnNoOcclusion)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();
// Milliseconds per frame in each pass, the GL drained after each (so the frame itself is slower).
void BM_HouseFramePasses(benchmark::State& s) { houseFrameDrawn(s, 0, true, true); }
BENCHMARK(BM_HouseFramePasses)->Arg(0)->Arg(3)->Arg(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// Loading with a cold navigation cache: a fresh settings folder each time.
void BM_HouseLoad(benchmark::State& s) {
    for (auto _ : s) {
        s.PauseTiming();
        auto dir = std::make_unique<FreshSettingsDir>();
        s.ResumeTiming();
        {
            World w;
            loadHouse(w, dir->path);
        }
        s.PauseTiming();
        dir.reset();
        s.ResumeTiming();
    }
}
BENCHMARK(BM_HouseLoad)->Unit(benchmark::kMillisecond);

// A later start: the sounds made by an earlier run are in the folder, the navigation cache is not.
void BM_HouseLoadSoundsKept(benchmark::State& s) {
    FreshSettingsDir dir;
    {
        World w;
        loadHouse(w, dir.path);
    }
    for (auto _ : s) {
        s.PauseTiming();
        std::filesystem::remove_all(dir.path + "/navcache");
        s.ResumeTiming();
        World w;
        loadHouse(w, dir.path);
    }
}
BENCHMARK(BM_HouseLoadSoundsKept)->Unit(benchmark::kMillisecond);

// A headless house frame with N more loose pickup items (copies of the book) resting in the yard:
// the cost per item should not grow with their number.
void BM_LooseItems(benchmark::State& s) {
    FreshSettingsDir dir;
    World w;
    loadHouse(w, dir.path);
    const Object* book = w.find("书");
    if (!book) {
        s.SkipWithError("no book in the house");
        return;
    }
    const int n = int(s.range(0));
    for (int i = 0; i < n; ++i) w.instantiate(*book, vec3(-3.0f + 0.5f * float(i % 40), 0.3f, -2.0f - 0.6f * float(i / 40)));
    wakeUp(w);  // and the items settle
    for (auto _ : s) w.runFrame(1.0 / 60.0);
    s.counters["items"] = n;
}
BENCHMARK(BM_LooseItems)->Arg(0)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
