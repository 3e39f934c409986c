// 死亡结局: the executions, their shared opening and close, and the basement sixth day.
#include "game/player/death_endings.h"

#include "engine/core/world.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/physics.h"
#include "game/enemies/grandmother_ai.h"
#include "game/enemies/spider_mother_ai.h"
#include "game/fixtures/door_state.h"
#include "game/house/day_controller.h"
#include "game/items/hand_item.h"
#include "game/state/new_game.h"
#include "game/player/player_control.h"
#include "game/state/ref_helpers.h"
#include "game/state/settings_keys.h"

using engine::Object;
using engine::Ref;
using engine::Sequence;
using engine::seconds;
using engine::vec3;

namespace {

// With either end unset the object stays where it is. Only position and rotation are copied, so a
// scale that matters has to be set separately, as 下水道处刑 does for Morv妈.
void pose(Object* who, const Ref<Object>& at) {
    if (who && at) who->setPose(at->position(), at->rotation());
}

void playSound(const Ref<Object>& o) {
    if (auto* s = o ? o->getComponent<engine::AudioSource>() : nullptr) s->play();
}

void play(const Ref<engine::Animation>& a, const char* clip) {
    if (a) a->play(clip);
}

void enableAgent(Object* o, bool on) {
    if (auto* a = o ? o->getComponent<engine::NavMeshAgent>() : nullptr) a->setEnabled(on);
}

// The basement door's own state refresh is held off while a cinematic swings it.
void basementDoor(const Ref<Object>& door, bool refresh, const char* clip) {
    // A caller that passes refresh = false must pass true later if play goes on. 地下室第六天 does so at
    // its end; 地下室处刑 does not, since it finishes in the main menu.
    if (!door) return;
    if (auto* d = door->getComponent<门状态刷新>()) d->setEnabled(refresh);
    if (auto* a = door->getComponent<engine::Animation>()) a->play(clip);
}

}  // namespace

// Points the held item at the camera now in use. It does not switch that camera on, so each shot
// pairs this call with its own setActive.
void 死亡结局::跟随(const Ref<Object>& 相机) {
    if (auto* hand = 手里的物品 ? 手里的物品->getComponent<手上的物品>() : nullptr) hand->摄像机 = 相机;
}

// The fade runs as a separate sequence on the 开始新一天 component of this same object, and this call
// returns at once. Callers therefore time the black themselves with seconds(); if the component is
// absent the fade is skipped but the waits still run.
void 死亡结局::淡入(float 速率) {
    if (auto* day = object()->getComponent<开始新一天>()) day->startSequence(day->淡入模块(黑幕, 速率));
}

void 死亡结局::淡出(float 速率) {
    if (auto* day = object()->getComponent<开始新一天>()) day->startSequence(day->淡出模块(黑幕, 速率));
}

void 死亡结局::停下奶奶() {
    if (!奶奶) return;
    enableAgent(奶奶.get(), false);
    if (auto* ai = 奶奶->getComponent<奶奶AI>()) ai->setEnabled(false);
}

void 死亡结局::通用开场() {
    setActive(手机版图标, false);
    setActive(物品名字, false);
    setActive(游戏音乐, false);
}

// Her AI only (her agent keeps its state): these executions show her elsewhere.
void 死亡结局::停下奶奶AI开场() {
    if (auto* ai = 奶奶 ? 奶奶->getComponent<奶奶AI>() : nullptr) ai->setEnabled(false);
    通用开场();
}

// She stands still at `位置` playing `动画`.
void 死亡结局::奶奶就位(const char* 动画, const Ref<Object>& 位置) {
    // Stopped before she is posed, so that neither her agent nor her AI walks her off the mark
    // during the shot.
    停下奶奶();
    play(奶奶动画, 动画);
    pose(奶奶.get(), 位置);
}

// The last step of every execution: the panel stays up for 3 s before the world is left for the
// main menu.
Sequence 死亡结局::通用结尾() {
    setActive(游戏结束, true);
    co_await seconds(3);
    game::回到主菜单(world());
}

// The wait is 1 s whatever the rate, so the panel appears 1 s after the fade starts and the menu
// follows at 4 s.
Sequence 死亡结局::黑屏结尾(float 速率) {
    淡入(速率);
    co_await seconds(1);
    co_await 通用结尾();
}

// The cut between two shots: a second to black, then back.
Sequence 死亡结局::黑场() {
    淡入(1);
    co_await seconds(1);
    // The fade back is started but not awaited, so callers must swap cameras straight after 黑场
    // returns, before the picture clears.
    淡出(1);
}

