// 玩家开枪: firing, the shell indicators, loading, and the shot's noise, ray and hits.
#include "game/combat/shotgun.h"

#include "engine/anim/animation.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "game/combat/targets.h"
#include "game/house/day_controller.h"
#include "game/items/bear_trap.h"
#include "game/items/pickup.h"
#include "game/state/ref_helpers.h"
#include "game/state/settings_keys.h"

using namespace engine;

namespace {
// Length of the shot's ray in world units. A target farther away is not hit, though the shot is
// still heard and still smokes.
constexpr float kRange = 130;

void play(const Ref<Object>& o, const char* clip) {
    if (auto* a = o ? o->getComponent<Animation>() : nullptr) a->play(clip);
}
void oneShot(const Ref<Object>& o, const AssetRef<AudioClip>& clip) {
    if (auto* src = o ? o->getComponent<AudioSource>() : nullptr) src->playOneShot(clip);
}
}  // namespace

// The shot's ray passes through these layers. Layer 9 is where the ice statues' broken pieces are
// put, so that debris does not stop a shot.
void 玩家开枪::awake() { 剔除图层 = everyLayerExcept({3, 5, 7, 9, 10, 11}); }

bool 玩家开枪::拿着猎枪() const {
    // The member 拾取 hides the class of the same name, so the leading :: is needed to reach the
    // class. An unset reference counts as no gun in hand.
    auto* p = 拾取 ? 拾取->getComponent<::拾取>() : nullptr;
    return p && p->有猎枪;
}
bool 玩家开枪::拿着双管猎枪() const {
    auto* p = 拾取 ? 拾取->getComponent<::拾取>() : nullptr;
    return p && p->有双管猎枪;
}

// Only files a request: 可以开枪 stays set until update() consumes it, so a button callback can call
// this at any point in the frame. With no gun in hand or while paused nothing is requested.
void 玩家开枪::手机版适配() {
    if ((拿着猎枪() || 拿着双管猎枪()) && !开始新一天::暂停游戏) 可以开枪 = true;
}

// A press becomes 可以开枪, a request that finds a shell becomes 开枪, and 开枪 leads to one call of 射击.
// The indicators are set first, so a shell spent in this frame disappears from them in the next
// one.
void 玩家开枪::update() {
    setActive(双管猎枪子弹1, 双管猎枪子弹 >= 1);
    setActive(双管猎枪子弹2, 双管猎枪子弹 >= 2);

    if ((拿着猎枪() || 拿着双管猎枪()) && !开始新一天::暂停游戏)
        if (combat::右肩键(world().subsystem<Input>(), 按下一次A键)) 可以开枪 = true;

    if (combat::左键(world())) 手机版适配();
    const vec3 dir = 摄像机 ? 摄像机->forward() : vec3(0, 0, 1);

    if (可以开枪) {
        if (拿着猎枪()) {
            // The request is used up whether or not the gun is loaded, so an empty gun clicks once
            // per press instead of on every frame.
            可以开枪 = false;
            if (有子弹) {
                开枪 = true;
                有子弹 = false;
                play(手上的猎枪, "Shoot");
                if (音频播放器) 音频播放器->playOneShot(开枪声音);
                if (设置::读整数(world().settings(), 设置::镜头震动) != 0) play(玩家头部动画, "shootGun");
            } else {
                oneShot(手上的猎枪, 无子弹声音);
            }
        }
        if (拿着双管猎枪()) {
            可以开枪 = false;
            if (双管猎枪子弹 > 0) {
                开枪 = true;
                --双管猎枪子弹;
                // The count is already lowered here: going from 2 to 1 plays the first clip, going
                // from 1 to 0 plays the one for a gun left empty.
                play(手上的双管猎枪, 双管猎枪子弹 == 1 ? "开枪" : "开枪无子弹");
                if (音频播放器) 音频播放器->playOneShot(双管猎枪开枪声音);
                if (设置::读整数(world().settings(), 设置::镜头震动) != 0) play(玩家头部动画, "shootGun");
            } else {
                oneShot(手上的双管猎枪, 无子弹声音);
            }
        }
    }
    if (开枪) {
        开枪 = false;
        射击(dir);
    }
}

