// 翻窗控制: climbing through a window. The behaviour comes later; the door controller sets 翻窗.
#pragma once
#include "engine/core/component.h"

class 翻窗控制 : public engine::Component {
public:
    FIELDS(翻窗控制)
    bool 翻窗 = false;  // climb request from the door controller
    STATE(翻窗)
    void awake() override;
};
