// 爷爷AI: the grandfather's per-frame step, senses, doors, the aim and the shot window, anger,
// blinding, the ghost's life, the catch, the knock-outs with their absence, and the respawn.
#include "game/enemies/grandfather_ai.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "game/ambience/chase_music.h"
#include "game/combat/hand_tools.h"
#include "game/enemies/aftermath.h"
#include "game/enemies/grandfather_shot.h"
#include "game/enemies/hunter.h"
#include "game/house/day_controller.h"
#include "game/player/hiding.h"
#include "game/player/player_control.h"
#include "game/player/player_death.h"
#include "game/player/zone_check.h"
#include "game/state/fade.h"
#include "game/state/ref_helpers.h"
#include "game/state/settings_keys.h"

using namespace engine;

namespace {
// Chase speed of a ghost at each difficulty: 按难度 uses it in place of the table's or the configured
// speed.
constexpr float kGhostSpeed = 2;
// Seconds a ghost may exist. The count goes back to 0 whenever 盯住 returns true during its chase,
// so a ghost can last longer than this in total.
constexpr float kGhostLife = 60;
// Seconds the player must stay in sight during a chase before a shot may start. 追击分支 also waits
// for 可以开枪, so the real delay can be longer.
constexpr float kAim = 2;
// Absence in seconds used when 缺席表 has no row for the difficulty, and for ghosts.
constexpr float kAbsentGhost = 123;

int grandfatherKey(World& w) { return w.settings().getInt(设置::爷爷); }

// Absences after a gunshot, indexed by difficulty 0 to 4. Here the seconds agree with the message.
constexpr game::hunter::缺席 kShot[] = {{15, "Grandpa is gone for about 15s", "爷爷将要消失15秒"},
                                        {30, "Grandpa is gone for about 30s", "爷爷将要消失30秒"},
                                        {60, "Grandpa is gone for about 1min", "爷爷将要消失1分钟"},
                                        {90, "Grandpa is gone for about 1min 30s", "爷爷将要消失1分钟30秒"},
                                        {150, "Grandpa is gone for about 2min 30s", "爷爷将要消失2分钟30秒"}};
// Absences after the other knock-outs, same index. The count runs 3 s longer than the message
// says, for example 18 s for "about 15s"; keep that gap when changing a row.
constexpr game::hunter::缺席 kOther[] = {{10.5f, "Grandpa is gone for about 7.5s", "爷爷将要消失7.5秒"},
                                         {18, "Grandpa is gone for about 15s", "爷爷将要消失15秒"},
                                         {33, "Grandpa is gone for about 30s", "爷爷将要消失30秒"},
                                         {63, "Grandpa is gone for about 1min", "爷爷将要消失1分钟"},
                                         {123, "Grandpa is gone for about 2min", "爷爷将要消失2分钟"}};

// 3 s before the return: the corpse or the statue starts to vanish.
void vanish(Object* body, game::hunter::遗体 kind) {
    using game::hunter::遗体;
    // The kind picks which component to look for; a body without that component is left as it is.
    if (kind == 遗体::尸体) {
        if (auto* c = body->getComponent<爷爷尸体>()) {
            playDefault(c->身体.get());
            setActive(c->猎枪, false);
            setActive(c->拐杖, false);
        }
    } else if (auto* s = body->getComponent<爷爷冰雕>()) {
        for (auto* part : {&s->爷爷上半身, &s->爷爷下半身, &s->爷爷头部, &s->爷爷左手, &s->爷爷右手, &s->爷爷右腿})
            playDefault(part->get());
        setActive(s->撬棍, false);
        setActive(s->猎枪, false);
    }
}
}  // namespace

bool 爷爷AI::难度数值(int 难度, float& 发现, float& 追击) { return game::hunter::难度数值(难度, 发现, 追击); }

const 爷爷AI::缺席* 爷爷AI::缺席表(bool 枪, int 难度) {
    // The tables hold five rows, so other difficulties get null, and 击倒 then skips 开始缺席 and keeps
    // kAbsentGhost. Difficulty 2 gives 60 s for a gunshot and 33 s for anything else.
    if (难度 < 0 || 难度 > 4) return nullptr;
    return &(枪 ? kShot : kOther)[难度];
}

void 爷爷AI::按难度() {
    // The locals start from the configured values, and the fields are written only when the lookup
    // succeeds, so a difficulty without a row keeps the scene's numbers. A ghost still gets its
    // own speed in that case.
    float s = 发现距离, c = 追击速度;
    if (难度数值(world().settings().getInt(设置::难度), s, c)) {
        发现距离 = s;
        追击速度 = 幽魂 ? kGhostSpeed : c;
    } else if (幽魂) {
        追击速度 = kGhostSpeed;
    }
}

