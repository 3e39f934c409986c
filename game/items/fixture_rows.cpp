// 拾取: the fixture rows (locks, sockets, panels) and the completion checks of the pickup
// controller's step. Their puzzles come later; until then no fixture takes the ray.
#include "game/items/pickup.h"
#include "game/state/not_built.h"

bool 拾取::固定装置(engine::Object*) {
    game::notBuilt("拾取: the fixture rows");
    return false;
}

void 拾取::完成检查() {}
