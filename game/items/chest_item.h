// 箱子物品: the item inside the coffin chests; moves into the first chest when the visit's
// random draw says so.
#pragma once
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

class 箱子物品 : public engine::Component {
public:
    engine::Ref<engine::Object> 物品;
    engine::vec3 箱子1位置{0};
    FIELDS(箱子物品, 物品, 箱子1位置)

    // Raised once by the day controller when the house scene starts.
    static inline bool 设置位置 = false;

    void awake() override;
    void update() override;
};
