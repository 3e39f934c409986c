// Recipe synthesis: oscillators, coloured noise, clicks, envelopes, state-variable filters,
// tremolo, repeats and echo.
#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <sstream>
#include <set>
#include <stdexcept>

#include "engine/audio/clip.h"

using nlohmann::json;

namespace engine {

namespace {

// Turns a JSON recipe into mono samples, or only checks it. Both public functions go through
// run(), which reads the recipe, has renderLayer() make each copy of each layer in a buffer of its
// own, adds the copies into one mix, and then applies the master filters, echo and level. A check
// takes the same path with empty buffers: the sample loops run zero times while the keys are still
// read and tested, so a new key needs its test outside those loops. Randomness comes from
// generators seeded by the recipe's seed, layer index and copy number, which makes the result
// repeatable.
constexpr double kRate = AudioClip::kSampleRate;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kMaxLength = 120;
// A layer is rendered whole before it is mixed: longer than this it is a mistake, not a sound.
constexpr double kMaxLayerLength = 60;

// Xorshift generator. A state of zero would stay zero under these shifts, so the added constant
// gives seed 0 a usable start. The order of draws is part of the sound: an extra call changes
// everything drawn after it.
struct Rng {
    uint64_t s;
    explicit Rng(uint64_t seed) : s(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) { next(); }
    uint64_t next() {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return s;
    }
    // Keeps the top 24 bits, which a float holds exactly, so the result cannot round up to 1.
    float uniform() { return float(next() >> 40) / float(1 << 24); }  // [0, 1)
    float bipolar() { return uniform() * 2.f - 1.f; }
};

enum class Color { White, Pink, Brown };

// White noise passes straight through; pink and brown filter it and carry state from sample to
// sample, so one generator must serve a whole run of samples in order.
struct NoiseGen {
    Color color;
    Rng rng;
    float b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, b6 = 0, brown = 0;
    NoiseGen(Color c, uint64_t seed) : color(c), rng(seed) {}
    float next() {
        const float w = rng.bipolar();
        switch (color) {
        case Color::White: return w;
        case Color::Pink: {
            // Paul Kellet's pink filter.
            b0 = 0.99886f * b0 + w * 0.0555179f;
            b1 = 0.99332f * b1 + w * 0.0750759f;
            b2 = 0.96900f * b2 + w * 0.1538520f;
            b3 = 0.86650f * b3 + w * 0.3104856f;
            b4 = 0.55000f * b4 + w * 0.5329522f;
            b5 = -0.7616f * b5 - w * 0.0168980f;
            const float p = b0 + b1 + b2 + b3 + b4 + b5 + b6 + w * 0.5362f;
            // Set after the sum, so this term adds the previous sample's white noise to the next
            // result.
            b6 = w * 0.115926f;
            return p * 0.11f;
        }
        case Color::Brown:
            // A leaky sum: each step adds a little noise and shrinks the total, which stays within
            // -1 to 1 instead of drifting away. After the factor of 3.5 the output can exceed 1,
            // and the level step at the end of run() deals with that.
            brown = (brown + 0.02f * w) / 1.02f;
            return brown * 3.5f;
        }
        return w;
    }
};

// Chamberlin state-variable filter; cutoffs above a fifth of the rate are left open.
struct Svf {
    float low = 0, band = 0;
    // Turns a cutoff in Hz into the step that process() uses: 1000 Hz gives about 0.142. Cutoffs
    // above 8820 Hz count as 8820.
    static float coefficient(float cutoff) {
        const float fc = std::min(cutoff, float(kRate) * 0.2f);
        return 2.f * std::sin(float(kTwoPi / 2) * fc / float(kRate));
    }
    // Mode 0 returns the low-pass, 1 the high-pass and 2 the band-pass output. `low` must be
    // updated from the previous `band` before `high` is worked out, and `band` comes last, so the
    // order of these lines is part of the filter.
    float process(float x, float f, float damp, int mode) {
        low += f * band;
        const float high = x - low - damp * band;
        band += f * high;
        return mode == 0 ? low : mode == 1 ? high : band;
    }
};

// Sine by table: the oscillators' inner loop runs once per voice and sample.
struct SineTable {
    static constexpr int kSize = 4096;
    // One entry more than a full cycle, so that interpolation in the last step can read v[i + 1].
    float v[kSize + 1];
    SineTable() {
        for (int i = 0; i <= kSize; ++i) v[i] = float(std::sin(kTwoPi * i / kSize));
    }
    // `phase` counts cycles and must lie in [0, 1), as there is no bounds check. A phase of 0.25
    // lands on entry 1024, the peak of the sine.
    float operator()(double phase) const {
        const double x = phase * kSize;
        const int i = int(x);
        const float f = float(x - i);
        return v[i] + (v[i + 1] - v[i]) * f;
    }
};
// Built on first use. C++ makes the initialisation of a local static thread-safe, so clips may be
// made on several threads at once.
const SineTable& sineTable() {
    static const SineTable t;
    return t;
}

// A missing key gives the default; a present one of the wrong type throws with its full path, such
// as "layers[0].gain: expected a number".
double num(const json& j, const char* key, double def, const std::string& where) {
    if (!j.contains(key)) return def;
    if (!j[key].is_number()) throw std::runtime_error(where + "." + key + ": expected a number");
    return j[key].get<double>();
}

// A number that must lie in [lo, hi] before it is used as a size, a count or a rate.
double numIn(const json& j, const char* key, double def, double lo, double hi, const std::string& where) {
    const double v = num(j, key, def, where);
    // Written as a negated test so that NaN, which fails every comparison, is refused as well.
    if (!(v >= lo && v <= hi)) {
        std::ostringstream m;
        m << where << "." << key << ": " << v << " is outside " << lo << " to " << hi;
        throw std::runtime_error(m.str());
    }
    return v;
}

// Refusing unknown keys makes a misspelt one an error instead of a silent default. A new recipe
// key must therefore be added to the matching list as well as read.
void checkKeys(const json& j, const std::set<std::string>& known, const std::string& where) {
    if (!j.is_object()) throw std::runtime_error(where + ": expected an object");
    for (auto& [k, v] : j.items())
        if (!known.count(k)) throw std::runtime_error(where + ": unknown key \"" + k + "\"");
}

Color colorOf(const json& l, const std::string& where) {
    const std::string c = l.value("color", "white");
    if (c == "white") return Color::White;
    if (c == "pink") return Color::Pink;
    if (c == "brown") return Color::Brown;
    throw std::runtime_error(where + ".color: \"" + c + "\" is not white, pink or brown");
}

// `shape` is a number from waveOf() and `phase` is in cycles, from 0 up to 1. The triangle starts
// at -1, crosses 0 at phase 0.25 and reaches 1 at 0.5.
float wave(int shape, double phase) {
    switch (shape) {
    case 0: return sineTable()(phase);
    case 1: return phase < 0.5 ? 1.f : -1.f;
    case 2: return float(2.0 * phase - 1.0);
    default: return float(phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase);
    }
}

int waveOf(const json& l, const std::string& where) {
    const std::string w = l.value("wave", "sine");
    if (w == "sine") return 0;
    if (w == "square") return 1;
    if (w == "saw") return 2;
    if (w == "triangle") return 3;
    throw std::runtime_error(where + ".wave: \"" + w + "\" is not sine, square, saw or triangle");
}

struct Lfo {
    double rate = 0, depth = 0;
    // A missing key leaves rate and depth at 0, which the callers treat as no effect.
    static Lfo read(const json& l, const char* key, const std::string& where) {
        Lfo o;
        if (!l.contains(key)) return o;
        checkKeys(l[key], {"rate", "depth"}, where + "." + key);
        o.rate = numIn(l[key], "rate", 0, 0, 20000, where + "." + key);
        // Deeper than this the pitch would run backwards.
        o.depth = numIn(l[key], "depth", 0, 0, 1, where + "." + key);
        return o;
    }
};

// Smooth random wander in [-1, 1]: a new target every 1/rate seconds, linear between.
struct Wander {
    Rng rng;
    double rate;
    float from = 0, to = 0;
    double t = 0;
    // Starts at 0 and heads for a random target, so a jittered tone begins at its own pitch.
    Wander(uint64_t seed, double r) : rng(seed), rate(r) { to = rng.bipolar(); }
    float next() {
        if (rate <= 0) return 0;
        t += rate / kRate;
        // One subtraction is enough: the rate is at most 20000, so `t` grows by less than half per
        // sample.
        if (t >= 1) {
            t -= 1;
            from = to;
            to = rng.bipolar();
        }
        return from + (to - from) * float(t);
    }
};

// Feedback echo. With the defaults, a click of 1 comes back as 0.3 after 11025 samples, then
// 0.105, then about 0.037. The buffer does not grow, so repeats past its end are cut.
void applyEcho(std::vector<float>& buf, const json& e, const std::string& where) {
    checkKeys(e, {"delay", "feedback", "mix"}, where);
    // Feedback is held to 0.95 at most so that the repeats die away.
    const double delay = numIn(e, "delay", 0.25, 0, kMaxLength, where), fb = std::clamp(num(e, "feedback", 0.35, where), 0.0, 0.95),
                 mix = num(e, "mix", 0.3, where);
    // At least one sample of delay, since a sample cannot echo itself. A delay as long as the
    // buffer has nothing to add, and the empty buffer of a check also leaves at the next line,
    // after the values were read.
    const size_t d = size_t(std::max(1.0, delay * kRate));
    if (d >= buf.size()) return;
    std::vector<float> line(buf.size(), 0.f);
    // The line is filled from the dry sound first. Mixing in the same loop would feed echoes back
    // through `buf` a second time.
    for (size_t i = d; i < buf.size(); ++i) line[i] = buf[i - d] + float(fb) * line[i - d];
    for (size_t i = 0; i < buf.size(); ++i) buf[i] += float(mix) * line[i];
}

void applyFilters(std::vector<float>& buf, const json& l, const std::string& where) {
    const float q = float(num(l, "q", 0.707, where));
    struct Spec {
        const char *key, *endKey;
        int mode;
    };
    // The filters run one after another in this order, each with fresh state. A sweep needs both
    // keys; without the end key the cutoff stays put.
    for (Spec s : {Spec{"lowpass", "lowpassEnd", 0}, Spec{"highpass", "highpassEnd", 1}, Spec{"bandpass", "bandpassEnd", 2}}) {
        if (!l.contains(s.key)) continue;
        const float a = float(num(l, s.key, 0, where)), b = float(num(l, s.endKey, a, where));
        if (a <= 0 || b <= 0) throw std::runtime_error(where + "." + s.key + ": must be above 0 Hz");
        // A low-pass that stays at or above 8820 Hz from start to end is treated as open and
        // leaves the samples untouched.
        if (s.mode == 0 && a >= kRate * 0.2 && b >= kRate * 0.2) continue;
        Svf f;
        const size_t n = buf.size();
        const float damp = 1.f / std::max(q, 0.5f);
        float coef = Svf::coefficient(a);
        // Sweeps move the cutoff geometrically, refreshed every 32 samples.
        const float stepRatio = a == b ? 1.f : std::pow(b / a, 32.f / float(std::max<size_t>(n, 1)));
        float cutoff = a;
        for (size_t i = 0; i < n; ++i) {
            if (stepRatio != 1.f && (i & 31) == 0 && i > 0) {
                cutoff *= stepRatio;
                coef = Svf::coefficient(cutoff);
            }
            buf[i] = f.process(buf[i], coef, damp, s.mode);
        }
    }
}

// One copy of a layer, `n` samples long.
// `render` false: only the checks, on an empty buffer.
std::vector<float> renderLayer(const json& l, size_t n, uint64_t seed, const std::string& where, bool render) {
    const std::string type = l.value("type", "");
    std::vector<float> out(render ? n : 0, 0.f);
    const double len = double(n) / kRate;
    if (type == "noise") {
        NoiseGen g(colorOf(l, where), seed);
        for (auto& s : out) s = g.next();
    } else if (type == "tone" || type == "drone") {
        const int shape = waveOf(l, where);
        std::vector<double> freqs;
        if (type == "drone") {
            if (!l.contains("freqs") || !l["freqs"].is_array() || l["freqs"].empty())
                throw std::runtime_error(where + ".freqs: a drone needs a list of frequencies");
            for (auto& f : l["freqs"]) {
                if (!f.is_number() || !(f.get<double>() > 0 && f.get<double>() <= 20000))
                    throw std::runtime_error(where + ".freqs: every frequency is a number above 0 and at most 20000 Hz");
                freqs.push_back(f.get<double>());
            }
        } else {
            freqs.push_back(numIn(l, "freq", 220, 1e-3, 20000, where));
        }
        const double detune = numIn(l, "detune", 0, -1000, 1000, where);
        // The sweep is a ratio taken from the first frequency and shared by all voices: a drone of
        // 55 and 82.5 Hz with "freqEnd" 27.5 ends at 27.5 and 41.25 Hz.
        const double endRatio = l.contains("freqEnd") ? numIn(l, "freqEnd", 0, 0, 20000, where) / freqs[0] : 1.0;
        if (endRatio <= 0) throw std::runtime_error(where + ".freqEnd: must be above 0 Hz");
        const bool expSweep = l.value("sweep", "exp") == "exp";
        const Lfo vib = Lfo::read(l, "vibrato", where);
        const Lfo jit = Lfo::read(l, "jitter", where);
        Wander wander(seed ^ 0xA5A5, jit.rate);
        // A detune doubles the voices. Frequencies 55 and 82.5 with a detune of 0.4 give voices at
        // 55, 82.5, 55.4 and 82.9 Hz.
        std::vector<double> phases(freqs.size() * (detune != 0 ? 2 : 1), 0.0);
        Rng ph(seed);
        for (auto& p : phases) p = ph.uniform();  // voices out of phase: no click of summed starts
        // Averaging the voices keeps their sum within -1 to 1, however many there are.
        const float norm = 1.f / float(phases.size());
        // Per voice: phase step per sample at the base pitch, and the detuned partner's offset.
        std::vector<double> incs(phases.size()), offs(phases.size(), 0.0);
        for (size_t v = 0; v < phases.size(); ++v) {
            incs[v] = freqs[v % freqs.size()] / kRate;
            if (v >= freqs.size()) offs[v] = detune / kRate;
        }
        // Exponential sweeps multiply by a constant each sample; linear ones add.
        const double expStep = std::pow(endRatio, 1.0 / double(std::max<size_t>(n, 1)));
        const double linStep = (endRatio - 1.0) / double(std::max<size_t>(n, 1));
        double sweep = 1.0;
        const bool vibrato = vib.depth != 0 && vib.rate > 0, wanders = jit.depth != 0 && jit.rate > 0;
        for (size_t i = 0; i < out.size(); ++i) {
            double ratio = sweep;
            sweep = expSweep ? sweep * expStep : sweep + linStep;
            if (vibrato) ratio *= 1.0 + vib.depth * sineTable()(std::fmod(vib.rate * double(i) / kRate, 1.0));
            if (wanders) ratio *= 1.0 + jit.depth * wander.next();
            float s = 0;
            for (size_t v = 0; v < phases.size(); ++v) {
                // The detune is added outside the ratio, so the beat between partners keeps its
                // rate in Hz while the pitch sweeps or wobbles.
                phases[v] += incs[v] * ratio + offs[v];
                // A step can be longer than one cycle when sweep, vibrato and jitter add up, so
                // all whole cycles are taken off: 2.7 becomes 0.7.
                if (phases[v] >= 1.0) phases[v] -= std::floor(phases[v]);
                s += wave(shape, phases[v]);
            }
            out[i] = s * norm;
        }
    } else if (type == "clicks") {
        NoiseGen g(colorOf(l, where), seed);
        // A separate stream from the click noise: this one decides when a click starts and how
        // loud it is.
        Rng r(seed ^ 0x5A5A);
        const double density = num(l, "density", 20, where);
        const size_t clickLen = size_t(std::max(1.0, numIn(l, "clickLength", 0.004, 0, 1, where) * kRate));
        // The chance that a click starts at a given sample: 20 per second is about 0.00045. The
        // spacing is random, and clicks that overlap add up.
        const double p = density / kRate;
        for (size_t i = 0; i < out.size(); ++i) {
            if (r.uniform() >= p) continue;
            const float amp = 0.3f + 0.7f * r.uniform();
            for (size_t k = 0; k < clickLen && i + k < out.size(); ++k) {
                // Squared, the fade drops fast: a 4 ms click is 176 samples long and is down to a
                // quarter of its level at sample 88.
                const float env = 1.f - float(k) / float(clickLen);
                out[i + k] += g.next() * amp * env * env;
            }
        }
    } else {
        throw std::runtime_error(where + ".type: \"" + type + "\" is not noise, tone, drone or clicks");
    }

    applyFilters(out, l, where);

    // Envelope: attack, decay to sustain, release at the end of the layer.
    double a = 0.005, d = 0, s = 1, r = 0.01;
    if (l.contains("envelope")) {
        const json& e = l["envelope"];
        checkKeys(e, {"attack", "decay", "sustain", "release"}, where + ".envelope");
        a = num(e, "attack", 0.005, where), d = num(e, "decay", 0, where), s = num(e, "sustain", 1, where), r = num(e, "release", 0.01, where);
    }
    const Lfo trem = Lfo::read(l, "tremolo", where);
    const float gain = float(num(l, "gain", 1, where));
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kRate;
        double env;
        // With an attack or decay of 0 its branch is never taken, so neither division can be by
        // zero. With attack 0.005, decay 0.1 and sustain 0.5, the level at 0.055 s is 0.75.
        if (t < a) env = t / a;
        else if (t < a + d) env = 1.0 - (1.0 - s) * (t - a) / d;
        else env = s;
        const double toEnd = len - t;
        // The release multiplies whatever level the envelope has, so it may overlap attack or
        // decay. With a release of 0.01 s, the level is halved 5 ms before the end.
        if (r > 0 && toEnd < r) env *= std::max(0.0, toEnd / r);
        // Tremolo only lowers the level: a depth of 0.5 swings it between 1 and 0.5.
        if (trem.depth > 0) env *= 1.0 - trem.depth * 0.5 * (1.0 + sineTable()(std::fmod(trem.rate * t, 1.0)));
        out[i] *= float(env) * gain;
    }
    if (l.contains("echo")) applyEcho(out, l["echo"], where + ".echo");
    return out;
}

// One list for all layer types, so a key that belongs to another type is accepted. "comment" is
// allowed and not read.
const std::set<std::string> kLayerKeys{"type", "start", "length", "gain", "color", "wave", "freq", "freqEnd", "sweep",
                                       "vibrato", "jitter", "freqs", "detune", "density", "clickLength", "envelope",
                                       "lowpass", "lowpassEnd", "highpass", "highpassEnd", "bandpass", "bandpassEnd", "q",
                                       "tremolo", "repeat", "echo", "comment"};

// `samples` receives the full length in both modes, which is how a check can report it while
// returning an empty mix.
std::vector<float> run(const json& recipe, bool render, size_t& samples) {
    checkKeys(recipe, {"length", "seed", "gain", "normalize", "lowpass", "highpass", "echo", "layers", "comment"}, "recipe");
    if (!recipe.contains("length")) throw std::runtime_error("recipe: \"length\" (seconds) is required");
    const double length = num(recipe, "length", 0, "recipe");
    if (!(length > 0) || length > kMaxLength) throw std::runtime_error("recipe.length: must be above 0 and at most 120 seconds");
    const size_t total = size_t(std::llround(length * kRate));
    samples = total;
    std::vector<float> mix(render ? total : 0, 0.f);
    // Up to 2^53 a double holds every whole number exactly, so no two allowed whole seeds run
    // together.
    const uint64_t seed = uint64_t(numIn(recipe, "seed", 1, 0, 9007199254740992.0, "recipe"));
    if (recipe.contains("layers")) {
        const json& layers = recipe["layers"];
        if (!layers.is_array()) throw std::runtime_error("recipe.layers: expected a list");
        for (size_t li = 0; li < layers.size(); ++li) {
            const json& l = layers[li];
            const std::string where = "layers[" + std::to_string(li) + "]";
            checkKeys(l, kLayerKeys, where);
            const double start = num(l, "start", 0, where);
            if (!(start >= 0 && start <= length)) throw std::runtime_error(where + ".start: must be from 0 to the sound's length");
            // The default is the rest of the sound, and it must pass the same limits: a layer from
            // the start of a 90 s sound has to state a length of 60 s or less.
            const double len = num(l, "length", std::max(0.0, length - start), where);
            if (!(len <= length) || !(len <= kMaxLayerLength)) {
                std::ostringstream m;
                m << where << ".length: " << len << " s is longer than " << (len > length ? "the sound (" : "a layer may be (") << std::min(length, kMaxLayerLength) << " s)";
                throw std::runtime_error(m.str());
            }
            int count = 1;
            // Without "every", the copies follow each other end to end.
            double every = len, decay = 1, spread = 0;
            if (l.contains("repeat")) {
                const json& rp = l["repeat"];
                checkKeys(rp, {"count", "every", "decay", "spread"}, where + ".repeat");
                const double times = num(rp, "count", 1, where + ".repeat");
                if (!(times >= 1 && times <= 1000)) throw std::runtime_error(where + ".repeat.count: 1 to 1000");
                count = int(times);
                every = numIn(rp, "every", len, 0, length, where + ".repeat");
                decay = num(rp, "decay", 1, where + ".repeat");
                spread = numIn(rp, "spread", 0, 0, length, where + ".repeat");
            }
            const size_t n = size_t(std::llround(std::max(0.0, len) * kRate));
            // A zero or negative length adds nothing. Seeds depend on the layer's index, so
            // skipping one leaves the noise of the others unchanged.
            if (n == 0) continue;
            Rng jitter(seed * 131 + li);
            float g = 1;
            // Checking, one copy is enough: the copies differ only in their noise.
            for (int c = 0; c < (render ? count : 1); ++c) {
                // Each copy gets its own noise so repeats do not sound stamped.
                const std::vector<float> part = renderLayer(l, n, seed * 7919 + li * 104729 + uint64_t(c), where, render);
                if (!render) break;
                // Spread shifts each copy from its own regular place, so the shifts do not pile
                // up. With start 0.5 and every 0.5, the third copy begins at 1.5 s, which is
                // sample 66150.
                double at = start + c * every + (spread > 0 ? spread * jitter.uniform() : 0.0);
                const size_t off = size_t(std::llround(at * kRate));
                // Whatever runs past the end of the sound is cut, including copies that start
                // after it.
                for (size_t i = 0; i < n && off + i < total; ++i) mix[off + i] += part[i] * g;
                // The first copy plays at full gain; a decay of 0.5 then gives 0.5, 0.25 and so
                // on.
                g *= float(decay);
            }
        }
    }
    // Only the two plain cutoffs are passed on, so the master filters do not sweep and use the
    // default q.
    json master = json::object();
    if (recipe.contains("lowpass")) master["lowpass"] = recipe["lowpass"];
    if (recipe.contains("highpass")) master["highpass"] = recipe["highpass"];
    if (!master.empty()) applyFilters(mix, master, "recipe");
    if (recipe.contains("echo")) applyEcho(mix, recipe["echo"], "recipe.echo");
    const float gain = float(num(recipe, "gain", 1, "recipe"));
    float peak = 0;
    for (auto& s : mix) {
        // The peak is measured after the gain, so with "normalize" the gain does not change the
        // final peak level.
        s *= gain;
        peak = std::max(peak, std::abs(s));
    }
    float target = 0;
    if (recipe.contains("normalize")) target = float(num(recipe, "normalize", 0.9, "recipe"));
    else if (peak > 0.98f) target = 0.98f;
    // Near-silence is left alone, which avoids dividing by zero or blowing up rounding noise.
    // Without "normalize", a peak of 1.4 is scaled by 0.7 to reach 0.98.
    if (target > 0 && peak > 1e-9f) {
        const float k = target / peak;
        for (auto& s : mix) s *= k;
    }
    // Still needed after scaling, because a "normalize" above 1, or one of 0 or less, can leave
    // peaks outside the range.
    for (auto& s : mix) s = std::clamp(s, -1.f, 1.f);
    return mix;
}

}  // namespace

std::vector<float> synthesize(const json& recipe) {
    size_t count = 0;
    return run(recipe, true, count);
}

// Throws for the same bad keys as synthesize(), but renders one empty copy per layer, so its cost
// does not grow with the length of the sound.
size_t checkRecipe(const json& recipe) {
    size_t count = 0;
    run(recipe, false, count);
    return count;
}

}  // namespace engine
