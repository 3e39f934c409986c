// 滑动视角: touch look on the right half of the screen.
#include "game/frontend/swipe_look.h"

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/components.h"
#include "engine/ui/ui.h"
#include "game/player/player_control.h"
#include "game/state/settings_keys.h"

using engine::vec3;

void 滑动视角::awake() {
    if (!主相机)
        if (auto* cam = engine::Camera::main(world())) 主相机.reset(cam->object());
    if (!主相机) return;
    const vec3 e = engine::quatToEuler(主相机->rotation());
    水平角度 = e.y;
    // The pitch is kept signed so that the clamp in update() works: 350 becomes -10, whereas an
    // unconverted 350 would be clamped to 85.
    垂直角度 = e.x > 180 ? e.x - 360 : e.x;
}

void 滑动视角::update() {
    auto* in = world().subsystem<engine::Input>();
    auto* player = 玩家控制 ? 玩家控制->getComponent<::玩家控制>() : nullptr;
    // Refreshed each frame, so the configured value counts only without a player controller. A 灵敏度
    // of 100 gives 4.
    if (player) 旋转灵敏度 = player->灵敏度 / 25;
    if (!in || in->touches().empty()) return;
    const float dt = time().deltaTime();
    const int middle = int(engine::uiScreenSize(world()).x) / 2;
    const bool blocked = player && (player->正在摔伤 || player->死亡);
    const int mirror = world().settings().getInt(设置::镜像);

    for (const engine::Touch& t : in->touches()) {
        // The finger's present position is tested, not where it landed: one that slides over the
        // middle starts to turn the view.
        if (t.position.x <= float(middle) || blocked || t.deltaPosition == engine::vec2(0)) continue;
        if (mirror == 0 || mirror == 1) {
            const float turn = t.deltaPosition.x * 旋转灵敏度 * dt;
            水平角度 += mirror == 0 ? turn : -turn;
            垂直角度 -= t.deltaPosition.y * 旋转灵敏度 * dt;
            if (垂直角度 > 360) 垂直角度 -= 360;
            else if (垂直角度 <= -360) 垂直角度 += 360;
            垂直角度 = std::clamp(垂直角度, -垂直最大角度, 垂直最大角度);
        }
        // The factor is far above 1 at any playable frame rate: in effect this snaps.
        const float k = 10000 * dt;
        // The angles reach the objects only here, so values written by another class show with the
        // next moving touch. Pitch goes to the camera and yaw to the body.
        if (主相机) 主相机->setLocalRotation(engine::slerpClamped(主相机->localRotation(), engine::eulerToQuat(vec3(垂直角度, 0, 0)), k));
        if (玩家) 玩家->setLocalRotation(engine::slerpClamped(玩家->localRotation(), engine::eulerToQuat(vec3(0, 水平角度, 0)), k));
    }
}

REGISTER_COMPONENT(滑动视角)
