// Recordings: what every device fed comes back frame for frame through the scripted source; the
// header names the run; a hashes file names the field where a replay parts from it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/app/record.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Feeds a fixed pattern of every device, varying by frame, as the SDL source would.
struct Devices final : InputSource {
    // A reference, so each poll reads the world's current frame number; a copied Time would hold
    // the pattern at one frame.
    const Time& time;
    explicit Devices(const Time& t) : time(t) {}
    void poll(Input& in) override {
        const uint64_t f = time.frameCount();
        if (f == 2) in.setKey(Key::W, true);
        if (f == 5) in.setKey(Key::W, false);
        if (f == 3) {
            // Down and up within one poll leave E's held state as it was, so a recording built
            // from held state alone would lose the tap. Seen samples getKeyDown as well as getKey
            // for this reason.
            in.setKey(Key::E, true);
            in.setKey(Key::E, false);
        }  // a tap inside one frame
        // Motion comes on odd frames only: frame 3 feeds (4.5, -0.25) and frame 4 feeds none, so a
        // replay that carried motion over or shifted it by a frame would differ.
        if (f % 2 == 1) in.addMouseMotion({float(f) * 1.5f, -0.25f});
        in.setMousePosition({100.0f + float(f), 200.0f});
        if (f == 4) in.setMouseButton(0, true);
        if (f == 6) in.setMouseButton(0, false);
        // The value changes twice, to 0.5 at frame 3 and back to 0 at frame 7; the stick below
        // also changes twice, at frames 5 and 6.
        in.setDeviceAxis("扳机", f >= 3 && f < 7 ? 0.5f : 0.0f);  // every frame, as a pad reports
        in.setDeviceAxis("Right Stick", f == 5 ? -0.75f : 0.0f);
        if (f == 1) in.touch(2, TouchPhase::Began, {10, 20});
        if (f == 3) in.touch(2, TouchPhase::Moved, {30, 25});
        if (f == 6) in.touch(2, TouchPhase::Ended, {30, 25});
    }
};

// What a reader of Input sees after one frame. The defaulted comparison is exact, floats included,
// so a recording has to keep enough digits to give back the same values.
struct Seen {
    bool w, e, eDown, left;
    float mx, my, trigger, stick;
    vec2 pointer;
    std::vector<std::tuple<int, int, float, float>> touches;
    bool operator==(const Seen&) const = default;
};

// `done` runs after the last frame, while the world still stands (a recorder must finish before its world goes).
std::vector<Seen> run(std::function<void(World&, Input&)> setup, int frames, std::function<void()> done = {}) {
    World world;
    auto* in = static_cast<Input*>(world.addSubsystem(std::make_unique<Input>()));
    in->attach(&world);
    in->setScreenSize({640, 480});
    // Runs before the first frame and after the screen size is set, so sources added here feed
    // from the start and a Recorder made here finds 640 by 480 in place.
    setup(world, *in);
    std::vector<Seen> out;
    for (int i = 0; i < frames; ++i) {
        world.runFrame(1.0 / 60.0);
        // Sampled after runFrame returns, so the live run and the replay are compared at the same
        // point of each frame.
        Seen s{in->getKey(Key::W),     in->getKey(Key::E),
               in->getKeyDown(Key::E), in->getMouseButton(0),
               in->getAxis("Mouse X"), in->getAxis("Mouse Y"),
               in->getAxis("扳机"),    in->getAxis("Right Stick"),
               in->mousePosition(),    {}};
        for (auto& t : in->touches()) s.touches.emplace_back(t.fingerId, int(t.phase), t.position.x, t.position.y);
        out.push_back(s);
    }
    if (done) done();
    return out;
}

// Returns the whole file as bytes, unchanged by newline translation; a file that can't be opened
// gives an empty string.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

