// UiPainter: puts rectangles, images and laid-out text into an ImGui draw list, taking
// bottom-left-origin screen rectangles. Also the UTF-8 helpers the UI shares.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

struct ImDrawList;
struct ImFont;

namespace engine {

class UiFonts;
class UiDrawBackend;

// A rectangle in screen pixels, origin at the bottom left, y up.
struct ScreenRect {
    vec2 pos{0}, size{0};
    vec2 max() const { return pos + size; }
    vec2 center() const { return pos + size * 0.5f; }
    bool contains(vec2 p) const { return p.x >= pos.x && p.y >= pos.y && p.x <= pos.x + size.x && p.y <= pos.y + size.y; }
};

enum class TextAlignment { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
enum class FillMethod { Horizontal, Vertical, Radial };

// Decodes one UTF-8 sequence at s[i]; sets `len` to the bytes used (bad bytes give U+FFFD, length 1).
char32_t decodeUtf8(std::string_view s, size_t i, size_t& len);

struct TextLine {
    size_t begin, end;  // byte range, without line feeds
    float width;        // pixels
};
// Splits at "\n" and "\r\n" and, with a wrap width above 0, between words and around CJK characters.
std::vector<TextLine> layoutText(ImFont* font, float pixelSize, std::string_view text, float wrapWidth);

class UiPainter {
public:
    UiPainter(ImDrawList* list, float screenHeight, UiFonts& fonts, UiDrawBackend* backend)
        : list_(list), screenH_(screenHeight), fonts_(fonts), backend_(backend) {}

    ImDrawList* list() const { return list_; }
    UiFonts& fonts() const { return fonts_; }
    // The canvas scale of what is being painted (canvas units to pixels) and the tint of its widget.
    float scale = 1;
    vec4 tint{1};

    void rect(const ScreenRect& r, vec4 color);
    void border(const ScreenRect& r, vec4 color, float thickness = 1);
    void triangle(vec2 a, vec2 b, vec2 c, vec4 color);
    // A sprite by name (none or unknown: plain colour), cut by a fill amount below 1.
    void image(const ScreenRect& r, const std::string& sprite, vec4 color, float fill = 1,
               FillMethod method = FillMethod::Horizontal, int origin = 0);
    void text(const ScreenRect& r, std::string_view text, float pixelSize, vec4 color,
              TextAlignment align = TextAlignment::UpperLeft, bool wrap = true, float lineSpacing = 1);

private:
    float imY(float y) const { return screenH_ - y; }
    ImDrawList* list_;
    float screenH_;
    UiFonts& fonts_;
    UiDrawBackend* backend_;
};

}  // namespace engine
