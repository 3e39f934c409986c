// UiSystem: the ImGui context, layout of the canvases, pointer routing, the canvas drawing and the
// overlay pass.
#include "engine/ui/ui_system.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/ui/draw_backend.h"
#include "engine/ui/ui.h"

namespace engine {

namespace {

constexpr const char* kOverlayWindow = "##fm_overlay";

void recoverLog(void*, const char* fmt, ...) {
    char buf[512];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    logOnce(LogLevel::Warn, "overlay pass: ", buf);
}

bool passive(Component* c) {
    if (dynamic_cast<UiRect*>(c) || dynamic_cast<Canvas*>(c)) return true;
    if (auto* e = dynamic_cast<UiElement*>(c)) return !e->handlesPointer();
    return false;
}

}  // namespace

UiSystem::UiSystem(World& world) : world_(world) {
    ctx_ = ImGui::CreateContext();
    // Left current: a renderer that installs its ImGui backends next finds this context.
    ImGui::SetCurrentContext(ctx_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.UserData = this;
    const vec2 s = uiScreenSize(world_);
    io.DisplaySize = ImVec2(s.x, s.y);
    ImGui::StyleColorsDark();
    fonts_.buildWhenAsked(io.Fonts);
}

UiSystem::~UiSystem() {
    if (!ctx_) return;
    ImGui::SetCurrentContext(ctx_);
    if (UiDrawBackend* b = UiDrawBackend::current()) b->contextDestroying();
    ImGui::DestroyContext(ctx_);
}

UiDrawBackend* UiSystem::backend() const { return UiDrawBackend::current(); }

void UiSystem::phase(Phase p) {
    switch (p) {
        case Phase::Input:
            if (Input* in = world_.subsystem<Input>()) routePointers(*in);
            break;
        case Phase::OverlayBegin: beginOverlay(); break;
        case Phase::OverlayEnd: endOverlay(); break;
        default: break;
    }
}

void UiSystem::sceneLoaded(Scene& s) {
    // The new scene's strings, so its first frame draws with every character it configures.
    fonts_.resetToCommonSet();
    for (auto& o : s.objects())
        for (auto& c : o->components()) {
            if (auto* e = dynamic_cast<UiElement*>(c.get())) e->noteGlyphs(fonts_);
            if (auto* cv = dynamic_cast<Canvas*>(c.get()); cv && cv->isActiveAndEnabled()) canvasEnabled(cv, true);
        }
}

void UiSystem::sceneUnloading(Scene&) {
    canvases_.clear();
    nodes_.clear();
    pointers_.clear();
    over_.clear();
    unclaimed_.clear();
    openDropdown_.reset();
}

// --- Bookkeeping ----------------------------------------------------------------------------

void UiSystem::canvasEnabled(Canvas* c, bool enabled) {
    std::erase_if(canvases_, [&](const Ref<Canvas>& r) { return !r || r.get() == c; });
    if (enabled) canvases_.emplace_back(c);
}

void UiSystem::dropdownShown(Dropdown* d) {
    Dropdown* old = openDropdown_.get();
    openDropdown_.reset(d);
    if (old && old != d) old->hide();
}

void UiSystem::dropdownHidden(Dropdown* d) {
    if (openDropdown_.get() == d) openDropdown_.reset();
}

Dropdown* UiSystem::openDropdown() const {
    Dropdown* d = openDropdown_.get();
    return d && d->isActiveAndEnabled() && d->expanded() ? d : nullptr;
}

// --- Layout and hit tests -------------------------------------------------------------------

void UiSystem::buildLayout() {
    nodes_.clear();
    std::vector<Canvas*> roots;
    for (auto& r : canvases_)
        if (Canvas* c = r.get(); c && c->isActiveAndEnabled() && c->isRoot()) roots.push_back(c);
    std::stable_sort(roots.begin(), roots.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    const vec2 screen = uiScreenSize(world_);
    for (Canvas* c : roots) visit(c->object(), {vec2(0), screen}, c->scaleFactor(screen), true);
}

void UiSystem::visit(Object* o, const ScreenRect& parent, float scale, bool root) {
    ScreenRect r = parent;
    if (!root)
        if (auto* ui = o->getComponent<UiRect>()) r = ui->layout(parent, scale);
    Node n{o, r, scale, {}, false};
    for (auto& c : o->components()) {
        if (c->destroyed() || !c->isActiveAndEnabled()) continue;
        if (auto* e = dynamic_cast<UiElement*>(c.get())) {
            n.elements.push_back(e);
            if (e->blocksPointer()) n.blocks = true;
        }
    }
    if (!n.elements.empty()) nodes_.push_back(std::move(n));
    for (Object* ch : o->children())
        if (ch->activeInHierarchy() && !ch->destroyed()) visit(ch, r, scale, false);
}

Object* UiSystem::hitTest(vec2 p) const {
    for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it)
        if (it->blocks && it->rect.contains(p)) return it->object;
    return nullptr;
}

Object* UiSystem::raycast(vec2 p) {
    buildLayout();
    return hitTest(p);
}

// Events stop at the nearest object, from the one hit up to its canvas, that carries something
// other than layout and graphics (a widget or a game component), as a child image of a button
// passes its press to the button.
Object* UiSystem::handlerFor(Object* hit) const {
    for (Object* o = hit; o; o = o->parent()) {
        for (auto& c : o->components())
            if (!c->destroyed() && c->isActiveAndEnabled() && !passive(c.get())) return o;
        if (auto* cv = o->getComponent<Canvas>(); cv && cv->isRoot()) break;
    }
    return hit;
}

int UiSystem::rowAt(vec2 p) const {
    Dropdown* d = openDropdown();
    if (!d) return -1;
    const auto rows = d->rowRects();
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].contains(p)) return int(i);
    return -1;
}

