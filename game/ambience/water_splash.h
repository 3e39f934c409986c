// 水声 (a splash only after a fall from a height), 水车转动 (the water wheel that turns once the
// player reaches it) and 打开泰迪熊门触发器 (the secret door that opens as the player comes near).
#pragma once
#include "engine/audio/audio.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

class 水声 : public engine::Component {
public:
    static inline bool 从高处跳下 = false;

    bool 发出水声 = false;
    engine::Ref<engine::AudioSource> 掉进水里;
    FIELDS(水声, 发出水声, 掉进水里)

    void awake() override;
    void onTriggerEnter(engine::Collider& other) override;
};

class 水车转动 : public engine::Component {
public:
    engine::Ref<engine::Object> 水车;
    FIELDS(水车转动, 水车)
    bool 转到 = false;
    STATE(转到)
    void onTriggerEnter(engine::Collider& other) override;
};

class 打开泰迪熊门触发器 : public engine::Component {
public:
    engine::Ref<engine::Object> 泰迪熊门, 音效;
    FIELDS(打开泰迪熊门触发器, 泰迪熊门, 音效)
    bool 打开 = false;
    STATE(打开)
    void onTriggerEnter(engine::Collider& other) override;
};
