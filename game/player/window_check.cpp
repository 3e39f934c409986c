// 窗户检测: declared; the behaviour is not built yet.
#include "game/player/window_check.h"

#include "engine/core/flags.h"
#include "game/state/not_built.h"

void 窗户检测::awake() { game::notBuilt("窗户检测"); }

REGISTER_COMPONENT(窗户检测)
REGISTER_FLAGS(窗户检测, 可以翻窗, 在后院)
