// 玩家随平台移动: moves the player by the platform's displacement while the player stands on it.
#include "game/player/platform_ride.h"

void 玩家随平台移动::awake() { 平台位置 = object()->position(); }

void 玩家随平台移动::update() {
    const engine::vec3 now = object()->position();
    位置差 = now - 平台位置;
    if (平滑玩家 && 玩家) 玩家->setPosition(玩家->position() + 位置差);
    平台位置 = now;
}

REGISTER_COMPONENT(玩家随平台移动)
