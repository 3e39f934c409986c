// installSubsystems: the one list of what joins a run, in the order of the frame. Each subsystem
// runs its phases in list order, so the list is also the order within a phase (the UI routes
// pointers before the world pointer casts what it left; sound follows the listener before the
// frame is drawn). The app chooses every backend here; no subsystem installs itself.
#include <map>
#include <optional>

#include "engine/anim/animation_system.h"
#include "engine/app/app.h"
#include "engine/app/links.h"
#include "engine/app/window.h"
#include "engine/audio/audio.h"
#include "engine/audio/backend.h"
#include "engine/audio/clip.h"
#include "engine/core/load_timer.h"
#include "engine/core/settings.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/input/sdl_input.h"
#include "engine/nav/navigation.h"
#include "engine/physics/physics.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {

std::map<std::string, Installer>& gameInstallers() {
    static std::map<std::string, Installer> m;
    return m;
}

std::unique_ptr<AudioBackend> soundDevice(const AppOptions& o) {
    if (o.headless) {
        logDebug("audio: headless run, sound is silent");
        return nullptr;
    }
    LoadTimer timer("sound device");
    std::string why;
    auto backend = openOpenAL(why);
    if (!backend) logWarn("audio: ", why, " (OpenAL); the game continues without sound");
    return backend;
}

// Headless: the null renderer, or an off-screen context when a screenshot is asked for. A real
// run opens the window, draws into its context, reads the SDL devices and hands the game the
// system's browser, orientation and screen-sleep services.
void installRenderer(World& world, const AppOptions& o, Input& input) {
    std::unique_ptr<Renderer> r;
    if (o.headless) {
        r = o.screenshot.empty() ? Renderer::createNull(world, o.width, o.height)
                                 : Renderer::createOffscreen(world, o.width, o.height);
    } else {
        std::optional<LoadTimer> timer(std::in_place, "window and GL context");
        auto window = SdlWindow::open({o.width, o.height, o.fullscreen, "Five Mornings"});
        SdlWindow* w = window.get();
        timer.emplace("renderer");
        r = Renderer::createWithContext(world, std::move(window), o.width, o.height);
        timer.reset();
        r->setScreenSize(w->drawableSize());
        input.addSource(std::make_unique<SdlInput>(world, w->handle()));
        installSystemServices(world);
    }
    Renderer* renderer = static_cast<Renderer*>(world.addSubsystem(std::move(r)));
    offerUiDrawBackend(renderer->uiDrawBackend());
}

}  // namespace

void addGameInstaller(std::string name, Installer install) { gameInstallers()[std::move(name)] = std::move(install); }

void installSubsystems(World& world, const AppOptions& o) {
    // 1. Input: devices are read first; every later subsystem and component sees this frame's.
    auto* input = static_cast<Input*>(world.addSubsystem(std::make_unique<Input>()));
    input->attach(&world);
    // 2. Fixed steps: the physics step, then triggers and contacts.
    world.addSubsystem(std::make_unique<Physics>(world));
    // 5. Animation: clips, their events, look-at constraints.
    world.addSubsystem(std::make_unique<AnimationSystem>());
    // 6. Navigation agents (the baked mesh is cached beside the settings).
    auto nav = std::make_unique<Navigation>(world);
    nav->setCacheDir((o.settingsDir.empty() ? Settings::defaultDir() : o.settingsDir) + "/navcache");
    world.addSubsystem(std::move(nav));
    // 7. Render: sound after the late steps placed the listener; the UI (pointer routing in the
    // input phase, the canvas and the overlay pass); the renderer with its window and devices;
    // particles handed to it as billboards.
    // Made sounds are kept beside the navigation cache, in the run's settings folder; a headless
    // run without a folder of its own (tests, tools) leaves the player's folder alone.
    if (!o.settingsDir.empty()) SoundLibrary::setCacheDir(o.settingsDir + "/soundcache");
    else SoundLibrary::setCacheDir(o.headless ? std::string() : Settings::defaultDir() + "/soundcache");
    auto device = soundDevice(o);
    // Heard sounds are made by workers while the scene loads; a silent run makes none.
    SoundLibrary::setMakeAhead(device != nullptr);
    world.addSubsystem(std::make_unique<Audio>(world, std::move(device)));
    world.addSubsystem(std::make_unique<UiSystem>(world));
    installRenderer(world, o, *input);
    installParticleBillboards(world);
    // Input again, last of its phase: presses the UI left are cast into the world.
    installWorldPointer(world);
    // The game's additions to the renderer and the like.
    for (auto& [name, install] : gameInstallers()) install(world, o);
}

}  // namespace engine
