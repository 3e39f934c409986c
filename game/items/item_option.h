// 物品选项应用: shows or hides an object by a settings value (an item present only at some
// difficulties, say).
#pragma once
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"

class 物品选项应用 : public engine::Component {
public:
    engine::Ref<engine::Object> 影响物品;  // unset: this object
    std::string 选项名字;
    std::vector<int> 选项;
    int 当前数值 = 0;
    FIELDS(物品选项应用, 影响物品, 选项名字, 选项)
    STATE(当前数值)

    void awake() override;
};
