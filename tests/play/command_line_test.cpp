// The program's command line: exit codes, repeatable headless runs, dumps, trace, scripted input.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Runs the built game as a child process through a shell and judges it from outside: by its exit
// code, its printed text and the files it leaves. Each test has its own directory for settings,
// input scripts and JSON dumps. Runs within one test share the settings directory, so a later run
// starts from whatever an earlier one stored there. run() is the base; dump() builds on it with a
// headless run that must exit 0, and hands back the parsed state for the test to compare.
struct Result {
    int code;
    std::string out;
};

class CommandLineTest : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        // The process id and the test's name together keep tests running side by side out of each
        // other's files; the remove_all below clears leftovers if the system hands out the same id
        // again.
        dir = fs::temp_directory_path() / ("fm-cli-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    Result run(const std::string& args) {
        // The error stream is joined to the output, so a message is found in out whichever stream
        // the program wrote it to.
        const std::string cmd = std::string(FM_GAME_BINARY) + " --settings-dir " + (dir / "settings").string() + " " + args + " 2>&1";
        Result r{0, ""};
        FILE* p = popen(cmd.c_str(), "r");
        char buf[4096];
        while (size_t n = fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
        // pclose waits for the child and returns a wait status, not an exit code, so the code has
        // to be unpacked. Anything but a normal exit becomes -1, which no test expects.
        const int status = pclose(p);
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return r;
    }
    json dump(const std::string& args, const std::string& name = "d.json") {
        const fs::path f = dir / name;
        Result r = run("--headless " + args + " --dump " + f.string());
        // gtest's ASSERT works only in functions that return void, hence EXPECT here. If the
        // failed run wrote no file, json::parse throws on the empty stream and the test still
        // fails.
        EXPECT_EQ(r.code, 0) << r.out;
        std::ifstream in(f);
        return json::parse(in);
    }
    fs::path file(const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
        return dir / name;
    }
};

TEST_F(CommandLineTest, SameSeedSameDumpAnotherSeedAnother) {
    json a = dump("--scene demo --frames 90 --seed 7", "a.json");
    json b = dump("--scene demo --frames 90 --seed 7", "b.json");
    json c = dump("--scene demo --frames 90 --seed 8", "c.json");
    EXPECT_EQ(a, b);
    // Only the objects are compared: another seed must change the scene's contents, not just some
    // other field of the dump.
    EXPECT_NE(a["objects"], c["objects"]);
    EXPECT_EQ(a["scene"], "demo");
    EXPECT_EQ(a["frame"], 90);
    // Headless time goes by frame count, not by the clock: 90 frames at 1/60 s make 1.5 s. The
    // tolerance allows for rounding in the sum.
    EXPECT_NEAR(a["time"].get<double>(), 1.5, 1e-9);
    int clones = 0;
    for (auto& o : a["objects"])
        if (o["name"] == "箱子(Clone)") ++clones;
    EXPECT_EQ(clones, 4) << "the spawner placed all its copies";
    for (auto& o : a["objects"]) {
        // Angles are dumped in the half-open range from 0 up to 360, so a full turn has to appear
        // as 0.
        for (auto& e : o["euler"]) {
            EXPECT_GE(e.get<double>(), 0.0);
            EXPECT_LT(e.get<double>(), 360.0);
        }
        if (o["name"] == "生成器") {
            EXPECT_EQ(o["components"][0]["fields"]["模板"], "模板/箱子");
        }
    }
}

TEST_F(CommandLineTest, ExitCodesForUsageInputAndSceneErrors) {
    EXPECT_EQ(run("--help").code, 0);
    Result v = run("--version");
    EXPECT_EQ(v.code, 0);
    EXPECT_NE(v.out.find("five-mornings"), std::string::npos);
    EXPECT_EQ(run("--headless --frames x").code, 2);
    EXPECT_EQ(run("--headless --size 12by4").code, 2);
    // First a key that does not exist, then a known key with a value of the wrong type; the 音量
    // line after them shows that a good --set passes.
    EXPECT_EQ(run("--headless --set 不存在=1").code, 2);
    EXPECT_EQ(run("--headless --set 难度=hard").code, 2);
    EXPECT_EQ(run("--headless --set 音量=0.5 --frames 1").code, 0);
    Result bad = run("--headless --frames 1 --input " + file("in.txt", "0 key E down\n0.5 key Q sideways\n").string());
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.out.find("in.txt:2"), std::string::npos) << bad.out;
    // The option itself is well formed and only the scene cannot be loaded, hence 3 and not the
    // usage code 2.
    Result missing = run("--headless --scene nowhere --frames 1");
    EXPECT_EQ(missing.code, 3);
    EXPECT_NE(missing.out.find("nowhere"), std::string::npos);
}

// A --set holds for its run: the store reads it before the first scene, the file keeps the
// player's own value (or nothing) and the next run starts from that.
TEST_F(CommandLineTest, SetHoldsForTheRunOnlyAndLeavesTheFileAlone) {
    fs::create_directories(dir / "settings");
    std::ofstream(dir / "settings" / "settings.json") << R"({"int": {"难度": 1}, "float": {}})";
    // Two cases in one run: 难度 is in the file as 1 and gets overridden, 帧率限制 is not in the file
    // and must not be added to it.
    json d = dump("--scene Boot --frames 1 --set 难度=3 --set 帧率限制=1.5");
    EXPECT_EQ(d["settings"]["int"]["难度"], 3);
    EXPECT_EQ(d["settings"]["float"]["帧率限制"], 1.5);
    std::ifstream f(dir / "settings" / "settings.json");
    const json file = json::parse(f);
    EXPECT_EQ(file["int"]["难度"], 1) << file.dump();
    EXPECT_FALSE(file["float"].contains("帧率限制")) << file.dump();
    json again = dump("--scene Boot --frames 1", "again.json");
    EXPECT_EQ(again["settings"]["int"]["难度"], 1) << "the next run starts from the player's own value";
    EXPECT_FALSE(again["settings"]["float"].contains("帧率限制"));
}

TEST_F(CommandLineTest, TraceNamesTheFirstFrameOfEachScene) {
    Result r = run("--headless --scene demo --frames 3 --trace");
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("scene demo loaded frame 0 time 0"), std::string::npos) << r.out;
    // The run ends with its peak memory, the program's own (a plausible figure, not the parent's).
    const size_t at = r.out.find("peak memory ");
    ASSERT_NE(at, std::string::npos) << r.out;
    // 12 is the length of "peak memory ", so atof starts right at the figure and stops at the
    // first character after it. With no figure there it returns 0, which fails the lower bound.
    const double mb = std::atof(r.out.c_str() + at + 12);
    EXPECT_GT(mb, 1.0) << r.out;
    EXPECT_LT(mb, 4096.0) << r.out;
}

TEST_F(CommandLineTest, ACorruptSettingsFileGivesOneMessageAndDefaults) {
    fs::create_directories(dir / "settings");
    std::ofstream(dir / "settings" / "settings.json") << "{ not json";
    Result r = run("--headless --scene Boot --frames 1");
    EXPECT_EQ(r.code, 0);
    // The damaged file is kept under a new name rather than lost, and the run goes on to exit 0.
    EXPECT_NE(r.out.find("settings.json.corrupt"), std::string::npos) << r.out;
    EXPECT_TRUE(fs::exists(dir / "settings" / "settings.json.corrupt"));
}

}  // namespace
