// Audio (the sound subsystem), AudioSource and AudioListener.
//
// Scene file: {"type": "AudioSource", "clip": "门吱呀", "volume": 0.8, "pitch": 1, "loop": false,
//              "playOnAwake": false, "spatialBlend": 1, "minDistance": 1, "maxDistance": 30}
//             {"type": "AudioListener"}   (on the active camera's object)
//
// Playback time runs on unscaled frame time: sound is not slowed by the game's time scale, so a
// paused game (scale 0.001) still finishes its sounds. The subsystem keeps the timing itself, so
// is-playing is the same with the real device and the silent one. A voice started in a frame
// begins counting in the next one; a clip of length L at pitch p reports playing for L / p
// seconds of real time, then stops (loops keep playing). isPlaying() includes one-shots.
// Volume clamps to [0, 1] and reads back clamped. Positional sounds (spatialBlend 1) fall off as
// minDistance / distance between minDistance and maxDistance, and no further beyond it.
#pragma once
#include <memory>
#include <vector>

#include "engine/audio/backend.h"
#include "engine/audio/clip.h"
#include "engine/core/component.h"
#include "engine/core/world.h"

namespace engine {

class AudioSource;
class AudioListener;

// Music and everything else, each with its own volume under the master volume.
enum class AudioBus { Effects, Music };

// A captioned sound that was heard: where it came from and how loud it reached the listener.
struct HeardSound {
    Caption caption;
    const Object* source = nullptr;  // may be gone by the time it is read; only compared
    vec3 position{0};
    bool positional = false;
    float gain = 0;
    double heardAt = 0, until = 0;  // real time
};

class Audio final : public Subsystem {
public:
    Audio(World& world, std::unique_ptr<AudioBackend> backend);
    ~Audio() override;
    const char* name() const override { return "audio"; }
    void phase(Phase p) override;

    AudioBackend& backend() { return *backend_; }
    void add(AudioSource* s);
    void remove(AudioSource* s);
    void addListener(AudioListener* l);
    void removeListener(AudioListener* l);
    AudioListener* listener() const;

    // Where the sound is heard from: the listener's object, else the origin looking along +z.
    void listenerPose(vec3& position, quat& rotation) const;

    // The player's volumes, applied to every voice as it is mixed (0..1).
    void setVolumes(float master, float effects, float music = 1);
    float busGain(AudioBus bus) const;

    // Captioned sounds heard recently (quieter than `kHeardGain` at the listener: not heard). A
    // sound repeated by the same source refreshes its line.
    static constexpr float kHeardGain = 0.05f;
    const std::vector<HeardSound>& heard() const { return heard_; }
    void noteHeard(const AudioSource& s, const AudioClip& clip, float gain, vec3 position, bool positional);

private:
    World& world_;
    std::unique_ptr<AudioBackend> backend_;
    std::vector<AudioSource*> sources_;
    std::vector<AudioListener*> listeners_;
    std::vector<HeardSound> heard_;
    float master_ = 1, effects_ = 1, music_ = 1;
    bool dirty_ = false;
};

class AudioSource : public Component {
public:
    AssetRef<AudioClip> clip;
    FIELDS(AudioSource, clip, volume, pitch, loop, playOnAwake, spatialBlend, minDistance, maxDistance, mute)
    OPERATIONS(play, stop)
    ~AudioSource() override;

    float getVolume() const;
    void setVolume(float v);
    float getPitch() const { return pitch; }
    void setPitch(float p) { pitch = p; }
    bool getLoop() const { return loop; }
    void setLoop(bool l);
    bool getPlayOnAwake() const { return playOnAwake; }
    void setPlayOnAwake(bool p) { playOnAwake = p; }
    float getSpatialBlend() const { return spatialBlend; }
    void setSpatialBlend(float b) { spatialBlend = b; }
    void setDistances(float minD, float maxD) { minDistance = minD; maxDistance = maxD; }
    bool getMute() const { return mute; }
    void setMute(bool m) { mute = m; }
    AudioBus bus() const { return bus_; }
    void setBus(AudioBus b) { bus_ = b; }

    // From the start of `clip`.
    void play();
    // Plays `c` once over whatever is playing; the source's own clip is left alone.
    void playOneShot(const AssetRef<AudioClip>& c, float volumeScale = 1);
    void playOneShot(const std::shared_ptr<AudioClip>& c, float volumeScale = 1);
    void stop();  // the own clip and every one-shot
    bool isPlaying() const;
    bool isPlayingClip() const { return main_.active; }  // the own clip only
    // Seconds into the own clip (0 when it is not playing).
    float time() const;

    void onEnable() override;
    void onDisable() override;
    void dumpState(nlohmann::json& out) const override;

private:
    friend class Audio;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool playOnAwake = false;
    float spatialBlend = 0;
    float minDistance = 1;
    float maxDistance = 500;
    bool mute = false;
    AudioBus bus_ = AudioBus::Effects;

    struct Voice {
        std::shared_ptr<AudioClip> clip;
        double time = 0;
        float scale = 1;
        bool loop = false, fresh = true, active = false;
        int id = 0;
    };
    Audio* audio();
    VoiceParams params(const Voice& v, vec3 listenerPos, quat listenerRot) const;
    void start(Voice& v);
    void end(Voice& v);
    // Advances the voices by real seconds; called by Audio.
    void advance(double dt, vec3 listenerPos, quat listenerRot);

    Voice main_;
    std::vector<Voice> shots_;
    bool joined_ = false;
};

class AudioListener : public Component {
public:
    FIELDS(AudioListener)
    void onEnable() override;
    void onDisable() override;
};

}  // namespace engine
