// 水声, 水车转动, 打开泰迪熊门触发器.
#include "game/ambience/water_splash.h"

#include "engine/anim/animation.h"
#include "engine/core/flags.h"
#include "engine/physics/collider.h"

void 水声::awake() { 从高处跳下 = false; }

void 水声::onTriggerEnter(engine::Collider& other) {
    if (!other.object()->compareTag("Player")) return;
    // A volume with 发出水声 off arms the splash and one with it on spends it, so entering the water
    // without passing the first is silent.
    if (!发出水声) {
        从高处跳下 = true;
    } else if (从高处跳下) {
        if (掉进水里) 掉进水里->play();
        从高处跳下 = false;
    }
}

void 水车转动::onTriggerEnter(engine::Collider& other) {
    if (转到 || !other.object()->compareTag("Player")) return;
    // Set before the wheel is checked, so the first entry uses up the trigger even with no wheel.
    转到 = true;
    if (!水车) return;
    if (auto* a = 水车->getComponent<engine::Animation>()) a->play();
    if (auto* s = 水车->getComponent<engine::AudioSource>()) s->play();
}

void 打开泰迪熊门触发器::onTriggerEnter(engine::Collider& other) {
    if (打开 || !other.object()->compareTag("Player")) return;
    if (泰迪熊门)
        if (auto* a = 泰迪熊门->getComponent<engine::Animation>()) a->play("SecretDoorOpen");
    // 音效 is an object, not a source: it is switched on here, not played.
    if (音效) 音效->setActive(true);
    打开 = true;
}

REGISTER_COMPONENT(水声)
REGISTER_COMPONENT(水车转动)
REGISTER_COMPONENT(打开泰迪熊门触发器)
REGISTER_FLAGS(水声, 从高处跳下)
