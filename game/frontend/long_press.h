// 长按检测: an on-screen button held with a finger (the trap release reads isPressing).
#pragma once
#include "engine/core/component.h"

class 长按检测 : public engine::Component {
public:
    float longPressTime = 0.2f;
    float 测试 = 0;
    bool isPressing = false;
    float pressTimer = 0;
    bool 已报告 = false;  // the diagnostic line once a press, not every frame it is held
    FIELDS(长按检测, longPressTime)
    STATE(测试, isPressing, pressTimer, 已报告)
    void update() override;
    virtual void OnLongPress();
};
