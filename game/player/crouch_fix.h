// 蹲起修复: a trigger volume under a low ceiling; while the player is inside, standing up is refused.
#pragma once
#include "engine/core/component.h"

class 蹲起修复 : public engine::Component {
public:
    FIELDS(蹲起修复)
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;
};