void 玩家开枪::射击(vec3 dir) {
    auto& w = world();
    const Object* player = w.find("Player");
    // Noise and smoke come before the early returns below, so a shot that hits nothing still
    // alerts the house.
    combat::枪声(w, 噪声.get(), 爷爷噪声.get(), player ? player->position() : vec3(0));
    if (开枪烟雾 && 开枪烟雾位置)
        w.instantiate(*开枪烟雾, 开枪烟雾位置->position(), 开枪烟雾位置->rotation())->setActive(true);

    auto* physics = w.subsystem<Physics>();
    if (!physics || !摄像机) return;
    RaycastHit hit;
    if (!physics->raycast(摄像机->position(), dir, kRange, &hit, 剔除图层)) return;
    if (受击烟雾) w.instantiate(*受击烟雾, hit.point)->setActive(true);
    命中(hit.object, hit.point);
    combat::碰掉(hit.object);
    // The push comes last because a kinematic body ignores forces: 命中 and 碰掉 may just have freed
    // this one, and it then flies off with the shot.
    if (hit.body) hit.body->addForceAtPosition(dir * 力度, hit.point);
}

void 玩家开枪::命中(Object* o, vec3 point) {
    auto& w = world();
    const std::string tag = o->tag();  // a row may retag or destroy it
    // The first shot frees the board and retags it, so a later shot no longer enters this branch
    // and only pushes it.
    if (tag == "plankavind") {
        if (auto* body = o->getComponent<Rigidbody>()) body->isKinematic = false;
        o->setTag("plankawalk");
    }
    if (tag == "gascan") {
        w.destroy(o);
        if (爆炸) w.instantiate(*爆炸, point)->setActive(true);  // its 炸死玩家 does the harm
    }
    if (tag == "Spider") {
        combat::蜘蛛死亡(o);
        combat::激怒(w, false);
    }
    if (tag == "spiderMom") combat::Morv妈受伤(o);
    if (tag == "beartrap")
        if (auto* trap = o->getComponent<夹子>()) trap->被枪打();  // the nightmare trap answers as its own kind
    if (tag == "mauldra") combat::枪杀奶奶(o);
    if (tag == "granpa") combat::枪杀爷爷(o);
    if (tag == "伪装奶奶" || tag == "伪装爷爷") combat::骷髅被枪打(o);
    if (tag == "crowbur" || tag == "croweat") {
        combat::乌鸦死亡(乌鸦.get());
        combat::激怒(w, true);
    }
    if (tag == "shootbutton" && combat::蜘蛛在窝里(蜘蛛.get())) {
        combat::蜘蛛被关(蜘蛛.get());
        w.destroy(o);
        combat::播放声音和动画(蜘蛛挡板.get());
    }
    if (tag == "skjutplatta") {
        combat::播放声音和动画(下水道铁门挡板.get());
        if (auto* a = 下水道铁门锁 ? 下水道铁门锁->getComponent<Animation>() : nullptr) a->play();
        if (下水道铁门) 下水道铁门->setTag("steeldoorClosed");
        w.destroy(o);
    }
}

// The shell object is destroyed only on the paths that return 装上; a refused shell stays in the
// world. A null 弹药 still loads the gun. With one shell in the double-barrelled gun a call makes it
// two, and the next call returns 已满 with nothing changed.
玩家开枪::装填结果 玩家开枪::装填(Object* 弹药, const AssetRef<AudioClip>& 猎枪装填, const AssetRef<AudioClip>& 双管猎枪装填) {
    if (拿着猎枪()) {
        if (有子弹) return 装填结果::已满;
        if (弹药) world().destroy(弹药);
        有子弹 = true;
        oneShot(手上的猎枪, 猎枪装填);
        play(手上的猎枪, "Load");
        return 装填结果::装上;
    }
    if (拿着双管猎枪()) {
        if (双管猎枪子弹 == 2) return 装填结果::已满;
        if (弹药) world().destroy(弹药);
        ++双管猎枪子弹;
        oneShot(手上的双管猎枪, 双管猎枪装填);
        play(手上的双管猎枪, "换弹");
        return 装填结果::装上;
    }
    return 装填结果::没有枪;
}

REGISTER_COMPONENT(玩家开枪)
