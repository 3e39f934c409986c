// ImGuiGlBackend: the canvas and overlay drawing for the UI, on imgui_impl_opengl3, into the
// renderer's final frame.
#pragma once
#include <set>
#include <string>

#include "engine/ui/draw_backend.h"

struct ImGuiContext;

namespace engine {

class Renderer;

class ImGuiGlBackend final : public UiDrawBackend {
public:
    explicit ImGuiGlBackend(Renderer& renderer) : renderer_(renderer) {}
    ~ImGuiGlBackend() override;
    // Sets up the GL half for the current ImGui context on first use, then starts its frame.
    void newFrame() override;
    // Draws over this frame's 3D picture (drawing it first if the renderer has not yet).
    void renderDrawData(ImDrawData* data) override;
    void* texture(const std::string& name) override;
    // Lets go of the GL half of the current ImGui context; call before destroying that context.
    void releaseCurrentContext();
    void contextDestroying() override { releaseCurrentContext(); }
    // New glyphs came into use: the atlas on the GPU must be made again or everything draws black.
    void fontAtlasChanged() override;

private:
    bool ensureInitialised();
    Renderer& renderer_;
    std::set<ImGuiContext*> initialised_;
};

}  // namespace engine
