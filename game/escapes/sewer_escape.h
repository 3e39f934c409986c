// 下水道通关: the far end of the sewer. Walking into its volume ends the game: black, the ending set
// with the spider-mother (when she is in the game) watching the escape camera, the game-over panel
// and the main menu.
#pragma once
#include "engine/anim/look_at.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "engine/ui/ui.h"

class 下水道通关 : public engine::Component {
public:
    engine::Ref<engine::Object> 奶奶, Morv妈, Morv妈位置, Morv妈动画;
    engine::Ref<engine::LookAtConstraint> Morv妈头部;
    engine::Ref<engine::Object> 玩家, 下水道通关结局, 游戏结束;
    engine::Ref<engine::FadePanel> 黑幕;
    engine::Ref<engine::Object> 手上的东西, 物品, 下水道摄像机, 准心, 手机版图标, 物品名字;
    FIELDS(下水道通关, 奶奶, Morv妈, Morv妈位置, Morv妈动画, Morv妈头部, 玩家, 下水道通关结局, 游戏结束, 黑幕, 手上的东西, 物品,
           下水道摄像机, 准心, 手机版图标, 物品名字)

    void onTriggerEnter(engine::Collider& other) override;

    virtual void 更新看向源(engine::LookAtConstraint* 约束, engine::Object* 目标, float 权重);
    engine::Sequence 下水道通关结局动画();
    engine::Sequence 淡入模块(engine::Ref<engine::FadePanel> 面板, float 速率);
    engine::Sequence 淡出模块(engine::Ref<engine::FadePanel> 面板, float 速率);
};
