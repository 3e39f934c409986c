// 蜘蛛AI: the spider of the spider room. It comes out of its nest when the player walks in and
// bites him dead unless he holds meat; meat on its plate draws it out to eat instead. Shut into
// its nest it stays there; shot or frozen it vanishes. 玩家进入触发器 and 玩家离开触发器: the
// room's entrance and exit volumes.
#pragma once
#include "engine/anim/animator.h"
#include "engine/audio/audio.h"
#include "engine/audio/clip.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"

class 蜘蛛AI : public engine::Component {
public:
    engine::Ref<engine::Object> 摄像机, 肉, 手上的肉, 玩家, 开始位置, 游戏控制;
    engine::Ref<engine::Animator> 动画组件;
    engine::Ref<engine::Object> 消失动画;
    engine::Ref<engine::AudioSource> 声音播放;
    engine::AssetRef<engine::AudioClip> 出来声音, 咬玩家声音, 死亡声音;
    float 移动速度 = 2, 转向速度 = 6, 相机转向速度 = 8;
    FIELDS(蜘蛛AI, 摄像机, 肉, 手上的肉, 玩家, 开始位置, 游戏控制, 动画组件, 消失动画, 声音播放, 出来声音, 咬玩家声音, 死亡声音,
           移动速度, 转向速度, 相机转向速度)

    bool 玩家进入 = false, 玩家离开 = false;
    float 距离 = 0;
    bool 刷新 = false;  // back into the nest now (also the morning reset)
    bool 死亡 = false, 死亡刷新 = false, 冰冻 = false, 冰冻刷新 = false;
    bool 攻击 = false, 玩家看向蜘蛛 = false, 出来声音刷新 = false;
    bool 被关 = false, 在窝里 = false;
    STATE(玩家进入, 玩家离开, 距离, 刷新, 死亡, 死亡刷新, 冰冻, 冰冻刷新, 攻击, 玩家看向蜘蛛, 出来声音刷新, 被关, 在窝里)

    void awake() override;
    void update() override;

    // Reactions other parts ask for.
    void 被枪杀() { 死亡 = true; }
    void 被冰冻() { 冰冻 = true; }
    void 关进窝() { 被关 = true; }

    virtual engine::Sequence 攻击玩家();
    virtual engine::Sequence 吃完肉();
    virtual engine::Sequence 死亡动画();
    virtual engine::Sequence 冰冻动画();

private:
    void 转向(engine::vec3 goal);
    void 爬行();
    void 出窝();
    void 设置(const char* parameter, bool v);
    engine::SequenceHandle 吃肉;
};

class 玩家进入触发器 : public engine::Component {
public:
    engine::Ref<蜘蛛AI> 蜘蛛;
    FIELDS(玩家进入触发器, 蜘蛛)
    void onTriggerEnter(engine::Collider& other) override;
};

class 玩家离开触发器 : public engine::Component {
public:
    engine::Ref<蜘蛛AI> 蜘蛛;
    FIELDS(玩家离开触发器, 蜘蛛)
    void update() override;
    void onTriggerEnter(engine::Collider& other) override;
};
