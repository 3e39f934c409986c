// 老鼠AI: a rat that scurries between patrol points and bites a player it touches, squeaking loud
// enough for the grandmother. 坩埚老鼠识别: the cauldron that raises a ghost from a dead rat.
#pragma once
#include <vector>

#include "engine/anim/animator.h"
#include "engine/audio/audio.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "engine/nav/nav_agent.h"

class 老鼠AI : public engine::Component {
public:
    std::vector<engine::Ref<engine::Object>> 巡逻点;
    engine::Ref<engine::Object> 噪声;  // noise-marker template
    FIELDS(老鼠AI, 巡逻点, 噪声)

    engine::Ref<engine::NavMeshAgent> 自身;
    engine::Ref<engine::Animator> 动画组件;
    engine::Ref<engine::Object> 游戏控制, 目标;
    engine::Ref<engine::AudioSource> 老鼠叫声;
    float 待机时间 = 0;
    STATE(自身, 动画组件, 游戏控制, 目标, 老鼠叫声, 待机时间)
    OPERATIONS(随机巡逻)

    void awake() override;
    void start() override;
    void update() override;
    void onTriggerEnter(engine::Collider& other) override;
    void 随机巡逻();
};

class 坩埚老鼠识别 : public engine::Component {
public:
    engine::Ref<engine::Object> 鬼魂, 烟雾;
    FIELDS(坩埚老鼠识别, 鬼魂, 烟雾)
    void onTriggerEnter(engine::Collider& other) override;
    virtual engine::Sequence 切换动画();
};
