// Animation: clip states, fades, the per-frame step and its events.
#include "engine/anim/animation.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/object.h"

namespace engine {

// Plays named clips on one object and blends those that overlap during a fade. The clips list is
// the scene data, while states_ caches the playback state of each clip and is brought up to date
// before lookups. Play, cross-fade and stop requests set flags, weights and fade rates; animate
// then moves weight and time, hands the playing clips to blender_, applies the pose once and sends
// the collected events last. Enabling joins the component to the animation step and disabling
// takes it out.
REGISTER_COMPONENT(Animation)

// Clip assets are named scene-wide, so two figures whose rules ask for the same clip name ("idle",
// "walk") name their own as "Owner::idle"; the player knows each clip by the part after "::".
static std::string_view playName(const std::string& asset) {
    // The last separator counts, so "A::B::idle" gives "idle". The result is a view into asset and
    // must not outlive it.
    const size_t p = asset.rfind("::");
    return p == std::string::npos ? std::string_view(asset) : std::string_view(asset).substr(p + 2);
}

// Rebuilds states_ when the count, order, names or pointers of clips no longer match it. A rebuild
// invalidates State pointers and name references taken earlier. A change to speeds alone is not
// noticed, since the comparison looks at clips.
void Animation::syncStates() const {
    bool same = states_.size() == clips.size();
    for (size_t i = 0; same && i < clips.size(); ++i) same = states_[i].inst.clip == clips[i].ptr && states_[i].name == playName(clips[i].name);
    if (same) return;
    std::vector<State> next;
    next.reserve(clips.size());
    for (auto& c : clips) {
        State s;
        s.name = std::string(playName(c.name));
        s.inst.clip = c.ptr;
        for (auto& sp : speeds)
            if (sp.clip == s.name) s.speed = sp.speed;
        // A clip that is still listed keeps its old state whole, so its time, its weight and a
        // speed given by setSpeed survive the rebuild and win over the speeds entry.
        for (auto& old : states_)
            if (old.name == s.name && old.inst.clip == c.ptr) { s = std::move(old); break; }
        next.push_back(std::move(s));
    }
    states_ = std::move(next);
}

// States with a null clip pointer are skipped, so callers can use inst.clip of a found state
// without a check.
const Animation::State* Animation::findState(std::string_view clip) const {
    syncStates();
    for (auto& s : states_)
        if (s.name == clip && s.inst.clip) return &s;
    return nullptr;
}

Animation::State* Animation::state(std::string_view clip, bool report) {
    auto* s = const_cast<State*>(findState(clip));
    if (!s && report)
        logOnce(LogLevel::Warn, "animation on ", object() ? object()->path() : std::string("?"), " has no clip \"", std::string(clip),
                "\"; nothing plays");
    return s;
}

const std::string& Animation::defaultClipName() const {
    if (!defaultClip.empty() || clips.empty()) return defaultClip;
    // The list is not empty here, so after the sync front() exists. The returned reference lasts
    // until the next rebuild.
    syncStates();
    return states_.front().name;
}

bool Animation::hasClip(std::string_view clip) const { return findState(clip) != nullptr; }

bool Animation::play() {
    const std::string& d = defaultClipName();
    if (d.empty()) {
        logOnce(LogLevel::Warn, "animation on ", object()->path(), " has no default clip to play");
        return false;
    }
    return play(d);
}

bool Animation::play(std::string_view clip) {
    State* target = state(clip, true);
    if (!target) return false;
    for (auto& s : states_) {
        if (&s == target) continue;
        s.playing = false;
        s.weight = 0;
        s.fadeRate = 0;
    }
    // A target that is fading out still counts as playing, so it keeps its time and jumps back to
    // full weight.
    if (!target->playing) target->inst.restart();
    target->playing = true;
    target->weight = 1;
    target->fadeRate = 0;
    return true;
}

bool Animation::crossFade(std::string_view clip, float fadeTime) {
    if (fadeTime <= 0) return play(clip);
    State* target = state(clip, true);
    if (!target) return false;
    bool others = false;
    // Rates are per second and start from the present weight: with fadeTime 0.5 the rate is -2, so
    // a clip at weight 1 is gone after 0.5 s and one at 0.5 after 0.25 s.
    for (auto& s : states_) {
        if (&s == target || !s.playing) continue;
        s.fadeRate = -1.f / fadeTime;
        others = true;
    }
    // A stopped target starts at weight 0 if there is something to fade from, otherwise at 1. A
    // target caught fading out at 0.4 rises again from 0.4.
    if (!target->playing) {
        target->inst.restart();
        target->playing = true;
        target->weight = others ? 0.f : 1.f;
    }
    target->fadeRate = target->weight < 1 ? 1.f / fadeTime : 0.f;
    return true;
}

void Animation::setSpeed(std::string_view clip, float speed) {
    if (State* s = state(clip, true)) s->speed = speed;
}

float Animation::speed(std::string_view clip) const {
    const State* s = findState(clip);
    return s ? s->speed : 0.f;
}

bool Animation::isPlaying(std::string_view clip) const {
    const State* s = findState(clip);
    return s && s->playing;
}

bool Animation::isPlaying() const {
    syncStates();
    for (auto& s : states_)
        if (s.playing) return true;
    return false;
}

void Animation::stop() {
    syncStates();
    for (auto& s : states_) {
        s.playing = false;
        s.weight = 0;
        s.fadeRate = 0;
    }
}

void Animation::stop(std::string_view clip) {
    if (State* s = state(clip, true)) {
        s->playing = false;
        s->weight = 0;
        s->fadeRate = 0;
    }
}

float Animation::clipLength(std::string_view clip) const {
    const State* s = findState(clip);
    return s ? s->inst.clip->length : 0.f;
}

float Animation::clipTime(std::string_view clip) const {
    const State* s = findState(clip);
    return s && s->playing ? s->inst.clip->localTime(s->inst.time) : 0.f;
}

void Animation::onEnable() {
    joinAnimation();
    if (playAutomatically && !defaultClipName().empty()) {
        // play() does not rewind a clip marked as playing, so stopping first makes the default
        // clip start at its beginning.
        stop();
        play();
    }
}

void Animation::onDisable() {
    leaveAnimation();
    stop();
}

void Animation::afterClone(const Component& original) {
    // Speeds set by code on the template carry over to the copy.
    auto& o = static_cast<const Animation&>(original);
    o.syncStates();
    syncStates();
    // States are matched by name; one without a counterpart in the original keeps its own speed.
    for (auto& s : states_)
        if (const State* src = o.findState(s.name)) s.speed = src->speed;
}

void Animation::animate(float dt) {
    Object& owner = *object();
    events_.clear();
    bool any = false;
    syncStates();
    for (auto& s : states_) {
        if (!s.playing) continue;
        if (s.fadeRate != 0) {
            s.weight = std::clamp(s.weight + s.fadeRate * dt, 0.f, 1.f);
            // A clip that has faded out leaves before it is advanced or blended, so it has no part
            // in this frame's pose.
            if (s.fadeRate < 0 && s.weight <= 0) {
                s.playing = false;
                s.fadeRate = 0;
                continue;
            }
            if (s.fadeRate > 0 && s.weight >= 1) s.fadeRate = 0;
        }
        const bool ended = s.inst.advance(double(dt) * s.speed, owner, s.fadeRate < 0 ? nullptr : &events_);
        // The pose is added before the ended check, so a clip's final step still shows. The floor
        // keeps the weight above zero when a fade starts with dt at 0.
        blender_.add(s.inst, owner, std::max(s.weight, 1e-4f));
        any = true;
        if (ended) {
            s.playing = false;
            s.weight = 0;
            s.fadeRate = 0;
        }
    }
    if (any) blender_.apply();
    if (events_.empty()) return;
    // Events may start clips or sequences; take them out first so that nothing here is disturbed.
    auto fired = std::move(events_);
    events_.clear();
    // Events of several clips are merged by order; equal ones stay in the sequence in which their
    // clips were stepped.
    std::stable_sort(fired.begin(), fired.end(), [](auto& a, auto& b) { return a.order < b.order; });
    for (auto& e : fired) {
        // An earlier event in this loop may have destroyed the target, so it is checked right
        // before the send.
        Object* o = e.target.get();
        if (!o || o->destroyed()) continue;
        if (!o->sendMessage(e.function))
            logOnce(LogLevel::Warn, "clip event \"", e.function, "\": no component of ", o->path(), " has that operation");
    }
}

void Animation::dumpState(nlohmann::json& out) const {
    syncStates();
    nlohmann::json playing = nlohmann::json::array();
    for (auto& s : states_) {
        if (!s.playing) continue;
        playing.push_back({{"clip", s.name}, {"time", s.inst.clip->localTime(s.inst.time)}, {"speed", s.speed}, {"weight", s.weight}});
    }
    out["playing"] = std::move(playing);
}

}  // namespace engine
