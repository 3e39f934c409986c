// Steps on configured references that may be empty: a missing object, panel or component leaves
// the step undone.
#pragma once
#include <string>
#include <string_view>

#include "engine/anim/animation.h"
#include "engine/audio/audio.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/ui/ui.h"

inline void setActive(const engine::Ref<engine::Object>& o, bool on) {
    if (o) o->setActive(on);
}

inline void setAlpha(const engine::Ref<engine::FadePanel>& p, float a) {
    if (p) p->setAlpha(a);
}

inline void setScale(const engine::Ref<engine::Object>& o, engine::vec3 s) {
    if (o) o->setLocalScale(s);
}

inline void setSprite(const engine::Ref<engine::Image>& i, const std::string& sprite) {
    if (i) i->setSprite(sprite);
}

// The object's Text component.
inline void setText(engine::Object* o, std::string_view s) {
    if (auto* t = o ? o->getComponent<engine::Text>() : nullptr) t->setText(std::string(s));
}

// The object's Animation: its default clip, or a named one.
inline void playDefault(engine::Object* o) {
    if (auto* a = o ? o->getComponent<engine::Animation>() : nullptr) a->play();
}
inline void playClip(engine::Object* o, std::string_view clip) {
    if (auto* a = o ? o->getComponent<engine::Animation>() : nullptr) a->play(clip);
}

// The object's own AudioSource, from the start.
inline void playSound(engine::Object* o) {
    if (auto* s = o ? o->getComponent<engine::AudioSource>() : nullptr) s->play();
}
