// 追击音.
#include "game/ambience/chase_music.h"

#include "engine/core/flags.h"
#include "engine/core/world.h"
#include "game/state/settings_keys.h"

namespace {
// Volume moves 0.2 a second, so a rise from 0 to 0.7 takes 3.5 seconds at any frame rate.
void blend(bool on, const engine::Ref<engine::AudioSource>& s, float dt) {
    if (!s) return;
    if (on && s->getVolume() <= 0.7f) s->setVolume(s->getVolume() + 0.2f * dt);
    else if (!on && s->getVolume() >= 0) s->setVolume(s->getVolume() - 0.2f * dt);
}
}  // namespace

// The flags are static and outlive the component; without this a reloaded scene could start
// mid-chase.
void 追击音::awake() {
    被敌人发现 = false;
    被Morv妈发现 = false;
}

void 追击音::update() {
    const float dt = time().deltaTime();
    blend(被Morv妈发现, Morv妈追击音, dt);
    // Only the cue of the current setting is blended.
    switch (world().settings().getInt(设置::噩梦)) {
        case 0: blend(被敌人发现, 正常追击音, dt); break;
        case 1:
        case 2: blend(被敌人发现, 噩梦追击音, dt); break;
        case 3: blend(被敌人发现, 万圣节追击音, dt); break;
        default: break;
    }
}

REGISTER_COMPONENT(追击音)
REGISTER_FLAGS(追击音, 被敌人发现, 被Morv妈发现)
