/*
 * Shared mechanics for the hunters, written as free functions with no state of their own: timers,
 * flags and handles belong to the caller and are changed through references. Some functions
 * advance by one frame and expect to be called repeatedly with dt, such as the door probe, the
 * sight test and the absence countdown. Others are sequences that wait between steps, such as the
 * blow, the crawl and the fall. The catch also writes static flags of the hiding and death
 * components, so its effects reach beyond the hunter that started it.
 */
#include "game/enemies/hunter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/anim/animation.h"
#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "engine/nav/nav_obstacle.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "game/fixtures/door_controller.h"
#include "game/fixtures/door_state.h"
#include "game/house/day_controller.h"
#include "game/player/hiding.h"
#include "game/player/player_control.h"
#include "game/player/player_death.h"
#include "game/state/ref_helpers.h"
#include "game/state/settings_keys.h"
#include "game/state/texts.h"

using namespace engine;

namespace game::hunter {

namespace {
constexpr float kDoorWait = 2;
constexpr float kUnlockMark = 2, kUnlockDone = 4;
constexpr float kProbeLength = 2;
constexpr const char* kUnlocking = "正在准备开后院门";

// The door's clips live on the door or on the object carrying its state.
Animation* doorAnimation(Object* d, 门状态刷新* state) {
    auto* anim = d->getComponent<Animation>();
    if (!anim && state) anim = state->object()->getComponent<Animation>();
    return anim;
}

// The 离开门 flag makes the release happen once per door, so a stop ordered elsewhere is not undone
// on each frame without a door.
void walkOn(门状态& s, const 开门方式& how) {
    if (!s.离开门) {
        s.离开门 = true;
        how.停下(false);
    }
}

// Waiting before a closed door; true when the wait is over and it should open.
bool waitAtDoor(门状态& s, const 开门方式& how, float dt) {
    // Rearms walkOn, which will then release the hunter if the door leaves the probe before the
    // wait is over.
    s.离开门 = false;
    s.看到门 = true;
    how.停下(true);
    s.开门时间 += dt;
    if (s.开门时间 < kDoorWait) return false;
    s.开门时间 = 0;
    return true;
}
}  // namespace

bool 难度数值(int 难度, float& 发现, float& 追击) {
    static constexpr float sight[] = {900, 700, 500, 300, 150};
    static constexpr float speed[] = {9, 7, 5, 4.3f, 3};
    if (难度 < 0 || 难度 > 4) return false;
    发现 = sight[难度];
    追击 = speed[难度];
    return true;
}

// A difficulty outside 0..4 writes nothing, so s still holds `current`. The chase speed lands in c
// and is dropped.
float 难度视距(World& w, float current) {
    float s = current, c = 0;
    难度数值(w.settings().getInt(设置::难度), s, c);
    return s;
}

void 开门(World& w, float dt, Object* 看门位置, int 图层, 门状态 s, const 开门方式& how) {
    auto* physics = w.subsystem<Physics>();
    if (!看门位置 || !physics) return;
    RaycastHit hit;
    if (!physics->raycast(看门位置->position(), 看门位置->forward(), kProbeLength, &hit, 图层)) {
        s.看到门 = s.看到锁门 = false;
        s.开门时间 = 0;
        walkOn(s, how);
        return;
    }
    Object* d = hit.object;
    // Kept in the hunter's own field because the unlocking steps below retag and open the door
    // through it.
    s.门 = d;
    auto* state = d->getComponentInParent<门状态刷新>();
    Animation* anim = doorAnimation(d, state);
    const std::string& tag = d->tag();
    if (tag == "innerdoorClosed" || tag == "smalldoorClosed" || tag == "garde1Closed") {
        if (waitAtDoor(s, how, dt)) {
            if (anim && state) anim->play(state->开门动画);
            how.停下(false);
        }
    } else if (tag == "innerdoorLocked") {
        how.停下(true);
        s.离开门 = false;
        s.看到锁门 = true;
        // With 锁门只响一次, 准备打开锁门 doubles as the "already rattled" mark and blocks a replay until the
        // unlocking clears it. Without it the clip is asked for each frame until 停止开门 is set at 2
        // s.
        if (!s.停止开门 && state && !(how.锁门只响一次 && state->准备打开锁门)) {
            if (anim) anim->play(state->锁门动画);
            state->准备打开锁门 = true;
        }
    } else if (tag == "桑拿房关门") {
        if (waitAtDoor(s, how, dt)) {
            if (anim) anim->play("InnerdoorOpen");
            if (auto* src = d->getComponent<AudioSource>(); src && how.开门声) src->playOneShot(*how.开门声);
            // Without its closed tag the door no longer matches this branch, so the next probe
            // cannot start the wait and the clip again.
            d->setTag("Untagged");
            how.停下(false);
            if (how.桑拿房门打开) how.桑拿房门打开();
        }
    } else if (!s.看到锁门) {
        s.开锁时间 = s.开门时间 = 0;
        s.停止开门 = s.看到门 = s.看到锁门 = false;
        walkOn(s, how);
    }

    if (!s.看到锁门) return;
    how.停下(true);
    s.开锁时间 += dt;
    // The clock runs across frames: at 2 s the door gets the kUnlocking tag, at 4 s it opens. That
    // tag matches none of the branches above, and 看到锁门, still set, keeps the last branch from
    // resetting the clock halfway.
    if (s.开锁时间 >= kUnlockMark) {
        s.停止开门 = true;
        if (s.门) s.门->setTag(kUnlocking);
    }
    if (s.开锁时间 >= kUnlockDone) {
        s.看到锁门 = s.停止开门 = false;
        how.停下(false);
        if (s.门 && s.门->tag() == kUnlocking) {
            s.门->setTag("Untagged");
            auto* st = s.门->getComponentInParent<门状态刷新>();
            Animation* a = doorAnimation(s.门.get(), st);
            if (a && st) a->play(st->开门动画);
            if (st) st->准备打开锁门 = false;
        }
        s.开锁时间 = 0;
    }
}

void 桑拿房门已开(Object* 桑拿房门, 玩家开关门* doors) {
    if (!桑拿房门) return;
    桑拿房门->setTag("桑拿房开门");
    if (auto* obs = 桑拿房门->getComponent<NavMeshObstacle>()) obs->setCarving(true);
    if (doors) doors->桑拿房门打开 = true;
}

// The plank turns non-kinematic so physics can drop it, while the door turns kinematic so that its
// clip alone moves it. Disabling the obstacle stops the door from blocking the navigation mesh.
void 桑拿房门被毁(Object* 木板, Object* 门, const AssetRef<AudioClip>& 被毁声) {
    ::玩家开关门::桑拿房被损坏 = true;
    if (木板) {
        木板->setTag("Untagged");
        if (auto* b = 木板->getComponent<Rigidbody>()) b->isKinematic = false;
        木板->setLayer(8);
    }
    if (门) {
        门->setTag("Untagged");
        if (auto* b = 门->getComponent<Rigidbody>()) b->isKinematic = true;
        门->setLayer(8);
        if (auto* a = 门->getComponent<Animation>()) a->play("损坏");
        if (auto* obs = 门->getComponent<NavMeshObstacle>()) obs->setEnabled(false);
        if (auto* src = 门->getComponent<AudioSource>()) src->playOneShot(被毁声);
    }
}

void 视力(World& w, Camera* 眼睛, Object* 玩家相机, float 发现距离, bool& 看见玩家, bool 可以看到) {
    auto* physics = w.subsystem<Physics>();
    if (!眼睛 || !玩家相机 || !physics) return;
    const vec3 eye = 眼睛->object()->position();
    const vec3 target = 玩家相机->position();
    const vec3 v = 眼睛->worldToViewportPoint(target);
    RaycastHit hit;
    if (!physics->linecast(eye, target, &hit)) return;
    const vec3 d = target - eye;
    // The range is compared with the squared distance, so 300 reaches about 17.3 units. Viewport x
    // and y between 0 and 1 lie inside the picture, and z above 0 means in front of the eye. The
    // hit is matched by object name, so the camera object needs something the line can hit.
    const bool sees = hit.object->name() == 玩家相机->name() && 可以看到 && glm::dot(d, d) < 发现距离 && v.x > 0 && v.x < 1 &&
                      v.y > 0 && v.y < 1 && v.z > 0;
    if (!sees) 看见玩家 = false;
    else if (!躲藏模块::躲藏) 看见玩家 = true;
}

void 开始缺席(World& w, const 缺席& row, float& 复活时间, Text* 字幕) {
    复活时间 = row.秒;
    if (字幕)
        if (auto t = game::按语言(w.settings(), {row.英文, row.中文})) 字幕->text = std::string(*t);
}

// Handles are taken by value because the sequence outlives the call, and the subtitle is tested
// again after the waits. A bolt or freeze clears the message 8 s after the start, the other case
// after 5 s.
Sequence 倒下(倒法 how, Ref<Object> 身体, std::function<void(bool)> 消失, Ref<Text> 字幕) {
    const bool frozen = how == 倒法::冰冻;
    if (frozen) playClip(身体.get(), "冰冻动画");
    if (how != 倒法::立刻) co_await seconds(3);
    if (frozen) playClip(身体.get(), "解冻");
    消失(frozen);
    co_await seconds(5);
    if (字幕) 字幕->text.clear();
}

void 缺席倒数(World& w, float dt, 缺席状态 s, void (*消去)(Object*, 遗体), const std::function<void()>& 复活) {
    s.复活时间 -= dt;
    // 复活一次 limits this to one run. With an absence of 10.5 s the remains start to vanish after 7.5
    // s. If none of the three flags is set, the remains stay unchanged until the return.
    if ((s.被枪杀 || s.被弩扎 || s.被冰冻陷阱杀) && s.复活时间 <= 3 && !s.复活一次) {
        s.复活一次 = true;
        if (Object* body = s.自己的尸体.get()) 消去(body, s.被枪杀 || s.被弩扎 ? 遗体::尸体 : 遗体::冰雕);
    }
    if (s.复活时间 <= 0) {
        // The handle is copied first, so the right body is destroyed even if 复活 changes the field.
        // The clock is not reset here: another call at or below zero would run 复活 again.
        Ref<Object> corpse = s.自己的尸体;
        复活();
        if (corpse) w.destroy(corpse.get());
    }
}

void 播放(Animation* a, const char* clip, float speed) {
    if (!a) return;
    a->crossFade(clip);
    a->setSpeed(clip, speed);
}

void 转向(Object* who, vec3 toward, float blend) {
    if (!who) return;
    const vec3 d = toward - who->position();
    // A target almost straight above or below gives no heading, so the rotation stays as it is.
    if (d.x * d.x + d.z * d.z < 1e-8f) return;
    // Zero degrees faces +z: an offset of (1, 0, 0) gives atan2(1, 0), a turn of 90 degrees.
    const quat target = glm::angleAxis(std::atan2(d.x, d.z), vec3(0, 1, 0));
    who->setRotation(glm::slerp(who->rotation(), target, std::clamp(blend, 0.0f, 1.0f)));
}

void 头部增强(LookAtConstraint* 头部, float dt) {
    if (!头部) return;
    头部->constraintActive = true;
    if (头部->weight <= 0.7f) 头部->weight += dt;
}
void 头部减弱(LookAtConstraint* 头部, float dt) {
    if (!头部) return;
    // The weight may end one step below zero, and the constraint is switched off in that same
    // frame. From 0.7 the fade takes about 0.7 s.
    if (头部->weight >= 0) 头部->weight -= dt;
    if (头部->weight <= 0) 头部->constraintActive = false;
}

// 攻击执行一次 lets repeated calls through only once, until a respawn clears it. The struct c holds
// references into the hunter, so the hunter must outlive the sequence.
Sequence 打玩家(World& w, 抓捕 c, const char* 动画, Ref<AudioSource> 出手声) {
    if (c.攻击执行一次) co_return;
    躲藏模块::躲藏 = false;
    躲藏模块::消除按钮 = true;
    c.攻击执行一次 = true;
    if (出手声) 出手声->play();
    c.播放(动画);
    co_await seconds(0.7);
    if (c.玩家被打中) c.玩家被打中->play();
    if (Object* control = w.find("游戏控制.2"))
        if (auto* death = control->getComponent<玩家死亡>()) death->startSequence(death->死亡延迟());
}

// Sets 玩家死亡判断 itself, since a crawl does not pass through 抓住 as a blow does. The fade starts at 1
// s, the new day at 3 s, and the player is switched off at 5 s.
Sequence 爬床(World& w, 抓捕 c, const char* 动画, Ref<AudioSource> 爬床声, std::function<void()> 淡入, Ref<Object> 玩家) {
    if (c.攻击执行一次) co_return;
    躲藏模块::躲藏 = false;
    躲藏模块::消除按钮 = true;
    c.攻击执行一次 = true;
    c.爬床下 = true;
    玩家死亡::玩家死亡判断 = true;
    if (爬床声) 爬床声->play();
    c.播放(动画);
    co_await seconds(1);
    淡入();
    co_await seconds(2);
    if (Object* control = w.find("游戏控制.2"))
        if (auto* day = control->getComponent<开始新一天>()) day->startSequence(day->新一天());
    co_await seconds(2);
    setActive(玩家, false);
}

bool 等在躲藏处(float& 等待时间, bool& 发现玩家躲藏, bool 在门前, float dt) {
    // Standing at a door pauses the wait without resetting it, so the time already gathered counts
    // afterwards.
    if (!发现玩家躲藏 || 在门前) return false;
    等待时间 += dt;
    if (等待时间 < 2) return false;
    等待时间 = 0;
    发现玩家躲藏 = false;
    return true;
}

void 揭穿躲藏(const std::function<void()>& 爬床) {
    if (躲藏模块::躲藏箱子 || 躲藏模块::躲藏车) 躲藏模块::出来 = true;
    if (躲藏模块::躲藏床) 爬床();
}

void 玩家死亡时(const 死亡反应& r, const std::function<void(const char*, float)>& 播放, const std::function<void()>& 出手) {
    if (r.导航 && r.导航->enabled()) r.导航->setStopped(true);
    if (!r.打玩家 && !r.爬床下) 播放("idle", 1);
    if (r.打玩家) {
        if (r.玩家) {
            转向(r.自己, r.玩家->position(), r.转向);
            转向(r.玩家, r.自己->position(), r.转向);
        }
        if (r.玩家相机旋转 && r.嘴巴) r.玩家相机旋转->lookAt(r.嘴巴->position());
        // Runs on each frame of the blow, so the callback must tolerate repeats, as 打玩家 does
        // through its guard.
        出手();
    }
    if (r.爬床下) {
        if (r.玩家) 转向(r.自己, r.玩家->position(), r.转向);
        if (r.玩家相机旋转) r.玩家相机旋转->lookAt(r.自己->position());
    }
}

Object* 留下遗体(World& w, Object* 自己, Object* 模板, Ref<Object>& 自己的尸体) {
    if (!模板) return nullptr;
    Object* copy = w.instantiate(*模板, 自己->position(), 自己->rotation());
    // Makes the copy visible even when the template itself is kept inactive.
    copy->setActive(true);
    自己的尸体 = copy;
    return copy;
}

// A setting other than 1 or 2 leaves both objects as the template has them.
void 遗体所持(World& w, int 设置值, bool 有武器, Object* 武器, Object* 棍) {
    if (设置值 == 1) {
        if (武器) w.destroy(武器);
        if (棍) 棍->setActive(true);
    } else if (设置值 == 2) {
        if (有武器) {
            if (武器) 武器->setActive(true);
        } else if (武器) {
            w.destroy(武器);
        }
        if (棍) 棍->setActive(false);
    }
}

void 离场(Object* 自己, NavMeshAgent* 导航, vec3 等待位置, Animation* a) {
    // The agent is disabled before the move so it is not steering when the position changes; 复活上岗
    // enables it again.
    if (导航) 导航->setEnabled(false);
    自己->setPosition(等待位置);
    播放(a, "idle", 1);
}

void 复活到(World& w, Object* 自己, const std::vector<Ref<Object>>& 复活位置, const std::vector<int>& 可选,
            std::vector<vec3>& 最终复活位置) {
    // A negative index turns into a huge size_t and fails the range check, so it is skipped like
    // one past the end. If no point remains, the hunter stays where it is.
    for (int i : 可选)
        if (size_t(i) < 复活位置.size() && 复活位置[size_t(i)]) 最终复活位置.push_back(复活位置[size_t(i)]->position());
    if (auto* p = w.random().pick(最终复活位置)) 自己->setPosition(*p);
    最终复活位置.clear();
}

void 说(World& w, Object* who, std::vector<AssetRef<AudioClip>>& 语句) {
    auto* src = who->getComponent<AudioSource>();
    if (auto* clip = w.random().pick(语句); clip && src) src->playOneShot(*clip);
}

bool 抓住(::玩家控制* control, bool 够得着, bool& 打玩家) {
    // A player who is falling cannot be caught, and nothing is written then. A null control does
    // not prevent the catch.
    if (!够得着 || (control && control->正在摔伤)) return false;
    if (control) control->死亡 = true;
    玩家死亡::玩家死亡判断 = true;
    打玩家 = true;
    return true;
}

}  // namespace game::hunter
