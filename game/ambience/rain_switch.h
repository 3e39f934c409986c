// 雨声切换: the rain sound. The behaviour comes later; only its flag exists.
#pragma once
#include "engine/core/component.h"

class 雨声切换 : public engine::Component {
public:
    static inline bool 在室内 = false;  // the player is indoors (rain muffled)
    FIELDS(雨声切换)
    void awake() override;
};
