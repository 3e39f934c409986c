// 敌人尸体, 敌人冰雕, 撞死奶奶, 敌人进入桑拿房 and 敌人走路声.
#include "game/enemies/aftermath.h"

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
    // They fall from rest: a kinematic body keeps the speed of its last move (a statue put down
    // by a teleport would otherwise shoot through the floor).
    for (Object* p : pieces)
        if (p)
            if (auto* body = p->getComponent<Rigidbody>()) {
                body->isKinematic = false;
                body->setVelocity(vec3(0));
                body->setAngularVelocity(vec3(0));
            }
    if (上半身)
        if (auto* mesh = 上半身->getComponent<MeshCollider>()) mesh->setEnabled(true);
    for (Object* p : pieces)
        if (p && 主物体) p->setParent(主物体.get(), true);
    for (Object* p : pieces)
        if (p) p->setLayer(9);
    if (棒子) 棒子->setLayer(9);
    if (破碎声音) 破碎声音->play();

    const vec3 at = object()->position();
    noise::放置奶奶噪声(w, 噪声.get(), at);
    noise::放置爷爷噪声(w, 爷爷噪声.get(), at);
    // Only the stick grandmother comes to the noise; the broom one does not.
    if (settingOf(w, 设置::奶奶) == 1) forEvery<奶奶AI>(w, "奶奶", [](奶奶AI& ai) { ai.听到声音 = true; });
    noise::提醒爷爷(w);
}

// --- 撞死奶奶 ---------------------------------------------------------------------------------

void 撞死奶奶::onTriggerEnter(Collider& other) {
    if (other.object()->compareTag("mauldra")) {
        if (auto* ai = ownerOf<奶奶AI>(other, "奶奶")) ai->被枪杀 = true;
    } else if (other.object()->compareTag("granpa")) {
        if (auto* ai = ownerOf<爷爷AI>(other, "爷爷")) ai->被枪杀 = true;
    }
}

// --- 敌人进入桑拿房 ---------------------------------------------------------------------------

bool 敌人进入桑拿房::木板放下() const { return 桑拿房木板 && 桑拿房木板->compareTag("桑拿房木板放下"); }

void 敌人进入桑拿房::update() {
    // Nobody is locked in while the plank is up.
    if (!桑拿房木板 || 木板放下()) return;
    auto& w = world();
    if (settingOf(w, 设置::奶奶) != 0)
        forEvery<奶奶AI>(w, "奶奶", [](奶奶AI& ai) {
            ai.在桑拿房内 = false;
            ai.在桑拿房时间 = 0;
        });
    if (settingOf(w, 设置::爷爷) != 0)
        forEvery<爷爷AI>(w, "爷爷", [](爷爷AI& ai) {
            ai.在桑拿房内 = false;
            ai.在桑拿房时间 = 0;
        });
}

void 敌人进入桑拿房::onTriggerStay(Collider& other) {
    if (!木板放下()) return;
    if (other.object()->compareTag("mauldra")) {
        if (auto* ai = ownerOf<奶奶AI>(other, "奶奶")) ai->在桑拿房内 = true;
    } else if (other.object()->compareTag("granpa")) {
        if (auto* ai = ownerOf<爷爷AI>(other, "爷爷")) ai->在桑拿房内 = true;
    }
}

void 敌人进入桑拿房::onTriggerExit(Collider& other) {
    if (other.object()->compareTag("mauldra")) {
        if (auto* ai = ownerOf<奶奶AI>(other, "奶奶")) ai->在桑拿房内 = false;
    } else if (other.object()->compareTag("granpa")) {
        if (auto* ai = ownerOf<爷爷AI>(other, "爷爷")) ai->在桑拿房内 = false;
    }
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
REGISTER_COMPONENT(撞死奶奶)
REGISTER_COMPONENT(敌人进入桑拿房)
REGISTER_COMPONENT(敌人走路声)
