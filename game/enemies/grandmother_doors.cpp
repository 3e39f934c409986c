// 奶奶AI's door probe: she waits at a closed door and opens it, works a locked one open, and
// opens the sauna door.
#include "engine/core/world.h"
#include "game/enemies/grandmother_ai.h"
#include "game/enemies/hunter.h"

using namespace engine;

void 奶奶AI::开门() {
    game::hunter::开门(world(), time().deltaTime(), 看门位置.get(), 剔除图层,
                       {开门时间, 开锁时间, 看到门, 看到锁门, 离开门, 停止开门, 门},
                       {.锁门只响一次 = true,
                        .开门声 = &开门声,
                        .停下 = [this](bool stop) { 停下(stop); },
                        .桑拿房门打开 = [this] { startSequence(桑拿房门刷新()); }});
}

Sequence 奶奶AI::桑拿房门刷新() {
    co_await seconds(0.5);
    game::hunter::桑拿房门已开(桑拿房门.get(), 玩家开关门.get());
}
