// 爷爷AI: declared; the behaviour is not built yet.
#include "game/enemies/grandfather_ai.h"

#include "game/state/not_built.h"

void 爷爷AI::awake() { game::notBuilt("爷爷AI"); }
void 爷爷AI::复活() { game::notBuilt("爷爷AI::复活"); }
engine::Sequence 爷爷AI::被枪打模块() {
    game::notBuilt("爷爷AI::被枪打模块");
    co_return;
}

REGISTER_COMPONENT(爷爷AI)
