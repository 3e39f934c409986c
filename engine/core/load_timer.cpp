// LoadTimer: a mutex-guarded table; stages are few and coarse, so the lock costs nothing.
#include "engine/core/load_timer.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <unistd.h>

namespace engine {

namespace {

using Clock = std::chrono::steady_clock;

long long nowNs() { return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count(); }

const long long kProcessStart = nowNs();

struct Table {
    std::mutex m;
    std::vector<std::pair<std::string, double>> stages;
};

Table& table() {
    static Table t;
    return t;
}

}  // namespace

LoadTimer::LoadTimer(const char* stage) : stage_(stage), start_(nowNs()) {}

LoadTimer::~LoadTimer() {
    const double ms = double(nowNs() - start_) / 1e6;
    Table& t = table();
    std::lock_guard lock(t.m);
    for (auto& [name, total] : t.stages)
        if (name == stage_) {
            total += ms;
            return;
        }
    t.stages.emplace_back(stage_, ms);
}

std::vector<std::pair<std::string, double>> LoadTimer::take() {
    Table& t = table();
    std::lock_guard lock(t.m);
    return std::exchange(t.stages, {});
}

double msSinceProcessStart() {
#ifdef __linux__
    // The kernel's start time (in clock ticks since boot) counts the program's loading and its
    // libraries' too, which the first initialiser of ours never sees.
    if (FILE* f = std::fopen("/proc/self/stat", "r")) {
        char buf[1024];
        const size_t n = std::fread(buf, 1, sizeof buf - 1, f);
        std::fclose(f);
        buf[n] = 0;
        // Fields after the command's closing parenthesis: state is the 3rd, starttime the 22nd.
        const char* p = std::strrchr(buf, ')');
        unsigned long long ticks = 0;
        int field = 2;
        for (; p && *p; ++p)
            if (*p == ' ' && ++field == 22) {
                ticks = std::strtoull(p + 1, nullptr, 10);
                break;
            }
        timespec boot{};
        const long hz = sysconf(_SC_CLK_TCK);
        if (ticks > 0 && hz > 0 && clock_gettime(CLOCK_BOOTTIME, &boot) == 0)
            return (double(boot.tv_sec) + double(boot.tv_nsec) / 1e9 - double(ticks) / double(hz)) * 1e3;
    }
#endif
    return double(nowNs() - kProcessStart) / 1e6;
}

double peakResidentMb() {
#ifdef __linux__
    // The program's own high-water mark: getrusage's would count the parent's pages it was forked with.
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        double kb = -1;
        while (std::fgets(line, sizeof line, f))
            if (std::strncmp(line, "VmHWM:", 6) == 0) kb = std::atof(line + 6);
        std::fclose(f);
        if (kb >= 0) return kb / 1024.0;
    }
#endif
    return -1;
}

}  // namespace engine
