// Random: PCG32, with our own range mapping so draws are the same on every standard library.
#include "engine/core/random.h"

namespace engine {

void Random::reseed(uint64_t seed) {
    state_ = 0;
    inc_ = (seed << 1u) | 1u;
    next();
    state_ += 0x853c49e6748fea9bULL + seed;
    next();
}

uint32_t Random::next() {
    const uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    const uint32_t xorshifted = uint32_t(((old >> 18u) ^ old) >> 27u);
    const uint32_t rot = uint32_t(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((-rot) & 31));
}

int Random::range(int low, int high) {
    if (high <= low) return low;
    const uint32_t span = uint32_t(int64_t(high) - int64_t(low));
    // Rejection keeps the draw unbiased.
    const uint32_t limit = uint32_t(-span) % span;
    uint32_t r;
    do r = next(); while (r < limit);
    return int(int64_t(low) + int64_t(r % span));
}

float Random::value() { return float(next() >> 8) / float((1u << 24) - 1); }

float Random::range(float low, float high) { return low + (high - low) * value(); }

}  // namespace engine
