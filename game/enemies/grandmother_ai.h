// 奶奶AI: the grandmother. Her behaviour comes later; this holds the fields and operations the day
// controller, the pickup and the doors already use.
#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"

class 奶奶AI : public engine::Component {
public:
    engine::Ref<engine::Object> 扫帚;  // the broom she carries when "奶奶" is 2
    FIELDS(奶奶AI, 扫帚)

    bool 听到声音 = false;  // a noise marker waits for her
    bool 愤怒 = false;      // the teddy makes her angry
    bool 有扫帚 = false;
    float 在桑拿房时间 = 0;
    STATE(听到声音, 愤怒, 有扫帚, 在桑拿房时间)

    void awake() override;
    // Puts her back for a new morning.
    void 复活();
};
