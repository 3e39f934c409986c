// Input: edge detection, axis smoothing and the scripted source.
#include "engine/input/input.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <sstream>
#include <stdexcept>

namespace engine {

namespace {
// Indexed by the integer value of Key, so the order must match the enum. The assert below catches
// a missing or extra name, but not two names swapped.
const char* const kKeyNames[] = {
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "Space", "Escape", "Return", "LeftShift", "LeftCtrl", "Tab",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "Up", "Down", "Left", "Right"};
static_assert(sizeof(kKeyNames) / sizeof(kKeyNames[0]) == size_t(Key::Count));
// Keyboard axes move toward the pressed value at this rate per second and fall back faster
// when the sign flips, the feel players know from desktop games.
constexpr float kAxisSensitivity = 3.0f;
// Turns pixels of mouse motion into axis units: 20 pixels to the right read as 2.0 on "Mouse X".
constexpr float kMouseScale = 0.1f;
}  // namespace

// The match is exact and case-sensitive. An unknown name gives nullopt, which the script parser
// turns into an error for that line.
std::optional<Key> keyFromName(std::string_view name) {
    for (size_t i = 0; i < size_t(Key::Count); ++i)
        if (name == kKeyNames[i]) return Key(i);
    return std::nullopt;
}

const char* keyName(Key k) { return kKeyNames[size_t(k)]; }

Input::Input() = default;

// The order matters: beginFrame() opens the new frame, the sources then feed events into it, and
// only after that are the axes and the mouse finger worked out from the resulting state.
void Input::phase(Phase p) {
    if (p != Phase::Input) return;
    beginFrame();
    inInputPhase_ = true;
    polling_ = true;
    // With inInputPhase_ set, what a source sends is stamped with the current frame and shows at
    // once, not one frame later.
    for (auto& s : sources_) s->poll(*this);
    polling_ = false;
    inInputPhase_ = false;
    // Smooth the keyboard axes toward the keys held; a stick on the same axis adds to them.
    const float dt = world_ ? world_->time().unscaledDeltaTime() : 1.0f / 60.0f;
    // At 3 per second and a dt of 1/60 an axis moves 0.05 a frame, so 0 to 1 takes 20 frames. On
    // reversal from 0.6 toward -1 it drops to 0 and reaches -0.05 in the same call. Letting go (t
    // is 0) does not snap; the value runs down at the normal rate.
    auto approach = [&](float& v, float t) {
        if (t != 0 && v != 0 && (t > 0) != (v > 0)) v = 0;  // snap through zero on reversal
        v = moveTowards(v, t, kAxisSensitivity * dt);
    };
    approach(horizontal_, moveTarget(Action::Right, Action::Left, Key::Right, Key::Left));
    approach(vertical_, moveTarget(Action::Forward, Action::Back, Key::Up, Key::Down));
    if (mouseAsTouch) {
        // One finger follows the left button.
        static const int kMouseFinger = 0;
        // Raised again because touch() stamps through visibleFrame(): without it the finger would
        // be dated one frame ahead of the button that drives it.
        inInputPhase_ = true;
        if (getMouseButtonDown(0)) touch(kMouseFinger, TouchPhase::Began, mousePosition_);
        else if (getMouseButton(0)) touch(kMouseFinger, mouseDelta_ != vec2(0) ? TouchPhase::Moved : TouchPhase::Stationary, mousePosition_);
        else if (getMouseButtonUp(0)) touch(kMouseFinger, TouchPhase::Ended, mousePosition_);
        inInputPhase_ = false;
    }
}

// Input counts its own frames (one per Input phase), so what it reports holds from one Input
// phase to the next, whoever asks and whenever.
int64_t Input::frame() const { return ownFrame_; }

// Events arriving between Input phases belong to the frame that comes next. With ownFrame_ at 7
// they are stamped 8, and the following beginFrame() makes 8 the current frame.
int64_t Input::visibleFrame() const { return inInputPhase_ ? ownFrame_ : ownFrame_ + 1; }

void Input::beginFrame() {
    ++ownFrame_;
    // Motion gathered since the last Input phase becomes this frame's delta. The sources are
    // polled afterwards and add to mouseDelta_ directly.
    mouseDelta_ = pendingMotion_;
    pendingMotion_ = vec2(0);
    // Touches that ended before this frame are gone; the others stand still unless moved.
    const int64_t now = frame();
    std::vector<Touch> keep;
    std::vector<int64_t> keepFrames;
    // touches_ and touchFrames_ are parallel arrays, so both are rebuilt together and entry i of
    // one always describes entry i of the other.
    for (size_t i = 0; i < touches_.size(); ++i) {
        Touch t = touches_[i];
        const int64_t f = touchFrames_[i];
        // A touch stamped with the current frame is news and keeps its phase and delta. One that
        // ended with stamp 8 is therefore still reported in frame 8 and dropped when frame 9
        // begins.
        if (f < now) {
            if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
            t.phase = TouchPhase::Stationary;
            t.deltaPosition = vec2(0);
        }
        keep.push_back(t);
        keepFrames.push_back(std::max(f, now));
    }
    touches_ = std::move(keep);
    touchFrames_ = std::move(keepFrames);
}

// Only a change of state makes an edge: a repeated "down" for a held button leaves downFrame
// alone, and an "up" for a button not held does nothing.
void Input::press(Button& b, bool down) {
    const int64_t f = visibleFrame();
    if (down && !b.held) {
        b.held = true;
        b.downFrame = f;
    } else if (!down && b.held) {
        // Down at frame 10 and released at 12 gives upFrame 12; released at 10 it gives 11, so the
        // two edges never share a frame.
        b.held = false;
        // Released in the frame it went down: the down shows now, the up in the next frame.
        b.upFrame = b.downFrame == f ? f + 1 : f;
    }
}

// The tap is told of each call, even a repeat that press() then ignores.
void Input::setKey(Key k, bool down) {
    if (auto* t = tapping()) t->key(k, down);
    press(keys_[size_t(k)], down);
}
void Input::setMouseButton(int b, bool down) {
    // Checked before the tap and the array access, so an index outside 0 to 2 is neither passed on
    // nor stored.
    if (b < 0 || b >= 3) return;
    if (auto* t = tapping()) t->button(b, down);
    press(mouse_[size_t(b)], down);
}
void Input::addMouseMotion(vec2 px) {
    if (auto* t = tapping()) t->mouseMotion(px);
    // During the Input phase beginFrame() has already taken pendingMotion_, so motion added there
    // would only show in the next frame.
    if (inInputPhase_) mouseDelta_ += px;
    else pendingMotion_ += px;
}
void Input::setMousePosition(vec2 bottomLeftPixels) {
    // Compared before the position is overwritten, so the tap hears of real moves only.
    if (auto* t = tapping(); t && bottomLeftPixels != mousePosition_) t->pointer(bottomLeftPixels);
    mousePosition_ = bottomLeftPixels;
}
void Input::setDeviceAxis(const std::string& name, float value) {
    if (auto* t = tapping()) {
        auto it = device_.find(name);
        // An absent axis reads as 0, so a pad that reports 0 every frame costs the recording nothing.
        if ((it == device_.end() ? 0.0f : it->second) != value) t->axis(name, value);
    }
    device_[name] = value;
}

void Input::touch(int id, TouchPhase phase, vec2 pos) {
    if (auto* t = tapping()) t->touch(id, phase, pos);
    const int64_t f = visibleFrame();
    auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == id; });
    if (it == touches_.end()) {
        touches_.push_back({id, TouchPhase::Began, pos, vec2(0)});  // a move for an unknown finger starts it
        touchFrames_.push_back(f);
        return;
    }
    // The same index reaches this finger's stamp in touchFrames_.
    const size_t i = size_t(it - touches_.begin());
    // Clearing "began" here lets the phase passed in take effect below. A finger that began at
    // (100, 50) in frame 5 and moves to (110, 50) with stamp 6 becomes Moved with a delta of (10,
    // 0).
    if (touchFrames_[i] < f && it->phase != TouchPhase::Ended) {
        // A new frame for this finger: what it did before is history.
        it->deltaPosition = vec2(0);
        if (it->phase == TouchPhase::Began) it->phase = TouchPhase::Stationary;
    }
    touchFrames_[i] = std::max(touchFrames_[i], f);
    // Several moves within one frame add up: x going 100, 104, 110 gives a delta of 10. The delta
    // has to be taken before the position is replaced.
    it->deltaPosition += pos - it->position;
    it->position = pos;
    // A finger that began in this frame stays "began" when it also moves.
    if (it->phase != TouchPhase::Began || phase == TouchPhase::Ended || phase == TouchPhase::Canceled) it->phase = phase;
}

