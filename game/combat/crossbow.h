// 弩射击: the crossbow on the player, drawn while a bolt is loaded, firing a flying bolt along the
// camera's aim. 弩针互动: the flying bolt's contacts (it sticks into a grandparent and drops off
// 2.5 s later, it works the nest button and the sewer plate). 弩针碰掉物品: the bolt knocks the
// loose pictures, candlesticks and plates down.
#pragma once
#include "engine/audio/audio.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/core/sequence.h"
#include "engine/physics/physics.h"
#include "engine/ui/ui.h"

class 奶奶AI;
class 爷爷AI;

class 弩射击 : public engine::Component {
public:
    engine::Ref<engine::Object> 摄像机, 拾取;
    engine::Ref<engine::Object> 弩拉开, 弩关闭, 弩上的针;
    engine::Ref<engine::Object> 射出去的针, 射击位置;
    engine::Ref<engine::AudioSource> 射击声音;
    engine::Ref<engine::Text> 按左键射击;  // the fire button's label; the button is on its object
    FIELDS(弩射击, 摄像机, 拾取, 弩拉开, 弩关闭, 弩上的针, 射出去的针, 射击位置, 射击声音, 按左键射击)

    int 剔除图层 = engine::everyLayerExcept({3, 5, 7, 9, 10, 11});
    bool 有遮挡物 = false, 可以开枪 = false, 按下一次A键 = false;
    STATE(剔除图层, 有遮挡物, 可以开枪, 按下一次A键)
    OPERATIONS(手机版适配)

    void awake() override;
    void update() override;
    void 手机版适配();

    // Using a bolt lying in the world while holding the crossbow. The bolt is destroyed when it
    // went in; the caller shows the message for a loaded crossbow or for no crossbow.
    enum class 装填结果 { 装上, 已满, 没有弩 };
    装填结果 装填(engine::Object* 弩针);

private:
    void 显示(bool drawn);
    engine::Button* 按钮() const;
};

class 弩针互动 : public engine::Component {
public:
    engine::Ref<engine::Object> 主体;  // the bolt's body
    FIELDS(弩针互动, 主体)

    engine::Ref<::奶奶AI> 奶奶;
    engine::Ref<::爷爷AI> 爷爷;
    engine::Ref<engine::Object> 蜘蛛, 下水道铁门, 下水道铁门挡板, 下水道铁门锁, 蜘蛛挡板;
    STATE(奶奶, 爷爷, 蜘蛛, 下水道铁门, 下水道铁门挡板, 下水道铁门锁, 蜘蛛挡板)

    void awake() override;
    // At 30 units/s a bolt passes a thin picture between two physics steps: it looks ahead along
    // its flight each step and takes what it would meet as its contact.
    void fixedUpdate() override;
    void onTriggerEnter(engine::Collider& other) override;
    engine::Sequence 针掉落();

private:
    void 扎住(engine::Object* hit);
};

class 弩针碰掉物品 : public engine::Component {
public:
    FIELDS(弩针碰掉物品)
    void onTriggerEnter(engine::Collider& other) override;
};
