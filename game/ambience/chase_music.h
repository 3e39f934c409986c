// 追击音: chase music. The behaviour comes later; only its flags exist.
#pragma once
#include "engine/core/component.h"

class 追击音 : public engine::Component {
public:
    static inline bool 被敌人发现 = false, 被Morv妈发现 = false;
    FIELDS(追击音)
    void awake() override;
};
