// Core costs per frame: stepping many components, lookups by name and tag, instantiation.
#include <benchmark/benchmark.h>

#include "engine/core/world.h"

using namespace engine;

namespace {

class Ticker : public Component {
public:
    float t = 0;
    FIELDS(Ticker, t)
    void update() override { t += time().deltaTime(); }
};
REGISTER_COMPONENT(Ticker)

// A house-sized world: 3000 objects in rooms of 30, every tenth with a stepping component.
void fill(World& w) {
    // The loops make 100 rooms with 30 children each, 3100 objects. In a room the tag goes to i =
    // 0, 7, 14, 21 and 28 and a Ticker to i = 0, 10 and 20, so the world holds 500 tagged objects
    // and 300 tickers.
    for (int r = 0; r < 100; ++r) {
        Object* room = w.createObject("房间" + std::to_string(r));
        for (int i = 0; i < 30; ++i) {
            Object* o = w.createObject("物体" + std::to_string(i), room);
            o->setTag(i % 7 == 0 ? "golv" : "Untagged");
            if (i % 10 == 0) o->addComponent<Ticker>();
        }
    }
    // Created last and under a name used nowhere else, so the lookup by name has one match, the
    // newest object.
    w.createObject("游戏控制.2");
}

void BM_FrameOf3000Objects(benchmark::State& s) {
    World w;
    fill(w);
    for (auto _ : s) w.runFrame(1.0 / 60.0);
}
BENCHMARK(BM_FrameOf3000Objects);

void BM_FindByNameLastObject(benchmark::State& s) {
    World w;
    fill(w);
    for (auto _ : s) benchmark::DoNotOptimize(w.find("游戏控制.2"));
}
BENCHMARK(BM_FindByNameLastObject);

void BM_FindAllWithTag(benchmark::State& s) {
    World w;
    fill(w);
    for (auto _ : s) benchmark::DoNotOptimize(w.findAllWithTag("golv"));
}
BENCHMARK(BM_FindAllWithTag);

void BM_InstantiateTenObjectTemplate(benchmark::State& s) {
    World w;
    Object* t = w.createObject("模板");
    for (int i = 0; i < 9; ++i) w.createObject("部件", t)->addComponent<Ticker>();
    for (auto _ : s) {
        Object* c = w.instantiate(*t, vec3(0), quat(1, 0, 0, 0));
        w.destroy(c);
        // Timed along with the copy and the destroy. The template stays in the world, so its own
        // nine tickers belong to the frame too.
        w.runFrame(1.0 / 60.0);
    }
}
BENCHMARK(BM_InstantiateTenObjectTemplate);

}  // namespace
