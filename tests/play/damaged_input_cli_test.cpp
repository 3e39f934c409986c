// The program given damaged options and files: each refusal is the documented exit (2 for the
// command line and input files, 3 for content) with a message naming what was wrong, and a scene
// that fails at a scene change ends the run the same way instead of leaving a frozen screen.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Gives the game one damaged thing at a time, be it an option, an input script, a settings file or
// a scene, and checks the exit code together with the words printed. Plain options go through a
// table, which also holds extreme but valid values that must be accepted. The other tests first
// lay out files in the test's own directory, then start the game on them with run(), which can
// also set an environment variable to swap the whole assets folder.
struct Result {
    int code;
    std::string out;
};

class DamagedInputCliTest : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("fm-damaged-cli-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        // The settings folder is made here, before any run, because a test may need to put its own
        // settings.json in place first.
        fs::create_directories(dir / "settings");
    }
    void TearDown() override { fs::remove_all(dir); }
    Result run(const std::string& args, const std::string& env = "") {
        // An assignment in front of the command sets the variable for that one run only. A program
        // that hangs is ended after 120 seconds; timeout then exits with 124, which matches none
        // of the expected codes.
        const std::string cmd = env + " timeout 120 " + std::string(FM_GAME_BINARY) + " --settings-dir " + (dir / "settings").string() +
                                " " + args + " 2>&1";
        Result r{0, ""};
        FILE* p = popen(cmd.c_str(), "r");
        char buf[4096];
        while (size_t n = fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
        const int status = pclose(p);
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return r;
    }
    // The file is written at the moment of the call, so the table below can call this while
    // building its argument strings and each script exists before its run.
    std::string file(const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
        return (dir / name).string();
    }
};

TEST_F(DamagedInputCliTest, OptionsAndInputFiles) {
    // An empty message means that only the exit code is checked, as in the rows that must succeed.
    struct Case {
        std::string args;
        std::string message;
        int code;
    };
    const std::string scene = "--headless --scene Boot --frames 1 ";
    // The values sit on or just past a limit. 18446744073709551615 is the largest 64-bit seed and
    // one more is refused; 2024 has a 29 February and 2023 has not; 1e39 is finite as a double but
    // beyond a float; 4294967296 is 2 to the 32nd and would wrap to 0 in 32 bits; 2147483648 is
    // one past the largest int. 1e-60 only rounds to zero in a float, so it passes. The oversized
    // picture is a valid option that fails later, hence code 1.
    const Case cases[] = {
        {scene + "--seed -1", "--seed -1: expected a whole number from 0 to 18446744073709551615", 2},
        {scene + "--seed 18446744073709551616", "--seed 18446744073709551616: expected a whole number", 2},
        {scene + "--seed 18446744073709551615", "", 0},
        {scene + "--date 2024-02-31", "--date 2024-02-31: expected a date that exists", 2},
        {scene + "--date 2023-02-29", "--date 2023-02-29", 2},
        {scene + "--date 2024-02-29", "", 0},
        {scene + "--set 音量=nan", "--set 音量=nan: expected a finite number", 2},
        {scene + "--set 音量=inf", "--set 音量=inf", 2},
        {scene + "--set 音量=1e39", "--set 音量=1e39", 2},
        {scene + "--set 难度=4294967296", "--set 难度=4294967296: expected an integer", 2},
        {scene + "--input " + dir.string(), "is a directory", 2},
        {scene + "--input " + file("axis.txt", "0 axis X 1e39\n"), "axis.txt:1: the number 1e39 is out of range", 2},
        {scene + "--input " + file("mouse.txt", "0 key E down\n0.1 mouse 1 -1e300\n"), "mouse.txt:2: the number -1e300 is out of range", 2},
        {scene + "--input " + file("touch.txt", "0 touch 2147483648 down 1 1\n"), "touch.txt:1: expected a whole number for the finger id", 2},
        {scene + "--input " + file("late.txt", "1e300 key E down\n"), "late.txt:1: the time 1e300 s is too far ahead", 2},
        {scene + "--input " + file("tiny.txt", "0 axis X 1e-60\n"), "", 0},
        {"--headless --scene Boot --frames 2 --size 20000x20000 --screenshot " + (dir / "big.png").string(), "20000x20000", 1},
    };
    for (const Case& c : cases) {
        const Result r = run(c.args);
        EXPECT_EQ(r.code, c.code) << c.args << "\n" << r.out;
        if (!c.message.empty()) {
            EXPECT_NE(r.out.find(c.message), std::string::npos) << c.args << "\n" << r.out;
        }
        // A standard library exception from a failed conversion typically carries just the
        // function's name, "stof", as its text; that must not be what the player gets to read.
        EXPECT_EQ(r.out.find("stof"), std::string::npos) << r.out;
    }
}

