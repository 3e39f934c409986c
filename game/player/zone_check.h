// 位置判断: the zone volumes (basement, floors, hidden room). The behaviour comes later; only its
// flags exist.
#pragma once
#include "engine/core/component.h"

class 位置判断 : public engine::Component {
public:
    static inline bool 在地下室 = false, 在三楼 = false, 在二楼 = false, 在1楼 = false, 在隐藏房间 = false;
    FIELDS(位置判断)
    void awake() override;
};
