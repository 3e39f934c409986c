// The UI model: Canvas, UiRect, the graphics (Image, FadePanel, Text), the widgets (Button, Toggle,
// Slider, Dropdown) on their Selectable base, UiEvent (code listeners) and UiBinding (a scene
// binding of a click to a named operation). UiSystem (ui_system.h) lays them out, draws them and
// routes pointers to them.
//
// Layout: a Canvas is the screen; its descendants are its elements. An element's rectangle comes
// from its UiRect inside its parent's rectangle (an object without one takes its parent's), in
// canvas units that the canvas scales to pixels. Objects' own transforms play no part in the UI.
// Draw order is hierarchy order (later siblings on top); canvases draw by sortingOrder.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/painter.h"
#include "engine/ui/pointer_event.h"

namespace engine {

class UiFonts;

template <> struct EnumNames<TextAlignment> {
    static const std::vector<std::pair<int, const char*>>& get();
};
template <> struct EnumNames<FillMethod> {
    static const std::vector<std::pair<int, const char*>>& get();
};

// Handlers added in code. A listener tied to a component is dropped once that component is gone.
template <class... A> class UiEvent {
public:
    void addListener(std::function<void(A...)> f, const Component* owner = nullptr) {
        listeners_.push_back({std::move(f), owner ? std::weak_ptr<bool>(owner->lifetime()) : std::weak_ptr<bool>(), owner != nullptr});
    }
    void removeAllListeners() { listeners_.clear(); }
    size_t listenerCount() const { return listeners_.size(); }
    void invoke(A... a) {
        // Handlers may add listeners or change the widget again: run over a copy.
        auto copy = listeners_;
        for (auto& l : copy) {
            if (l.owned) {
                auto p = l.owner.lock();
                if (!p || !*p) continue;
            }
            l.f(a...);
        }
        std::erase_if(listeners_, [](const L& l) {
            if (!l.owned) return false;
            auto p = l.owner.lock();
            return !p || !*p;
        });
    }

private:
    struct L {
        std::function<void(A...)> f;
        std::weak_ptr<bool> owner;
        bool owned;
    };
    std::vector<L> listeners_;
};

// --- Layout ---------------------------------------------------------------------------------

class Canvas : public Component {
public:
    vec2 referenceResolution{1920, 1080};  // 0 x 0: one canvas unit is one pixel
    float matchWidthOrHeight = 0.5f;        // 0 scales with the width, 1 with the height
    int sortingOrder = 0;
    FIELDS(Canvas, referenceResolution, matchWidthOrHeight, sortingOrder)

    // Pixels per canvas unit on a screen of this size.
    float scaleFactor(vec2 screen) const;
    // No canvas above it (a canvas inside another is laid out as a plain element of the outer one).
    bool isRoot() const;
    void onEnable() override;
    void onDisable() override;
};

class UiRect : public Component {
public:
    vec2 anchorMin{0.5f}, anchorMax{0.5f}, pivot{0.5f};
    vec2 anchoredPosition{0};   // canvas units from the anchors' reference point to the pivot
    vec2 sizeDelta{100, 100};   // canvas units added to the anchors' span
    FIELDS(UiRect, anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta)

    ScreenRect screenRect() const;
    bool contains(vec2 screenPoint) const { return screenRect().contains(screenPoint); }
    // The pivot in screen pixels.
    vec2 screenPosition() const;
    void setScreenPosition(vec2 screenPoint);
    // Size in canvas units.
    float width() const { return size().x; }
    float height() const { return size().y; }
    vec2 size() const;
    void setSize(vec2 canvasUnits);
    // The pivot relative to the parent's pivot, in canvas units (the knob at (0, 0) sits on its base's pivot).
    vec2 localPosition() const;
    void setLocalPosition(vec2 canvasUnits);
    // Pixels per canvas unit for this element.
    float canvasScale() const;

