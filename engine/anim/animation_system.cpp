// AnimationSystem: steps the registered animated components in passes (the app installs it).
#include "engine/anim/animation_system.h"

#include <algorithm>

#include "engine/anim/clip.h"
#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/core/object.h"

namespace engine {

void Animated::joinAnimation() {
    if (auto* s = world().subsystem<AnimationSystem>()) s->add(this);
    else logOnce(LogLevel::Error, "this world has no animation subsystem: ", typeName(), " on ", object()->path(), " stays still");
}

void Animated::leaveAnimation() {
    if (auto* s = world().subsystem<AnimationSystem>()) s->remove(this);
}

void AnimationSystem::add(Animated* a) {
    auto& l = lists_[int(a->pass())];
    if (std::find(l.begin(), l.end(), a) == l.end()) l.push_back(a);
}

void AnimationSystem::remove(Animated* a) {
    // Steps may disable players while the pass walks the list: clear the slot, compact later.
    for (auto& l : lists_)
        for (auto& p : l)
            if (p == a) { p = nullptr; dirty_ = true; }
}

size_t AnimationSystem::count() const {
    size_t n = 0;
    for (auto& l : lists_) n += size_t(std::count_if(l.begin(), l.end(), [](Animated* a) { return a != nullptr; }));
    return n;
}

void AnimationSystem::phase(Phase p) {
    if (p != Phase::Animate) return;
    if (dirty_) {
        for (auto& l : lists_) l.erase(std::remove(l.begin(), l.end(), nullptr), l.end());
        dirty_ = false;
    }
    // Components' time() is the world's; read the frame's game time once.
    float dt = -1;
    for (auto& l : lists_) {
        const size_t n = l.size();
        for (size_t i = 0; i < n && i < l.size(); ++i) {
            Animated* a = l[i];
            if (!a || !a->isActiveAndEnabled()) continue;
            if (dt < 0) dt = a->time().deltaTime();
            a->animate(dt);
        }
    }
}

namespace {
const bool kClipKind = [] {
    Assets::registerKind("clip", typeid(AnimationClip), [](const nlohmann::json& def, const std::string& name) {
        return std::static_pointer_cast<void>(AnimationClip::fromJson(def, name));
    });
    return true;
}();

}  // namespace

}  // namespace engine
