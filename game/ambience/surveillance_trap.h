// 监控室关门触发器: the surveillance room shuts behind the player, its alarm lamp flashes for the rest
// of the day, a noise brings the grandmother, and the shut door becomes a lock of two screws.
#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"

class 监控室关门触发器 : public engine::Component {
public:
    engine::Ref<engine::Object> 监控室门, 监控灯, 监控闪灯, 螺丝1, 螺丝2, 修复导航, 噪声, 发声位置;
    FIELDS(监控室关门触发器, 监控室门, 监控灯, 监控闪灯, 螺丝1, 螺丝2, 修复导航, 噪声, 发声位置)
    bool 打开 = false, 监控激活 = false, 刷新 = false;
    STATE(打开, 监控激活, 刷新)

    void onTriggerEnter(engine::Collider& other) override;
    void update() override;
    engine::Sequence 监控室响声();
    engine::Sequence 门刷新();

private:
    void 灯色(engine::Color c);
};
