// 骷髅AI: declared; the behaviour is not built yet.
#include "game/enemies/skeleton_ai.h"

#include "game/state/not_built.h"

void 骷髅AI::awake() { game::notBuilt("骷髅AI"); }

REGISTER_COMPONENT(骷髅AI)
