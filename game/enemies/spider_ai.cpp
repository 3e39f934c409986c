// 蜘蛛AI: declared; the behaviour is not built yet.
#include "game/enemies/spider_ai.h"

#include "game/state/not_built.h"

void 蜘蛛AI::awake() { game::notBuilt("蜘蛛AI"); }

REGISTER_COMPONENT(蜘蛛AI)
