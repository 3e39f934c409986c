// Recordings: a header of `#` lines the scripted source skips, events timed by frame × dt so the
// scripted source puts each back in the frame it was fed in.
#include "engine/app/record.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

#include "engine/core/scene.h"

namespace engine {

namespace {

// Lets a run be written down, repeated and compared. Recorder stores the starting conditions and
// then, as the tap on the input, turns events into text lines stamped by frame; on replay
// readRecordingHeader parses the conditions back and applyRecordingHeader merges them into the
// options, with notes on what will differ. HashLog writes a state hash for each logged frame plus
// the fields changed since the last one, and HashCheck rebuilds the recorded state from those
// changes to say where a replay parts from it. Writers and readers share key names, number formats
// and escaping, so a change on one side needs its match on the other.
constexpr const char* kFirstLine = "# five-mornings recording";

// Nine significant digits bring a float back exactly; callers with a double that must survive the
// trip pass "%.17g" instead.
std::string num(double d, const char* fmt = "%.9g") {
    char b[48];
    std::snprintf(b, sizeof b, fmt, d);
    return b;
}
// Quotes a token that is empty or holds a space, tab or #. Quote marks inside s are not escaped,
// which is why axis() turns such names away first.
std::string quoted(const std::string& s) {
    return s.find_first_of(" \t#") == std::string::npos && !s.empty() ? s : "\"" + s + "\"";
}
// The padding matters: the header reader accepts only four, two and two digits, so month 3 has to
// be written as 03. The same text serves to compare two dates in applyRecordingHeader.
std::string dateText(const LocalDate& d) {
    char b[16];
    std::snprintf(b, sizeof b, "%04d-%02d-%02d", d.year, d.month, d.day);
    return b;
}

}  // namespace

// Scans the whole text, not just the top, because the frames line is written at the end of a
// recording. Without the exact first line the result has present false and nothing filled in. When
// a key occurs twice the later readable line wins, except for set lines, which pile up in order.
// Unknown keys are ignored.
RecordingHeader readRecordingHeader(const std::string& text) {
    RecordingHeader h;
    std::istringstream in(text);
    std::string line;
    bool first = true;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (first) {
            first = false;
            if (line != kFirstLine) return h;
            h.present = true;
            continue;
        }
        if (line.rfind("# ", 0) != 0) continue;
        std::istringstream ls(line.substr(2));
        std::string key;
        ls >> key;
        std::string rest;
        // Takes everything after the key, inner spaces included, so a scene name of several words
        // stays whole.
        std::getline(ls >> std::ws, rest);
        try {
            if (key == "version") h.version = rest;
            else if (key == "scene") h.scene = rest;
            else if (key == "scene-hash") h.sceneHash = rest;
            else if (key == "seed") h.seed = std::stoull(rest);
            else if (key == "dt") h.dt = std::stod(rest);
            else if (key == "frames") h.frames = std::stoll(rest);
            else if (key == "touch") h.touch = rest == "1";
            else if (key == "dev-overlay") h.devOverlay = rest == "1";
            else if (key == "ai-view") h.aiView = rest == "1";
            else if (key == "size") {
                std::smatch m;
                // Five digits at most keep std::stoi within the range of int. Text of another
                // shape leaves both width and height unset, and the recorded size is then not
                // applied.
                if (std::regex_match(rest, m, std::regex("([0-9]{1,5})x([0-9]{1,5})"))) {
                    h.width = std::stoi(m[1]);
                    h.height = std::stoi(m[2]);
                }
            } else if (key == "date") {
                std::smatch m;
                if (std::regex_match(rest, m, std::regex("([0-9]{4})-([0-9]{2})-([0-9]{2})")))
                    h.date = LocalDate{std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3])};
            } else if (key == "set") {
                // Splits at the last equals sign, so a=b=1 yields the key a=b and the value 1; a
                // line without one is dropped.
                if (auto eq = rest.rfind('='); eq != std::string::npos)
                    h.sets.emplace_back(rest.substr(0, eq), rest.substr(eq + 1));
            } else if (key == "setting") {
                // "# setting int|float VALUE KEY": the key last, as it may hold anything.
                std::istringstream ss(rest);
                std::string kind, value, name;
                ss >> kind >> value;
                std::getline(ss >> std::ws, name);
                if (name.empty()) continue;
                // The right side is evaluated first, so a value that throws leaves no empty entry
                // under this name.
                if (kind == "int") h.ints[name] = std::stoi(value);
                else if (kind == "float") h.floats[name] = std::stof(value);
            }
        } catch (const std::exception&) {
            // A damaged header line counts as absent; the notes then name what the replay differs in.
        }
    }
    return h;
}