TEST(Recording, EveryDeviceComesBackInItsFrame) {
    // The process id keeps test processes running at the same time from writing to one file.
    const fs::path file = fs::temp_directory_path() / ("fm-record-" + std::to_string(::getpid()) + ".txt");
    // Declared outside run, because setup creates it and the done callback has to finish and
    // destroy it before run's world goes.
    std::unique_ptr<Recorder> rec;
    AppOptions o;
    o.seed = 11;
    o.scene = "nowhere";
    o.sets = {{"难度", "3"}};
    const auto live = run(
        [&](World& w, Input& in) {
            w.settings().setInt("难度", 3);
            w.settings().setFloat("灵敏度", 0.3f);
            in.addSource(std::make_unique<Devices>(w.time()));
            rec = std::make_unique<Recorder>(file.string(), w, in, o);
        },
        10, [&] {
            rec->finish();
            rec.reset();
        });
    const std::string text = slurp(file);
    // A pad that reports every frame records only its changes.
    size_t axisLines = 0;
    // Four are expected: 0.5 and 0 for the trigger, -0.75 and 0 for the stick. The zeros fed
    // before the first change must not add lines.
    for (size_t p = text.find(" axis "); p != std::string::npos; p = text.find(" axis ", p + 1)) ++axisLines;
    EXPECT_EQ(axisLines, 4u) << text;

    const RecordingHeader h = readRecordingHeader(text);
    ASSERT_TRUE(h.present);
    EXPECT_EQ(h.seed, 11u);
    EXPECT_EQ(h.scene, "nowhere");
    EXPECT_EQ(h.frames, 10);
    EXPECT_EQ(h.width, 640);
    EXPECT_EQ(h.ints.at("难度"), 3);
    EXPECT_EQ(h.floats.at("灵敏度"), 0.3f);
    ASSERT_EQ(h.sets.size(), 1u);

    const auto replayed = run(
        [&](World& w, Input& in) {
            // The replay gets no settings and no Devices, only the parsed text, so whatever
            // matches must have come from the recording.
            in.addSource(std::make_unique<ScriptedInput>(ScriptedInput::parse(text, file.string(), *h.dt), w.time()));
        },
        10);
    ASSERT_EQ(replayed.size(), live.size());
    for (size_t i = 0; i < live.size(); ++i) EXPECT_TRUE(replayed[i] == live[i]) << "frame " << i;
    fs::remove(file);
}

TEST(Recording, HeaderFillsWhatTheCommandLineLeftAndNamesWhatDiffers) {
    RecordingHeader h = readRecordingHeader(
        "# five-mornings recording\n# scene Scene\n# seed 42\n# dt 0.02\n# size 800x600\n# date 2024-10-31\n# frames 120\n"
        "# setting int 1 奶奶\n# setting float 0.5 音量\n0.5 key W down\n");
    AppOptions o;
    o.seed = 5;
    // Marks the seed as given by the user, so 5 stays over the header's 42. Scene, dt, size, date
    // and frames are not listed and are taken from the header.
    o.givenOptions = {"--seed"};
    o.sets = {{"难度", "4"}};
    const auto notes = applyRecordingHeader(h, o);
    EXPECT_EQ(o.scene, "Scene");
    EXPECT_DOUBLE_EQ(o.dt, 0.02);
    EXPECT_TRUE(o.dtGiven);
    EXPECT_EQ(o.frames, 120);
    EXPECT_EQ(o.width, 800);
    ASSERT_TRUE(o.date);
    EXPECT_EQ(o.date->month, 10);
    EXPECT_EQ(o.seed, 5u) << "the command line wins";
    // One note for the seed and one for the set option that the recording lacks; values simply
    // filled in from the header add none.
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_NE(notes[0].find("--seed 5 differs from the recording's 42"), std::string::npos) << notes[0];
    EXPECT_NE(notes[1].find("难度"), std::string::npos) << notes[1];

    Settings s;
    // The header holds settings for two other keys only, so applying it must remove this one, not
    // just add its own.
    s.setInt("难度", 2);
    applyRecordedSettings(h, s);
    EXPECT_FALSE(s.hasKey("难度")) << "the player's own settings do not leak into a replay";
    EXPECT_EQ(s.getInt("奶奶"), 1);
    EXPECT_EQ(s.getFloat("音量"), 0.5f);

    EXPECT_FALSE(readRecordingHeader("0.5 key W down\n").present) << "a plain script is no recording";
}

