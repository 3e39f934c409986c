// 奶奶AI: the grandmother. She patrols, hears noises, opens and unlocks doors, sees and chases the
// player, lays traps after a search, gets angry, covers her eyes after pepper spray, stands pinned
// by the broom, catches the player (the blow, or the crawl under the bed), is knocked out by shots,
// bolts, freeze traps and the sauna, and comes back after her absence and every morning.
#pragma once
#include <string>
#include <vector>

#include "engine/audio/clip.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/core/sequence.h"

#include "engine/anim/animation.h"
#include "engine/anim/look_at.h"
#include "engine/audio/audio.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/physics.h"
#include "engine/render/components.h"
#include "engine/ui/ui.h"
#include "game/enemies/hunter.h"
#include "game/fixtures/door_controller.h"
#include "game/player/player_control.h"

class 奶奶AI : public engine::Component {
public:
    // --- configured in the scene --------------------------------------------------------------
    engine::Ref<engine::Object> 玩家, 玩家相机;
    std::vector<engine::Ref<engine::Object>> 巡逻点;
    engine::Ref<engine::Camera> 摄像机;   // her eyes: its view rectangle is what she can see
    engine::Ref<engine::Object> 看门位置;  // the door probe starts here and points along its forward
    std::vector<engine::AssetRef<engine::AudioClip>> 奶奶语言;
    engine::Ref<engine::LookAtConstraint> 头部;
    engine::Ref<engine::Object> 夹子, 噩梦夹子, 丢夹子位置;
    engine::vec3 等待位置{0};
    engine::Ref<engine::Object> 尸体;
    engine::Ref<engine::Text> 死亡字幕;
    std::vector<engine::Ref<engine::Object>> 复活位置;
    engine::Ref<engine::Object> 身体, 冰冻尸体;
    engine::Ref<engine::Object> 红眼, 闭眼, 正常眼;
    float 转向速度 = 10;
    float 攻击距离 = 2.3f;
    engine::Ref<engine::AudioSource> 奶奶跳杀音频;
    engine::Ref<engine::Object> 玩家相机旋转, 嘴巴;
    engine::Ref<engine::AudioSource> 玩家被打中, 奶奶爬床音效;
    engine::Ref<engine::FadePanel> 黑幕;
    engine::Ref<engine::Object> 桑拿房门, 桑拿房木板, 桑拿房开关;
    engine::AssetRef<engine::AudioClip> 开门声, 桑拿房被毁;
    engine::Ref<::玩家开关门> 玩家开关门;
    engine::Ref<engine::Object> 固定法阵, 棒子, 扫帚;
    engine::Ref<::玩家控制> 玩家控制;
    // Difficulty 5 keeps these as configured.
    float 追击速度 = 4.3f;
    float 发现距离 = 300;
    FIELDS(奶奶AI, 玩家, 玩家相机, 巡逻点, 摄像机, 看门位置, 奶奶语言, 头部, 夹子, 噩梦夹子, 丢夹子位置, 等待位置, 尸体,
           死亡字幕, 复活位置, 身体, 冰冻尸体, 红眼, 闭眼, 正常眼, 转向速度, 攻击距离, 奶奶跳杀音频, 玩家相机旋转, 嘴巴,
           玩家被打中, 奶奶爬床音效, 黑幕, 桑拿房门, 桑拿房木板, 桑拿房开关, 开门声, 桑拿房被毁, 玩家开关门, 固定法阵, 棒子,
           扫帚, 玩家控制, 追击速度, 发现距离)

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
    bool 准备丢夹子 = false;
    float 丢夹子计时 = 0;
    bool 丢一次夹子 = false;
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
    std::vector<engine::vec3> 最终复活位置;
    bool 被固定 = false;
    float 固定时间 = 0;
    bool 有扫帚 = false, 执行一次诅咒 = false;
    STATE(自己, 动画组件, 移动速度, 动画速度, 距离, 玩家在身边, 看见玩家, 目标, 待机时间, 剔除图层, 开门时间, 看到门, 看到锁门,
          离开门, 停止开门, 听到声音, 搜索时间, 追击玩家, 追击时间, 执行一次, 开锁时间, 准备丢夹子, 丢夹子计时, 丢一次夹子, 受伤,
          死亡, 被弩扎, 被枪杀, 复活时间, 被冰冻陷阱杀, 自己的尸体, 复活一次, 被防狼喷雾伤到, 视力恢复开始计时, 开始视力恢复,
          正在捂眼, 打玩家, 攻击执行一次, 发现玩家躲藏, 等待时间, 愤怒, 愤怒时长, 愤怒开始计时, 爬床下, 在桑拿房时间, 在桑拿房内,
          被桑拿房杀, 被固定, 固定时间, 有扫帚, 执行一次诅咒)
    OPERATIONS(复活, 说话, 随机巡逻)

    void awake() override;
    void start() override;
    void update() override;
    void onTriggerStay(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;

    // Puts her back in the house: every morning, after an absence, and when the ghost girl calls.
    virtual void 复活();
    virtual void 说话();
    void 随机巡逻();
    void 奶奶看向玩家();
    void 视力();
    void 开门();
    void 丢夹子();

    virtual engine::Sequence 被枪打模块();
    virtual engine::Sequence 被弩打模块();
    virtual engine::Sequence 被冰冻陷阱冻();
    virtual engine::Sequence 眼瞎();
    virtual engine::Sequence 攻击玩家();
    virtual engine::Sequence 爬床();
    virtual engine::Sequence 在桑拿房();
    virtual engine::Sequence 淡入模块(engine::Ref<engine::FadePanel> 面板, float 速率);
    virtual engine::Sequence 桑拿房门刷新();

    // The difficulty table: squared sight range and chase speed for "难度" 0..4.
    static bool 难度数值(int 难度, float& 发现, float& 追击);
    // The "奶奶" setting: 0 away, 1 with her stick, 2 with her broom.
    static int 奶奶设置(engine::World& w);

private:
    void 按难度();
    void 行为();
    void 追击分支();
    void 巡逻分支();
    void 固定步骤();
    void 玩家死亡反应();
    void 忘掉追击();
    void 放下追击(float 追击时长);
    void 结束固定();
    void 击倒(bool 枪);          // step K: the shot column, or the bolt, freeze and sauna column
    void 消失(engine::Object* 模板);  // step D: her corpse or statue stays, she is parked away
    engine::Sequence 倒下(game::hunter::倒法 how);  // the knock-out's timing, then 消失
    void 缺席倒数();
    void 头部增强();
    void 头部减弱();
    void 设置诅咒(bool on);
    void 停下(bool stop);
    bool 在移动() const;
    void 播放(const char* clip, float speed);
    game::hunter::抓捕 抓捕状态();
    game::hunter::动作 动作() const;
    engine::Animation* 动画() const;

    engine::Ref<engine::Object> 门;  // the door the probe hit last
};