std::vector<std::string> applyRecordingHeader(const RecordingHeader& h, AppOptions& o) {
    std::vector<std::string> notes;
    if (!h.present) return notes;
    auto given = [&](const char* name) {
        return std::find(o.givenOptions.begin(), o.givenOptions.end(), name) != o.givenOptions.end();
    };
    // Three outcomes: nothing recorded leaves the field alone, an option not given takes the
    // recorded value, and a given one that differs is kept and noted. With --seed 7 against a
    // recorded 42 the note reads "--seed 7 differs from the recording's 42; the run will not
    // repeat".
    auto take = [&](const char* name, auto& field, const auto& recorded, auto show) {
        if (!recorded) return;
        if (!given(name)) field = *recorded;
        else if (!(field == *recorded))
            notes.push_back(std::string(name) + " " + show(field) + " differs from the recording's " + show(*recorded) +
                            "; the run will not repeat");
    };
    auto text = [](const auto& v) {
        std::ostringstream s;
        s << v;
        return s.str();
    };
    take("--seed", o.seed, h.seed, text);
    // Seventeen digits because the comparison is exact: two lengths that differ only in their last
    // bits would otherwise print alike in the note.
    take("--dt", o.dt, h.dt, [](double d) { return num(d, "%.17g"); });
    if (h.dt && !given("--dt")) o.dtGiven = true;
    // A replay cut shorter (or run on) still repeats the frames it has.
    if (h.frames && !given("--frames")) o.frames = *h.frames;
    // An empty name means the header gave no scene; as nullopt it makes take() skip the option
    // instead of blanking it.
    std::optional<std::string> scene = h.scene.empty() ? std::nullopt : std::optional(h.scene);
    take("--scene", o.scene, scene, [](const std::string& s) { return s; });
    take("--touch", o.touch, h.touch, text);
    take("--dev-overlay", o.devOverlay, h.devOverlay, text);
    if (h.width && h.height) {
        // Width and height pass through take() as one value, since a single option stands for
        // both. It works on the copy in now, and writing that back changes nothing when the
        // recorded size was not taken.
        std::optional<std::pair<int, int>> rec = std::pair{*h.width, *h.height};
        std::pair<int, int> now{o.width, o.height};
        take("--size", now, rec,
             [](const std::pair<int, int>& p) { return std::to_string(p.first) + "x" + std::to_string(p.second); });
        o.width = now.first;
        o.height = now.second;
    }
    if (h.date) {
        if (!given("--date")) o.date = h.date;
        else if (!o.date || dateText(*o.date) != dateText(*h.date))
            notes.push_back("--date differs from the recording's " + dateText(*h.date) + "; the run will not repeat");
    }
    // Each --set of the replay gets a note, even one that repeats the recorded value. Ints are
    // looked up before floats, and a key found in neither is shown as unset.
    for (auto& [k, v] : o.sets) {
        auto i = h.ints.find(k);
        auto f = h.floats.find(k);
        const std::string was = i != h.ints.end() ? std::to_string(i->second) : f != h.floats.end() ? num(f->second) : "unset";
        notes.push_back("--set " + k + "=" + v + " changes the recording's settings (" + k + " was " + was +
                        "); the run will not repeat");
    }
    // A different version is reported, but unlike the notes above this one does not say that the
    // run will differ.
    if (!h.version.empty() && h.version != FM_VERSION)
        notes.push_back("recorded with version " + h.version + ", this is " + std::string(FM_VERSION));
    return notes;
}

void applyRecordedSettings(const RecordingHeader& h, Settings& s) {
    // The keys are gathered first so that deleteKey() does not change the maps while they are
    // being walked.
    std::vector<std::string> keys;
    for (auto& [k, v] : s.ints()) keys.push_back(k);
    for (auto& [k, v] : s.floats()) keys.push_back(k);
    for (auto& k : keys) s.deleteKey(k);
    for (auto& [k, v] : h.ints) s.setInt(k, v);
    for (auto& [k, v] : h.floats) s.setFloat(k, v);
}

