// Morv妈AI: the spider-mother. Her behaviour comes later; this holds the flag, fields and
// operations the day controller and the pickup already use.
#pragma once
#include <vector>

#include "engine/anim/look_at.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

class Morv妈AI : public engine::Component {
public:
    static inline bool 激活 = false;  // she is awake

    std::vector<engine::Ref<engine::Object>> 巡逻点;
    engine::Ref<engine::LookAtConstraint> 头部;
    engine::Ref<engine::Object> 红眼, 玩家被吃相机;
    FIELDS(Morv妈AI, 巡逻点, 头部, 红眼, 玩家被吃相机)

    float 追击时间 = 0;
    bool 可以看到玩家 = false, 叫一次 = false, 追击玩家 = false, 愤怒 = false, 愤怒开始计时 = false;
    STATE(追击时间, 可以看到玩家, 叫一次, 追击玩家, 愤怒, 愤怒开始计时)

    void awake() override;
    void 随机巡逻();
    // Makes `目标` the constraint's first source with weight `权重`.
    void 更新看向源(engine::LookAtConstraint* 约束, engine::Object* 目标, float 权重);
};
