// 尝试开车逃离: the car escape. The escape comes later; only its flag exists.
#pragma once
#include "engine/core/component.h"

class 尝试开车逃离 : public engine::Component {
public:
    static inline bool 可以开车 = false;  // the player sits in the car
    FIELDS(尝试开车逃离)
    void awake() override;
};
