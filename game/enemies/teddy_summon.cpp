// 泰迪熊召唤Morv姐: the contact, the apparition's fade and the summoning itself.
#include "game/enemies/teddy_summon.h"

#include "engine/anim/animation.h"
#include "engine/core/flags.h"
#include "engine/core/world.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/collider.h"
#include "game/enemies/grandfather_ai.h"
#include "game/enemies/grandmother_ai.h"
#include "game/state/ref_helpers.h"
#include "game/state/settings_keys.h"
#include "game/state/texts.h"

using namespace engine;

namespace {
// Plays out a one-time summoning once an object tagged teddy touches the trigger. onTriggerEnter
// only stores the object and raises 扔泰迪熊; update then strips the tag and starts 召唤Morv姐. That
// sequence works through timed stages and flips Morv姐出现 and Morv姐消失, while update does the fading
// those flags ask for.
constexpr float kTop = 175.0f / 255, kRate = 50.0f / 255;

void agentOff(Object* o) {
    if (auto* a = o->getComponent<NavMeshAgent>()) a->setEnabled(false);
}
// The grandfather's knock-out state, where his component has one.
template <class T> bool knockedOut(const T& ai) {
    // The requires test is settled at compile time: a type without 死亡 counts as not knocked out,
    // so his reset still runs.
    if constexpr (requires { ai.死亡; }) return ai.死亡;
    else return false;
}
}  // namespace

void 泰迪熊召唤Morv姐::awake() { 扔泰迪熊 = false; }

void 泰迪熊召唤Morv姐::onTriggerEnter(Collider& other) {
    if (!other.object()->compareTag("teddy")) return;
    泰迪熊 = other.object();
    扔泰迪熊 = true;
}

void 泰迪熊召唤Morv姐::update() {
    const float dt = time().deltaTime();
    if (泰迪熊) {
        泰迪熊->setTag("Untagged");
        // 执行 stays set, so a second teddy loses its tag but starts nothing.
        if (!执行) {
            执行 = true;
            startSequence(召唤Morv姐());
        }
    }
    if (Morv姐出现) {
        // From 0 to 175/255 at 50/255 per second takes 3.5 seconds, which fits the 7 seconds
        // before the fade-out; the way down fits the 5 seconds before the object is hidden.
        if (透明度 <= kTop) 透明度 += dt * kRate;
        写透明度();
    }
    if (Morv姐消失) {
        if (透明度 >= 0) 透明度 -= dt * kRate;
        写透明度();
    }
}

void 泰迪熊召唤Morv姐::写透明度() {
    Morv姐透明度.w = 透明度;
    Morv姐头发透明度.w = 透明度;
    if (Morv姐身子) Morv姐身子->material().color = Morv姐透明度;
    if (Morv姐头发) Morv姐头发->material().color = Morv姐头发透明度;
}

Sequence 泰迪熊召唤Morv姐::召唤Morv姐() {
    auto& w = world();
    auto& s = w.settings();
    const bool ghostGirl = s.getInt(设置::Morv姐) == 1;
    if (ghostGirl && 敌人Morv姐) {
        敌人Morv姐->startSequence(敌人Morv姐->Morv姐离开());
        敌人Morv姐->setEnabled(false);
    }
    const int grandmother = s.getInt(设置::奶奶);
    if (grandmother == 1 || grandmother == 2)
        for (Object* o : w.findAllWithTag("奶奶"))
            if (auto* ai = o->getComponent<奶奶AI>(); ai && !ai->死亡) {
                agentOff(o);
                ai->复活();
            }
    const int grandfather = s.getInt(设置::爷爷);
    if (grandfather == 1 || grandfather == 2)
        for (Object* o : w.findAllWithTag("爷爷")) {
            auto* ai = o->getComponent<爷爷AI>();
            if (!ai || !ai->enabled()) continue;
            if (!knockedOut(*ai)) {
                agentOff(o);
                ai->复活();
            }
            // Outside the check above, so this also runs for one who is already knocked out.
            if (ai->幽魂) ai->startSequence(ai->被枪打模块());
        }
    if (泰迪熊)
        if (auto* a = 泰迪熊->getComponent<Animation>()) a->play();
    setActive(光球, true);
    co_await seconds(2);

    if (泰迪熊) w.destroy(泰迪熊.get());
    setActive(Morv姐, true);
    Morv姐出现 = true;
    co_await seconds(7);

    // Both flags change in the same step, so the two fades never pull against each other.
    Morv姐消失 = true;
    Morv姐出现 = false;
    co_await seconds(2);

    if (ghostGirl && Morv姐离开提示)
        if (auto t = game::按语言(s, {"Morv is gone.", "Morv离开了"})) Morv姐离开提示->setText(std::string(*t));
    for (auto* smoke : {&烟雾, &烟雾2})
        if (*smoke)
            if (auto* p = (*smoke)->getComponentInChildren<ParticleSystem>()) p->stop();
    co_await seconds(3);

    setActive(Morv姐, false);
    // The key appears 14 seconds after the start: 2 + 7 + 2 + 3.
    setActive(钥匙, true);
    if (Morv姐离开提示) Morv姐离开提示->setText("");
}

REGISTER_COMPONENT(泰迪熊召唤Morv姐)
REGISTER_FLAGS(泰迪熊召唤Morv姐, 扔泰迪熊)
