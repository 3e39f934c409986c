// 奶奶AI's door probe: she waits at a closed door and opens it, works a locked one open, and
// opens the sauna door.
#include "engine/core/world.h"
#include "engine/nav/nav_obstacle.h"
#include "game/enemies/grandmother_ai.h"
#include "game/fixtures/door_state.h"

using namespace engine;

namespace {
constexpr float kDoorWait = 2;
constexpr float kUnlockMark = 2, kUnlockDone = 4;
constexpr float kProbeLength = 2;
}  // namespace

void 奶奶AI::开门() {
    auto* physics = world().subsystem<Physics>();
    if (!看门位置 || !physics) return;
    const float dt = time().deltaTime();
    RaycastHit hit;
    if (!physics->raycast(看门位置->position(), 看门位置->forward(), kProbeLength, &hit, 剔除图层)) {
        看到门 = 看到锁门 = false;
        开门时间 = 0;
        if (!离开门) {
            离开门 = true;
            停下(false);
        }
        return;
    }
    Object* d = hit.object;
    门 = d;
    auto* state = d->getComponentInParent<门状态刷新>();
    auto* anim = d->getComponent<Animation>();
    if (!anim && state) anim = state->object()->getComponent<Animation>();
    const std::string& tag = d->tag();
    if (tag == "innerdoorClosed" || tag == "smalldoorClosed" || tag == "garde1Closed") {
        离开门 = false;
        看到门 = true;
        停下(true);
        开门时间 += dt;
        if (开门时间 >= kDoorWait) {
            开门时间 = 0;
            if (anim && state) anim->play(state->开门动画);
            停下(false);
        }
    } else if (tag == "innerdoorLocked") {
        停下(true);
        离开门 = false;
        看到锁门 = true;
        if (!停止开门 && state && !state->准备打开锁门) {
            if (anim) anim->play(state->锁门动画);
            state->准备打开锁门 = true;
        }
    } else if (tag == "桑拿房关门") {
        离开门 = false;
        看到门 = true;
        停下(true);
        开门时间 += dt;
        if (开门时间 >= kDoorWait) {
            开门时间 = 0;
            if (anim) anim->play("InnerdoorOpen");
            if (auto* src = d->getComponent<AudioSource>()) src->playOneShot(开门声);
            d->setTag("Untagged");
            停下(false);
            startSequence(桑拿房门刷新());
        }
    } else if (!看到锁门) {
        开锁时间 = 开门时间 = 0;
        停止开门 = 看到门 = 看到锁门 = false;
        if (!离开门) {
            离开门 = true;
            停下(false);
        }
    }

    if (看到锁门) {
        停下(true);
        开锁时间 += dt;
        if (开锁时间 >= kUnlockMark) {
            停止开门 = true;
            if (门) 门->setTag("正在准备开后院门");
        }
        if (开锁时间 >= kUnlockDone) {
            看到锁门 = 停止开门 = false;
            停下(false);
            if (门 && 门->tag() == "正在准备开后院门") {
                门->setTag("Untagged");
                auto* s = 门->getComponentInParent<门状态刷新>();
                auto* a = 门->getComponent<Animation>();
                if (!a && s) a = s->object()->getComponent<Animation>();
                if (a && s) a->play(s->开门动画);
                if (s) s->准备打开锁门 = false;
            }
            开锁时间 = 0;
        }
    }
}

Sequence 奶奶AI::桑拿房门刷新() {
    co_await seconds(0.5);
    if (!桑拿房门) co_return;
    桑拿房门->setTag("桑拿房开门");
    if (auto* obs = 桑拿房门->getComponent<NavMeshObstacle>()) obs->setCarving(true);
    if (玩家开关门) 玩家开关门->桑拿房门打开 = true;
}
