// A minute in the real house with the grandmother chasing, recorded and replayed: the same hash
// at every 60th frame; one event changed parts the runs where it takes effect, naming the field.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// What one run of the game binary left behind: its exit status and the text captured from it.
struct Result {
    // The process's own exit status, or -1 when it ended without a normal exit, for instance by a
    // signal, so a crash can't pass for one of the expected codes 0, 1 or 2.
    int code;
    std::string out;
};

// Runs the real game binary as a child process and judges it from outside, by exit code, printed
// text and the files it writes. Each test works in a temporary directory of its own.
class ReplayHouseTest : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        // The process id and the test's name keep tests running in parallel out of each other's
        // files.
        dir = fs::temp_directory_path() /
              ("fm-replay-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a directory left by an earlier aborted run may be in the way.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // The arguments go to the shell unquoted, so a space splits them. Runs within one test share
    // the settings directory. With `withStderr` the error stream is mixed into `out`; otherwise it
    // is dropped and only standard output is kept.
    Result run(const std::string& args, bool withStderr = true) {
        const std::string cmd = std::string(FM_GAME_BINARY) + " --headless --settings-dir " + (dir / "settings").string() + " " +
                                args + (withStderr ? " 2>&1" : " 2>/dev/null");
        Result r{0, ""};
        FILE* p = popen(cmd.c_str(), "r");
        char buf[4096];
        while (size_t n = fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
        // The pipe has been read to its end by now, so the child can't be stuck writing to a full
        // one while we wait for it here.
        const int status = pclose(p);
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return r;
    }
    // Keeps only the lines that begin with "hash ", in order, so two runs can be compared whatever
    // else they print.
    static std::string hashLines(const std::string& out) {
        std::string lines;
        std::istringstream in(out);
        for (std::string l; std::getline(in, l);)
            if (l.rfind("hash ", 0) == 0) lines += l + "\n";
        return lines;
    }
    static std::string slurp(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Copies a recording into the test's directory under `name` with the first occurrence of
    // `line` replaced, and returns the new path. If `line` is absent the test fails, but an
    // unchanged copy is still written.
    std::string rewrite(const fs::path& from, const std::string& name, const std::string& line, const std::string& with) {
        std::string text = slurp(from);
        const auto at = text.find(line);
        EXPECT_NE(at, std::string::npos) << line;
        if (at != std::string::npos) text.replace(at, line.size(), with);
        std::ofstream(dir / name, std::ios::binary) << text;
        return (dir / name).string();
    }
};

// Wakes up, turns, walks out of the bedroom; caught, wakes again the next morning and runs.
const char* kWalk =
    "13.5 mouse 200 0\n14 key W down\n16 key W up\n17 mouse -150 0\n17.5 key W down\n19 key W up\n"
    "41 mouse 100 0\n42 key W down\n44 key LeftShift down\n46 key W up\n46 key LeftShift up\n";

TEST_F(ReplayHouseTest, AMinuteWithTheGrandmotherChasingReplaysToTheSameHashes) {
    std::ofstream(dir / "walk.txt") << kWalk;
    const std::string rec = (dir / "run.rec").string();
    Result first = run("--scene Scene --frames 3600 --seed 2 --set 奶奶=1 --set 难度=3 --hash-every 60 --input " +
                           (dir / "walk.txt").string() + " --record " + rec,
                       false);
    ASSERT_EQ(first.code, 0) << first.out;
    const std::string recorded = hashLines(first.out);
    // 3600 frames with a hash every 60th make 60 lines.
    EXPECT_EQ(std::count(recorded.begin(), recorded.end(), '\n'), 60) << recorded;
    const std::string hashes = slurp(rec + ".hashes");
    // The hashes file also holds field values, name and value parted by a tab. Without a chase in
    // it, equal hashes would say nothing about the grandmother's pursuit.
    ASSERT_NE(hashes.find("奶奶AI.追击玩家\ttrue"), std::string::npos)
        << "she never chased in this minute; the run tests too little";
    const std::string header = slurp(rec);
    // The replay below is given none of these on its command line, so they have to be in the
    // recording itself.
    for (const char* line :
         {"# seed 2\n", "# scene Scene\n", "# set 奶奶=1\n", "# setting int 3 难度\n", "# frames 3600\n", "# scene-hash "})
        EXPECT_NE(header.find(line), std::string::npos) << line;

    // The header brings back seed, scene, frame count and settings by itself.
    Result replay = run("--hash-every 60 --input " + rec + " --expect-hashes " + rec + ".hashes");
    EXPECT_EQ(replay.code, 0) << replay.out;
    EXPECT_EQ(hashLines(replay.out), recorded);
    // Error output is captured in this run, so a notice on either stream would be found.
    EXPECT_EQ(replay.out.find("replay:"), std::string::npos) << "nothing differs, nothing to say: " << replay.out;

    // One mouse motion changed: the player faces elsewhere from the checkpoint after it on.
    const std::string changed = rewrite(rec, "changed.rec", "13.500000 mouse 200 0", "13.500000 mouse 260 0");
    // At 60 frames a second the event at 13.5 s falls on frame 810. The checkpoint before it, 780,
    // still matches, and the next one, 840, is the first that can differ.
    Result parted = run("--input " + changed + " --expect-hashes " + rec + ".hashes");
    EXPECT_EQ(parted.code, 1) << parted.out;
    EXPECT_NE(parted.out.find("replay differs from the recording at frame 840 "), std::string::npos) << parted.out;
    EXPECT_NE(parted.out.find("the last frame that matched: 780"), std::string::npos) << parted.out;
    // The figures are left open: what matters is that the report names the object and field and
    // gives both values.
    EXPECT_TRUE(std::regex_search(parted.out, std::regex("主角/Player rotation is [-0-9.,]+, the recording had [-0-9.,]+")))
        << parted.out;

    // A house changed since the recording says so in one line; another seed on the command line too.
    const std::string stale = rewrite(rec, "stale.rec", "# scene-hash ", "# scene-hash 0000000000000000\n# old-hash ");
    // The edited header carries a different scene hash, with the recorded one moved to an "#
    // old-hash" line. No hashes are compared here, so both mismatches only warn and the exit code
    // stays 0.
    Result warned = run("--frames 60 --seed 9 --input " + stale);
    EXPECT_EQ(warned.code, 0) << warned.out;
    EXPECT_NE(warned.out.find("replay: scene \"Scene\" has changed since this recording"), std::string::npos) << warned.out;
    EXPECT_NE(warned.out.find("--seed 9 differs from the recording's 2"), std::string::npos) << warned.out;
}

// Bad arguments end with code 2, which sets them apart from a replay that ran and differed, code
// 1.
TEST_F(ReplayHouseTest, UnwritableRecordingsAndMissingHashesAreUsageErrors) {
    struct Case {
        std::string args, message;
    } cases[] = {
        {"--record " + (dir / "no" / "such" / "dir.rec").string(), "--record: cannot write"},
        {"--expect-hashes " + (dir / "none.hashes").string(), "--expect-hashes: cannot read"},
        {"--hash-every -5", "--hash-every must not be negative"},
    };
    for (auto& c : cases) {
        Result r = run("--scene demo --frames 5 " + c.args);
        EXPECT_EQ(r.code, 2) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << c.args << "\n" << r.out;
    }
    std::ofstream(dir / "bad.hashes") << "hash 60 not-hex\n";
    Result r = run("--scene demo --frames 5 --expect-hashes " + (dir / "bad.hashes").string());
    EXPECT_EQ(r.code, 2) << r.out;
    EXPECT_NE(r.out.find("bad.hashes:1: expected hash FRAME HEX"), std::string::npos) << r.out;
}

}  // namespace
