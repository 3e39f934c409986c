// LoadTimer: wall time of the named stages of loading, summed per stage, for `--trace`. A stage
// timed inside another is counted in both (the report lists them in the order first seen).
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace engine {

class LoadTimer {
public:
    explicit LoadTimer(const char* stage);
    ~LoadTimer();
    LoadTimer(const LoadTimer&) = delete;
    LoadTimer& operator=(const LoadTimer&) = delete;

    // The stages timed since the last call, in milliseconds, and forgets them.
    static std::vector<std::pair<std::string, double>> take();

private:
    const char* stage_;
    long long start_;
};

// Milliseconds since the process started (its first static initialisers).
double msSinceProcessStart();
// The most this process has had resident since it started its program, in megabytes (-1 unknown).
double peakResidentMb();

}  // namespace engine
