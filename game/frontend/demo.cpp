// The "demo" scene's pieces: a spawner that places copies of a template at seeded random spots,
// and a blinker whose sequence waits in game time. They show the engine at work.
#include "engine/core/world.h"

namespace game {

using namespace engine;

class DemoSpawner : public Component {
public:
    ObjectRef 模板;
    int 数量 = 3;
    float 间隔 = 0.5f;
    vec3 范围{5, 0, 5};
    int 已生成 = 0;
    FIELDS(DemoSpawner, 模板, 数量, 间隔, 范围)
    STATE(已生成)

    void start() override { startSequence(生成()); }

    Sequence 生成() {
        while (已生成 < 数量) {
            if (!模板) co_return;
            Random& r = world().random();
            const vec3 p = object()->position() + vec3(r.range(-范围.x, 范围.x), r.range(-范围.y, 范围.y), r.range(-范围.z, 范围.z));
            world().instantiate(*模板, p, eulerToQuat({0, r.range(0.0f, 360.0f), 0}));
            ++已生成;
            co_await seconds(间隔);
        }
    }
};
REGISTER_COMPONENT(DemoSpawner)

class DemoBlinker : public Component {
public:
    ObjectRef 灯;
    float 亮 = 1, 灭 = 0.5f;
    int 次数 = 0;
    FIELDS(DemoBlinker, 灯, 亮, 灭)
    STATE(次数)

    void awake() override { startSequence(闪烁()); }

    Sequence 闪烁() {
        for (;;) {
            if (灯) 灯->setActive(true);
            co_await seconds(亮);
            if (灯) 灯->setActive(false);
            ++次数;
            co_await seconds(灭);
        }
    }
};
REGISTER_COMPONENT(DemoBlinker)

}  // namespace game
