// 摇杆滑动: declared; the behaviour is not built yet.
#include "game/frontend/touch_stick.h"

#include "engine/core/flags.h"
#include "game/state/not_built.h"

void 摇杆滑动::awake() { game::notBuilt("摇杆滑动"); }

REGISTER_COMPONENT(摇杆滑动)
REGISTER_FLAGS(摇杆滑动, 最终方位)
