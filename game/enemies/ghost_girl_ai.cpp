// MorvAI: the wait, the appearance, the view lock and the stare, the leave with the ghost
// grandfather; Morv姐看玩家.
#include "game/enemies/ghost_girl_ai.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animation.h"
#include "engine/core/world.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/physics.h"
#include "game/enemies/grandfather_ai.h"
#include "game/player/hiding.h"
#include "game/player/player_death.h"
#include "game/state/not_built.h"
#include "game/state/settings_keys.h"
#include "game/state/texts.h"

using namespace engine;

namespace {
// Seconds she waits between appearances and seconds she stays, then the largest offset from the
// player along each axis, and the length of the stare ray.
constexpr float kWaitMin = 40, kWaitMax = 80, kStay = 10, kSpread = 5, kLookRay = 500;

// Levelling the target to her own height makes her turn without tilting. A target straight above
// or below leaves no direction to face, so the turn is skipped.
void faceAtOwnHeight(Object* who, vec3 target) {
    if (!who) return;
    target.y = who->position().y;
    if (glm::length(target - who->position()) > 1e-5f) who->lookAt(target);
}
}  // namespace

// Difficulty 0 gives 1 second of staring and 4 gives 5. Outside that range 时间 is not written, so
// awake(), which ignores the result, keeps the field's previous value.
bool MorvAI::难度死亡时间(int 难度, float& 时间) {
    if (难度 < 0 || 难度 > 4) return false;
    时间 = float(难度 + 1);
    return true;
}

void MorvAI::awake() {
    auto& w = world();
    if (w.settings().getInt(设置::Morv姐) == 0) {
        setEnabled(false);
        return;
    }
    Morv姐待机倒计时 = w.random().range(kWaitMin, kWaitMax);
    Morv姐开始待机 = true;
    难度死亡时间(w.settings().getInt(设置::难度), 死亡时间);
}

// Two countdowns take turns: 待机倒计时 runs while she waits, 在玩家身边的时间 while she is near the player.
// The view check comes before the lock, so a lock gained in this frame already turns the player's
// head.
void MorvAI::update() {
    // Like the grandparents she does nothing while the player is taken, dead or waking up: an
    // appearance then ends (the morning is not hers to stare through, and a kill is already under
    // way), and her wait resumes once he is up.
    if (玩家死亡::玩家死亡判断) {
        if (被锁视角 || 禁用旋转视角 || Morv姐离开倒计时开始) 回到待机();
        return;
    }
    const float dt = time().deltaTime();
    看向玩家();
    玩家视角检测();
    if (Morv姐离开倒计时开始) {
        Morv姐在玩家身边的时间 -= dt;
        if (Morv姐在玩家身边的时间 <= 0) startSequence(Morv姐离开());
    }
    if (Morv姐开始待机) {
        Morv姐待机倒计时 -= dt;
        if (Morv姐待机倒计时 <= 0) startSequence(Morv姐刷新());
    }
    if (被锁视角) 锁视角();
}

void MorvAI::看向玩家() {
    if (玩家) faceAtOwnHeight(object(), 玩家->object()->position());
}

// She counts as seen when the line from camera to head first meets an object with the head's name
// and the head is inside the viewport. Losing that after a lock makes her leave; before a lock it
// changes nothing. If the line meets nothing at all, the lock stays as it was.
void MorvAI::玩家视角检测() {
    auto* physics = world().subsystem<Physics>();
    if (!physics || !玩家相机 || !Morv姐头部) return;
    const vec3 eye = 玩家相机->object()->position(), head = Morv姐头部->position();
    const vec3 v = 玩家相机->worldToViewportPoint(head);
    RaycastHit hit;
    if (!physics->linecast(eye, head, &hit)) return;
    // A point behind the camera can also project into the 0 to 1 range, so z must be positive as
    // well.
    if (hit.object->name() == Morv姐头部->name() && v.x > 0 && v.x < 1 && v.y > 0 && v.y < 1 && v.z > 0) {
        被锁视角 = true;
    } else if (被锁视角) {
        被锁视角 = false;
        startSequence(Morv姐离开());
    }
}

void MorvAI::锁视角() {
    if (!玩家 || !玩家头部 || !Morv姐头部) return;
    玩家->被锁视角 = true;
    // The player's flag is raised once per lock, not on each frame; 回到待机 re-arms this for the next
    // one.
    if (!禁用旋转视角) {
        玩家->禁用旋转视角锁视角 = true;
        禁用旋转视角 = true;
    }
    // All directions are read before anything turns, so rotating the body does not feed back into
    // this frame's head turn. The body takes only the head's yaw and stays upright, while the head
    // may also pitch towards her. The step grows with frame time, so the speed does not depend on
    // the frame rate.
    const vec3 to = Morv姐头部->position() - 玩家头部->position();
    const vec3 f = 玩家头部->forward();
    const vec3 turned = rotateTowards(f, to, time().deltaTime() * 看向速度, 0);
    const float yaw = wrap360(quatToEuler(玩家头部->rotation()).y);
    玩家->object()->setRotation(eulerToQuat(vec3(0, yaw, 0)));
    if (glm::length(turned) > 1e-5f) 玩家头部->setRotation(lookRotation(turned));
    玩家看向时间();
}

