// 尝试开车逃离: declared; the escape is not built yet.
#include "game/escapes/car_escape.h"

#include "engine/core/flags.h"
#include "game/state/not_built.h"

void 尝试开车逃离::awake() { game::notBuilt("尝试开车逃离"); }

REGISTER_COMPONENT(尝试开车逃离)
REGISTER_FLAGS(尝试开车逃离, 可以开车)
