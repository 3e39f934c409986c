// SdlWindow and the SDL system services.
#include "engine/app/window.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#if defined(__linux__) && !defined(__ANDROID__)
#include <fcntl.h>
#include <unistd.h>
#endif

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

namespace {

// With no session (no XDG_RUNTIME_DIR) the Wayland client library prints its own complaint while
// SDL tries it; our one message below says what is wrong, so that line is kept off the terminal.
int initVideo() {
    const Uint32 parts = SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS;
#if defined(__linux__) && !defined(__ANDROID__)
    if (!std::getenv("XDG_RUNTIME_DIR")) {
        std::fflush(stderr);
        const int saved = dup(2), quiet = ::open("/dev/null", O_WRONLY);
        if (saved >= 0 && quiet >= 0) dup2(quiet, 2);
        const int r = SDL_InitSubSystem(parts);
        std::fflush(stderr);
        if (saved >= 0) {
            dup2(saved, 2);
            close(saved);
        }
        if (quiet >= 0) close(quiet);
        return r;
    }
#endif
    return SDL_InitSubSystem(parts);
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::open(const Options& o) {
    // Phones: landscape only, either way round. Must be set before the window exists.
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
    if (initVideo() != 0) {
        const std::string err = SDL_GetError();
        throw std::runtime_error("cannot open a window (" + err + "). Is there a display? Run with --headless to play without one.");
    }
    // Without a display SDL falls back to drivers that show nothing; a window no one sees is no
    // game, unless someone asked for that driver by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) && !(asked && std::strcmp(asked, driver) == 0)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
        throw std::runtime_error("cannot open a window: there is no display. Run with --headless to play without one.");
    }
#ifdef FM_GLES
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // the frame is drawn off-screen and copied in
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* w = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
    if (!w) {
        const std::string err = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
        throw std::runtime_error("cannot open a window (" + err + "). Is there a display? Run with --headless to play without one.");
    }
    SDL_GLContext ctx = SDL_GL_CreateContext(w);
    if (!ctx) {
        const std::string err = SDL_GetError();
        SDL_DestroyWindow(w);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
        throw std::runtime_error("cannot create an OpenGL 3.3 context (" + err + "). Run with --headless to play without one.");
    }
    std::unique_ptr<SdlWindow> win(new SdlWindow);
    win->window_ = w;
    win->context_ = ctx;
    SDL_GL_MakeCurrent(w, ctx);
    SDL_DisableScreenSaver();
    return win;
}

SdlWindow::~SdlWindow() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
}

void SdlWindow::makeCurrent() { SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_)); }
void SdlWindow::present() { SDL_GL_SwapWindow(window_); }

vec2 SdlWindow::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {float(w), float(h)};
}

vec2 SdlWindow::windowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {float(w), float(h)};
}

bool SdlWindow::setSwapInterval(int n) { return SDL_GL_SetSwapInterval(n) == 0; }

namespace {
bool openWithBrowser(const std::string& url) {
    // Only web addresses go to the system's opener: anything else could start a program.
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) {
        logWarn("not opening \"", url, "\": only http and https addresses are opened");
        return false;
    }
    if (SDL_OpenURL(url.c_str()) != 0) {
        logWarn("cannot open ", url, ": ", SDL_GetError());
        return false;
    }
    return true;
}
// Orientation hints reach phones (a desktop window ignores them); "never sleep" is the screen saver.
void applyScreen(const ScreenPolicy& p) {
    std::string allowed;
    auto add = [&](bool on, const char* name) {
        if (!on) return;
        if (!allowed.empty()) allowed += ' ';
        allowed += name;
    };
    const bool fixed = p.orientation != ScreenOrientation::AutoRotation;
    add(fixed ? p.orientation == ScreenOrientation::LandscapeLeft : p.autorotateToLandscapeLeft, "LandscapeLeft");
    add(fixed ? p.orientation == ScreenOrientation::LandscapeRight : p.autorotateToLandscapeRight, "LandscapeRight");
    add(fixed ? p.orientation == ScreenOrientation::Portrait : p.autorotateToPortrait, "Portrait");
    add(fixed ? p.orientation == ScreenOrientation::PortraitUpsideDown : p.autorotateToPortraitUpsideDown, "PortraitUpsideDown");
    if (!allowed.empty()) SDL_SetHint(SDL_HINT_ORIENTATIONS, allowed.c_str());
    // The window keeps the screen awake from the start; nothing here turns that off again.
    if (p.neverSleep) SDL_DisableScreenSaver();
}
}  // namespace

void installSystemServices(World& world) {
    world.system().openUrlHandler = &openWithBrowser;
    world.system().screenHandler = &applyScreen;
    SDL_DisableScreenSaver();
}

}  // namespace engine
