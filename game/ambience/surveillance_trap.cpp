// 监控室关门触发器.
#include "game/ambience/surveillance_trap.h"

#include "engine/anim/animation.h"
#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/render/components.h"
#include "game/enemies/grandmother_ai.h"
#include "game/items/noise.h"
#include "game/state/ref_helpers.h"
#include "game/state/settings_keys.h"

using engine::seconds;

void 监控室关门触发器::onTriggerEnter(engine::Collider& other) {
    if (打开 || !other.object()->compareTag("Player")) return;
    if (监控室门) {
        if (auto* a = 监控室门->getComponent<engine::Animation>()) a->play("prisondoorClose");
        if (auto* s = 监控室门->getComponent<engine::AudioSource>()) s->play();
    }
    startSequence(门刷新());
    打开 = true;
    监控激活 = true;
    setActive(修复导航, true);
    // The noise marker replaces any other; without a template or a place there is nothing to walk to.
    noise::放置奶奶噪声(world(), 发声位置 ? 噪声.get() : nullptr, 发声位置 ? 发声位置->position() : engine::vec3{0});
    if (world().settings().getInt(设置::奶奶) == 1)
        for (engine::Object* o : world().findAllWithTag("奶奶"))
            if (auto* ai = o->getComponent<奶奶AI>()) ai->听到声音 = true;
}

void 监控室关门触发器::update() {
    // 刷新 is set before the cycle starts and cleared by its last step, so one cycle runs at a time
    // and the next begins on a later update.
    if (监控激活 && !刷新) {
        刷新 = true;
        startSequence(监控室响声());
    }
}

void 监控室关门触发器::灯色(engine::Color c) {
    if (!监控灯) return;
    if (auto* r = 监控灯->getComponent<engine::MeshRenderer>()) r->material().color = c;
    if (auto* l = 监控灯->getComponent<engine::Light>()) l->color = c;
}

// One cycle lasts about 1.4 s: a second of red with 监控闪灯 off, then 0.4 s of green with it on, the
// sound played at the change.
engine::Sequence 监控室关门触发器::监控室响声() {
    setActive(监控闪灯, false);
    灯色({1, 0, 0, 1});
    co_await seconds(1);
    setActive(监控闪灯, true);
    if (监控灯)
        if (auto* s = 监控灯->getComponent<engine::AudioSource>()) s->play();
    灯色({0, 1, 0, 1});
    co_await seconds(0.4);
    刷新 = false;
}

// Runs beside the closing animation and changes the door's tag only after a second; until then the
// door keeps its old one.
engine::Sequence 监控室关门触发器::门刷新() {
    co_await seconds(1);
    if (监控室门) 监控室门->setTag("监控室门锁");
    // Pointers, so the loop uses the member references themselves; an unset screw is skipped. The
    // bot's tour finds the screws by the name given here.
    for (auto* s : {&螺丝1, &螺丝2}) {
        if (!*s) continue;
        (*s)->setTag("不发声");
        (*s)->setName("监控室螺丝");
    }
}

REGISTER_COMPONENT(监控室关门触发器)
