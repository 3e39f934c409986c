// 雨声切换 (the rain muffled indoors and full outdoors) and 检测室内室外 (the volumes at the doors
// and windows that say which side the player is on).
#pragma once
#include "engine/audio/audio.h"
#include "engine/core/component.h"

class 雨声切换 : public engine::Component {
public:
    static inline bool 在室内 = false;  // written by the door volumes, the morning and the window climb

    engine::Ref<engine::AudioSource> 雨声;
    FIELDS(雨声切换, 雨声)
    float 音调 = 1, 音量 = 1;
    STATE(音调, 音量)

    void awake() override;
    void update() override;
};

class 检测室内室外 : public engine::Component {
public:
    bool 室外 = false;
    FIELDS(检测室内室外, 室外)
    void onTriggerEnter(engine::Collider& other) override;
};
