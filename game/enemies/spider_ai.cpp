// 蜘蛛AI: nest, meat, bite, death and freeze; the room volumes.
#include "game/enemies/spider_ai.h"

#include <cmath>

#include "engine/anim/animation.h"
#include "engine/core/math.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "game/player/player_control.h"
#include "game/player/player_death.h"

using namespace engine;

namespace {
// A flag-driven creature: the room volumes and outside calls set flags, and update turns them into
// movement and timed sequences. Death comes first, then freezing, and both return early; after
// them meat takes precedence over the player, and being shut in blocks both. Reaching home raises
// 刷新, which resets the visit's flags and puts the spider back in its starting pose.
constexpr float kBite = 1.4f, kMeat = 0.4f, kHome = 0.3f;
bool shown(const Ref<Object>& o) { return o && o->activeInHierarchy(); }
}  // namespace

void 蜘蛛AI::awake() { 在窝里 = true; }

void 蜘蛛AI::设置(const char* parameter, bool v) {
    if (动画组件) 动画组件->setBool(parameter, v);
}

void 蜘蛛AI::转向(vec3 goal) {
    const vec3 d = goal - object()->position();
    // With the goal straight above or below there is no heading to take, so the rotation stays.
    // Height is ignored; a goal along +x gives a yaw of 90 degrees.
    if (d.x * d.x + d.z * d.z < 1e-8f) return;
    const quat face = glm::angleAxis(std::atan2(d.x, d.z), vec3(0, 1, 0));
    object()->setRotation(slerpClamped(object()->rotation(), face, time().deltaTime() * 转向速度));
}

void 蜘蛛AI::爬行() {
    object()->setPosition(object()->position() + object()->forward() * (time().deltaTime() * 移动速度));
    设置("walk", true);
}

void 蜘蛛AI::出窝() {
    // Lets the sound play once per outing; the reset block in update rearms it.
    if (出来声音刷新) return;
    在窝里 = false;
    出来声音刷新 = true;
    if (声音播放) 声音播放->playOneShot(出来声音);
}

void 蜘蛛AI::update() {
    // Placed before the death and freeze returns, so the camera keeps turning to the spider even
    // in those states.
    if (玩家看向蜘蛛 && 摄像机) {
        const vec3 d = object()->position() - 摄像机->position();
        if (glm::length(d) > 1e-5f)
            摄像机->setRotation(slerpClamped(摄像机->rotation(), lookRotation(d), time().deltaTime() * 相机转向速度));
    }
    if (死亡) {
        if (!死亡刷新) {
            // Takes both latches so that only the first ending plays: a spider shot while frozen
            // enters this branch but starts no second sequence.
            冰冻刷新 = 死亡刷新 = true;
            if (声音播放) 声音播放->playOneShot(死亡声音);
            设置("die", true);
            startSequence(死亡动画());
        }
        return;
    }
    if (冰冻) {
        if (!冰冻刷新) {
            冰冻刷新 = 死亡刷新 = true;
            startSequence(冰冻动画());
        }
        return;
    }
    if (shown(肉) && !被关) {
        出窝();
        转向(肉->position());
        距离 = glm::distance(object()->position(), 肉->position());
        if (距离 <= kMeat) {
            设置("walk", false);
            // The meat goes 7 s after it was reached, however long the spider stands at it.
            if (!吃肉.running()) 吃肉 = startSequence(吃完肉());
        } else {
            爬行();
        }
    } else {
        if (玩家进入 && !被关 && 玩家) {
            出窝();
            距离 = glm::distance(object()->position(), 玩家->position());
            转向(玩家->position());
            // 攻击 keeps the bite from starting again on later frames. The player is marked dead at
            // once, while 死亡模块 follows 0.7 s later, after the waits of 0.2 and 0.5 s in 攻击玩家.
            if (距离 <= kBite && !攻击) {
                if (shown(手上的肉)) {
                    设置("walk", false);
                } else {
                    攻击 = true;
                    if (auto* c = 玩家->getComponent<玩家控制>()) c->死亡 = true;
                    startSequence(攻击玩家());
                }
            }
            if (距离 > kBite) 爬行();
        }
        if (玩家离开 && !被关 && 开始位置) {
            距离 = glm::distance(object()->position(), 开始位置->position());
            转向(开始位置->position());
            爬行();
            // Uses the distance from before this frame's step; the remaining 0.3 or less is closed
            // by the snap in the reset block below, in the same frame.
            if (距离 <= kHome) {
                设置("walk", false);
                刷新 = true;
            }
        }
    }
    // Stands outside the movement branches so that a request from elsewhere works in any state
    // except death and freezing, which return earlier.
    if (刷新) {
        在窝里 = true;
        出来声音刷新 = 攻击 = 玩家看向蜘蛛 = 刷新 = false;
        设置("walk", false);
        设置("attack", false);
        // With both cleared the spider stays put until the entrance volume fires again.
        玩家进入 = 玩家离开 = false;
        if (开始位置) object()->setPose(开始位置->position(), 开始位置->rotation());
    }
}

Sequence 蜘蛛AI::攻击玩家() {
    设置("walk", false);
    玩家看向蜘蛛 = true;
    co_await seconds(0.2);
    if (声音播放) 声音播放->playOneShot(咬玩家声音);
    设置("walk", true);
    设置("attack", true);
    co_await seconds(0.5);
    if (游戏控制)
        if (auto* d = 游戏控制->getComponent<玩家死亡>()) d->死亡模块();
}

Sequence 蜘蛛AI::吃完肉() {
    co_await seconds(7);
    // Hiding the meat is also what ends the meal, since update follows meat only while it is
    // shown.
    if (肉) 肉->setActive(false);
}

Sequence 蜘蛛AI::死亡动画() {
    object()->setLayer(9);
    co_await seconds(2.5);
    if (消失动画)
        if (auto* a = 消失动画->getComponent<Animation>()) a->play();
    co_await seconds(2.5);
    object()->setActive(false);
}

Sequence 蜘蛛AI::冰冻动画() {
    object()->setLayer(9);
    if (消失动画)
        if (auto* a = 消失动画->getComponent<Animation>()) a->play("冰冻动画");
    // Holds the current pose for the freeze; the object is switched off 7.5 s after the start,
    // against 5 s for a death.
    if (动画组件) 动画组件->speed = 0;
    co_await seconds(5);
    if (消失动画)
        if (auto* a = 消失动画->getComponent<Animation>()) a->play();
    co_await seconds(2.5);
    object()->setActive(false);
}

void 玩家进入触发器::onTriggerEnter(Collider& other) {
    if (!蜘蛛 || !other.object()->compareTag("Player")) return;
    蜘蛛->玩家进入 = true;
    // The two flags are kept opposite, so coming back in cancels the walk home.
    蜘蛛->玩家离开 = false;
}

void 玩家离开触发器::update() {
    // The exit volume works only during a visit: its own trigger clears 玩家进入, which disables it
    // until the player enters again.
    if (auto* c = object()->getComponent<Collider>(); c && 蜘蛛) c->setEnabled(蜘蛛->玩家进入);
}

void 玩家离开触发器::onTriggerEnter(Collider& other) {
    if (!蜘蛛 || !other.object()->compareTag("Player")) return;
    蜘蛛->玩家进入 = false;
    蜘蛛->玩家离开 = true;
}

REGISTER_COMPONENT(蜘蛛AI)
REGISTER_COMPONENT(玩家进入触发器)
REGISTER_COMPONENT(玩家离开触发器)
