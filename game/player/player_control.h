// 玩家控制: the first-person player. Look, walking in the physics step, gravity and the walk-off
// rule, jump, the landing check (stun or death from a height), crouch under the overhead ray, the
// frost slow-down, the ghost girl's locked view, pushing loose bodies and the mobile buttons.
#pragma once
#include "engine/anim/animation.h"
#include "engine/audio/audio.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "engine/physics/physics.h"
#include "engine/ui/ui.h"
#include "game/frontend/swipe_look.h"

class 玩家控制 : public engine::Component {
public:
    // Game-state flags.
    static inline bool 禁止起立 = false;      // under a low ceiling: no standing up
    static inline bool 在冰冻陷阱内 = false;  // inside an active freeze trap

    engine::Ref<engine::Object> 游戏控制, 摄像机, 玩家身体;
    engine::Ref<engine::CharacterController> 玩家组件;
    float 重力加速度 = 1;
    float 力度 = 2;
    bool 禁用重力 = false, 开启跳跃 = false;
    engine::AssetRef<engine::AudioClip> 蹲下音频, 起立音频;
    engine::Ref<engine::AudioSource> 蹲下音频播放器;
    engine::Ref<engine::Object> 摔倒动画;
    engine::Ref<engine::AudioSource> 落地音频, 下落音频;
    engine::AssetRef<engine::AudioClip> 落地, 摔伤音频;
    engine::Ref<engine::FadePanel> 冰冻;
    engine::Ref<engine::Object> 手机版蹲下, 手机版起立, 手机版设置, 手机版操作修复, 手机版摇杆;
    engine::Ref<engine::Object> Morv姐头部;
    engine::Ref<engine::AudioSource> 看到Morv姐音频, 被Morv姐发现音频, Morv姐离开音频;
    engine::Ref<engine::FadePanel> Morv姐发现幕布;
    engine::Ref<engine::Object> 看Morv姐相机动画, 魔法阵;
    engine::Ref<::滑动视角> 滑动视角;
    FIELDS(玩家控制, 游戏控制, 摄像机, 玩家身体, 玩家组件, 重力加速度, 力度, 禁用重力, 开启跳跃, 蹲下音频, 起立音频,
           蹲下音频播放器, 摔倒动画, 落地音频, 下落音频, 落地, 摔伤音频, 冰冻, 手机版蹲下, 手机版起立, 手机版设置,
           手机版操作修复, 手机版摇杆, Morv姐头部, 看到Morv姐音频, 被Morv姐发现音频, Morv姐离开音频, Morv姐发现幕布,
           看Morv姐相机动画, 魔法阵, 滑动视角)

    bool 在地下室 = false, 在三楼 = false, 在二楼 = false, 在1楼 = false, 在隐藏房间 = false;
    float 灵敏度 = 0, 水平X = 0, 竖直Y = 0, 竖直Y1 = 0;
    float 移动速度 = 6;
    float 水平 = 0, 竖直 = 0;
    engine::vec3 重力{0};
    int 剔除图层 = engine::everyLayerExcept({3, 5, 7, 8, 9});
    float 腾空时间 = 0;
    engine::vec3 移动位置{0}, 跳跃移动位置{0};
    bool 在地面上 = false, 蹲下 = false, 头顶有物品 = false;
    bool 跳跃 = false, 正在跳跃 = false, 可以跳跃 = false, 正在移动 = false, 重力刷新 = false, 正在摔伤 = false;
    float 上抬速度 = 0, 摄像机视角 = 0, 下落音频音量 = 0;
    bool 死亡 = false;
    float 移速减慢 = 1, 手柄加减速 = 2;
    bool 被夹住 = false, 被锁视角 = false;
    float 被锁视角X旋转 = 0, 被锁视角Y旋转 = 0, 被锁视角Y旋转1 = 0;
    bool 视角矫正刷新 = false, 被Morv姐看刷新 = false, 禁用旋转视角锁视角 = false;
    float 禁用锁视角旋转视角时长 = 0;
    bool 蹲起冷却 = false;
    float 蹲起冷却倒计时 = 0;
    bool 被诅咒 = false, 按下一次LB键 = false;
    STATE(在地下室, 在三楼, 在二楼, 在1楼, 在隐藏房间, 灵敏度, 水平X, 竖直Y, 竖直Y1, 移动速度, 水平, 竖直, 重力, 剔除图层,
          腾空时间, 移动位置, 跳跃移动位置, 在地面上, 蹲下, 头顶有物品, 跳跃, 正在跳跃, 可以跳跃, 正在移动, 重力刷新,
          正在摔伤, 上抬速度, 摄像机视角, 下落音频音量, 死亡, 移速减慢, 手柄加减速, 被夹住, 被锁视角, 被锁视角X旋转,
          被锁视角Y旋转, 被锁视角Y旋转1, 视角矫正刷新, 被Morv姐看刷新, 禁用旋转视角锁视角, 禁用锁视角旋转视角时长, 蹲起冷却,
          蹲起冷却倒计时, 被诅咒, 按下一次LB键)
    OPERATIONS(玩家下蹲)

    void awake() override;
    void update() override;
    void fixedUpdate() override;
    void onControllerColliderHit(const engine::ControllerColliderHit& hit) override;

    void 玩家下蹲();
    engine::Sequence 摔伤();
    engine::Sequence 淡入模块(engine::Ref<engine::FadePanel> 面板, float 速率);
    // Fades out from the alpha the panel has when it starts.
    engine::Sequence 淡出模块(engine::Ref<engine::FadePanel> 面板, float 速率);

    // What a landing after `腾空时间` seconds in the air does.
    enum class 落地结果 { 无, 普通, 摔伤, 摔死 };
    static 落地结果 落地判断(float 腾空时间);
    // Effective look sensitivity from the stored setting and the trigger factor.
    static float 计算灵敏度(float 设置灵敏度, float 手柄加减速);

private:
    void 视角();
    void 手机版按钮();
    bool 可以起立() const { return !头顶有物品 && !禁止起立; }
    void 起立(bool 冷却);
    engine::Animation* 动画(engine::Object* o) const;
    bool 跳跃键 = false;  // X went down since the last physics step
};