// The arrows move too, unless the player gave one to another action.
bool Input::moveHeld(Action a, Key arrow) const {
    return getAction(a) || (getKey(arrow) && !bindings_.actionOfKey(arrow));
}

// Yields -1, 0 or 1. Opposite directions held together cancel out, and an action key plus its
// arrow still count once.
float Input::moveTarget(Action pos, Action neg, Key pos2, Key neg2) const {
    return float(int(moveHeld(pos, pos2)) - int(moveHeld(neg, neg2)));
}

// When several keys go down in one frame, the one with the lowest Key value is returned. Mouse
// buttons are not considered, unlike in anyKeyDown().
std::optional<Key> Input::keyPressedThisFrame() const {
    for (size_t i = 0; i < keys_.size(); ++i)
        if (isDown(keys_[i])) return Key(i);
    return std::nullopt;
}

bool Input::anyKeyDown() const {
    return std::any_of(keys_.begin(), keys_.end(), [&](const Button& b) { return isDown(b); }) ||
           std::any_of(mouse_.begin(), mouse_.end(), [&](const Button& b) { return isDown(b); });
}

// The mouse axes return early, so no device value is added to them and they are not clamped. A
// name that nothing has set reads 0.
float Input::getAxis(std::string_view name) const {
    if (name == "Mouse X") return mouseDelta_.x * kMouseScale;
    if (name == "Mouse Y") return -mouseDelta_.y * kMouseScale;
    float v = 0;
    if (name == "Horizontal") v = horizontal_;
    else if (name == "Vertical") v = vertical_;
    // Keyboard and stick are summed before the clamp: 0.6 and 0.7 give 1. Axes other than the two
    // movement ones pass through unclamped.
    if (auto it = device_.find(name); it != device_.end()) v += it->second;
    if (name == "Horizontal" || name == "Vertical") v = std::clamp(v, -1.0f, 1.0f);
    return v;
}

