// 死亡结局: declared; the cinematics are not built yet.
#include "game/player/death_endings.h"

#include "game/state/not_built.h"

#define FM_ENDING(name)                      \
    engine::Sequence 死亡结局::name() {       \
        game::notBuilt("死亡结局::" #name);  \
        co_return;                           \
    }
FM_ENDING(地下室处刑)
FM_ENDING(断头台处刑)
FM_ENDING(汽车处刑)
FM_ENDING(三楼处刑)
FM_ENDING(下水道处刑)
FM_ENDING(地下室第六天)
FM_ENDING(Pimsy死亡结局)
#undef FM_ENDING

REGISTER_COMPONENT(死亡结局)
