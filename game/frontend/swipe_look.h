// 滑动视角: touch look. A finger moving on the right half of the screen turns the player's body
// (yaw) and camera (pitch). The day controller, hiding and the player write its angles.
#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"

class 滑动视角 : public engine::Component {
public:
    engine::Ref<engine::Object> 玩家控制;  // carries the player controller
    engine::Ref<engine::Object> 主相机;    // the scene's main camera when left empty
    engine::Ref<engine::Object> 玩家;      // the body that takes the yaw
    float 旋转灵敏度 = 0;
    float 水平最大角度 = 360, 垂直最大角度 = 85;  // only the vertical limit applies
    FIELDS(滑动视角, 玩家控制, 主相机, 玩家, 旋转灵敏度, 水平最大角度, 垂直最大角度)

    float 水平角度 = 360, 垂直角度 = 85;  // yaw and pitch, degrees
    STATE(水平角度, 垂直角度)

    void awake() override;
    void update() override;
};
