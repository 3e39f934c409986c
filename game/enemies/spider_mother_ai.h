// Morv妈AI: the spider-mother of the sewer. She wakes when the player goes in, rushes to a starting
// spot, idles and patrols, sees through her own eye camera, chases by difficulty, eats the player
// within 3 units, is stunned by shots and blasts and frozen by the freeze trap; her body leans to
// the floor and her head looks at her target. Morv妈走路声: her steps. 释放Morv妈: her ragdoll,
// which later crawls away.
#pragma once
#include <string>
#include <vector>

#include "engine/anim/animation.h"
#include "engine/anim/look_at.h"
#include "engine/audio/audio.h"
#include "engine/audio/clip.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "engine/nav/nav_agent.h"
#include "engine/render/components.h"
#include "engine/ui/ui.h"
#include "game/items/hand_item.h"
#include "game/items/pickup.h"

class Morv妈AI : public engine::Component {
public:
    static inline bool 激活 = false;  // she is awake: the player is in the sewer

    // --- configured in the scene --------------------------------------------------------------
    engine::Ref<engine::Object> 玩家, 玩家相机;
    engine::Ref<engine::Camera> 摄像机;  // her eyes: only projects, never draws
    engine::Ref<engine::Object> 身体;
    engine::Ref<engine::LookAtConstraint> 头部;
    std::vector<engine::Ref<engine::Object>> 巡逻点, 开局巡逻点;
    float 追击速度 = 4.3f;  // difficulty 5 keeps this
    float 发现距离 = 300;
    float 转向速度 = 5;
    engine::vec3 初始大小{1};
    engine::vec3 等待位置{0, -60, 0};
    engine::Ref<engine::AudioSource> 叫声, 受伤叫声, 被吃音效, 喘息声;
    engine::Ref<engine::Object> 红眼, 玩家被吃相机;
    engine::Ref<::手上的物品> 手上的物品;
    engine::Ref<engine::FadePanel> 黑幕;
    engine::Ref<::拾取> 拾取;
    engine::Ref<engine::Text> 死亡字幕;
    bool 可以看到玩家 = false;  // its configured value holds until she first stands still
    FIELDS(Morv妈AI, 玩家, 玩家相机, 摄像机, 身体, 头部, 巡逻点, 开局巡逻点, 追击速度, 发现距离, 转向速度, 初始大小, 等待位置,
           叫声, 受伤叫声, 被吃音效, 喘息声, 红眼, 玩家被吃相机, 手上的物品, 黑幕, 拾取, 死亡字幕, 可以看到玩家)

    // --- state and inputs ---------------------------------------------------------------------
    engine::Ref<engine::NavMeshAgent> 自己;
    engine::Ref<engine::Object> 动画组件;
    bool 刷新 = false;
    engine::Ref<engine::Object> 目标;
    float 移动速度 = 3, 动画速度 = 0, 追击动画速度 = 0, 待机时间 = 0;
    bool 看见玩家 = false, 追击玩家 = false, 叫一次 = false, 玩家在身边 = false;
    float 追击时间 = 0, 距离 = 0;
    bool 受伤 = false, 执行一次受伤动画 = false;
    bool 愤怒 = false, 愤怒开始计时 = false;
    float 愤怒时长 = 0;
    bool 被冰冻陷阱杀 = false, 死亡受伤 = false, 死亡 = false;
    float 复活时间 = 0;
    bool 复活一次 = true;
    float 平滑 = 0, 获取延迟 = 0;
    engine::quat 法线方向{1, 0, 0, 0}, 下一帧法线方向{1, 0, 0, 0};
    STATE(自己, 动画组件, 刷新, 目标, 移动速度, 动画速度, 追击动画速度, 待机时间, 看见玩家, 追击玩家, 叫一次, 玩家在身边, 追击时间,
          距离, 受伤, 执行一次受伤动画, 愤怒, 愤怒开始计时, 愤怒时长, 被冰冻陷阱杀, 死亡受伤, 死亡, 复活时间, 复活一次, 平滑,
          获取延迟)
    OPERATIONS(随机巡逻, 开局前往随机地点)

    void awake() override;
    void update() override;

    void 随机巡逻();
    void 开局前往随机地点();
    // Makes `目标` the constraint's first source with weight `权重`.
    void 更新看向源(engine::LookAtConstraint* 约束, engine::Object* 目标, float 权重);
    void 视力();
    void 倾斜身体();

    // Reactions other parts ask for: a shot or a blast stuns her, a freeze trap freezes her.
    void 被枪打() { 受伤 = true; }
    void 被冰冻() { 被冰冻陷阱杀 = true; }

    virtual engine::Sequence Morv妈受伤();
    virtual engine::Sequence 玩家被吃();
    virtual engine::Sequence 被冰冻陷阱冻();
    engine::Sequence 淡入模块(engine::Ref<engine::FadePanel> 面板, float 速率);

    // The difficulty table shared by the hunters: squared sight range and chase speed.
    static bool 难度数值(int 难度, float& 发现, float& 追击);
    // The freeze message and the announced return time for a difficulty (false: none).
    static bool 冰冻字幕(int 难度, int 语言, std::string& 字幕, float& 复活);

private:
    engine::Animation* 动画() const;
    void 播放(const char* clip, float speed);
    void 停下(bool stop);
    bool 站着() const;
    void 头部减弱();
    void 活动();
    void 玩家死亡反应();
    engine::quat 贴地方向(engine::vec3 normal) const;
};

class Morv妈走路声 : public engine::Component {
public:
    std::vector<engine::AssetRef<engine::AudioClip>> Morv妈脚步声;
    FIELDS(Morv妈走路声, Morv妈脚步声)
    OPERATIONS(脚步声)
    void 脚步声();
};

class 释放Morv妈 : public engine::Component {
public:
    engine::Ref<engine::Object> 玩家;
    engine::Ref<engine::Object> Morv妈左大腿, Morv妈右大腿, Morv妈左小腿, Morv妈右小腿, Morv妈身体, Morv妈左大臂, Morv妈右大臂,
        Morv妈左小臂, Morv妈右小臂, Morv妈整体;
    engine::Ref<engine::Object> Morv妈尸体;
    engine::Ref<engine::Animation> Morv妈爬行;
    FIELDS(释放Morv妈, 玩家, Morv妈左大腿, Morv妈右大腿, Morv妈左小腿, Morv妈右小腿, Morv妈身体, Morv妈左大臂, Morv妈右大臂,
           Morv妈左小臂, Morv妈右小臂, Morv妈整体, Morv妈尸体, Morv妈爬行)
    float 玩家距离 = 0;
    bool 开始爬行 = false;
    STATE(玩家距离, 开始爬行)
    void awake() override;
    void update() override;
};
