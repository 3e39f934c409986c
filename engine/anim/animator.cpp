// Animator: state choice, fades between states, blends and their events.
#include "engine/anim/animator.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/object.h"

namespace engine {

// Picks a state from the parameter values at each step and plays its clip or blend, fading from
// the state before it. animate calls choose, and a changed result goes through enter, which moves
// current_ to previous_ and fills a new layer. step then advances each layer and adds its clips to
// blender_, whose pose is applied once before events are sent. Parameter setters take effect at
// the next animate. Layers refer to states by index, so states must not be reordered or shortened
// while a layer uses them.
REGISTER_COMPONENT(Animator)

const std::vector<std::pair<int, const char*>>& EnumNames<AnimatorTest>::get() {
    static const std::vector<std::pair<int, const char*>> n{{int(AnimatorTest::True), "true"},
                                                            {int(AnimatorTest::False), "false"},
                                                            {int(AnimatorTest::Greater), "greater"},
                                                            {int(AnimatorTest::Less), "less"},
                                                            {int(AnimatorTest::Trigger), "trigger"}};
    return n;
}

// A name not yet listed is appended, so code can set parameters that the scene file does not
// declare.
void Animator::setFloat(std::string_view name, float v) {
    for (auto& p : parameters)
        if (p.name == name) { p.value = v; return; }
    parameters.push_back({std::string(name), v});
}

// An unknown name reads as 0, so a "true" test on it fails and a "false" test passes.
float Animator::getFloat(std::string_view name) const {
    for (auto& p : parameters)
        if (p.name == name) return p.value;
    return 0;
}

std::string Animator::currentState() const {
    if (current_.state >= 0 && current_.state < int(states.size())) return states[size_t(current_.state)].name;
    return "";
}

std::shared_ptr<AnimationClip> Animator::clipNamed(const std::string& name) const {
    for (auto& c : clips)
        if (c.name == name) return c.ptr;
    if (!name.empty()) logOnce(LogLevel::Warn, "animator on ", object()->path(), " has no clip \"", name, "\"");
    return nullptr;
}

// Conditions are joined by "and", and the search ends at the first match, so states placed after
// one without conditions are not reached. The result -1 selects the default clip.
int Animator::choose() const {
    for (size_t i = 0; i < states.size(); ++i) {
        bool ok = true;
        for (auto& c : states[i].conditions) {
            const float v = getFloat(c.parameter);
            switch (c.test) {
            case AnimatorTest::True:
            // A trigger is just read here and cleared in enter, so it stays set if an earlier
            // state that does not use it wins.
            case AnimatorTest::Trigger: ok = v > 0.5f; break;
            case AnimatorTest::False: ok = v <= 0.5f; break;
            // Both comparisons are strict: a parameter equal to the value passes neither "greater"
            // nor "less".
            case AnimatorTest::Greater: ok = v > c.value; break;
            case AnimatorTest::Less: ok = v < c.value; break;
            }
            if (!ok) break;
        }
        if (ok) return int(i);
    }
    return -1;
}

void Animator::enter(int s) {
    // One outgoing layer is kept. A change in the middle of a fade drops the older layer at once,
    // and the one leaving now fades from the weight it had reached.
    previous_ = std::move(current_);
    current_ = Layer{};
    current_.state = s;
    // With nothing playing before (-2) or no fade time, the new layer starts at full weight and
    // the outgoing one is cleared.
    current_.weight = previous_.state == -2 || fadeTime <= 0 ? 1.f : 0.f;
    if (current_.weight >= 1) previous_ = Layer{};
    // A missing clip still takes a slot, with a null pointer, so that insts and st.blend keep
    // matching by index.
    auto addClip = [&](const std::string& name) {
        ClipInstance inst;
        inst.clip = clipNamed(name);
        current_.insts.push_back(std::move(inst));
    };
    if (s < 0) addClip(defaultClip);
    else {
        const AnimatorState& st = states[size_t(s)];
        if (st.blend.empty()) addClip(st.clip);
        else for (auto& b : st.blend) addClip(b.clip);
        for (auto& c : st.conditions)
            if (c.test == AnimatorTest::Trigger) setBool(c.parameter, false);
    }
    // A single clip keeps this weight of 1, because computeBlend leaves layers with fewer than two
    // instances alone.
    current_.blendWeights.assign(current_.insts.size(), 1.f);
}

void Animator::computeBlend(Layer& l) const {
    if (l.state < 0 || l.insts.size() < 2) return;
    const AnimatorState& st = states[size_t(l.state)];
    if (st.blend.size() != l.insts.size()) return;
    const float x = getFloat(st.blendParameter);
    std::fill(l.blendWeights.begin(), l.blendWeights.end(), 0.f);
    // Points in the order written; clamp outside their range, linear between neighbours.
    std::vector<size_t> order(st.blend.size());
    // Indices are sorted instead of the points, so weights can be written in the order of insts.
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return st.blend[a].at < st.blend[b].at; });
    if (x <= st.blend[order.front()].at) { l.blendWeights[order.front()] = 1; return; }
    if (x >= st.blend[order.back()].at) { l.blendWeights[order.back()] = 1; return; }
    for (size_t k = 0; k + 1 < order.size(); ++k) {
        const float a = st.blend[order[k]].at, b = st.blend[order[k + 1]].at;
        if (x >= a && x <= b) {
            // With points at 0 and 2 and x at 0.5, f is 0.25 and the weights are 0.75 and 0.25.
            // The guard avoids a division by zero when two points share a position.
            const float f = b > a ? (x - a) / (b - a) : 0.f;
            l.blendWeights[order[k]] = 1 - f;
            l.blendWeights[order[k + 1]] = f;
            return;
        }
    }
}

