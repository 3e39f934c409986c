// UiPainter: draw-list primitives in bottom-left screen coordinates, fills and text layout.
#include "engine/ui/painter.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "engine/ui/draw_backend.h"
#include "engine/ui/fonts.h"

namespace engine {

// Turns UI shapes, sprites and text into ImGui draw-list calls. Callers give rectangles with y
// running upwards; imY flips each one to ImGui's downward y, and every colour is first multiplied
// by the painter's tint. Text goes from decodeUtf8 through layoutText, which measures and wraps it
// into byte ranges, to UiPainter::text, which aligns and draws those ranges. Images are cropped
// quads, or a triangle fan for a partial radial fill.
char32_t decodeUtf8(std::string_view s, size_t i, size_t& len) {
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    // Stays 1 on every failure path, so a broken sequence costs one byte, shows as U+FFFD, and
    // calling loops still move on. The index i must be inside the string.
    len = 1;
    if (c < 0x80) return c;
    int n = -1;
    // Stray continuation bytes, 0xC0, 0xC1 and anything from 0xF5 up match no branch and leave n
    // at -1.
    if (c >= 0xC2 && c < 0xE0) n = 1;
    else if (c >= 0xE0 && c < 0xF0) n = 2;
    else if (c >= 0xF0 && c < 0xF5) n = 3;
    if (n < 0 || i + size_t(n) >= s.size()) return 0xFFFD;
    // Keeps the lead byte's payload: 5, 4 or 3 bits for n = 1, 2 or 3. Bytes E4 B8 AD give 4, then
    // 0x138, then 0x4E2D.
    char32_t cp = c & (0x3F >> n);
    for (int k = 1; k <= n; ++k) {
        const unsigned char x = b(i + k);
        if ((x & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (x & 0x3F);
    }
    // Overlong forms and surrogates are not characters.
    if ((n == 2 && cp < 0x800) || (n == 3 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
    len = size_t(n) + 1;
    return cp;
}

namespace {

ImU32 col32(vec4 c) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(std::clamp(c.x, 0.f, 1.f), std::clamp(c.y, 0.f, 1.f),
                                                 std::clamp(c.z, 0.f, 1.f), std::clamp(c.w, 0.f, 1.f)));
}

// Characters that may stand alone on a line: CJK ideographs, kana, hangul, their punctuation.
bool breaksAnywhere(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF);
}

// Beyond the basic plane the fallback width is used, since a cast to 16-bit ImWchar would measure
// some other character.
float advance(ImFont* f, float k, char32_t c) { return c < 0x10000 ? f->GetCharAdvance(ImWchar(c)) * k : f->FallbackAdvanceX * k; }

}  // namespace

// Each line is a byte range into the text plus its width in pixels, so the caller's string must
// outlive the use of the result. A wrapWidth of 0 breaks at newlines only. Without a font there
// are no lines.
std::vector<TextLine> layoutText(ImFont* font, float px, std::string_view text, float wrapWidth) {
    std::vector<TextLine> lines;
    if (!font) return lines;
    const float k = px / font->FontSize;
    size_t pb = 0;
    // The <= lets a text ending in a newline produce a last empty line: "a\n" gives two.
    while (pb <= text.size()) {
        size_t pe = text.find('\n', pb);
        if (pe == std::string_view::npos) pe = text.size();
        size_t end = pe;
        if (end > pb && text[end - 1] == '\r') --end;

        // Greedy fill, unit by unit: a word, one space, or one character that breaks anywhere.
        size_t lineStart = pb, lineEnd = pb;
        float lineW = 0;
        size_t i = pb;
        while (i < end) {
            size_t n;
            char32_t c = decodeUtf8(text, i, n);
            size_t ue = i + n;
            float uw = advance(font, k, c);
            const bool space = c == ' ';
            if (!space && !breaksAnywhere(c)) {
                while (ue < end) {
                    size_t m;
                    char32_t d = decodeUtf8(text, ue, m);
                    if (d == ' ' || breaksAnywhere(d)) break;
                    uw += advance(font, k, d);
                    ue += m;
                }
            }
            // A line breaks only once it holds something, so each takes at least one unit. Spaces
            // never cause a break; they may run past the edge and are trimmed when the next word
            // wraps. With 10 pixel characters and a width of 50, "abc def" reaches 40 after the
            // space, "def" would make 70, so "abc" is emitted with width 30.
            if (wrapWidth > 0 && !space && lineEnd > lineStart && lineW + uw > wrapWidth) {
                // Trailing spaces do not count on a broken line.
                size_t e = lineEnd;
                float w = lineW;
                while (e > lineStart && text[e - 1] == ' ') { --e; w -= advance(font, k, ' '); }
                lines.push_back({lineStart, e, w});
                lineStart = lineEnd = i;
                lineW = 0;
            }
            // Also reached right after the break above, when the word is too wide even for a fresh
            // line. A single character wider than the line is left whole.
            if (wrapWidth > 0 && !space && lineEnd == lineStart && uw > wrapWidth && ue - i > n) {
                // A word longer than the line: break it between characters.
                size_t j = i;
                float w = 0;
                while (j < ue) {
                    size_t m;
                    float a = advance(font, k, decodeUtf8(text, j, m));
                    // With 10 pixel characters and a width of 25, "abcdef" emits "ab" and "cd";
                    // "ef" stays open with width 20 so that later text can continue on it. The j >
                    // lineStart test keeps a too-wide character from emitting an empty line.
                    if (w + a > wrapWidth && j > lineStart) {
                        lines.push_back({lineStart, j, w});
                        lineStart = j;
                        w = 0;
                    }
                    w += a;
                    j += m;
                }
                lineEnd = ue;
                lineW = w;
                i = ue;
                continue;
            }
            if (space && lineEnd == lineStart && !lines.empty() && lineStart != pb) {
                // A space that starts a wrapped line is dropped.
                lineStart = lineEnd = ue;
                i = ue;
                continue;
            }
            lineEnd = ue;
            lineW += uw;
            i = ue;
        }
        // Also runs for an empty paragraph, so blank lines keep their height. Trailing spaces
        // count in the width here, unlike on a wrapped line.
        lines.push_back({lineStart, std::max(lineStart, end), lineW});
        pb = pe + 1;
        if (pe == text.size()) break;
    }
    return lines;
}

void UiPainter::rect(const ScreenRect& r, vec4 c) {
    c *= tint;
    if (c.w <= 0 || r.size.x <= 0 || r.size.y <= 0) return;
    // The flip swaps the vertical ends: the rectangle's largest y becomes ImGui's upper edge.
    list_->AddRectFilled(ImVec2(r.pos.x, imY(r.max().y)), ImVec2(r.max().x, imY(r.pos.y)), col32(c));
}

void UiPainter::border(const ScreenRect& r, vec4 c, float t) {
    c *= tint;
    if (c.w <= 0 || r.size.x <= 0 || r.size.y <= 0) return;
    list_->AddRect(ImVec2(r.pos.x, imY(r.max().y)), ImVec2(r.max().x, imY(r.pos.y)), col32(c), 0, 0, t);
}

void UiPainter::triangle(vec2 a, vec2 b, vec2 c, vec4 color) {
    color *= tint;
    if (color.w <= 0) return;
    list_->AddTriangleFilled(ImVec2(a.x, imY(a.y)), ImVec2(b.x, imY(b.y)), ImVec2(c.x, imY(c.y)), col32(color));
}

void UiPainter::image(const ScreenRect& r, const std::string& sprite, vec4 color, float fill, FillMethod method, int origin) {
    color *= tint;
    fill = std::clamp(fill, 0.f, 1.f);
    if (color.w <= 0 || fill <= 0 || r.size.x <= 0 || r.size.y <= 0) return;
    // An empty or unknown sprite name, or no backend, leaves this null, and the shape is filled
    // with the plain colour instead.
    void* tex = (!sprite.empty() && backend_) ? backend_->texture(sprite) : nullptr;
    const ImU32 col = col32(color);
    // Texture coordinates run from the top left, as ImGui's do.
    const float x0 = r.pos.x, x1 = r.max().x, yTop = imY(r.max().y), yBot = imY(r.pos.y);
    // Measured over the whole rectangle, so a partial fill crops the picture rather than squeezing
    // it. The early return above rules out a zero divisor.
    auto uvAt = [&](float x, float y) { return ImVec2((x - x0) / (x1 - x0), (y - yTop) / (yBot - yTop)); };

    if (method != FillMethod::Radial || fill >= 1) {
        float ax = x0, bx = x1, ay = yTop, by = yBot;
        // Horizontal fills from the left and vertical from the bottom; origin 1 starts at the
        // opposite side. For x from 100 to 300 and a fill of 0.25, the quad covers 100 to 150, or
        // 250 to 300 with origin 1.
        if (fill < 1) {
            if (method == FillMethod::Horizontal) {
                if (origin == 1) ax = x1 - (x1 - x0) * fill;
                else bx = x0 + (x1 - x0) * fill;
            } else {
                if (origin == 1) by = yTop + (yBot - yTop) * fill;
                else ay = yBot - (yBot - yTop) * fill;
            }
        }
        if (tex) list_->AddImage(tex, ImVec2(ax, ay), ImVec2(bx, by), uvAt(ax, ay), uvAt(bx, by), col);
        else list_->AddRectFilled(ImVec2(ax, ay), ImVec2(bx, by), col);
        return;
    }

    // Radial: a fan from the centre, from the top edge's middle round by fill × 360°.
    const ImVec2 ctr((x0 + x1) * 0.5f, (yTop + yBot) * 0.5f);
    const float hw = (x1 - x0) * 0.5f, hh = (yBot - yTop) * 0.5f;
    const bool cw = origin != 1;
    auto edgePoint = [&](float deg) {
        // Direction measured from straight up, clockwise on screen.
        const float a = glm::radians(deg);
        float dx = std::sin(a) * (cw ? 1.f : -1.f), dy = -std::cos(a);
        // Length of the ray until it meets the nearer pair of sides. A component close to zero
        // never reaches its pair, so a huge length stands in for the division.
        const float t = std::min(std::abs(dx) > 1e-6f ? hw / std::abs(dx) : 1e30f, std::abs(dy) > 1e-6f ? hh / std::abs(dy) : 1e30f);
        return ImVec2(ctr.x + dx * t, ctr.y + dy * t);
    };
    std::vector<ImVec2> pts{edgePoint(0)};
    const float end = fill * 360.f;
    // Corners sit at these angles for a square; for other shapes the edge points between stay on the edge.
    const float cornerDeg[4] = {glm::degrees(std::atan2(hw, hh)), 180.f - glm::degrees(std::atan2(hw, hh)),
                                180.f + glm::degrees(std::atan2(hw, hh)), 360.f - glm::degrees(std::atan2(hw, hh))};
    // Each corner already passed becomes a fan point, otherwise the triangles would cut it off.
    // Half a square ends at 180°: points at 0, 45, 135 and 180 make three triangles. The same
    // angles serve both directions because the rectangle is symmetric.
    for (float cd : cornerDeg)
        if (cd < end) pts.push_back(edgePoint(cd));
    pts.push_back(edgePoint(end));
    // Without a sprite the vertices sample the font atlas's white pixel, so the vertex colour
    // shows unchanged.
    const ImVec2 white = ImGui::GetFontTexUvWhitePixel();
    if (tex) list_->PushTextureID(tex);
    const int tris = int(pts.size()) - 1;
    // The reserved counts must match what is written: each PrimVtx adds one vertex and one index.
    // The texture is pushed before this, since a change of texture can start a new draw command.
    list_->PrimReserve(tris * 3, tris * 3);
    for (int i = 0; i < tris; ++i)
        for (const ImVec2& p : {ctr, pts[size_t(i)], pts[size_t(i) + 1]}) list_->PrimVtx(p, tex ? uvAt(p.x, p.y) : white, col);
    if (tex) list_->PopTextureID();
}

void UiPainter::text(const ScreenRect& r, std::string_view s, float px, vec4 color, TextAlignment align, bool wrap, float spacing) {
    color *= tint;
    if (s.empty() || color.w <= 0 || px <= 0.5f) return;
    ImFont* font = fonts_.pick(px);
    if (!font) return;
    const auto lines = layoutText(font, px, s, wrap ? r.size.x : 0);
    const float lineH = px * spacing;
    const float total = lineH * float(lines.size());
    const int a = int(align);
    // Rows run top, middle, bottom and columns left, centre, right: 5 is row 1, column 2, so
    // MiddleRight.
    const int row = a / 3, colA = a % 3;
    float top = imY(r.max().y);  // ImGui y of the rectangle's top
    // Text taller than the rectangle spills evenly above and below: 80 pixels of lines in a height
    // of 40 start 20 above the top.
    if (row == 1) top += (r.size.y - total) * 0.5f;
    else if (row == 2) top += r.size.y - total;
    const ImU32 col = col32(color);
    for (size_t i = 0; i < lines.size(); ++i) {
        const TextLine& l = lines[i];
        // Nothing to draw, but the index still counts, so the blank line keeps its place.
        if (l.end <= l.begin) continue;
        float x = r.pos.x;
        if (colA == 1) x += (r.size.x - l.width) * 0.5f;
        else if (colA == 2) x += r.size.x - l.width;
        // Rounded to whole pixels to keep the glyphs sharp.
        list_->AddText(font, px, ImVec2(std::floor(x + 0.5f), std::floor(top + lineH * float(i) + 0.5f)), col,
                       s.data() + l.begin, s.data() + l.end);
    }
}

}  // namespace engine
