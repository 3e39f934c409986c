// 开发者模式: the developer overlay, the only writer of the touch-mode flag. The overlay comes later.
#pragma once
#include "engine/core/component.h"

class 开发者模式 : public engine::Component {
public:
    static inline bool 手机版b = false;  // on-screen controls are in use
    bool 手机版 = false;                 // copied into 手机版b on every overlay pass
    FIELDS(开发者模式, 手机版)
    void awake() override;
};
