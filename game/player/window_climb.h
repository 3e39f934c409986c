// 翻窗控制: climbing through the back window. The door controller sets 翻窗; the player is hidden
// while a short climb plays from a cinematic camera, then stands on the other side.
#pragma once
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"

class 滑动视角;

class 翻窗控制 : public engine::Component {
public:
    engine::Ref<engine::Object> 跳进窗户, 跳出窗户;  // climb out into the yard, climb back in
    engine::Ref<engine::Object> 手上的物品, 窗户, 后院位置, 房子位置;
    engine::Ref<engine::Object> 玩家, 玩家摄像机, 玩家头部旋转;
    engine::Ref<::滑动视角> 滑动视角;
    FIELDS(翻窗控制, 跳进窗户, 跳出窗户, 手上的物品, 窗户, 后院位置, 房子位置, 玩家, 玩家摄像机, 玩家头部旋转, 滑动视角)
    bool 翻窗 = false;  // climb request from the door controller
    STATE(翻窗)

    void update() override;
    engine::Sequence 翻窗过程();

private:
    void 跟随(const engine::Ref<engine::Object>& 相机);
};