    // This rectangle inside a parent rectangle (pixels) at a canvas scale.
    ScreenRect layout(const ScreenRect& parent, float scale) const;
    void dumpState(nlohmann::json& out) const override;
};

// Where an object sits on screen: its rectangle and its canvas scale. An object under no canvas
// lays out against the whole screen at one pixel per unit.
struct UiFrame {
    ScreenRect rect;
    float scale = 1;
};
UiFrame uiFrameOf(const Object& o);
vec2 uiScreenSize(const World& world);

// --- Elements -------------------------------------------------------------------------------

// Something the UI draws or that takes pointers. Not itself a component type for scene files.
class UiElement : public Component {
public:
    virtual void paint(UiPainter&, const ScreenRect&) {}
    // Takes pointers at its rectangle (hides what is behind it from the pointer).
    virtual bool blocksPointer() const { return false; }
    // Pointer events stop at it; objects carrying only layout and graphics pass them to their parent.
    virtual bool handlesPointer() const { return false; }
    // Multiplies the colour of the graphics on the same object (a pressed or disabled widget).
    virtual vec4 tint() const { return vec4(1); }
    // The strings it shows, so the atlas can hold their characters.
    virtual void noteGlyphs(UiFonts&) {}
};

class Image : public UiElement {
public:
    vec4 color{1};
    std::string sprite;  // a texture name the renderer knows; empty or unknown: plain colour
    float fillAmount = 1;
    FillMethod fillMethod = FillMethod::Horizontal;
    // Horizontal: 0 fills from the left, 1 from the right; vertical: 0 from the bottom, 1 from the
    // top; radial: 0 clockwise from the top, 1 counter-clockwise.
    int fillOrigin = 0;
    bool raycastTarget = true;
    FIELDS(Image, color, sprite, fillAmount, fillMethod, fillOrigin, raycastTarget)

    float alpha() const { return color.w; }
    void setAlpha(float a) { color.w = a; }
    void setFillAmount(float f);  // clamped to 0..1
    void setSprite(std::string name) { sprite = std::move(name); }

    void paint(UiPainter& p, const ScreenRect& r) override;
    bool blocksPointer() const override { return raycastTarget; }
    void dumpState(nlohmann::json& out) const override;
};

// A full-screen image whose alpha the fades drive; it covers the whole screen whatever its
// rectangle, and lets pointers through unless told otherwise. Black and clear by default.
class FadePanel : public Image {
public:
    using Base = Image;
    FadePanel() {
        color = vec4(0, 0, 0, 0);
        raycastTarget = false;
    }
    FIELDS(FadePanel)
    void paint(UiPainter& p, const ScreenRect& r) override;
};

class Text : public UiElement {
public:
    std::string text;  // UTF-8; "\n" and "\r\n" break lines
    float fontSize = 24;  // canvas units
    vec4 color{1};
    TextAlignment alignment = TextAlignment::UpperLeft;
    bool wrap = true;
    float lineSpacing = 1;
    bool raycastTarget = false;
    FIELDS(Text, text, fontSize, color, alignment, wrap, lineSpacing, raycastTarget)

    void setText(std::string s) { text = std::move(s); }
    void paint(UiPainter& p, const ScreenRect& r) override;
    bool blocksPointer() const override { return raycastTarget; }
    void noteGlyphs(UiFonts& f) override;

private:
    std::string noted_;  // the string last given to the atlas
};

// --- Widgets --------------------------------------------------------------------------------

// A click bound in the scene: the operation of that name on the target object's components
// (all of them, or only the component of type `component` when it is given).
struct UiBinding {
    Ref<Object> target;
    std::string component;
    std::string operation;
    STRUCT_FIELDS(target, component, operation)
    void call(const Object* from) const;
};

class Selectable : public UiElement {
public:
    bool interactable = true;
    FIELDS(Selectable, interactable)

    bool blocksPointer() const override { return true; }
    bool handlesPointer() const override { return true; }
    vec4 tint() const override;
    bool pressed() const { return pressed_; }
    bool hovered() const { return hovered_; }
    void setHovered(bool h) { hovered_ = h; }  // the UI system's, for the mouse over it
    void onPointerDown(const PointerEvent&) override { pressed_ = true; }
    void onPointerUp(const PointerEvent&) override { pressed_ = false; }
    void onDisable() override { pressed_ = hovered_ = false; }

protected:
    bool pressed_ = false, hovered_ = false;
};

class Button : public Selectable {
public:
    using Base = Selectable;
    std::vector<UiBinding> onClick;
    vec4 color{0.22f, 0.22f, 0.24f, 0.9f};  // drawn only when the object has no Image
    FIELDS(Button, onClick, color)

