// 检测玩家是否在地板上: the walking head bob, one footstep sound per step chosen by the surface
// under the player, and whether the player stands on the elevator.
#include "game/player/footsteps.h"

#include "engine/anim/animation.h"
#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "game/house/day_controller.h"
#include "game/player/platform_ride.h"
#include "game/player/player_control.h"
#include "game/state/settings_keys.h"

namespace {
// Reach of the downward ray from 检测脚下. Ground farther away than this counts as no surface at all.
constexpr float kProbeLength = 1.2f;
}  // namespace

void 检测玩家是否在地板上::awake() { 剔除图层 = engine::everyLayerExcept({3, 5, 7}); }

// Picks the bob clip; an empty result means no bob. With limp 1, day 0 gives the normal clip, days
// 1 and 2 the second, day 3 onward the third. Negative days and other limp values give none.
std::string_view 检测玩家是否在地板上::摇晃动画(int 瘸腿动画, int 天数) {
    if (瘸腿动画 == 0) return "HeadBobAnimation";
    if (瘸腿动画 != 1 || 天数 < 0) return {};
    if (天数 == 0) return "HeadBobAnimation";
    if (天数 <= 2) return "HeadBobAnimation2";
    return "HeadBobAnimation3";
}

void 检测玩家是否在地板上::update() {
    auto* control = 主角 ? 主角->getComponent<玩家控制>() : nullptr;
    auto* anim = 走路动画物品 ? 走路动画物品->getComponent<engine::Animation>() : nullptr;
    // A new bob starts only once the last has finished, so each clip plays through even if the
    // player stops midway.
    if (!control || !anim || !control->正在移动 || anim->isPlaying()) return;
    int day = 0;
    const int limp = world().settings().getInt(设置::瘸腿动画);
    if (limp == 1) {
        auto* days = 游戏控制 ? 游戏控制->getComponent<开始新一天>() : nullptr;
        if (!days) return;
        day = days->天数;
    }
    const std::string_view clip = 摇晃动画(limp, day);
    if (clip.empty() || 设置::读整数(world().settings(), 设置::头部晃动) == 0) return;
    // At 0.6 a clip that lasts 1 s takes about 1.67 s, which also spaces crouched steps further
    // apart.
    anim->setSpeed(clip, control->蹲下 ? 0.6f : 1.0f);
    anim->play(clip);
}

// The result points into this component's own lists, so it must not outlive the component. The
// nightmare setting changes only the floor sounds; an unknown tag gives nullptr and a silent step.
const std::vector<engine::AssetRef<engine::AudioClip>>* 检测玩家是否在地板上::脚步列表(std::string_view 标签, int 噩梦) const {
    if (标签 == "golv" || 标签 == "发声") return (噩梦 == 1 || 噩梦 == 2) ? &噩梦走路 : &在木板上走路;
    if (标签 == "grus") return &在泥土上走路;
    if (标签 == "water") return &在水里走路;
    return nullptr;
}

void 检测玩家是否在地板上::走路音频() {
    auto* physics = engine::physicsOf(*this);
    if (!physics || !检测脚下) return;
    engine::RaycastHit hit;
    // On a miss everything below is skipped, so the elevator flags keep their last values while
    // the player is in the air.
    if (!physics->raycast(检测脚下->position(), -engine::kUp, kProbeLength, &hit, 剔除图层)) return;
    auto* control = 主角 ? 主角->getComponent<玩家控制>() : nullptr;
    const std::string& tag = hit.object->tag();

    if (control && control->正在移动) {
        const auto* list = 脚步列表(tag, world().settings().getInt(设置::噩梦));
        auto* source = 走路动画物品 ? 走路动画物品->getComponent<engine::AudioSource>() : nullptr;
        if (list && source) {
            const int i = world().random().index(list->size());
            if (i >= 0) source->playOneShot((*list)[size_t(i)]);
        }
    }

    // Without an elevator in the house the player's gravity is left to whoever else sets it.
    auto* ride = 电梯 ? 电梯->getComponent<玩家随平台移动>() : nullptr;
    if (!ride || !control) return;
    // Both flags take the same value, whether or not the player is walking. Gravity returns on the
    // first call that finds a surface not tagged "elevator".
    ride->平滑玩家 = control->禁用重力 = tag == "elevator";
}

REGISTER_COMPONENT(检测玩家是否在地板上)
