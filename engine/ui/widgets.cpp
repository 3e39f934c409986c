// Selectable and the widgets: clicks and scene bindings, toggles, sliders, dropdowns and their looks.
#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/ui/fonts.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_system.h"

namespace engine {

// Every way this can miss ends in one logged warning and a plain return, so a badly wired button
// never stops the caller. A named component is the one receiver tried; with no name, the operation
// goes to the whole target object as a message.
void UiBinding::call(const Object* from) const {
    const std::string who = from ? from->path() : std::string("?");
    Object* t = target.get();
    if (!t) {
        logOnce(LogLevel::Warn, "button ", who, ": the target of \"", operation, "\" is missing");
        return;
    }
    if (!component.empty()) {
        Component* c = t->getComponent(component);
        if (!c) logOnce(LogLevel::Warn, "button ", who, ": ", t->path(), " has no ", component);
        else if (!c->invoke(operation)) logOnce(LogLevel::Warn, "button ", who, ": ", component, " has no operation \"", operation, "\"");
        return;
    }
    if (!t->sendMessage(operation)) logOnce(LogLevel::Warn, "button ", who, ": no component of ", t->path(), " has \"", operation, "\"");
}

// The order of the tests is the priority: disabled beats pressed, and pressed beats hovered.
vec4 Selectable::tint() const {
    if (!interactable) return {0.78f, 0.78f, 0.78f, 0.5f};
    if (pressed_) return {0.78f, 0.78f, 0.78f, 1};
    if (hovered_) return {1.3f, 1.3f, 1.3f, 1};  // the mouse is over it: a press would land here
    return vec4(1);
}

// --- Button ---------------------------------------------------------------------------------

void Button::click() {
    // The bindings may deactivate or destroy this object: copy them first.
    const auto bindings = onClick;
    for (auto& b : bindings) b.call(object());
    clicked_.invoke();
}

// The interactable test sits here and not in click(), so code that calls click() directly fires
// the bindings even on a disabled button.
void Button::onPointerClick(const PointerEvent&) {
    if (interactable) click();
}

void Button::paint(UiPainter& p, const ScreenRect& r) {
    if (object()->getComponent<Image>()) return;  // the image is its look
    p.rect(r, color);
    p.border(r, vec4(1, 1, 1, 0.25f));
}

void Button::dumpState(nlohmann::json& out) const { out["pressed"] = pressed_; }

// --- Toggle ---------------------------------------------------------------------------------

void Toggle::setIsOn(bool on) {
    // Listeners hear real changes only, and isOn is stored before they run, so a listener that
    // sets the same value again returns here instead of recursing.
    if (on == isOn) return;
    isOn = on;
    onValueChanged.invoke(on);
}

void Toggle::onPointerClick(const PointerEvent&) {
    if (interactable) setIsOn(!isOn);
}

// The box is a square on the shorter edge, at the left and centred in height: a 40 by 60 rect
// gives side 40 raised by 10, and the check inside it is inset by 8.
void Toggle::paint(UiPainter& p, const ScreenRect& r) {
    const float side = std::min(r.size.x, r.size.y);
    const ScreenRect box{{r.pos.x, r.pos.y + (r.size.y - side) * 0.5f}, {side, side}};
    p.rect(box, boxColor);
    if (isOn) {
        const float inset = side * 0.2f;
        p.rect({box.pos + inset, box.size - 2 * inset}, checkColor);
    }
}

// --- Slider ---------------------------------------------------------------------------------

float Slider::constrain(float v) const {
    // NaN would pass through std::clamp and never equal the stored value, so each setValue would
    // fire the event. Infinities of either sign land on minValue too.
    if (!std::isfinite(v)) v = minValue;
    // std::clamp needs its low bound first, and a slider may run backwards, for example from 10
    // down to 0.
    v = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
    if (wholeNumbers) v = std::round(v);
    return v;
}

// The comparison comes after constrain(), so dragging on past an end fires no further events.
void Slider::setValue(float v) {
    v = constrain(v);
    if (v == value) return;
    value = v;
    onValueChanged.invoke(v);
}

float Slider::normalizedValue() const {
    // Equal limits would divide by zero; such a slider shows as empty. Reversed limits work: from
    // 10 to 0, a value of 7 gives -3 / -10 = 0.3.
    if (maxValue == minValue) return 0;
    return std::clamp((value - minValue) / (maxValue - minValue), 0.f, 1.f);
}

float Slider::valueAt(vec2 p) const {
    const UiRect* ui = object()->getComponent<UiRect>();
    const ScreenRect r = ui ? ui->screenRect() : uiFrameOf(*object()).rect;
    // Without a width there is nothing to divide by, so the present value is handed back.
    if (r.size.x <= 0) return value;
    // Only x counts, and it is held to the ends. With limits 0 to 10 and a rect at x 100, 200
    // wide, a pointer at 150 gives t 0.25 and the value 2.5.
    const float t = std::clamp((p.x - r.pos.x) / r.size.x, 0.f, 1.f);
    return minValue + (maxValue - minValue) * t;
}

// The base class sees the press even when the slider is disabled; only the jump to the pointer
// depends on interactable.
void Slider::onPointerDown(const PointerEvent& e) {
    Selectable::onPointerDown(e);
    if (interactable) setValue(valueAt(e.position));
}

void Slider::onPointerDrag(const PointerEvent& e) {
    if (interactable) setValue(valueAt(e.position));
}

void Slider::paint(UiPainter& p, const ScreenRect& r) {
    const float h = r.size.y;
    const ScreenRect track{{r.pos.x, r.pos.y + h * 0.375f}, {r.size.x, h * 0.25f}};
    p.rect(track, trackColor);
    const float t = normalizedValue();
    p.rect({track.pos, {track.size.x * t, track.size.y}}, fillColor);
    // The handle is centred on the value, so at either end half of it sticks out of the rect.
    const float hw = std::max(4.f, h * 0.5f);
    p.rect({{r.pos.x + r.size.x * t - hw * 0.5f, r.pos.y}, {hw, h}}, handleColor);
}

// --- Dropdown -------------------------------------------------------------------------------

int Dropdown::constrain(int v) const {
    // With no options the upper bound would be -1, below the lower one, so the value is kept as
    // given.
    if (options.empty()) return v;
    return std::clamp(v, 0, int(options.size()) - 1);
}

void Dropdown::setValue(int v) {
    v = constrain(v);
    if (v == value) return;
    value = v;
    onValueChanged.invoke(v);
}

const std::string& Dropdown::selectedText() const {
    // The function returns a reference, so the out-of-range case needs a string that outlives the
    // call.
    static const std::string none;
    return value >= 0 && size_t(value) < options.size() ? options[size_t(value)] : none;
}

// expanded_ changes before the UiSystem is told, here and in hide(), so a repeated call returns at
// the first line.
void Dropdown::show() {
    if (expanded_) return;
    expanded_ = true;
    if (auto* ui = world().subsystem<UiSystem>()) ui->dropdownShown(this);
}

void Dropdown::hide() {
    if (!expanded_) return;
    expanded_ = false;
    if (auto* ui = world().subsystem<UiSystem>()) ui->dropdownHidden(this);
}

// Disabling and destroying both close the list, so the UiSystem is told before the dropdown goes;
// the second hide() does nothing.
void Dropdown::onDisable() {
    Selectable::onDisable();
    hide();
}
void Dropdown::onDestroy() { hide(); }

void Dropdown::onPointerClick(const PointerEvent&) {
    if (!interactable) return;
    if (expanded_) hide();
    else show();
}

std::vector<ScreenRect> Dropdown::rowRects() const {
    std::vector<ScreenRect> rows;
    const UiRect* ui = object()->getComponent<UiRect>();
    const ScreenRect r = ui ? ui->screenRect() : uiFrameOf(*object()).rect;
    const float h = r.size.y;
    const float need = h * float(options.size());
    // y grows upwards. The list opens below if it fits there, or if it fits on neither side;
    // otherwise it opens above.
    const bool below = r.pos.y - need >= 0 || r.max().y + need > uiScreenSize(world()).y;
    for (size_t i = 0; i < options.size(); ++i) {
        // Option 0 is the top row both ways. With h 30 and 4 options, a rect at y 200 puts the
        // rows at 170 down to 80; opening above a top edge of 80, they run from 170 down to 80 as
        // well.
        const float y = below ? r.pos.y - h * float(i + 1) : r.max().y + h * float(options.size() - 1 - i);
        rows.push_back({{r.pos.x, y}, {r.size.x, h}});
    }
    return rows;
}

void Dropdown::paint(UiPainter& p, const ScreenRect& r) {
    p.rect(r, color);
    const float pad = std::min(10 * p.scale, r.size.x * 0.1f);
    const float arrow = std::min(r.size.y * 0.3f, r.size.x * 0.2f);
    p.text({{r.pos.x + pad, r.pos.y}, {r.size.x - 2 * pad - arrow, r.size.y}}, selectedText(), fontSize * p.scale, textColor,
           TextAlignment::MiddleLeft, false);
    const vec2 c{r.max().x - pad - arrow * 0.5f, r.center().y};
    // The arrow points up while the list is open and down while it is closed; the corners are
    // listed so that both triangles wind the same way.
    if (expanded_) p.triangle({c.x - arrow * 0.5f, c.y - arrow * 0.25f}, {c.x + arrow * 0.5f, c.y - arrow * 0.25f}, {c.x, c.y + arrow * 0.35f}, textColor);
    else p.triangle({c.x - arrow * 0.5f, c.y + arrow * 0.25f}, {c.x, c.y - arrow * 0.35f}, {c.x + arrow * 0.5f, c.y + arrow * 0.25f}, textColor);
}

void Dropdown::paintList(UiPainter& p, vec2 pointer) {
    const auto rows = rowRects();
    const float pad = 10 * p.scale;
    for (size_t i = 0; i < rows.size(); ++i) {
        const ScreenRect& r = rows[i];
        vec4 c = int(i) == value ? highlightColor : listColor;
        // Hovering moves a row halfway to the highlight; the selected row already has that colour
        // and stays as it is.
        if (r.contains(pointer)) c = glm::mix(c, highlightColor, 0.5f);
        p.rect(r, c);
        p.text({{r.pos.x + pad, r.pos.y}, {r.size.x - 2 * pad, r.size.y}}, options[i], fontSize * p.scale, textColor,
               TextAlignment::MiddleLeft, false);
    }
    // An empty list has no first or last row to take the outline from.
    if (!rows.empty()) {
        ScreenRect all{rows.back().pos, {rows[0].size.x, 0}};
        for (auto& r : rows) {
            all.pos.y = std::min(all.pos.y, r.pos.y);
        }
        float top = 0;
        for (auto& r : rows) top = std::max(top, r.max().y);
        all.size.y = top - all.pos.y;
        p.border(all, vec4(0, 0, 0, 0.5f));
    }
}

void Dropdown::noteGlyphs(UiFonts& f) {
    // The copy in noted_ spares the font a pass over every option while the list is unchanged.
    if (options == noted_) return;
    for (auto& o : options) f.use(o);
    noted_ = options;
}

void Dropdown::dumpState(nlohmann::json& out) const {
    out["selectedText"] = selectedText();
    out["expanded"] = expanded_;
}

REGISTER_COMPONENT(Button)
REGISTER_COMPONENT(Toggle)
REGISTER_COMPONENT(Slider)
REGISTER_COMPONENT(Dropdown)

}  // namespace engine
