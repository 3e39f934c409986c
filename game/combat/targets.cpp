// What the weapons do to their targets (see targets.h).
#include "game/combat/targets.h"

#include <array>

#include "engine/anim/animation.h"
#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"
#include "game/enemies/grandfather_ai.h"
#include "game/enemies/grandmother_ai.h"
#include "game/enemies/skeleton_ai.h"
#include "game/enemies/spider_ai.h"
#include "game/enemies/spider_mother_ai.h"
#include "game/items/noise.h"
#include "game/state/not_built.h"
#include "game/state/settings_keys.h"

using namespace engine;

namespace combat {

// The caller owns the latch, and two weapons sharing one would swallow each other's press.
// Successive readings of 0, 1, 1, 0.5, 1 return false, true, false, false, true, since any value
// other than exactly 1 re-arms it. With no input the latch is left untouched.
bool 右肩键(const Input* in, bool& latch) {
    if (!in) return false;
    if (in->getAxis("右食指按键") != 1.0f) {
        latch = false;
        return false;
    }
    if (latch) return false;
    latch = true;
    return true;
}

// Only raises a flag on her controller. The ray meets a body collider while the controller sits on
// the tagged root, hence the search upwards. A null hit, or a root without the controller, changes
// nothing.
void 枪杀奶奶(Object* hit) {
    if (Object* root = hit ? hit->findInParentsWithTag("奶奶") : nullptr)
        if (auto* ai = root->getComponent<奶奶AI>()) ai->被枪杀 = true;
}

void 枪杀爷爷(Object* hit) {
    if (Object* root = hit ? hit->findInParentsWithTag("爷爷") : nullptr)
        if (auto* ai = root->getComponent<爷爷AI>()) ai->被枪杀 = true;
}

void 激怒(World& w, bool 爷爷先) {
    const auto& s = w.settings();
    // Held in a lambda so the same pass can run before or after the others, depending on 爷爷先.
    // Every object with the tag is visited, so several grandfathers at once all become angry.
    auto grandfather = [&] {
        const int g = s.getInt(设置::爷爷);
        if (g == 1 || g == 2)
            for (Object* o : w.findAllWithTag("爷爷"))
                if (auto* ai = o->getComponent<爷爷AI>()) ai->愤怒 = true;
    };
    if (爷爷先) grandfather();
    if (s.getInt(设置::奶奶) == 1)
        for (Object* o : w.findAllWithTag("奶奶"))
            if (auto* ai = o->getComponent<奶奶AI>()) ai->愤怒 = true;
    if (s.getInt(设置::Morv妈) == 1)
        for (Object* o : w.findAllWithTag("spiderMom"))
            if (auto* ai = o->getComponent<Morv妈AI>()) ai->愤怒 = true;
    if (!爷爷先) grandfather();
}

// Both markers are moved before anyone is alerted, so they already stand at the shot's position
// when the alerts go out.
void 枪声(World& w, Object* 噪声, Object* 爷爷噪声, vec3 位置) {
    noise::放置奶奶噪声(w, 噪声, 位置);
    noise::放置爷爷噪声(w, 爷爷噪声, 位置);
    noise::提醒奶奶(w, false);
    noise::提醒爷爷(w);
}

// The spider, the crow, the skeleton and the spider-mother keep their wounds in fields their own
// controllers do not have yet.
void 蜘蛛死亡(Object* spider) {
    if (spider && spider->getComponent<蜘蛛AI>()) game::notBuilt("蜘蛛AI::死亡 (shot)");
}
void 蜘蛛被关(Object* spider) {
    if (spider && spider->getComponent<蜘蛛AI>()) game::notBuilt("蜘蛛AI::被关 (nest shut)");
}
bool 蜘蛛在窝里(Object* spider) {
    if (spider && spider->getComponent<蜘蛛AI>()) game::notBuilt("蜘蛛AI::在窝里");
    return false;
}
void 乌鸦死亡(Object* crow) {
    if (crow) game::notBuilt("乌鸦AI::死亡 (shot)");
}
void Morv妈受伤(Object* spiderMother) {
    if (spiderMother && spiderMother->getComponent<Morv妈AI>()) game::notBuilt("Morv妈AI::受伤 (shot)");
}
void 骷髅被枪打(Object* hit) {
    if (Object* root = hit ? hit->findInParentsWithTag("骷髅") : nullptr)
        if (root->getComponent<骷髅AI>()) game::notBuilt("骷髅AI::被枪打");
}

namespace {
constexpr std::array<std::string_view, 18> kFalling = {
    "TavlaVR", "RumBVTavla", "LitenTavla1", "LitenTavla2", "LitenTavla3", "Galge", "TavlaSR3", "oldTavlaSR1", "TavlaKitchen",
    "OldHouseTavla", "LjusstakeHall", "LjusstakeHall2", "LjusstakeCellar", "Tallrik1", "Tallrik2", "Tallrik3",
    "MetalCanOuthouse", "PSdoor"};
}

bool 会掉落(std::string_view name) {
    // The match is exact, with no other suffix allowed: "Tallrik1" and "Tallrik1Clone" (8 + 5 = 13
    // characters) pass, "Tallrik12" does not. The length test comes first, so substr is only
    // reached with a name long enough for it.
    for (std::string_view n : kFalling)
        if (name == n || (name.size() == n.size() + 5 && name.substr(0, n.size()) == n && name.substr(n.size()) == "Clone"))
            return true;
    return false;
}

bool 碰掉(Object* o) {
    if (!o || !会掉落(o->name())) return false;
    // A body at rest may be asleep and would hang in place after losing its kinematic flag, so it
    // is woken too. A listed prop without a body still returns true, because the result speaks
    // only of the name.
    if (auto* body = o->getComponent<Rigidbody>()) {
        body->isKinematic = false;
        body->wakeUp();
    }
    return true;
}

// The sound and the animation are independent: an object with just one of them plays that one.
void 播放声音和动画(Object* o) {
    if (!o) return;
    if (auto* src = o->getComponent<AudioSource>()) src->play();
    if (auto* a = o->getComponent<Animation>()) a->play();
}

}  // namespace combat
