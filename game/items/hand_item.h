// 手上的物品: the hand rig that carries every hand object; follows a camera (the player's, or a
// cinematic viewpoint) and mirrors with the picture.
#pragma once
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

class 手上的物品 : public engine::Component {
public:
    engine::vec3 跟随位置{0};            // world-space offset from the camera, not rotated
    engine::Ref<engine::Object> 摄像机;  // the followed viewpoint
    float 跟随速度 = 10;                 // rotation follow rate
    FIELDS(手上的物品, 跟随位置, 摄像机, 跟随速度)

    void update() override;
};
