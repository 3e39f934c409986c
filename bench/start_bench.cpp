// Starting the program as a player does: a new process each time, with a fresh settings folder
// (so a cold navigation cache and no kept sounds) and the furniture already in its model cache (a
// folder of the benchmark's own, filled by a first start). The time of an iteration is the
// program's own count from its process start to the end of its first frame (`--trace`); the
// whole load of the scene and the process's peak resident memory are counters.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <regex>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

struct Start {
    double load = -1, firstFrame = -1, peakMb = -1;
    std::string out;
};

fs::path benchDir() {
    static const fs::path d = fs::temp_directory_path() / ("fm-bench-start-" + std::to_string(::getpid()));
    return d;
}

// Runs the game with `args` after the fixed ones; `windowed` leaves out --headless (needs $DISPLAY).
Start start(const std::vector<std::string>& args, bool windowed = false, int frames = 1) {
    const fs::path settings = benchDir() / "settings", log = benchDir() / "out.txt";
    fs::remove_all(settings);
    fs::create_directories(benchDir());
    std::vector<std::string> argv{FM_GAME_BINARY, "--trace", "--frames", std::to_string(frames), "--settings-dir", settings.string()};
    if (!windowed) argv.insert(argv.begin() + 1, "--headless");
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    for (auto& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    // The environment as given, with the benchmark's own model cache.
    std::vector<std::string> env{"XDG_CACHE_HOME=" + (benchDir() / "cache").string()};
    for (char** e = environ; *e; ++e)
        if (std::string_view(*e).rfind("XDG_CACHE_HOME=", 0) != 0) env.emplace_back(*e);
    std::vector<char*> cenv;
    for (auto& e : env) cenv.push_back(e.data());
    cenv.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    Start s;
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, cargv[0], &files, nullptr, cargv.data(), cenv.data());
    posix_spawn_file_actions_destroy(&files);
    if (rc != 0) {
        s.out = std::string("cannot start ") + FM_GAME_BINARY;
        return s;
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    std::ifstream in(log);
    std::stringstream ss;
    ss << in.rdbuf();
    s.out = ss.str();
    std::smatch m;
    if (std::regex_search(s.out, m, std::regex("load whole load ([0-9.]+) ms"))) s.load = std::stod(m[1]);
    if (std::regex_search(s.out, m, std::regex("first frame done ([0-9.]+) ms"))) s.firstFrame = std::stod(m[1]);
    // The program's own count: a spawned child's rusage starts from this process's pages.
    if (std::regex_search(s.out, m, std::regex("peak memory ([0-9.]+) MB"))) s.peakMb = std::stod(m[1]);
    return s;
}

void startBench(benchmark::State& state, const std::vector<std::string>& args, bool windowed = false, int frames = 1) {
    if (windowed && !std::getenv("DISPLAY")) {
        state.SkipWithError("no $DISPLAY for a window (run under Xvfb)");
        return;
    }
    start(args, windowed, frames);  // fills the model cache (and, in a window, the GL's shader cache)
    double load = 0, peak = 0;
    for (auto _ : state) {
        const Start s = start(args, windowed, frames);
        if (s.firstFrame < 0 || s.load < 0) {
            state.SkipWithError(("no --trace figures from the program: " + s.out.substr(0, 300)).c_str());
            break;
        }
        state.SetIterationTime(s.firstFrame / 1000.0);
        load += s.load;
        peak = std::max(peak, s.peakMb);
    }
    state.counters["load_ms"] = benchmark::Counter(load, benchmark::Counter::kAvgIterations);
    state.counters["peak_rss_mb"] = peak;
    std::error_code ec;
    fs::remove_all(benchDir(), ec);
}

// The house, as `--scene Scene` starts it.
void BM_StartHouse(benchmark::State& s) { startBench(s, {"--scene", "Scene"}); }
BENCHMARK(BM_StartHouse)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The main menu started directly, and the program's own first scene (the splash before the menu).
void BM_StartMenu(benchmark::State& s) { startBench(s, {"--scene", "Menu1"}); }
BENCHMARK(BM_StartMenu)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
void BM_StartBoot(benchmark::State& s) { startBench(s, {}); }
BENCHMARK(BM_StartBoot)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// In a window, the software GL's shader cache warm from the first start as a player's is after
// their first: the menu's first frame presented, and the house run for 900 frames for its peak
// memory (the time is still its first frame).
void BM_StartMenuWindowed(benchmark::State& s) { startBench(s, {"--scene", "Menu1"}, true); }
BENCHMARK(BM_StartMenuWindowed)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
void BM_StartBootWindowed(benchmark::State& s) { startBench(s, {}, true); }
BENCHMARK(BM_StartBootWindowed)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
void BM_HouseWindowedMemory(benchmark::State& s) { startBench(s, {"--scene", "Scene"}, true, 900); }
BENCHMARK(BM_HouseWindowedMemory)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
