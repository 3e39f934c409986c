// Morv妈AI: the spider-mother's step, sight, lean, stun, the eating and the freeze; Morv妈走路声;
// 释放Morv妈.
#include "game/enemies/spider_mother_ai.h"

#include <algorithm>
#include <cmath>

#include "engine/core/flags.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "game/ambience/chase_music.h"
#include "game/enemies/hunter.h"
#include "game/house/day_controller.h"
#include "game/player/hiding.h"
#include "game/player/player_death.h"
#include "game/state/fade.h"
#include "game/state/ref_helpers.h"
#include "game/state/settings_keys.h"
#include "game/state/texts.h"

using namespace engine;

namespace {
// Drives the spider-mother frame by frame from shared flags. While she is awake and the player
// alive, update deals with freeze and stun first, which end the frame early, and otherwise runs
// 活动: anger, turning, sight, chase or patrol, destination, then body lean. Sight refills 追击时间 and
// sets 追击玩家 for the next frame. Freeze and eating are sequences that set their blocking flag
// before the first wait, which keeps update from starting them again. Two small components at the
// end play her footsteps and release her ragdoll.
constexpr float kRushSpeed = 15, kPatrolSpeed = 3;
constexpr float kIdle = 8, kSightChase = 9, kAngerChase = 15, kAnger = 5;
constexpr float kEatRange = 3, kNear = 2;
constexpr float kStun = 3.3f;
}  // namespace

bool Morv妈AI::难度数值(int 难度, float& 发现, float& 追击) { return game::hunter::难度数值(难度, 发现, 追击); }

// The third column is the announced absence plus 3 seconds: 7.5 gives 10.5, two minutes give 123.
// A language other than 0 or 1 leaves 字幕 alone but still returns true, so the caller checks for an
// empty text.
bool Morv妈AI::冰冻字幕(int 难度, int 语言, std::string& 字幕, float& 复活) {
    struct Row {
        const char* en;
        const char* zh;
        float back;
    };
    static constexpr Row rows[] = {
        {"Spider mom is gone for about 7.5s", "蜘蛛Morv妈将要消失7.5秒", 10.5f},
        {"Spider mom is gone for about 15s", "蜘蛛Morv妈将要消失15秒", 18},
        {"Spider mom is gone for about 30s", "蜘蛛Morv妈将要消失30秒", 33},
        {"Spider mom is gone for about 1min", "蜘蛛Morv妈将要消失1分钟", 63},
        {"Spider mom is gone for about 2min", "蜘蛛Morv妈将要消失2分钟", 123},
    };
    if (难度 < 0 || 难度 > 4) return false;
    const Row& r = rows[难度];
    if (语言 == 0) 字幕 = r.en;
    else if (语言 == 1) 字幕 = r.zh;
    复活 = r.back;
    return true;
}

void Morv妈AI::awake() {
    自己 = object()->getComponent<NavMeshAgent>();
    动画组件 = object()->findChild("MomSpiderHead6");
    if (!动画组件) 动画组件 = object()->findDescendant("MomSpiderHead6");
    float s = 发现距离, c = 追击速度;
    // Only the chase speed is kept here, because 视力 reads the sight range again on each call. A
    // difficulty changed later alters her sight but not her speed.
    if (难度数值(world().settings().getInt(设置::难度), s, c)) 追击速度 = c;
}

Animation* Morv妈AI::动画() const { return 动画组件 ? 动画组件->getComponent<Animation>() : nullptr; }

void Morv妈AI::播放(const char* clip, float speed) {
    if (auto* a = 动画()) {
        a->crossFade(clip);
        a->setSpeed(clip, speed);
    }
}

void Morv妈AI::停下(bool stop) {
    if (自己 && 自己->enabled()) 自己->setStopped(stop);
}

bool Morv妈AI::站着() const { return !自己 || glm::length(自己->velocity()) == 0; }

void Morv妈AI::头部减弱() {
    if (头部 && 头部->weight >= 0) 头部->weight -= time().deltaTime();
}

