// gui: immediate-mode helpers for the overlay pass (components' onGUI), at pixel rectangles from
// the screen's top left, with named styles: "Box" (a dark panel), "button" or "按钮" (a button),
// "label" (plain text). They register their strings' characters with the font atlas (raw ImGui
// calls in onGUI work too, but their characters must be given to UiSystem::useText first).
// Outside an overlay pass they draw nothing and say so once.
#pragma once
#include <string_view>

namespace engine::gui {

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
};

void box(const Rect& r, std::string_view text = {}, std::string_view style = "Box");
void label(const Rect& r, std::string_view text, std::string_view style = "label");
// True in the frame the press is released over the button.
bool button(const Rect& r, std::string_view text, std::string_view style = "button");
// The screen size the pass lays out against (pixels).
float screenWidth();
float screenHeight();

}  // namespace engine::gui
