// AudioClip (the "sound" asset): mono float samples at 44100 Hz, made from a recipe, a WAV file
// or a name in the sound library (assets/sounds/*.json recipes and *.wav files).
//
// In a scene file's assets: "sound": {"门吱呀": {recipe}, "钟声": {"wav": "recorded/bell.wav"},
// "吱呀2": "门吱呀"}  (a string names a library sound). Fields name sounds directly; a name no scene
// defines is looked up in the library. The recipe language is described in synth.h.
#pragma once
#include <functional>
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

// A clip's samples. A clip made from a recipe knows how many it has at once and makes them when
// they are first read (a headless run never does); `prepareSoon` has a worker make them ahead.
// Read and written on one thread, like any vector; the worker only fills its own result.
class ClipSamples {
public:
    using Maker = std::function<std::vector<float>()>;
    using value_type = float;
    using iterator = std::vector<float>::iterator;
    using const_iterator = std::vector<float>::const_iterator;
    ClipSamples() = default;
    ClipSamples(std::vector<float> v) : v_(std::move(v)) {}
    ClipSamples& operator=(std::vector<float> v) {
        pending_.reset();
        v_ = std::move(v);
        return *this;
    }
    void setPending(size_t count, Maker make);
    bool pending() const { return pending_ != nullptr; }
    // A worker starts on the pending samples (no-op when made or when there is no worker).
    void prepareSoon() const;

    size_t size() const { return pending_ ? count_ : v_.size(); }
    bool empty() const { return size() == 0; }
    const std::vector<float>& get() const {
        if (pending_) fill();
        return v_;
    }
    std::vector<float>& get() {
        if (pending_) fill();
        return v_;
    }
    operator const std::vector<float>&() const { return get(); }
    const float& operator[](size_t i) const { return get()[i]; }
    float& operator[](size_t i) { return get()[i]; }
    const float* data() const { return get().data(); }
    std::vector<float>::const_iterator begin() const { return get().begin(); }
    std::vector<float>::const_iterator end() const { return get().end(); }
    std::vector<float>::iterator begin() { return get().begin(); }
    std::vector<float>::iterator end() { return get().end(); }
    void assign(size_t n, float value) { *this = std::vector<float>(n, value); }
    void push_back(float value) { get().push_back(value); }
    void resize(size_t n) { get().resize(n); }
    void clear() { *this = std::vector<float>(); }
    friend bool operator==(const ClipSamples& a, const ClipSamples& b) { return a.get() == b.get(); }

    struct Pending;

private:
    void fill() const;
    mutable std::vector<float> v_;
    mutable std::shared_ptr<Pending> pending_;
    size_t count_ = 0;
};

class AudioClip {
public:
    static constexpr int kSampleRate = 44100;
    std::string name;
    ClipSamples samples;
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
    // With a sound device, made recipes are handed to workers as soon as they are defined, so they
    // are ready by the time they are first played; without one they are made only if read.
    static void setMakeAhead(bool on);
};

}  // namespace engine
