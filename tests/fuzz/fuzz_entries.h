// The entry functions of the fuzz harnesses: each takes one input as bytes and returns "" or what
// went wrong (a broken promise of the loader, beyond a clean refusal). libFuzzer calls them through
// tests/fuzz/libfuzzer_main.cpp (FM_FUZZ builds, clang); the test suite feeds them every file of
// tests/fuzz/corpus/<name>/ as a regression run.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace fmfuzz {

std::string sceneEntry(const uint8_t* data, size_t size);
std::string settingsEntry(const uint8_t* data, size_t size);
std::string inputScriptEntry(const uint8_t* data, size_t size);
std::string navCacheEntry(const uint8_t* data, size_t size);

// A genuine cache file of the harness's geometry, the nav corpus's seed.
std::string navCacheSample();
// The harness's key in a cache file, and with `checksum` the checksum of the layers it holds.
void makePlausible(std::string& file, uint64_t key, bool checksum);

}  // namespace fmfuzz