// Also empty when the header lacks a scene or a hash, so silence does not prove a match. The hash
// is taken of the scene the header names, whatever scene the options ask for.
std::string sceneChangedNote(const RecordingHeader& h, const World& world) {
    if (!h.present || h.sceneHash.empty() || h.scene.empty()) return {};
    const std::string now = sceneContentHash(world, h.scene);
    if (now == h.sceneHash) return {};
    return "replay: scene \"" + h.scene + "\" has changed since this recording (its content hash is " +
           (now.empty() ? "unreadable" : now) + ", the recording's " + h.sceneHash + "); the run may not repeat";
}

// Frames absent from the map ran at the nominal dt, since Recorder::frameLength() writes a line
// only for the others. If a frame is listed twice the later length wins, and text that is not a
// number makes std::stod throw.
std::map<uint64_t, double> recordedFrameLengths(const std::vector<ScriptedInput::Event>& events) {
    std::map<uint64_t, double> out;
    for (auto& e : events)
        if (e.kind == "dt") out[e.frame] = std::stod(e.args[0]);
    return out;
}

// --- Recorder ---------------------------------------------------------------------------------

Recorder::Recorder(const std::string& path, World& world, Input& input, const AppOptions& o)
    : out_(std::make_unique<std::ofstream>(path, std::ios::binary | std::ios::trunc)), world_(world), input_(input), dt_(o.dt) {
    if (!*out_) throw std::runtime_error("--record: cannot write " + path);
    auto& f = *out_;
    f << kFirstLine << "\n";
    f << "# version " << FM_VERSION << "\n";
    f << "# scene " << o.scene << "\n";
    f << "# scene-hash " << sceneContentHash(world, o.scene) << "\n";
    f << "# seed " << o.seed << "\n";
    f << "# dt " << num(o.dt, "%.17g") << "\n";
    // Size and date come from the live input and world, not from the options, so the header holds
    // the values in effect when recording starts.
    f << "# size " << int(input.screenSize().x) << "x" << int(input.screenSize().y) << "\n";
    f << "# date " << dateText(world.system().date) << "\n";
    f << "# touch " << (o.touch ? 1 : 0) << "\n";
    f << "# dev-overlay " << (o.devOverlay ? 1 : 0) << "\n";
    f << "# ai-view " << (o.aiView ? 1 : 0) << "\n";
    for (auto& [k, v] : o.sets) f << "# set " << k << "=" << v << "\n";
    for (auto& [k, v] : world.settings().ints()) f << "# setting int " << v << " " << k << "\n";
    for (auto& [k, v] : world.settings().floats()) f << "# setting float " << num(v) << " " << k << "\n";
    f.flush();
    // The tap goes in last: no event can land ahead of the header, and a constructor that throws
    // leaves no tap pointing at a dead object.
    input_.setTap(this);
}

// World and input must outlive the recorder, because finish() reads the frame count and the tap is
// cleared here. After an explicit finish() the call below returns at once.
Recorder::~Recorder() {
    input_.setTap(nullptr);
    finish();
}

// The stamp is the frame number times the nominal dt, whatever the real frame lengths were: frame
// 90 at dt 0.02 gives 1.800000. Turning it back into a frame takes the same dt, which is why the
// header carries it in full precision.
void Recorder::line(const std::string& event) {
    *out_ << num(double(world_.time().frameCount()) * dt_, "%.6f") << " " << event << "\n";
}

void Recorder::frameLength(double dt) {
    if (dt != dt_) line("dt " + num(dt, "%.17g"));
    // Now and then, so a crash keeps most of the run.
    if (world_.time().frameCount() % 60 == 0) out_->flush();
}

void Recorder::finish() {
    if (finished_) return;
    // Keeps the trailer from being written twice when the destructor follows. The tap is removed
    // before the trailer, so no later event ends up behind it.
    finished_ = true;
    input_.setTap(nullptr);
    *out_ << "# frames " << world_.time().frameCount() << "\n";
    out_->flush();
}