// Skips the smoothing of the movement axes, so a held key counts as a full 1 straight away; the
// stick is still added.
float Input::getAxisRaw(std::string_view name) const {
    float v = 0;
    if (name == "Horizontal") v = moveTarget(Action::Right, Action::Left, Key::Right, Key::Left);
    else if (name == "Vertical") v = moveTarget(Action::Forward, Action::Back, Key::Up, Key::Down);
    else return getAxis(name);
    if (auto it = device_.find(name); it != device_.end()) v += it->second;
    return std::clamp(v, -1.0f, 1.0f);
}

// --- Scripted input -----------------------------------------------------------------------

namespace {
// Splits on whitespace; quotes keep a name with spaces whole, and a # outside quotes ends the
// line. For example, 1.5 axis "Mouse X" 0.2 # look gives four tokens: 1.5, axis, Mouse X and 0.2.
// There is no escape for a quote inside quotes.
std::vector<std::string> tokenize(const std::string& line, bool& ok) {
    std::vector<std::string> out;
    ok = true;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        if (i >= line.size() || line[i] == '#') break;
        if (line[i] == '"') {
            size_t end = line.find('"', i + 1);
            if (end == std::string::npos) { ok = false; return out; }
            out.push_back(line.substr(i + 1, end - i - 1));
            i = end + 1;
        } else {
            size_t end = i;
            while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end])) && line[end] != '#') ++end;
            out.push_back(line.substr(i, end - i));
            i = end;
        }
    }
    return out;
}
bool number(const std::string& s, double& out) {
    try {
        size_t used = 0;
        out = std::stod(s, &used);
        // The whole token must be used, so "3abc" fails, and "inf" and "nan" fail as not finite.
        // What stod throws for text without digits or for an overflow also becomes false.
        return used == s.size() && std::isfinite(out);
    } catch (...) {
        return false;
    }
}
// What the events carry: floats for axes and positions, ints for finger ids.
bool floatNumber(const std::string& s) {
    double d;
    // The range is checked while the value is still a double, so 1e300 is refused here and never
    // narrowed.
    return number(s, d) && std::abs(d) <= double(std::numeric_limits<float>::max());
}
bool intNumber(const std::string& s) {
    int v = 0;
    // Parsing stops at the first character that does not fit, so "1.5" leaves a rest and is
    // refused, as is a number too large for int. poll() relies on this when it calls stoi.
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && end == s.data() + s.size();
}
// As the parser read it (a double, narrowed once the range is known to fit).
float toFloat(const std::string& s) { return float(std::stod(s)); }
// A frame number well inside what the frame counter and the conversion can hold.
constexpr double kMaxScriptFrame = 9.0e15;
}  // namespace

