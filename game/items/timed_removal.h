// 销毁物品: removes its object after a configured time.
#pragma once
#include "engine/core/component.h"

class 销毁物品 : public engine::Component {
public:
    float 消失时间 = 0;
    FIELDS(销毁物品, 消失时间)

    void update() override;
};