void Morv妈AI::随机巡逻() {
    停下(false);
    叫一次 = false;
    移动速度 = kPatrolSpeed;
    if (auto* p = world().random().pick(巡逻点); p && *p) 目标 = *p;
}

void Morv妈AI::开局前往随机地点() {
    停下(false);
    移动速度 = kRushSpeed;
    if (auto* p = world().random().pick(开局巡逻点); p && *p) 目标 = *p;
}

void Morv妈AI::更新看向源(LookAtConstraint* 约束, Object* 目标点, float 权重) {
    if (!约束 || !目标点) return;
    if (约束->sourceCount() > 0) 约束->removeSource(0);
    约束->sources.insert(约束->sources.begin(), LookAtSource{Ref<Object>(目标点), 权重});
}

void Morv妈AI::update() {
    if (玩家) 距离 = glm::distance(玩家->position(), object()->position());
    const bool dead = 玩家死亡::玩家死亡判断;
    if (激活 && !dead) {
        if (喘息声) 喘息声->setVolume(1);
        if (!死亡受伤 && 被冰冻陷阱杀) startSequence(被冰冻陷阱冻());
        if (受伤 || 死亡受伤 || 死亡) {
            // 活动 is skipped while she is hurt and clears this latch once she recovers, so one stun
            // starts one sequence and a later stun can start another.
            if (!执行一次受伤动画) {
                执行一次受伤动画 = true;
                startSequence(Morv妈受伤());
            }
            return;
        }
        活动();
    }
    if (!激活 && !dead) {
        if (喘息声) 喘息声->setVolume(0);
        停下(true);
        播放("idle", 1);
        头部减弱();
        if (自己) 自己->speed = 0;
        // Scale zero hides her while the object stays active, so update keeps running and 活动 can
        // restore 初始大小 when she wakes.
        object()->setLocalScale(vec3(0));
    }
    if (dead) 玩家死亡反应();
}

void Morv妈AI::活动() {
    const float dt = time().deltaTime();
    // While 愤怒 stays set the 5 seconds are refilled each frame, so the countdown runs out only
    // once 愤怒 is cleared.
    if (愤怒) {
        愤怒开始计时 = true;
        愤怒时长 = kAnger;
    }
    if (愤怒开始计时) {
        可以看到玩家 = true;
        追击时间 = kAngerChase;
        追击玩家 = true;
        setActive(红眼, true);
        愤怒时长 -= dt;
        if (愤怒时长 <= 0) {
            愤怒开始计时 = false;
            setActive(红眼, false);
            愤怒 = 看见玩家 = 追击玩家 = false;
        }
    }
    玩家在身边 = 距离 <= kNear;
    执行一次受伤动画 = false;
    if (玩家在身边 && 玩家) {
        const vec3 d = 玩家->position() - object()->position();
        // A player straight above or below gives no heading, so the turn is skipped. atan2(x, z)
        // measures yaw from +z: an offset of (1, 0, 0) gives 90 degrees.
        if (d.x * d.x + d.z * d.z > 1e-8f) {
            const quat face = glm::angleAxis(std::atan2(d.x, d.z), vec3(0, 1, 0));
            object()->setRotation(slerpClamped(object()->rotation(), face, dt * 转向速度));
        }
    }
    object()->setLocalScale(初始大小);
    if (!刷新) {
        刷新 = true;
        开局前往随机地点();
    }
    视力();
    动画速度 = 移动速度 * 0.25f;
    追击动画速度 = 追击速度 * 0.25f;
    const bool standing = 站着();
    if (追击玩家) {
        追击音::被Morv妈发现 = true;
        if (头部 && 头部->weight <= 1) 头部->weight += dt;
        if (自己) 自己->speed = 追击速度;
        目标 = 玩家;
        if (standing) 播放("idle", 1);
        else {
            待机时间 = 0;
            播放("walk", 追击动画速度);
        }
        // 追击时间 drops only in frames without sight. Outside anger she gives up 9 seconds after the
        // last sighting, stops, and after 8 idle seconds walks to a patrol point.
        if (追击时间 <= 0) {
            追击玩家 = false;
            待机时间 = 0;
            停下(true);
            追击音::被Morv妈发现 = false;
        }
    } else {
        头部减弱();
        if (自己) 自己->speed = 移动速度;
        if (standing) {
            待机时间 += dt;
            播放("idle", 1);
            if (摄像机) 摄像机->object()->setActive(true);
            可以看到玩家 = true;
            if (待机时间 >= kIdle) 随机巡逻();
        } else {
            待机时间 = 0;
            播放("walk", 动画速度);
        }
    }
    if (看见玩家) {
        停下(false);
        追击时间 = kSightChase;
        追击玩家 = true;
        if (!叫一次) {
            叫一次 = true;
            if (叫声) 叫声->play();
        }
        if (距离 <= kEatRange) startSequence(玩家被吃());
    } else {
        追击时间 -= dt;
    }
    if (自己 && 自己->enabled() && 目标) 自己->setDestination(目标->position());
    倾斜身体();
}

