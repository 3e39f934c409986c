// 奶奶AI's four knock-outs (a shot, a crossbow bolt, a freeze trap, the sauna), her absence with
// its subtitle, and the countdown to her return.
#include "engine/core/world.h"
#include "game/enemies/grandmother_ai.h"
#include "game/enemies/hunter.h"
#include "game/state/ref_helpers.h"
#include "game/state/settings_keys.h"

using namespace engine;

namespace {
using Absence = game::hunter::缺席;
// By difficulty 0..4: a shot, and a bolt, a freeze or the sauna (which leave her standing 3 s).
constexpr Absence kShot[] = {{15, "Mauldra is gone for about 15s", "奶奶将要消失15秒"},
                             {30, "Mauldra is gone for about 30s", "奶奶将要消失30秒"},
                             {60, "Mauldra is gone for about 1min", "奶奶将要消失1分钟"},
                             {90, "Mauldra is gone for about 1min 30s", "奶奶将要消失1分钟30秒"},
                             {150, "Mauldra is gone for about 2min 30s", "奶奶将要消失2分钟30秒"}};
constexpr Absence kOther[] = {{10.5f, "Mauldra is gone for about 7.5s", "奶奶将要消失7.5秒"},
                              {18, "Mauldra is gone for about 15s", "奶奶将要消失15秒"},
                              {33, "Mauldra is gone for about 30s", "奶奶将要消失30秒"},
                              {63, "Mauldra is gone for about 1min", "奶奶将要消失1分钟"},
                              {123, "Mauldra is gone for about 2min", "奶奶将要消失2分钟"}};

// 3 s before the return: the corpse or the statue starts to vanish.
void vanish(Object* body, game::hunter::遗体 kind) {
    using game::hunter::遗体;
    if (kind == 遗体::尸体) {
        playDefault(body->findDescendant("身体"));
        for (const char* part : {"头发", "嘴", "棒子", "眼睛", "左腿", "右腿"})
            if (Object* o = body->findDescendant(part)) o->setActive(false);
    } else {
        for (const char* part : {"上半身", "下半身", "头", "左手", "右手"}) playDefault(body->findDescendant(part));
        if (Object* o = body->findDescendant("棒子")) o->setActive(false);
    }
}
}  // namespace

void 奶奶AI::击倒(bool 枪) {
    auto& w = world();
    if (玩家控制) 玩家控制->被诅咒 = false;
    if (被固定) 结束固定();
    固定时间 = 0;
    愤怒 = 愤怒开始计时 = false;
    const int d = w.settings().getInt(设置::难度);
    if (d >= 0 && d <= 4) game::hunter::开始缺席(w, (枪 ? kShot : kOther)[d], 复活时间, 死亡字幕.get());
    复活一次 = false;
    随机巡逻();
    放下追击(15);
    受伤 = 死亡 = true;
}

void 奶奶AI::消失(Object* 模板) {
    auto& w = world();
    if (Object* copy = game::hunter::留下遗体(w, object(), 模板, 自己的尸体))
        game::hunter::遗体所持(w, 奶奶设置(w), 有扫帚, copy->findDescendant("扫帚"), copy->findDescendant("棒子"));
    game::hunter::离场(object(), 自己.get(), 等待位置, 动画());
}

Sequence 奶奶AI::倒下(game::hunter::倒法 how) {
    co_await game::hunter::倒下(
        how, 身体, [this](bool statue) { 消失((statue ? 冰冻尸体 : 尸体).get()); }, 死亡字幕);
}

Sequence 奶奶AI::被枪打模块() {
    击倒(true);
    停下(true);
    co_await 倒下(game::hunter::倒法::立刻);
}

Sequence 奶奶AI::被弩打模块() {
    击倒(false);
    播放("arrowHit", 0.5f);
    停下(true);
    co_await 倒下(game::hunter::倒法::中箭);
}

Sequence 奶奶AI::被冰冻陷阱冻() {
    击倒(false);
    播放("freezeTrap", 1);
    停下(true);
    co_await 倒下(game::hunter::倒法::冰冻);
}

Sequence 奶奶AI::在桑拿房() {
    game::hunter::离开桑拿房(*this);
    if (桑拿房开关 && 桑拿房开关->compareTag("bastuspakOn")) {
        if (被固定) 结束固定();
        击倒(false);
        停下(true);
        co_await 倒下(game::hunter::倒法::立刻);
        co_return;
    }
    // Switched off: she breaks the door and walks on.
    game::hunter::桑拿房门被毁(桑拿房木板.get(), 桑拿房门.get(), 桑拿房被毁);
}

void 奶奶AI::缺席倒数() {
    game::hunter::缺席倒数(world(), time().deltaTime(), {复活时间, 复活一次, 自己的尸体, 被枪杀, 被弩扎, 被冰冻陷阱杀}, vanish,
                           [this] { 复活(); });
}
