// 手持按钮: an on-screen weapon or tool button (or its bar) that shows only on a touch screen and
// only while its weapon is in hand (its hand object is shown).
#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"

class 手持按钮 : public engine::Component {
public:
    engine::Ref<engine::Object> 按钮, 手上;
    FIELDS(手持按钮, 按钮, 手上)

    void update() override;
};
