// Audio sources on the silent backend (timing, one-shots, volume, activation), the recipe
// synthesiser, the sound library, WAV files and the OpenAL device.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/audio/audio.h"
#include "engine/audio/synth.h"
#include "engine/core/log.h"
#include "support/world_fixture.h"

using namespace engine;
using nlohmann::json;

namespace {

// Fills the clip with a constant non-zero level, so its length is the one thing that varies. The
// sample count is rounded to the nearest whole number, because truncating a float product could
// leave a clip one sample short and shift the frame counts the tests expect.
std::shared_ptr<AudioClip> tone(float seconds, const char* name = "tone") {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    c->samples.assign(size_t(std::lround(seconds * AudioClip::kSampleRate)), 0.1f);
    return c;
}

class AudioTest : public fmtest::WorldTest {
protected:
    // The base SetUp has to run first, since Audio is attached to the world it prepares. The null
    // second argument stands where a device backend would go, so playback here advances with the
    // world's steps and needs no sound card.
    void SetUp() override {
        WorldTest::SetUp();
        world.addSubsystem(std::make_unique<Audio>(world, nullptr));
    }
    // Builds a source on a new object without starting it. A null clip is allowed and gives a
    // source that has no clip of its own, which the one-shot test relies on.
    AudioSource* source(std::shared_ptr<AudioClip> clip, const char* name = "Speaker") {
        Object* o = world.createObject(name);
        auto* s = o->addComponent<AudioSource>();
        // The name has to be read before the next line moves the pointer out; after the move clip
        // is null.
        s->clip.name = clip ? clip->name : "";
        s->clip.ptr = std::move(clip);
        return s;
    }
    // Steps the world until the source falls silent and returns how many steps that took. The
    // limit keeps a looping source from hanging the test: one that is still playing returns 1000.
    int framesPlaying(AudioSource* s, int limit = 1000) {
        int n = 0;
        while (s->isPlaying() && n < limit) {
            step();
            ++n;
        }
        return n;
    }
};

TEST_F(AudioTest, IsPlayingLastsTheClipLengthOverPitchInRealTime) {
    struct Case {
        float length, pitch, timeScale;
        int frames;  // 60 frames a second; the start frame counts nothing
    };
    // Expected frames are length / pitch * 60, plus one for the start frame. At 0.5 s, pitch 1
    // gives 30 + 1 = 31, pitch 2 gives 15 + 1 = 16 and pitch 0.5 gives 60 + 1 = 61. The time scale
    // must not enter into it: 0.001 still gives 31, and 1 s at scale 10 still gives 61.
    for (Case c : {Case{0.5f, 1, 1, 31}, Case{0.5f, 2, 1, 16}, Case{0.5f, 0.5f, 1, 61}, Case{0.5f, 1, 0.001f, 31}, Case{1, 1, 10, 61}}) {
        SCOPED_TRACE("length " + std::to_string(c.length) + " pitch " + std::to_string(c.pitch) + " scale " + std::to_string(c.timeScale));
        world.time().setTimeScale(c.timeScale);
        AudioSource* s = source(tone(c.length));
        s->setPitch(c.pitch);
        s->play();
        EXPECT_TRUE(s->isPlaying());
        EXPECT_EQ(framesPlaying(s), c.frames);
        // Once the clip has run out the position is back at the start, not left at the clip's end.
        EXPECT_FLOAT_EQ(s->time(), 0);
    }
}

TEST_F(AudioTest, LoopsStayPlayingAndAOneShotOverThemKeepsBoth) {
    AudioSource* s = source(tone(0.25f, "music"));
    s->setLoop(true);
    s->play();
    // 40 frames are about 0.67 s, so the 0.25 s clip has wrapped more than once. A position still
    // below 0.25 shows that it wraps rather than counting on.
    step(40);
    EXPECT_TRUE(s->isPlayingClip());
    EXPECT_LT(s->time(), 0.25f);
    s->playOneShot(tone(0.1f, "step"), 0.5f);
    s->playOneShot(tone(0.2f, "step2"));
    // The one-shots last 6 and 12 frames, so both are still sounding after this step, and the 20
    // steps further down outlast them both.
    step();
    json d;
    s->dumpState(d);
    EXPECT_EQ(d["oneShots"].size(), 2u);
    EXPECT_EQ(d["clip"], "music") << "the source's own clip is left alone";
    step(20);
    // The same json object is filled again, so dumpState has to write oneShots even when the list
    // is empty; a leftover list of two would fail the next check.
    s->dumpState(d);
    EXPECT_EQ(d["oneShots"].size(), 0u);
    EXPECT_TRUE(s->isPlayingClip());
    s->stop();
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, AOneShotAloneMakesTheSourcePlayingUntilItEnds) {
    AudioSource* s = source(nullptr);
    s->playOneShot(tone(0.1f));
    EXPECT_TRUE(s->isPlaying());
    // isPlaying counts one-shots as well, while isPlayingClip answers for the source's own clip,
    // and this source has none.
    EXPECT_FALSE(s->isPlayingClip());
    // 0.1 s is 6 frames, plus the start frame, which makes 7.
    EXPECT_EQ(framesPlaying(s), 7);
}

TEST_F(AudioTest, VolumeClampsAndReadsBackClamped) {
    AudioSource* s = source(tone(1));
    for (auto [in, out] : std::vector<std::pair<float, float>>{{1.5f, 1}, {-0.2f, 0}, {0.4f, 0.4f}, {1, 1}, {0, 0}}) {
        s->setVolume(in);
        EXPECT_FLOAT_EQ(s->getVolume(), out) << in;
    }
    // A ramp that adds past 1 settles at 1; one that takes below 0 settles at 0.
    s->setVolume(0.95f);
    // The sum is 1.05, built from the value read back, so a fade loop that keeps adding to
    // getVolume cannot run past the range.
    s->setVolume(s->getVolume() + 0.1f);
    EXPECT_FLOAT_EQ(s->getVolume(), 1);
}

TEST_F(AudioTest, PlayOnAwakeStartsOnActivationOnlyWhenItBecomesActive) {
    loadText(R"({"objects": [
      {"name": "Music", "active": false, "components": [
        {"type": "AudioSource", "clip": "door_creak", "volume": 1.7, "playOnAwake": true, "loop": true}]},
      {"name": "Quiet", "components": [{"type": "AudioSource", "clip": "thud"}]}]})");
    Object* music = world.scene()->findPath("/Music");
    auto* s = music->getComponent<AudioSource>();
    EXPECT_FLOAT_EQ(s->getVolume(), 1) << "a scene value clamps too";
    EXPECT_FALSE(s->isPlaying());
    EXPECT_FALSE(world.find("Quiet")->getComponent<AudioSource>()->isPlaying());
    // Activation is what starts playOnAwake. The scene loaded the object inactive, so the source
    // was silent until here.
    music->setActive(true);
    EXPECT_TRUE(s->isPlaying());
    step(30);
    const float t = s->time();
    music->setActive(true);  // every frame, as the music switch does: nothing restarts
    step();
    // One step further on than t. Had the repeated setActive(true) restarted the clip, the
    // position would be back near 0.
    EXPECT_NEAR(s->time(), t + 1.f / 60, 1e-4);
    music->setActive(false);
    EXPECT_FALSE(s->isPlaying());
    music->setActive(true);
    step();
    // Going inactive dropped the old position, so the clip begins again. The start frame counts
    // nothing, which is why the time is still 0 after one step.
    EXPECT_FLOAT_EQ(s->time(), 0);
}

