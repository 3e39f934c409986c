// Audio: voice timing, attenuation, the listener, (the app chooses the backend).
#include "engine/audio/audio.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/object.h"

namespace engine {

// Plays clips through voices whose end is decided here by the clock, not by the backend. play()
// and playOneShot() hand a voice to start(), which registers the source, works out gain and
// direction from the listener, asks the backend for a voice id and notes a caption. In each Render
// phase Audio calls advance() on its sources, which moves voice times on, ends finished voices and
// sends new parameters for the rest. Audio and its sources refer to each other, so joined_ must
// stay in step with the source list whichever side is destroyed first.
REGISTER_COMPONENT(AudioSource)
REGISTER_COMPONENT(AudioListener)

// --- Audio ----------------------------------------------------------------------------------

Audio::Audio(World& world, std::unique_ptr<AudioBackend> backend) : world_(world), backend_(std::move(backend)) {
    // A missing backend becomes a silent one, so code that goes through backend() need not test
    // for it.
    if (!backend_) backend_ = std::make_unique<SilentBackend>();
    if (!world.assetsDir().empty()) SoundLibrary::setDirectory(world.assetsDir() + "/sounds");
}

Audio::~Audio() {
    // Sources outliving the subsystem (a world torn down) must not reach back into it.
    for (auto* s : sources_)
        if (s) {
            // With joined_ cleared, ~AudioSource() skips its call to remove(). The voices are
            // dropped without end(), which would look up the subsystem being destroyed.
            s->joined_ = false;
            s->main_ = {};
            s->shots_.clear();
        }
}

void Audio::add(AudioSource* s) {
    if (std::find(sources_.begin(), sources_.end(), s) == sources_.end()) sources_.push_back(s);
}

void Audio::remove(AudioSource* s) {
    // The slot is nulled, not erased, so indices held by the loop in phase() stay right; the next
    // Render phase drops the nulls. A source that returns before then gets a new slot at the end.
    for (auto& p : sources_)
        if (p == s) { p = nullptr; dirty_ = true; }
}

void Audio::addListener(AudioListener* l) {
    // Removing first moves a listener that is added again to the back, where listener() picks it.
    // The one added last hears; when it leaves, the one before it takes over.
    removeListener(l);
    listeners_.push_back(l);
}

void Audio::removeListener(AudioListener* l) { listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), l), listeners_.end()); }

AudioListener* Audio::listener() const { return listeners_.empty() ? nullptr : listeners_.back(); }

void Audio::listenerPose(vec3& position, quat& rotation) const {
    if (AudioListener* l = listener()) {
        position = l->object()->position();
        rotation = l->object()->rotation();
    } else {
        position = vec3(0);
        rotation = quat(1, 0, 0, 0);
    }
}

void Audio::setVolumes(float master, float effects, float music) {
    // A value that is not finite counts as full volume; others are clamped, so 1.5 becomes 1 and
    // -0.2 becomes 0.
    auto unit = [](float v) { return std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 1.f; };
    master_ = unit(master);
    effects_ = unit(effects);
    music_ = unit(music);
}

float Audio::busGain(AudioBus bus) const { return master_ * (bus == AudioBus::Music ? music_ : effects_); }

void Audio::noteHeard(const AudioSource& s, const AudioClip& clip, float gain, vec3 position, bool positional) {
    if (!clip.caption || gain < kHeardGain) return;
    // Shown for the sound's length, and long enough to read.
    constexpr double kMinShown = 2.0;
    const double now = world_.time().unscaledTime();
    // At time 10 a clip of 0.5 s is shown until 12, one of 3 s until 13.
    const double until = now + std::max(kMinShown, double(clip.length()));
    // The same caption from the same object refreshes its entry instead of adding a second, and
    // its end time never moves earlier.
    for (HeardSound& h : heard_)
        if (h.source == s.object() && h.caption.english == clip.caption->english) {
            h.position = position;
            h.positional = positional;
            h.gain = gain;
            h.heardAt = now;
            h.until = std::max(h.until, until);
            return;
        }
    heard_.push_back({*clip.caption, s.object(), position, positional, gain, now, until});
}

