// libFuzzer's entry for one harness, chosen by FM_FUZZ_ENTRY at build time (see CMakeLists.txt).
// Not part of the test suite: that runs the same entries over the kept corpus.
#include <cstdio>
#include <cstdlib>

#include "fuzz/fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string problem = fmfuzz::FM_FUZZ_ENTRY(data, size);
    if (!problem.empty()) {
        std::fprintf(stderr, "fuzz finding: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