TEST_F(AudioTest, ATemplateCopyPlaysOnAwakeAndDumpsItsState) {
    loadText(R"({"assets": {"sound": {"门吱呀": {"length": 0.3, "layers": [{"type": "noise"}]}}},
      "objects": [{"name": "Tmpl", "active": false, "children": [
        {"name": "Bang", "components": [{"type": "AudioSource", "clip": "门吱呀", "volume": 0.8, "playOnAwake": true,
                                         "spatialBlend": 1, "minDistance": 2, "maxDistance": 20}]}]}]})");
    Object* tmpl = world.scene()->findPath("/Tmpl/Bang");
    // Bang is copied out from under its inactive parent, so the copy is active at once and
    // playOnAwake starts it inside instantiate, before the world has stepped.
    Object* copy = world.instantiate(*tmpl, vec3(1, 2, 3));
    auto* s = copy->getComponent<AudioSource>();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->getVolume(), 0.8f);
    EXPECT_FLOAT_EQ(s->getSpatialBlend(), 1);
    EXPECT_NEAR(s->clip->length(), 0.3f, 1e-4);
    step();
    json d;
    s->dumpState(d);
    EXPECT_EQ(d["playing"], true);
    EXPECT_EQ(d["clip"], "门吱呀");
    // 0.3 s is 18 frames plus the start frame, 19 in all; the step above has already used one.
    EXPECT_EQ(framesPlaying(s), 18);
}

