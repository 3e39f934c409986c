// PointerEvent: what a UI element's pointer handlers receive (mouse left button or a touch).
#pragma once
#include "engine/core/math.h"

namespace engine {

class Object;

// The mouse's left button; touches use their finger identifiers (0 and up).
inline constexpr int kMousePointerId = -1;

struct PointerEvent {
    int pointerId = kMousePointerId;
    vec2 position{0};       // screen pixels, origin at the bottom left
    vec2 delta{0};          // movement since the pointer's last event
    vec2 pressPosition{0};  // where the press began
    Object* pressed = nullptr;  // the object that took the press (null if none)
};

}  // namespace engine
