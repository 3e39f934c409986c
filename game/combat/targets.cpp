// What the weapons do to their targets (see targets.h).
#include "game/combat/targets.h"

#include <array>

#include "engine/anim/animation.h"
#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"
#include "game/ambience/developer_mode.h"
#include "game/enemies/grandfather_ai.h"
#include "game/enemies/grandmother_ai.h"
#include "game/enemies/crow_ai.h"
#include "game/enemies/skeleton_ai.h"
#include "game/enemies/spider_ai.h"
#include "game/enemies/spider_mother_ai.h"
#include "game/items/noise.h"
#include "game/state/button_edge.h"
#include "game/state/not_built.h"
#include "game/state/ref_helpers.h"
#include "game/state/settings_keys.h"

using namespace engine;

namespace combat {

bool 右肩键(const Input* in, bool& latch) { return buttonEdge(in, "右食指按键", latch); }

bool 左键(const World& w) {
    auto* in = w.subsystem<Input>();
    return in && !开发者模式::手机版b && in->getMouseButtonDown(0);
}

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

void 枪声(World& w, Object* 噪声, Object* 爷爷噪声, vec3 位置) {
    noise::放置奶奶噪声(w, 噪声, 位置);
    noise::放置爷爷噪声(w, 爷爷噪声, 位置);
    noise::提醒奶奶(w, false);
    noise::提醒爷爷(w);
}

void 蜘蛛死亡(Object* spider) {
    if (auto* ai = spider ? spider->getComponent<蜘蛛AI>() : nullptr) ai->被枪杀();
}
void 蜘蛛被关(Object* spider) {
    if (auto* ai = spider ? spider->getComponent<蜘蛛AI>() : nullptr) ai->关进窝();
}
bool 蜘蛛在窝里(Object* spider) {
    auto* ai = spider ? spider->getComponent<蜘蛛AI>() : nullptr;
    return ai && ai->在窝里;
}
void 乌鸦死亡(Object* crow) {
    if (auto* ai = crow ? crow->getComponent<乌鸦AI>() : nullptr) ai->被枪杀();
}
void Morv妈受伤(Object* spiderMother) {
    if (auto* ai = spiderMother ? spiderMother->getComponent<Morv妈AI>() : nullptr) ai->被枪打();
}
void 骷髅被枪打(Object* hit) {
    if (Object* root = hit ? hit->findInParentsWithTag("骷髅") : nullptr)
        if (auto* ai = root->getComponent<骷髅AI>()) ai->被枪打();
}

namespace {
constexpr std::array<std::string_view, 18> kFalling = {
    "TavlaVR", "RumBVTavla", "LitenTavla1", "LitenTavla2", "LitenTavla3", "Galge", "TavlaSR3", "oldTavlaSR1", "TavlaKitchen",
    "OldHouseTavla", "LjusstakeHall", "LjusstakeHall2", "LjusstakeCellar", "Tallrik1", "Tallrik2", "Tallrik3",
    "MetalCanOuthouse", "PSdoor"};
}

bool 会掉落(std::string_view name) {
    for (std::string_view n : kFalling)
        if (name == n || (name.size() == n.size() + 5 && name.substr(0, n.size()) == n && name.substr(n.size()) == "Clone"))
            return true;
    return false;
}

bool 碰掉(Object* o) {
    if (!o || !会掉落(o->name())) return false;
    if (auto* body = o->getComponent<Rigidbody>()) {
        body->isKinematic = false;
        body->wakeUp();
    }
    return true;
}

void 播放声音和动画(Object* o) {
    playSound(o);
    playDefault(o);
}

}  // namespace combat
