// 躲藏模块: hiding places (beds, chests, the car). The behaviour comes later; only its flags exist.
#pragma once
#include "engine/core/component.h"

class 躲藏模块 : public engine::Component {
public:
    static inline bool 躲藏 = false;                               // the player is hidden
    static inline bool 躲藏床 = false, 躲藏车 = false, 躲藏箱子 = false;  // where
    static inline bool 出来 = false;                               // forced out
    static inline bool 消除按钮 = false;                           // hide buttons suppressed
    static inline bool 手柄躲藏 = false;                           // gamepad hide request
    FIELDS(躲藏模块)
    void awake() override;
};