// Timeline: the fall shot runs 6 s plus the 1 s cut, the second shot 8.4 s, then 1 s of the eating
// figure. The final fade starts at 16.4 s and the menu comes at 20.4 s.
Sequence 死亡结局::地下室处刑() {
    通用开场();
    basementDoor(地下室房门, false, "SmallDoorOpen");
    setActive(地下室处刑总物体, true);
    奶奶就位("idle", 奶奶位置);
    跟随(摔下去相机);
    setActive(摔下去相机, true);
    co_await seconds(6);
    co_await 黑场();
    setActive(摔下去相机, false);
    setActive(被奶奶吃相机, true);
    跟随(被奶奶吃相机);
    co_await seconds(8.4);
    setActive(吃玩家奶奶, true);
    if (吃玩家奶奶动画) 吃玩家奶奶动画->setSpeed("MauldraEnd", 2);
    co_await seconds(1);
    co_await 黑屏结尾(2);
}

Sequence 死亡结局::断头台处刑() {
    停下奶奶AI开场();
    setActive(西瓜, false);
    setActive(断头台结局, true);
    setActive(断头台奶奶, true);
    setActive(断头台摄像机, true);
    跟随(断头台摄像机);
    play(断头台奶奶动画, "MauldraLooking");
    co_await seconds(11.5);
    play(断头台, "giljotinOn");
    play(断头台奶奶动画, "MauldraPullGiljotin");
    setActive(被砍声音, true);
    co_await seconds(0.5);
    // Ten times the rate used by 黑场, so the picture is cut off right after the blow instead of
    // dimming slowly.
    co_await 黑屏结尾(10);
}

Sequence 死亡结局::汽车处刑() {
    停下奶奶AI开场();
    setActive(汽车结局, true);
    跟随(汽车相机);
    setActive(汽车相机, true);
    setActive(车库里的奶奶, true);
    co_await seconds(15);
    play(汽车, "CarReverse");
    co_await seconds(4.5);
    play(汽车, "CarForward");
    co_await seconds(0.4);
    setActive(汽车撞击声, true);
    // The fade starts together with the crash sound, 15 + 4.5 + 0.4 = 19.9 s into the scene.
    co_await 黑屏结尾(10);
}

Sequence 死亡结局::三楼处刑() {
    停下奶奶AI开场();
    setActive(三楼结局, true);
    跟随(三楼相机);
    setActive(三楼奶奶, true);
    // The trap the player lands in; Halloween has none.
    Ref<Object> trap;
    // For any other setting trap stays an empty reference; playSound then does nothing and the
    // waits are unchanged.
    switch (world().settings().getInt(设置::噩梦)) {
    case 0: trap = 普通夹子; break;
    case 1:
    case 2: trap = 噩梦夹子; break;
    default: break;
    }
    setActive(trap, true);
    co_await seconds(25.5);
    playSound(三楼奶奶动画);
    co_await seconds(1.5);
    // Boards already broken during the day stay broken: the fall is skipped, the timing is kept.
    auto* first = 破碎地板1 ? 破碎地板1->getComponent<engine::Rigidbody>() : nullptr;
    // The first board stands for all four: if its body is no longer kinematic, both the release
    // and the breaking sound are skipped. Clearing isKinematic hands a board over to physics so it
    // can fall.
    if (first && first->isKinematic) {
        for (auto* board : {&破碎地板1, &破碎地板2, &破碎地板3, &破碎地板4})
            if (auto* b = *board ? (*board)->getComponent<engine::Rigidbody>() : nullptr) b->isKinematic = false;
        if (破碎地板声) 破碎地板声->play();
    }
    co_await seconds(0.7);
    // Written out instead of using 黑屏结尾 because the trap has to sound in the dark, 0.5 s after the
    // fade starts and 1 s before the panel.
    淡入(10);
    co_await seconds(0.5);
    playSound(trap);
    co_await seconds(1);
    co_await 通用结尾();
}

Sequence 死亡结局::下水道处刑() {
    // The touch controls and the item label stay as they were in this one.
    setActive(游戏音乐, false);
    setActive(下水道结局, true);
    奶奶就位("idle", 下水道奶奶位置);
    跟随(下水道摄像机1);
    setActive(下水道摄像机1, true);
    if (下水道栅栏) 下水道栅栏->setLocalPosition(栅栏位置);
    co_await seconds(6);
    co_await 黑场();
    setActive(下水道摄像机1, false);
    setActive(下水道摄像机2, true);
    if (Morv妈) {
        // Her agent and AI go off before the pose for the same reason as the grandmother's in
        // 奶奶就位.
        enableAgent(Morv妈.get(), false);
        if (auto* ai = Morv妈->getComponent<Morv妈AI>()) ai->setEnabled(false);
        Morv妈->setLocalScale(vec3(1));
        pose(Morv妈.get(), Morv妈位置);
    }
    跟随(下水道摄像机2);
    play(Morv妈动画, "idle");
    co_await seconds(6.5);
    setActive(手轮, true);
    playSound(手轮);
    if (栅栏动画) 栅栏动画->play();
    co_await seconds(1.9);
    setActive(Morv妈叫声, true);
    if (Morv妈动画) {
        Morv妈动画->crossFade("walk");
        Morv妈动画->setSpeed("walk", 3);
    }
    if (auto* a = Morv妈 ? Morv妈->getComponent<engine::Animation>() : nullptr) a->play();
    co_await seconds(0.3);
    co_await 黑屏结尾(10);
}

