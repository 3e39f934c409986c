// 水声: declared; the behaviour is not built yet.
#include "game/ambience/water_splash.h"

#include "engine/core/flags.h"
#include "game/state/not_built.h"

void 水声::awake() { game::notBuilt("水声"); }

REGISTER_COMPONENT(水声)
REGISTER_FLAGS(水声, 从高处跳下)
