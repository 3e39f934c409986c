// App: command line, start-up of the world, the frame loop and the end-of-run outputs.
#include "engine/app/app.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <cxxabi.h>
#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>

#include "engine/app/record.h"
#include "engine/core/dump.h"
#include "engine/core/json_text.h"
#include "engine/core/load_timer.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/render/renderer.h"

namespace fs = std::filesystem;

namespace engine {

namespace {
// Runs the game from command line to exit code. parseOptions checks the arguments, and runApp then
// applies a replay's header, sets up the world, settings, input and recording, loads the first
// scene and steps frames through one shared function that either a plain loop or the bot calls.
// Afterwards it writes the last hash, screenshot and dump while the world still exists, then runs
// the shutdown hooks. The order matters: options must be final before the world is seeded, and
// settings must be in place before the first scene loads.
std::vector<std::function<void()>>& shutdownHooks() {
    static std::vector<std::function<void()>> v;
    return v;
}

// The C library counts years from 1900 and months from 0, hence the two corrections. The result is
// the local date, not UTC.
LocalDate today() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

// Marks a mistake in the command line. runApp catches it apart from other errors and ends with
// code 2 instead of 1.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The goal names that --bot accepts, and the function that plays them. With no goals registered
// parseOptions refuses every --bot, so run is not called while it is empty.
struct BotEntry {
    std::vector<std::string> goals;
    BotRun run;
};
// A static inside a function is built on first use, so setBot works however early it is called.
BotEntry& botEntry() {
    static BotEntry e;
    return e;
}
}  // namespace

// Must be called before runApp, which checks --bot against these goals while it parses the
// options. A second call replaces the first.
void setBot(std::vector<std::string> goals, BotRun run) { botEntry() = {std::move(goals), std::move(run)}; }

// Hooks run in the order they were added, after the dump and screenshot and before the world is
// destroyed.
void addShutdownHook(std::function<void()> f) { shutdownHooks().push_back(std::move(f)); }

// Tries the environment variable, the installed layout, the folders above the program and last the
// build folder it was compiled in. The variable's value is returned as it stands, without a look
// at the disk; an empty one counts as not set.
std::string findAssetsDir(const char* argv0) {
    if (const char* e = std::getenv("FIVE_MORNINGS_ASSETS"); e && *e) return e;
    std::error_code ec;
    if (!argv0) return std::string(FM_SOURCE_DIR) + "/assets";
    // A program started through PATH has no folder in argv[0]; the kernel knows where it lies.
    fs::path exe = fs::path(argv0);
    if (!exe.has_parent_path()) exe = fs::read_symlink("/proc/self/exe", ec);
    // Resolves links first, so a link to the program elsewhere still leads to the folder the real
    // file is in.
    exe = fs::weakly_canonical(exe, ec);
    const fs::path here = exe.parent_path();
    // An installed or unpacked package: games/five-mornings beside share/games/five-mornings.
    if (fs::path p = here / ".." / "share" / "games" / "five-mornings"; fs::is_directory(p / "scenes", ec))
        return fs::weakly_canonical(p, ec).string();
    // A build tree inside the checkout.
    for (fs::path p = here; !p.empty() && p != p.root_path(); p = p.parent_path())
        if (fs::is_directory(p / "assets" / "scenes", ec)) return (p / "assets").string();
    // A build tree elsewhere still knows its checkout; a copied or installed program never falls back
    // to a source tree it does not come from.
    if (fs::equivalent(here, fs::path(FM_BINARY_DIR), ec)) return std::string(FM_SOURCE_DIR) + "/assets";
    // Empty means nothing was found; runApp then prints where it looked and ends with code 3.
    return {};
}

namespace {

// Under `--trace`: where the time of the loads since the last report went.
void printLoadStages() {
    for (auto& [stage, ms] : LoadTimer::take()) {
        // A stage name may be a mangled C++ type name or plain text. Plain text fails to demangle
        // and is printed unchanged. The demangled string comes from malloc, so it has to be
        // released with free.
        std::string name = stage;
        int status = 0;
        if (char* d = abi::__cxa_demangle(stage.c_str(), nullptr, nullptr, &status)) {
            if (status == 0) name = d;
            std::free(d);
        }
        std::cout << "load " << name << " " << ms << " ms" << std::endl;
    }
}

// The kind of a `--set` value comes from the game's table of settings keys. It holds for this run
// only: the settings file keeps the player's own value unless the player changes the option.
void applySet(Settings& s, const std::string& key, const std::string& value) {
    // The declared kind picks the parser, so an integer key refuses 1.5 while a float key takes
    // it.
    auto kind = Settings::declaredKind(key);
    if (!kind) throw UsageError("--set: unknown settings key \"" + key + "\"");
    try {
        size_t used = 0;
        if (*kind == Settings::Kind::Int) {
            int v = std::stoi(value, &used);
            // stoi stops at the first character it cannot use: "12x" reads as 12 with used = 2,
            // which is not the full size of 3. The throw lands in the handler below together with
            // the errors stoi throws itself.
            if (used != value.size()) throw std::invalid_argument("x");
            s.overrideInt(key, v);
        } else {
            // nan and inf read as numbers but are no value a setting can have (nor the file hold).
            const double v = std::stod(value, &used);
            // The last test is for values such as 1e39, which fit a double but not the float they
            // are stored as.
            if (used != value.size() || !std::isfinite(v) || std::abs(v) > double(std::numeric_limits<float>::max()))
                throw std::invalid_argument("x");
            s.overrideFloat(key, float(v));
        }
    } catch (const std::exception&) {
        throw UsageError("--set " + key + "=" + value + ": expected " + (*kind == Settings::Kind::Int ? "an integer" : "a finite number"));
    }
}

// Returns -1 when the run should go on, or an exit code when it should stop here. Values the
// parser library accepts but the game cannot use throw UsageError.
int parseOptions(int argc, char** argv, AppOptions& o) {
    CLI::App cli{"Five Mornings: wake up, hide, escape."};
    cli.set_version_flag("--version", std::string("five-mornings ") + FM_VERSION);
    // These options are taken as raw text and converted further down, so that each can be checked
    // strictly and report its own message. The default_str calls only change what the help shows.
    std::string size, date, dt, logLevel, sets, seed;
    std::vector<std::string> setList;
    cli.add_flag("--headless", o.headless, "No window, no sound device, no GL (unless --screenshot asks for a frame)");
    cli.add_option("--scene", o.scene, "Start in this scene instead of the boot scene")->default_str("Boot");
    cli.add_option("--frames", o.frames, "Run this many frames, then exit (-1: until the game quits)")->default_str("-1");
    cli.add_option("--dt", dt, "Fixed frame time in seconds (headless default 1/60)");
    cli.add_option("--seed", seed, "Seed of the random source (0 to 18446744073709551615)")->default_str("0");
    cli.add_option("--size", size, "Window size, or the virtual screen in headless runs (WxH)")->default_str("1280x720");
    cli.add_option("--date", date, "The device's local date as the game sees it (YYYY-MM-DD)");
    cli.add_option("--settings-dir", o.settingsDir, "Folder of the settings file");
    cli.add_option("--scene-dir", o.sceneDirs, "Also look for scenes by name in this folder (repeatable)");
    cli.add_option("--set", setList, "Set a settings key for this run, before the first scene starts; not saved (KEY=VALUE, repeatable)");
    cli.add_option("--input", o.inputFile, "Scripted input file");
    cli.add_option("--dump", o.dumpFile, "Write the world as JSON at exit");
    cli.add_flag("--trace", o.trace, "Print a line when each scene's first frame runs");
    cli.add_option("--screenshot", o.screenshot, "Write the last frame as a PNG");
    cli.add_option("--log-level", logLevel, "debug, info, warn, error or off")->default_str("info");
    cli.add_flag("--touch", o.touch, "Use the touch controls, with the mouse as a finger");
    cli.add_flag("--dev-overlay", o.devOverlay, "Show the developer panel (time lock, item copies) and the key panel");
    cli.add_flag("--fullscreen", o.fullscreen, "Fullscreen window");
    cli.add_option("--record", o.recordFile, "Record the run's input (and FILE.hashes) for --input to replay");
    cli.add_option("--hash-every", o.hashEvery, "Print the world's state hash every N frames and at exit");
    cli.add_option("--expect-hashes", o.expectHashesFile, "Stop at the first frame whose hash differs from this recorded run's");
    cli.add_flag("--ai-view", o.aiView, "Draw what the hunters see and think");
    cli.add_option("--bot", o.bot, "Let the bot play the house toward GOAL (door, car, sewer, survive, explore)");
    try {
        // Help and version requests also arrive as a ParseError. cli.exit prints the text and
        // returns 0 for them; real errors are all reduced to code 2.
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        int rc = cli.exit(e);
        return rc == 0 ? 0 : 2;
    }
    if (!dt.empty()) {
        try {
            size_t used;
            o.dt = std::stod(dt, &used);
            // Written as !(o.dt > 0) so that nan, for which every comparison is false, is refused
            // as well. Exactly 1 is allowed.
            if (used != dt.size() || !(o.dt > 0) || o.dt > 1) throw std::invalid_argument("x");
            o.dtGiven = true;
        } catch (...) {
            throw UsageError("--dt " + dt + ": expected seconds between 0 and 1");
        }
    }
    if (!size.empty()) {
        std::smatch m;
        // The pattern allows at most five digits, so stoi cannot overflow, and it must match
        // before m[1] and m[2] are read. Sides below 16 pixels are refused: 15x720 fails.
        if (!std::regex_match(size, m, std::regex("([0-9]{1,5})x([0-9]{1,5})")) || std::stoi(m[1]) < 16 || std::stoi(m[2]) < 16)
            throw UsageError("--size " + size + ": expected WxH, for example 1280x720");
        o.width = std::stoi(m[1]);
        o.height = std::stoi(m[2]);
    }
    if (!seed.empty()) {
        // Digits only: a sign or a value past 2^64 - 1 is refused, never wrapped or saturated.
        uint64_t v = 0;
        const auto [end, ec] = std::from_chars(seed.data(), seed.data() + seed.size(), v);
        // from_chars stops at the first character that is not a digit, so comparing end with the
        // end of the text refuses "12x", and ec reports a number too large.
        if (seed[0] == '-' || seed[0] == '+' || ec != std::errc() || end != seed.data() + seed.size())
            throw UsageError("--seed " + seed + ": expected a whole number from 0 to 18446744073709551615");
        o.seed = v;
    }
    if (!date.empty()) {
        std::smatch m;
        bool ok = std::regex_match(date, m, std::regex("([0-9]{4})-([0-9]{2})-([0-9]{2})"));
        if (ok) {
            const int y = std::stoi(m[1]), mo = std::stoi(m[2]), d = std::stoi(m[3]);
            static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
            // Every fourth year is a leap year except full centuries, unless they divide by 400:
            // 1900 is not one, 2000 is.
            const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
            // The month is checked before it is used as an index into kDays; the order of these
            // tests must stay.
            ok = mo >= 1 && mo <= 12 && d >= 1 && d <= kDays[mo - 1] + (mo == 2 && leap ? 1 : 0);
        }
        if (!ok) throw UsageError("--date " + date + ": expected a date that exists, as YYYY-MM-DD");
        o.date = LocalDate{std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3])};
    }
    if (!logLevel.empty() && !Log::parseLevel(logLevel, o.logLevel)) throw UsageError("--log-level " + logLevel + ": expected debug, info, warn, error or off");
    for (auto& s : setList) {
        // Splits at the first equals sign, so the value may hold more of them: a=b=c gives key a
        // and value b=c. Keys and values are checked later by applySet, once the settings exist.
        auto eq = s.find('=');
        if (eq == std::string::npos || eq == 0) throw UsageError("--set " + s + ": expected KEY=VALUE");
        o.sets.emplace_back(s.substr(0, eq), s.substr(eq + 1));
    }
    // -1 stays valid here, as it stands for a run without a frame limit.
    if (o.frames < -1) throw UsageError("--frames must not be negative");
    if (o.hashEvery < 0) throw UsageError("--hash-every must not be negative");
    // Asks whether the option was given instead of whether its text is empty, so an empty goal is
    // checked against the list like any other.
    if (cli.count("--bot") > 0) {
        const auto& goals = botEntry().goals;
        if (std::find(goals.begin(), goals.end(), o.bot) == goals.end()) {
            std::string known;
            for (auto& g : goals) known += (known.empty() ? "" : ", ") + g;
            throw UsageError("--bot " + o.bot + ": expected one of " + (known.empty() ? std::string("(no bot in this build)") : known));
        }
        if (!o.inputFile.empty()) throw UsageError("--bot and --input both play the run; give one of them");
        // The bot plays the house from the wake-up.
        if (cli.count("--scene") == 0) o.scene = "Scene";
    }
    // Notes which of these options were actually typed. The values in o alone cannot show that,
    // since a typed value may equal the default.
    for (const char* name : {"--seed", "--dt", "--frames", "--scene", "--size", "--date", "--touch", "--dev-overlay"})
        if (cli.count(name) > 0) o.givenOptions.push_back(name);
    return -1;
}

}  // namespace

