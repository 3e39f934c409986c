// 奶奶AI: the grandmother's per-frame step, patrol, senses, chase, traps, anger, blinding, pinning,
// the catch and the respawn. Her door probe is in grandmother_doors.cpp, the four knock-outs and
// her absence in grandmother_knockouts.cpp.
#include "game/enemies/grandmother_ai.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "game/ambience/chase_music.h"
#include "game/enemies/hunter.h"
#include "game/house/day_controller.h"
#include "game/player/hiding.h"
#include "game/player/player_death.h"
#include "game/player/zone_check.h"
#include "game/state/fade.h"
#include "game/state/not_built.h"
#include "game/state/ref_helpers.h"
#include "game/state/settings_keys.h"
#include "game/state/texts.h"

using namespace engine;

namespace {
// Walking speed that 结束固定 puts back after 固定步骤 has zeroed it.
constexpr float kPatrolSpeed = 2.3f;

bool grandmotherKey(World& w, int v) { return 奶奶AI::奶奶设置(w) == v; }
}  // namespace

int 奶奶AI::奶奶设置(World& w) { return w.settings().getInt(设置::奶奶); }

bool 奶奶AI::难度数值(int 难度, float& 发现, float& 追击) { return game::hunter::难度数值(难度, 发现, 追击); }

void 奶奶AI::按难度() {
    // Starts from the present values and writes them back only if the table has a row for the
    // difficulty.
    float s = 发现距离, c = 追击速度;
    if (难度数值(world().settings().getInt(设置::难度), s, c)) {
        发现距离 = s;
        追击速度 = c;
    }
}

void 奶奶AI::awake() { game::hunter::找身体(*this, "MauldraTest6"); }

void 奶奶AI::start() {
    auto& w = world();
    // Setting 2 gives her the broom, 1 the stick, and any other value hides both. 有扫帚 matters
    // beyond the model, since 设置诅咒 works only while it is true.
    setActive(扫帚, grandmotherKey(w, 2));
    setActive(棒子, grandmotherKey(w, 1));
    有扫帚 = grandmotherKey(w, 2);
    按难度();
    剔除图层 = engine::everyLayerExcept({3, 5, 7, 8, 13});
    随机巡逻();
}

Animation* 奶奶AI::动画() const { return 动画组件 ? 动画组件->getComponent<Animation>() : nullptr; }

void 奶奶AI::播放(const char* clip, float speed) { game::hunter::播放(动画(), clip, speed); }

void 奶奶AI::停下(bool stop) { game::hunter::停下(*this, stop); }

bool 奶奶AI::在移动() const { return game::hunter::在移动(*this); }

game::hunter::动作 奶奶AI::动作() const { return {动画(), "Walk"}; }

void 奶奶AI::设置诅咒(bool on) {
    // Without the broom the call changes nothing, whether it is meant to set or lift the curse. 眼瞎
    // therefore clears 被诅咒 directly.
    if (玩家控制 && 有扫帚) 玩家控制->被诅咒 = on;
}

void 奶奶AI::头部增强() { game::hunter::头部增强(头部.get(), time().deltaTime()); }
void 奶奶AI::头部减弱() { game::hunter::头部减弱(头部.get(), time().deltaTime()); }

void 奶奶AI::随机巡逻() { game::hunter::去巡逻(*this, world()); }

void 奶奶AI::说话() { game::hunter::说(world(), object(), 奶奶语言); }

void 奶奶AI::奶奶看向玩家() { game::hunter::看向玩家(*this, time().deltaTime()); }

void 奶奶AI::onTriggerStay(Collider& other) { game::hunter::玩家靠近(*this, other, true); }
void 奶奶AI::onTriggerExit(Collider& other) { game::hunter::玩家靠近(*this, other, false); }

void 奶奶AI::update() {
    // Follows 被固定 every frame, so no other code here has to show or hide it.
    setActive(固定法阵, 被固定);
    if (玩家) 距离 = glm::distance(玩家->position(), object()->position());
    if (!受伤) {
        if (被枪杀) startSequence(被枪打模块());
        if (被弩扎) startSequence(被弩打模块());
        if (被冰冻陷阱杀) startSequence(被冰冻陷阱冻());
        if (被防狼喷雾伤到) startSequence(眼瞎());
        if (被桑拿房杀) startSequence(在桑拿房());
    }
    // Pinning stops 行为 but not the hit checks above, so she can be knocked out while pinned.
    if (!死亡 && !玩家死亡::玩家死亡判断 && !被固定) 行为();
    if (被固定) 固定步骤();
    if (死亡) 缺席倒数();
    if (玩家死亡::玩家死亡判断) 玩家死亡反应();
}

