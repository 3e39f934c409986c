// SdlWindow: the game's window with its GL context (GL 3.3 core, or GLES 3 with FM_GLES);
// installSystemServices: the browser, orientation and screen-sleep hints for real runs.
#pragma once
#include <memory>
#include <string>

#include "engine/render/gl_context.h"

struct SDL_Window;

namespace engine {

class World;

class SdlWindow final : public GlContext {
public:
    struct Options {
        int width = 1280, height = 720;
        bool fullscreen = false;
        std::string title;
    };
    // Throws std::runtime_error with one clear message when no window can be opened (no display).
    static std::unique_ptr<SdlWindow> open(const Options& o);
    ~SdlWindow() override;

    void makeCurrent() override;
    void present() override;
    bool hasWindow() const override { return true; }
    vec2 drawableSize() const override;
    bool setSwapInterval(int n) override;

    SDL_Window* handle() const { return window_; }
    vec2 windowSize() const;  // in window points (mouse coordinates), not pixels

private:
    SdlWindow() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
};

// Opens URLs with the system browser, forces landscape, keeps the screen awake.
void installSystemServices(World& world);

}  // namespace engine
