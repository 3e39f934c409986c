// 骷髅AI: disguises, the poison and its recharge, sight through the worn form's eyes, the chase
// and search, doors and the spray; 骷髅触发器.
#include "game/enemies/skeleton_ai.h"

#include <algorithm>

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "game/ambience/chase_music.h"
#include "game/enemies/hunter.h"
#include "game/enemies/spider_mother_ai.h"
#include "game/player/hiding.h"
#include "game/state/fade.h"
#include "game/state/ref_helpers.h"
#include "game/state/settings_keys.h"

using namespace engine;

namespace {
// Each frame updates the disguise, the visible figure and the doors, then takes one of two paths.
// Without poison the skeleton is blind and only patrols while the recharge runs; with it, sight
// leads to a chase, a search and back to patrol. Both paths end in finish(), which sends the agent
// to 目标, a target shared by patrol and chase. A spray clears 有毒液 and so puts the following frames
// on the recharge path.
constexpr float kPatrol = 2.3f, kIdle = 8, kChaseRefill = 8, kSearch = 8;
constexpr float kRecharge = 25, kDisguiseAfter = 30, kSprayRange = 3, kSprayStand = 5;

engine::ParticleSystem* particles(const Ref<Object>& o) {
    return o ? o->getComponentInChildren<engine::ParticleSystem>() : nullptr;
}
void crossFade(const Ref<Object>& o, const char* clip, float speed) {
    if (!o) return;
    if (auto* a = o->getComponent<Animation>()) {
        a->crossFade(clip);
        a->setSpeed(clip, speed);
    }
}
}  // namespace

// Out of the game, the skeleton is not in the house at all (the day controller only switches its
// behaviour, which would leave its figure standing).
void 骷髅AI::awake() {
    if (world().settings().getInt(设置::骷髅) != 1) object()->setActive(false);
}

void 骷髅AI::start() {
    auto& s = world().settings();
    const int g = s.getInt(设置::奶奶), p = s.getInt(设置::爷爷);
    setActive(扫帚, g == 2);
    setActive(棍子, g == 1);
    setActive(猎枪, p == 2);
    setActive(拐杖, p == 1);
    float sight = 发现距离, chase = 追击速度;
    // The locals start with the scene's values and are copied back only on success, so without a
    // difficulty entry the configured sight and chase speed stand.
    if (Morv妈AI::难度数值(s.getInt(设置::难度), sight, chase)) {
        发现距离 = sight;
        追击速度 = chase;
    }
    剔除图层 = everyLayerExcept({3, 5, 7, 8, 13});
    随机巡逻();
}

void 骷髅AI::停下(bool stop) {
    if (AI组件 && AI组件->enabled()) AI组件->setStopped(stop);
}

// Also the way out of a search or a spray: it releases the stopped agent and restores the walking
// speed that 喷毒 set to 0.
void 骷髅AI::随机巡逻() {
    停下(false);
    移动速度 = kPatrol;
    if (auto* p = world().random().pick(巡逻点); p && *p) 目标 = *p;
}

void 骷髅AI::说话(std::vector<AssetRef<AudioClip>>& 列表, AudioSource* 来源) {
    if (!来源) return;
    if (auto* clip = world().random().pick(列表)) 来源->playOneShot(*clip);
}

void 骷髅AI::换装效果() {
    if (auto* p = particles(伪装烟雾)) p->play();
    if (伪装声) 伪装声->play();
}

void 骷髅AI::伪装() {
    // Set before a form is chosen, so that with both settings at 0 the timer in update still stops
    // and this does not run again every frame.
    在伪装 = true;
    auto& s = world().settings();
    const bool g = s.getInt(设置::奶奶) != 0, p = s.getInt(设置::爷爷) != 0;
    int form = 0;
    if (g && p) form = world().random().range(1, 3);
    else if (p) form = 2;
    else if (g) form = 1;
    if (form == 0) return;
    伪装奶奶 = form == 1;
    伪装爷爷 = form == 2;
    不伪装 = false;
    换装效果();
}

void 骷髅AI::卸下伪装() {
    伪装奶奶 = 伪装爷爷 = false;
    不伪装 = true;
    换装效果();
}

// 卸下伪装 changes only the look. Clearing the timer and 在伪装 as well is what makes update count a
// fresh 30 s to the next disguise.
void 骷髅AI::被枪打() {
    卸下伪装();
    伪装倒计时 = 0;
    在伪装 = false;
}

