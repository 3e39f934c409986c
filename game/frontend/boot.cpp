// 进入menu: the boot screen waits 3.5 s of game time, then opens "Menu1".
#include "game/frontend/boot.h"

#include "engine/core/world.h"

void 进入menu::start() { startSequence(进入菜单()); }

engine::Sequence 进入menu::进入菜单() {
    co_await engine::seconds(3.5);
    world().loadScene("Menu1");
}

REGISTER_COMPONENT(进入menu)
