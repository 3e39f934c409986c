// 南瓜看向我: turns about the vertical axis only, so it never tips toward a player on the stairs.
#include "game/ambience/pumpkin.h"

#include <glm/geometric.hpp>

void 南瓜看向我::awake() {
    if (!南瓜) 南瓜 = object();
}

void 南瓜看向我::update() {
    if (!玩家摄像头 || !南瓜) return;
    const engine::vec3 eye = 玩家摄像头->position(), self = 南瓜->position();
    距离 = glm::distance(eye, self);
    if (距离 > kSightRange) return;
    if (!第一次发现) {
        第一次发现 = true;
        if (auto* src = 南瓜->getComponent<engine::AudioSource>()) src->playOneShot(发现音频);
    }
    const engine::vec3 target(eye.x, self.y, eye.z);
    // Straight above or below there is no direction to face.
    if (glm::distance(target, self) > 1e-4f) 南瓜->lookAt(target);
}

REGISTER_COMPONENT(南瓜看向我)