void 骷髅AI::头部减弱() {
    for (LookAtConstraint* h : {奶奶头部.get(), 爷爷头部.get()}) {
        // Weight falls by 1 per second, so 0.7 fades out in about 0.7 s. The last step usually
        // lands just below zero, and this test then skips the head until a chase raises it again.
        if (!h || h->weight < 0) continue;
        h->weight -= time().deltaTime();
        if (h->weight <= 0) h->constraintActive = false;
    }
}

void 骷髅AI::走路动画() {
    待机时间 = 0;
    crossFade(奶奶, "Walk", 伪装速度);
    crossFade(爷爷, "walk", 伪装速度);
    // Climbs by 8 per second without overshooting: with 比例 at 0.4, a patrol speed of 2.3 gives a
    // goal of 0.92, reached from 0 in about 0.12 s.
    if (播放速度 < 动画速度) 播放速度 = std::min(播放速度 + 8 * time().deltaTime(), 动画速度);
}

void 骷髅AI::站立动画() {
    crossFade(奶奶, "idle", 1);
    crossFade(爷爷, "idle", 1);
    if (播放速度 > 0) 播放速度 = std::max(播放速度 - 8 * time().deltaTime(), 0.0f);
}

void 骷髅AI::待机计时() {
    // Waiting at a door does not count as idling, otherwise a slow door could make it choose
    // another point. The timer is cleared by 走路动画, not here, so if a new target fails to get it
    // moving, another is picked on the next frame.
    if (!看到门) 待机时间 += time().deltaTime();
    if (待机时间 >= kIdle) 随机巡逻();
}

// Keeps the agent, the disguise clips and the skeleton's own animation in step from one number:
// 2.3 gives a clip speed of about 0.77 and, with 比例 at 0.4, an animator goal of 0.92.
void 骷髅AI::速度(float v) {
    if (AI组件) AI组件->speed = v;
    伪装速度 = v / 3;
    动画速度 = v * 比例;
}

void 骷髅AI::update() {
    const float dt = time().deltaTime();
    if (!在伪装) {
        伪装倒计时 += dt;
        if (伪装倒计时 >= kDisguiseAfter) 伪装();
    }
    // 伪装 and 卸下伪装 only set flags; the figures are switched here, after the timer, so a disguise
    // taken this frame shows at once.
    setActive(骷髅, 不伪装);
    setActive(爷爷, 伪装爷爷);
    setActive(奶奶, 伪装奶奶);
    开门();
    const float m = AI组件 ? glm::length(AI组件->velocity()) : 0;
    if (骷髅) {
        // Pins the figure to the object the agent moves, undoing any local shift since the last
        // frame.
        骷髅->setLocalPosition(vec3(0));
        骷髅->setLocalRotation(quat(1, 0, 0, 0));
    }
    if (玩家) 距离玩家 = glm::distance(玩家->position(), object()->position());
    Animator* animator = 骷髅 ? 骷髅->getComponent<Animator>() : nullptr;
    auto finish = [&] {
        if (animator) animator->setFloat("Speed", 播放速度);
        if (AI组件 && AI组件->enabled() && 目标) AI组件->setDestination(目标->position());
    };

    if (!有毒液) {
        准备毒液倒计时 += dt;
        if (准备毒液倒计时 >= kRecharge) {
            有毒液 = true;
            准备毒液倒计时 = 0;
        }
        // Drops any sighting left from before the spray. 追击玩家 is left alone, so a chase cut off by
        // the spray goes on with its remaining time once the poison is back.
        看见玩家 = false;
        速度(移动速度);
        头部减弱();
        if (m > 0) 走路动画();
        else {
            站立动画();
            待机计时();
        }
        finish();
        return;
    }

    // Comes before the branches and the spray test, which all read 看见玩家. The camera follows the
    // form being worn.
    骷髅视力(不伪装 ? 摄像机.get() : 伪装奶奶 ? 奶奶摄像机.get() : 爷爷摄像机.get());

    if (追击玩家) {
        速度(追击速度);
        目标 = 玩家;
        if (追击时间 >= 0) {
            追击音::被敌人发现 = true;
            for (LookAtConstraint* h : {奶奶头部.get(), 爷爷头部.get()})
                if (h) {
                    h->constraintActive = true;
                    if (h->weight <= 0.7f) h->weight += dt;
                }
            // The refill of 追击时间 comes further down, so when the timer is already below zero a new
            // sighting frees the agent only on the next frame.
            if (看见玩家) 停下(false);
        } else {
            头部减弱();
        }
        if (看见玩家) {
            执行一次 = false;
            搜索时间 = 0;
            追击时间 = kChaseRefill;
        } else {
            // After the last sighting the chase runs on for 8 s towards the player's real
            // position, then it stands and looks around for 8 s, so it gives up after about 16 s.
            追击时间 -= dt;
            if (追击时间 <= 0) {
                // The music flag is static, so it is cleared once per lost chase instead of on
                // each frame of the search, which would overwrite a value set elsewhere.
                if (!执行一次) {
                    执行一次 = true;
                    追击音::被敌人发现 = false;
                }
                停下(true);
                搜索时间 += dt;
                crossFade(奶奶, "Look", 1);
                crossFade(爷爷, "Look", 1);
                if (搜索时间 >= kSearch) {
                    搜索时间 = 0;
                    追击玩家 = false;
                    if (伪装奶奶) 说话(奶奶语言, 奶奶说话.get());
                    if (伪装爷爷) 说话(爷爷语言, 爷爷说话.get());
                    爷爷看见玩家说话 = false;
                    随机巡逻();
                }
            }
        }
        if (m > 0) 走路动画();
        else 站立动画();
    } else {
        速度(移动速度);
        头部减弱();
        if (看见玩家) {
            追击玩家 = true;
            // Stays set until a search gives up, which limits the grandfather to one chase line
            // per chase.
            if (!爷爷看见玩家说话) {
                爷爷看见玩家说话 = true;
                if (伪装爷爷) 说话(爷爷追击语言, 爷爷说话.get());
            }
        }
        if (m > 0) 走路动画();
        else {
            站立动画();
            待机计时();
        }
    }
    finish();
    if (距离玩家 <= kSprayRange && 看见玩家) {
        startSequence(喷毒());
        // Cleared in the same frame, so the next update goes to the recharge path and cannot start
        // a second spray.
        有毒液 = false;
    }
}

