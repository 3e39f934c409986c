// The opening in the real house, as the command line shows it: the wake-up hands over to the
// player between frames 740 and 760.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sys/wait.h>
#include <unistd.h>

#include "support/house_support.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The result points into the dump passed in, so the dump must outlive it. The first matching path
// wins; null means no such object.
const json* findObject(const json& dump, const std::string& path) {
    for (auto& o : dump["objects"])
        if (o["path"] == path) return &o;
    return nullptr;
}
const json* findComponent(const json& object, const std::string& type) {
    for (auto& c : object["components"])
        if (c["type"] == type) return &c;
    return nullptr;
}

class HouseOpening : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        // A failed assertion returns from here with dir still empty, which is why TearDown tests
        // it before removing anything.
        ASSERT_TRUE(fmtest::houseIncludes({"scenes/house/player.json", "scenes/house/controller.json"}));
        // The process id keeps test processes running side by side out of each other's dumps and
        // settings.
        dir = fs::temp_directory_path() / ("fm-opening-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        if (!dir.empty()) fs::remove_all(dir);
    }
    // Runs the game as a separate process for the given number of frames and parses the state it
    // dumps. A fatal ASSERT needs a void function, so a bad exit is only recorded and parsing
    // still follows; without a valid dump, the parse throws.
    json dumpAt(int frames) {
        const fs::path f = dir / ("d" + std::to_string(frames) + ".json");
        const std::string cmd = std::string(FM_GAME_BINARY) + " --settings-dir " + (dir / "settings").string() +
                                " --headless --scene Scene --frames " + std::to_string(frames) + " --dump " + f.string() +
                                " --log-level error 2>&1";
        FILE* p = popen(cmd.c_str(), "r");
        // The pipe is read to its end before pclose, so a talkative child cannot block on a full
        // pipe. The text, stderr included, becomes the failure message.
        std::string out;
        char buf[4096];
        while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
        const int status = pclose(p);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
        std::ifstream in(f);
        return json::parse(in);
    }
};

TEST_F(HouseOpening, WakeUpHandsOverBetweenFrames740And760) {
    struct Expect {
        int frame;
        bool playerActive, cameraActive, counting;
    };
    // Each frame number launches its own game from the start; the second run does not continue the
    // first.
    for (Expect e : {Expect{740, false, true, false}, Expect{760, true, false, true}}) {
        SCOPED_TRACE("frame " + std::to_string(e.frame));
        const json d = dumpAt(e.frame);
        const json* player = findObject(d, "主角/Player");
        const json* camera = findObject(d, "起床相机");
        const json* control = findObject(d, "游戏控制.2");
        const json* black = findObject(d, "游戏界面/黑幕");
        ASSERT_TRUE(player && camera && control && black);
        EXPECT_EQ((*player)["active"], e.playerActive);
        EXPECT_EQ((*camera)["active"], e.cameraActive);
        const json* day = findComponent(*control, "开始新一天");
        ASSERT_TRUE(day);
        EXPECT_EQ((*day)["fields"]["开始计时"], e.counting);
        // The black panel must have faded completely by 760; at 740 its alpha is left unchecked.
        if (e.frame == 760) {
            const json* panel = findComponent(*black, "FadePanel");
            ASSERT_TRUE(panel);
            EXPECT_EQ((*panel)["state"]["alpha"], 0.0);
        }
    }
}

}  // namespace
