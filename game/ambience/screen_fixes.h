// Screen fixes: MenuCameraFix (the menu camera kept landscape and unturned), 修正相机 (the house's
// landscape lock and keep-awake) and 自动调整 (a UI rectangle sized with the screen).
#pragma once
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/render/components.h"
#include "engine/ui/ui.h"

class MenuCameraFix : public engine::Component {
public:
    FIELDS(MenuCameraFix)
    engine::Ref<engine::Camera> 摄像机;  // the camera on this object, taken on creation
    void awake() override;
    void update() override;

private:
    void fixCamera();
};

class 修正相机 : public engine::Component {
public:
    FIELDS(修正相机)
    void awake() override;
    void update() override;
};

class 自动调整 : public engine::Component {
public:
    engine::Ref<engine::UiRect> 缩放;
    float 原始X缩放倍数 = 1920, 原始Y缩放倍数 = 1080;  // the screen size the rectangle was laid out for
    FIELDS(自动调整, 缩放, 原始X缩放倍数, 原始Y缩放倍数)
    float 原始X缩放 = 0, 原始Y缩放 = 0;
    float X缩放 = 0, Y缩放 = 0;
    STATE(原始X缩放, 原始Y缩放, X缩放, Y缩放)
    void awake() override;
    void update() override;
};

namespace screen_fixes {
// Landscape-left unless the screen already is.
void keepLandscape(engine::World& world);
}  // namespace screen_fixes
