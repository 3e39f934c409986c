// 南瓜看向我: the decorative pumpkin that turns to face the player and sounds on first sight.
#pragma once
#include "engine/audio/audio.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"

class 南瓜看向我 : public engine::Component {
public:
    engine::Ref<engine::Object> 玩家摄像头;
    engine::Ref<engine::Object> 南瓜;  // this object unless configured
    engine::AssetRef<engine::AudioClip> 发现音频;
    FIELDS(南瓜看向我, 玩家摄像头, 南瓜, 发现音频)
    float 距离 = 0;
    bool 第一次发现 = false;
    STATE(距离, 第一次发现)

    static constexpr float kSightRange = 5;

    void awake() override;
    void update() override;
};
