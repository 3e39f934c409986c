// 滑动视角: touch look. The behaviour comes later; the day controller and the player reset its angles.
#pragma once
#include "engine/core/component.h"

class 滑动视角 : public engine::Component {
public:
    FIELDS(滑动视角)
    float 水平角度 = 0, 垂直角度 = 0;
    STATE(水平角度, 垂直角度)
    void awake() override;
};
