// MenuCameraFix, 修正相机 and 自动调整. The device only hears of a screen change when it is a
// change, so re-asserting the lock every frame costs nothing.
#include "game/ambience/screen_fixes.h"

#include "engine/core/object.h"
#include "engine/core/world.h"

namespace screen_fixes {
void keepLandscape(engine::World& world) {
    auto& sys = world.system();
    if (sys.screen().orientation == engine::ScreenOrientation::LandscapeLeft) return;
    engine::ScreenPolicy p = sys.screen();
    p.orientation = engine::ScreenOrientation::LandscapeLeft;
    sys.setScreen(p);
}
}  // namespace screen_fixes

// --- MenuCameraFix ----------------------------------------------------------------------------

void MenuCameraFix::awake() {
    摄像机 = object()->getComponent<engine::Camera>();
    screen_fixes::keepLandscape(world());
    fixCamera();
}

void MenuCameraFix::update() {
    screen_fixes::keepLandscape(world());
    fixCamera();
}

void MenuCameraFix::fixCamera() {
    // The camera's own turn: the rig it hangs from aims the view.
    object()->setLocalRotation(engine::quat(1, 0, 0, 0));
    if (!摄像机) return;
    摄像机->resetProjectionMatrix();
    if (摄像机->orthographic) 摄像机->orthographicSize = 5;
}

// --- 修正相机 -----------------------------------------------------------------------------------

void 修正相机::awake() {
    engine::ScreenPolicy p = world().system().screen();
    p.orientation = engine::ScreenOrientation::LandscapeLeft;
    p.autorotateToLandscapeLeft = p.autorotateToLandscapeRight = false;
    p.autorotateToPortrait = p.autorotateToPortraitUpsideDown = false;
    p.neverSleep = true;
    world().system().setScreen(p);
}

void 修正相机::update() { screen_fixes::keepLandscape(world()); }

// --- 自动调整 -----------------------------------------------------------------------------------

void 自动调整::awake() {
    if (auto* r = object()->getComponent<engine::UiRect>()) {
        原始X缩放 = r->width();
        原始Y缩放 = r->height();
    }
}

void 自动调整::update() {
    const engine::vec2 screen = engine::uiScreenSize(world());
    // A reference size of zero would make the rectangle infinite: that axis keeps its size.
    if (原始X缩放倍数 > 0) X缩放 = 原始X缩放 * screen.x / 原始X缩放倍数;
    if (原始Y缩放倍数 > 0) Y缩放 = 原始Y缩放 * screen.y / 原始Y缩放倍数;
    if (!缩放) return;
    const engine::vec2 now = 缩放->size();
    缩放->setSize({原始X缩放倍数 > 0 ? X缩放 : now.x, 原始Y缩放倍数 > 0 ? Y缩放 : now.y});
}

REGISTER_COMPONENT(MenuCameraFix)
REGISTER_COMPONENT(修正相机)
REGISTER_COMPONENT(自动调整)
