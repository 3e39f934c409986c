// GlContext: where the renderer's GL calls go (a window's context, or an off-screen EGL one);
// EglSurfacelessContext: GL 3.3 core on Mesa's surfaceless platform, no X server needed.
#pragma once
#include <memory>
#include <string>

#include "engine/core/math.h"

namespace engine {

class GlContext {
public:
    virtual ~GlContext() = default;
    virtual void makeCurrent() = 0;
    // Shows the frame drawn into the default framebuffer (no-op off-screen).
    virtual void present() {}
    virtual bool hasWindow() const { return false; }
    // Drawable size in pixels of the default framebuffer (the window), if any.
    virtual vec2 drawableSize() const { return vec2(0); }
    virtual bool setSwapInterval(int) { return false; }
};

class EglSurfacelessContext : public GlContext {
public:
    // Null with `error` set when EGL, the surfaceless platform or a 3.3 core context is missing.
    static std::unique_ptr<EglSurfacelessContext> create(std::string& error);
    ~EglSurfacelessContext() override;
    void makeCurrent() override;

private:
    EglSurfacelessContext() = default;
    void* display_ = nullptr;
    void* context_ = nullptr;
};

}  // namespace engine
