// What the hunters (grandmother, grandfather, skeleton, spider-mother) share: the difficulty table,
// the door probe, the sight test, the absence after a knock-out, the broken sauna door, and the
// residents' catch (the blow, the crawl under the bed) and what a knock-out leaves behind. Each
// hunter keeps the state in its own reflected fields and hands it in by reference.
#pragma once
#include <functional>
#include <vector>

#include "engine/anim/animation.h"
#include "engine/anim/look_at.h"
#include "engine/audio/audio.h"
#include "engine/audio/clip.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/collider.h"
#include "engine/render/components.h"
#include "engine/ui/ui.h"
#include "game/ambience/chase_music.h"
#include "game/player/hiding.h"
#include "game/state/ref_helpers.h"

namespace engine {
class World;
}
class 玩家开关门;
class 玩家控制;

namespace game::hunter {

// Squared sight range and chase speed for "难度" 0..4; false (nothing written) otherwise.
bool 难度数值(int 难度, float& 发现, float& 追击);
// Only the sight half of the table for the current "难度"; `current` outside it.
float 难度视距(engine::World& w, float current);

// The door probe's state, as the hunter stores it.
struct 门状态 {
    float& 开门时间;
    float& 开锁时间;
    bool& 看到门;
    bool& 看到锁门;
    bool& 离开门;
    bool& 停止开门;
    engine::Ref<engine::Object>& 门;
};

struct 开门方式 {
    // The grandmother rattles a locked door once until she has it open; the others every frame
    // until the unlocking passes its mark.
    bool 锁门只响一次 = false;
    const engine::AssetRef<engine::AudioClip>* 开门声 = nullptr;  // played by the sauna door
    std::function<void(bool)> 停下;
    std::function<void()> 桑拿房门打开;  // after the sauna door's clip has started; may be empty
};

// One frame of the probe from `看门位置` along its forward: wait at a closed door and open it,
// work a locked one open, open the sauna door.
void 开门(engine::World& w, float dt, engine::Object* 看门位置, int 图层, 门状态 s, const 开门方式& how);

// The sauna door, once its opening clip has played a while: open for the player and the mesh.
void 桑拿房门已开(engine::Object* 桑拿房门, 玩家开关门* doors);

// The heater off: the hunter breaks the sauna door and its plank.
void 桑拿房门被毁(engine::Object* 木板, engine::Object* 门, const engine::AssetRef<engine::AudioClip>& 被毁声);

// The eye camera sees the player's camera: a clear line, inside its view rectangle and the squared
// range (and `可以看到`). Seen while hiding keeps the last answer; a line meeting nothing keeps it too.
void 视力(engine::World& w, engine::Camera* 眼睛, engine::Object* 玩家相机, float 发现距离, bool& 看见玩家, bool 可以看到 = true);

// How long a knock-out keeps a hunter away, with its message (English, Chinese).
struct 缺席 {
    float 秒;
    const char* 英文;
    const char* 中文;
};
// Starts the absence: the seconds and the message of the row in the player's language.
void 开始缺席(engine::World& w, const 缺席& row, float& 复活时间, engine::Text* 字幕);

// The knock-out's timing once the hunter is down: a shot or the sauna leaves the corpse at once; a
// bolt leaves the hunter standing 3 s first; a freeze 3 s frozen (the body plays "冰冻动画", then
// "解冻") before the statue. `消失` leaves the corpse (true: the statue); the message goes 5 s after.
enum class 倒法 { 立刻, 中箭, 冰冻 };
engine::Sequence 倒下(倒法 how, engine::Ref<engine::Object> 身体, std::function<void(bool 冰雕)> 消失,
                      engine::Ref<engine::Text> 字幕);

enum class 遗体 { 尸体, 冰雕 };
struct 缺席状态 {
    float& 复活时间;
    bool& 复活一次;
    engine::Ref<engine::Object>& 自己的尸体;
    bool 被枪杀, 被弩扎, 被冰冻陷阱杀;  // what knocked the hunter out: a corpse, or a statue
};
// One frame of the absence: 3 s before the end what was left behind starts vanishing (once), at
// the end the hunter comes back and the corpse goes.
void 缺席倒数(engine::World& w, float dt, 缺席状态 s, void (*消去)(engine::Object* 遗留, 遗体),
              const std::function<void()>& 复活);

// --- The residents' shared body language ---------------------------------------------------------

// Cross-fades to `clip` at `speed`; nothing without an animation.
void 播放(engine::Animation* a, const char* clip, float speed);

// Turns `who` about the vertical toward `toward`, `blend` (0..1) of the way.
void 转向(engine::Object* who, engine::vec3 toward, float blend);

// The head's look at the player grows while chasing (up to 0.7) and fades otherwise.
void 头部增强(engine::LookAtConstraint* 头部, float dt);
void 头部减弱(engine::LookAtConstraint* 头部, float dt);

// --- The catch ------------------------------------------------------------------------------------

// What the catch works on, as the resident stores it.
struct 抓捕 {
    bool& 攻击执行一次;
    bool& 爬床下;
    std::function<void(const char* clip)> 播放;  // at speed 1
    engine::Ref<engine::AudioSource> 玩家被打中;
};

// The blow: `动画` with `出手声` (may be empty), the player hit 0.7 s later and dying.
engine::Sequence 打玩家(engine::World& w, 抓捕 c, const char* 动画, engine::Ref<engine::AudioSource> 出手声);

// The crawl under the bed: `动画` with `爬床声`, the screen fades (`淡入` starts it) and the next
// day begins; the player is switched off 2 s after that.
engine::Sequence 爬床(engine::World& w, 抓捕 c, const char* 动画, engine::Ref<engine::AudioSource> 爬床声,
                      std::function<void()> 淡入, engine::Ref<engine::Object> 玩家);

// A standing hunter that saw the player hide waits 2 s at the hiding place (not while at a door);
// true once the wait is over, with the sighting dropped.
bool 等在躲藏处(float& 等待时间, bool& 发现玩家躲藏, bool 在门前, float dt);

// Drives the player out of a chest or the car, or starts `爬床` for the bed.
void 揭穿躲藏(const std::function<void()>& 爬床);

// While the player is dying: the hunter stands (idle unless it is the one striking or crawling),
// the blow turns the two toward each other with the camera on the mouth and strikes (`出手`), the
// crawl turns the hunter to the player with the camera on the hunter.
struct 死亡反应 {
    engine::Object* 自己;
    engine::NavMeshAgent* 导航;
    engine::Object* 玩家;
    engine::Object* 玩家相机旋转;
    engine::Object* 嘴巴;
    float 转向;  // this frame's blend
    bool 打玩家, 爬床下;
};
void 玩家死亡时(const 死亡反应& r, const std::function<void(const char*, float)>& 播放, const std::function<void()>& 出手);

// --- What a knock-out leaves -----------------------------------------------------------------------

// A copy of `模板` (the corpse or the statue) where the hunter stands, kept as `自己的尸体`; null
// without a template.
engine::Object* 留下遗体(engine::World& w, engine::Object* 自己, engine::Object* 模板, engine::Ref<engine::Object>& 自己的尸体);

// The remains hold what the hunter carried by its setting: 1 the stick (the weapon goes), 2 the
// weapon if the hunter still had it (the stick hides).
void 遗体所持(engine::World& w, int 设置值, bool 有武器, engine::Object* 武器, engine::Object* 棍);

// The hunter itself leaves the mesh and waits at `等待位置`, idle.
void 离场(engine::Object* 自己, engine::NavMeshAgent* 导航, engine::vec3 等待位置, engine::Animation* a);

// The respawn point: one of `复活位置` by the indices in `可选` (missing ones skipped), at random.
void 复活到(engine::World& w, engine::Object* 自己, const std::vector<engine::Ref<engine::Object>>& 复活位置,
            const std::vector<int>& 可选, std::vector<engine::vec3>& 最终复活位置);

// --- The residents' like-named state ------------------------------------------------------------
// The grandmother and the grandfather keep the same reflected fields for these; each step works on
// either one's fields by name (her open-eyes object and her trap are hers alone).

// The sauna: 30 s inside with its plank shut knock the resident out; the plank open lets it go.
template <class H> void 桑拿计时(H& h, float dt) {
    if (h.在桑拿房内) {
        h.在桑拿房时间 += dt;
        if (h.在桑拿房时间 >= 30) h.被桑拿房杀 = true;
    }
    if (h.玩家开关门 && !h.玩家开关门->桑拿房木板关闭) {
        h.在桑拿房时间 = 0;
        h.在桑拿房内 = false;
    }
}

// Anger (`愤怒` set from outside): 5 s of a chase with red eyes that finds the player hidden.
template <class H> void 愤怒计时(H& h, engine::World& w, float dt) {
    if (h.愤怒) {
        h.愤怒开始计时 = true;
        h.愤怒时长 = 5;
    }
    if (!h.愤怒开始计时) return;
    h.追击时间 = 15;
    h.发现距离 = 难度视距(w, h.发现距离);
    h.愤怒时长 -= dt;
    if constexpr (requires { h.正常眼; }) setActive(h.正常眼, false);
    setActive(h.闭眼, false);
    setActive(h.红眼, true);
    h.追击玩家 = true;
    h.发现玩家躲藏 = 躲藏模块::躲藏;
    if (h.愤怒时长 <= 0) {
        h.愤怒开始计时 = false;
        h.发现距离 = 难度视距(w, h.发现距离);
        if constexpr (requires { h.正常眼; }) setActive(h.正常眼, true);
        setActive(h.闭眼, false);
        setActive(h.红眼, false);
        h.愤怒 = false;
    }
}

// Sight comes back 30 s after the pepper spray.
template <class H> void 视力恢复(H& h, engine::World& w, float dt) {
    if (!h.开始视力恢复) return;
    h.视力恢复开始计时 += dt;
    if (h.视力恢复开始计时 < 30) return;
    h.开始视力恢复 = false;
    h.视力恢复开始计时 = 0;
    h.发现距离 = 难度视距(w, h.发现距离);
    if constexpr (requires { h.正常眼; }) setActive(h.正常眼, true);
    setActive(h.闭眼, false);
}

// What the blinding, every knock-out and the respawn drop: the look at the player, the chase and
// its music, the search, a trap about to be laid, the idle time. `追击时长` is the chase time
// started from next.
template <class H> void 放下追击(H& h, float 追击时长) {
    if (h.头部) {
        h.头部->constraintActive = false;
        h.头部->weight = 0;
    }
    h.追击玩家 = h.听到声音 = false;
    追击音::被敌人发现 = false;
    h.执行一次 = false;
    h.搜索时间 = 0;
    h.追击时间 = 追击时长;
    if constexpr (requires { h.准备丢夹子; }) h.准备丢夹子 = false;
    h.待机时间 = 0;
}

// What a caught player and a respawn both leave behind: no chase, no search, no door, no wound.
template <class H> void 忘掉追击(H& h) {
    h.追击时间 = 8;
    h.执行一次 = false;
    h.搜索时间 = 0;
    if constexpr (requires { h.准备丢夹子; }) h.准备丢夹子 = false;
    h.待机时间 = 0;
    h.看见玩家 = false;
    h.复活一次 = true;
    h.受伤 = h.死亡 = h.被弩扎 = h.被枪杀 = h.被冰冻陷阱杀 = h.听到声音 = h.离开门 = h.停止开门 = false;
    h.开锁时间 = 0;
    h.玩家在身边 = false;
    h.开门时间 = 0;
    h.看到门 = h.看到锁门 = false;
}

// --- The residents' patrol and chase -----------------------------------------------------------
// Both walk the same way: they stop and start their agent, look about for 8 s where a search ends,
// and stand idle 8 s before the next patrol point. Each says which body plays and its walk clip.

struct 动作 {
    engine::Animation* 动画;
    const char* 走路;  // "walk" or "Walk"
};

// A line picked at random from `语句`, on `who`'s own audio source.
void 说(engine::World& w, engine::Object* who, std::vector<engine::AssetRef<engine::AudioClip>>& 语句);

// The player caught when within reach and not falling: the player dies and the blow (`打玩家`) starts.
bool 抓住(::玩家控制* control, bool 够得着, bool& 打玩家);

// Awake: its own agent, and the animated body by name (a child, or deeper).
template <class H> void 找身体(H& h, const char* 身体名) {
    h.自己 = h.object()->template getComponent<engine::NavMeshAgent>();
    h.动画组件 = h.object()->findChild(身体名);
    if (!h.动画组件) h.动画组件 = h.object()->findDescendant(身体名);
}

template <class H> void 停下(H& h, bool stop) {
    if (h.自己 && h.自己->enabled()) h.自己->setStopped(stop);
}

template <class H> bool 在移动(const H& h) { return h.自己 && glm::length(h.自己->velocity()) > 0; }

// Back on patrol: walking pace toward a patrol point picked at random.
template <class H> void 去巡逻(H& h, engine::World& w) {
    停下(h, false);
    h.移动速度 = 2.3f;
    if (auto* p = w.random().pick(h.巡逻点); p && *p) h.目标 = *p;
}

// The player close by (the trigger around the resident says so): it turns to face the player.
template <class H> void 看向玩家(H& h, float dt) {
    if (h.玩家在身边 && h.玩家) 转向(h.object(), h.玩家->position(), dt * h.转向速度);
}
template <class H> void 玩家靠近(H& h, const engine::Collider& other, bool near) {
    if (other.object()->compareTag("Player")) h.玩家在身边 = near;
}

// The agent walks to the target at this frame's speed.
template <class H> void 前往目标(H& h) {
    if (h.自己 && h.自己->enabled()) {
        h.自己->speed = h.移动速度;
        if (h.目标) h.自己->setDestination(h.目标->position());
    }
}

// What every frame of the behaviour starts with: the sauna, anger and sight clocks, the player
// near, and the walk clip's pace following the speed.
template <class H> void 计时(H& h, engine::World& w, float dt) {
    桑拿计时(h, dt);
    愤怒计时(h, w, dt);
    视力恢复(h, w, dt);
    if (h.玩家) h.玩家在身边 = h.距离 <= 2;
    h.动画速度 = h.移动速度 / 3;
}

// A search given up: the resident speaks and walks on (the grandmother lays a trap next).
template <class H> void 放弃搜索(H& h) {
    h.搜索时间 = 0;
    h.听到声音 = false;
    h.说话();
    h.随机巡逻();
    if constexpr (requires { h.准备丢夹子; }) h.准备丢夹子 = true;
}

// The player in sight keeps the chase fresh (8 s) and the search off; within reach (and `可出手`)
// the catch begins, true then. Out of sight the chase runs down.
template <class H> bool 盯住(H& h, ::玩家控制* control, float dt, bool 可出手 = true) {
    if (!h.看见玩家) {
        h.追击时间 -= dt;
        return false;
    }
    h.执行一次 = false;
    h.搜索时间 = 0;
    h.追击时间 = 8;
    const bool caught = 抓住(control, h.距离 <= h.攻击距离 && 可出手, h.打玩家);
    if (躲藏模块::躲藏) h.发现玩家躲藏 = true;
    return caught;
}

// The chase run down: the music stops once, the resident stands looking about; true after 8 s.
template <class H> bool 搜索(H& h, float dt, const 动作& a) {
    if (!h.执行一次) {
        h.执行一次 = true;
        追击音::被敌人发现 = false;
    }
    停下(h, true);
    h.搜索时间 += dt;
    播放(a.动画, "Look", 1);
    return h.搜索时间 >= 8;
}

// A noise heard on patrol: to its marker (tagged `声源`) at chase speed; standing there, a search.
template <class H> void 听声(H& h, engine::World& w, float dt, const char* 声源, const 动作& a) {
    if (engine::Object* marker = w.findWithTag(声源)) h.目标 = marker;
    h.移动速度 = h.追击速度;
    if (h.正在捂眼) return;
    if (!在移动(h)) {
        h.搜索时间 += dt;
        播放(a.动画, "Look", 1);
        if (h.搜索时间 >= 8) 放弃搜索(h);
    } else {
        h.搜索时间 = 0;
        播放(a.动画, a.走路, h.动画速度);
    }
}

// Walking the patrol; standing (not at a door, nor about to lay a trap) 8 s idle before the next point.
template <class H> void 闲逛(H& h, float dt, const 动作& a) {
    if (!在移动(h)) {
        bool busy = h.看到门;
        if constexpr (requires { h.准备丢夹子; }) busy = busy || h.准备丢夹子;
        if (!busy) h.待机时间 += dt;
        播放(a.动画, "idle", 1);
        if (h.待机时间 >= 8) h.随机巡逻();
    } else {
        h.待机时间 = 0;
        播放(a.动画, a.走路, h.动画速度);
    }
}

// --- The player dying, and the return -----------------------------------------------------------

// What the catch works on, from the resident's fields; `播放` plays its body at speed 1.
template <class H> 抓捕 抓捕状态(H& h, std::function<void(const char*)> 播放) {
    return {h.攻击执行一次, h.爬床下, std::move(播放), h.玩家被打中};
}

// Each frame the player is dying: the chase is forgotten and the resident stands, strikes or crawls.
template <class H>
void 玩家死亡反应(H& h, float dt, const std::function<void(const char*, float)>& 播放, const std::function<void()>& 出手) {
    h.追击玩家 = false;
    追击音::被敌人发现 = false;
    忘掉追击(h);
    玩家死亡时({h.object(), h.自己.get(), h.玩家.get(), h.玩家相机旋转.get(), h.嘴巴.get(), dt * h.转向速度, h.打玩家, h.爬床下}, 播放,
               出手);
}

// Out of the sauna: its clock and the knock-out it was counting to.
template <class H> void 离开桑拿房(H& h) {
    h.被桑拿房杀 = false;
    h.在桑拿房时间 = 0;
    h.在桑拿房内 = false;
}

// The first half of a return: out of the sauna, calm, no catch under way, the chase dropped and forgotten.
template <class H> void 复活清场(H& h) {
    离开桑拿房(h);
    h.愤怒 = h.愤怒开始计时 = false;
    h.爬床下 = h.打玩家 = h.攻击执行一次 = false;
    放下追击(h, 8);
    忘掉追击(h);
}

// The second half, once at the respawn point: back on the mesh and on patrol, seeing as the
// difficulty says, its eyes plain.
template <class H> void 复活上岗(H& h, engine::World& w) {
    if (h.自己) h.自己->setEnabled(true);
    h.随机巡逻();
    h.开始视力恢复 = false;
    h.视力恢复开始计时 = 0;
    h.发现距离 = 难度视距(w, h.发现距离);
    if constexpr (requires { h.正常眼; }) setActive(h.正常眼, true);
    setActive(h.红眼, false);
    setActive(h.闭眼, false);
}

}  // namespace game::hunter