// Runs every frame while the player is dead. 随机巡逻 releases the stop and raises 移动速度, yet the
// agent's own speed stays 0, because only 活动 copies 移动速度 into it.
void Morv妈AI::玩家死亡反应() {
    if (自己) 自己->speed = 0;
    停下(true);
    追击音::被Morv妈发现 = false;
    追击时间 = -1;
    叫一次 = 可以看到玩家 = 追击玩家 = false;
    随机巡逻();
    if (拾取) 拾取->丢弃();
}

void Morv妈AI::视力() {
    float s = 发现距离, c = 0;
    if (难度数值(world().settings().getInt(设置::难度), s, c)) 发现距离 = s;
    game::hunter::视力(world(), 摄像机.get(), 玩家相机.get(), 发现距离, 看见玩家, 可以看到玩家);
}

// The double cross product removes the part of forward that lies along n. Forward (0, 0, 1) on a
// slope with n (0, 0.7, 0.7) gives about (0, -0.5, 0.5), pointing downhill. Forward must not be
// parallel to n, or the result is zero.
quat Morv妈AI::贴地方向(vec3 n) const {
    const vec3 along = glm::cross(n, glm::cross(object()->forward(), n));
    return lookRotation(along, n);
}

void Morv妈AI::倾斜身体() {
    auto* physics = world().subsystem<Physics>();
    if (!physics) return;
    const float dt = time().deltaTime();
    const vec3 down = -object()->up();
    RaycastHit hit;
    if (!physics->raycast(object()->position() + object()->up(), down, 4, &hit)) return;
    if (!hit.object->compareTag("golv")) return;
    if (获取延迟 > 0.5f) 下一帧法线方向 = 贴地方向(hit.normal);
    获取延迟 += dt;
    const vec3 e = quatToEuler(下一帧法线方向);
    // Angles near 360 are small tilts the other way.
    const float pitch = e.x > 180 ? e.x - 360 : e.x, roll = e.z > 180 ? e.z - 360 : e.z;
    // On a tilt 平滑 climbs to 1 in half a second; on level floor it falls over one second and holds
    // 获取延迟 at 0. That keeps 法线方向 at the last slope while the body swings back upright.
    if (pitch * pitch + roll * roll >= 1e-10f) {
        if (平滑 <= 1) 平滑 += 2 * dt;
    } else if (平滑 >= 0) {
        平滑 -= dt;
        获取延迟 = 0;
    }
    if (动画组件) {
        const float t = std::clamp(平滑, 0.0f, 1.0f);
        // A quaternion and its negative are the same rotation; picking the sign nearer to the
        // current one makes the blend go the short way.
        quat blend = glm::normalize(
            glm::lerp(object()->rotation(), glm::dot(object()->rotation(), 法线方向) < 0 ? -法线方向 : 法线方向, t));
        动画组件->setRotation(blend);
    }
    if (获取延迟 > 1) 法线方向 = 贴地方向(hit.normal);
}

Sequence Morv妈AI::Morv妈受伤() {
    // With 目标 on the player, 活动 sends her toward him after the stun even without a sighting.
    目标 = 玩家;
    if (头部) 头部->constraintActive = false;
    if (受伤叫声) 受伤叫声->play();
    停下(true);
    播放("gethit", 1);
    co_await seconds(kStun);
    停下(false);
    受伤 = false;
    if (头部) 头部->constraintActive = true;
}