TEST_F(AudioTest, PlayingAnInactiveSourceIsReportedAndDoesNothing) {
    AudioSource* s = source(tone(1));
    s->object()->setActive(false);
    std::string logged;
    Log::capture(&logged);
    s->play();
    // Capture ends before the checks, so the log is no longer tied to this local string when the
    // test returns.
    Log::capture(nullptr);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_NE(logged.find("inactive"), std::string::npos);
}

// --- Recipes ----------------------------------------------------------------------------------

const char* kRecipe = R"({"length": 0.75, "seed": 4, "layers": [
  {"type": "noise", "color": "pink", "lowpass": 800, "envelope": {"attack": 0.01, "decay": 0.2, "sustain": 0.3, "release": 0.1}},
  {"type": "tone", "wave": "saw", "freq": 200, "freqEnd": 80, "jitter": {"rate": 20, "depth": 0.1}, "start": 0.2, "length": 0.3},
  {"type": "drone", "wave": "triangle", "freqs": [55, 110], "detune": 0.5, "tremolo": {"rate": 3, "depth": 0.5}},
  {"type": "clicks", "density": 50, "highpass": 2000, "repeat": {"count": 3, "every": 0.2, "decay": 0.5}}],
  "echo": {"delay": 0.1, "feedback": 0.3, "mix": 0.2}})";

TEST(AudioRecipe, SynthesisIsDeterministicWithTheExpectedLength) {
    const json r = json::parse(kRecipe);
    const auto a = synthesize(r), b = synthesize(r);
    EXPECT_EQ(a.size(), size_t(0.75 * AudioClip::kSampleRate));
    EXPECT_EQ(a, b);
    float peak = 0, energy = 0;
    for (float s : a) {
        peak = std::max(peak, std::abs(s));
        energy += s * s;
    }
    EXPECT_LE(peak, 1.f);
    // This is the mean of the squared samples; 1e-4 corresponds to an RMS level of 0.01.
    EXPECT_GT(energy / float(a.size()), 1e-4f) << "not silent";
    json other = r;
    other["seed"] = 5;
    // The seed is the sole difference between the two recipes, so it must reach the random parts
    // of the synthesis.
    EXPECT_NE(synthesize(other), a);
}

TEST(AudioRecipe, MistakesNameTheKey) {
    struct Case {
        const char* recipe;
        const char* message;
    };
    // Each message has to contain the text beside its recipe: the path of the bad value, such as
    // layers[0].type, the misspelt key in quotes, or the limit that was passed, as with 500
    // against 120.
    for (Case c : {Case{R"({"layers": []})", "length"}, Case{R"({"length": 500})", "120"},
                   Case{R"({"length": 1, "layers": [{"type": "kazoo"}]})", "layers[0].type"},
                   Case{R"({"length": 1, "layers": [{"type": "noise", "colour": "pink"}]})", "\"colour\""},
                   Case{R"({"length": 1, "layers": [{"type": "tone", "wave": "sqare"}]})", "layers[0].wave"},
                   Case{R"({"length": 1, "layers": [{"type": "noise", "envelope": {"atack": 1}}]})", "envelope"},
                   Case{R"({"length": 1, "layers": [{"type": "drone"}]})", "freqs"},
                   Case{R"({"length": 1, "layers": [{"type": "tone", "lowpass": 0}]})", "layers[0].lowpass"},
                   Case{R"({"length": 1, "layers": [{"type": "noise", "repeat": {"count": 3, "evry": 1}}]})", "\"evry\""},
                   Case{R"({"length": 1, "echo": {"delay": -1}})", "echo.delay"}}) {
        // The check made when a scene defines the sound says what making it would.
        for (bool checkOnly : {false, true}) {
            try {
                if (checkOnly) checkRecipe(json::parse(c.recipe));
                else synthesize(json::parse(c.recipe));
                // Reached when nothing was thrown. It records the failure without leaving the
                // loop, so the remaining cases still run.
                ADD_FAILURE() << c.recipe;
            } catch (const std::runtime_error& e) {
                EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            }
        }
    }
    // For a valid recipe checkRecipe returns the number of samples that synthesize would produce,
    // so a length is known without making the sound.
    EXPECT_EQ(checkRecipe(json::parse(kRecipe)), synthesize(json::parse(kRecipe)).size());
}

