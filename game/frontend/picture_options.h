// 视觉效果: applies the picture options of the settings store to a post-processing volume.
#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/components.h"
#include "engine/ui/ui.h"

class 视觉效果 : public engine::Component {
public:
    engine::Ref<engine::PostProcessVolume> post数值;
    // Which settings the volume's profile holds (only those are touched).
    bool 环境光遮挡 = false, 色彩分级 = false, 泛光效果 = false, 运动模糊 = false;
    FIELDS(视觉效果, post数值)
    STATE(环境光遮挡, 色彩分级, 泛光效果, 运动模糊)

    void awake() override;
    void update() override;
    // Puts the stored picture options (or the preset) on the profile.
    void 后处理();
};

// The brightness calibration picture: a mark a shade above black on black, both shown as the
// game's brightness would finish them, so the player turns brightness up until the mark is
// barely visible.
class 亮度校准 : public engine::Component {
public:
    static constexpr float kMark = 0.02f;  // the mark's value in the finished picture at brightness 1
    engine::Ref<engine::Image> 标记, 底色;
    FIELDS(亮度校准, 标记, 底色)
    void update() override;
};
