// 视觉效果: applies the picture options of the settings store to a post-processing volume.
#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/components.h"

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
