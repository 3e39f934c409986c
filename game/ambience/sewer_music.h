// 下水道音乐切换: the sewer music volume. The behaviour comes later; only its flag exists.
#pragma once
#include "engine/core/component.h"

class 下水道音乐切换 : public engine::Component {
public:
    static inline bool 已经激活Morv妈 = false;
    FIELDS(下水道音乐切换)
    void awake() override;
};
