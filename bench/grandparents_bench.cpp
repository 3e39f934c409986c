// The whole house with both grandparents chasing the player, headless: one frame. The grandfather
// carries his crowbar, so the chase is never ended by a shot.
#include <benchmark/benchmark.h>

#include "engine/app/app.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "game/enemies/grandfather_ai.h"
#include "game/enemies/grandmother_ai.h"

using namespace engine;

namespace {

void BM_HouseFrameBothGrandparentsChasing(benchmark::State& s) {
    Log::setLevel(LogLevel::Error);
    World w;
    w.setAssetsDir(std::string(FM_SOURCE_DIR) + "/assets");
    w.settings().setInt("奶奶", 1);
    w.settings().setInt("爷爷", 1);
    w.settings().setInt("难度", 3);
    AppOptions o;
    o.headless = true;
    installSubsystems(w, o);
    w.loadSceneNow("Scene");
    奶奶AI* granny = nullptr;
    爷爷AI* grandpa = nullptr;
    for (int i = 0; i < 60 * 30 && !(granny && grandpa && granny->enabled() && grandpa->enabled()); ++i) {
        w.runFrame(1.0 / 60.0);
        if (Object* g = w.findWithTag("奶奶")) granny = g->getComponent<奶奶AI>();
        if (Object* g = w.findWithTag("爷爷")) grandpa = g->getComponent<爷爷AI>();
    }
    if (!granny || !grandpa || !granny->enabled() || !grandpa->enabled()) {
        s.SkipWithError("the grandparents never woke");
        return;
    }
    // Angry, both hunt the player wherever he is; neither can reach him.
    int frame = 0, chasing = 0;
    for (auto _ : s) {
        granny->攻击距离 = grandpa->攻击距离 = 0;
        granny->愤怒 = grandpa->愤怒 = true;
        w.runFrame(1.0 / 60.0);
        ++frame;
        chasing += granny->追击玩家 && grandpa->追击玩家 ? 1 : 0;
    }
    s.counters["both chasing"] = frame ? double(chasing) / frame : 0;
}
BENCHMARK(BM_HouseFrameBothGrandparentsChasing)->Unit(benchmark::kMicrosecond);

}  // namespace
