// The game's registration point: the settings keys, their kinds and defaults, from their one table.
#include "game/register.h"

#include "game/state/settings_keys.h"

namespace game {

void install() {
    for (const auto& k : 设置::全部键) engine::Settings::declareKey(k.键, k.类型, k.默认);
}

}  // namespace game
