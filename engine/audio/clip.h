// AudioClip (the "sound" asset): mono float samples at 44100 Hz, made from a recipe, a WAV file
// or a name in the sound library (assets/sounds/*.json recipes and *.wav files).
//
// In a scene file's assets: "sound": {"门吱呀": {recipe}, "钟声": {"wav": "recorded/bell.wav"},
// "吱呀2": "门吱呀"}  (a string names a library sound). Fields name sounds directly; a name no scene
// defines is looked up in the library. The recipe language is described in synth.h.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

// What a sound says to a player who cannot hear it, in English and Chinese. A recipe carries it as
// "caption": {"en": "...", "zh": "..."} beside its layers.
struct Caption {
    std::string english, chinese;
};

class AudioClip {
public:
    static constexpr int kSampleRate = 44100;
    std::string name;
    std::vector<float> samples;
    std::optional<Caption> caption;

    float length() const { return float(samples.size()) / float(kSampleRate); }
};

// Reads a 16-bit PCM WAV (any channel count, mixed down; any rate, resampled). Throws
// std::runtime_error naming the problem.
std::shared_ptr<AudioClip> loadWav(const std::string& path, const std::string& name);
// Writes a clip as 16-bit mono PCM (tools and tests).
bool writeWav(const AudioClip& clip, const std::string& path);

// The content library of sounds. Names are only ever matched against the files found in the
// folder, never turned into paths.
class SoundLibrary {
public:
    // Folder of *.json recipe files (each an object of name -> recipe) and *.wav files (named by
    // their stem). Default: $FIVE_MORNINGS_ASSETS/sounds, else the source tree's assets/sounds.
    static void setDirectory(const std::string& dir);
    static const std::string& directory();
    // Made once per run and shared: recipes are deterministic.
    static std::shared_ptr<AudioClip> find(const std::string& name);
    // Why a named library sound could not be made ("sound \"x\" in FILE: layers[0].length: ..."), or "".
    static std::string problem(const std::string& name);
    static std::vector<std::string> names();
    // A definition from a scene file or the library: recipe object, {"wav": file} or a library name.
    static std::shared_ptr<AudioClip> make(const nlohmann::json& def, const std::string& name);
    // Where made recipes are kept between runs, named by a hash of the recipe and of this build of
    // the program (so a changed synthesiser or checker never reads an old answer); empty: none.
    static void setCacheDir(const std::string& dir);
    static const std::string& cacheDir();
};

}  // namespace engine
