// 奶奶AI: declared; the behaviour is not built yet.
#include "game/enemies/grandmother_ai.h"

#include "game/state/not_built.h"

void 奶奶AI::awake() { game::notBuilt("奶奶AI"); }
void 奶奶AI::复活() { game::notBuilt("奶奶AI::复活"); }

REGISTER_COMPONENT(奶奶AI)
