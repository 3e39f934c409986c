// AudioBackend: what the audio subsystem asks of a sound device (voices that play a clip with a
// gain, pitch and direction); SilentBackend, which plays nothing; openOpenAL(), the real device.
// Timing (is-playing, time) is kept by the subsystem, not the backend, so both behave alike.
#pragma once
#include <memory>
#include <string>

#include "engine/core/math.h"

namespace engine {

class AudioClip;

struct VoiceParams {
    float gain = 1;
    float pitch = 1;
    // Listener-relative direction scaled by the source's spatial blend (+x right, +y up, +z
    // ahead); zero is centred. Distance attenuation is already in `gain`.
    vec3 direction{0};
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;
    // Starts a voice `offset` seconds into the clip; returns its id (0: none could be had).
    virtual int play(const std::shared_ptr<AudioClip>& clip, const VoiceParams& p, bool loop, float offset) = 0;
    virtual void update(int voice, const VoiceParams& p) = 0;
    virtual void stop(int voice) = 0;
};

class SilentBackend final : public AudioBackend {
public:
    const char* name() const override { return "silent"; }
    int play(const std::shared_ptr<AudioClip>&, const VoiceParams&, bool, float) override { return ++next_; }
    void update(int, const VoiceParams&) override {}
    void stop(int) override {}

private:
    int next_ = 0;
};

// The OpenAL Soft device, or null with the reason in `why` (no device, no context).
std::unique_ptr<AudioBackend> openOpenAL(std::string& why);

}  // namespace engine
