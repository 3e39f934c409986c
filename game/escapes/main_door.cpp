// 尝试通关: declared; the escape is not built yet.
#include "game/escapes/main_door.h"

#include "engine/core/flags.h"
#include "game/state/not_built.h"

void 尝试通关::awake() { game::notBuilt("尝试通关"); }
void 尝试通关::大门尝试通关() { game::notBuilt("尝试通关::大门尝试通关"); }

REGISTER_COMPONENT(尝试通关)
REGISTER_FLAGS(尝试通关, 电池解锁, 剪线1, 剪线2, 木板, 挂锁, 密码卡, 电匝)