void Recorder::key(Key k, bool down) { line(std::string("key ") + keyName(k) + (down ? " down" : " up")); }
void Recorder::mouseMotion(vec2 px) { line("mouse " + num(px.x) + " " + num(px.y)); }
// The vertical axis is flipped: on a screen 720 high, 700 is written as 20. touch() does the same,
// while mouse motion is written as it comes.
void Recorder::pointer(vec2 bl) { line("pointer " + num(bl.x) + " " + num(double(input_.screenSize().y) - bl.y)); }
void Recorder::button(int b, bool down) {
    // The scripted format knows the left and right buttons; the middle one steers nothing.
    if (b == 0 || b == 1) line(std::string("button ") + (b == 0 ? "Left" : "Right") + (down ? " down" : " up"));
}
void Recorder::axis(const std::string& name, float value) {
    // quoted() has no way to escape a quote mark, so events of such an axis are left out of the
    // recording.
    if (name.find('"') != std::string::npos) return;
    line("axis " + quoted(name) + " " + num(value));
}
void Recorder::touch(int id, TouchPhase phase, vec2 bl) {
    // A canceled touch is written as up, so the recording does not tell it from an ordinary lift.
    const char* p = phase == TouchPhase::Began                                      ? "down"
                    : (phase == TouchPhase::Ended || phase == TouchPhase::Canceled) ? "up"
                                                                                    : "move";
    line("touch " + std::to_string(id) + " " + p + " " + num(bl.x) + " " + num(double(input_.screenSize().y) - bl.y));
}

// --- Hashes -----------------------------------------------------------------------------------

namespace {
// One entry a line: tabs, line breaks and backslashes inside names and values are escaped.
std::string escaped(const std::string& v) {
    std::string out;
    for (char c : v) {
        // The backslash itself is doubled, so a name holding a real backslash followed by n is not
        // read back as a line break.
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c == '\t') out += "\\t";
        else if (c == '\r') out += "\\r";
        else out += c;
    }
    return out;
}
// Undoes escaped(). A backslash at the very end is kept; before a character other than n, t or r
// it is dropped and the character stays, which is also how a doubled backslash becomes one.
std::string unescaped(const std::string& v) {
    std::string out;
    for (size_t i = 0; i < v.size(); ++i) {
        if (v[i] != '\\' || i + 1 == v.size()) {
            out += v[i];
            continue;
        }
        const char c = v[++i];
        out += c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c;
    }
    return out;
}
}  // namespace

// A file that cannot be opened does not throw here, unlike in Recorder; the caller has to ask
// ok().
HashLog::HashLog(const std::string& path) : out_(std::make_unique<std::ofstream>(path, std::ios::binary | std::ios::trunc)) {}

bool HashLog::ok() const { return bool(*out_); }

// Compares with the previously logged state, which need not be the previous frame; the first call
// therefore writes every field. If one score goes from 3 to 4 and the rest stands still, a single
// = line follows the hash. Vanished fields come after the changed ones.
void HashLog::add(uint64_t frame, const StateBreakdown& state) {
    auto& f = *out_;
    f << "hash " << frame << " " << hashHex(stateHash(state)) << "\n";
    std::map<std::pair<std::string, std::string>, std::string> now;
    for (auto& e : state) {
        auto key = std::pair{e.object, e.field};
        auto it = last_.find(key);
        if (it == last_.end() || it->second != e.value) f << "= " << escaped(e.object) << "\t" << escaped(e.field) << "\t" << escaped(e.value) << "\n";
        now.emplace(std::move(key), e.value);
    }
    for (auto& [k, v] : last_)
        if (!now.count(k)) f << "- " << escaped(k.first) << "\t" << escaped(k.second) << "\n";
    last_ = std::move(now);
    f.flush();
}

