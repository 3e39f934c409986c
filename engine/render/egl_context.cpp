// EglSurfacelessContext: off-screen GL through EGL_MESA_platform_surfaceless (llvmpipe renders it).
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include "engine/render/gl_context.h"

namespace engine {

namespace {
bool hasExtension(const char* list, const char* name) {
    if (!list) return false;
    // Padding both strings with spaces makes the search match whole names: "EGL_KHR_image" is not
    // found inside "EGL_KHR_image_base".
    const std::string all = std::string(" ") + list + " ";
    return all.find(std::string(" ") + name + " ") != std::string::npos;
}
}  // namespace

std::unique_ptr<EglSurfacelessContext> EglSurfacelessContext::create(std::string& error) {
    // Asked without a display, EGL lists its client extensions, which is how the platform can be
    // checked before a display exists. The result may be null, which hasExtension reads as an
    // empty list.
    const char* clientExt = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!hasExtension(clientExt, "EGL_MESA_platform_surfaceless")) {
        error = "EGL has no surfaceless platform (EGL_MESA_platform_surfaceless); is Mesa's libEGL installed?";
        return nullptr;
    }
    // An extension function, so its address is asked for at run time instead of being linked.
    auto getDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getDisplay) {
        error = "EGL lacks eglGetPlatformDisplayEXT";
        return nullptr;
    }
    EGLDisplay display = getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
        error = "cannot initialise the EGL surfaceless display";
        return nullptr;
    }
#ifdef FM_GLES
    const EGLenum api = EGL_OPENGL_ES_API;
    const EGLint renderable = EGL_OPENGL_ES3_BIT;
    const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
#else
    const EGLenum api = EGL_OPENGL_API;
    const EGLint renderable = EGL_OPENGL_BIT;
    const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3, EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                     EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
#endif
    if (!eglBindAPI(api)) {
        eglTerminate(display);
        error = "EGL cannot bind the GL API";
        return nullptr;
    }
    const EGLint configAttribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, renderable, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    eglChooseConfig(display, configAttribs, &config, 1, &count);
    // With no matching config the context is made without one. That suffices because it is made
    // current without surfaces, so drawing goes to framebuffer objects.
    EGLContext context = eglCreateContext(display, count > 0 ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, contextAttribs);
    if (context == EGL_NO_CONTEXT) {
        eglTerminate(display);
        error = "EGL cannot create a GL 3.3 core context";
        return nullptr;
    }
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        eglDestroyContext(display, context);
        eglTerminate(display);
        error = "EGL cannot make the surfaceless context current";
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<EglSurfacelessContext> c(new EglSurfacelessContext);
    c->display_ = display;
    c->context_ = context;
    return c;
}

EglSurfacelessContext::~EglSurfacelessContext() {
    if (!display_) return;
    // The context is released first: EGL only marks a context for deletion while it is still
    // current.
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display_, context_);
    // The display is left initialised: Mesa shares it between contexts of the process, and
    // terminating it under another live context (a second renderer in tests) breaks that one.
}

// A context is current per thread, so this must run on the thread that makes the GL calls.
void EglSurfacelessContext::makeCurrent() { eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_); }

}  // namespace engine
