// Sound options and captions: the master and effects volumes act on every voice at the mixer while
// music keeps its own rule; a recipe's caption comes with its sound; the caption line says where
// the sound came from and how near; screenshots are named by the date.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/audio/audio.h"
#include "engine/audio/clip.h"
#include "game/frontend/captions.h"
#include "game/frontend/player_options.h"
#include "game/state/settings_keys.h"
#include "support/world_fixture.h"

using namespace engine;

namespace {

// Plays nothing and keeps the latest gain of each voice, so a test can read what the mixer would
// have sent to the device. A stopped voice keeps its last entry.
class Recorder : public AudioBackend {
public:
    std::map<int, float> gains;
    int next = 0;
    const char* name() const override { return "recorder"; }
    int play(const std::shared_ptr<AudioClip>&, const VoiceParams& p, bool, float) override {
        // Voices are numbered from 1 in the order they start, so a test finds the first sound it
        // played under gains[1] and the second under gains[2].
        gains[++next] = p.gain;
        return next;
    }
    void update(int voice, const VoiceParams& p) override { gains[voice] = p.gain; }
    void stop(int) override {}
};

// `extra` lands inside the recipe object right after the layers, so it must be empty or begin with
// a comma.
std::shared_ptr<AudioClip> recipe(const std::string& extra) {
    return SoundLibrary::make(nlohmann::json::parse(R"({"length": 0.5, "layers": [{"type": "noise"}])" + extra + "}"), "t");
}

class SoundOptionsTest : public fmtest::WorldTest {
protected:
    Recorder* rec = nullptr;
    Audio* audio = nullptr;
    void SetUp() override {
        WorldTest::SetUp();
        auto r = std::make_unique<Recorder>();
        // The raw pointer is taken before ownership moves into Audio, which the world then owns.
        // It stays usable only as long as that subsystem lives.
        rec = r.get();
        audio = static_cast<Audio*>(world.addSubsystem(std::make_unique<Audio>(world, std::move(r))));
        loadText(R"({"objects": [
          {"name": "耳朵", "components": [{"type": "AudioListener"}]},
          {"name": "音效", "position": [0, 0, 2], "components": [{"type": "AudioSource", "spatialBlend": 1}]},
          {"name": "音乐", "components": [{"type": "AudioSource"}]}]})");
    }
    AudioSource* source(const char* name) { return world.find(name)->getComponent<AudioSource>(); }
};

TEST_F(SoundOptionsTest, MasterAndEffectsVolumesActAtTheMixerAndMusicHasItsOwnBus) {
    auto clip = recipe("");
    source("音乐")->setBus(AudioBus::Music);
    source("音乐")->setVolume(0.4f);  // the game's music rule
    world.settings().setFloat(设置::主音量, 0.5f);
    world.settings().setFloat(设置::音效音量, 0.2f);
    game::应用玩家选项(world);
    // The effect is played first and the music second; the gains below are looked up by that
    // order.
    source("音效")->playOneShot(clip);
    source("音乐")->playOneShot(clip);
    // The factors are distance, the source's own bus, and master times effects: 0.5 for the
    // distance, 0.5 for the master and 0.2 for effects make 0.05.
    EXPECT_NEAR(rec->gains[1], 1.0f * 0.5f * 0.5f * 0.2f, 1e-4f) << "distance 2 from a source of min distance 1";
    // 0.4 × 0.5 = 0.2. If the effects volume touched music as well, this would be 0.04.
    EXPECT_NEAR(rec->gains[2], 0.4f * 0.5f, 1e-4f) << "music: its own volume under the master only";
    EXPECT_NEAR(source("音乐")->getVolume(), 0.4f, 1e-6f) << "the music volume reads back as the game set it";
    world.settings().setFloat(设置::主音量, 1);
    game::应用玩家选项(world);
    // The clip lasts 0.5 s, so it is still sounding; one step is needed for the new gain to be
    // passed to a voice already playing.
    step(1);
    EXPECT_NEAR(rec->gains[2], 0.4f, 1e-4f) << "a playing voice follows the change";
}

