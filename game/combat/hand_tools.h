// The held tools: 使用辣椒面 (the pepper spray: ten sprays that blind a grandparent within 8
// units), 使用遥控器 (the remote that unlocks its door once, within 5 units), 使用扫帚 (the witch
// broom: 60 s of charge, then every grandmother is pinned and the chase music stops) and the empty
// marker 玩家可使用遥控器.
#pragma once
#include "engine/anim/particles.h"
#include "engine/audio/audio.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/physics/physics.h"
#include "engine/ui/ui.h"

class 使用辣椒面 : public engine::Component {
public:
    engine::Ref<engine::Object> 烟雾;  // carries the spray particles
    engine::Ref<engine::AudioSource> 声音;
    engine::Ref<engine::Image> 进度条;
    engine::Ref<engine::Object> 拾取, 摄像机;
    FIELDS(使用辣椒面, 烟雾, 声音, 进度条, 拾取, 摄像机)

    float 使用次数 = 10;  // never refilled
    int 剔除图层 = engine::everyLayerExcept({3, 5, 7, 9, 10, 11});
    bool 可以开枪 = false;  // a spray is under way
    float 喷雾时间 = 0;
    bool 执行一次 = false, 按下一次A键 = false;
    STATE(使用次数, 剔除图层, 可以开枪, 喷雾时间, 执行一次, 按下一次A键)
    OPERATIONS(手机版适配)

    void awake() override;
    void update() override;
    void 手机版适配();

private:
    bool 拿着() const;
    engine::ParticleSystem* 喷雾() const;
};

class 使用遥控器 : public engine::Component {
public:
    engine::Ref<engine::Object> 门锁, 木门, 绿灯, 红灯, 开锁, 关锁, 开锁声;
    FIELDS(使用遥控器, 门锁, 木门, 绿灯, 红灯, 开锁, 关锁, 开锁声)

    float 距离 = 0;
    bool 开锁完成 = false, 按下一次A键 = false;
    STATE(距离, 开锁完成, 按下一次A键)
    OPERATIONS(手机版适配)

    void update() override;
    void 手机版适配();

private:
    void 按下();
};

class 使用扫帚 : public engine::Component {
public:
    engine::Ref<engine::Image> 进度条;
    FIELDS(使用扫帚, 进度条)

    float 扫帚蓄力条 = 0;
    bool 可以使用 = false, 按下一次A键 = false;
    STATE(扫帚蓄力条, 可以使用, 按下一次A键)
    OPERATIONS(手机版适配)

    void update() override;
    void 手机版适配();

private:
    void 按下();
};

class 玩家可使用遥控器 : public engine::Component {
public:
    FIELDS(玩家可使用遥控器)
};
