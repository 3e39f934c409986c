// 位置判断: declared; the behaviour is not built yet.
#include "game/player/zone_check.h"

#include "engine/core/flags.h"
#include "game/state/not_built.h"

void 位置判断::awake() { game::notBuilt("位置判断"); }

REGISTER_COMPONENT(位置判断)
REGISTER_FLAGS(位置判断, 在地下室, 在三楼, 在二楼, 在1楼, 在隐藏房间)
