// Starting the program as a player does: a new process each time, with a fresh settings folder
// (so a cold navigation cache and no kept sounds) and the furniture already in its model cache (a
// folder of the benchmark's own, filled by a first start). The time of an iteration is the
// program's own count from its process start to the end of its first frame (`--trace`); the
// whole load of the scene is a counter.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct Start {
    double load = -1, firstFrame = -1;
    std::string out;
};

fs::path benchDir() {
    static const fs::path d = fs::temp_directory_path() / ("fm-bench-start-" + std::to_string(::getpid()));
    return d;
}

Start start(const std::string& args) {
    const fs::path settings = benchDir() / "settings";
    fs::remove_all(settings);
    const std::string cmd = "XDG_CACHE_HOME=" + (benchDir() / "cache").string() + " " + FM_GAME_BINARY +
                            " --headless --trace --frames 1 --settings-dir " + settings.string() + " " + args + " 2>&1";
    Start s;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[4096];
        while (size_t n = fread(buf, 1, sizeof buf, p)) s.out.append(buf, n);
        pclose(p);
    }
    std::smatch m;
    if (std::regex_search(s.out, m, std::regex("load whole load ([0-9.]+) ms"))) s.load = std::stod(m[1]);
    if (std::regex_search(s.out, m, std::regex("first frame done ([0-9.]+) ms"))) s.firstFrame = std::stod(m[1]);
    return s;
}

void startBench(benchmark::State& state, const std::string& args) {
    start(args);  // fills the model cache
    double load = 0;
    for (auto _ : state) {
        const Start s = start(args);
        if (s.firstFrame < 0 || s.load < 0) {
            state.SkipWithError(("no --trace figures from the program: " + s.out.substr(0, 300)).c_str());
            break;
        }
        state.SetIterationTime(s.firstFrame / 1000.0);
        load += s.load;
    }
    state.counters["load_ms"] = benchmark::Counter(load, benchmark::Counter::kAvgIterations);
    std::error_code ec;
    fs::remove_all(benchDir(), ec);
}

// The house, as `--scene Scene` starts it.
void BM_StartHouse(benchmark::State& s) { startBench(s, "--scene Scene"); }
BENCHMARK(BM_StartHouse)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The main menu started directly, and the program's own first scene (the splash before the menu).
void BM_StartMenu(benchmark::State& s) { startBench(s, "--scene Menu1"); }
BENCHMARK(BM_StartMenu)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
void BM_StartBoot(benchmark::State& s) { startBench(s, ""); }
BENCHMARK(BM_StartBoot)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
