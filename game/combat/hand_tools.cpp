// 使用辣椒面, 使用遥控器, 使用扫帚 and 玩家可使用遥控器.
#include "game/combat/hand_tools.h"

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "game/ambience/chase_music.h"
#include "game/combat/targets.h"
#include "game/enemies/grandfather_ai.h"
#include "game/enemies/grandmother_ai.h"
#include "game/fixtures/lock_fix.h"
#include "game/house/day_controller.h"
#include "game/items/pickup.h"
#include "game/state/ref_helpers.h"
#include "game/state/settings_keys.h"

using namespace engine;

namespace {
// Runs three held tools, each driven by the pad's shoulder button or by its 手机版适配 operation. The
// spray works over several frames: a request opens a timed window in which a ray looks for
// something to hit. The remote and the broom act at once in 按下, the first gated by distance and a
// done flag, the second by its charge. Their effects are flags, tags and colliders set on other
// objects, which act on them in their own code.
constexpr float kSprays = 10;
constexpr float kSprayTime = 1.522f;
constexpr float kSprayRange = 8;
constexpr float kRemoteRange = 5;
constexpr float kBroomCharge = 60;
}  // namespace

// --- 使用辣椒面 -------------------------------------------------------------------------------

void 使用辣椒面::awake() {
    使用次数 = kSprays;
    剔除图层 = everyLayerExcept({3, 5, 7, 9, 10, 11});
}

ParticleSystem* 使用辣椒面::喷雾() const { return 烟雾 ? 烟雾->getComponent<ParticleSystem>() : nullptr; }

bool 使用辣椒面::拿着() const {
    auto* p = 拾取 ? 拾取->getComponent<::拾取>() : nullptr;
    return p && p->有防狼喷雾;
}

void 使用辣椒面::手机版适配() {
    if (拿着() && !开始新一天::暂停游戏) 可以开枪 = true;
}

void 使用辣椒面::update() {
    // 使用次数 is a float, so this is a true fraction: 7 sprays left fill 0.7 of the bar.
    if (进度条) 进度条->fillAmount = 使用次数 / kSprays;
    if (拿着() && !开始新一天::暂停游戏 && combat::右肩键(world().subsystem<Input>(), 按下一次A键)) 可以开枪 = true;
    if (!摄像机) return;
    const vec3 from = 摄像机->position(), dir = 摄像机->forward();
    if (!可以开枪 || 使用次数 <= 0) return;
    喷雾时间 += time().deltaTime();
    if (喷雾时间 <= kSprayTime) {
        RaycastHit hit;
        auto* physics = world().subsystem<Physics>();
        // The ray is tried on each frame of the window until it meets something within 8 units.
        // Only then is a spray used up, so a window spent on open air costs nothing. 执行一次 limits
        // each window to one spray.
        if (physics && physics->raycast(from, dir, kSprayRange, &hit, 剔除图层) && !执行一次) {
            if (auto* ps = 喷雾()) ps->play();
            if (声音) 声音->play();
            使用次数 -= 1;
            执行一次 = true;
            // Only the first thing the ray meets counts, so a wall in front of a grandparent
            // shields them.
            if (hit.object->compareTag("mauldra"))
                if (Object* root = hit.object->findInParentsWithTag("奶奶"))
                    if (auto* ai = root->getComponent<奶奶AI>()) ai->被防狼喷雾伤到 = true;
            if (hit.object->compareTag("granpa"))
                if (Object* root = hit.object->findInParentsWithTag("爷爷"))
                    if (auto* ai = root->getComponent<爷爷AI>()) ai->被防狼喷雾伤到 = true;
        }
    } else {
        if (auto* ps = 喷雾()) ps->stop();
        执行一次 = false;
        喷雾时间 = 0;
        可以开枪 = false;
    }
}

// --- 使用遥控器 -------------------------------------------------------------------------------

void 使用遥控器::update() {
    if (!开始新一天::暂停游戏 && combat::右肩键(world().subsystem<Input>(), 按下一次A键)) 按下();
    if (门锁) 距离 = glm::distance(object()->position(), 门锁->position());
}

void 使用遥控器::手机版适配() {
    if (!开始新一天::暂停游戏) 按下();
}

void 使用遥控器::按下() {
    if (auto* src = object()->getComponent<AudioSource>()) src->play();
    // Pressing always makes the click above; exactly 5 units still unlocks, and a second unlocking
    // does nothing.
    if (距离 > kRemoteRange || 开锁完成) return;
    开锁完成 = true;
    setActive(开锁声, true);
    if (木门) 木门->setTag("smalldoorClosed");
    setActive(绿灯, true);
    setActive(红灯, false);
    setActive(开锁, true);
    setActive(关锁, false);
    if (门锁) {
        // Only the solid colliders go, so the way is free while the lock's triggers keep working.
        for (auto* c : 门锁->getComponents<Collider>())
            if (!c->isTrigger) c->setEnabled(false);
        if (auto* fix = 门锁->getComponent<开锁修复>()) fix->开锁 = true;
    }
}

// --- 使用扫帚 ---------------------------------------------------------------------------------

void 使用扫帚::update() {
    const bool pressed = combat::右肩键(world().subsystem<Input>(), 按下一次A键);
    // Charged before the press is handled, so a press on the frame that reaches 60 s already
    // counts. Half a minute fills half the bar.
    扫帚蓄力条 += time().deltaTime();
    if (进度条) 进度条->fillAmount = 扫帚蓄力条 / kBroomCharge;
    可以使用 = 扫帚蓄力条 >= kBroomCharge;
    if (pressed) 按下();
}

void 使用扫帚::手机版适配() { 按下(); }

void 使用扫帚::按下() {
    if (!可以使用 || 开始新一天::暂停游戏) return;
    追击音::被敌人发现 = false;
    // The charge is spent before the setting is checked, so it is gone even when no grandmother is
    // pinned.
    扫帚蓄力条 = 0;
    可以使用 = false;
    auto& w = world();
    const int g = w.settings().getInt(设置::奶奶);
    if (g != 1 && g != 2) return;
    for (Object* o : w.findAllWithTag("奶奶")) {
        auto* ai = o->getComponent<奶奶AI>();
        // A grandmother whose navigation agent is missing or disabled is left alone.
        auto* agent = o->getComponent<NavMeshAgent>();
        if (ai && agent && agent->enabled()) ai->被固定 = true;
    }
}

REGISTER_COMPONENT(使用辣椒面)
REGISTER_COMPONENT(使用遥控器)
REGISTER_COMPONENT(使用扫帚)
REGISTER_COMPONENT(玩家可使用遥控器)