Sequence 死亡结局::Pimsy死亡结局() {
    if (奶奶动画) 奶奶动画->stop();
    通用开场();
    setActive(Pimsy大鸡腿, false);
    setActive(Pimsy结局, true);
    setActive(Pimsy奶奶笑声, true);
    奶奶就位("Pimsy结局奶奶动画", Pimsy奶奶地下室位置);
    setActive(Pimsy下水道相机, true);
    跟随(Pimsy下水道相机);
    co_await seconds(2.5);
    setActive(Pimsy头撞墙声音, true);
    co_await seconds(0.2);
    // A short blackout for the blow: black at rate 10, then back at rate 4 after 0.3 s, with the
    // same camera still running.
    淡入(10);
    co_await seconds(0.3);
    淡出(4);
    co_await seconds(3);
    co_await 黑场();
    setActive(Pimsy下水道相机, false);
    setActive(Pimsy鸡腿相机, true);
    跟随(Pimsy鸡腿相机);
    // A bare pose is enough here, because 奶奶就位 already stopped her agent and AI for the first
    // shot.
    pose(奶奶.get(), Pimsy奶奶鸡腿位置);
    play(奶奶动画, "idle");
    co_await seconds(4);
    co_await 黑屏结尾(1);
}

Sequence 死亡结局::地下室第六天() {
    setActive(游戏音乐, false);
    basementDoor(地下室房门, false, "SmallDoorOpen");
    setActive(第六天, true);
    奶奶就位("idle", 奶奶位置);
    跟随(第六天开始相机);
    setActive(第六天开始相机, true);
    co_await seconds(6);
    淡入(1);
    co_await seconds(1);

    // From here to the 15 s wait nothing is awaited, so cameras, grandmother and player are all
    // rearranged in one go while the screen is still dark.
    setActive(第六天开始相机, false);
    setActive(游戏音乐, true);
    淡出(1);
    pose(奶奶.get(), 奶奶初始位置);
    setActive(玩家, true);
    跟随(玩家摄像机);
    auto* control = 玩家 ? 玩家->getComponent<玩家控制>() : nullptr;
    if (control) control->死亡 = true;  // the player watches while the scene plays
    pose(玩家.get(), 第六天玩家位置);
    if (control) {
        // Clears what the previous day may have left on the player: fall injury, vertical look,
        // crouch and changed speed.
        control->正在摔伤 = false;
        control->竖直Y1 = 0;
        control->蹲下 = false;
        control->移动速度 = 6;
    }
    if (auto* capsule = 玩家 ? 玩家->getComponent<engine::CharacterController>() : nullptr) {
        // Standing size. Around the object's origin it reaches from 0.63 - 1.225 = -0.595 up to
        // 1.855, before any scaling.
        capsule->height = 2.45f;
        capsule->center = vec3(0, 0.63f, 0);
        // Set down on the floor: held still for 15 s off the ground, the landing check would count
        // it all as a fall and kill the player the moment the day begins.
        capsule->move(vec3(0, -1, 0));
    }
    if (Object* o = world().find("CameraShakeAnim")) o->setLocalPosition(vec3(0, 1.794f, 0));
    if (Object* o = world().find("CheckResetFloor")) o->setLocalPosition(vec3(0, -0.424f, 0));
    if (Object* o = world().find("FollowPoint")) o->setLocalPosition(vec3(0, 1.102f, 0));
    if (Object* o = world().find("摄像机旋转")) o->setLocalRotation(engine::quat(1, 0, 0, 0));
    play(玩家动画, "第六天处刑");
    co_await seconds(15);

    basementDoor(地下室房门, true, "SmallDoorClose");
    if (control) {
        // Zeroed before 死亡 is lifted, so air time gathered during the scene cannot count as a fall
        // once control returns.
        control->腾空时间 = 0;
        control->死亡 = false;
    }
}

REGISTER_COMPONENT(死亡结局)
