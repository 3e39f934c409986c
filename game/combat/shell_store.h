// 双管猎枪子弹存储: the shells left in a dropped double-barrelled shotgun. Plain data: the pickup
// writes it on drop and reads it on pickup.
#pragma once
#include "engine/core/component.h"

class 双管猎枪子弹存储 : public engine::Component {
public:
    int 子弹数量 = 0;
    FIELDS(双管猎枪子弹存储, 子弹数量)
};
