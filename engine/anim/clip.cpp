// AnimationClip: parsing, sampling, running time and events; PoseBlender; reflected field writes.
#include "engine/anim/clip.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"

using nlohmann::json;

namespace engine {

namespace {

// Turns JSON clip definitions into checked curves and events, moves a clip's running time, and
// poses objects from weighted clips. A ClipInstance is advanced to move its time and collect
// crossed events; PoseBlender::add then samples its curves into channels, and apply writes one
// blended value per channel to an object or, through setReflectedField, to a component. Loops keep
// their running time unwrapped: localTime folds it for sampling, while advance looks for events on
// the unfolded line. Channels hold raw pointers, so the objects, components and clips passed to
// add must stay alive until apply or clear.
constexpr double kTimeEpsilon = 1e-6;

// Packs a key's value into a vec4 with unused parts left at zero, so curves of any width share one
// value type. Booleans become 1 or 0, which the writers turn back with a test against 0.5. The
// where text goes at the front of the error.
vec4 readValue(const json& v, int dims, const std::string& where) {
    if (dims == 1) {
        if (v.is_boolean()) return vec4(v.get<bool>() ? 1.f : 0.f, 0, 0, 0);
        if (v.is_number()) return vec4(v.get<float>(), 0, 0, 0);
        throw std::runtime_error(where + ": expected a number or true/false, got " + v.dump());
    }
    if (!v.is_array() || int(v.size()) != dims) throw std::runtime_error(where + ": expected " + std::to_string(dims) + " numbers, got " + v.dump());
    vec4 out(0);
    for (int i = 0; i < dims; ++i) {
        if (!v[size_t(i)].is_number()) throw std::runtime_error(where + ": expected numbers, got " + v.dump());
        out[i] = v[size_t(i)].get<float>();
    }
    return out;
}

// An empty list gives 0, which the caller's range check refuses. Whatever is not a list counts as
// 1, so a string passes here and is refused by readValue.
int dimsOfValue(const json& v) {
    if (v.is_array()) return int(v.size());
    return 1;
}

}  // namespace

// Holds the first value before the first key and the last value after the last one; a curve
// without keys gives zero. Between keys it blends by time: with 0 at time 0 and 10 at time 2, t =
// 0.5 gives f = 0.25 and the value 2.5.
vec4 AnimationCurve::sample(float t) const {
    if (times.empty()) return vec4(0);
    if (t <= times.front()) return values.front();
    if (t >= times.back()) return values.back();
    // Two keys may share a time to make a jump. With keys at 0, 1, 1, 2 and t = 1, upper_bound
    // finds the key at 2, so a is the second key at 1 and the new value holds from that moment.
    const size_t i = size_t(std::upper_bound(times.begin(), times.end(), t) - times.begin());  // times[i-1] <= t < times[i]
    const vec4& a = values[i - 1];
    const vec4& b = values[i];
    if (step) return a;
    const float span = times[i] - times[i - 1];
    const float f = span > 0 ? (t - times[i - 1]) / span : 1.f;
    if (property == CurveProperty::Rotation) {
        // Values store a quaternion as x, y, z, w, but the glm constructor takes w first; the
        // return below puts the order back.
        const quat qa(a.w, a.x, a.y, a.z), qb(b.w, b.x, b.y, b.z);
        const quat q = glm::slerp(qa, qb, f);
        return vec4(q.x, q.y, q.z, q.w);
    }
    return a + (b - a) * f;
}

// Fills a new clip step by step and returns it only after every check has passed, so a throw
// leaves no half-built clip with the caller. lastTime gathers the latest key or event time on the
// way, for the default length.
std::shared_ptr<AnimationClip> AnimationClip::fromJson(const json& def, const std::string& name) {
    if (!def.is_object()) throw std::runtime_error("a clip is an object with \"curves\", \"events\", \"length\" and \"wrap\"");
    static const char* known[] = {"length", "wrap", "curves", "events", "comment"};
    for (auto& item : def.items()) {
        const std::string& k = item.key();
        // A misspelt key is an error here instead of being silently ignored. "comment" is accepted
        // and not read.
        if (std::find_if(std::begin(known), std::end(known), [&](const char* s) { return k == s; }) == std::end(known))
            throw std::runtime_error("unknown clip key \"" + k + "\"");
    }
    auto clip = std::make_shared<AnimationClip>();
    clip->name = name;
    float lastTime = 0;
    if (def.contains("wrap")) {
        const std::string w = def["wrap"].get<std::string>();
        if (w == "once") clip->wrap = WrapMode::Once;
        else if (w == "loop") clip->wrap = WrapMode::Loop;
        else if (w == "clamp") clip->wrap = WrapMode::Clamp;
        else if (w == "pingpong") clip->wrap = WrapMode::PingPong;
        else throw std::runtime_error("wrap \"" + w + "\" is not one of once, loop, clamp, pingpong");
    }
    if (def.contains("curves")) {
        const json& curves = def["curves"];
        if (!curves.is_array()) throw std::runtime_error("\"curves\" must be a list");
        for (size_t ci = 0; ci < curves.size(); ++ci) {
            const json& c = curves[ci];
            const std::string where = "curves[" + std::to_string(ci) + "]";
            if (!c.is_object()) throw std::runtime_error(where + ": expected an object");
            AnimationCurve curve;
            curve.path = c.value("path", "");
            // A "field" entry decides the kind of curve: when it is present, "property" is not
            // looked at. The number of values per key then comes from the first key further down.
            if (c.contains("field")) {
                curve.property = CurveProperty::Field;
                curve.field = c["field"].get<std::string>();
                curve.component = c.value("component", "");
                if (curve.component.empty()) throw std::runtime_error(where + ": a field curve names its \"component\" type");
            } else {
                // The names differ between file and code: "rotation" in the file becomes
                // CurveProperty::Euler, and CurveProperty::Rotation is what "quat" gives.
                const std::string p = c.value("property", "");
                if (p == "position") { curve.property = CurveProperty::Position; curve.dims = 3; }
                else if (p == "rotation" || p == "euler") { curve.property = CurveProperty::Euler; curve.dims = 3; }
                else if (p == "quat") { curve.property = CurveProperty::Rotation; curve.dims = 4; }
                else if (p == "scale") { curve.property = CurveProperty::Scale; curve.dims = 3; }
                else if (p == "active") { curve.property = CurveProperty::Active; curve.dims = 1; curve.step = true; }
                else throw std::runtime_error(where + ": \"property\" must be position, rotation, quat, scale or active (or give \"component\" and \"field\")");
            }
            // This can only switch stepping on; "linear" does not undo the step already set for an
            // active curve.
            if (c.value("interpolation", "linear") == "step") curve.step = true;
            if (!c.contains("keys") || !c["keys"].is_array() || c["keys"].empty()) throw std::runtime_error(where + ": needs a non-empty \"keys\" list of [time, value]");
            const json& keys = c["keys"];
            // The first key fixes the width of a field curve. readValue then holds every key to
            // it, so a list of three numbers cannot be followed by one of two.
            if (curve.property == CurveProperty::Field) {
                const json& first = keys[0];
                if (!first.is_array() || first.size() != 2) throw std::runtime_error(where + ".keys[0]: expected [time, value]");
                curve.dims = dimsOfValue(first[1]);
                if (curve.dims < 1 || curve.dims > 4) throw std::runtime_error(where + ": field values have 1 to 4 numbers");
                // Besides holding keys, the step flag makes PoseBlender::apply take the strongest
                // clip's value instead of an average, which for a boolean would mean nothing.
                if (first[1].is_boolean()) curve.step = true;
            }
            for (size_t ki = 0; ki < keys.size(); ++ki) {
                const json& k = keys[ki];
                const std::string kw = where + ".keys[" + std::to_string(ki) + "]";
                if (!k.is_array() || k.size() != 2 || !k[0].is_number()) throw std::runtime_error(kw + ": expected [time, value]");
                const float t = k[0].get<float>();
                // sample searches the times with a binary search, which needs them in order. Equal
                // times are let through, as they make a jump.
                if (!curve.times.empty() && t < curve.times.back()) throw std::runtime_error(kw + ": key times must not decrease");
                vec4 v = readValue(k[1], curve.dims, kw);
                if (curve.property == CurveProperty::Rotation) {
                    // slerp expects unit quaternions, so rounded file values such as 0.7071 are
                    // brought to length 1 once here, not on each sample.
                    quat q = glm::normalize(quat(v.w, v.x, v.y, v.z));
                    v = vec4(q.x, q.y, q.z, q.w);
                }
                curve.times.push_back(t);
                curve.values.push_back(v);
                lastTime = std::max(lastTime, t);
            }
            clip->curves.push_back(std::move(curve));
        }
    }
    if (def.contains("events")) {
        const json& evs = def["events"];
        if (!evs.is_array()) throw std::runtime_error("\"events\" must be a list");
        for (size_t i = 0; i < evs.size(); ++i) {
            const json& e = evs[i];
            if (!e.is_object() || !e.contains("time") || !e["time"].is_number() || !e.contains("function") || !e["function"].is_string())
                throw std::runtime_error("events[" + std::to_string(i) + "]: expected {\"time\": t, \"function\": name}");
            AnimationEvent ev{e["time"].get<float>(), e["function"].get<std::string>()};
            if (ev.time < 0) throw std::runtime_error("events[" + std::to_string(i) + "]: time must not be negative");
            lastTime = std::max(lastTime, ev.time);
            clip->events.push_back(std::move(ev));
        }
        // A stable sort keeps events with the same time in the order the file lists them.
        std::stable_sort(clip->events.begin(), clip->events.end(), [](auto& a, auto& b) { return a.time < b.time; });
    }
    // With keys up to 1.0 and an event at 1.5 the default length is 1.5. A given length may be
    // shorter than the last key: the time then stops or wraps before that key, which still shapes
    // the blend leading toward it.
    clip->length = def.contains("length") ? def["length"].get<float>() : lastTime;
    if (clip->length < 0) throw std::runtime_error("length must not be negative");
    // Unlike keys, events may not lie past the length. The small tolerance lets through an event
    // meant to sit exactly on the end.
    for (auto& e : clip->events)
        if (e.time > clip->length + 1e-6f) throw std::runtime_error("event \"" + e.function + "\" lies after the clip's length");
    return clip;
}

float AnimationClip::localTime(double t) const {
    const double L = length;
    // Leaving here for an empty clip also keeps fmod below from dividing by zero.
    if (L <= 0) return 0;
    switch (wrap) {
    case WrapMode::Once:
    case WrapMode::Clamp: return float(std::clamp(t, 0.0, L));
    case WrapMode::Loop: {
        double r = std::fmod(t, L);
        // fmod keeps the sign of its first argument, so time running backwards needs a shift: for
        // L = 2, t = -0.5 becomes 1.5. Going forward, t = 5 gives 1, and t = 2 gives 0, not 2.
        if (r < 0) r += L;
        return float(r);
    }
    case WrapMode::PingPong: {
        double r = std::fmod(t, 2 * L);
        if (r < 0) r += 2 * L;
        // One full period is a pass forward and a pass back. For L = 2, running time 3 lies in the
        // second half and gives 4 - 3 = 1.
        return float(r <= L ? r : 2 * L - r);
    }
    }
    return 0;
}

// --- ClipInstance ---------------------------------------------------------------------------

bool ClipInstance::ended() const {
    // Only a once clip ends by itself; the other modes run until the caller stops them. The
    // tolerance lets a sum of frame times that falls just short of the length still count as the
    // end.
    if (!clip || clip->wrap != WrapMode::Once) return false;
    return time >= clip->length - kTimeEpsilon || time < -kTimeEpsilon;
}

// Moves the running time from t0 to t1 and appends the events lying between them to out; with a
// null out only the time moves. An instance without a clip reports true, so the caller drops it as
// finished.
bool ClipInstance::advance(double dt, Object& owner, std::vector<FiredEvent>* out) {
    if (!clip) return true;
    const AnimationClip& c = *clip;
    const double L = c.length;
    double t0 = time, t1 = time;
    const bool includeStart = fresh;
    if (fresh) fresh = false;  // the frame a clip starts shows its first pose
    else t1 = time + dt;
    // Once and clamp clips stop at their ends, so later frames have t0 equal to t1 and fire the
    // end event no second time.
    if (c.wrap == WrapMode::Once || c.wrap == WrapMode::Clamp) t1 = std::clamp(t1, 0.0, L);
    time = t1;

    if (out && !c.events.empty()) {
        const double lo = std::min(t0, t1), hi = std::max(t0, t1);
        const bool forward = t1 >= t0;
        // An event at running time r fires when r lies in (t0, t1] (moving forward), or [t1, t0)
        // backwards; the start time itself counts in the first frame.
        auto crossed = [&](double r) {
            if (includeStart && std::abs(r - t0) <= kTimeEpsilon) return true;
            // Both bounds are shifted by the same tolerance, so the ranges of successive frames
            // meet without gap or overlap: an event right at t1 fires in this frame and not again
            // in the next.
            if (forward) return r > t0 + kTimeEpsilon && r <= t1 + kTimeEpsilon;
            return r >= t1 - kTimeEpsilon && r < t0 - kTimeEpsilon;
        };
        auto emit = [&](double r, const AnimationEvent& e) {
            // Backwards, later running times are crossed first. Negating r keeps an ascending sort
            // right: 5.2 and then 4.9 become -5.2 and -4.9.
            if (crossed(r)) out->push_back({forward ? r : -r, e.function, Ref<Object>(&owner)});
        };
        if ((c.wrap == WrapMode::Loop || c.wrap == WrapMode::PingPong) && L > 0) {
            const double period = c.wrap == WrapMode::Loop ? L : 2 * L;
            // Tries each period the step touches and one more on either side, so a long step fires
            // an event once per pass. For a loop of length 1 moving from 2.9 to 3.2, k runs from 1
            // to 4, and an event at 0.1 is tried at 1.1, 2.1, 3.1 and 4.1; only 3.1 fires.
            const long long k0 = (long long)std::floor(lo / period) - 1, k1 = (long long)std::floor(hi / period) + 1;
            for (long long k = k0; k <= k1; ++k) {
                for (auto& e : c.events) {
                    const double base = double(k) * period;
                    if (c.wrap == WrapMode::Loop) {
                        emit(base + e.time, e);
                    } else {
                        emit(base + e.time, e);
                        // The way back meets the event again at its mirrored time: with L = 1, an
                        // event at 0.25 fires at 0.25 and 1.75. Events at either turning point are
                        // met once per period, so they get no mirror.
                        if (e.time > kTimeEpsilon && e.time < L - kTimeEpsilon) emit(base + 2 * L - e.time, e);
                    }
                }
            }
        } else {
            for (auto& e : c.events) emit(e.time, e);
        }
    }
    return ended();
}

// Finds the object and component for each curve and keeps them in bindings, index for index with
// the clip's curves; add relies on that pairing.
void ClipInstance::resolve(Object& owner) {
    if (!clip) return;
    bindings.resize(clip->curves.size());
    for (size_t i = 0; i < clip->curves.size(); ++i) {
        auto& b = bindings[i];
        const auto& curve = clip->curves[i];
        // A complete binding is kept. One that lacks its object or component is looked up again on
        // every call, so a child that appears later is still picked up.
        if (b.resolved && b.object && (curve.property != CurveProperty::Field || b.component)) continue;
        Object* o = curve.path.empty() ? &owner : Scene::findRelative(&owner, curve.path);
        b.object.reset(o);
        b.component.reset(nullptr);
        if (o && curve.property == CurveProperty::Field) b.component.reset(o->getComponent(curve.component));
        // The warning belongs to the first attempt only; later retries stay quiet.
        if (!b.resolved) {
            if (!o) logOnce(LogLevel::Warn, "clip \"", clip->name, "\" on ", owner.path(), ": no child at \"", curve.path, "\"");
            else if (curve.property == CurveProperty::Field && !b.component)
                logOnce(LogLevel::Warn, "clip \"", clip->name, "\" on ", owner.path(), ": ", o->path(), " has no ", curve.component);
        }
        b.resolved = true;
    }
}

// --- PoseBlender ----------------------------------------------------------------------------

void PoseBlender::add(ClipInstance& inst, Object& owner, float weight) {
    // Weights of zero or less are dropped, so a channel that exists has a positive total for apply
    // to divide by.
    if (!inst.clip || weight <= 0) return;
    inst.resolve(owner);
    const float t = inst.clip->localTime(inst.time);
    for (size_t i = 0; i < inst.clip->curves.size(); ++i) {
        const AnimationCurve& curve = inst.clip->curves[i];
        auto& b = inst.bindings[i];
        Object* o = b.object.get();
        if (!o) continue;
        Component* comp = nullptr;
        if (curve.property == CurveProperty::Field) {
            comp = b.component.get();
            if (!comp) continue;
        }
        const bool isRotation = curve.property == CurveProperty::Euler || curve.property == CurveProperty::Rotation;
        Channel* ch = nullptr;
        // Looks for the channel that other clips already opened for the same target. Euler and
        // quaternion curves share one channel because both end up as the object's rotation; field
        // curves must match in component and field name.
        for (auto& c : channels_) {
            if (c.object != o || c.component != comp) continue;
            const bool cRot = c.curve->property == CurveProperty::Euler || c.curve->property == CurveProperty::Rotation;
            if (comp ? c.curve->field == curve.field : (isRotation ? cRot : c.curve->property == curve.property)) { ch = &c; break; }
        }
        if (!ch) {
            channels_.push_back(Channel{o, comp, &curve});
            ch = &channels_.back();
        }
        vec4 v = curve.sample(t);
        if (isRotation) {
            quat q = curve.property == CurveProperty::Euler ? eulerToQuat(vec3(v)) : quat(v.w, v.x, v.y, v.z);
            // q and -q are the same rotation, but adding them would cancel out. The sign is turned
            // to agree with the sum so far.
            if (ch->weight > 0 && glm::dot(ch->rot, q) < 0) q = -q;
            ch->rot = ch->rot + q * weight;
        } else {
            ch->sum += v * weight;
        }
        // Kept for values that cannot be averaged. On equal weights the clip added first stays,
        // since the test is strict.
        if (weight > ch->bestWeight) { ch->bestWeight = weight; ch->best = v; }
        ch->weight += weight;
    }
}

// Divides each sum by its total weight, writes the result and empties the channels for the next
// round. Positions x = 2 at weight 0.25 and x = 6 at weight 0.75 give 5; a single clip at weight
// 0.3 still gives its full value.
void PoseBlender::apply() {
    for (auto& ch : channels_) {
        if (ch.weight <= 0) continue;
        const vec4 v = ch.sum / ch.weight;
        switch (ch.curve->property) {
        case CurveProperty::Position: ch.object->setLocalPosition(vec3(v)); break;
        case CurveProperty::Scale: ch.object->setLocalScale(vec3(v)); break;
        case CurveProperty::Euler:
        case CurveProperty::Rotation:
            // Normalising replaces the division by weight for rotations. When they nearly cancel
            // out there is no direction left to normalise, and the object keeps its rotation.
            if (glm::dot(ch.rot, ch.rot) > 1e-12f) ch.object->setLocalRotation(glm::normalize(ch.rot));
            break;
        case CurveProperty::Active: ch.object->setActive(ch.best.x > 0.5f); break;
        case CurveProperty::Field:
            // Booleans take the strongest clip's value; numbers blend.
            if (ch.curve->step) setReflectedField(*ch.component, ch.curve->field, ch.best, ch.curve->dims);
            else setReflectedField(*ch.component, ch.curve->field, v, ch.curve->dims);
            break;
        }
    }
    channels_.clear();
}

// --- Reflected field writes -----------------------------------------------------------------

namespace {
// Visits a component's fields and writes the value into the one whose name and width match. done
// tells that it was written; wrongKind tells that the name was found but could not take the value.
struct FieldSetter final : FieldVisitor {
    const std::string& target;
    vec4 value;
    int dims;
    bool done = false, wrongKind = false;
    int depth = 0;
    FieldSetter(const std::string& t, vec4 v, int d) : target(t), value(v), dims(d) {}
    // Only fields at the top level count, so a field of the same name inside a nested struct is
    // not touched, and after one write nothing else matches.
    bool match(const char* n) const { return depth == 0 && !done && target == n; }
    template <class F> void take(const char* n, int want, F&& f) {
        if (!match(n)) return;
        if (want != dims) { wrongKind = true; return; }
        f();
        done = true;
    }
    void field(const char* n, bool& v) override { take(n, 1, [&] { v = value.x > 0.5f; }); }
    // Rounds instead of cutting off, so a blend of 2.6 writes 3.
    void field(const char* n, int& v) override { take(n, 1, [&] { v = int(std::lround(value.x)); }); }
    void field(const char* n, float& v) override { take(n, 1, [&] { v = value.x; }); }
    void field(const char* n, double& v) override { take(n, 1, [&] { v = value.x; }); }
    void field(const char* n, vec2& v) override { take(n, 2, [&] { v = vec2(value); }); }
    void field(const char* n, vec3& v) override { take(n, 3, [&] { v = vec3(value); }); }
    void field(const char* n, vec4& v) override { take(n, 4, [&] { v = value; }); }
    void field(const char* n, std::string&) override { if (match(n)) wrongKind = true; }
    void field(const char* n, quat&) override { if (match(n)) wrongKind = true; }
    void field(const char* n, RefSlot&) override { if (match(n)) wrongKind = true; }
    void field(const char* n, AssetSlot&) override { if (match(n)) wrongKind = true; }
    void field(const char* n, ListSlot&) override { if (match(n)) wrongKind = true; }
    void field(const char* n, EnumSlot&) override { if (match(n)) wrongKind = true; }
    void beginStruct(const char*) override { ++depth; }
    void endStruct() override { --depth; }
};
}  // namespace

// Tries the reflected fields first and the reflected state only if nothing was written. wrongKind
// survives from the first pass to the second, so the warning can tell a wrong type from a missing
// name.
bool setReflectedField(Component& c, const std::string& field, vec4 value, int dims) {
    FieldSetter s(field, value, dims);
    c.reflectFields(s);
    if (!s.done) c.reflectState(s);
    if (!s.done)
        logOnce(LogLevel::Warn, "clip writes ", c.typeName(), ".", field, " on ", c.object()->path(), ": ",
                s.wrongKind ? "the field is not a number, bool or vector of that size" : "no such field");
    return s.done;
}

}  // namespace engine