TEST_F(DamagedInputCliTest, TheDumpShowsPathsInsideTheAssetsFolderFromIt) {
    const Result r = run("--headless --scene ForestScene --frames 2 --dump " + (dir / "d.json").string());
    ASSERT_EQ(r.code, 0) << r.out;
    std::ifstream in(dir / "d.json");
    // The dump is searched as raw text, not parsed, so that an absolute path is caught in
    // whichever field it turns up.
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(text.find("\"路径\": \"streaming/材质\""), std::string::npos) << "the nightmare dressing's folder, relative";
    EXPECT_EQ(text.find(FM_SOURCE_DIR), std::string::npos) << "no absolute path of this checkout";
}

TEST_F(DamagedInputCliTest, HelpSaysWhatMinusOneFramesMeans) {
    const Result r = run("--help");
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("-1: until the game quits"), std::string::npos) << r.out;
    // -1 is the one negative count with a meaning; the next one down is a usage error.
    EXPECT_EQ(run("--headless --scene Boot --frames -2").code, 2);
}

TEST_F(DamagedInputCliTest, AFifoForTheSettingsFileDoesNotHoldUpTheStart) {
    // Opening a FIFO for reading blocks until someone opens it for writing, and nobody does here.
    // A program that simply opened its settings would hang until the timeout.
    ASSERT_EQ(::mkfifo((dir / "settings" / "settings.json").c_str(), 0600), 0);
    const Result r = run("--headless --scene Boot --frames 1 --set 难度=2");
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("is not a regular file"), std::string::npos) << r.out;
    // It must be left as it was, neither renamed nor replaced by a regular file when the settings
    // are stored.
    EXPECT_TRUE(fs::is_fifo(dir / "settings" / "settings.json"));
}

TEST_F(DamagedInputCliTest, ASceneThatFailsAtASceneChangeEndsTheRunWithTheSceneError) {
    // The boot screen as shipped, then a menu that is not JSON.
    const fs::path assets = dir / "assets";
    // The variable replaces the assets folder as a whole, so this one needs everything the boot
    // screen uses. The sounds are linked rather than copied; remove_all in TearDown deletes the
    // link itself and does not follow it into the source tree.
    fs::create_directories(assets / "scenes");
    fs::copy_file(fs::path(FM_SOURCE_DIR) / "assets/scenes/Boot.json", assets / "scenes/Boot.json");
    fs::create_symlink(fs::path(FM_SOURCE_DIR) / "assets/sounds", assets / "sounds");
    // Two ways to fail: text that breaks off and is not JSON, and sound JSON with a value the
    // field does not accept. Each message has to say where.
    for (auto [text, expect] : {std::pair{"{\"objects\": [", "Menu1.json: not valid JSON at line 1"},
                                std::pair{R"({"objects": [{"name": "菜单", "layer": 99}]})", "object \"菜单\", field \"layer\""}}) {
        // The temporary stream truncates the file and closes it at the end of the statement, so
        // the second round starts from its own text, complete on disk before the run.
        std::ofstream(assets / "scenes/Menu1.json") << text;
        // No --scene here: the run starts at the boot screen and has to reach the broken menu by
        // itself. 600 frames are ten seconds of game time for that.
        const Result r = run("--headless --frames 600", "FIVE_MORNINGS_ASSETS=" + assets.string());
        EXPECT_EQ(r.code, 3) << r.out;
        EXPECT_NE(r.out.find(expect), std::string::npos) << r.out;
    }
    // At the start: a sound whose layer is longer than the sound (it once grew the process to 17 GB).
    std::ofstream(assets / "scenes/Loud.json") << R"({"assets": {"sound": {"轰鸣": {"length": 1, "layers": [{"type": "noise", "length": 1e5}]}}},
        "objects": []})";
    // Loud is named on the command line, so this failure comes at the first load and not at a
    // scene change. The layer's 1e5 s is printed as 100000 s against the sound's 1 s.
    const Result r = run("--headless --scene Loud --frames 1", "FIVE_MORNINGS_ASSETS=" + assets.string());
    EXPECT_EQ(r.code, 3) << r.out;
    EXPECT_NE(r.out.find("Loud.json, field \"assets.sound.轰鸣\": layers[0].length: 100000 s is longer than the sound (1 s)"), std::string::npos)
        << r.out;
}

}  // namespace
