// Canvas, UiRect and the graphics: layout against the screen, painting, enum names, registration.
#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/input/input.h"
#include "engine/ui/fonts.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_system.h"

namespace engine {

// Places UI elements on the screen and paints them. uiFrameOf is the centre of it: it climbs from
// an object to its outermost Canvas, takes the scale from there, then runs UiRect::layout
// downwards, so each rectangle is worked out from its parent's. The position and size getters and
// setters go through that walk on every call, with no cached result, so edits to anchors or
// offsets show at once. Graphics receive a finished pixel rectangle and hand it to UiPainter.
const std::vector<std::pair<int, const char*>>& EnumNames<TextAlignment>::get() {
    // The numbers run row by row, three to a row: UiPainter::text splits the value with / 3 and %
    // 3, so a reordering here would have to be matched there.
    static const std::vector<std::pair<int, const char*>> v{
        {0, "UpperLeft"}, {1, "UpperCenter"}, {2, "UpperRight"}, {3, "MiddleLeft"}, {4, "MiddleCenter"},
        {5, "MiddleRight"}, {6, "LowerLeft"}, {7, "LowerCenter"}, {8, "LowerRight"}};
    return v;
}
const std::vector<std::pair<int, const char*>>& EnumNames<FillMethod>::get() {
    static const std::vector<std::pair<int, const char*>> v{{0, "Horizontal"}, {1, "Vertical"}, {2, "Radial"}};
    return v;
}

// Falls back to 1280×720 when the world has no Input subsystem, so layout still gives usable
// numbers.
vec2 uiScreenSize(const World& world) {
    if (auto* in = world.subsystem<Input>()) return in->screenSize();
    return {1280, 720};
}

// --- Canvas ---------------------------------------------------------------------------------

float Canvas::scaleFactor(vec2 screen) const {
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    const float m = std::clamp(matchWidthOrHeight, 0.f, 1.f);
    // Blends the two ratios as logarithms, so doubling one side and halving the other cancel out
    // at a match of 0.5. With a 1280×720 reference, a 2560×720 screen and a match of 0.5: lw = 1,
    // lh = 0, and the scale is 2^0.5, about 1.41.
    const float lw = std::log2(screen.x / referenceResolution.x), lh = std::log2(screen.y / referenceResolution.y);
    return std::exp2(lw + (lh - lw) * m);
}

bool Canvas::isRoot() const {
    for (Object* o = object()->parent(); o; o = o->parent())
        if (o->getComponent<Canvas>()) return false;
    return true;
}

void Canvas::onEnable() {
    if (auto* ui = world().subsystem<UiSystem>()) ui->canvasEnabled(this, true);
}
void Canvas::onDisable() {
    if (auto* ui = world().subsystem<UiSystem>()) ui->canvasEnabled(this, false);
}

// --- Layout ---------------------------------------------------------------------------------

ScreenRect UiRect::layout(const ScreenRect& parent, float scale) const {
    // Anchors are fractions of the parent; sizeDelta and anchoredPosition are canvas units, hence
    // the scale. Example: parent 1280×720 at 0, anchors and pivot 0.5, sizeDelta 200×100,
    // anchoredPosition (10, 0), scale 2. The anchor point is (640, 360), the size 400×200, the
    // pivot lands at (660, 360) and the rectangle starts at (460, 260).
    const vec2 aMin = parent.pos + anchorMin * parent.size, aMax = parent.pos + anchorMax * parent.size;
    const vec2 size = glm::max(aMax - aMin + sizeDelta * scale, vec2(0));
    const vec2 pivotAt = aMin + (aMax - aMin) * pivot + anchoredPosition * scale;
    return {pivotAt - size * pivot, size};
}

UiFrame uiFrameOf(const Object& o) {
    // The chain up to the root; layout starts at the outermost canvas (the screen).
    const Object* chain[64];
    int n = 0;
    for (const Object* x = &o; x && n < 64; x = x->parent()) chain[n++] = x;
    int start = n - 1;
    UiFrame f;
    f.rect = {vec2(0), uiScreenSize(o.world())};
    // Searches from the root down, so the outermost Canvas wins and nested ones do not change the
    // scale. Layout starts below it: the canvas object's own UiRect is ignored and its rectangle
    // is the whole screen. Without a Canvas the scale stays at UiFrame's default and every UiRect
    // in the chain is applied.
    for (int i = n - 1; i >= 0; --i)
        if (auto* c = chain[i]->getComponent<Canvas>()) {
            start = i - 1;
            f.scale = c->scaleFactor(f.rect.size);
            break;
        }
    for (int i = start; i >= 0; --i)
        if (auto* r = chain[i]->getComponent<UiRect>()) f.rect = r->layout(f.rect, f.scale);
    return f;
}

ScreenRect UiRect::screenRect() const { return uiFrameOf(*object()).rect; }
float UiRect::canvasScale() const { return uiFrameOf(*object()).scale; }

vec2 UiRect::screenPosition() const {
    const ScreenRect r = screenRect();
    return r.pos + r.size * pivot;
}

// Moves by the difference in pixels, divided by the scale because layout multiplies
// anchoredPosition by it again.
void UiRect::setScreenPosition(vec2 p) {
    const UiFrame f = uiFrameOf(*object());
    const vec2 at = f.rect.pos + f.rect.size * pivot;
    anchoredPosition += (p - at) / f.scale;
}

vec2 UiRect::size() const {
    const UiFrame f = uiFrameOf(*object());
    return f.rect.size / f.scale;
}

void UiRect::setSize(vec2 units) {
    const Object* parent = object()->parent();
    if (!parent) {
        sizeDelta = units;
        return;
    }
    const UiFrame pf = uiFrameOf(*parent);
    const float scale = uiFrameOf(*object()).scale;
    // The part of the size that the anchors already give, in canvas units. With anchors 0 to 1 in
    // an 800 pixel parent at scale 2 the span is 400 units; asking for 300 stores -100, and layout
    // gets back 800 - 200 = 600 pixels.
    const vec2 span = (anchorMax - anchorMin) * pf.rect.size / scale;
    sizeDelta = units - span;
}

vec2 UiRect::localPosition() const {
    const UiFrame f = uiFrameOf(*object());
    const vec2 mine = f.rect.pos + f.rect.size * pivot;
    // Measured from the parent's pivot, or from its rectangle's centre if it has no UiRect; a root
    // object is measured from the screen's centre.
    vec2 theirs = vec2(uiScreenSize(world())) * 0.5f;
    if (const Object* parent = object()->parent()) {
        const UiFrame pf = uiFrameOf(*parent);
        const UiRect* pr = parent->getComponent<UiRect>();
        theirs = pf.rect.pos + pf.rect.size * (pr ? pr->pivot : vec2(0.5f));
    }
    return (mine - theirs) / f.scale;
}

void UiRect::setLocalPosition(vec2 units) { anchoredPosition += units - localPosition(); }

void UiRect::dumpState(nlohmann::json& out) const {
    const ScreenRect r = screenRect();
    out["screenRect"] = {r.pos.x, r.pos.y, r.size.x, r.size.y};
}

// --- Graphics -------------------------------------------------------------------------------

void Image::setFillAmount(float f) { fillAmount = std::clamp(f, 0.f, 1.f); }

void Image::paint(UiPainter& p, const ScreenRect& r) { p.image(r, sprite, color, fillAmount, fillMethod, fillOrigin); }

void Image::dumpState(nlohmann::json& out) const {
    out["alpha"] = color.w;
    out["fill"] = fillAmount;
}

// Covers the whole screen whatever its own rectangle is.
void FadePanel::paint(UiPainter& p, const ScreenRect&) {
    p.image({vec2(0), uiScreenSize(world())}, sprite, color, fillAmount, fillMethod, fillOrigin);
}

void Text::paint(UiPainter& p, const ScreenRect& r) {
    p.text(r, text, fontSize * p.scale, color, alignment, wrap, lineSpacing);
}

void Text::noteGlyphs(UiFonts& f) {
    // Skips decoding the string again while it is the same as at the last call.
    if (text == noted_) return;
    f.use(text);
    noted_ = text;
}

REGISTER_COMPONENT(Canvas)
REGISTER_COMPONENT(UiRect)
REGISTER_COMPONENT(Image)
REGISTER_COMPONENT(FadePanel)
REGISTER_COMPONENT(Text)

}  // namespace engine
