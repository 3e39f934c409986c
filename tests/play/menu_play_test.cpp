// The front end played through the program: boot, the main menu after 3.5 s, the start and
// enter buttons pressed by scripted pointer input, and the house (or the intro) a second later;
// an option chosen in the panel kept across a restart.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;

namespace {

class MenuPlayTest : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("fm-menu-play-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Pixels of a 1280 x 720 screen: the start button, then the enter button of the options panel.
        std::ofstream(dir / "play.txt") << "4.5 pointer 220 433\n4.5 button Left down\n4.55 button Left up\n"
                                           "5.5 pointer 1100 588\n5.5 button Left down\n5.55 button Left up\n";
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string run(const std::string& args) {
        const std::string cmd = std::string(FM_GAME_BINARY) + " --headless --trace --settings-dir " + (dir / "settings").string() +
                                " --input " + (dir / "play.txt").string() + " " + args + " 2>&1";
        std::string out;
        FILE* p = popen(cmd.c_str(), "r");
        char buf[4096];
        while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
        pclose(p);
        return out;
    }
    static double loadedAt(const std::string& out, const std::string& scene) {
        std::smatch m;
        if (!std::regex_search(out, m, std::regex("scene " + scene + " loaded frame [0-9]+ time ([0-9.]+)"))) return -1;
        return std::stod(m[1]);
    }
};

TEST_F(MenuPlayTest, BootThenMenuThenTheHouseOneSecondAfterEnter) {
    const std::string out = run("--frames 420");
    EXPECT_NEAR(loadedAt(out, "Menu1"), 3.5, 0.02) << out;
    // Released at 5.55 s; the house follows a second later.
    EXPECT_NEAR(loadedAt(out, "Scene"), 6.55, 0.03) << out;
}

TEST_F(MenuPlayTest, WithTheIntroChosenTheIntroLoadsOrTheGameStaysInTheMenu) {
    const std::string out = run("--frames 420 --set 入场动画=1");
    EXPECT_GT(loadedAt(out, "Menu1"), 0) << out;
    EXPECT_LT(loadedAt(out, "Scene"), 0) << out;
    if (fs::exists(fs::path(FM_SOURCE_DIR) / "assets/scenes/ForestScene.json"))
        EXPECT_NEAR(loadedAt(out, "ForestScene"), 6.55, 0.03) << out;
    else
        EXPECT_NE(out.find("there is no scene \"ForestScene\""), std::string::npos) << out;
}

// A toggle set in the options panel is stored, and a second run of the program starts with it and
// takes it into the house.
TEST_F(MenuPlayTest, AnOptionChosenInTheMenuSurvivesARestart) {
    std::ofstream(dir / "choose.txt") << "4.5 pointer 220 433\n4.5 button Left down\n4.55 button Left up\n"
                                         "5.2 pointer 933 205\n5.2 button Left down\n5.25 button Left up\n";
    const std::string settings = (dir / "settings").string();
    const std::string first = std::string(FM_GAME_BINARY) + " --headless --settings-dir " + settings + " --input " +
                              (dir / "choose.txt").string() + " --frames 360 >/dev/null 2>&1";
    ASSERT_EQ(std::system(first.c_str()), 0);
    const std::string out = run("--frames 420 --dump " + (dir / "dump.json").string());
    EXPECT_GT(loadedAt(out, "Scene"), 0) << out;
    std::ifstream f(dir / "dump.json");
    std::stringstream text;
    text << f.rdbuf();
    EXPECT_NE(text.str().find("\"按(B)重开\": 1"), std::string::npos) << "the restart toggle was not kept";
}

}  // namespace
