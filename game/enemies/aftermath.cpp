// 敌人尸体, 敌人冰雕, 爷爷尸体, 爷爷冰雕, 撞死奶奶, 敌人进入桑拿房 and 敌人走路声.
#include "game/enemies/aftermath.h"

#include <span>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "game/enemies/grandfather_ai.h"
#include "game/enemies/grandmother_ai.h"
#include "game/items/noise.h"
#include "game/state/settings_keys.h"

using namespace engine;

namespace {

int settingOf(World& w, const char* key) { return w.settings().getInt(key); }

// A hit collider belongs to the grandparent whose tagged root is above it.
template <class AI> AI* ownerOf(const Collider& c, const char* rootTag) {
    Object* root = c.object()->findInParentsWithTag(rootTag);
    return root ? root->getComponent<AI>() : nullptr;
}

template <class AI> void forEvery(World& w, const char* tag, auto&& f) {
    for (Object* o : w.findAllWithTag(tag))
        if (auto* ai = o->getComponent<AI>()) f(*ai);
}

// `f` on the grandparent whose body the collider is (her "mauldra", his "granpa"), if either.
void onGrandparent(const Collider& c, auto&& f) {
    if (c.object()->compareTag("mauldra")) {
        if (auto* ai = ownerOf<奶奶AI>(c, "奶奶")) f(*ai);
    } else if (c.object()->compareTag("granpa")) {
        if (auto* ai = ownerOf<爷爷AI>(c, "爷爷")) f(*ai);
    }
}

// A statue's pieces fall from rest: a kinematic body keeps the speed of its last move (a statue
// put down by a teleport would otherwise shoot through the floor).
void release(std::span<Object* const> pieces) {
    for (Object* p : pieces)
        if (p)
            if (auto* body = p->getComponent<Rigidbody>()) {
                body->isKinematic = false;
                body->setVelocity(vec3(0));
                body->setAngularVelocity(vec3(0));
            }
}

// The pieces on the debris layer, kept under the statue's main object.
void settle(std::span<Object* const> pieces, Object* 主物体) {
    for (Object* p : pieces)
        if (p) {
            p->setLayer(9);
            if (主物体) p->setParent(主物体, true);
        }
}

// The shatter is heard where the statue stood: both noise markers go there; only the stick
// grandmother comes to it (the broom one does not), and the grandfather.
void shatterHeard(World& w, Object* 噪声, Object* 爷爷噪声, vec3 at) {
    noise::放置奶奶噪声(w, 噪声, at);
    noise::放置爷爷噪声(w, 爷爷噪声, at);
    if (settingOf(w, 设置::奶奶) == 1) forEvery<奶奶AI>(w, "奶奶", [](奶奶AI& ai) { ai.听到声音 = true; });
    noise::提醒爷爷(w);
}

}  // namespace

// --- 敌人尸体 ---------------------------------------------------------------------------------

void 敌人尸体::awake() {
    if (棒子) 棒子->setActive(settingOf(world(), 设置::奶奶) == 1);
}

// --- 敌人冰雕 ---------------------------------------------------------------------------------

void 敌人冰雕::awake() {
    if (棒子) 棒子->setActive(settingOf(world(), 设置::奶奶) == 1);
}

void 敌人冰雕::onTriggerEnter(Collider& other) {
    if (破碎 || !other.object()->compareTag("golv")) return;
    碎裂();
}

void 敌人冰雕::碎裂() {
    auto& w = world();
    破碎 = true;
    Object* pieces[] = {下半身.get(), 上半身.get(), 头.get(), 左手.get(), 右手.get()};
    release(pieces);
    if (上半身)
        if (auto* mesh = 上半身->getComponent<MeshCollider>()) mesh->setEnabled(true);
    settle(pieces, 主物体.get());
    if (棒子) 棒子->setLayer(9);
    if (破碎声音) 破碎声音->play();
    shatterHeard(w, 噪声.get(), 爷爷噪声.get(), object()->position());
}