void 骷髅AI::骷髅视力(Camera* 眼睛) { game::hunter::视力(world(), 眼睛, 玩家相机.get(), 发现距离, 看见玩家); }

// Its sauna door opens on the clip alone (it does not tell the player's door controller).
void 骷髅AI::开门() {
    // The shared door code gets this skeleton's timers and flags, plus 停下 as a callback for
    // halting its agent.
    game::hunter::开门(world(), time().deltaTime(), 看门位置.get(), 剔除图层,
                       {开门时间, 开锁时间, 看到门, 看到锁门, 离开门, 停止开门, 门},
                       {.开门声 = &开门声, .停下 = [this](bool stop) { 停下(stop); }});
}

Sequence 骷髅AI::喷毒() {
    追击音::被敌人发现 = false;
    if (!不伪装) 卸下伪装();
    if (骷髅声音) 骷髅声音->play();
    if (auto* p = particles(骷髅毒液)) p->play();
    startSequence(淡入模块(毒液屏幕, 4));
    // The recharge path passes this value to 速度 every frame, which holds the skeleton in place
    // until 随机巡逻 restores it 5 s later.
    移动速度 = 0;
    co_await seconds(kSprayStand);
    随机巡逻();
    // Restarted after the stand, so the next disguise comes about 35 s after the spray began,
    // while the 25 s recharge already counts from the spray itself.
    伪装倒计时 = 0;
    在伪装 = false;
    startSequence(淡出模块(毒液屏幕, 0.4f));
}

Sequence 骷髅AI::淡入模块(Ref<FadePanel> 面板, float 速率) { co_await game::淡变(time(), 面板, 0, 1, 速率); }

Sequence 骷髅AI::淡出模块(Ref<FadePanel> 面板, float 速率) { co_await game::淡变(time(), 面板, 1, 0, 速率); }

void 骷髅触发器::onTriggerEnter(Collider& other) {
    if (!other.object()->compareTag("Player") || !骷髅头) return;
    // Hands the skull over to physics; later passes change nothing more.
    if (auto* b = 骷髅头->getComponent<Rigidbody>()) b->isKinematic = false;
}

REGISTER_COMPONENT(骷髅AI)
REGISTER_COMPONENT(骷髅触发器)
