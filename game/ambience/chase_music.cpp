// 追击音: declared; the behaviour is not built yet.
#include "game/ambience/chase_music.h"

#include "engine/core/flags.h"
#include "game/state/not_built.h"

void 追击音::awake() { game::notBuilt("追击音"); }

REGISTER_COMPONENT(追击音)
REGISTER_FLAGS(追击音, 被敌人发现, 被Morv妈发现)
