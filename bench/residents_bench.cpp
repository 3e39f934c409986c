// The whole house with every resident on, headless: the grandmother chasing the player, the
// spider-mother awake in the sewer, the ghost girl haunting, the skeleton patrolling, the rats
// running; one frame.
#include <benchmark/benchmark.h>

#include "engine/app/app.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "game/enemies/grandmother_ai.h"
#include "game/enemies/spider_mother_ai.h"
#include "game/player/player_death.h"

using namespace engine;

namespace {

void BM_HouseFrameEveryResident(benchmark::State& s) {
    Log::setLevel(LogLevel::Error);
    World w;
    w.setAssetsDir(std::string(FM_SOURCE_DIR) + "/assets");
    for (const char* k : {"奶奶", "爷爷", "Morv妈", "Morv姐", "骷髅", "老鼠"}) w.settings().setInt(k, 1);
    w.settings().setInt("难度", 3);
    AppOptions o;
    o.headless = true;
    installSubsystems(w, o);
    w.loadSceneNow("Scene");
    Object* player = w.scene() ? w.scene()->findPath("主角/Player") : nullptr;
    奶奶AI* granny = nullptr;
    for (int i = 0; i < 60 * 60 && !(granny && granny->追击玩家); ++i) {
        w.runFrame(1.0 / 60.0);
        if (Object* g = w.findWithTag("奶奶")) granny = g->getComponent<奶奶AI>();
        if (!granny) continue;
        granny->攻击距离 = 0;
        Morv妈AI::激活 = true;  // awake in the sewer, as if the player had gone in and out of her reach
        if (i > 60 * 20 && player && i % 30 == 0)
            player->setPosition(granny->object()->position() + granny->object()->forward() * 4.0f);
    }
    if (!granny || !granny->追击玩家) {
        s.SkipWithError("she never started a chase");
        return;
    }
    int frame = 0, chasing = 0;
    for (auto _ : s) {
        granny->攻击距离 = 0;
        玩家死亡::玩家死亡判断 = false;  // a bite or a stare must not end the measured run
        if (++frame % 30 == 0 && player) {
            player->setPosition(granny->object()->position() + granny->object()->forward() * 4.0f);
            if (granny->追击玩家) granny->追击时间 = 8;
        }
        w.runFrame(1.0 / 60.0);
        chasing += granny->追击玩家 ? 1 : 0;
    }
    s.counters["chasing"] = frame ? double(chasing) / frame : 0;
    Morv妈AI::激活 = false;
}
BENCHMARK(BM_HouseFrameEveryResident)->Unit(benchmark::kMicrosecond);

}  // namespace