void 奶奶AI::行为() {
    auto& w = world();
    const float dt = time().deltaTime();

    // A loose broom near a broom-mode grandmother who lost hers.
    if (!有扫帚 && grandmotherKey(w, 2))
        for (Object* b : w.findAllWithTag("扫帚"))
            if (glm::distance(b->position(), object()->position()) <= 3 && !有扫帚) {
                // Makes the test fail for the other brooms in the loop, so she takes only one of
                // several within 3 units.
                有扫帚 = true;
                setActive(扫帚, true);
                w.destroy(b);
            }

    game::hunter::计时(*this, w, dt);

    // Sight is refreshed after the branches, so they act on the previous frame's result, and a
    // sighting on patrol turns into 追击分支 one frame later.
    if (追击玩家) 追击分支();
    else 巡逻分支();

    开门();
    if (!正在捂眼) 视力();
    // Runs after the branches so that a chase begun in this frame already cancels a trap in
    // preparation.
    丢夹子();

    game::hunter::前往目标(*this);
}

void 奶奶AI::追击分支() {
    const float dt = time().deltaTime();
    if (追击时间 >= 0) {
        追击音::被敌人发现 = true;
        头部增强();
        if (看见玩家) {
            // Each sighting re-arms the single lifting of the curse at the end of the chase.
            执行一次诅咒 = false;
            设置诅咒(true);
            停下(false);
        }
    } else {
        头部减弱();
    }
    移动速度 = 追击速度;
    目标 = 玩家;
    game::hunter::盯住(*this, 玩家控制.get(), dt);
    if (!在移动()) {
        播放("idle", 1);
        if (game::hunter::等在躲藏处(等待时间, 发现玩家躲藏, 看到门 || 看到锁门, dt))
            game::hunter::揭穿躲藏([this] { startSequence(爬床()); });
    } else {
        待机时间 = 0;
        播放("Walk", 动画速度);
    }
    // 搜索 is called only once the chase time has run out; until it returns true she stays in the
    // chase, and the player keeps the curse.
    if (追击时间 <= 0 && game::hunter::搜索(*this, dt, 动作())) {
        if (!执行一次诅咒) {
            执行一次诅咒 = true;
            设置诅咒(false);
        }
        追击玩家 = false;
        game::hunter::放弃搜索(*this);
    }
}

void 奶奶AI::巡逻分支() {
    const float dt = time().deltaTime();
    头部减弱();
    if (看见玩家) {
        执行一次诅咒 = false;
        设置诅咒(true);
        追击玩家 = true;
    }
    // Noise comes before the blinding test, so a blinded grandmother still goes after sounds but
    // does not wander.
    if (听到声音) {
        game::hunter::听声(*this, world(), dt, "noiseobject", 动作());
    } else if (!正在捂眼) {
        game::hunter::闲逛(*this, dt, 动作());
        奶奶看向玩家();
    }
}

void 奶奶AI::视力() { game::hunter::视力(world(), 摄像机.get(), 玩家相机.get(), 发现距离, 看见玩家); }

void 奶奶AI::丢夹子() {
    if (追击玩家 || 听到声音) {
        // A chase or a noise throws away the preparation and its time. 停下(false) is needed because
        // she may already be standing still for the trap.
        if (准备丢夹子) {
            准备丢夹子 = false;
            停下(false);
            丢夹子计时 = 0;
            丢一次夹子 = false;
        }
        return;
    }
    if (!准备丢夹子) return;
    // Timeline of one trap: she walks on until 10 s, stands still, drops it at 11 s and leaves at
    // 12 s.
    丢夹子计时 += time().deltaTime();
    if (丢夹子计时 >= 10) 停下(true);
    if (丢夹子计时 >= 11 && !丢一次夹子) {
        // Without this flag a trap would appear on every frame between 11 s and 12 s.
        丢一次夹子 = true;
        const int nightmare = world().settings().getInt(设置::噩梦);
        // Nightmare 0 uses the ordinary trap, 1 and 2 use 噩梦夹子, and other values drop nothing.
        // wanted separates that last case from a template that is not set, which is reported.
        Object* tmpl = nightmare == 0 ? 夹子.get() : (nightmare == 1 || nightmare == 2) ? 噩梦夹子.get() : nullptr;
        const bool wanted = nightmare >= 0 && nightmare <= 2;
        if (tmpl) {
            const vec3 at = 丢夹子位置 ? 丢夹子位置->position() : object()->position();
            world().instantiate(*tmpl, at)->setActive(true);
        } else if (wanted) {
            game::notBuilt("奶奶AI: bear trap template");
        }
    }
    if (丢夹子计时 >= 12) {
        丢夹子计时 = 0;
        准备丢夹子 = false;
        停下(false);
        丢一次夹子 = false;
    }
}

