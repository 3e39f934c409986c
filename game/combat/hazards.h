// The house's hazards: 炸死玩家 (the blast of a shot gas can), 三楼木板破碎 (the third floor's
// boards that give way once) and 碰到铃铛 (a bell, or anything noisy, the player brushes past).
#pragma once
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/clip.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

class 炸死玩家 : public engine::Component {
public:
    engine::Ref<engine::Object> 主物体;
    FIELDS(炸死玩家, 主物体)
    engine::Ref<engine::Object> 玩家, Morv妈, 游戏控制;
    float 存在时间 = 0;
    bool 可以炸死 = true;
    int 剔除图层 = 0;
    std::vector<engine::Ref<engine::Object>> 被炸飞的物品;
    STATE(玩家, Morv妈, 游戏控制, 存在时间, 可以炸死, 剔除图层, 被炸飞的物品)

    static constexpr float k致命 = 0.5f, k寿命 = 10;

    void awake() override;
    void update() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerStay(engine::Collider& other) override;

private:
    bool 直线命中(engine::Object* target, const char* tag) const;
};

class 三楼木板破碎 : public engine::Component {
public:
    engine::Ref<engine::Object> 木板1, 木板2, 木板3, 木板4;
    FIELDS(三楼木板破碎, 木板1, 木板2, 木板3, 木板4)
    bool 破碎 = false;
    STATE(破碎)
    void onTriggerEnter(engine::Collider& other) override;
};

class 碰到铃铛 : public engine::Component {
public:
    engine::Ref<engine::Object> 发声物品, 噪声;
    engine::AssetRef<engine::AudioClip> 音频资源;
    bool 铃铛 = false, 奶奶可以听到 = false;
    FIELDS(碰到铃铛, 发声物品, 音频资源, 铃铛, 噪声, 奶奶可以听到)

    void awake() override;
    void onTriggerEnter(engine::Collider& other) override;
};
