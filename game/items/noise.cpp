// The noise markers and alerts, 掉落物品发声, 掉落发声 and 点击物品互动.
#include "game/items/noise.h"

#include "engine/anim/animation.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "game/enemies/grandfather_ai.h"
#include "game/enemies/grandmother_ai.h"
#include "game/state/settings_keys.h"

using namespace engine;

namespace noise {

namespace {
// Turns an item's contact with the floor into a sound, a marker at its position and a heard flag
// on the hunters' AI. Markers are found by tag and the old ones destroyed before the new copy
// exists, so the copy is not caught by its own cleanup; a null template just clears them. The
// falling item can then run a timer that destroys it or puts it back.
void replace(World& w, const char* tag, Object* tmpl, vec3 at) {
    for (Object* o : w.findAllWithTag(tag)) w.destroy(o);
    if (!tmpl) return;
    Object* m = w.instantiate(*tmpl, at);
    // A template kept under an inactive holder is itself active; the copy must be findable.
    m->setActive(true);
}
bool inPlay(World& w, const char* key) {
    const int v = w.settings().getInt(key);
    return v == 1 || v == 2;
}
}  // namespace

void 放置奶奶噪声(World& w, Object* 模板, vec3 位置) { replace(w, "noiseobject", 模板, 位置); }
void 放置爷爷噪声(World& w, Object* 模板, vec3 位置) { replace(w, "Grandpanoiseobject", 模板, 位置); }

void 提醒奶奶(World& w, bool 清零搜索) {
    if (!inPlay(w, 设置::奶奶)) return;
    for (Object* o : w.findAllWithTag("奶奶"))
        if (auto* ai = o->getComponent<奶奶AI>()) {
            ai->听到声音 = true;
            if (清零搜索) ai->搜索时间 = 0;
        }
}

void 提醒爷爷(World& w) {
    if (!inPlay(w, 设置::爷爷)) return;
    for (Object* o : w.findAllWithTag("爷爷"))
        if (auto* ai = o->getComponent<爷爷AI>()) ai->听到声音 = true;
}

}  // namespace noise

void 掉落物品发声::awake() {
    掉落音频 = object()->getComponent<AudioSource>();
    // Falls back to the source on 主物体 when this trigger object has none.
    if (!掉落音频 && 主物体) 掉落音频 = 主物体->getComponent<AudioSource>();
}

void 掉落物品发声::onTriggerEnter(Collider& other) {
    Object* o = other.object();
    auto& w = world();
    // This tag matches neither floor tag below, so the item is moved back without a sound or an
    // alert.
    if (o->compareTag("resetfloor") && 主物体)
        if (Object* home = w.find("物品掉出虚空回归位置")) 主物体->setPosition(home->position());
    if (!o->compareTag("golv") && !o->compareTag("平滑楼梯")) return;
    // Items resting on the boards when the house loads meet the floor in its first steps: no drop,
    // and no noise calling the hunters to the last of them.
    if (w.time().frameCount() < w.sceneStartFrame() + 10) return;
    if (掉落音频) 掉落音频->playOneShot(音频);
    // A second contact does not restart 消失计时器, so the delay counts from the first one.
    if ((发声后消失 || 归位) && 主物体) {
        主物体->setLayer(8);
        开始计时 = true;
    }
    if (不吸引敌人) return;
    const vec3 at = 主物体 ? 主物体->position() : object()->position();
    // The grandmother's marker moves even when 奶奶听不到 is set; that flag holds back just the alert.
    // The grandfather gets neither without 爷爷能听到.
    noise::放置奶奶噪声(w, 噪声.get(), at);
    if (!奶奶听不到) noise::提醒奶奶(w, true);
    if (!爷爷能听到) return;
    noise::放置爷爷噪声(w, 爷爷噪声.get(), at);
    noise::提醒爷爷(w);
}

void 掉落物品发声::update() {
    if (!开始计时) return;
    消失计时器 += time().deltaTime();
    if (消失计时器 < 消失时间) return;
    // 发声后消失 wins when both modes are set.
    if (发声后消失) {
        if (主物体) world().destroy(主物体.get());
    } else if (归位) {
        // Clearing both lets the next landing start a fresh count.
        开始计时 = false;
        消失计时器 = 0;
        if (!主物体) return;
        主物体->setLayer(0);
        if (auto* body = 主物体->getComponent<Rigidbody>()) {
            body->isKinematic = 固定位置;
            // When 固定位置 is off, leftover speed would carry the item away from its return point.
            body->setVelocity(vec3(0));
            body->setAngularVelocity(vec3(0));
        }
        if (回归位置) {
            主物体->setPosition(回归位置->position());
            主物体->setLocalRotation(回归位置->localRotation());
        }
    }
}

void 掉落发声::awake() { 掉落音频 = object()->getComponent<AudioSource>(); }

void 掉落发声::onTriggerEnter(Collider& other) {
    if (!other.object()->compareTag("golv")) return;
    if (奶奶动画) 奶奶动画->crossFade("Look");
    if (掉落音频) 掉落音频->play();
}

void 点击物品互动::onMouseDown() {
    // A kinematic body ignores gravity; clearing the flag hands the prop to physics, and it can
    // fall.
    if (auto* body = object()->getComponent<Rigidbody>()) body->isKinematic = false;
}

REGISTER_COMPONENT(掉落物品发声)
REGISTER_COMPONENT(掉落发声)
REGISTER_COMPONENT(点击物品互动)
