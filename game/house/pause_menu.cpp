// 暂停菜单: resuming from the pause panel, and leaving for the main menu after a confirmation.
#include "game/house/pause_menu.h"

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "game/house/day_controller.h"
#include "engine/core/flags.h"

void 暂停菜单::awake() {
    if (主菜单) 主菜单->addListener([this] { 主菜单按钮加载(); }, this);
    if (返回游戏) 返回游戏->addListener([this] { 返回游戏按钮加载(); }, this);
    if (确认) 确认->addListener([this] { 确认按钮加载(); }, this);
    if (取消) 取消->addListener([this] { 取消按钮加载(); }, this);
}

void 暂停菜单::主菜单按钮加载() {
    if (确认菜单) 确认菜单->setActive(true);
}

void 暂停菜单::取消按钮加载() {
    if (确认菜单) 确认菜单->setActive(false);
}

void 暂停菜单::返回游戏按钮加载() {
    if (auto* in = world().subsystem<engine::Input>()) {
        in->setCursorVisible(false);
        in->setCursorLocked(true);
    }
    开始新一天::暂停游戏 = false;
    world().time().setTimeScale(1);
    object()->setActive(false);
}

void 暂停菜单::确认按钮加载() { startSequence(加载Menu协程()); }

engine::Sequence 暂停菜单::加载Menu协程() {
    co_await engine::nextFrame();
    // A game left from the pause menu is over like any other: the next one starts in a fresh house.
    engine::FlagRegistry::instance().resetAll();
    world().loadSceneAsync("Menu1");
}

REGISTER_COMPONENT(暂停菜单)
