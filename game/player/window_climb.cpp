// 翻窗控制: declared; the behaviour is not built yet.
#include "game/player/window_climb.h"

#include "game/state/not_built.h"

void 翻窗控制::awake() { game::notBuilt("翻窗控制"); }

REGISTER_COMPONENT(翻窗控制)
