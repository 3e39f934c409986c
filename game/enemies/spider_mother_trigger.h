// 激活Morv妈: the trigger that wakes the spider-mother. Its behaviour comes later.
#pragma once
#include "engine/core/component.h"

class 激活Morv妈 : public engine::Component {
public:
    static inline bool 激活 = false;  // the wake-up trigger has fired
    FIELDS(激活Morv妈)
    void awake() override;
};
