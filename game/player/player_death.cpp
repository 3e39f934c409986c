// 玩家死亡: declared; the behaviour is not built yet.
#include "game/player/player_death.h"

#include "engine/core/flags.h"
#include "game/state/not_built.h"

void 玩家死亡::awake() {
    玩家死亡判断 = false;
    game::notBuilt("玩家死亡");
}
void 玩家死亡::摔死模块() { game::notBuilt("玩家死亡::摔死模块"); }
void 玩家死亡::死亡模块() { game::notBuilt("玩家死亡::死亡模块"); }
engine::Sequence 玩家死亡::死亡延迟() {
    game::notBuilt("玩家死亡::死亡延迟");
    co_return;
}
engine::Sequence 玩家死亡::受伤延迟() {
    game::notBuilt("玩家死亡::受伤延迟");
    co_return;
}
engine::Sequence 玩家死亡::被老鼠咬延迟() {
    game::notBuilt("玩家死亡::被老鼠咬延迟");
    co_return;
}

REGISTER_COMPONENT(玩家死亡)
REGISTER_FLAGS(玩家死亡, 玩家死亡判断)