// --- 爷爷冰雕 ---------------------------------------------------------------------------------

void 爷爷冰雕::onTriggerEnter(Collider& other) {
    if (破碎 || !other.object()->compareTag("golv")) return;
    碎裂();
}

void 爷爷冰雕::碎裂() {
    auto& w = world();
    破碎 = true;
    Object* pieces[] = {爷爷上半身.get(), 爷爷左手.get(), 爷爷右手.get(), 爷爷头部.get(), 爷爷下半身.get(), 爷爷右腿.get()};
    release(pieces);
    for (Object* p : {爷爷上半身.get(), 爷爷下半身.get(), 爷爷右腿.get()})
        if (auto* mesh = p ? p->getComponent<MeshCollider>() : nullptr) mesh->setEnabled(true);
    if (爷爷下半身)
        for (auto* box : 爷爷下半身->getComponents<BoxCollider>()) box->setEnabled(false);
    settle(pieces, 主物体.get());
    if (破碎声音) 破碎声音->play();
    shatterHeard(w, 噪声.get(), 爷爷噪声.get(), object()->position());
}

// --- 撞死奶奶 ---------------------------------------------------------------------------------

void 撞死奶奶::onTriggerEnter(Collider& other) {
    onGrandparent(other, [](auto& ai) { ai.被枪杀 = true; });
}

// --- 敌人进入桑拿房 ---------------------------------------------------------------------------

bool 敌人进入桑拿房::木板放下() const { return 桑拿房木板 && 桑拿房木板->compareTag("桑拿房木板放下"); }

void 敌人进入桑拿房::update() {
    // Nobody is locked in while the plank is up.
    if (!桑拿房木板 || 木板放下()) return;
    auto& w = world();
    auto letOut = [](auto& ai) {
        ai.在桑拿房内 = false;
        ai.在桑拿房时间 = 0;
    };
    if (settingOf(w, 设置::奶奶) != 0) forEvery<奶奶AI>(w, "奶奶", letOut);
    if (settingOf(w, 设置::爷爷) != 0) forEvery<爷爷AI>(w, "爷爷", letOut);
}

void 敌人进入桑拿房::onTriggerStay(Collider& other) {
    if (!木板放下()) return;
    onGrandparent(other, [](auto& ai) { ai.在桑拿房内 = true; });
}

void 敌人进入桑拿房::onTriggerExit(Collider& other) {
    onGrandparent(other, [](auto& ai) { ai.在桑拿房内 = false; });
}

// --- 敌人走路声 -------------------------------------------------------------------------------

void 敌人走路声::awake() { 剔除图层 = engine::everyLayerExcept({3, 5, 7, 8}); }

void 敌人走路声::脚步声() {
    if (!检测脚下) return;
    auto* physics = world().subsystem<Physics>();
    if (!physics) {
        logOnce(LogLevel::Warn, "敌人走路声: no physics, the enemies walk silently");
        return;
    }
    RaycastHit hit;
    if (!physics->raycast(检测脚下->position(), vec3(0, -1, 0), 1.2f, &hit, 剔除图层) || !hit.object) return;
    const std::string& ground = hit.object->tag();
    std::vector<AssetRef<AudioClip>>* clips = nullptr;
    if (ground == "golv" || ground == "发声") clips = &奶奶脚步声;
    else if (ground == "grus") clips = &奶奶泥土脚步声;
    else if (ground == "water") clips = &奶奶水上脚步声;
    else return;
    auto* source = object()->getComponent<AudioSource>();
    if (!source) return;
    if (auto* clip = 选步.pick(*clips)) source->playOneShot(*clip);
}

REGISTER_COMPONENT(敌人尸体)
REGISTER_COMPONENT(敌人冰雕)
REGISTER_COMPONENT(爷爷尸体)
REGISTER_COMPONENT(爷爷冰雕)
REGISTER_COMPONENT(撞死奶奶)
REGISTER_COMPONENT(敌人进入桑拿房)
REGISTER_COMPONENT(敌人走路声)
