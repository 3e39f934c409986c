// 窗户检测: the volume at a climbable window. The behaviour comes later; only its flags exist.
#pragma once
#include "engine/core/component.h"

class 窗户检测 : public engine::Component {
public:
    static inline bool 可以翻窗 = false;  // the player stands at a window that can be climbed
    static inline bool 在后院 = false;    // that window leads into the back yard
    FIELDS(窗户检测)
    void awake() override;
};
