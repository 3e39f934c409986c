// Random: the seeded source behind every draw, so runs repeat exactly for a seed.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Random {
public:
    explicit Random(uint64_t seed = 0) { reseed(seed); }
    void reseed(uint64_t seed);
    uint32_t next();
    // Uniform integer in [low, high); low when the range is empty.
    int range(int low, int high);
    // Uniform float in [low, high].
    float range(float low, float high);
    float value();  // [0, 1]
    // Index of a uniform entry, or -1 for an empty list.
    int index(size_t count) { return count == 0 ? -1 : range(0, int(count)); }
    template <class T> T* pick(std::vector<T>& v) { int i = index(v.size()); return i < 0 ? nullptr : &v[size_t(i)]; }

    // The generator's words, for the state hash.
    uint64_t stateWord() const { return state_; }
    uint64_t streamWord() const { return inc_; }

private:
    uint64_t state_ = 0, inc_ = 0;
};

}  // namespace engine
