// 窗户检测: the climb zone on either side of the one climbable window. The player inside one may
// climb; the zone on the yard side says the climb goes back in.
#pragma once
#include "engine/core/component.h"

namespace engine {
class Collider;
}

class 窗户检测 : public engine::Component {
public:
    static inline bool 可以翻窗 = false;  // the player stands at a window that can be climbed
    static inline bool 在后院 = false;    // that zone is the back yard's
    bool 在后院确认 = false;              // this zone is on the yard side
    FIELDS(窗户检测, 在后院确认)
    void awake() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;
};
