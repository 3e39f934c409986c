// Physics benchmarks: a ray cast and one physics step in a walled room with 100 loose bodies.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/object.h"
#include "engine/physics/physics.h"

using namespace engine;

namespace {

struct Room {
    World world;
    Physics* physics;
    explicit Room(int bodies, int statics) {
        physics = static_cast<Physics*>(world.addSubsystem(std::make_unique<Physics>(world)));
        // Gets a collider but no Rigidbody, unlike the crates below.
        auto wall = [&](vec3 at, vec3 size) {
            Object* o = world.createObject("wall");
            o->setPosition(at);
            o->addComponent<BoxCollider>()->size = size;
        };
        wall({0, -0.5f, 0}, {20, 1, 20});
        wall({0, 2, 10}, {20, 4, 0.2f});
        wall({0, 2, -10}, {20, 4, 0.2f});
        wall({10, 2, 0}, {0.2f, 4, 20});
        wall({-10, 2, 0}, {0.2f, 4, 20});
        // Furniture: the rest of a house's static colliders.
        for (int i = 0; i < statics; ++i) wall({-9.0f + float(i % 19), 0.3f, -9.0f + float(i / 19 % 19)}, {0.3f, 0.6f, 0.3f});
        for (int i = 0; i < bodies; ++i) {
            Object* o = world.createObject("crate");
            // Ten columns 1.3 apart, with a new layer 1.1 higher for every ten bodies, so nothing
            // overlaps at the start. Shape follows the parity of i, and ten is even, so each
            // column is all boxes or all balls.
            o->setPosition({-6.0f + float(i % 10) * 1.3f, 1.0f + float(i / 10) * 1.1f, 4.0f});
            if (i % 2) o->addComponent<BoxCollider>()->size = vec3(0.5f);
            else o->addComponent<SphereCollider>()->radius = 0.3f;
            o->addComponent<Rigidbody>();
        }
        physics->sync();
    }
};

void BM_Raycast(benchmark::State& state) {
    Room room(100, int(state.range(0)));
    room.physics->step(Time::kFixedStep);
    RaycastHit hit;
    float x = 0;
    for (auto _ : state) {
        // Sweeps the start from -8 to just past 8 and back again, at most 8.37, so rays differ
        // from one another and stay between the side walls. At height 1 they pass over the
        // furniture, which is 0.6 high, and the far wall is 18.9 away, within the 30 allowed.
        x = x > 8 ? -8 : x + 0.37f;
        benchmark::DoNotOptimize(room.physics->raycast({x, 1, -9}, {0, 0, 1}, 30, &hit, -3753));
    }
}
BENCHMARK(BM_Raycast)->Arg(0)->Arg(300);

void BM_StepRoomWith100LooseBodies(benchmark::State& state) {
    Room room(100, int(state.range(0)));
    // Let the pile fall and settle first when asked; otherwise every body is in motion.
    const bool settled = state.range(1) != 0;
    if (settled)
        for (int i = 0; i < 400; ++i) room.physics->step(Time::kFixedStep);
    for (auto _ : state) room.physics->step(Time::kFixedStep);
    // Counted after the timed steps, to show how much of the pile was at rest by the end.
    int asleep = 0;
    for (auto* b : room.world.findComponents<Rigidbody>()) asleep += b->isSleeping() ? 1 : 0;
    state.counters["asleep"] = asleep;
}
// Each pair is the number of furniture boxes, then whether the pile settles before timing.
BENCHMARK(BM_StepRoomWith100LooseBodies)->Args({0, 0})->Args({0, 1})->Args({300, 0})->Unit(benchmark::kMicrosecond);

}  // namespace
