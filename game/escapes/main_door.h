// 尝试通关: the main-door escape. The escape comes later; only the seven lock flags exist.
#pragma once
#include "engine/core/component.h"

class 尝试通关 : public engine::Component {
public:
    static inline bool 电池解锁 = false, 剪线1 = false, 剪线2 = false, 木板 = false, 挂锁 = false,
                       密码卡 = false, 电匝 = false;
    FIELDS(尝试通关)
    OPERATIONS(大门尝试通关)
    void awake() override;
    void 大门尝试通关();
};
