// Made sounds kept between runs: the same recipe reads back the same samples, a damaged file is
// made again, a bad recipe is still refused, and another recipe never reads this one's file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "engine/audio/clip.h"
#include "engine/audio/synth.h"

namespace fs = std::filesystem;
using engine::SoundLibrary;
using nlohmann::json;

namespace {

class SoundCacheTest : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("fm-soundcache-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        SoundLibrary::setCacheDir(dir.string());
    }
    void TearDown() override {
        SoundLibrary::setCacheDir("");
        fs::remove_all(dir);
    }
    std::vector<fs::path> files() const {
        std::vector<fs::path> out;
        std::error_code ec;
        for (auto& e : fs::directory_iterator(dir, ec)) out.push_back(e.path());
        return out;
    }
};

TEST_F(SoundCacheTest, SameRecipeReadsBackAndDamageIsMadeAgain) {
    const json recipe = {{"length", 0.2}, {"seed", 3}, {"layers", {{{"type", "noise"}, {"color", "pink"}}}}};
    const auto first = SoundLibrary::make(recipe, "a");
    // Made, and kept, only once something reads the samples; their number is known before.
    EXPECT_TRUE(first->samples.pending());
    EXPECT_EQ(first->samples.size(), size_t(0.2 * 44100));
    EXPECT_TRUE(files().empty());
    EXPECT_EQ(first->samples.get(), engine::synthesize(recipe));
    ASSERT_EQ(files().size(), 1u);
    const auto again = SoundLibrary::make(recipe, "b");
    EXPECT_EQ(again->samples, first->samples);

    // Cut short: not an answer, so the sound is made again and the file mended.
    const fs::path f = files().front();
    fs::resize_file(f, fs::file_size(f) / 2);
    const auto mended = SoundLibrary::make(recipe, "c");
    EXPECT_EQ(mended->samples, first->samples);
    EXPECT_EQ(fs::file_size(f), 16 + first->samples.size() * sizeof(float));

    // Another recipe has a file of its own.
    const json other = {{"length", 0.2}, {"seed", 4}, {"layers", {{{"type", "noise"}, {"color", "pink"}}}}};
    EXPECT_NE(SoundLibrary::make(other, "d")->samples, first->samples);
    EXPECT_EQ(files().size(), 2u);
}

TEST_F(SoundCacheTest, BadRecipesAreStillRefusedAndLeaveNoFile) {
    EXPECT_THROW(SoundLibrary::make(json{{"length", 0.2}, {"layers", {{{"type", "noise"}, {"colour", "pink"}}}}}, "bad"),
                 std::runtime_error);
    EXPECT_THROW(SoundLibrary::make(json{{"seed", 1}}, "no length"), std::runtime_error);
    EXPECT_TRUE(files().empty());
}

// With a sound device, workers make the sounds while the scene goes on loading; what they make is
// what reading on the spot would make, and a clip dropped before its turn costs nothing.
TEST_F(SoundCacheTest, SoundsMadeAheadEqualSoundsMadeOnTheSpot) {
    SoundLibrary::setCacheDir("");  // the workers may still be at the dropped one when the test ends
    SoundLibrary::setMakeAhead(true);
    std::vector<std::shared_ptr<engine::AudioClip>> clips;
    for (int seed = 1; seed <= 12; ++seed)
        clips.push_back(SoundLibrary::make(json{{"length", 0.3}, {"seed", seed}, {"layers", {{{"type", "clicks"}, {"density", 80}}}}},
                                           "c" + std::to_string(seed)));
    SoundLibrary::make(json{{"length", 2}, {"layers", {{{"type", "noise"}}}}}, "dropped");
    // A copy made before the sound is: both read it whole.
    const engine::AudioClip copy = *clips[0];
    EXPECT_EQ(copy.samples.size(), clips[0]->samples.get().size());
    EXPECT_EQ(copy.samples.get(), clips[0]->samples.get());
    SoundLibrary::setMakeAhead(false);
    for (int seed = 1; seed <= 12; ++seed) {
        const json recipe = {{"length", 0.3}, {"seed", seed}, {"layers", {{{"type", "clicks"}, {"density", 80}}}}};
        EXPECT_EQ(clips[size_t(seed - 1)]->samples.get(), engine::synthesize(recipe)) << seed;
    }
}

}  // namespace
