// 摇杆滑动: the on-screen stick. A finger that lands on the base drags the knob (this object's own
// rectangle) up to 最大距离 away; the player walks by the knob's offset.
#pragma once
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/ui.h"

class 摇杆滑动 : public engine::Component {
public:
    // Knob offset from the base, at most 最大距离 long. Canvas units, so the walk does not depend
    // on the screen's resolution.
    static inline engine::vec2 最终方位{0};

    engine::Ref<engine::UiRect> 背景;  // the base
    float 最大距离 = 150;              // canvas units
    FIELDS(摇杆滑动, 背景, 最大距离)

    engine::vec2 起始位置{0};  // the base's pivot, screen pixels
    bool 触摸在摇杆上 = false;
    bool 跟踪手指 = false;     // 手指ID holds a finger
    int 手指ID = 0;
    STATE(起始位置, 触摸在摇杆上, 跟踪手指, 手指ID)

    void awake() override;
    void update() override;
    // A hidden stick lets go, or the player would keep walking by the last offset.
    void onDisable() override;

private:
    void 重置();
    void 放置(engine::vec2 screenPoint);
};
