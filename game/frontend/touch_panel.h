// 手机版操作修复: a touch panel that measures how far the finger pressing it moved each frame.
#pragma once
#include "engine/core/component.h"
#include "engine/core/math.h"

class 手机版操作修复 : public engine::Component {
public:
    FIELDS(手机版操作修复)
    engine::vec2 TouchDist{0};   // drag since the last frame, screen pixels
    engine::vec2 PointerOld{0};
    int PointerId = 0;
    bool Pressed = false;
    STATE(TouchDist, PointerOld, PointerId, Pressed)

    void update() override;
    void onPointerDown(const engine::PointerEvent& e) override;
    void onPointerUp(const engine::PointerEvent& e) override;
    void onDisable() override;
};
