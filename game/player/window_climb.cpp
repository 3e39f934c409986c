// 翻窗控制: the climb through the back window, out into the yard or back into the house.
#include "game/player/window_climb.h"

#include "engine/anim/animation.h"
#include "engine/physics/character_controller.h"
#include "game/ambience/music_switch.h"
#include "game/ambience/rain_switch.h"
#include "game/frontend/swipe_look.h"
#include "game/items/hand_item.h"
#include "game/player/player_control.h"
#include "game/player/window_check.h"
#include "game/state/ref_helpers.h"

using engine::Object;
using engine::Sequence;
using engine::vec3;

namespace {
void playDefault(const engine::Ref<Object>& o) {
    if (auto* a = o ? o->getComponent<engine::Animation>() : nullptr) a->play();
}
}  // namespace

void 翻窗控制::update() {
    // The request is cleared before the climb starts, so one request starts one climb; left set,
    // every frame of the wait would start another.
    if (!翻窗) return;
    翻窗 = false;
    startSequence(翻窗过程());
}

void 翻窗控制::跟随(const engine::Ref<Object>& 相机) {
    if (auto* h = 手上的物品 ? 手上的物品->getComponent<::手上的物品>() : nullptr) h->摄像机 = 相机;
}

Sequence 翻窗控制::翻窗过程() {
    setActive(玩家, false);
    playDefault(窗户);
    // Read once and kept: the flag belongs to the trigger zones, which may change it as the player
    // is moved during the climb.
    const bool 回屋 = 窗户检测::在后院;
    const engine::Ref<Object>& rig = 回屋 ? 跳出窗户 : 跳进窗户;
    const engine::Ref<Object>& to = 回屋 ? 房子位置 : 后院位置;
    雨声切换::在室内 = 回屋;
    音乐切换::后院蝉鸣切换 = !回屋;
    setActive(rig, true);
    跟随(rig);
    auto* control = 玩家 ? 玩家->getComponent<玩家控制>() : nullptr;
    if (玩家 && to) {
        玩家->setPosition(to->position());
        玩家->setRotation(to->rotation());
    }
    if (control) control->竖直Y1 = 0;
    if (滑动视角) {
        滑动视角->垂直角度 = 0;
        // Going in, the yaw is the marker's own; going out, or with no marker set, it is a fixed
        // 180 degrees.
        滑动视角->水平角度 = 回屋 && to ? engine::quatToEuler(to->rotation()).y : 180.0f;
    }
    if (玩家摄像机) 玩家摄像机->setLocalRotation(engine::quat(1, 0, 0, 0));
    if (玩家头部旋转) 玩家头部旋转->setLocalRotation(engine::quat(1, 0, 0, 0));
    playDefault(rig);
    co_await engine::seconds(回屋 ? 1.85 : 2.293);

    setActive(跳进窗户, false);
    setActive(跳出窗户, false);
    setActive(玩家, true);
    if (auto* cc = 玩家 ? 玩家->getComponent<engine::CharacterController>() : nullptr) {
        // The player comes out standing even if the climb began crouched: 2.45 tall around 0.63
        // reaches from -0.595 to 1.855 in local height.
        cc->height = 2.45f;
        cc->center = vec3(0, 0.63f, 0);
    }
    if (control) {
        control->蹲下 = false;
        control->移动速度 = 6;
    }
    // Found by name, so only once the player is active again.
    if (Object* o = world().find("CameraShakeAnim")) o->setLocalPosition(vec3(0, 1.794f, 0));
    if (Object* o = world().find("CheckResetFloor")) o->setLocalPosition(vec3(0, -0.424f, 0));
    if (Object* o = world().find("FollowPoint")) o->setLocalPosition(vec3(0, 1.102f, 0));
    // Undoes the switch to the climb view above; otherwise the held item would stay tied to a
    // camera object that is now inactive.
    跟随(玩家摄像机);
}

REGISTER_COMPONENT(翻窗控制)