bool UiSystem::pointerOverUi(int id) const {
    auto it = over_.find(id);
    return it != over_.end() && it->second;
}

// --- Pointer routing ------------------------------------------------------------------------

void UiSystem::routePointers(Input& in) {
    unclaimed_.clear();
    over_.clear();
    buildLayout();
    // With the mouse standing in for a finger, the finger carries it.
    if (!in.mouseAsTouch) pointer(kMousePointerId, in.mousePosition(), in.getMouseButtonDown(0), in.getMouseButtonUp(0), false);
    // Fingers hover over nothing; a locked cursor points at the game, not at widgets.
    Object* over = nullptr;
    if (!in.mouseAsTouch && !in.cursorLocked())
        if (Object* hit = hitTest(in.mousePosition())) over = handlerFor(hit);
    if (over != hovered_.get()) {
        if (Object* old = hovered_.get())
            for (auto* sel : old->getComponents<Selectable>()) sel->setHovered(false);
        hovered_.reset(over);
        if (over)
            for (auto* sel : over->getComponents<Selectable>()) sel->setHovered(true);
    }
    const std::vector<Touch> touches = in.touches();
    for (const Touch& t : touches) {
        const bool ended = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        pointer(t.fingerId, t.position, t.phase == TouchPhase::Began, ended, t.phase == TouchPhase::Canceled);
    }
    // Fingers that left without an end (a lost device): forget their presses.
    std::erase_if(pointers_, [&](const auto& kv) {
        if (kv.first == kMousePointerId) return false;
        return std::none_of(touches.begin(), touches.end(), [&](const Touch& t) { return t.fingerId == kv.first; });
    });
}

void UiSystem::deliver(Object* target, void (Component::*handler)(const PointerEvent&), const PointerEvent& e) {
    Ref<Object> guard(target);
    // Handlers may add components or destroy the object: walk by index, re-checking.
    for (size_t i = 0; guard && i < target->components().size(); ++i) {
        Component* c = target->components()[i].get();
        if (c->destroyed() || !c->isActiveAndEnabled()) continue;
        (c->*handler)(e);
    }
}

void UiSystem::press(PointerState& s, int id, vec2 pos) {
    if (Dropdown* d = openDropdown()) {
        if (int row = rowAt(pos); row >= 0) {
            s.row = row;
            s.rowOwner.reset(d);
            return;
        }
        // A press outside the open list closes it and goes no further, unless it is on the
        // dropdown itself (whose click then closes it).
        Object* hit = hitTest(pos);
        if (!hit || handlerFor(hit) != d->object()) {
            d->hide();
            return;
        }
    }
    Object* hit = hitTest(pos);
    if (!hit) {
        unclaimed_.push_back({id, pos});
        return;
    }
    Object* target = handlerFor(hit);
    s.pressed.reset(target);
    deliver(target, &Component::onPointerDown, {id, pos, vec2(0), pos, target});
}

