// 下水道音乐切换: the volumes at the sewer's mouth; entering picks the sewer track by whether the
// spider-mother has been woken, leaving sends her back to her patrol and the house music back on.
#pragma once
#include "engine/core/component.h"

class 下水道音乐切换 : public engine::Component {
public:
    static inline bool 已经激活Morv妈 = false;

    bool 开启音乐 = false, 触发Morv妈 = false;
    FIELDS(下水道音乐切换, 开启音乐, 触发Morv妈)

    void awake() override;
    void onTriggerEnter(engine::Collider& other) override;
};