void 爷爷AI::awake() { game::hunter::找身体(*this, "GrandpaAnimatedTest3"); }

void 爷爷AI::start() {
    // Setting 1 gives him the crowbar, 2 the shotgun. With any other value the models and 有猎枪 stay
    // as they were.
    const int key = grandfatherKey(world());
    if (key == 1) {
        setActive(猎枪, false);
        setActive(撬棍, true);
        有猎枪 = false;
    } else if (key == 2) {
        setActive(猎枪, true);
        setActive(撬棍, false);
        有猎枪 = true;
    }
    按难度();
    剔除图层 = everyLayerExcept({3, 5, 7, 8, 13});
    随机巡逻();
}

Animation* 爷爷AI::动画() const { return 动画组件 ? 动画组件->getComponent<Animation>() : nullptr; }
爷爷动画管理* 爷爷AI::动画管理() const { return 动画组件 ? 动画组件->getComponent<爷爷动画管理>() : nullptr; }

void 爷爷AI::播放(const char* clip, float speed) { game::hunter::播放(动画(), clip, speed); }

void 爷爷AI::停下(bool stop) { game::hunter::停下(*this, stop); }

bool 爷爷AI::在移动() const { return game::hunter::在移动(*this); }

game::hunter::动作 爷爷AI::动作() const { return {动画(), "walk"}; }

void 爷爷AI::头部增强() { game::hunter::头部增强(头部.get(), time().deltaTime()); }
void 爷爷AI::头部减弱() { game::hunter::头部减弱(头部.get(), time().deltaTime()); }

// Switches the waist and shoulder constraints together. The clip events 看向玩家 and 不看向玩家 drive the
// same two, so whichever runs last wins.
void 爷爷AI::瞄准(bool on) {
    if (auto* m = 动画管理()) {
        if (m->腰部) m->腰部->constraintActive = on;
        if (m->肩部) m->肩部->constraintActive = on;
    }
}

// Drops a shot at whatever stage it is. It is needed wherever the chase is interrupted: with 正在开枪
// left true, the aim time would stop growing, and with 开一次枪 left true no further shot could start.
void 爷爷AI::清除开枪() {
    开枪时间 = 0;
    正在开枪 = 可以开枪 = 开一次枪 = false;
}

void 爷爷AI::随机巡逻() { game::hunter::去巡逻(*this, world()); }

void 爷爷AI::说话() { game::hunter::说(world(), object(), 爷爷语言); }

void 爷爷AI::看见玩家说话() { game::hunter::说(world(), object(), 爷爷看见玩家语言); }

void 爷爷AI::爷爷看向玩家() { game::hunter::看向玩家(*this, time().deltaTime()); }

void 爷爷AI::onTriggerStay(Collider& other) { game::hunter::玩家靠近(*this, other, true); }
void 爷爷AI::onTriggerExit(Collider& other) { game::hunter::玩家靠近(*this, other, false); }

void 爷爷AI::update() {
    if (玩家) 距离 = glm::distance(玩家->position(), object()->position());
    // 击倒 sets 受伤, which closes this block, so a hit flag that stays up does not start the same
    // knock-out again on later frames.
    if (!受伤) {
        if (被枪杀) startSequence(被枪打模块());
        if (被弩扎) startSequence(被弩打模块());
        if (被冰冻陷阱杀) startSequence(被冰冻陷阱冻());
        if (被防狼喷雾伤到 && !幽魂) startSequence(眼瞎());
        if (被桑拿房杀) startSequence(在桑拿房());
    }
    // Once the shot that removes a ghost has started, nothing more happens to it.
    if (幽魂 && !受伤) 幽魂步骤();
    // A knocked-out grandfather does not act, but his absence goes on counting even while the
    // player's death plays.
    if (!死亡 && !玩家死亡::玩家死亡判断) 行为();
    if (死亡) 缺席倒数();
    if (玩家死亡::玩家死亡判断) 玩家死亡反应();
}

void 爷爷AI::幽魂步骤() {
    // The broom only raises 被枪杀 here. The check at the top of the next update then starts 被枪打模块,
    // where 击倒 removes the ghost.
    if (拾取 && 拾取->有扫帚 && enabled()) {
        if (烟雾) world().instantiate(*烟雾, object()->position())->setActive(true);
        if (扫帚) 扫帚->扫帚蓄力条 += 15;
        被枪杀 = true;
    }
    幽魂存在时间 += time().deltaTime();
    if (幽魂存在时间 >= kGhostLife) {
        幽魂存在时间 = 0;
        startSequence(被枪打模块());
    }
}

