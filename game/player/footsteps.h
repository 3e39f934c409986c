// 检测玩家是否在地板上: the walking head bob, one footstep sound per step chosen by the surface
// under the player, and whether the player stands on the elevator.
#pragma once
#include <string_view>
#include <vector>

#include "engine/audio/clip.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/physics/physics.h"

class 检测玩家是否在地板上 : public engine::Component {
public:
    engine::Ref<engine::Object> 电梯, 主角, 检测脚下, 游戏控制, 走路动画物品;
    int 剔除图层 = engine::everyLayerExcept({3, 5, 7});
    std::vector<engine::AssetRef<engine::AudioClip>> 在木板上走路, 在水里走路, 在泥土上走路, 噩梦走路;
    FIELDS(检测玩家是否在地板上, 电梯, 主角, 剔除图层, 检测脚下, 游戏控制, 走路动画物品, 在木板上走路, 在水里走路, 在泥土上走路,
           噩梦走路)
    OPERATIONS(走路音频)

    void awake() override;
    void update() override;
    virtual void 走路音频();

    // The bob clip for a limp setting and a day number; empty when nothing plays.
    static std::string_view 摇晃动画(int 瘸腿动画, int 天数);
    // The footstep list a surface tag asks for; null when that surface is silent.
    const std::vector<engine::AssetRef<engine::AudioClip>>* 脚步列表(std::string_view 标签, int 噩梦) const;
};
