// buttonEdge: a clean press of a gamepad button. It acts once when the button reads exactly 1 and
// is re-armed by anything else, so holding a button does not repeat the press.
#pragma once
#include "engine/input/input.h"

inline bool buttonEdge(const engine::Input* in, const char* axis, bool& latch) {
    if (!in) return false;
    if (in->getAxis(axis) != 1.0f) {
        latch = false;
        return false;
    }
    if (latch) return false;
    latch = true;
    return true;
}