TEST_F(SoundOptionsTest, ARecipesCaptionComesWithItsSoundAndBadOnesAreRefused) {
    auto plain = recipe("");
    auto said = recipe(R"(, "caption": {"en": "A door opens", "zh": "门开了"})");
    EXPECT_FALSE(plain->caption);
    ASSERT_TRUE(said->caption);
    EXPECT_EQ(said->caption->chinese, "门开了");
    // Equal samples from two separate calls also mean that the noise layer is repeatable for the
    // same recipe.
    EXPECT_EQ(said->samples, plain->samples) << "the words change nothing in the sound";
    // Three ways to be refused: a language other than the two known ones, a bare string instead of
    // an object, and a caption without English.
    EXPECT_THROW(recipe(R"(, "caption": {"en": "x", "fr": "y"})"), std::runtime_error);
    EXPECT_THROW(recipe(R"(, "caption": "A door")"), std::runtime_error);
    EXPECT_THROW(recipe(R"(, "caption": {"zh": "门"})"), std::runtime_error);

    // Heard: once per source however often it repeats, gone after its time on screen.
    source("音效")->playOneShot(said);
    step(1);
    source("音效")->playOneShot(said);
    // The second source plays at the same time but its clip has no caption, so the list must still
    // hold one entry.
    source("音乐")->playOneShot(plain);
    step(1);
    ASSERT_EQ(audio->heard().size(), 1u);
    EXPECT_EQ(audio->heard()[0].caption.english, "A door opens");
    runFor(2.5);
    EXPECT_TRUE(audio->heard().empty());
    // Too faint to hear: no caption.
    world.find("音效")->setPosition(vec3(0, 0, 400));
    source("音效")->playOneShot(said);
    step(1);
    EXPECT_TRUE(audio->heard().empty());
}

TEST(CaptionLine, SaysWhereAndHowNearInEitherLanguage) {
    Settings s;
    HeardSound h;
    h.caption = {"Mauldra's footsteps", "奶奶的脚步声"};
    h.positional = true;
    struct Case {
        vec3 at;
        // The gain, not the distance, decides between near and far: the first two cases are both 5
        // units away, yet 0.5 reads as near and 0.05 as far.
        float gain;
        const char* english;
    };
    // The listener at the origin looks along +z; +x is to the right.
    const Case cases[] = {
        {{0, 0, 5}, 0.5f, "↑ Mauldra's footsteps (ahead, near)"},
        {{0, 0, -5}, 0.05f, "↓ Mauldra's footsteps (behind, far)"},
        {{5, 0, 1}, 0.5f, "→ Mauldra's footsteps (right, near)"},
        {{-5, 0, 1}, 0.5f, "← Mauldra's footsteps (left, near)"},
        {{0, 6, 1}, 0.1f, "↥ Mauldra's footsteps (above, far)"},
        {{0, -6, 1}, 0.1f, "↧ Mauldra's footsteps (below, far)"},
    };
    for (const Case& c : cases) {
        h.position = c.at;
        h.gain = c.gain;
        // With the listener unturned at the origin, the largest part of the offset picks the
        // arrow: (5, 0, 1) is right although it is also a little ahead, and (0, 6, 1) is above.
        EXPECT_EQ(字幕显示::字幕行(s, h, vec3(0), quat(1, 0, 0, 0)), c.english);
    }
    // The language setting switches the caption, the direction words and even the brackets and
    // comma to their Chinese forms.
    s.setInt(设置::语言, 1);
    h.position = {0, 0, -5};
    h.gain = 0.5f;
    EXPECT_EQ(字幕显示::字幕行(s, h, vec3(0), quat(1, 0, 0, 0)), "↓ 奶奶的脚步声（后方，近）");
    // A sound without a place has no direction or nearness to report, so only its words remain.
    h.positional = false;
    EXPECT_EQ(字幕显示::字幕行(s, h, vec3(0), quat(1, 0, 0, 0)), "奶奶的脚步声");
}

TEST(Screenshot, NamedByTheDateAndNeverOverAnOlderOne) {
    // The process id in the name keeps test runs at the same time out of each other's directory.
    const auto dir = std::filesystem::temp_directory_path() / ("fm_shots_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::tm t{};
    // std::tm counts years from 1900 and months from 0, so 126 and 11 stand for December 2026.
    t.tm_year = 126;
    t.tm_mon = 11;
    t.tm_mday = 24;
    t.tm_hour = 23;
    t.tm_min = 5;
    t.tm_sec = 9;
    const std::string first = game::截图文件(dir.string(), t);
    EXPECT_EQ(std::filesystem::path(first).filename(), "five-mornings-2026-12-24_23-05-09.png");
    // The first call only returned a name. Once a file exists under it, the same second has to
    // yield a different one, here with -2 before the extension.
    std::ofstream(first) << "x";
    EXPECT_EQ(std::filesystem::path(game::截图文件(dir.string(), t)).filename(), "five-mornings-2026-12-24_23-05-09-2.png");
    std::filesystem::remove_all(dir);
}

}  // namespace
