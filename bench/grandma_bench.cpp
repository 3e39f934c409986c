// The whole house with the grandmother chasing the player, headless: one frame.
#include <benchmark/benchmark.h>

#include "engine/app/app.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "game/enemies/grandmother_ai.h"

using namespace engine;

namespace {

void BM_HouseFrameGrandmotherChasing(benchmark::State& s) {
    Log::setLevel(LogLevel::Error);
    World w;
    w.setAssetsDir(std::string(FM_SOURCE_DIR) + "/assets");
    w.settings().setInt("奶奶", 1);
    w.settings().setInt("难度", 3);
    AppOptions o;
    o.headless = true;
    installSubsystems(w, o);
    w.loadSceneNow("Scene");
    奶奶AI* ai = nullptr;
    Object* player = w.scene() ? w.scene()->findPath("主角/Player") : nullptr;
    // Let the morning wake both, then put the player a few metres in front of her until she sees him.
    for (int i = 0; i < 60 * 60 && !(ai && ai->追击玩家); ++i) {
        w.runFrame(1.0 / 60.0);
        if (Object* g = w.findWithTag("奶奶")) ai = g->getComponent<奶奶AI>();
        if (!ai) continue;
        ai->攻击距离 = 0;  // she chases but never catches
        if (i > 60 * 20 && player && i % 30 == 0) {
            Object* g = ai->object();
            player->setPosition(g->position() + g->forward() * 4.0f);
        }
    }
    if (!ai || !ai->追击玩家) {
        s.SkipWithError("she never started a chase");
        return;
    }
    // Keep him ahead of her so the chase never ends while it is measured.
    int frame = 0, chasing = 0;
    for (auto _ : s) {
        ai->攻击距离 = 0;  // every frame: a new day's difficulty would give her reach back
        if (++frame % 30 == 0 && player) {
            player->setPosition(ai->object()->position() + ai->object()->forward() * 4.0f);
            if (ai->追击玩家) ai->追击时间 = 8;  // a wall between them must not end it either
        }
        w.runFrame(1.0 / 60.0);
        chasing += ai->追击玩家 ? 1 : 0;
    }
    // The share of measured frames in which she was chasing.
    s.counters["chasing"] = frame ? double(chasing) / frame : 0;
}
BENCHMARK(BM_HouseFrameGrandmotherChasing)->Unit(benchmark::kMicrosecond);

}  // namespace