HashCheck HashCheck::read(const std::string& text, const std::string& file) {
    HashCheck c;
    std::istringstream in(text);
    std::string line;
    int n = 0;
    // Points into expected_. std::map keeps its elements in place while others are added, so the
    // pointer holds until the next hash line moves it on.
    Checkpoint* cur = nullptr;
    // Throws, so the code after each call can rely on the condition having been met.
    auto fail = [&](const std::string& why) { throw std::runtime_error(file + ":" + std::to_string(n) + ": " + why); };
    while (std::getline(in, line)) {
        ++n;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        if (line.rfind("hash ", 0) == 0) {
            std::istringstream ls(line.substr(5));
            unsigned long long frame;
            std::string hex, extra;
            if (!(ls >> frame >> hex) || (ls >> extra) || hex.size() != 16) fail("expected hash FRAME HEX");
            cur = &c.expected_[frame];
            cur->hash = hex;
        } else if (line.rfind("= ", 0) == 0 || line.rfind("- ", 0) == 0) {
            if (!cur) fail("an entry before the first hash line");
            const std::string body = line.substr(2);
            // A raw tab is a separator here, since escaped() writes tabs inside names and values
            // as two characters.
            const auto t1 = body.find('\t');
            if (t1 == std::string::npos) fail("expected OBJECT<tab>FIELD");
            const auto t2 = body.find('\t', t1 + 1);
            auto key = std::pair{unescaped(body.substr(0, t1)),
                                 unescaped(body.substr(t1 + 1, t2 == std::string::npos ? std::string::npos : t2 - t1 - 1))};
            if (line[0] == '=') {
                if (t2 == std::string::npos) fail("expected OBJECT<tab>FIELD<tab>VALUE");
                cur->changes.push_back({std::move(key), unescaped(body.substr(t2 + 1))});
            } else {
                // No value marks the field as gone from this checkpoint on; check() then erases
                // it.
                cur->changes.push_back({std::move(key), std::nullopt});
            }
            c.detailed_ = true;
        } else {
            fail("expected hash FRAME HEX");
        }
    }
    return c;
}

// Call it with rising frame numbers: recorded changes are applied forwards and cannot be taken
// back. They are applied even when the hash then matches, because a later mismatch needs the
// recorded state built up so far. A frame without a checkpoint also returns empty.
std::string HashCheck::check(uint64_t frame, const StateBreakdown& state) {
    auto it = expected_.find(frame);
    if (it == expected_.end()) return {};
    // The recorded state as of this frame.
    for (auto a = expected_.upper_bound(applied_); a != expected_.end() && a->first <= frame; ++a) {
        for (auto& [k, v] : a->second.changes) {
            if (v) state_[k] = *v;
            else state_.erase(k);
        }
        applied_ = a->first;
    }
    const std::string hex = hashHex(stateHash(state));
    if (hex == it->second.hash) {
        lastGood_ = frame;
        return {};
    }
    std::string msg = "replay differs from the recording at frame " + std::to_string(frame) + " (hash " + hex +
                      ", the recording's " + it->second.hash + "; " +
                      (lastGood_ ? "the last frame that matched: " + std::to_string(lastGood_) : "no earlier frame matched") +
                      ")";
    if (!detailed_) return msg + "; the hashes file names no fields to compare";
    std::vector<std::string> diffs;
    size_t count = 0;
    std::map<std::pair<std::string, std::string>, bool> seen;
    for (auto& e : state) {
        auto key = std::pair{e.object, e.field};
        // Marks the fields the replay has, so the second loop reports only those the recording had
        // and the replay lacks.
        seen[key] = true;
        auto r = state_.find(key);
        if (r != state_.end() && r->second == e.value) continue;
        // Counts each difference while diffs keeps the first three: with seven, three are spelled
        // out and the message ends in "(4 more differ)".
        ++count;
        if (diffs.size() < 3)
            diffs.push_back(e.object + " " + e.field + " is " + e.value + ", the recording had " +
                            (r == state_.end() ? "no such field" : r->second));
    }
    for (auto& [k, v] : state_) {
        if (seen.count(k)) continue;
        ++count;
        if (diffs.size() < 3) diffs.push_back(k.first + " " + k.second + " is missing, the recording had " + v);
    }
    if (diffs.empty()) return msg + "; every field agrees with the recording's (the hashes file is damaged?)";
    msg += ": " + diffs[0];
    for (size_t i = 1; i < diffs.size(); ++i) msg += "; " + diffs[i];
    if (count > diffs.size()) msg += " (" + std::to_string(count - diffs.size()) + " more differ)";
    return msg;
}

}  // namespace engine
