// 水声: the water-splash sound. The behaviour comes later; only its flag exists.
#pragma once
#include "engine/core/component.h"

class 水声 : public engine::Component {
public:
    static inline bool 从高处跳下 = false;
    FIELDS(水声)
    void awake() override;
};
