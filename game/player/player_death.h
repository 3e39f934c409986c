// 玩家死亡: wounds and death of the player. The behaviour comes later; this holds its flag and the
// operations the day controller, the player and the doors already call.
#pragma once
#include "engine/core/component.h"
#include "engine/core/sequence.h"

class 玩家死亡 : public engine::Component {
public:
    // The player is dead or being taken: movement, look and attacks stop.
    static inline bool 玩家死亡判断 = false;
    FIELDS(玩家死亡)
    OPERATIONS(摔死模块, 死亡模块)

    void awake() override;
    virtual void 摔死模块();                 // death by falling
    virtual void 死亡模块();                 // death
    virtual engine::Sequence 死亡延迟();     // the death sequence
    virtual engine::Sequence 受伤延迟();     // a wound
    virtual engine::Sequence 被老鼠咬延迟(); // a rat bite
};
