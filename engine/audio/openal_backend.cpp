// OpenALBackend: voices on a pool of OpenAL sources, one 16-bit buffer per clip.
#include <AL/al.h>
#include <AL/alc.h>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <vector>

#include "engine/audio/backend.h"
#include "engine/audio/clip.h"
#include "engine/core/log.h"

namespace engine {

namespace {

// Plays clips through OpenAL as voices placed around the listener. openOpenAL() hushes the sound
// libraries, opens the default device, makes a context current and hands both to the backend,
// which creates its pool of sources in that context. play() turns a clip into a cached device
// buffer, takes a free source and returns its index plus one as the voice number; update() and
// stop() find the source again by that number. A source stays taken until stop() gives it back, so
// a voice that has played out must be stopped too.
constexpr int kMaxVoices = 48;

class OpenALBackend final : public AudioBackend {
public:
    OpenALBackend(ALCdevice* dev, ALCcontext* ctx) : dev_(dev), ctx_(ctx) {
        // We attenuate ourselves and pass listener-relative directions.
        alDistanceModel(AL_NONE);
        // A device may grant fewer sources than this. The loop keeps what it got, and the size of
        // the pool is then the real limit.
        for (int i = 0; i < kMaxVoices; ++i) {
            ALuint s = 0;
            alGenSources(1, &s);
            if (alGetError() != AL_NO_ERROR) break;
            alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
            sources_.push_back(s);
        }
        busy_.assign(sources_.size(), false);
    }
    // Sources go before buffers, because OpenAL will not delete a buffer that is still attached to
    // a source. The context is released before it is destroyed, and the device it lives on closes
    // last.
    ~OpenALBackend() override {
        for (auto s : sources_) {
            alSourceStop(s);
            alSourcei(s, AL_BUFFER, 0);
        }
        if (!sources_.empty()) alDeleteSources(ALsizei(sources_.size()), sources_.data());
        for (auto& [clip, b] : buffers_) alDeleteBuffers(1, &b.id);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(ctx_);
        alcCloseDevice(dev_);
    }
    const char* name() const override { return "OpenAL"; }

    int play(const std::shared_ptr<AudioClip>& clip, const VoiceParams& p, bool loop, float offset) override {
        // A return of 0 means no voice. Asking for emptiness does not make pending samples;
        // buffer() does that when it reads them.
        if (!clip || clip->samples.empty()) return 0;
        ALuint buf = buffer(clip);
        if (!buf) return 0;
        // Reuse sources the device has finished with.
        int slot = -1;
        for (size_t i = 0; i < sources_.size(); ++i) {
            if (!busy_[i]) { slot = int(i); break; }
        }
        if (slot < 0) {
            logOnce(LogLevel::Warn, "audio: more than ", sources_.size(), " sounds at once; the extra ones are not heard");
            return 0;
        }
        const ALuint s = sources_[size_t(slot)];
        alSourceStop(s);
        alSourcei(s, AL_BUFFER, ALint(buf));
        alSourcei(s, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        apply(s, p);
        if (offset > 0) alSourcef(s, AL_SEC_OFFSET, offset);
        alSourcePlay(s);
        busy_[size_t(slot)] = true;
        return slot + 1;
    }
    void update(int voice, const VoiceParams& p) override {
        // Voice numbers start at 1, so the 0 of a failed play() is ignored here and in stop().
        if (voice < 1 || voice > int(sources_.size())) return;
        apply(sources_[size_t(voice - 1)], p);
    }
    void stop(int voice) override {
        if (voice < 1 || voice > int(sources_.size())) return;
        const ALuint s = sources_[size_t(voice - 1)];
        alSourceStop(s);
        alSourcei(s, AL_BUFFER, 0);
        busy_[size_t(voice - 1)] = false;
    }

private:
    struct Buffer {
        ALuint id = 0;
        std::shared_ptr<AudioClip> keep;  // the pointer key stays unique while the buffer lives
    };
    // Converts a clip once and keeps the result until the backend is destroyed. The key is the
    // clip's address, so samples changed after the first play are not picked up.
    ALuint buffer(const std::shared_ptr<AudioClip>& clip) {
        auto it = buffers_.find(clip.get());
        if (it != buffers_.end()) return it->second.id;
        std::vector<int16_t> pcm(clip->samples.size());
        // Clamping first keeps the product within 16 bits: 0.5 becomes 16384, and 1.7 becomes
        // 32767 instead of wrapping round.
        for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = int16_t(std::lround(std::clamp(clip->samples[i], -1.f, 1.f) * 32767.f));
        ALuint b = 0;
        alGenBuffers(1, &b);
        alBufferData(b, AL_FORMAT_MONO16, pcm.data(), ALsizei(pcm.size() * sizeof(int16_t)), AudioClip::kSampleRate);
        if (alGetError() != AL_NO_ERROR) {
            logOnce(LogLevel::Error, "audio: OpenAL refused the sound \"", clip->name, "\"");
            if (b) alDeleteBuffers(1, &b);
            return 0;
        }
        buffers_[clip.get()] = {b, clip};
        return b;
    }
    // Used both at the start of a voice and for later changes. Gain is kept from going below 0,
    // which OpenAL rejects, and a pitch of 0 is raised to 0.01.
    static void apply(ALuint s, const VoiceParams& p) {
        alSourcef(s, AL_GAIN, std::max(p.gain, 0.f));
        alSourcef(s, AL_PITCH, std::clamp(p.pitch, 0.01f, 8.f));
        // OpenAL is right-handed with the listener looking down -z.
        alSource3f(s, AL_POSITION, p.direction.x, p.direction.y, -p.direction.z);
    }

    ALCdevice* dev_;
    ALCcontext* ctx_;
    std::vector<ALuint> sources_;
    std::vector<bool> busy_;
    std::map<const AudioClip*, Buffer> buffers_;
};

// A machine without a sound card would otherwise print a dozen lines from ALSA and OpenAL before
// our one message. ALSA is loaded here (OpenAL's own dlopen then finds the same copy) only to
// give it a silent error handler; a user's ALSOFT_LOGLEVEL still wins.
void alsaQuietHandler(const char*, int, const char*, int, const char*, ...) {}

void quietSoundLibraries() {
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    // The handle is static and never closed, so ALSA stays loaded with the silent handler in
    // place.
    static void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_GLOBAL);
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    if (auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"))) set(&alsaQuietHandler);
}

}  // namespace

// Writes `why` only when it returns null. Each failure path releases what was opened so far; on
// success the backend owns the device and the context.
std::unique_ptr<AudioBackend> openOpenAL(std::string& why) {
    quietSoundLibraries();
    ALCdevice* dev = alcOpenDevice(nullptr);
    if (!dev) {
        why = "no sound device could be opened";
        return nullptr;
    }
    ALCcontext* ctx = alcCreateContext(dev, nullptr);
    if (!ctx || !alcMakeContextCurrent(ctx)) {
        if (ctx) alcDestroyContext(ctx);
        alcCloseDevice(dev);
        why = "the sound device gave no OpenAL context";
        return nullptr;
    }
    const ALCchar* spec = alcGetString(dev, ALC_DEVICE_SPECIFIER);
    logInfo("audio: OpenAL on \"", spec ? spec : "?", "\"");
    return std::make_unique<OpenALBackend>(dev, ctx);
}

}  // namespace engine
