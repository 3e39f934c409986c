// ImGuiGlBackend: imgui_impl_opengl3 bound per ImGui context.
#include "engine/render/imgui_backend.h"

#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>

#include "engine/core/log.h"
#include "engine/render/gl_device.h"
#include "engine/render/renderer.h"

namespace engine {

namespace {
#ifdef FM_GLES
constexpr const char* kGlslVersion = "#version 300 es";
#else
constexpr const char* kGlslVersion = "#version 330 core";
#endif
}  // namespace

ImGuiGlBackend::~ImGuiGlBackend() {
    // Only the context still current can be let go safely; others may be gone already.
    if (ImGuiContext* c = ImGui::GetCurrentContext(); c && initialised_.count(c)) releaseCurrentContext();
}

// Checks whichever ImGui context is current on each call, since imgui_impl_opengl3 keeps its state
// per context. A failed start is not recorded in the set, so the next call tries again.
bool ImGuiGlBackend::ensureInitialised() {
    ImGuiContext* c = ImGui::GetCurrentContext();
    if (!c) return false;
    if (initialised_.count(c)) return true;
    if (!ImGui_ImplOpenGL3_Init(kGlslVersion)) {
        // Shared by all instances, so repeated failures log one line for the whole run.
        static bool logged = false;
        if (!logged) logError("the overlay cannot start its GL drawing (imgui_impl_opengl3)");
        logged = true;
        return false;
    }
    initialised_.insert(c);
    return true;
}

void ImGuiGlBackend::releaseCurrentContext() {
    ImGuiContext* c = ImGui::GetCurrentContext();
    if (!c || !initialised_.count(c)) return;
    ImGui_ImplOpenGL3_Shutdown();
    // The address must leave the set: a later context allocated at the same place would otherwise
    // count as set up and be used without an Init.
    initialised_.erase(c);
}

void ImGuiGlBackend::fontAtlasChanged() {
    if (!initialised_.count(ImGui::GetCurrentContext())) return;
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    ImGui_ImplOpenGL3_CreateFontsTexture();
}

void ImGuiGlBackend::newFrame() {
    if (ensureInitialised()) ImGui_ImplOpenGL3_NewFrame();
}

void ImGuiGlBackend::renderDrawData(ImDrawData* data) {
    if (!data || !ensureInitialised()) return;
    // Must come before the bind below, because drawing the 3D picture binds targets of its own. It
    // returns at once if the frame is already drawn.
    renderer_.ensureFrameDrawn();
    if (GlDevice* d = renderer_.device()) d->bindFinalTarget();
    ImGui_ImplOpenGL3_RenderDrawData(data);
}

void* ImGuiGlBackend::texture(const std::string& name) {
    GlDevice* d = renderer_.device();
    if (!d) return nullptr;
    const unsigned id = d->textureId(renderer_.findTexture(name));
    // GL reserves name 0 for no texture, so it becomes null.
    return id ? reinterpret_cast<void*>(static_cast<intptr_t>(id)) : nullptr;
}

}  // namespace engine
