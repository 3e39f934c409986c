// 手机版操作修复: the drag measured on the touch panel.
#include "game/frontend/touch_panel.h"

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/pointer_event.h"

void 手机版操作修复::onPointerDown(const engine::PointerEvent& e) {
    Pressed = true;
    PointerId = e.pointerId;
    PointerOld = e.position;
}

void 手机版操作修复::onPointerUp(const engine::PointerEvent&) { Pressed = false; }

// A hidden panel gets no pointer-up: let go here, or it would read a stale finger when shown again.
void 手机版操作修复::onDisable() {
    Pressed = false;
    TouchDist = engine::vec2(0);
}

void 手机版操作修复::update() {
    if (!Pressed) {
        TouchDist = engine::vec2(0);
        return;
    }
    auto* in = world().subsystem<engine::Input>();
    if (!in) return;
    // The pressing finger by its identifier: indexes shift as other fingers lift. The mouse stands
    // in for a press that came from it.
    engine::vec2 now = in->mousePosition();
    for (const engine::Touch& t : in->touches())
        if (t.fingerId == PointerId) now = t.position;
    TouchDist = now - PointerOld;
    PointerOld = now;
}

REGISTER_COMPONENT(手机版操作修复)
