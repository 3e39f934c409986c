// 手持按钮.
#include "game/combat/held_buttons.h"

#include "game/ambience/developer_mode.h"
#include "game/state/ref_helpers.h"

// Runs every frame; an unset 手上 hides the button just as an inactive one does.
void 手持按钮::update() { setActive(按钮, 开发者模式::手机版b && 手上 && 手上->activeInHierarchy()); }

REGISTER_COMPONENT(手持按钮)
