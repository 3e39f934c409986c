// 位置判断: a zone volume at an area's entrance (basement, floors, hidden room); the player entering
// it records that area as the one he is in and clears the others.
#pragma once
#include "engine/core/component.h"

class 位置判断 : public engine::Component {
public:
    // Where the player last entered; kept across days and scene loads.
    static inline bool 在地下室 = false, 在三楼 = false, 在二楼 = false, 在1楼 = false, 在隐藏房间 = false;

    bool 进入地下室 = false, 进入三楼 = false, 进入二楼 = false, 进入1楼 = false, 进入隐藏房间 = false;
    FIELDS(位置判断, 进入地下室, 进入三楼, 进入二楼, 进入1楼, 进入隐藏房间)

    void onTriggerEnter(engine::Collider& other) override;
};
