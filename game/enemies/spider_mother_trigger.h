// 激活Morv妈: the sewer's two volumes that wake the spider-mother as the player goes in and put
// her to sleep as he comes out.
#pragma once
#include "engine/audio/audio.h"
#include "engine/core/component.h"

class 激活Morv妈 : public engine::Component {
public:
    static inline bool 激活 = false;  // the player went in through a going-in volume

    bool 进入下水道 = false;  // this volume marks going in (otherwise coming out)
    engine::Ref<engine::AudioSource> Morv妈激活声音;
    FIELDS(激活Morv妈, 进入下水道, Morv妈激活声音)
    bool 执行一次 = false;
    STATE(执行一次)

    void onTriggerEnter(engine::Collider& other) override;
};
