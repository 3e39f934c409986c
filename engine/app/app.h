// App: the command line, the choice of backends and the main loop.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

struct AppOptions {
    bool headless = false;
    bool touch = false;        // treat the mouse as a finger
    bool devOverlay = false;   // show the developer panel and the key panel
    bool fullscreen = false;
    std::string scene = "Boot";
    long long frames = -1;     // -1: run until quit
    double dt = 1.0 / 60.0;
    bool dtGiven = false;
    uint64_t seed = 0;
    int width = 1280, height = 720;
    std::optional<LocalDate> date;
    std::string settingsDir;
    std::vector<std::string> sceneDirs;
    std::vector<std::pair<std::string, std::string>> sets;
    std::string inputFile, dumpFile, screenshot;
    bool trace = false;
    std::string recordFile, expectHashesFile;
    long long hashEvery = 0;  // print the state hash every this many frames (0: only with the checks)
    bool aiView = false;      // the hunters' view over the frame
    std::string bot;          // the goal of the bot that plays the run (empty: the player does)
    std::vector<std::string> givenOptions;  // the options the command line named (a replay's header fills the rest)
    LogLevel logLevel = LogLevel::Info;
};

// Adds the subsystems of a run, from one ordered list (engine/app/install.cpp) that follows the
// frame: input, physics, animation, navigation, sound, UI, the renderer and the app's links. The
// backends (window, GL, OpenAL, SDL input, system services) are chosen there from the options.
// The subsystems run their phases in this order.
void installSubsystems(World& world, const AppOptions& options);

// The game's own additions to a run, after the engine's list, in the order of their names.
using Installer = std::function<void(World&, const AppOptions&)>;
void addGameInstaller(std::string name, Installer install);

// Hooks the backends use around the loop: end-of-run cleanup (window, audio device).
void addShutdownHook(std::function<void()> f);

// Exit codes: 0 normal end, 1 anything else, 2 usage or input-file error, 3 scene failed to load.
int runApp(int argc, char** argv);

// Where the game's content lives: $FIVE_MORNINGS_ASSETS, else ../share/games/five-mornings beside the program (an
// installed or unpacked package), else assets/ above it (a build tree), else the checkout of the build tree
// the program was built in; empty when none holds the scenes.
std::string findAssetsDir(const char* argv0);

class Input;
// A player the game plugs in for `--bot GOAL`: it feeds `input` as a device would and drives the
// loop itself, one frame at a time through `frame` (false once the run is over), and returns the
// process's exit code.
using BotRun = std::function<int(World& world, Input& input, const std::string& goal, const std::function<bool()>& frame)>;
void setBot(std::vector<std::string> goals, BotRun run);

struct BotRegistrar {
    BotRegistrar(std::vector<std::string> goals, BotRun run) { setBot(std::move(goals), std::move(run)); }
};

struct GameInstallerRegistrar {
    GameInstallerRegistrar(std::string name, Installer f) { addGameInstaller(std::move(name), std::move(f)); }
};

}  // namespace engine
