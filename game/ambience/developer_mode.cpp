// 开发者模式: declared; the overlay is not built yet.
#include "game/ambience/developer_mode.h"

#include "engine/core/flags.h"
#include "game/state/not_built.h"

void 开发者模式::awake() { game::notBuilt("开发者模式"); }

REGISTER_COMPONENT(开发者模式)
REGISTER_FLAGS(开发者模式, 手机版b)
