// 拾取: the fixture rows (locks, sockets, panels) and the completion checks of the pickup
// controller's step. Their puzzles come later; until then no fixture takes the ray.
#include "engine/core/log.h"
#include "game/items/pickup.h"

bool 拾取::固定装置(engine::Object*) {
    engine::logOnce(engine::LogLevel::Info, "拾取: the fixture rows are not built yet");
    return false;
}

void 拾取::完成检查() {}
