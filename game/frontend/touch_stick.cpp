// 摇杆滑动: the on-screen stick.
#include "game/frontend/touch_stick.h"

#include "engine/core/flags.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"

using engine::TouchPhase;
using engine::vec2;

// The offset is static and outlives the object, so a new stick must clear what the last one left.
void 摇杆滑动::awake() { 最终方位 = vec2(0); }

void 摇杆滑动::update() {
    auto* in = world().subsystem<engine::Input>();
    if (!in) return;
    const auto& touches = in->touches();
    if (!跟踪手指 && !touches.empty()) 触摸在摇杆上 = false;
    if (背景) 起始位置 = 背景->screenPosition();

    for (const engine::Touch& t : touches) {
        if (!跟踪手指) {
            // Only a finger that lands on the base is taken; one that slides onto it is ignored.
            // The knob first moves on the next frame.
            if (t.phase == TouchPhase::Began && 背景 && 背景->contains(t.position)) {
                跟踪手指 = true;
                手指ID = t.fingerId;
                触摸在摇杆上 = true;
            }
            continue;
        }
        if (t.fingerId != 手指ID) continue;
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
            重置();
        } else {
            auto* knob = object()->getComponent<engine::UiRect>();
            const float scale = knob ? knob->canvasScale() : 1.0f;
            // With scale 2 and a finger 400 pixels right of the base, d is 200, the limit of 150
            // holds it, the knob sits 300 pixels out and 最终方位 is (150, 0).
            const vec2 d = (t.position - 起始位置) / scale;
            const float c = glm::length(d);
            const float m = std::min(c, 最大距离);
            const vec2 u = c > 0.00001f ? d / c : vec2(0);
            放置(起始位置 + m * u * scale);
            最终方位 = m * u;
        }
        break;
    }
    // Covers a tracked finger that vanished without an Ended or Canceled phase.
    if (touches.empty() && 跟踪手指) 重置();
}

void 摇杆滑动::onDisable() {
    // An idle stick is left alone: before the first update 起始位置 is still zero, and the knob would
    // be placed there.
    if (跟踪手指 || 最终方位 != vec2(0)) 重置();
}

void 摇杆滑动::重置() {
    触摸在摇杆上 = false;
    跟踪手指 = false;
    手指ID = 0;
    放置(起始位置);
    最终方位 = vec2(0);
}

void 摇杆滑动::放置(vec2 screenPoint) {
    if (auto* knob = object()->getComponent<engine::UiRect>()) knob->setScreenPosition(screenPoint);
}

REGISTER_COMPONENT(摇杆滑动)
REGISTER_FLAGS(摇杆滑动, 最终方位)
