// 夹子 and 噩梦夹子: the bear traps the grandmother lays, which snap on the player (and hold him) or
// on listed objects, and when shot. 解开夹子: the player working himself free by holding the
// release button while looking at the trap that holds him.
#include "game/items/bear_trap.h"

#include "game/ambience/developer_mode.h"

#include "engine/anim/animation.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "game/enemies/grandmother_ai.h"
#include "game/house/day_controller.h"
#include "game/items/noise.h"
#include "game/items/timed_removal.h"
#include "game/player/player_control.h"
#include "game/player/player_death.h"
#include "game/state/settings_keys.h"

using engine::Object;

namespace {
constexpr float kSprungLifetime = 5;
constexpr float kIdleLoop = 8;
constexpr float kReleaseTime = 3;
constexpr float kReleaseReach = 5;
}  // namespace

// --- 夹子 ------------------------------------------------------------------------------------

void 夹子::awake() { 游戏控制.reset(world().find("游戏控制.2")); }

void 夹子::合上() {
    夹住 = true;
    if (auto* a = object()->getComponent<engine::Animation>(); a && !被夹动画.empty()) a->play(被夹动画);
    if (夹玩家音频播放器) 夹玩家音频播放器->playOneShot(夹玩家音频);
}

void 夹子::放空() {
    if (auto* timer = object()->getComponent<销毁物品>()) timer->消失时间 = kSprungLifetime;
    object()->setTag("Untagged");
}

void 夹子::发出噪声() {
    auto& w = world();
    noise::放置奶奶噪声(w, 噪声.get(), object()->position());
    // Traps are heard only in the ordinary grandmother game, not the harder one.
    if (w.settings().getInt(设置::奶奶) != 1) return;
    for (Object* o : w.findAllWithTag("奶奶"))
        if (auto* ai = o->getComponent<奶奶AI>()) ai->听到声音 = true;
}

void 夹子::onTriggerEnter(engine::Collider& other) {
    if (夹住) return;
    Object* o = other.object();
    if (o->name() == "Player") {
        合上();
        if (auto* control = o->getComponent<玩家控制>()) control->被夹住 = true;
        if (auto* death = 游戏控制 ? 游戏控制->getComponent<玩家死亡>() : nullptr)
            death->startSequence(death->受伤延迟());
        if (auto* timer = object()->getComponent<销毁物品>()) timer->setEnabled(false);
        object()->setTag("解开夹子");
        发出噪声();
        // A trap holding the player must stay until he is free, whatever its list says.
        return;
    }
    for (const std::string& tag : 被夹列表) {
        if (tag != o->tag()) continue;
        合上();
        放空();
        发出噪声();
    }
}

void 夹子::被枪打() {
    合上();
    放空();
    发出噪声();
}

// --- 噩梦夹子 --------------------------------------------------------------------------------

void 噩梦夹子::start() {
    if (auto* a = object()->getComponent<engine::Animation>()) a->play("BeartrapOpen");
}

void 噩梦夹子::update() {
    待机时间 += time().deltaTime();
    if (待机时间 < kIdleLoop) return;
    待机时间 = 0;
    if (auto* a = object()->getComponent<engine::Animation>()) a->play("BeartrapLive");
}

// --- 解开夹子 --------------------------------------------------------------------------------

void 解开夹子::awake() { 剔除图层 = engine::everyLayerExcept({3, 5, 7, 9, 10, 11}); }

void 解开夹子::显示(bool on) {
    if (进度条) 进度条->object()->setActive(on);
    if (解夹子提示) 解夹子提示->setActive(on);
}

void 解开夹子::设置进度(float fill) {
    if (进度条) 进度条->setFillAmount(fill);
}

void 解开夹子::挣扎声(float volume) {
    if (解开声音) 解开声音->setVolume(volume);
}

void 解开夹子::update() {
    if (开始新一天::暂停游戏) return;
    auto& w = world();
    const auto& s = w.settings();
    const int pad = s.getInt(设置::手柄);
    if (pad != 0) {
        auto* in = w.subsystem<engine::Input>();
        按住F = pad == 1 && in && in->getAxis("左食指按键") == 1.0f;
    } else {
        // On a desktop without the on-screen controls the F key is the button; otherwise a
        // keyboard-and-mouse player caught in a trap could never work free.
        auto* in = w.subsystem<engine::Input>();
        按住F = (长按检测 && 长按检测->isPressing) || (!开发者模式::手机版b && in && in->getAction(engine::Action::BreakFree));
    }

    engine::RaycastHit hit;
    auto* physics = engine::physicsOf(*this);
    const bool onTrap = 摄像机 && physics &&
                        physics->raycast(摄像机->position(), 摄像机->forward(), kReleaseReach, &hit, 剔除图层) &&
                        hit.object->compareTag("解开夹子");
    if (!onTrap) {
        // Looking away keeps the time held: looking back with the button down carries on.
        设置进度(0);
        挣扎声(0);
        显示(false);
        return;
    }
    显示(true);
    if (!按住F) {
        设置进度(0);
        挣扎声(0);
        解开时间 = 0;
        return;
    }
    挣扎声(1);
    解开时间 += time().deltaTime();
    设置进度(解开时间 / kReleaseTime);
    if (解开时间 < kReleaseTime) return;

    挣扎声(0);
    解开时间 = 0;
    设置进度(0);
    const int nightmare = s.getInt(设置::噩梦);
    if (解开声音播放器) {
        if (nightmare == 0) 解开声音播放器->playOneShot(正常解夹子);
        else if (nightmare == 1 || nightmare == 2) 解开声音播放器->playOneShot(噩梦解夹子);
    }
    if (auto* control = 玩家 ? 玩家->getComponent<玩家控制>() : nullptr) control->被夹住 = false;
    w.destroy(hit.object);
}

REGISTER_COMPONENT(夹子)
REGISTER_COMPONENT(噩梦夹子)
REGISTER_COMPONENT(解开夹子)