// Must be called from 锁视角, which has already checked 玩家 and 玩家头部. Staring time adds up over the
// whole appearance: looking at something else pauses it, and only 回到待机 clears it. At difficulty 2
// the player dies after 3 seconds in total.
void MorvAI::玩家看向时间() {
    auto* physics = world().subsystem<Physics>();
    if (!physics) return;
    RaycastHit hit;
    if (!physics->raycast(玩家头部->position(), 玩家头部->forward(), kLookRay, &hit)) return;
    if (hit.object->name() == "Morv姐头部") 看向时间 += time().deltaTime();
    if (看向时间 >= 死亡时间) {
        startSequence(Morv姐离开());
        玩家->被Morv姐看刷新 = false;
        if (玩家->看Morv姐相机动画)
            if (auto* a = 玩家->看Morv姐相机动画->getComponent<Animation>()) a->crossFade("idle");
        if (游戏控制)
            if (auto* death = 游戏控制->getComponent<玩家死亡>()) death->死亡模块();
        躲藏模块::躲藏 = false;
        躲藏模块::消除按钮 = true;
    }
}

Sequence MorvAI::Morv姐刷新() {
    // Cleared before the first wait, or update() would start another appearance while this one is
    // pending.
    Morv姐开始待机 = false;
    if (!玩家 || !Morv姐位置修复) co_return;
    auto& r = world().random();
    const vec3 p = 玩家->object()->position();
    // The point lies in a square of 10 by 10 around the player at the player's height. Offsets of
    // 3 and -4 from (10, 0, 20) give (13, 0, 16), 5 units away.
    const float r1 = r.range(-kSpread, kSpread), r2 = r.range(-kSpread, kSpread);
    刷新位置 = vec3(p.x + r1, p.y, p.z + r2);
    auto* agent = Morv姐位置修复->getComponent<NavMeshAgent>();
    // The agent is off during the jump so that it does not hold on to its old place. She then
    // takes the position the helper object has a frame later, not the random point itself.
    if (agent) agent->setEnabled(false);
    Morv姐位置修复->setPosition(刷新位置);
    if (agent) agent->setEnabled(true);
    co_await nextFrame();
    object()->setPosition(Morv姐位置修复->position());
    if (agent) agent->setEnabled(false);
    Morv姐在玩家身边的时间 = kStay;
    Morv姐离开倒计时开始 = true;
}

Sequence MorvAI::Morv姐离开() {
    auto& w = world();
    const bool grandfather = w.settings().getInt(设置::爷爷) != 0;
    if (grandfather && !幽魂爷爷) game::notBuilt("MorvAI: the ghost grandfather she leaves behind (no 幽魂爷爷 template)");
    // The ghost is made before 回到待机 moves her away, because it must appear where she stood. Its
    // agent is switched off while the pose is set and on again afterwards.
    if (grandfather && 幽魂爷爷) {
        Object* ghost = w.instantiate(*幽魂爷爷, object()->position(), object()->rotation());
        if (ghost) {
            ghost->setActive(true);
            auto* ai = ghost->getComponent<爷爷AI>();
            auto* agent = ghost->getComponent<NavMeshAgent>();
            if (ai) ai->复活();
            if (agent) agent->setEnabled(false);
            ghost->setPose(object()->position(), object()->rotation());
            if (agent) agent->setEnabled(true);
            if (ai) ai->setEnabled(true);
        }
    }
    回到待机();
    // Without a grandfather in play there is nobody to announce; otherwise the message stays for 5
    // seconds while her next wait already runs.
    if (!grandfather) co_return;
    if (Morv姐信息)
        if (auto t = game::按语言(w.settings(), {"Morv summoned the Ghost Grandpa!", "Morv召唤了鬼魂爷爷!"}))
            Morv姐信息->setText(std::string(*t));
    co_await seconds(5);
    if (Morv姐信息) Morv姐信息->setText("");
}

// Ends an appearance from any state, whether she left, killed or was interrupted, and starts a new
// random wait. Clearing 看向时间 keeps an earlier stare from counting towards the next one.
void MorvAI::回到待机() {
    禁用旋转视角 = false;
    // Her own lock ends with the leave too, so the next view check does not start a second one.
    被锁视角 = false;
    if (玩家) 玩家->被锁视角 = false;
    Morv姐离开倒计时开始 = false;
    if (Morv姐待机位置) object()->setPosition(Morv姐待机位置->position());
    Morv姐待机倒计时 = world().random().range(kWaitMin, kWaitMax);
    Morv姐开始待机 = true;
    看向时间 = 0;
}

// Turns the object in Morv姐, not the one this component sits on.
void Morv姐看玩家::update() {
    if (玩家 && Morv姐) faceAtOwnHeight(Morv姐.get(), 玩家->position());
}

REGISTER_COMPONENT(MorvAI)
REGISTER_COMPONENT(Morv姐看玩家)