Sequence Morv妈AI::玩家被吃() {
    if (自己) 自己->speed = 0;
    停下(true);
    玩家死亡::玩家死亡判断 = true;
    播放("eat", 0.6f);
    setActive(玩家被吃相机, true);
    setActive(玩家, false);
    if (手上的物品) 手上的物品->摄像机 = 玩家被吃相机;
    更新看向源(头部, 玩家被吃相机, 1);
    if (头部) 头部->weight = 1;
    if (被吃音效) 被吃音效->play();
    co_await seconds(5);
    startSequence(淡入模块(黑幕, 1));
    co_await seconds(2);
    if (Object* ctl = world().find("游戏控制.2"))
        if (auto* day = ctl->getComponent<开始新一天>()) day->startSequence(day->新一天());
}

Sequence Morv妈AI::被冰冻陷阱冻() {
    停下(true);
    if (自己) 自己->speed = 0;
    if (叫声) 叫声->play();
    愤怒 = 愤怒开始计时 = false;
    auto& s = world().settings();
    std::string text;
    if (冰冻字幕(s.getInt(设置::难度), s.getInt(设置::语言), text, 复活时间) && 死亡字幕 && !text.empty())
        死亡字幕->setText(text);
    复活一次 = false;
    // 随机巡逻 releases the agent, which is why 停下(true) is repeated further down.
    随机巡逻();
    if (头部) {
        头部->constraintActive = false;
        头部->weight = 0;
    }
    追击玩家 = false;
    追击音::被Morv妈发现 = false;
    追击时间 = 15;
    待机时间 = 0;
    死亡受伤 = 死亡 = true;
    播放("gethit", 1);
    停下(true);
    Animation* body = 身体 ? 身体->getComponent<Animation>() : nullptr;
    if (body) body->play("冰冻动画");
    co_await seconds(3);
    if (body) body->play("奶奶溶解");
    co_await seconds(3);
    if (body) body->play("解冻");
    // 停下 and the destination step in 活动 leave a disabled agent alone, so neither steers her at
    // 等待位置. The move comes 6 seconds in, and the caption clears at 14.
    if (自己) 自己->setEnabled(false);
    object()->setPosition(等待位置);
    co_await seconds(3);
    if (body) body->play("奶奶出现");
    播放("idle", 1);
    co_await seconds(5);
    if (死亡字幕) 死亡字幕->setText("");
}

Sequence Morv妈AI::淡入模块(Ref<FadePanel> 面板, float 速率) { co_await game::淡变(time(), 面板, 0, 1, 速率); }

void Morv妈走路声::脚步声() {
    auto* src = object()->getComponent<AudioSource>();
    if (auto* clip = world().random().pick(Morv妈脚步声); clip && src) src->playOneShot(*clip);
}

void 释放Morv妈::awake() {
    for (auto* part : {&Morv妈左大腿, &Morv妈右大腿, &Morv妈左小腿, &Morv妈右小腿, &Morv妈身体, &Morv妈左大臂, &Morv妈右大臂,
                       &Morv妈左小臂, &Morv妈右小臂, &Morv妈整体})
        if (*part)
            if (auto* body = (*part)->getComponent<Rigidbody>()) body->isKinematic = false;
}

void 释放Morv妈::update() {
    if (!玩家) return;
    玩家距离 = glm::distance(object()->position(), 玩家->position());
    // 开始爬行 latches, so at 20 units the body is hidden and the crawl plays once, even if the player
    // comes back.
    if (玩家距离 >= 20 && !开始爬行) {
        setActive(Morv妈尸体, false);
        开始爬行 = true;
        if (Morv妈爬行) Morv妈爬行->play();
    }
}

REGISTER_COMPONENT(Morv妈AI)
REGISTER_COMPONENT(Morv妈走路声)
REGISTER_COMPONENT(释放Morv妈)
REGISTER_FLAGS(Morv妈AI, 激活)
