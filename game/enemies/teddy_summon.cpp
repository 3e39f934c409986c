// 泰迪熊召唤Morv姐: declared; the behaviour is not built yet.
#include "game/enemies/teddy_summon.h"

#include "engine/core/flags.h"
#include "game/state/not_built.h"

void 泰迪熊召唤Morv姐::awake() { game::notBuilt("泰迪熊召唤Morv姐"); }

REGISTER_COMPONENT(泰迪熊召唤Morv姐)
REGISTER_FLAGS(泰迪熊召唤Morv姐, 扔泰迪熊)
