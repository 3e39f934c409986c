// 音乐切换 (the house, sewer, cicada and wind tracks blended by ramps), 音乐淡出淡入, and the area
// volumes 后院蝉鸣切换 and 三楼风声切换 that choose between them.
#pragma once
#include "engine/audio/audio.h"
#include "engine/core/component.h"

class 音乐切换 : public engine::Component {
public:
    // Process-wide: the day controller resets and reads them, the area volumes write them.
    static inline bool 背景音乐切换 = false, 未触发蜘蛛Morv妈背景音乐切换 = false, 触发蜘蛛Morv妈背景音乐切换 = false,
                       后院蝉鸣切换 = false, 三楼风声切换 = false, 系统调节 = false, 下水道系统调节 = false,
                       下水道触发系统调节 = false;

    engine::Ref<engine::AudioSource> 未触发蜘蛛Morv妈背景音乐, 触发蜘蛛Morv妈背景音乐, 正常背景音乐, 噩梦背景音乐, 后院蝉鸣, 三楼风声;
    FIELDS(音乐切换, 未触发蜘蛛Morv妈背景音乐, 触发蜘蛛Morv妈背景音乐, 正常背景音乐, 噩梦背景音乐, 后院蝉鸣, 三楼风声)

    void awake() override;
    void update() override;
    // The cicada and wind blend: up at rate 1 to 0.7 while on, down while off.
    void 音乐淡出淡入(bool 开, const engine::Ref<engine::AudioSource>& 音源);
};

class 后院蝉鸣切换 : public engine::Component {
public:
    bool 开启蝉鸣 = false;
    FIELDS(后院蝉鸣切换, 开启蝉鸣)
    void onTriggerEnter(engine::Collider& other) override;
};

class 三楼风声切换 : public engine::Component {
public:
    bool 开启风声 = false;
    FIELDS(三楼风声切换, 开启风声)
    void onTriggerEnter(engine::Collider& other) override;
};