void 爷爷AI::行为() {
    auto& w = world();
    const float dt = time().deltaTime();

    // His own shotgun lying within reach (the player dropped it): he takes it back.
    if (!有猎枪 && grandfatherKey(w) == 2)
        for (Object* g : w.findAllWithTag("双管猎枪"))
            if (!有猎枪 && glm::distance(g->position(), object()->position()) <= 3) {
                // Setting this inside the loop makes the test above fail for the remaining guns,
                // so with two within 3 units he takes one and leaves the other lying.
                有猎枪 = true;
                setActive(猎枪, true);
                if (auto* src = 猎枪 ? 猎枪->getComponent<AudioSource>() : nullptr) src->play();
                w.destroy(g);
            }

    game::hunter::计时(*this, w, dt);

    // The branch works with the 看见玩家 that 视力 left from the previous frame, and 巡逻分支 only raises
    // 追击玩家, so the chase itself begins one frame after the sighting.
    if (追击玩家) 追击分支();
    else 巡逻分支();

    开门();
    if (!正在捂眼) 视力();

    // Comes last because the branches above choose 目标 for this frame.
    game::hunter::前往目标(*this);
}

void 爷爷AI::追击分支() {
    const float dt = time().deltaTime();
    // At exactly 0 both this test and the search test below hold, so the last chase frame can also
    // be the first search frame.
    if (追击时间 >= 0) {
        追击音::被敌人发现 = true;
        头部增强();
        if (看见玩家) {
            停下(false);
            if (有猎枪) {
                // Aim time grows only while he sees the player and is not already shooting. Losing
                // sight for one frame sets it back to 0, so 1.9 s of aiming is lost and the full 2
                // s start over.
                if (!正在开枪) 开枪时间 += dt;
                // All three conditions matter: enough aim time, the window opened by the clip
                // event 可以开枪, and no shot already under way. The pellet or ray does not start
                // here; it comes from the clip event 开枪.
                if (开枪时间 >= kAim && 可以开枪 && !开一次枪) {
                    开枪时间 = 0;
                    开一次枪 = true;
                    正在开枪 = true;
                    startSequence(开枪完成());
                }
            }
        } else {
            开枪时间 = 0;
        }
    } else {
        头部减弱();
    }
    移动速度 = 追击速度;
    目标 = 玩家;
    auto* control = 玩家 ? 玩家->getComponent<玩家控制>() : nullptr;
    // 盯住 stands first in the condition so that it runs for a living grandfather too; swapping the
    // operands would skip it for him.
    if (game::hunter::盯住(*this, control, dt, !正在开枪) && 幽魂) 幽魂存在时间 = 0;
    bool chaseOver = false;
    // Standing still cancels aim and shot every frame, including the time added above, so he
    // builds up the 2 s only while moving.
    if (!在移动()) {
        瞄准(false);
        清除开枪();
        播放("idle", 1);
        if (game::hunter::等在躲藏处(等待时间, 发现玩家躲藏, 看到门 || 看到锁门, dt)) {
            if (幽魂) {
                // A ghost gives up at the hiding place instead of searching it.
                追击音::被敌人发现 = false;
                chaseOver = true;
            } else {
                game::hunter::揭穿躲藏([this] { startSequence(爬床()); });
            }
        }
    } else {
        待机时间 = 0;
        if (!正在开枪) {
            播放("walk", 动画速度);
            瞄准(false);
        } else {
            // Closes the window again while the shooting clip plays; a clip event has to reopen
            // it.
            可以开枪 = false;
            播放("开枪2", 动画速度);
        }
    }
    // A ghost that has just given up skips the search, because chaseOver is already true.
    if (!chaseOver && 追击时间 <= 0) chaseOver = game::hunter::搜索(*this, dt, 动作());
    if (chaseOver) {
        追击玩家 = false;
        game::hunter::放弃搜索(*this);
        // Lets him speak again at the next sighting.
        爷爷看见玩家说话 = false;
    }
}