// All checking happens here and the first bad line throws with file and line number. poll()
// converts the arguments without checks of its own, so a new event kind needs its checks in this
// function.
std::vector<ScriptedInput::Event> ScriptedInput::parse(const std::string& text, const std::string& file, double dt) {
    std::vector<Event> out;
    std::istringstream in(text);
    std::string line;
    int n = 0;
    auto fail = [&](const std::string& why) { throw std::runtime_error(file + ":" + std::to_string(n) + ": " + why + ": " + line); };
    while (std::getline(in, line)) {
        ++n;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        bool ok;
        auto tok = tokenize(line, ok);
        if (!ok) fail("unclosed quote");
        if (tok.empty()) continue;
        double t;
        if (!number(tok[0], t) || t < 0) fail("expected a time in seconds");
        // Written as a negated "less than" so that NaN or infinity from the division is refused
        // too.
        if (!(t / dt < kMaxScriptFrame)) fail("the time " + tok[0] + " s is too far ahead");
        if (tok.size() < 2) fail("expected an event");
        const std::string kind = tok[1];
        std::vector<std::string> args(tok.begin() + 2, tok.end());
        auto nums = [&](size_t from, size_t count) {
            for (size_t i = from; i < from + count; ++i) {
                double d;
                if (i >= args.size() || !number(args[i], d)) fail("expected a number");
                if (!floatNumber(args[i])) fail("the number " + args[i] + " is out of range");
            }
        };
        auto upDown = [&](size_t i, bool allowMove = false) {
            if (i >= args.size() || !(args[i] == "down" || args[i] == "up" || (allowMove && args[i] == "move"))) fail(allowMove ? "expected down, move or up" : "expected down or up");
        };
        if (kind == "key") {
            if (args.size() != 2 || !keyFromName(args[0])) fail("expected key NAME down|up with a known key");
            upDown(1);
        } else if (kind == "axis") {
            if (args.size() != 2) fail("expected axis NAME VALUE");
            nums(1, 1);
        } else if (kind == "mouse" || kind == "pointer") {
            if (args.size() != 2) fail("expected two numbers");
            nums(0, 2);
        } else if (kind == "button") {
            if (args.size() != 2 || (args[0] != "Left" && args[0] != "Right")) fail("expected button Left|Right down|up");
            upDown(1);
        } else if (kind == "dt") {
            if (args.size() != 1) fail("expected dt SECONDS");
            nums(0, 1);
            // Zero is refused and exactly 1 is accepted.
            if (double d = std::stod(args[0]); !(d > 0) || d > 1) fail("expected seconds between 0 and 1");
        } else if (kind == "touch") {
            if (args.size() != 4) fail("expected touch ID down|move|up X Y");
            if (!intNumber(args[0])) fail("expected a whole number for the finger id");
            upDown(1, true);
            nums(2, 2);
        } else {
            fail("unknown event \"" + kind + "\"");
        }
        // The time is rounded to the nearest frame: with a dt of 1/60, 0.5 s is frame 30 and 0.51
        // s (30.6) is frame 31.
        out.push_back({uint64_t(std::llround(t / dt)), kind, args, n});
    }
    // Lines may be written in any time order. The sort must be stable, so that a down and an up
    // falling on the same frame play in the order they were written.
    std::stable_sort(out.begin(), out.end(), [](const Event& a, const Event& b) { return a.frame < b.frame; });
    return out;
}

void ScriptedInput::poll(Input& input) {
    const uint64_t frame = time_.frameCount();
    // Script positions count y from the top, Input counts it from the bottom: on a screen 1080
    // high, y 100 becomes 980.
    const float height = input.screenSize().y;
    // next_ only moves forward, so an event plays once. Using <= also plays events whose frame
    // passed without a poll.
    while (next_ < events_.size() && events_[next_].frame <= frame) {
        const Event& e = events_[next_++];
        const auto& a = e.args;
        // The optional holds a value because parse() has refused unknown key names.
        if (e.kind == "key") input.setKey(*keyFromName(a[0]), a[1] == "down");
        else if (e.kind == "axis") input.setDeviceAxis(a[0], toFloat(a[1]));
        else if (e.kind == "mouse") input.addMouseMotion({toFloat(a[0]), toFloat(a[1])});
        else if (e.kind == "pointer") input.setMousePosition({toFloat(a[0]), height - toFloat(a[1])});
        else if (e.kind == "button") input.setMouseButton(a[0] == "Left" ? 0 : 1, a[1] == "down");
        else if (e.kind == "touch") {
            const TouchPhase ph = a[1] == "down" ? TouchPhase::Began : a[1] == "up" ? TouchPhase::Ended : TouchPhase::Moved;
            input.touch(std::stoi(a[0]), ph, {toFloat(a[2]), height - toFloat(a[3])});
        }
    }
}

}  // namespace engine
