// The player's options that act on the whole run rather than on one scene's objects: picture
// (brightness, the chromatic flash, window or fullscreen), volumes at the mixer, the caption and
// pause-reason overlay, pausing when the window loses focus or the gamepad goes, and the
// screenshot key.
#pragma once
#include <ctime>
#include <string>

#include "engine/core/world.h"

namespace game {

// Music is on its own bus: the music sources the house and the menu name.
void 标记音乐(engine::World& w);
// Settings into the renderer, the mixer and the input (each frame and at every scene load).
void 应用玩家选项(engine::World& w);
// "five-mornings-2026-12-24_23-05-09.png" in `folder` (with "-2", "-3"... if taken).
std::string 截图文件(const std::string& folder, const std::tm& local);
// The user's pictures folder if there is one, else the game's data folder.
std::string 截图文件夹();

}  // namespace game