void Audio::phase(Phase p) {
    // After the late steps, so the listener has followed the camera this frame.
    if (p != Phase::Render) return;
    if (dirty_) {
        sources_.erase(std::remove(sources_.begin(), sources_.end(), nullptr), sources_.end());
        dirty_ = false;
    }
    vec3 lp;
    quat lr;
    listenerPose(lp, lr);
    const double dt = world_.time().unscaledDeltaTime();
    const double now = world_.time().unscaledTime();
    heard_.erase(std::remove_if(heard_.begin(), heard_.end(), [&](const HeardSound& h) { return h.until <= now; }), heard_.end());
    // The count is taken up front, so a source that joins during the loop waits for the next
    // frame. Indexing also survives the list growing, which iterators would not.
    const size_t n = sources_.size();
    for (size_t i = 0; i < n && i < sources_.size(); ++i)
        if (AudioSource* s = sources_[i]) s->advance(dt, lp, lr);
}

// --- AudioSource ----------------------------------------------------------------------------

AudioSource::~AudioSource() {
    if (joined_ && object())
        if (Audio* a = object()->world().subsystem<Audio>()) a->remove(this);
}

float AudioSource::getVolume() const { return std::clamp(volume, 0.f, 1.f); }
void AudioSource::setVolume(float v) { volume = std::clamp(v, 0.f, 1.f); }

void AudioSource::setLoop(bool l) {
    loop = l;
    main_.loop = l;
}

Audio* AudioSource::audio() {
    Audio* a = world().subsystem<Audio>();
    if (!a) logOnce(LogLevel::Error, "this world has no audio subsystem: sounds of ", object()->path(), " do not play");
    return a;
}

VoiceParams AudioSource::params(const Voice& v, vec3 lp, quat lr) const {
    VoiceParams p;
    p.pitch = pitch;
    const float blend = std::clamp(spatialBlend, 0.f, 1.f);
    float atten = 1;
    if (blend > 0) {
        const vec3 d = object()->position() - lp;
        const float dist = glm::length(d);
        // Keeps the nearer limit above zero and the farther one no smaller than it, as the
        // division and std::clamp below require.
        const float lo = std::max(minDistance, 1e-3f), hi = std::max(maxDistance, lo);
        // Inverse falloff between the two limits: with 1 and 10, a distance of 4 gives 0.25 and 20
        // gives 0.1, so distance alone never silences a sound. At a blend of 0.5 the 0.25 becomes
        // 0.5 + 0.5 * 0.25 = 0.625 in the gain.
        atten = lo / std::clamp(dist, lo, hi);
        // The offset is turned into the listener's own axes and shortened by the blend. Almost on
        // top of the listener it is zero, which avoids dividing by a vanishing distance.
        p.direction = dist > 1e-5f ? glm::inverse(lr) * (d / dist) * blend : vec3(0);
    }
    const Audio* a = const_cast<AudioSource*>(this)->world().subsystem<Audio>();
    p.gain = mute ? 0.f : getVolume() * v.scale * (1 - blend + blend * atten) * (a ? a->busGain(bus_) : 1.f);
    return p;
}

// Expects clip, loop and scale to be set already; everything that belongs to one playing is reset
// here.
void AudioSource::start(Voice& v) {
    v.time = 0;
    v.fresh = true;
    v.active = true;
    v.id = 0;
    Audio* a = audio();
    if (!a) return;
    if (!joined_) {
        a->add(this);
        joined_ = true;
    }
    vec3 lp;
    quat lr;
    a->listenerPose(lp, lr);
    const VoiceParams p = params(v, lp, lr);
    v.id = a->backend().play(v.clip, p, v.loop, 0);
    // Heard as loud as it reaches the player before the volume options, which are not hearing.
    const float busGain = a->busGain(bus_);
    // Takes the bus gain out again: a volume of 0.5 on a bus at 0.2 reaches the backend as 0.1 but
    // is noted as 0.5.
    if (v.clip) a->noteHeard(*this, *v.clip, busGain > 0 ? p.gain / busGain : p.gain, object()->position(), spatialBlend > 0);
}

void AudioSource::end(Voice& v) {
    // An id of 0 means there is no backend voice to stop. Clearing both fields makes a second call
    // do nothing.
    if (v.active && v.id)
        if (Audio* a = world().subsystem<Audio>()) a->backend().stop(v.id);
    v.active = false;
    v.id = 0;
}