void Animator::step(Layer& l, float dt, bool fireEvents) {
    if (l.insts.empty()) return;
    Object& owner = *object();
    computeBlend(l);
    const float stateSpeed = l.state >= 0 ? states[size_t(l.state)].speed : 1.f;
    const double clipDt = double(dt) * speed * stateSpeed;
    // Blends share one normalised time: each clip moves by its share of the blended length.
    double blendedLength = 0;
    size_t strongest = 0;
    for (size_t i = 0; i < l.insts.size(); ++i) {
        if (l.insts[i].clip) blendedLength += l.blendWeights[i] * l.insts[i].clip->length;
        // On equal weights the earlier clip stays the strongest.
        if (l.blendWeights[i] > l.blendWeights[strongest]) strongest = i;
    }
    for (size_t i = 0; i < l.insts.size(); ++i) {
        auto& inst = l.insts[i];
        if (!inst.clip) continue;
        double d = clipDt;
        // For clips of 1 s and 2 s at weight 0.5 each, the blended length is 1.5 s. A step of 0.3
        // s moves them by 0.2 s and 0.4 s, a fifth of each length, so they stay in phase.
        if (l.insts.size() > 1 && blendedLength > 1e-6) d = clipDt * inst.clip->length / blendedLength;
        // Clips that play once hold their end inside a state.
        if (inst.clip->wrap == WrapMode::Once && inst.time + d > inst.clip->length) d = std::max(0.0, inst.clip->length - inst.time);
        inst.advance(d, owner, fireEvents && i == strongest ? &events_ : nullptr);
        blender_.add(inst, owner, std::max(l.weight * l.blendWeights[i], 1e-4f));
    }
}

void Animator::animate(float dt) {
    // The clamp keeps a negative speed from running fades backwards. step gets the plain dt
    // because it multiplies by speed itself.
    const float scaled = dt * std::max(speed, 0.f);
    const int want = choose();
    if (want != current_.state) enter(want);
    // With speed 0 a fade holds its weights. With fadeTime 0.2 and 0.05 s of scaled time,
    // previous_ loses 0.25 and current_ gains 0.25, starting in the same step that entered the
    // state.
    if (scaled > 0 || current_.insts.empty() || current_.insts.front().fresh) {
        if (previous_.state != -2) {
            previous_.weight -= fadeTime > 0 ? scaled / fadeTime : 1.f;
            if (previous_.weight <= 0) previous_ = Layer{};
        }
        if (current_.weight < 1) current_.weight = std::min(1.f, current_.weight + (fadeTime > 0 ? scaled / fadeTime : 1.f));
    }
    events_.clear();
    // The outgoing layer keeps moving while it fades, but its events are not collected.
    if (previous_.state != -2) step(previous_, dt, false);
    step(current_, dt, true);
    blender_.apply();
    if (events_.empty()) return;
    // The list is moved out first, so a handler that reaches this component cannot alter the list
    // being walked.
    auto fired = std::move(events_);
    events_.clear();
    for (auto& e : fired) {
        Object* o = e.target.get();
        if (o && !o->destroyed() && !o->sendMessage(e.function))
            logOnce(LogLevel::Warn, "clip event \"", e.function, "\": no component of ", o->path(), " has that operation");
    }
}

void Animator::onEnable() {
    joinAnimation();
    // Empty layers make the next step enter its state at full weight, with no fade from what
    // played before. Parameters keep their values.
    current_ = Layer{};
    previous_ = Layer{};
}

// The layers stay as they are, so currentState still names the last state until the component is
// enabled again.
void Animator::onDisable() { leaveAnimation(); }

void Animator::dumpState(nlohmann::json& out) const {
    out["state"] = currentState();
    nlohmann::json playing = nlohmann::json::array();
    // Covers the current layer; a state that is fading out is not listed.
    for (auto& inst : current_.insts)
        if (inst.clip) playing.push_back({{"clip", inst.clip->name}, {"time", inst.clip->localTime(inst.time)}});
    out["playing"] = std::move(playing);
}

}  // namespace engine
