// 滑动视角: declared; the behaviour is not built yet.
#include "game/frontend/swipe_look.h"

#include "game/state/not_built.h"

void 滑动视角::awake() { game::notBuilt("滑动视角"); }

REGISTER_COMPONENT(滑动视角)
