// 开发者模式: the developer overlay (key panel, B to reload, time lock, vase copies) and the only
// writer of the touch-mode flag.
#pragma once
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "game/items/pickup.h"

class 开发者模式 : public engine::Component {
public:
    static inline bool 手机版b = false;  // on-screen controls are in use

    bool 游戏内UI = false;     // the panel
    bool 显示键鼠 = false;     // the key panel
    bool 按B重进 = false;      // B reloads the house
    bool 锁定时间 = false;
    float 时间 = 1;            // the time scale the lock holds
    bool 克隆列表打开 = false;
    bool 手机版 = false;       // copied into 手机版b on every overlay pass
    engine::Ref<拾取> 拾取物品;
    FIELDS(开发者模式, 游戏内UI, 显示键鼠, 按B重进, 锁定时间, 时间, 克隆列表打开, 手机版, 拾取物品)
    float 屏幕宽度 = 0, 屏幕高度 = 0;
    bool 刷新时间 = false;
    STATE(屏幕宽度, 屏幕高度, 刷新时间)

    void awake() override;
    void onGUI() override;

    // A copy of a drop template at the pickup controller's drop point, pushed as a dropped item is.
    // Null when the controller, its drop point or the template is missing.
    engine::Object* 放出副本(engine::Object* 模板);

private:
    void 画按键();
    void 画面板();
};
