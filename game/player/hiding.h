// 躲藏模块: one hiding place (a bed, a chest, the car seat or another spot): its volume, icons,
// the hide key, gamepad button and on-screen button, the forced exit and the 3 s lock-out after it.
#pragma once
#include <optional>

#include "engine/audio/audio.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/escapes/car_escape.h"
#include "game/frontend/swipe_look.h"

class 躲藏模块 : public engine::Component {
public:
    static inline bool 躲藏 = false;                               // the player is hidden
    static inline bool 躲藏床 = false, 躲藏车 = false, 躲藏箱子 = false;  // where
    static inline bool 出来 = false;                               // forced out
    static inline bool 消除按钮 = false;                           // hide buttons suppressed
    static inline bool 手柄躲藏 = false;                           // gamepad hide request

    engine::Ref<engine::Object> 主角, 摄像机高度, 躲藏图标, 出来图标;
    bool 汽车 = false, 床 = false, 箱子 = false;
    engine::Ref<engine::Object> 躲藏位置, 出来位置;
    engine::AssetRef<engine::AudioClip> 躲藏音频, 出来音频;
    engine::Ref<engine::Object> 箱子盖板;
    float 躲藏旋转 = 0, 出来旋转 = 0;
    engine::Ref<尝试开车逃离> 汽车物品;
    engine::Ref<engine::Object> 玩家主物体;
    engine::Ref<::滑动视角> 滑动视角;
    float 水平躲藏视角 = 0, 水平进入视角 = 0;
    FIELDS(躲藏模块, 主角, 摄像机高度, 躲藏图标, 出来图标, 汽车, 床, 箱子, 躲藏位置, 出来位置, 躲藏音频, 出来音频, 箱子盖板,
           躲藏旋转, 出来旋转, 汽车物品, 玩家主物体, 滑动视角, 水平躲藏视角, 水平进入视角)

    bool 在当前位置 = false;    // the player is inside this place's volume
    float 消除按钮时长 = 0;     // time the hide controls have been suppressed
    bool 按下一次A键 = false;   // gamepad latch
    STATE(在当前位置, 消除按钮时长, 按下一次A键)
    OPERATIONS(手机版适配)

    void awake() override;
    void update() override;
    void onTriggerStay(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;

    // The on-screen hide button.
    virtual void 手机版适配();

    void 进入(std::optional<float> 水平角度 = std::nullopt);
    void 离开(std::optional<float> 水平角度 = std::nullopt);

    // A drive of the car is under way: every hiding place holds still.
    bool 汽车运行中() const;

private:
    void 图标(bool 躲藏图标可见, bool 出来图标可见);
    void 胶囊(bool on);
    void 停住下落();
    engine::Ref<engine::AudioSource> 音频;
};
