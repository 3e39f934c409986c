// 蜘蛛AI: the spider. Its behaviour comes later; the day controller asks it to reset each morning.
#pragma once
#include "engine/core/component.h"

class 蜘蛛AI : public engine::Component {
public:
    FIELDS(蜘蛛AI)
    bool 刷新 = false;  // reset request for a new morning
    STATE(刷新)
    void awake() override;
};