void UiSystem::pointer(int id, vec2 pos, bool down, bool up, bool cancel) {
    PointerState& s = pointers_[id];
    over_[id] = hitTest(pos) != nullptr || rowAt(pos) >= 0;
    // A tap that began and ended inside one frame arrives as an end only.
    if (up && !s.down && id != kMousePointerId) down = true;

    if (down) {
        s = PointerState{};
        s.down = true;
        s.pressPosition = s.last = pos;
        press(s, id, pos);
    } else if (s.down && !up && pos != s.last) {
        if (Object* t = s.pressed.get()) deliver(t, &Component::onPointerDrag, {id, pos, pos - s.last, s.pressPosition, t});
    }

    if (up && s.down) {
        const PointerState st = s;
        s = PointerState{};
        if (st.row >= 0) {
            if (Dropdown* d = st.rowOwner.get()) {
                if (!cancel && openDropdown() == d && rowAt(pos) == st.row) d->setValue(st.row);
                d->hide();
            }
        } else if (Object* t = st.pressed.get()) {
            const PointerEvent e{id, pos, pos - st.last, st.pressPosition, t};
            deliver(t, &Component::onPointerUp, e);
            if (!cancel && st.pressed) {
                buildLayout();  // the up handlers may have changed what is on screen
                Object* hit = hitTest(pos);
                if (hit && handlerFor(hit) == t) deliver(t, &Component::onPointerClick, e);
            }
        }
        if (id != kMousePointerId) pointers_.erase(id);
        return;
    }
    s.last = pos;
}

// --- Drawing and the overlay pass -----------------------------------------------------------

ImDrawList* UiSystem::canvasDrawList() const { return canvasList_; }

void UiSystem::drawCanvases() {
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    canvasList_ = dl;
    const vec2 screen = uiScreenSize(world_);
    UiPainter p(dl, screen.y, fonts_, backend());
    for (const Node& n : nodes_) {
        vec4 tint(1);
        for (UiElement* e : n.elements) tint *= e->tint();
        p.scale = n.scale;
        p.tint = tint;
        for (UiElement* e : n.elements) e->paint(p, n.rect);
    }
    // The open list of a dropdown goes over everything.
    if (Dropdown* d = openDropdown()) {
        p.scale = uiFrameOf(*d->object()).scale;
        p.tint = vec4(1);
        vec2 pointer{-1e9f};
        if (Input* in = world_.subsystem<Input>()) pointer = in->mousePosition();
        d->paintList(p, pointer);
    }
}

void UiSystem::beginOverlay() {
    ImGui::SetCurrentContext(ctx_);
    ImGuiIO& io = ImGui::GetIO();
    buildLayout();
    for (const Node& n : nodes_)
        for (UiElement* e : n.elements) e->noteGlyphs(fonts_);
    UiDrawBackend* be = backend();
    // Built here, or earlier when something asked for a font: either way the overlay takes it up.
    if (fonts_.dirty() || fonts_.buildCount() != atlasBuilds_) {
        if (fonts_.dirty()) fonts_.build(*io.Fonts);
        io.FontDefault = fonts_.overlayFont();
        if (be) be->fontAtlasChanged();
        atlasBuilds_ = fonts_.buildCount();
    }
    if (be) be->newFrame();

    const vec2 screen = uiScreenSize(world_);
    io.DisplaySize = ImVec2(std::max(screen.x, 1.f), std::max(screen.y, 1.f));
    io.DeltaTime = std::max(world_.time().unscaledDeltaTime(), 1e-4f);
    if (Input* in = world_.subsystem<Input>()) {
        vec2 m = in->mousePosition();
        // A press and release inside one frame still reaches ImGui as a press now, a release next frame.
        bool left = in->getMouseButton(0) || in->getMouseButtonDown(0);
        bool right = in->getMouseButton(1) || in->getMouseButtonDown(1);
        if (!left && !right && !in->touches().empty()) {
            const Touch& t = in->touches().front();
            m = t.position;
            left = t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
        }
        io.MousePos = ImVec2(m.x, screen.y - m.y);
        io.MouseDown[0] = left;
        io.MouseDown[1] = right;
    }
    ImGui::NewFrame();
    frameStarted_ = true;
    drawCanvases();

    // One transparent full-screen window that the overlay code draws into at pixel rectangles.
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
    ImGui::Begin(kOverlayWindow, nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoFocusOnAppearing |
                     ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoScrollWithMouse);
    ImGui::PopStyleVar(2);
    overlayWindow_ = ImGui::GetCurrentWindow();
    guiIds_ = 0;
    inPass_ = true;
}

void UiSystem::endOverlay() {
    if (!frameStarted_) return;
    ImGui::SetCurrentContext(ctx_);
    inPass_ = false;
    ImGuiContext& g = *ImGui::GetCurrentContext();
    // Overlay code that left windows or stacks open is closed here, with one message.
    if (g.CurrentWindow == overlayWindow_ && g.CurrentWindowStack.Size == 2) {
        ImGui::ErrorCheckEndWindowRecover(recoverLog);
        ImGui::End();
    } else {
        ImGui::ErrorCheckEndFrameRecover(recoverLog);
    }
    ImGui::Render();
    frameStarted_ = false;
    if (UiDrawBackend* be = backend()) be->renderDrawData(ImGui::GetDrawData());
}

}  // namespace engine
