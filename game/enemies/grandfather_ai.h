// 爷爷AI: the grandfather. He walks the house like the grandmother (patrol, noises, doors, sight,
// chase, anger, blinding, the catch, knock-outs and respawn) but carries a crowbar or a
// double-barrelled shotgun, aims and shoots while chasing, speaks when he first spots the player,
// lays no traps and cannot be pinned. A ghost variant lives for 60 s.
#pragma once
#include <vector>

#include "engine/anim/animation.h"
#include "engine/anim/look_at.h"
#include "engine/audio/audio.h"
#include "engine/audio/clip.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/core/sequence.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/physics.h"
#include "engine/render/components.h"
#include "engine/ui/ui.h"
#include "game/combat/hand_tools.h"
#include "game/enemies/hunter.h"
#include "game/fixtures/door_controller.h"
#include "game/items/pickup.h"

class 爷爷动画管理;

class 爷爷AI : public engine::Component {
public:
    // --- configured in the scene --------------------------------------------------------------
    engine::Ref<engine::Object> 玩家, 玩家相机;
    std::vector<engine::Ref<engine::Object>> 巡逻点;
    engine::Ref<engine::Camera> 摄像机;
    engine::Ref<engine::Object> 看门位置;
    std::vector<engine::AssetRef<engine::AudioClip>> 爷爷语言;
    engine::Ref<engine::LookAtConstraint> 头部;
    engine::vec3 等待位置{0};
    engine::Ref<engine::Object> 尸体;
    engine::Ref<engine::Text> 死亡字幕;
    std::vector<engine::Ref<engine::Object>> 复活位置;  // 0 basement, 1 hidden room, 2 third floor
    engine::Ref<engine::Object> 身体, 冰冻尸体;
    engine::Ref<engine::Object> 红眼, 闭眼;
    float 转向速度 = 10;
    float 攻击距离 = 2.3f;
    engine::Ref<engine::Object> 玩家相机旋转, 嘴巴;
    engine::Ref<engine::AudioSource> 玩家被打中, 爷爷爬床音效;
    engine::Ref<engine::FadePanel> 黑幕;
    engine::Ref<::拾取> 拾取;
    engine::Ref<engine::Object> 桑拿房门, 桑拿房木板, 桑拿房开关;
    engine::AssetRef<engine::AudioClip> 开门声, 桑拿房被毁;
    engine::Ref<::玩家开关门> 玩家开关门;
    std::vector<engine::AssetRef<engine::AudioClip>> 爷爷看见玩家语言;
    engine::Ref<engine::Object> 撬棍, 猎枪;  // 猎枪 carries the pick-up sound
    bool 幽魂 = false;                       // a ghost grandfather (set in the ghost template)
    engine::Ref<::使用扫帚> 扫帚;            // the broom's charge grows when a ghost is dispelled
    engine::Ref<engine::Object> 烟雾;        // smoke left by a dispelled ghost
    // Difficulty 5 keeps these as configured.
    float 追击速度 = 4.3f;
    float 发现距离 = 300;
    FIELDS(爷爷AI, 玩家, 玩家相机, 巡逻点, 摄像机, 看门位置, 爷爷语言, 头部, 等待位置, 尸体, 死亡字幕, 复活位置, 身体, 冰冻尸体,
           红眼, 闭眼, 转向速度, 攻击距离, 玩家相机旋转, 嘴巴, 玩家被打中, 爷爷爬床音效, 黑幕, 拾取, 桑拿房门, 桑拿房木板,
           桑拿房开关, 开门声, 桑拿房被毁, 玩家开关门, 爷爷看见玩家语言, 撬棍, 猎枪, 幽魂, 扫帚, 烟雾, 追击速度, 发现距离)

