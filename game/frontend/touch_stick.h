// 摇杆滑动: the on-screen stick. The behaviour comes later; the player reads its offset.
#pragma once
#include "engine/core/component.h"
#include "engine/core/math.h"

class 摇杆滑动 : public engine::Component {
public:
    static inline engine::vec2 最终方位{0};  // stick offset in screen units
    FIELDS(摇杆滑动)
    void awake() override;
};
