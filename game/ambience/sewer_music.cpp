// 下水道音乐切换: declared; the behaviour is not built yet.
#include "game/ambience/sewer_music.h"

#include "engine/core/flags.h"
#include "game/state/not_built.h"

void 下水道音乐切换::awake() { game::notBuilt("下水道音乐切换"); }

REGISTER_COMPONENT(下水道音乐切换)
REGISTER_FLAGS(下水道音乐切换, 已经激活Morv妈)
