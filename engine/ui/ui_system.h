// UiSystem: owns the Dear ImGui context and the fonts, lays out the canvases, routes the mouse and
// touches to UI elements (Input phase), draws the canvases and runs the overlay pass
// (OverlayBegin / OverlayEnd). Runs in every backend, headless too.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/world.h"
#include "engine/ui/fonts.h"
#include "engine/ui/painter.h"
#include "engine/ui/pointer_event.h"

struct ImGuiContext;
struct ImGuiWindow;
struct ImDrawList;

namespace engine {

class Canvas;
class Dropdown;
class Input;
class UiElement;

class UiSystem : public Subsystem {
public:
    explicit UiSystem(World& world);
    ~UiSystem() override;
    const char* name() const override { return "ui"; }
    void phase(Phase p) override;
    void sceneLoaded(Scene& s) override;
    void sceneUnloading(Scene& s) override;

    // --- Pointers (as of this frame's Input phase) ---
    struct Press {
        int pointerId;
        vec2 position;
    };
    // Whether the pointer (kMousePointerId or a finger id) is over a UI element that takes pointers.
    bool pointerOverUi(int pointerId) const;
    // Pointer presses this frame that no UI element took: for casting into the world.
    const std::vector<Press>& unclaimedPresses() const { return unclaimed_; }
    // The topmost element taking pointers at a screen point (null if none), laid out now.
    Object* raycast(vec2 screenPoint);

    // --- Fonts ---
    UiFonts& fonts() { return fonts_; }
    // Make sure the atlas holds these characters by the next frame (texts set from code tables).
    void useText(std::string_view utf8) { fonts_.use(utf8); }

    // --- ImGui ---
    ImGuiContext* imguiContext() const { return ctx_; }
    // The list the canvases were drawn into, valid from this frame's overlay pass to the next one.
    ImDrawList* canvasDrawList() const;
    bool inOverlayPass() const { return inPass_; }
    // Overlay helpers number their controls in call order (as immediate-mode GUIs do).
    int nextGuiId() { return guiIds_++; }
    UiDrawBackend* backend() const;

    // --- For the UI components ---
    void canvasEnabled(Canvas* c, bool enabled);
    void dropdownShown(Dropdown* d);
    void dropdownHidden(Dropdown* d);
    Dropdown* openDropdown() const;
    World& world() const { return world_; }

private:
    struct Node {
        Object* object;
        ScreenRect rect;
        float scale;
        std::vector<UiElement*> elements;
        bool blocks;
    };
    struct PointerState {
        Ref<Object> pressed;
        vec2 pressPosition{0}, last{0};
        bool down = false;
        int row = -1;  // a press on an open dropdown's row
        Ref<Dropdown> rowOwner;
    };
    void buildLayout();
    void visit(Object* o, const ScreenRect& parent, float scale, bool root);
    Object* hitTest(vec2 p) const;
    Object* handlerFor(Object* hit) const;
    int rowAt(vec2 p) const;
    void routePointers(Input& in);
    void pointer(int id, vec2 pos, bool down, bool up, bool cancel);
    void press(PointerState& s, int id, vec2 pos);
    void deliver(Object* target, void (Component::*handler)(const PointerEvent&), const PointerEvent& e);
    void beginOverlay();
    void endOverlay();
    void drawCanvases();

    World& world_;
    ImGuiContext* ctx_ = nullptr;
    UiFonts fonts_;
    int atlasBuilds_ = 0;  // the atlas build the overlay last took up
    std::vector<Ref<Canvas>> canvases_;
    std::vector<Node> nodes_;
    std::map<int, PointerState> pointers_;
    std::map<int, bool> over_;
    Ref<Object> hovered_;  // the widget under the mouse, lit up
    std::vector<Press> unclaimed_;
    Ref<Dropdown> openDropdown_;
    ImDrawList* canvasList_ = nullptr;
    ImGuiWindow* overlayWindow_ = nullptr;
    bool inPass_ = false, frameStarted_ = false;
    int guiIds_ = 0;
};

}  // namespace engine
