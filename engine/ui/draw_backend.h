// UiDrawBackend: what the UI needs from a renderer to put the canvas and the overlay on screen.
// The UI owns the Dear ImGui context (headless runs too, since the overlay pass carries game logic);
// the renderer, when there is one, plugs this in.
#pragma once
#include <string>

struct ImDrawData;

namespace engine {

class UiDrawBackend {
public:
    virtual ~UiDrawBackend() = default;
    // Before ImGui::NewFrame: the platform and renderer halves of the ImGui frame.
    virtual void newFrame() = 0;
    // After ImGui::Render: draw the lists over the 3D frame.
    virtual void renderDrawData(ImDrawData* data) = 0;
    // The ImGui texture id of a named sprite or texture (null if unknown).
    virtual void* texture(const std::string& name) = 0;
    // The UI rebuilt the font atlas (new glyphs came into use): upload it again before the next
    // frame is drawn. Called with the UI's ImGui context current.
    virtual void fontAtlasChanged() {}
    // The UI is about to destroy its ImGui context (current when called): let go of what the
    // backend made for it.
    virtual void contextDestroying() {}

    // The renderer installs itself here when it owns a GL context (null to remove); the UI asks for
    // it on every frame, so installing or removing takes effect at the next frame.
    static void install(UiDrawBackend* backend);
    static UiDrawBackend* current();
};

}  // namespace engine