    // --- state and inputs ---------------------------------------------------------------------
    engine::Ref<engine::NavMeshAgent> 自己;
    engine::Ref<engine::Object> 动画组件;
    float 移动速度 = 2.3f, 动画速度 = 0, 距离 = 0;
    bool 玩家在身边 = false, 看见玩家 = false;
    engine::Ref<engine::Object> 目标;
    float 待机时间 = 0;
    int 剔除图层 = engine::everyLayerExcept({3, 5, 7, 8, 13});
    float 开门时间 = 0;
    bool 看到门 = false, 看到锁门 = false, 离开门 = false, 停止开门 = false;
    bool 听到声音 = false;
    float 搜索时间 = 0;
    bool 追击玩家 = false;
    float 追击时间 = 8;
    bool 执行一次 = false;
    float 开锁时间 = 0;
    bool 受伤 = false, 死亡 = false, 被弩扎 = false, 被枪杀 = false;
    float 复活时间 = 0;
    bool 被冰冻陷阱杀 = false;
    engine::Ref<engine::Object> 自己的尸体;
    bool 复活一次 = true;
    bool 被防狼喷雾伤到 = false;
    float 视力恢复开始计时 = 0;
    bool 开始视力恢复 = false, 正在捂眼 = false;
    bool 打玩家 = false, 攻击执行一次 = false, 发现玩家躲藏 = false;
    float 等待时间 = 0;
    bool 愤怒 = false;
    float 愤怒时长 = 0;
    bool 愤怒开始计时 = false, 爬床下 = false;
    float 在桑拿房时间 = 0;
    bool 在桑拿房内 = false, 被桑拿房杀 = false;
    bool 爷爷看见玩家说话 = false;
    bool 有猎枪 = false, 正在开枪 = false, 可以开枪 = false;
    float 开枪时间 = 0;
    bool 开一次枪 = false;
    float 幽魂存在时间 = 0;
    std::vector<engine::vec3> 最终复活位置;
    STATE(自己, 动画组件, 移动速度, 动画速度, 距离, 玩家在身边, 看见玩家, 目标, 待机时间, 剔除图层, 开门时间, 看到门, 看到锁门,
          离开门, 停止开门, 听到声音, 搜索时间, 追击玩家, 追击时间, 执行一次, 开锁时间, 受伤, 死亡, 被弩扎, 被枪杀, 复活时间,
          被冰冻陷阱杀, 自己的尸体, 复活一次, 被防狼喷雾伤到, 视力恢复开始计时, 开始视力恢复, 正在捂眼, 打玩家, 攻击执行一次,
          发现玩家躲藏, 等待时间, 愤怒, 愤怒时长, 愤怒开始计时, 爬床下, 在桑拿房时间, 在桑拿房内, 被桑拿房杀, 爷爷看见玩家说话,
          有猎枪, 正在开枪, 可以开枪, 开枪时间, 开一次枪, 幽魂存在时间)
    OPERATIONS(复活, 说话, 看见玩家说话, 随机巡逻)

    void awake() override;
    void start() override;
    void update() override;
    void onTriggerStay(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;

    virtual void 复活();
    virtual void 说话();
    virtual void 看见玩家说话();
    void 随机巡逻();
    void 爷爷看向玩家();
    void 视力();
    void 开门();

    virtual engine::Sequence 被枪打模块();
    virtual engine::Sequence 被弩打模块();
    virtual engine::Sequence 被冰冻陷阱冻();
    virtual engine::Sequence 眼瞎();
    virtual engine::Sequence 攻击玩家();
    virtual engine::Sequence 爬床();
    virtual engine::Sequence 在桑拿房();
    virtual engine::Sequence 淡入模块(engine::Ref<engine::FadePanel> 面板, float 速率);
    virtual engine::Sequence 桑拿房门刷新();
    virtual engine::Sequence 开枪完成();

    // His difficulty table (the hunters' shared one): squared sight range and chase speed.
    static bool 难度数值(int 难度, float& 发现, float& 追击);
    // The absence after a knock-out for "难度" 0..4: seconds and the message (English, Chinese).
    using 缺席 = game::hunter::缺席;
    static const 缺席* 缺席表(bool 枪, int 难度);

private:
    void 按难度();
    void 行为();
    void 追击分支();
    void 巡逻分支();
    void 幽魂步骤();
    void 玩家死亡反应();
    void 忘掉追击();
    void 清除开枪();
    void 瞄准(bool on);
    bool 击倒(bool 枪);  // step K; false when a ghost was removed instead
    void 消失(engine::Object* 模板);
    engine::Sequence 倒下(game::hunter::倒法 how);  // the knock-out's timing, then 消失
    void 缺席倒数();
    void 头部增强();
    void 头部减弱();
    void 停下(bool stop);
    bool 在移动() const;
    void 播放(const char* clip, float speed);
    game::hunter::抓捕 抓捕状态();
    game::hunter::动作 动作() const;
    engine::Animation* 动画() const;
    爷爷动画管理* 动画管理() const;

    engine::Ref<engine::Object> 门;
};
