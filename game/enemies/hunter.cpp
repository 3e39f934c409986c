#include "game/enemies/hunter.h"

#include <string>

#include "engine/anim/animation.h"
#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "engine/nav/nav_obstacle.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "game/fixtures/door_controller.h"
#include "game/fixtures/door_state.h"
#include "game/player/hiding.h"
#include "game/state/ref_helpers.h"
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

void walkOn(门状态& s, const 开门方式& how) {
    if (!s.离开门) {
        s.离开门 = true;
        how.停下(false);
    }
}

// Waiting before a closed door; true when the wait is over and it should open.
bool waitAtDoor(门状态& s, const 开门方式& how, float dt) {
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
        if (!s.停止开门 && state && !(how.锁门只响一次 && state->准备打开锁门)) {
            if (anim) anim->play(state->锁门动画);
            state->准备打开锁门 = true;
        }
    } else if (tag == "桑拿房关门") {
        if (waitAtDoor(s, how, dt)) {
            if (anim) anim->play("InnerdoorOpen");
            if (auto* src = d->getComponent<AudioSource>(); src && how.开门声) src->playOneShot(*how.开门声);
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
    if ((s.被枪杀 || s.被弩扎 || s.被冰冻陷阱杀) && s.复活时间 <= 3 && !s.复活一次) {
        s.复活一次 = true;
        if (Object* body = s.自己的尸体.get()) 消去(body, s.被枪杀 || s.被弩扎 ? 遗体::尸体 : 遗体::冰雕);
    }
    if (s.复活时间 <= 0) {
        Ref<Object> corpse = s.自己的尸体;
        复活();
        if (corpse) w.destroy(corpse.get());
    }
}

}  // namespace game::hunter