// Exit codes: 0 for a normal end, 1 for a failed hash check, a failed output or an unexpected
// error, 2 for bad options or input files, 3 when the content or a scene cannot be loaded. A bot
// run returns the bot's own code unless something else failed.
int runApp(int argc, char** argv) {
    // Two heaps between loads: the software renderer's threads each kept one of their own, and
    // the load's workers theirs, tens of megabytes resident that the main thread never reused.
    World::setHeapArenasBetweenLoads(2);
    AppOptions o;
    try {
        int rc = parseOptions(argc, argv, o);
        // Zero also ends the run here: that is how --help and --version leave before a world is
        // built.
        if (rc >= 0) return rc;
    } catch (const UsageError& e) {
        std::cerr << "five-mornings: " << e.what() << "\n";
        return 2;
    }
    Log::setLevel(o.logLevel);
    // A recording replays with the header's seed, frame time, scene, screen and settings.
    RecordingHeader recorded;
    if (!o.inputFile.empty()) {
        // Only the header is taken from the file now, because it can change options used further
        // down. A file that cannot be read gives empty text here; the second read, for the script
        // itself, reports the error.
        std::ifstream in(o.inputFile, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        recorded = readRecordingHeader(ss.str());
        for (auto& note : applyRecordingHeader(recorded, o)) std::cerr << "five-mornings: replay: " << note << "\n";
    }

    try {
        World world;
        world.setAssetsDir(findAssetsDir(argc > 0 ? argv[0] : nullptr));
        if (world.assetsDir().empty()) {
            std::cerr << "five-mornings: the game's content was not found (looked for ../share/games/five-mornings beside the "
                         "program and for assets/ above it); reinstall the package or set FIVE_MORNINGS_ASSETS\n";
            return 3;
        }
        if (o.trace) std::cout << "assets " << world.assetsDir() << std::endl;
        for (auto& d : o.sceneDirs) world.addSceneDir(d);
        // Done before any scene loads, so that the same seed gives the same draws from the first
        // object on.
        world.random().reseed(o.seed);
        world.system().date = o.date ? *o.date : today();
        world.system().streamingAssetsDir = world.assetsDir() + "/streaming";
        world.system().launch = {o.touch, o.devOverlay, o.aiView};
        if (std::string note = sceneChangedNote(recorded, world); !note.empty()) std::cerr << "five-mornings: " << note << "\n";

        const std::string dir = o.settingsDir.empty() ? Settings::defaultDir() : o.settingsDir;
        // A replay starts from the recorded settings and leaves the player's own file alone.
        if (recorded.present) {
            applyRecordedSettings(recorded, world.settings());
        } else {
            // A settings file that does not open well is only worth a warning; the run goes on.
            if (std::string msg = world.settings().open(dir); !msg.empty()) logWarn(msg);
            for (auto& line : world.settings().valueReports()) logWarn("settings file ", world.settings().file(), ": ", line);
        }
        try {
            // Runs after the file or the recorded settings are in, so --set wins over both. The
            // catch here turns a bad key or value into code 2; the handler at the end would give
            // 1.
            for (auto& [k, v] : o.sets) applySet(world.settings(), k, v);
        } catch (const UsageError& e) {
            std::cerr << "five-mornings: " << e.what() << "\n";
            return 2;
        }
        world.settings().save();

        std::vector<ScriptedInput::Event> script;
        if (!o.inputFile.empty()) {
            std::string text, error;
            if (!readTextFile(o.inputFile, text, error)) {
                std::cerr << "five-mornings: --input: " << o.inputFile << " " << error << "\n";
                return 2;
            }
            try {
                // Takes o.dt as it stands after the replay header was applied, so this must not
                // move above that step.
                script = ScriptedInput::parse(text, o.inputFile, o.dt);
            } catch (const std::exception& e) {
                std::cerr << "five-mornings: --input: " << e.what() << "\n";
                return 2;
            }
        }

        {
            // The extra block ends the timer as soon as the subsystems are installed.
            LoadTimer timer("subsystems (window, devices, renderer)");
            installSubsystems(world, o);
        }
        auto* input = world.subsystem<Input>();
        // Input is needed in every run, so it is added here if installing the subsystems did not
        // bring one. The world owns it and this pointer only borrows it.
        if (!input) {
            input = static_cast<Input*>(world.addSubsystem(std::make_unique<Input>()));
        }
        input->attach(&world);
        input->setScreenSize({float(o.width), float(o.height)});
        input->mouseAsTouch = o.touch;
        // Must be taken before the next line, which moves the script into its input source and
        // leaves nothing here to read.
        const std::map<uint64_t, double> frameLengths = recordedFrameLengths(script);
        if (!script.empty()) input->addSource(std::make_unique<ScriptedInput>(std::move(script), world.time()));

        std::unique_ptr<Recorder> recorder;
        std::unique_ptr<HashLog> hashLog;
        std::optional<HashCheck> hashCheck;
        // The recording and hash files are opened before the first scene loads, so a bad path ends
        // the run at once with code 2 and not after minutes of play.
        try {
            if (!o.recordFile.empty()) {
                recorder = std::make_unique<Recorder>(o.recordFile, world, *input, o);
                hashLog = std::make_unique<HashLog>(o.recordFile + ".hashes");
                if (!hashLog->ok()) throw std::runtime_error("--record: cannot write " + o.recordFile + ".hashes");
            }
            if (!o.expectHashesFile.empty()) {
                std::ifstream in(o.expectHashesFile, std::ios::binary);
                if (!in) throw std::runtime_error("--expect-hashes: cannot read " + o.expectHashesFile);
                std::stringstream ss;
                ss << in.rdbuf();
                hashCheck = HashCheck::read(ss.str(), o.expectHashesFile);
            }
        } catch (const std::runtime_error& e) {
            std::cerr << "five-mornings: " << e.what() << "\n";
            return 2;
        }
        // Recordings keep a hash a second unless asked for another rhythm.
        const long long logEvery = o.hashEvery > 0 ? o.hashEvery : 60;
        // Decides about the hash at the end of the run: asking for hashes, recording or checking
        // each turn it on.
        const bool printHashes = o.hashEvery > 0 || recorder || hashCheck;
        int checkRc = 0;

        try {
            world.loadSceneNow(o.scene);
        } catch (const SceneError& e) {
            std::cerr << "five-mornings: " << e.what() << "\n";
            return 3;
        }

        using Clock = std::chrono::steady_clock;
        auto last = Clock::now();
        // Headless runs and runs with --dt step by a fixed time and ignore the clock, so their
        // frame times do not depend on the machine's speed.
        const bool fixedDt = o.headless || o.dtGiven;
        std::string announced;
        // A frame number no scene starts at, so the first scene is announced too.
        uint64_t announcedFrame = ~0ull;
        long long f = 0;
        bool sceneFailed = false;
        // One frame of the loop; false once the run is over (frame count, quit, a failed check).
        const std::function<bool()> frame = [&]() -> bool {
            // The failure flags are tested on each call, so a bot that calls again after a failed
            // frame gets false again and no further frame runs.
            if (sceneFailed || checkRc != 0 || (o.frames >= 0 && f >= o.frames)) return false;
            // The start frame is compared along with the name, so loading the same scene again is
            // announced as well.
            if (o.trace && (world.sceneStartFrame() != announcedFrame || world.sceneName() != announced)) {
                announced = world.sceneName();
                announcedFrame = world.sceneStartFrame();
                std::cout << "scene " << announced << " loaded frame " << world.time().frameCount() << " time "
                          << world.time().unscaledTime() << std::endl;
                printLoadStages();
            }
            double dt = o.dt;
            if (!fixedDt) {
                auto now = Clock::now();
                dt = std::chrono::duration<double>(now - last).count();
                last = now;
                // The first frame has no earlier frame to measure from and uses the default. last
                // was still updated above, so the second frame measures from here.
                if (f == 0) dt = o.dt;
            }
            // A recorded length wins over both the fixed step and the clock. The lookup uses the
            // frame count before runFrame, the same moment at which the recorder is given the
            // length below.
            if (auto it = frameLengths.find(world.time().frameCount()); it != frameLengths.end()) dt = it->second;
            if (recorder) recorder->frameLength(dt);
            {
                // The optional starts a timer for the first frame only, and the block ends it
                // before the stages are printed below.
                std::optional<LoadTimer> first;
                if (f == 0) first.emplace("first frame");
                world.runFrame(dt);
            }
            if (o.trace && f == 0) printLoadStages();
            if (o.trace && f == 0) std::cout << "first frame done " << msSinceProcessStart() << " ms after the process started" << std::endl;
            if (!world.lastSceneError.empty()) {
                // A scene that cannot load ends the run as it would at the start, not on a frozen screen.
                std::cerr << "five-mornings: " << world.lastSceneError << "\n";
                sceneFailed = true;
                return false;
            }
            // Read after runFrame, so hashes are numbered by finished frames.
            const uint64_t done = world.time().frameCount();
            const bool logNow = hashLog && done % uint64_t(logEvery) == 0;
            const bool printNow = o.hashEvery > 0 && done % uint64_t(o.hashEvery) == 0;
            if (logNow || printNow || (hashCheck && hashCheck->wants(done))) {
                // The breakdown is made at most once per frame and shared by the printout, the log
                // and the check, so all three describe the same state.
                const StateBreakdown state = stateBreakdown(world);
                if (printNow) std::cout << "hash " << done << " " << hashHex(stateHash(state)) << std::endl;
                if (logNow) hashLog->add(done, state);
                if (hashCheck) {
                    if (std::string diff = hashCheck->check(done, state); !diff.empty()) {
                        std::cerr << "five-mornings: " << diff << "\n";
                        // Stops at the first difference; the frames after it would only repeat
                        // that the runs have parted.
                        checkRc = 1;
                        return false;
                    }
                }
            }
            ++f;
            return !world.system().quitRequested;
        };
        int botRc = 0;
        // The bot gets the frame function and drives the loop itself, so a bot run passes through
        // the same timing, recording and hash checks as a normal one.
        if (!o.bot.empty()) botRc = botEntry().run(world, *input, o.bot, frame);
        else
            while (frame()) {
            }
        if (sceneFailed) {
            // Ends before the final hash, screenshot and dump are made; the hooks still run.
            for (auto& h : shutdownHooks()) h();
            return 3;
        }
        if (printHashes && checkRc == 0) {
            const uint64_t done = world.time().frameCount();
            const StateBreakdown state = stateBreakdown(world);
            // Adds the last frame's hash unless the loop has just printed it. With --hash-every
            // 60, a run ending at frame 130 prints 60, 120 and 130, while one ending at 120 prints
            // nothing more.
            if (!(o.hashEvery > 0 && done % uint64_t(o.hashEvery) == 0)) std::cout << "hash " << done << " " << hashHex(stateHash(state)) << std::endl;
            if (hashLog && done % uint64_t(logEvery) != 0) hashLog->add(done, state);
            if (hashCheck && hashCheck->lastFrame() > done)
                std::cerr << "five-mornings: replay: the recording goes on to frame " << hashCheck->lastFrame() << "; this run ended at frame " << done << "\n";
        }
        if (recorder) recorder->finish();
        world.settings().save();
        if (o.trace) std::cout << "peak memory " << peakResidentMb() << " MB resident" << std::endl;

        // A failed hash check outranks the bot's result. A failed screenshot or dump below
        // replaces either with 1, but the remaining outputs are still tried.
        int rc = checkRc != 0 ? checkRc : botRc;
        if (!o.screenshot.empty()) {
            std::string err;
            auto* renderer = world.subsystem<Renderer>();
            if (!renderer || !renderer->drawing()) {
                std::cerr << "five-mornings: --screenshot: this build has no renderer to take it\n";
                rc = 1;
            } else if (!renderer->writeScreenshot(o.screenshot, err)) {
                std::cerr << "five-mornings: --screenshot: " << err << "\n";
                rc = 1;
            }
        }
        if (!o.dumpFile.empty()) {
            std::ofstream out(o.dumpFile, std::ios::binary | std::ios::trunc);
            out << dumpWorld(world).dump(1) << "\n";
            // Testing the stream after the write catches a file that could not be opened as well
            // as a write that failed.
            if (!out) {
                std::cerr << "five-mornings: --dump: cannot write " << o.dumpFile << "\n";
                rc = 1;
            }
        }
        for (auto& h : shutdownHooks()) h();
        return rc;
    } catch (const std::exception& e) {
        std::cerr << "five-mornings: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace engine
