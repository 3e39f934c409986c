// 雨声切换: declared; the behaviour is not built yet.
#include "game/ambience/rain_switch.h"

#include "engine/core/flags.h"
#include "game/state/not_built.h"

void 雨声切换::awake() { game::notBuilt("雨声切换"); }

REGISTER_COMPONENT(雨声切换)
REGISTER_FLAGS(雨声切换, 在室内)
