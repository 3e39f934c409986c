// 回到主菜单: how a finished game leaves the house. Every game-state flag goes back to its
// program-start value before the menu loads, so the next game from the menu starts in a house
// exactly as at the first load (the scene itself is rebuilt from its file).
#pragma once
#include "engine/core/flags.h"
#include "engine/core/world.h"

namespace game {
inline void 回到主菜单(engine::World& w) {
    engine::FlagRegistry::instance().resetAll();
    w.loadScene("Menu1");
}
}  // namespace game