void 爷爷AI::巡逻分支() {
    const float dt = time().deltaTime();
    头部减弱();
    if (看见玩家) {
        追击玩家 = true;
        if (!爷爷看见玩家说话) {
            爷爷看见玩家说话 = true;
            看见玩家说话();
        }
    }
    // Noise is tested before the blinding, so he still follows sounds while covering his eyes;
    // only the wandering stops.
    if (听到声音) {
        game::hunter::听声(*this, world(), dt, "Grandpanoiseobject", 动作());
    } else if (!正在捂眼) {
        game::hunter::闲逛(*this, dt, 动作());
        爷爷看向玩家();
    }
}

void 爷爷AI::视力() { game::hunter::视力(world(), 摄像机.get(), 玩家相机.get(), 发现距离, 看见玩家); }

// He rattles a locked door on every frame until the unlocking passes its mark.
void 爷爷AI::开门() {
    game::hunter::开门(world(), time().deltaTime(), 看门位置.get(), 剔除图层,
                       {开门时间, 开锁时间, 看到门, 看到锁门, 离开门, 停止开门, 门},
                       {.开门声 = &开门声,
                        .停下 = [this](bool stop) { 停下(stop); },
                        .桑拿房门打开 = [this] { startSequence(桑拿房门刷新()); }});
}

Sequence 爷爷AI::桑拿房门刷新() {
    co_await seconds(0.5);
    game::hunter::桑拿房门已开(桑拿房门.get(), 玩家开关门.get());
}

Sequence 爷爷AI::开枪完成() {
    // 动画速度 starts at 0, and dividing by it would never let the wait end, so 1 stands in. At speed
    // 1.5 the wait is 2.25 / 1.5 = 1.5 s. The clip event 开枪完成 does the same reset, so whichever
    // comes first frees him.
    const float speed = 动画速度 > 0 ? 动画速度 : 1;
    co_await seconds(2.25 / speed);
    清除开枪();
}

Sequence 爷爷AI::眼瞎() {
    // A second spray during the 3 s leaves 被防狼喷雾伤到 set, so update tries again each frame until the
    // first blinding has ended.
    if (正在捂眼) co_return;
    被防狼喷雾伤到 = false;
    视力恢复开始计时 = 0;
    正在捂眼 = true;
    // Cuts the sight range from its normal value, 300 by default. This sequence does not restore
    // it; it only raises 开始视力恢复 at the end.
    发现距离 = 2.3f;
    随机巡逻();
    清除开枪();
    瞄准(false);
    爷爷看见玩家说话 = false;
    game::hunter::放下追击(*this, 15);
    看见玩家 = false;
    播放("爷爷眼瞎", 1);
    停下(true);
    setActive(闭眼, true);
    co_await seconds(3);
    停下(false);
    开始视力恢复 = true;
    正在捂眼 = false;
}

void 爷爷AI::忘掉追击() { game::hunter::忘掉追击(*this); }

void 爷爷AI::玩家死亡反应() {
    game::hunter::玩家死亡反应(
        *this, time().deltaTime(), [this](const char* clip, float speed) { 播放(clip, speed); },
        [this] { startSequence(攻击玩家()); });
}

game::hunter::抓捕 爷爷AI::抓捕状态() {
    return game::hunter::抓捕状态(*this, [this](const char* clip) { 播放(clip, 1); });
}

Sequence 爷爷AI::攻击玩家() { co_await game::hunter::打玩家(world(), 抓捕状态(), "attack", {}); }

Sequence 爷爷AI::爬床() {
    // The fade is started as a sequence of its own, so the catch does not wait for it to finish.
    co_await game::hunter::爬床(world(), 抓捕状态(), "underbed", 爷爷爬床音效, [this] { startSequence(淡入模块(黑幕, 1)); }, 玩家);
}

Sequence 爷爷AI::淡入模块(Ref<FadePanel> 面板, float 速率) { co_await game::淡变(time(), 面板, 0, 1, 速率); }

bool 爷爷AI::击倒(bool 枪) {
    auto& w = world();
    复活时间 = kAbsentGhost;
    愤怒 = 愤怒开始计时 = false;
    if (!幽魂)
        if (const 缺席* a = 缺席表(枪, w.settings().getInt(设置::难度))) game::hunter::开始缺席(w, *a, 复活时间, 死亡字幕.get());
    复活一次 = false;
    随机巡逻();
    game::hunter::放下追击(*this, 15);
    // 受伤 stops update from accepting further hits, 死亡 ends 行为 and lets 缺席倒数 run.
    受伤 = 死亡 = true;
    if (!幽魂) return true;
    // A ghost leaves nothing behind.
    停下(true);
    if (自己) 自己->setEnabled(false);
    复活时间 = kAbsentGhost;
    w.destroy(object());
    return false;
}

