// 触控切换: places the on-screen controls at the positions of the chosen touch layout, and shows
// the touch canvas only while the on-screen controls are in use.
#pragma once
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/ui.h"

class 触控切换 : public engine::Component {
public:
    engine::Ref<engine::UiRect> 蹲下, 起立, 摇杆, 开门, 拾取, 设置, 躲藏;
    engine::Ref<engine::UiRect> 猎枪开枪, 双管猎枪开枪, 弩开枪, 使用遥控器, 使用防狼喷雾, 使用扫帚;
    engine::Ref<engine::UiRect> 扫帚进度条, 防狼喷雾进度条, 双管猎枪子弹;
    // One position a layout (unprefixed, X, Z, ZX), in canvas units from the control's anchors.
    engine::vec2 蹲下位置{0}, X蹲下位置{0}, Z蹲下位置{0}, ZX蹲下位置{0};
    engine::vec2 摇杆位置{0}, X摇杆位置{0}, Z摇杆位置{0}, ZX摇杆位置{0};
    engine::vec2 开门位置{0}, X开门位置{0}, Z开门位置{0}, ZX开门位置{0};
    engine::vec2 设置位置{0}, X设置位置{0}, Z设置位置{0}, ZX设置位置{0};
    engine::vec2 躲藏位置{0}, X躲藏位置{0}, Z躲藏位置{0}, ZX躲藏位置{0};
    engine::vec2 开枪位置{0}, X开枪位置{0}, Z开枪位置{0}, ZX开枪位置{0};
    engine::vec2 进度条位置{0}, X进度条位置{0}, Z进度条位置{0}, ZX进度条位置{0};
    engine::vec2 子弹位置{0}, X子弹位置{0}, Z子弹位置{0}, ZX子弹位置{0};
    FIELDS(触控切换, 蹲下, 起立, 摇杆, 开门, 拾取, 设置, 躲藏, 猎枪开枪, 双管猎枪开枪, 弩开枪, 使用遥控器, 使用防狼喷雾,
           使用扫帚, 扫帚进度条, 防狼喷雾进度条, 双管猎枪子弹, 蹲下位置, X蹲下位置, Z蹲下位置, ZX蹲下位置, 摇杆位置,
           X摇杆位置, Z摇杆位置, ZX摇杆位置, 开门位置, X开门位置, Z开门位置, ZX开门位置, 设置位置, X设置位置, Z设置位置,
           ZX设置位置, 躲藏位置, X躲藏位置, Z躲藏位置, ZX躲藏位置, 开枪位置, X开枪位置, Z开枪位置, ZX开枪位置, 进度条位置,
           X进度条位置, Z进度条位置, ZX进度条位置, 子弹位置, X子弹位置, Z子弹位置, ZX子弹位置)

    void update() override;
    // Puts every control at its position in `layout` (0..3); any other value moves nothing.
    void 应用布局(int layout);
};
