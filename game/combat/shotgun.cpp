// 玩家开枪: declared; firing is not built yet.
#include "game/combat/shotgun.h"

#include "game/state/not_built.h"

void 玩家开枪::awake() { game::notBuilt("玩家开枪"); }

REGISTER_COMPONENT(玩家开枪)
