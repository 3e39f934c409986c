// 蹲起修复: the low-ceiling volume that forbids standing up.
#include "game/player/crouch_fix.h"

#include "engine/core/object.h"
#include "engine/physics/character_controller.h"
#include "game/player/player_control.h"

namespace {
// The player's capsule, not the small collider its camera carries for the hunters' sight line
// (tagged "Player" too, and often outside a low volume while the capsule is inside it).
bool playerCapsule(engine::Collider& c) {
    return c.object()->compareTag("Player") && dynamic_cast<engine::CharacterController*>(&c) != nullptr;
}
}  // namespace

void 蹲起修复::onTriggerEnter(engine::Collider& other) {
    if (playerCapsule(other)) 玩家控制::禁止起立 = true;
}

void 蹲起修复::onTriggerExit(engine::Collider& other) {
    if (playerCapsule(other)) 玩家控制::禁止起立 = false;
}

REGISTER_COMPONENT(蹲起修复)
