// 蹲起修复: the low-ceiling volume that forbids standing up.
#include "game/player/crouch_fix.h"

#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "game/player/player_control.h"

void 蹲起修复::onTriggerEnter(engine::Collider& other) {
    if (other.object()->compareTag("Player")) 玩家控制::禁止起立 = true;
}

void 蹲起修复::onTriggerExit(engine::Collider& other) {
    if (other.object()->compareTag("Player")) 玩家控制::禁止起立 = false;
}

REGISTER_COMPONENT(蹲起修复)