Sequence 奶奶AI::眼瞎() {
    // A spray during the 3 s keeps its flag, so update starts the blinding again once this one has
    // ended.
    if (正在捂眼) co_return;
    if (玩家控制) 玩家控制->被诅咒 = false;
    被防狼喷雾伤到 = false;
    视力恢复开始计时 = 0;
    正在捂眼 = true;
    // Shrinks her sight range; the sequence itself only raises 开始视力恢复 when the eyes are uncovered.
    发现距离 = 2.3f;
    随机巡逻();
    放下追击(15);
    看见玩家 = false;
    播放("pepperHit", 1);
    停下(true);
    setActive(正常眼, false);
    setActive(闭眼, true);
    co_await seconds(3);
    停下(false);
    开始视力恢复 = true;
    正在捂眼 = false;
}

void 奶奶AI::固定步骤() {
    // She becomes her own target and destination, so the agent has nowhere to go.
    目标 = Ref<Object>(object());
    if (自己 && 自己->enabled()) 自己->setDestination(object()->position());
    if (auto* a = 动画()) a->setSpeed("Walk", 0);
    // Zeroed again on every pinned frame, so a value written by other code in between does not
    // last.
    发现距离 = 追击速度 = 移动速度 = 攻击距离 = 0;
    固定时间 += time().deltaTime();
    // Pinning ends by itself after 30 s; 复活 can end it earlier.
    if (固定时间 >= 30) 结束固定();
}

void 奶奶AI::结束固定() {
    固定时间 = 0;
    按难度();
    移动速度 = kPatrolSpeed;
    // A fixed number, like the walking speed above: the value held before the pinning is not
    // remembered.
    攻击距离 = 3;
    被固定 = false;
}

void 奶奶AI::放下追击(float 追击时长) { game::hunter::放下追击(*this, 追击时长); }
void 奶奶AI::忘掉追击() { game::hunter::忘掉追击(*this); }

void 奶奶AI::玩家死亡反应() {
    game::hunter::玩家死亡反应(
        *this, time().deltaTime(), [this](const char* clip, float speed) { 播放(clip, speed); },
        [this] { startSequence(攻击玩家()); });
}

game::hunter::抓捕 奶奶AI::抓捕状态() {
    return game::hunter::抓捕状态(*this, [this](const char* clip) { 播放(clip, 1); });
}

Sequence 奶奶AI::攻击玩家() { co_await game::hunter::打玩家(world(), 抓捕状态(), "Hit", 奶奶跳杀音频); }

Sequence 奶奶AI::爬床() {
    // The fade runs as a separate sequence beside the catch.
    co_await game::hunter::爬床(world(), 抓捕状态(), "lookBed", 奶奶爬床音效, [this] { startSequence(淡入模块(黑幕, 1)); }, 玩家);
}

Sequence 奶奶AI::淡入模块(Ref<FadePanel> 面板, float 速率) { co_await game::淡变(time(), 面板, 0, 1, 速率); }


void 奶奶AI::复活() {
    auto& w = world();
    if (被固定) 结束固定();
    else 固定时间 = 0;
    被固定 = false;
    const bool hadBody = bool(自己的尸体);
    Object* body = 自己的尸体.get();
    if (body) w.destroy(body);
    game::hunter::复活清场(*this);

    // Never the point that serves the player's current area.
    std::vector<int> picks;
    // The tests run in order and the first area that matches decides. With the player on the
    // second floor, index 1 is left out and {0, 2, 3} remain; in none of these areas all four are
    // possible.
    if (位置判断::在地下室) picks = {1, 2, 3};
    else if (位置判断::在二楼) picks = {0, 2, 3};
    else if (位置判断::在1楼) picks = {0, 1, 3};
    else if (位置判断::在隐藏房间) picks = {0, 1, 2};
    else picks = {0, 1, 2, 3};
    game::hunter::复活到(w, object(), 复活位置, picks, 最终复活位置);

    game::hunter::复活上岗(*this, w);
    if (grandmotherKey(w, 2) && hadBody && body && !body->findDescendant("扫帚")) 有扫帚 = false;
    // The model follows 有扫帚. If she returns without the broom in broom mode, 行为 lets her pick up a
    // loose one.
    setActive(扫帚, 有扫帚);
}

REGISTER_COMPONENT(奶奶AI)
