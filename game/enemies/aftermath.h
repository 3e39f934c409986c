// What a grandparent's knock-out leaves and what traps them: 敌人尸体 (her corpse), 敌人冰雕 (her ice
// statue, which bursts into falling pieces and makes a noise when it touches the floor), 撞死奶奶
// (the car running a grandparent over), 敌人进入桑拿房 (the sauna volume that tells who is locked
// in) and 敌人走路声 (the footsteps of an enemy's walk).
#pragma once
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/clip.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/reflect.h"
#include "engine/physics/physics.h"

class 敌人尸体 : public engine::Component {
public:
    engine::Ref<engine::Object> 扫帚, 头发, 身体, 眼睛, 嘴, 棒子, 左腿, 右腿;
    FIELDS(敌人尸体, 扫帚, 头发, 身体, 眼睛, 嘴, 棒子, 左腿, 右腿)

    void awake() override;
};

class 敌人冰雕 : public engine::Component {
public:
    engine::Ref<engine::Object> 主物体, 扫帚, 下半身, 上半身, 棒子, 头, 左手, 右手;
    engine::Ref<engine::AudioSource> 破碎声音;
    engine::Ref<engine::Object> 噪声, 爷爷噪声;
    FIELDS(敌人冰雕, 主物体, 扫帚, 下半身, 上半身, 棒子, 头, 左手, 右手, 破碎声音, 噪声, 爷爷噪声)

    bool 破碎 = false;
    STATE(破碎)

    void awake() override;
    void onTriggerEnter(engine::Collider& other) override;
    // Breaks the statue: the pieces fall as debris, it sounds and the grandparents hear it.
    void 碎裂();
};

class 撞死奶奶 : public engine::Component {
public:
    FIELDS(撞死奶奶)
    void onTriggerEnter(engine::Collider& other) override;
};

class 敌人进入桑拿房 : public engine::Component {
public:
    engine::Ref<engine::Object> 桑拿房木板;  // tagged "桑拿房木板放下" while it bars the door
    FIELDS(敌人进入桑拿房, 桑拿房木板)

    void update() override;
    void onTriggerStay(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;

private:
    bool 木板放下() const;
};

class 敌人走路声 : public engine::Component {
public:
    engine::Ref<engine::Object> 检测脚下;
    std::vector<engine::AssetRef<engine::AudioClip>> 奶奶脚步声, 奶奶水上脚步声, 奶奶泥土脚步声;
    FIELDS(敌人走路声, 检测脚下, 奶奶脚步声, 奶奶水上脚步声, 奶奶泥土脚步声)

    int 剔除图层 = engine::everyLayerExcept({3, 5, 7, 8});
    STATE(剔除图层)
    OPERATIONS(脚步声)

    void awake() override;
    // Called by the walk clip once per step: a sound for the ground under the feet, if any.
    void 脚步声();

private:
    // Steps draw from their own stream: a sound's choice never reshuffles what the hunters do.
    engine::Random 选步{0x5eed};
};