TEST(AudioRecipe, TheStarterLibraryHasEveryHorrorSound) {
    SoundLibrary::setDirectory(std::string(FM_SOURCE_DIR) + "/assets/sounds");
    for (const char* name : {"door_creak", "door_slam", "door_locked_rattle", "step_wood", "step_gravel", "wind", "rain", "heartbeat",
                             "music_chase", "ambient_calm", "vase_break", "beartrap_snap", "thud", "whisper"}) {
        auto c = SoundLibrary::find(name);
        ASSERT_NE(c, nullptr) << name;
        EXPECT_GT(c->length(), 0.2f) << name;
        float peak = 0;
        for (float s : c->samples) peak = std::max(peak, std::abs(s));
        EXPECT_GT(peak, 0.05f) << name << " is nearly silent";
        EXPECT_LE(peak, 1.f) << name;
        // Comparing pointers, not contents: the second lookup has to return the clip that the
        // first one made.
        EXPECT_EQ(SoundLibrary::find(name), c) << "made once";
    }
    // A name that would climb out of the sound folder gets the same null as an unknown name.
    EXPECT_EQ(SoundLibrary::find("../doors"), nullptr);
    EXPECT_EQ(SoundLibrary::find("no such sound"), nullptr);
}

TEST(AudioRecipe, WavFilesRoundTripAndStayInsideTheLibrary) {
    AudioClip c;
    c.name = "x";
    for (int i = 0; i < 4410; ++i) c.samples.push_back(0.5f * std::sin(float(i) * 0.05f));
    const std::string path = testing::TempDir() + "fm_roundtrip.wav";
    ASSERT_TRUE(writeWav(c, path));
    auto back = loadWav(path, "x");
    // The sizes must match before the loop, which indexes the loaded samples by the original's
    // count.
    ASSERT_EQ(back->samples.size(), c.samples.size());
    for (size_t i = 0; i < c.samples.size(); i += 97) EXPECT_NEAR(back->samples[i], c.samples[i], 1e-4);
    std::remove(path.c_str());
    // Both ways out of the library folder are refused with an exception: climbing with .. and an
    // absolute path.
    EXPECT_THROW(SoundLibrary::make(json{{"wav", "../../etc/passwd"}}, "bad"), std::runtime_error);
    EXPECT_THROW(SoundLibrary::make(json{{"wav", "/etc/passwd"}}, "bad"), std::runtime_error);
}

// --- The real device ----------------------------------------------------------------------------

TEST(AudioDevice, OpenALPlaysOrSaysWhyNot) {
    std::string why;
    auto backend = openOpenAL(why);
    if (!backend) {
        EXPECT_FALSE(why.empty());
        GTEST_SKIP() << "no sound device on this machine: " << why;
    }
    VoiceParams quiet;
    // Zero gain lets the real device run through play, update and stop without making a noise on
    // the machine. Apart from the id, the calls just have to complete.
    quiet.gain = 0;
    const int id = backend->play(tone(0.2f), quiet, false, 0);
    EXPECT_GT(id, 0);
    backend->update(id, quiet);
    backend->stop(id);
}

}  // namespace
