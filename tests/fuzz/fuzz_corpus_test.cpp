// The fuzz harnesses' entries over their kept corpora (the seeds from our own content and what the
// fuzzers found worth keeping), and over the damaged inputs each loader was once weak against.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/nav/nav_bake.h"
#include "fuzz/fuzz_entries.h"

namespace fs = std::filesystem;

namespace {

using Entry = std::string (*)(const uint8_t*, size_t);

std::string run(Entry entry, const std::string& bytes) { return entry(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()); }

void runCorpus(const char* name, Entry entry) {
    const fs::path dir = fs::path(FM_SOURCE_DIR) / "tests/fuzz/corpus" / name;
    ASSERT_TRUE(fs::is_directory(dir)) << dir;
    std::vector<fs::path> files;
    for (auto& e : fs::directory_iterator(dir))
        if (e.is_regular_file()) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty()) << dir;
    for (auto& f : files) {
        std::ifstream in(f, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(run(entry, bytes), "") << f;
    }
}

TEST(FuzzCorpusTest, SceneLoader) { runCorpus("scene", fmfuzz::sceneEntry); }
TEST(FuzzCorpusTest, SettingsStore) { runCorpus("settings", fmfuzz::settingsEntry); }
TEST(FuzzCorpusTest, InputScript) { runCorpus("input", fmfuzz::inputScriptEntry); }
TEST(FuzzCorpusTest, NavCache) { runCorpus("navcache", fmfuzz::navCacheEntry); }

// The shapes that once crashed or hung a loader, built here so that they need no large files.
TEST(FuzzCorpusTest, DeepNestingAndHugeCountsAreRefusedNotFollowed) {
    const std::string deep = std::string(200000, '[') + std::string(200000, ']');
    EXPECT_EQ(run(fmfuzz::sceneEntry, R"({"objects": )" + deep + "}"), "");
    EXPECT_EQ(run(fmfuzz::settingsEntry, R"({"int": {"难度": )" + deep + "}}"), "");
    std::string children = R"({"name": "x")";
    for (int i = 0; i < 300; ++i) children = R"({"name": "a", "children": [)" + children + "]}";
    EXPECT_EQ(run(fmfuzz::sceneEntry, R"({"objects": [)" + children + "]}"), "");

    const std::string sample = fmfuzz::navCacheSample();
    ASSERT_GT(sample.size(), 56u);
    EXPECT_EQ(run(fmfuzz::navCacheEntry, sample), "");
    for (auto [offset, value] : {std::pair{36, 0x7fffffff}, std::pair{40, 0x7fffffff}, std::pair{52, -1}, std::pair{44, 1 << 30}}) {
        std::string crafted = sample;
        std::memcpy(crafted.data() + offset, &value, 4);
        EXPECT_EQ(run(fmfuzz::navCacheEntry, crafted), "") << "offset " << offset;
    }
    for (size_t cut : {size_t(20), size_t(56), sample.size() / 2, sample.size() - 1})
        EXPECT_EQ(run(fmfuzz::navCacheEntry, sample.substr(0, cut)), "") << "cut at " << cut;
}

// Found by the nav cache fuzzer: a layer whose cells carry areas our bakes never write (with its
// checksum made to match) sent Detour's contour builder into a division by zero.
TEST(FuzzCorpusTest, ACacheLayerWithAreasOurBakesNeverWriteIsRefused) {
    std::string crafted = fmfuzz::navCacheSample();
    ASSERT_GT(crafted.size(), 200u);
    uint64_t key = 0;
    std::memcpy(&key, crafted.data() + 8, 8);
    const size_t layer = 56 + 4, header = 56;
    const size_t cells = size_t(uint8_t(crafted[layer + 48])) * uint8_t(crafted[layer + 49]);
    crafted[layer + header + cells] = 15;
    fmfuzz::makePlausible(crafted, key, true);
    const fs::path f = fs::temp_directory_path() / ("fm-crafted-" + std::to_string(::getpid()) + ".navbake");
    std::ofstream(f, std::ios::binary) << crafted;
    engine::NavBake b;
    EXPECT_FALSE(engine::readNavBake(f.string(), key, b));
    std::string untouched = fmfuzz::navCacheSample();
    fmfuzz::makePlausible(untouched, key, true);
    std::ofstream(f, std::ios::binary) << untouched;
    EXPECT_TRUE(engine::readNavBake(f.string(), key, b)) << "only the area makes it damaged";
    fs::remove(f);
    EXPECT_EQ(run(fmfuzz::navCacheEntry, crafted), "");
}

}  // namespace

namespace {
// Refreshes the nav corpus's genuine cache file after a change of the cache format:
// build/fm_tests --gtest_also_run_disabled_tests --gtest_filter=FuzzCorpusTest.DISABLED_WriteNavCacheSeed
TEST(FuzzCorpusTest, DISABLED_WriteNavCacheSeed) {
    const std::string sample = fmfuzz::navCacheSample();
    ASSERT_FALSE(sample.empty());
    std::ofstream(fs::path(FM_SOURCE_DIR) / "tests/fuzz/corpus/navcache/genuine.navbake", std::ios::binary) << sample;
}
}  // namespace
