// 躲藏模块: declared; the behaviour is not built yet.
#include "game/player/hiding.h"

#include "engine/core/flags.h"
#include "game/state/not_built.h"

void 躲藏模块::awake() { game::notBuilt("躲藏模块"); }

REGISTER_COMPONENT(躲藏模块)
REGISTER_FLAGS(躲藏模块, 躲藏, 躲藏床, 躲藏车, 躲藏箱子, 出来, 消除按钮, 手柄躲藏)
