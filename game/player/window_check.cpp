// 窗户检测: the two climb zones of the back window.
#include "game/player/window_check.h"

#include "engine/core/flags.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"

// Both flags are static, so they outlive the scene's zones; without this reset a climb could still
// be offered where the player stands at no window.
void 窗户检测::awake() { 可以翻窗 = 在后院 = false; }

void 窗户检测::onTriggerEnter(engine::Collider& other) {
    if (!other.object()->compareTag("Player")) return;
    在后院 = 在后院确认;
    可以翻窗 = true;
}

void 窗户检测::onTriggerExit(engine::Collider& other) {
    if (!other.object()->compareTag("Player")) return;
    可以翻窗 = 在后院 = false;
}

REGISTER_COMPONENT(窗户检测)
REGISTER_FLAGS(窗户检测, 可以翻窗, 在后院)
