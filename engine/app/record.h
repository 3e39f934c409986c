// Recordings and their checks: `--record FILE` writes what the player fed the input, by frame, in
// the scripted-input format under a header of `#` lines (build, scene and its content hash, seed,
// frame time, screen, date, switches, settings), and FILE.hashes beside it; `--input` of such a
// file applies the header again; `--hash-every N` prints the state hash; `--expect-hashes FILE`
// stops a replay at the first frame that parts from the recorded one and names what differs.
#pragma once
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/app.h"
#include "engine/core/state_hash.h"
#include "engine/input/input.h"

namespace engine {

struct RecordingHeader {
    bool present = false;  // the file starts with the recording's first line
    std::string version, scene, sceneHash;
    std::optional<uint64_t> seed;
    std::optional<double> dt;
    std::optional<long long> frames;  // the trailer: how many frames the recorded run had
    std::optional<int> width, height;
    std::optional<LocalDate> date;
    std::optional<bool> touch, devOverlay, aiView;
    std::vector<std::pair<std::string, std::string>> sets;  // the recorded run's --set (for the record)
    std::map<std::string, int> ints;                        // the settings the run started with
    std::map<std::string, float> floats;
};

RecordingHeader readRecordingHeader(const std::string& text);

// Applies a recording's header to options the command line left alone; where it gave another value,
// the note says what differs (the run will not repeat then).
std::vector<std::string> applyRecordingHeader(const RecordingHeader& h, AppOptions& o);

// Replaces the settings with the ones the recording started with (the `--set` of the replay come after).
void applyRecordedSettings(const RecordingHeader& h, Settings& s);

// One line when the scene's content is not what the recording was made with; empty when it is.
std::string sceneChangedNote(const RecordingHeader& h, const World& world);

// The frame lengths a recording lists (its "dt" lines), by frame.
std::map<uint64_t, double> recordedFrameLengths(const std::vector<ScriptedInput::Event>& events);

// Writes a recording as the run goes: the header now, each frame's input as it is fed.
class Recorder final : public InputTap {
public:
    // Throws std::runtime_error when the file cannot be written.
    Recorder(const std::string& path, World& world, Input& input, const AppOptions& o);
    ~Recorder() override;
    // The frame's length, before the frame runs (written when it is not the nominal one).
    void frameLength(double dt);
    // After the last frame: the trailer and the hashes file are complete.
    void finish();

    void key(Key k, bool down) override;
    void mouseMotion(vec2 px) override;
    void pointer(vec2 bl) override;
    void button(int b, bool down) override;
    void axis(const std::string& name, float value) override;
    void touch(int id, TouchPhase phase, vec2 bl) override;

private:
    void line(const std::string& event);
    std::unique_ptr<std::ofstream> out_;
    World& world_;
    Input& input_;
    double dt_;
    bool finished_ = false;
};

// The hashes of a run: `hash FRAME HEX` lines, each followed by the entries that changed since the
// previous one (`= OBJECT<tab>FIELD<tab>VALUE`, `- OBJECT<tab>FIELD` for one that is gone), so a
// replay can name the field where it parts from the run.
class HashLog {
public:
    explicit HashLog(const std::string& path);
    bool ok() const;
    void add(uint64_t frame, const StateBreakdown& state);

private:
    std::unique_ptr<std::ofstream> out_;
    std::map<std::pair<std::string, std::string>, std::string> last_;
};

// The recorded run's hashes, checked frame by frame.
class HashCheck {
public:
    // Throws std::runtime_error("FILE:LINE: ...") on a malformed file.
    static HashCheck read(const std::string& text, const std::string& file);
    bool wants(uint64_t frame) const { return expected_.count(frame) > 0; }
    uint64_t lastFrame() const { return expected_.empty() ? 0 : expected_.rbegin()->first; }
    // Empty when the frame matches; otherwise what differs, in one message.
    std::string check(uint64_t frame, const StateBreakdown& state);
    uint64_t lastGood() const { return lastGood_; }

private:
    struct Checkpoint {
        std::string hash;
        std::vector<std::pair<std::pair<std::string, std::string>, std::optional<std::string>>> changes;
    };
    std::map<uint64_t, Checkpoint> expected_;
    std::map<std::pair<std::string, std::string>, std::string> state_;  // the recorded run's, up to the last checked frame
    uint64_t applied_ = 0;
    bool detailed_ = false;
    uint64_t lastGood_ = 0;
};

}  // namespace engine