    void addListener(std::function<void()> f, const Component* owner = nullptr) { clicked_.addListener(std::move(f), owner); }
    // Runs the scene bindings, then the listeners (a press does this when interactable).
    void click();
    void onPointerClick(const PointerEvent&) override;
    void paint(UiPainter& p, const ScreenRect& r) override;
    void dumpState(nlohmann::json& out) const override;

private:
    UiEvent<> clicked_;
};

// Setting a widget's value from code raises its handlers only when the value changes, as a user's
// change does; the ...WithoutNotify setters never raise them.
class Toggle : public Selectable {
public:
    using Base = Selectable;
    bool isOn = false;
    vec4 boxColor{0.9f, 0.9f, 0.9f, 1}, checkColor{0.1f, 0.1f, 0.1f, 1};
    FIELDS(Toggle, isOn, boxColor, checkColor)

    UiEvent<bool> onValueChanged;
    void setIsOn(bool on);
    void setIsOnWithoutNotify(bool on) { isOn = on; }
    void onPointerClick(const PointerEvent&) override;
    void paint(UiPainter& p, const ScreenRect& r) override;
};

class Slider : public Selectable {
public:
    using Base = Selectable;
    float minValue = 0, maxValue = 1;
    bool wholeNumbers = false;
    float value = 0;
    vec4 trackColor{0.25f, 0.25f, 0.25f, 1}, fillColor{0.75f, 0.75f, 0.75f, 1}, handleColor{1, 1, 1, 1};
    FIELDS(Slider, minValue, maxValue, wholeNumbers, value, trackColor, fillColor, handleColor)

    UiEvent<float> onValueChanged;
    void setValue(float v);
    void setValueWithoutNotify(float v) { value = constrain(v); }
    float normalizedValue() const;
    // The value under a screen point (left end = minValue).
    float valueAt(vec2 screenPoint) const;
    void onPointerDown(const PointerEvent& e) override;
    void onPointerDrag(const PointerEvent& e) override;
    void paint(UiPainter& p, const ScreenRect& r) override;

private:
    float constrain(float v) const;
};

class Dropdown : public Selectable {
public:
    using Base = Selectable;
    std::vector<std::string> options;
    int value = 0;  // the selected position
    float fontSize = 24;
    vec4 color{0.9f, 0.9f, 0.9f, 1}, textColor{0.1f, 0.1f, 0.1f, 1};
    vec4 listColor{0.95f, 0.95f, 0.95f, 1}, highlightColor{0.7f, 0.8f, 1, 1};
    FIELDS(Dropdown, options, value, fontSize, color, textColor, listColor, highlightColor)

    UiEvent<int> onValueChanged;
    // Clamped to the options when there are any; raises the handlers when the position changes.
    void setValue(int v);
    void setValueWithoutNotify(int v) { value = constrain(v); }
    // Replaces the labels; keeps the selected position and an open list open.
    void setOptions(std::vector<std::string> labels) { options = std::move(labels); }
    const std::string& selectedText() const;

    bool expanded() const { return expanded_; }
    void show();
    void hide();
    // The open list's rows, below the widget (above it when the screen ends first).
    std::vector<ScreenRect> rowRects() const;

    void onPointerClick(const PointerEvent&) override;
    void onDisable() override;
    void onDestroy() override;
    void paint(UiPainter& p, const ScreenRect& r) override;
    void paintList(UiPainter& p, vec2 pointer);
    void noteGlyphs(UiFonts& f) override;
    void dumpState(nlohmann::json& out) const override;

private:
    int constrain(int v) const;
    bool expanded_ = false;
    std::vector<std::string> noted_;
};

}  // namespace engine
