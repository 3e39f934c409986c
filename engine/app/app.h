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
    std::vector<std::pair<std::string, std::string>> sets;
    std::string inputFile, dumpFile, screenshot;
    bool trace = false;
    LogLevel logLevel = LogLevel::Info;
};

// Each subsystem module registers how it joins a run; installers run in ascending `order`
// (which is also the order their phases run in). Real backends (window, GL, OpenAL, SDL input)
// are chosen inside the installers from the options.
using Installer = std::function<void(World&, const AppOptions&)>;
void registerInstaller(int order, const char* name, Installer install);
void installSubsystems(World& world, const AppOptions& options);

// Off-screen capture of the last frame for `--screenshot`, provided by the renderer.
using ScreenshotWriter = std::function<bool(World&, const std::string& file, std::string& error)>;
void setScreenshotWriter(ScreenshotWriter w);

// Hooks the backends use around the loop: end-of-run cleanup (window, audio device).
void addShutdownHook(std::function<void()> f);

// Exit codes: 0 normal end, 1 anything else, 2 usage or input-file error, 3 scene failed to load.
int runApp(int argc, char** argv);

// Where the game's content lives: $FIVE_MORNINGS_ASSETS, else ../share/games/five-mornings beside the program (an
// installed or unpacked package), else assets/ above it (a build tree), else the checkout of the build tree
// the program was built in; empty when none holds the scenes.
std::string findAssetsDir(const char* argv0);

struct InstallerRegistrar {
    InstallerRegistrar(int order, const char* name, Installer f) { registerInstaller(order, name, std::move(f)); }
};

}  // namespace engine
