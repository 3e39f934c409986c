// The monkey: a seeded random-input session of the real game, every device at once (keys, mouse,
// gamepad axes and buttons, touches), every resident present, clicks kept off the menu's Quit
// button. It passes when the run lasts the whole session, ends normally and leaves a readable dump;
// under the sanitized build any report ends the run and fails it.
//
// FM_MONKEY_SEED and FM_MONKEY_SECONDS override the seed and the game time (tools/soak.sh runs many).
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Pixels with the origin at the top left, the same system the script's pointer and touch events
// are written in. The menu's dump counts from the bottom left, so quitButton converts before
// filling one.
struct Rect {
    float x0, y0, x1, y1;  // top-left pixels, y down
    // The rectangle counts as 8 pixels wider on each side: with x0 = 100 and x1 = 200, any x from
    // 92 to 208 is inside. The margin also absorbs the rounding of touch coordinates in script().
    bool contains(float x, float y) const { return x >= x0 - 8 && x <= x1 + 8 && y >= y0 - 8 && y <= y1 + 8; }
};

constexpr int kWidth = 1280, kHeight = 720;

class MonkeyTest : public ::testing::Test {
protected:
    // Named after the process and the test, so runs side by side share neither settings nor
    // scripts.
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("fm-monkey-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    // A failed test keeps its folder: the input script and any dump the run wrote stay there for
    // replaying the session.
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(dir);
    }
    // Runs the game to its end and returns its exit code, with stdout and stderr together in
    // `out`. The pipe is read until it closes before pclose waits; otherwise a game with much to
    // print could block on a full pipe.
    int run(const std::string& args, std::string& out) {
        const std::string cmd = std::string(FM_GAME_BINARY) + " --headless --settings-dir " + (dir / "settings").string() + " " + args + " 2>&1";
        out.clear();
        FILE* p = popen(cmd.c_str(), "r");
        char buf[4096];
        while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
        const int status = pclose(p);
        // A command that did not exit by itself has no exit code; -1 keeps it from passing for a
        // normal end.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Where the menu's Quit button is on a 1280 x 720 screen, from the menu's own dump.
    Rect quitButton() {
        std::string out;
        EXPECT_EQ(run("--scene Menu1 --frames 2 --dump " + (dir / "menu.json").string(), out), 0) << out;
        std::ifstream in(dir / "menu.json");
        const nlohmann::json d = nlohmann::json::parse(in);
        for (auto& o : d["objects"]) {
            if (o["name"] != "退出游戏") continue;
            for (auto& c : o["components"])
                if (c["type"] == "UiRect" && c.contains("state")) {
                    const auto& r = c["state"]["screenRect"];  // x, y from the bottom left, w, h
                    const float x = r[0], y = r[1], w = r[2], h = r[3];
                    // Flips the vertical axis: a button with y = 100 and h = 50 above the bottom
                    // edge spans 570 to 620 from the top.
                    return {x, kHeight - (y + h), x + w, kHeight - y};
                }
        }
        // The test is marked failed here, but a Rect must still be returned, so the session goes
        // on with an empty one.
        ADD_FAILURE() << "the menu has no 退出游戏 button to keep off";
        return {0, 0, 0, 0};
    }

    // Writes the whole session as text before the game starts. Every choice is drawn from the one
    // generator, so the same seed, length and button give the same script, and one added or
    // removed draw changes everything after it.
    static std::string script(uint64_t seed, double seconds, const Rect& quit) {
        std::mt19937_64 rng(seed);
        auto uni = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
        auto pick = [&](size_t n) { return size_t(std::uniform_int_distribution<size_t>(0, n - 1)(rng)); };
        // Repeats are weights: W fills 3 of the 21 places, so one key press in seven walks
        // forward, and E has 2.
        static const char* keys[] = {"W", "A", "S", "D", "W", "W", "C", "X", "E", "E", "R", "F", "Q", "Space", "Escape", "B", "K",
                                     "LeftShift", "Return", "Up", "Left"};
        static const char* buttons[] = {"A按键", "B按键", "X按键", "Y按键", "左食指按键", "右食指按键", "菜单按键"};
        static const char* sticks[] = {"Horizontal", "Vertical", "扳机"};
        // Draws again until the point lies outside the Quit button and its margin.
        auto spot = [&](double& x, double& y) {
            do {
                x = uni(0, kWidth - 1);
                y = uni(0, kHeight - 1);
            } while (quit.contains(float(x), float(y)));
        };
        std::ostringstream s;
        s.setf(std::ios::fixed);
        s.precision(3);
        std::vector<std::pair<double, std::string>> releases;  // what was pressed goes up later
        // The gaps average 0.185 s, so a session of 60 s makes about 320 turns.
        for (double t = 0.5; t < seconds; t += uni(0.02, 0.35)) {
            // Releases that have come due are written before this turn's event, each with its own
            // time. erase returns the next element, so the iterator advances only when nothing was
            // removed.
            for (auto it = releases.begin(); it != releases.end();)
                if (it->first <= t) { s << it->first << " " << it->second << "\n"; it = releases.erase(it); }
                else ++it;
            double x, y;
            switch (pick(6)) {
            case 0: {
                const std::string k = keys[pick(std::size(keys))];
                s << t << " key " << k << " down\n";
                releases.emplace_back(t + uni(0.03, 1.5), "key " + k + " up");
                break;
            }
            case 1: s << t << " mouse " << uni(-120, 120) << " " << uni(-60, 60) << "\n"; break;
            // Three clicks in four are left ones. Both buttons get a release, so whichever was
            // pressed goes up again.
            case 2:
                spot(x, y);
                s << t << " pointer " << x << " " << y << "\n" << t << " button " << (pick(4) ? "Left" : "Right") << " down\n";
                releases.emplace_back(t + uni(0.02, 0.4), "button Left up");
                releases.emplace_back(t + uni(0.02, 0.4), "button Right up");
                break;
            case 3: {
                const std::string b = buttons[pick(std::size(buttons))];
                s << t << " axis " << b << " 1\n";
                releases.emplace_back(t + uni(0.03, 0.6), "axis " + b + " 0");
                break;
            }
            // No release is queued: the script leaves a stick at its value until the same axis is
            // drawn again.
            case 4: s << t << " axis " << sticks[pick(std::size(sticks))] << " " << uni(-1, 1) << "\n"; break;
            // The finger lands, moves 0.05 s later and lifts at least 0.1 s after landing, so the
            // lift follows the move. It lifts where the move ended; both points are clear of Quit,
            // and cutting them to whole pixels shifts them by less than one.
            case 5: {
                const int finger = int(pick(3));
                spot(x, y);
                s << t << " touch " << finger << " down " << x << " " << y << "\n";
                spot(x, y);
                s << t + 0.05 << " touch " << finger << " move " << x << " " << y << "\n";
                releases.emplace_back(t + uni(0.1, 0.8), "touch " + std::to_string(finger) + " up " + std::to_string(int(x)) + " " + std::to_string(int(y)));
                break;
            }
            }
        }
        // Whatever is still held when the turns run out gets its release too, even if its time
        // lies past the session's end.
        for (auto& [t, e] : releases) s << t << " " << e << "\n";
        return s.str();
    }

    void session(uint64_t seed, double seconds, const std::string& start, const std::string& extra) {
        const Rect quit = quitButton();
        std::ofstream(dir / "monkey.txt") << script(seed, seconds, quit);
        const long long frames = (long long)(seconds * 60);
        std::string out;
        // The seed also picks the residents' settings, the difficulty and the intro, so a range of
        // seeds covers their combinations. Seed 20261224 gives 奶奶=1, 爷爷=1, 难度=4 and 入场动画=0.
        const int code = run("--scene " + start + " --frames " + std::to_string(frames) + " --seed " + std::to_string(seed) +
                                 " --trace --input " + (dir / "monkey.txt").string() + " --dump " + (dir / "end.json").string() +
                                 " --set 奶奶=" + std::to_string(1 + seed % 2) + " --set 爷爷=" + std::to_string(1 + (seed / 2) % 2) +
                                 " --set Morv妈=1 --set Morv姐=1 --set 骷髅=1 --set 老鼠=1 --set 难度=" + std::to_string(seed % 6) +
                                 " --set '按(B)重开=1' --set 入场动画=" + std::to_string(seed % 3 == 0) + " " + extra,
                             out);
        EXPECT_EQ(code, 0) << "seed " << seed << "\n" << out.substr(out.size() > 6000 ? out.size() - 6000 : 0);
        // The undefined-behaviour sanitizer can print its report and let the program carry on to
        // exit code 0, so the text is searched as well.
        EXPECT_EQ(out.find("runtime error"), std::string::npos) << out;
        EXPECT_EQ(out.find("Sanitizer"), std::string::npos) << out;
        std::ifstream in(dir / "end.json");
        nlohmann::json d;
        // A missing or cut-off dump makes parse throw. The checks below read `d`, so the session
        // stops here.
        ASSERT_NO_THROW(d = nlohmann::json::parse(in)) << "no dump: the run did not end normally\n" << out;
        EXPECT_EQ(d["frame"], frames) << "the session ended early (Quit?) in scene " << d["scene"];
        rusage ru{};
        // The peak is that of the largest child waited for so far, so it also covers the menu run
        // and earlier sessions of this process.
        getrusage(RUSAGE_CHILDREN, &ru);
        std::string scenes;
        // Collects scene names from the trace: in "scene Menu1 loaded frame 3" the first space
        // after the name is also where " loaded frame" begins, so Menu1 is added. Other uses of
        // the word are passed over.
        for (size_t at = out.find("scene "); at != std::string::npos; at = out.find("scene ", at + 1))
            if (out.compare(at, 6, "scene ") == 0 && out.find(" loaded frame", at) == out.find(' ', at + 6)) scenes += " " + out.substr(at + 6, out.find(' ', at + 6) - at - 6);
        std::printf("monkey: seed %llu, %lld frames, scenes%s, ended in %s, peak memory %ld kB\n", (unsigned long long)seed, frames,
                    scenes.c_str(), d["scene"].get<std::string>().c_str(), ru.ru_maxrss);
    }

    // An unset or empty variable gives the default; text that does not start with a number reads
    // as 0.
    static uint64_t envOr(const char* name, uint64_t def) {
        const char* v = std::getenv(name);
        return v && *v ? std::strtoull(v, nullptr, 10) : def;
    }
};

// A minute of the house with the keyboard, mouse and gamepad, then a minute from the menu with the
// phone's touch controls: two minutes of game time in all.
TEST_F(MonkeyTest, TheHouseWithEveryDevice) {
    session(envOr("FM_MONKEY_SEED", 20261224), double(envOr("FM_MONKEY_SECONDS", 60)), "Scene", "--set 手柄=1");
}

TEST_F(MonkeyTest, TheMenuByTouchAndWhereverItLeads) {
    // One is added after the override is read, so the two tests play different scripts whatever
    // seed is given.
    session(envOr("FM_MONKEY_SEED", 20261224) + 1, double(envOr("FM_MONKEY_SECONDS", 60)), "Menu1", "--touch --set 手机版触控=2");
}

}  // namespace
