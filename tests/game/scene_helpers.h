// Small helpers for scenes built by hand in a test: silent clips of a fixed length on an
// Animation, and a mouse click on the 1280 x 720 test screen.
#pragma once
#include <initializer_list>
#include <memory>

#include "engine/anim/animation.h"
#include "engine/core/object.h"
#include "engine/input/input.h"
#include "support/input_feed.h"

namespace fmtest {

// An Animation on `o` that plays nothing by itself, with an empty clip of `length` seconds per name.
inline engine::Animation* addClips(engine::Object* o, std::initializer_list<const char*> names, float length) {
    auto* a = o->addComponent<engine::Animation>();
    a->playAutomatically = false;
    for (const char* n : names) {
        auto clip = std::make_shared<engine::AnimationClip>();
        clip->name = n;
        clip->length = length;
        a->clips.push_back({n, clip});
    }
    return a;
}

// Moves the mouse to (x, y) percent of the screen from its bottom left, presses and releases the
// left button, one frame each.
template <class Step> void clickAt(Feed& feed, Step&& step, float xPercent, float yPercent) {
    const engine::vec2 p{xPercent / 100 * 1280, 720 - yPercent / 100 * 720};
    feed.next.push_back([p](engine::Input& in) { in.setMousePosition(p); });
    step();
    feed.next.push_back([](engine::Input& in) { in.setMouseButton(0, true); });
    step();
    feed.next.push_back([](engine::Input& in) { in.setMouseButton(0, false); });
    step();
}

}  // namespace fmtest
