// 激活Morv妈: declared; the behaviour is not built yet.
#include "game/enemies/spider_mother_trigger.h"

#include "engine/core/flags.h"
#include "game/state/not_built.h"

void 激活Morv妈::awake() { game::notBuilt("激活Morv妈"); }

REGISTER_COMPONENT(激活Morv妈)
REGISTER_FLAGS(激活Morv妈, 激活)
