// 雨声切换, 检测室内室外.
#include "game/ambience/rain_switch.h"

#include "engine/core/flags.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"

void 雨声切换::awake() {
    在室内 = true;
    if (雨声) {
        // The ramps run on these copies, so they start from the levels the source already has.
        音调 = 雨声->getPitch();
        音量 = 雨声->getVolume();
    }
}

void 雨声切换::update() {
    const float dt = time().deltaTime();
    // Indoors the rain drops to a duller, quieter hiss; outdoors it comes back.
    const float pitch = 在室内 ? 0.5f : 1.2f, level = 在室内 ? 0.7f : 1.0f;
    if (在室内) {
        // One unit a second, with the overshoot put right an update later: at dt 0.02, 0.51 goes
        // to 0.49 and the next update sets 0.5.
        if (音调 > pitch) 音调 -= dt;
        else if (音调 < pitch) 音调 = pitch;
    } else {
        if (音调 < pitch) 音调 += dt;
        else if (音调 > pitch) 音调 = pitch;
    }
    // Written before the volume ramp, which may return early and would otherwise skip it.
    if (雨声) 雨声->setPitch(音调);
    if (在室内) {
        if (音量 > level) 音量 -= dt;
        else if (音量 < level) 音量 = level;
        else return;  // exactly there: nothing to write
    } else {
        if (音量 < level) 音量 += dt;
        else if (音量 > level) 音量 = level;
        else return;
    }
    if (雨声) 雨声->setVolume(音量);
}

void 检测室内室外::onTriggerEnter(engine::Collider& other) {
    if (other.object()->compareTag("Player")) 雨声切换::在室内 = !室外;
}

REGISTER_COMPONENT(雨声切换)
REGISTER_COMPONENT(检测室内室外)
REGISTER_FLAGS(雨声切换, 在室内)