TEST(Recording, HashCheckNamesTheFieldThatParts) {
    World world;
    world.enterScene(
        SceneLoader(world).loadText(R"({"objects": [{"name": "A"}, {"name": "B", "children": [{"name": "C"}]}]})", "t"));
    const fs::path file = fs::temp_directory_path() / ("fm-hashes-" + std::to_string(::getpid()) + ".txt");
    {
        // The inner block destroys the log before the file is read back, so everything it wrote is
        // there.
        HashLog log(file.string());
        ASSERT_TRUE(log.ok());
        // Frame numbers are passed by hand and the world never runs. The three entries are the
        // scene as loaded, then with A moved, then with C inactive too.
        log.add(1, stateBreakdown(world));
        world.find("A")->setLocalPosition({1, 0, 0});
        log.add(2, stateBreakdown(world));
        world.find("C")->setActive(false);
        log.add(3, stateBreakdown(world));
    }
    const std::string text = slurp(file);
    fs::remove(file);

    // The same run again matches at every frame; one that leaves C alone parts at frame 3 on C.
    World again;
    // Built from the same JSON in a separate World, so matching depends on the state breakdown
    // being the same for equal scenes.
    again.enterScene(
        SceneLoader(again).loadText(R"({"objects": [{"name": "A"}, {"name": "B", "children": [{"name": "C"}]}]})", "t"));
    HashCheck check = HashCheck::read(text, "h.txt");
    // An empty string means the frame matched. Frames are checked in order, as the message for
    // frame 3 also names the last one that matched.
    EXPECT_TRUE(check.check(1, stateBreakdown(again)).empty());
    again.find("A")->setLocalPosition({1, 0, 0});
    EXPECT_TRUE(check.check(2, stateBreakdown(again)).empty());
    // C was not deactivated here, so its active field is the difference, named by its path under
    // B.
    const std::string msg = check.check(3, stateBreakdown(again));
    EXPECT_NE(msg.find("at frame 3"), std::string::npos) << msg;
    EXPECT_NE(msg.find("last frame that matched: 2"), std::string::npos) << msg;
    EXPECT_NE(msg.find("B/C active is true, the recording had false"), std::string::npos) << msg;

    // Bare hash lines still find the frame; a malformed line names its place.
    HashCheck bare = HashCheck::read("hash 1 0000000000000000\n", "h.txt");
    EXPECT_NE(bare.check(1, stateBreakdown(again)).find("names no fields"), std::string::npos);
    EXPECT_THROW(HashCheck::read("hash one 12\n", "h.txt"), std::runtime_error);
}

TEST(Recording, FramesOfAnotherLengthAreKeptAndGivenBack) {
    const fs::path file = fs::temp_directory_path() / ("fm-record-dt-" + std::to_string(::getpid()) + ".txt");
    World world;
    auto* in = static_cast<Input*>(world.addSubsystem(std::make_unique<Input>()));
    in->attach(&world);
    AppOptions o;
    o.dt = 1.0 / 60.0;
    {
        // No finish call here: leaving the block destroys the recorder, while the world still
        // stands and before the file is read.
        Recorder rec(file.string(), world, *in, o);
        for (double dt : {1.0 / 60.0, 0.021, 1.0 / 60.0, 0.0123456789}) {
            // Called before runFrame, with the length of the frame about to run.
            rec.frameLength(dt);
            world.runFrame(dt);
        }
    }
    const auto lengths = recordedFrameLengths(ScriptedInput::parse(slurp(file), file.string(), o.dt));
    fs::remove(file);
    ASSERT_EQ(lengths.size(), 2u) << "frames of the nominal length cost nothing";
    // Keys count from zero, so 1 and 3 are the second and fourth passes of the loop. Equality is
    // exact: at a stream's default six significant digits, 0.0123456789 would come back as
    // 0.0123457 and fail.
    EXPECT_EQ(lengths.at(1), 0.021);
    EXPECT_EQ(lengths.at(3), 0.0123456789);
}