void AudioSource::play() {
    if (!enabled() || !object()->activeInHierarchy()) {
        logOnce(LogLevel::Warn, "audio source on ", object()->path(), " is inactive or disabled; play() does nothing");
        return;
    }
    // Ends the main voice before the clip is checked, so play() without a clip still stops what
    // was playing. One-shots go on.
    end(main_);
    if (!clip) {
        logOnce(LogLevel::Warn, "audio source on ", object()->path(), " has no clip to play");
        return;
    }
    main_.clip = clip.ptr;
    main_.loop = loop;
    main_.scale = 1;
    start(main_);
}

void AudioSource::playOneShot(const AssetRef<AudioClip>& c, float volumeScale) { playOneShot(c.ptr, volumeScale); }

void AudioSource::playOneShot(const std::shared_ptr<AudioClip>& c, float volumeScale) {
    if (!enabled() || !object()->activeInHierarchy()) {
        logOnce(LogLevel::Warn, "audio source on ", object()->path(), " is inactive or disabled; playOneShot() does nothing");
        return;
    }
    if (!c) {
        logOnce(LogLevel::Warn, "audio source on ", object()->path(), ": one-shot with no clip");
        return;
    }
    Voice v;
    v.clip = c;
    v.scale = std::max(volumeScale, 0.f);
    // Stored before it is started, because start() writes the id and state into the voice it is
    // given, and those must land in the list's copy.
    shots_.push_back(std::move(v));
    start(shots_.back());
}

void AudioSource::stop() {
    end(main_);
    for (auto& v : shots_) end(v);
    shots_.clear();
}

bool AudioSource::isPlaying() const {
    if (main_.active) return true;
    for (auto& v : shots_)
        if (v.active) return true;
    return false;
}

float AudioSource::time() const { return main_.active ? float(main_.time) : 0.f; }

void AudioSource::advance(double dt, vec3 lp, quat lr) {
    Audio* a = world().subsystem<Audio>();
    auto step = [&](Voice& v) {
        if (!v.active) return;
        const double len = v.clip ? v.clip->length() : 0.0;
        // The first step adds no time, so a voice is not charged for the frame it began in: with
        // dt 0.02 and pitch 1 its time is 0 after the first step and 0.02 after the second.
        if (v.fresh) v.fresh = false;
        else v.time += dt * std::max(pitch, 0.f);
        // Looping wraps the time, so 2.5 s in a 2 s clip becomes 0.5. A missing or empty clip has
        // no length to wrap by and ends at once, looping or not.
        if (v.loop && len > 0) v.time = std::fmod(v.time, len);
        else if (v.time >= len - 1e-9) {
            end(v);
            return;
        }
        if (a && v.id) a->backend().update(v.id, params(v, lp, lr));
    };
    step(main_);
    for (auto& v : shots_) step(v);
    // Finished shots are erased only after all have been stepped, as erasing inside the loop would
    // break its iteration.
    shots_.erase(std::remove_if(shots_.begin(), shots_.end(), [](const Voice& v) { return !v.active; }), shots_.end());
}

void AudioSource::onEnable() {
    // Brings a value written straight to the field into the range 0 to 1.
    volume = getVolume();
    if (Audio* a = world().subsystem<Audio>()) {
        a->add(this);
        joined_ = true;
    }
    if (playOnAwake && clip) play();
}

void AudioSource::onDisable() {
    stop();
    if (Audio* a = world().subsystem<Audio>()) a->remove(this);
    joined_ = false;
}

void AudioSource::dumpState(nlohmann::json& out) const {
    // True for one-shots too, while clipPlaying covers the main voice alone; clip and time are
    // written only when that voice is active.
    out["playing"] = isPlaying();
    out["clipPlaying"] = main_.active;
    if (main_.active) {
        out["clip"] = main_.clip ? main_.clip->name : "";
        out["time"] = main_.time;
    }
    nlohmann::json shots = nlohmann::json::array();
    for (auto& v : shots_)
        if (v.active) shots.push_back({{"clip", v.clip ? v.clip->name : ""}, {"time", v.time}});
    out["oneShots"] = std::move(shots);
}

// --- AudioListener --------------------------------------------------------------------------

void AudioListener::onEnable() {
    if (Audio* a = world().subsystem<Audio>()) a->addListener(this);
}

void AudioListener::onDisable() {
    if (Audio* a = world().subsystem<Audio>()) a->removeListener(this);
}

}  // namespace engine
