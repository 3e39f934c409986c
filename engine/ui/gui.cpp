// gui: the overlay helpers on top of ImGui, drawing through UiPainter into the overlay window.
#include "engine/ui/gui.h"

#include <imgui.h>

#include <string>

#include "engine/core/log.h"
#include "engine/ui/fonts.h"
#include "engine/ui/painter.h"
#include "engine/ui/ui_system.h"

namespace engine::gui {

namespace {

// Draws boxes, labels and buttons at once, inside the overlay pass, into the current ImGui window.
// Each helper gets the UiSystem through pass(), looks up a Style by name and ends in draw(), which
// flips the rectangle and paints it with a short-lived UiPainter. Only button() also submits an
// ImGui item, whose state picks the fill colour. When pass() returns null the helper does nothing,
// and button() reports no press.
struct Style {
    vec4 fill, hover, active, border, text;
    float fontSize;
    TextAlignment align;
};

const Style kBox{{0.1f, 0.1f, 0.1f, 0.6f}, {0.1f, 0.1f, 0.1f, 0.6f}, {0.1f, 0.1f, 0.1f, 0.6f}, {1, 1, 1, 0.3f}, {1, 1, 1, 1}, 16, TextAlignment::UpperCenter};
const Style kButton{{0.25f, 0.25f, 0.28f, 0.85f}, {0.35f, 0.35f, 0.4f, 0.9f}, {0.15f, 0.15f, 0.18f, 0.95f}, {1, 1, 1, 0.35f}, {1, 1, 1, 1}, 16, TextAlignment::MiddleCenter};
// Zero alpha throughout: UiPainter::rect skips the fill and draw() the border, which leaves the
// text alone.
const Style kLabel{{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {1, 1, 1, 1}, 16, TextAlignment::UpperLeft};

// Any helper takes any style, and an empty name means the label style even for box(). Matching is
// exact: "Button" is unknown and comes out as a box.
const Style& styleNamed(std::string_view name) {
    if (name == "Box" || name == "box") return kBox;
    if (name == "button" || name == "按钮") return kButton;
    if (name == "label" || name.empty()) return kLabel;
    logOnce(LogLevel::Warn, "overlay: no style named \"", std::string(name), "\"; drawing it as \"Box\"");
    return kBox;
}

UiSystem* pass() {
    // The context is checked first because ImGui::GetIO needs a current one. UserData must hold
    // the UiSystem, as the cast cannot check it.
    ImGuiContext* ctx = ImGui::GetCurrentContext();
    auto* ui = ctx ? static_cast<UiSystem*>(ImGui::GetIO().UserData) : nullptr;
    if (!ui || !ui->inOverlayPass()) {
        logOnce(LogLevel::Error, "gui: drawing outside the overlay pass (only onGUI may draw)");
        return nullptr;
    }
    return ui;
}

// From a top-left origin to the painter's bottom-left one: y = 10 and h = 30 on a 720 pixel high
// display give a lower edge at 680.
ScreenRect toScreen(const Rect& r) { return {{r.x, ImGui::GetIO().DisplaySize.y - (r.y + r.h)}, {r.w, r.h}}; }

void draw(UiSystem& ui, const Rect& r, std::string_view text, const Style& st, vec4 fill) {
    ui.useText(text);
    UiPainter p(ImGui::GetWindowDrawList(), ImGui::GetIO().DisplaySize.y, ui.fonts(), ui.backend());
    const ScreenRect s = toScreen(r);
    p.rect(s, fill);
    if (st.border.w > 0) p.border(s, st.border);
    if (!text.empty()) p.text(s, text, st.fontSize, st.text, st.align, true);
}

}  // namespace

void box(const Rect& r, std::string_view text, std::string_view style) {
    UiSystem* ui = pass();
    if (!ui) return;
    const Style& st = styleNamed(style);
    draw(*ui, r, text, st, st.fill);
}

void label(const Rect& r, std::string_view text, std::string_view style) {
    UiSystem* ui = pass();
    if (!ui) return;
    const Style& st = styleNamed(style);
    draw(*ui, r, text, st, st.fill);
}

bool button(const Rect& r, std::string_view text, std::string_view style) {
    UiSystem* ui = pass();
    if (!ui) return false;
    const Style& st = styleNamed(style);
    // Every button has the label "##b", so the pushed id alone keeps their hover and press states
    // apart.
    ImGui::PushID(ui->nextGuiId());
    ImGui::SetCursorScreenPos(ImVec2(r.x, r.y));
    // ImGui asserts on a zero-sized InvisibleButton, hence at least one pixel each way.
    const bool pressed = ImGui::InvisibleButton("##b", ImVec2(std::max(r.w, 1.f), std::max(r.h, 1.f)));
    // These ask about the last submitted item, so they must directly follow the button.
    const bool active = ImGui::IsItemActive(), hovered = ImGui::IsItemHovered();
    ImGui::PopID();
    draw(*ui, r, text, st, active ? st.active : hovered ? st.hover : st.fill);
    return pressed;
}

float screenWidth() { return ImGui::GetCurrentContext() ? ImGui::GetIO().DisplaySize.x : 0; }
float screenHeight() { return ImGui::GetCurrentContext() ? ImGui::GetIO().DisplaySize.y : 0; }

}  // namespace engine::gui
