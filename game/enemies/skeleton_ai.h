// 骷髅AI: the skeleton. It wears the look of the grandmother or the grandfather (each with its
// own eyes, voice and colliders), patrols, opens doors, chases, sprays poison that blinds the
// screen at close range, needs 25 s to recharge, drops its disguise after spraying or when shot
// and takes a new one 30 s later. 骷髅触发器: the loose skull that falls as the player passes.
#pragma once
#include <vector>

#include "engine/anim/look_at.h"
#include "engine/anim/particles.h"
#include "engine/audio/audio.h"
#include "engine/audio/clip.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/physics.h"
#include "engine/render/components.h"
#include "engine/ui/ui.h"

class 骷髅AI : public engine::Component {
public:
    // --- configured in the scene --------------------------------------------------------------
    std::vector<engine::Ref<engine::Object>> 巡逻点;
    engine::Ref<engine::Object> 骷髅, 奶奶, 爷爷;
    engine::Ref<engine::LookAtConstraint> 奶奶头部, 爷爷头部;
    engine::Ref<engine::Camera> 摄像机, 奶奶摄像机, 爷爷摄像机;
    engine::Ref<engine::Object> 扫帚, 棍子, 猎枪, 拐杖;
    engine::Ref<engine::NavMeshAgent> AI组件;
    engine::Ref<engine::Object> 玩家, 玩家相机;
    float 比例 = 0.4f;
    engine::Ref<engine::Object> 看门位置;
    engine::AssetRef<engine::AudioClip> 开门声;
    std::vector<engine::AssetRef<engine::AudioClip>> 奶奶语言, 爷爷语言, 爷爷追击语言;
    engine::Ref<engine::AudioSource> 奶奶说话, 爷爷说话, 伪装声, 骷髅声音;
    engine::Ref<engine::Object> 伪装烟雾, 骷髅毒液;  // particle systems
    engine::Ref<engine::FadePanel> 毒液屏幕;
    bool 有毒液 = false;
    float 发现距离 = 300, 追击速度 = 4.3f;  // difficulty 5 keeps these
    FIELDS(骷髅AI, 巡逻点, 骷髅, 奶奶, 爷爷, 奶奶头部, 爷爷头部, 摄像机, 奶奶摄像机, 爷爷摄像机, 扫帚, 棍子, 猎枪, 拐杖, AI组件,
           玩家, 玩家相机, 比例, 看门位置, 开门声, 奶奶语言, 爷爷语言, 爷爷追击语言, 奶奶说话, 爷爷说话, 伪装声, 骷髅声音,
           伪装烟雾, 骷髅毒液, 毒液屏幕, 有毒液, 发现距离, 追击速度)

    // --- state --------------------------------------------------------------------------------
    int 剔除图层 = engine::everyLayerExcept({3, 5, 7, 8, 13});
    float 移动速度 = 2.3f;
    engine::Ref<engine::Object> 目标;
    float 动画速度 = 0, 播放速度 = 0, 伪装速度 = 0, 待机时间 = 0;
    bool 看见玩家 = false, 追击玩家 = false;
    float 追击时间 = 0, 搜索时间 = 0;
    bool 执行一次 = false, 爷爷看见玩家说话 = false;
    bool 伪装奶奶 = false, 伪装爷爷 = false, 不伪装 = true, 在伪装 = false;
    float 伪装倒计时 = 0;
    float 准备毒液倒计时 = 0, 距离玩家 = 0;
    bool 看到门 = false, 离开门 = false, 看到锁门 = false, 停止开门 = false;
    float 开门时间 = 0, 开锁时间 = 0;
    STATE(剔除图层, 移动速度, 目标, 动画速度, 播放速度, 伪装速度, 待机时间, 看见玩家, 追击玩家, 追击时间, 搜索时间, 执行一次,
          爷爷看见玩家说话, 伪装奶奶, 伪装爷爷, 不伪装, 在伪装, 伪装倒计时, 准备毒液倒计时, 距离玩家, 看到门, 离开门, 看到锁门,
          停止开门, 开门时间, 开锁时间)
    OPERATIONS(被枪打, 随机巡逻)

    void awake() override;
    void start() override;
    void update() override;

    void 被枪打();  // a shotgun hit on a disguise strips it
    void 说话(std::vector<engine::AssetRef<engine::AudioClip>>& 列表, engine::AudioSource* 来源);
    void 随机巡逻();
    void 伪装();
    void 卸下伪装();
    void 骷髅视力(engine::Camera* 眼睛);
    void 开门();
    virtual engine::Sequence 喷毒();
    engine::Sequence 淡入模块(engine::Ref<engine::FadePanel> 面板, float 速率);
    engine::Sequence 淡出模块(engine::Ref<engine::FadePanel> 面板, float 速率);

private:
    void 停下(bool stop);
    void 头部减弱();
    void 走路动画();
    void 站立动画();
    void 待机计时();
    void 速度(float v);
    void 换装效果();
    engine::Ref<engine::Object> 门;
};

class 骷髅触发器 : public engine::Component {
public:
    engine::Ref<engine::Object> 骷髅头;
    FIELDS(骷髅触发器, 骷髅头)
    void onTriggerEnter(engine::Collider& other) override;
};
