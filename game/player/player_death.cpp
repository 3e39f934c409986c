// 玩家死亡: wounds and death of the player. 主角尸体施力: the corpse's one push. 尸体视线: its eyes.
#include "game/player/player_death.h"

#include "engine/anim/animation.h"
#include "engine/core/flags.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "game/house/day_controller.h"
#include "game/items/hand_item.h"
#include "game/items/pickup.h"
#include "game/player/player_control.h"
#include "game/state/ref_helpers.h"
#include "game/state/settings_keys.h"

using engine::Object;
using engine::Ref;
using engine::Sequence;


void 玩家死亡::awake() {
    玩家死亡判断 = false;
    色差来源 = 视野;
}

engine::ChromaticAberration* 玩家死亡::色差效果() const {
    return 色差来源 ? 色差来源->profile.tryGet<engine::ChromaticAberration>() : nullptr;
}

void 玩家死亡::摔死模块() {
    if (玩家死亡判断) return;
    if (摔死音频) 摔死音频->play();
    死亡模块();
}

// A player already dead, being taken or still waking up cannot die again: the ghost girl's stare
// went on through the wake-up, and a second death there drew the ending while the day was played.
void 玩家死亡::死亡模块() {
    if (玩家死亡判断) return;
    if (掉落音频) 掉落音频->setVolume(0);
    if (auto* control = 玩家 ? 玩家->getComponent<玩家控制>() : nullptr) control->下落音频音量 = 0;
    startSequence(死亡延迟());
}

Sequence 玩家死亡::死亡延迟() {
    玩家死亡判断 = true;
    engine::logInfo("执行一次");
    auto* pickup = 拾取 ? 拾取->getComponent<::拾取>() : nullptr;
    if (pickup) pickup->丢弃();
    if (玩家) {
        const engine::vec3 at = 玩家->position();
        const engine::quat turn = 玩家->rotation();
        玩家->setActive(false);
        if (玩家尸体) world().instantiate(*玩家尸体, at, turn);
    }
    // The hand rig watches from the corpse's eyes until the morning hands it back.
    if (auto* hand = 手上的物品 ? 手上的物品->getComponent<::手上的物品>() : nullptr)
        if (Object* eyes = world().find("玩家眼睛")) hand->摄像机.reset(eyes);
    if (pickup) {
        if (pickup->E) pickup->E->setActive(false);
        setText(pickup->需求, "");
        setText(pickup->物品名字, "");
    }
    co_await engine::seconds(3);
    engine::logInfo("进入新一天执行一次");
    if (auto* day = object()->getComponent<开始新一天>()) day->startSequence(day->新一天());
}

bool 玩家死亡::闪红() {
    const engine::Settings& s = world().settings();
    const float before = 血幕 ? 血幕->alpha() : 1.0f;
    // Switched off, the blood stays away and the hit is still a hit.
    if (血幕 && 设置::读整数(s, 设置::屏幕血迹) != 0) 血幕->setAlpha(1);
    if (auto* a = 玩家摄像头动画 ? 玩家摄像头动画->getComponent<engine::Animation>() : nullptr; a && 设置::读整数(s, 设置::镜头震动) != 0)
        a->play("playerHurt");
    return before == 0.0f;
}

Sequence 玩家死亡::受伤延迟() {
    if (闪红()) startSequence(淡出模块(血幕, 5));
    co_return;
}

Sequence 玩家死亡::被老鼠咬延迟() {
    if (auto* ca = 色差效果()) ca->intensity = 1;
    if (闪红()) {
        startSequence(淡出模块(血幕, 5));
        startSequence(被老鼠咬淡出模块(色差来源, 5));
    }
    co_return;
}

Sequence 玩家死亡::淡出模块(Ref<engine::FadePanel> 面板, float 时长) {
    while (面板) {
        if (面板->alpha() > 0) {
            面板->setAlpha(面板->alpha() - time().deltaTime() / 时长);
            co_await engine::nextFrame();
        } else {
            面板->setAlpha(0);
            co_return;
        }
    }
}

Sequence 玩家死亡::被老鼠咬淡出模块(Ref<engine::PostProcessVolume> 设置, float 时长) {
    while (设置) {
        auto* ca = 设置->profile.tryGet<engine::ChromaticAberration>();
        if (!ca) co_return;
        if (ca->intensity > 0) {
            ca->intensity -= time().deltaTime() / 时长;
            co_await engine::nextFrame();
        } else {
            ca->intensity = 0;
            co_return;
        }
    }
}

void 尸体视线::lateUpdate() {
    const engine::vec3 eyes = object()->position();
    Object* nearest = nullptr;
    float best = 视线距离 * 视线距离;
    for (const char* tag : {"奶奶", "爷爷", "spiderMom", "骷髅"})
        for (Object* h : world().findAllWithTag(tag)) {
            const engine::vec3 d = h->position() - eyes;
            const float d2 = glm::dot(d, d);
            if (d2 < best) {
                best = d2;
                nearest = h;
            }
        }
    // Her face, about head height above where she stands; with nobody near, the ceiling.
    const engine::vec3 target = nearest ? nearest->position() + engine::vec3(0, 1.5f, 0) : eyes + engine::vec3(0.3f, 4, 0.3f);
    if (glm::length(target - eyes) > 0.05f) object()->lookAt(target);
}

void 主角尸体施力::awake() {
    if (已施力) return;
    已施力 = true;
    if (auto* body = object()->getComponent<engine::Rigidbody>()) body->addRelativeForce(engine::vec3(500, 0, 0));
}

REGISTER_COMPONENT(玩家死亡)
REGISTER_COMPONENT(主角尸体施力)
REGISTER_COMPONENT(尸体视线)
REGISTER_FLAGS(玩家死亡, 玩家死亡判断)