void 爷爷AI::消失(Object* 模板) {
    auto& w = world();
    // Without a copy there is nothing to arm, but 离场 below still runs. The corpse and the statue
    // name the second weapon differently, 拐杖 and 撬棍, so both are mapped to one pointer.
    if (Object* copy = game::hunter::留下遗体(w, object(), 模板, 自己的尸体)) {
        Object* gun = nullptr;
        Object* cane = nullptr;
        if (auto* c = copy->getComponent<爷爷尸体>()) {
            gun = c->猎枪.get();
            cane = c->拐杖.get();
        } else if (auto* s = copy->getComponent<爷爷冰雕>()) {
            gun = s->猎枪.get();
            cane = s->撬棍.get();
        }
        game::hunter::遗体所持(w, grandfatherKey(w), 有猎枪, gun, cane);
    }
    game::hunter::离场(object(), 自己.get(), 等待位置, 动画());
}

Sequence 爷爷AI::倒下(game::hunter::倒法 how) {
    co_await game::hunter::倒下(
        how, 身体, [this](bool statue) { 消失((statue ? 冰冻尸体 : 尸体).get()); }, 死亡字幕);
}

Sequence 爷爷AI::被枪打模块() {
    // False means the object is already being destroyed, so no body may be left for it.
    if (!击倒(true)) co_return;
    停下(true);
    co_await 倒下(game::hunter::倒法::立刻);
}

Sequence 爷爷AI::被弩打模块() {
    const bool stays = 击倒(false);
    播放("ArrowHitG", 0.5f);
    // Stopping follows 击倒 because 击倒 sends him on a patrol.
    停下(true);
    if (stays) co_await 倒下(game::hunter::倒法::中箭);
}

Sequence 爷爷AI::被冰冻陷阱冻() {
    const bool stays = 击倒(false);
    播放("冰冻陷阱", 1);
    停下(true);
    if (stays) co_await 倒下(game::hunter::倒法::冰冻);
}

Sequence 爷爷AI::在桑拿房() {
    game::hunter::离开桑拿房(*this);
    // Only with this tag on the switch is he knocked out, with the absence times for hits other
    // than gunshots. Otherwise he stays up and the sauna's boards and door are dealt with instead.
    if (桑拿房开关 && 桑拿房开关->compareTag("bastuspakOn")) {
        if (!击倒(false)) co_return;
        停下(true);
        co_await 倒下(game::hunter::倒法::立刻);
        co_return;
    }
    game::hunter::桑拿房门被毁(桑拿房木板.get(), 桑拿房门.get(), 桑拿房被毁);
}

void 爷爷AI::缺席倒数() {
    game::hunter::缺席倒数(world(), time().deltaTime(), {复活时间, 复活一次, 自己的尸体, 被枪杀, 被弩扎, 被冰冻陷阱杀}, vanish,
                           [this] { 复活(); });
}

void 爷爷AI::复活() {
    auto& w = world();
    Object* body = 自己的尸体.get();
    const bool hadBody = body != nullptr;
    bool gunTaken = false;
    if (body) {
        // An empty 猎枪 reference means the gun is no longer on the body. It has to be read before
        // the body is destroyed below.
        if (auto* c = body->getComponent<爷爷尸体>()) gunTaken = !c->猎枪;
        else if (auto* s = body->getComponent<爷爷冰雕>()) gunTaken = !s->猎枪;
        w.destroy(body);
    }
    game::hunter::复活清场(*this);
    清除开枪();
    瞄准(false);
    爷爷看见玩家说话 = false;

    // Never the point that serves the player's current area.
    std::vector<int> picks;
    // The indices follow 复活位置: 0 basement, 1 hidden room, 2 third floor. With the player in the
    // basement he can return at 1 or 2; outside these three areas all points are open.
    if (位置判断::在地下室) picks = {1, 2};
    else if (位置判断::在隐藏房间) picks = {0, 2};
    else if (位置判断::在三楼) picks = {0, 1};
    else picks = {0, 1, 2};
    game::hunter::复活到(w, object(), 复活位置, picks, 最终复活位置);

    game::hunter::复活上岗(*this, w);
    // He returns unarmed only if a body was left and its gun was gone. 行为 then watches for a loose
    // shotgun within 3 units.
    if (grandfatherKey(w) == 2 && hadBody && gunTaken) {
        有猎枪 = false;
        setActive(猎枪, false);
    }
}

REGISTER_COMPONENT(爷爷AI)
