// 追击音: the chase cues, rising while a hunter has seen the player and falling after.
#pragma once
#include "engine/audio/audio.h"
#include "engine/core/component.h"

class 追击音 : public engine::Component {
public:
    // Set and cleared by the hunters, the sewer switch, the broom and the morning reset.
    static inline bool 被敌人发现 = false, 被Morv妈发现 = false;

    engine::Ref<engine::AudioSource> Morv妈追击音, 正常追击音, 噩梦追击音, 万圣节追击音;
    FIELDS(追击音, Morv妈追击音, 正常追击音, 噩梦追击音, 万圣节追击音)

    void awake() override;
    void update() override;
};
