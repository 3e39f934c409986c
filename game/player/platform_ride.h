// 玩家随平台移动: carries the player along with a moving platform while the player stands on it.
#pragma once
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

class 玩家随平台移动 : public engine::Component {
public:
    bool 平滑玩家 = false;  // the player stands on this platform
    engine::Ref<engine::Object> 玩家;
    FIELDS(玩家随平台移动, 平滑玩家, 玩家)
    engine::vec3 位置差{0}, 平台位置{0};
    STATE(位置差, 平台位置)

    void awake() override;
    void update() override;
};
