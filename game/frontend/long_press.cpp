// 长按检测: declared; the behaviour is not built yet.
#include "game/frontend/long_press.h"

#include "game/state/not_built.h"

void 长按检测::awake() { game::notBuilt("长按检测"); }
void 长按检测::OnLongPress() {}

REGISTER_COMPONENT(长按检测)
