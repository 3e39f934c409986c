// Steps on configured references that may be empty: a missing object or panel leaves the step undone.
#pragma once
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/ui/ui.h"

inline void setActive(const engine::Ref<engine::Object>& o, bool on) {
    if (o) o->setActive(on);
}

inline void setAlpha(const engine::Ref<engine::FadePanel>& p, float a) {
    if (p) p->setAlpha(a);
}
