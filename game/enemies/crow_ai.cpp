// 乌鸦AI: the feeding trip and the shot crow.
#include "game/enemies/crow_ai.h"

#include "engine/anim/animation.h"
#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "game/state/ref_helpers.h"

using namespace engine;

namespace {
Animation* anim(const Ref<Object>& o) { return o ? o->getComponent<Animation>() : nullptr; }
}  // namespace

// Runs the trip as a sequence of about 9 seconds while this method polls for death and for seed.
// 飞向饲料刷新 marks a trip under way and keeps a second one from starting.
void 乌鸦AI::update() {
    if (死亡) {
        // Shot during a trip, it leaves its feathers by the food, otherwise in the cage. Stopping
        // the trip keeps its later steps from showing the crow again.
        setActive(飞向饲料刷新 ? 饲料羽毛 : 笼子羽毛, true);
        旅程.stop();
        for (auto* o : {&乌鸦识别碰撞器, &飞行, &笼子里的乌鸦, &吃食的乌鸦}) setActive(*o, false);
        return;
    }
    if (auto* a = anim(笼子里的乌鸦); a && !a->isPlaying("CrowEat 1")) a->play("CrowIdle");
    if (!饲料 || !饲料->activeInHierarchy()) return;
    if (!飞向饲料刷新) {
        飞向饲料刷新 = true;
        旅程 = startSequence(飞向饲料());
    }
    // Clearing the tag makes this happen once, although the seed stays active for many frames.
    if (乌鸦笼子门 && !乌鸦笼子门->compareTag("Untagged")) {
        if (auto* a = anim(乌鸦笼子门)) a->play();
        if (auto* s = 乌鸦笼子门->getComponent<AudioSource>()) s->play();
        乌鸦笼子门->setTag("Untagged");
        乌鸦笼子门->setLayer(8);
    }
}

Sequence 乌鸦AI::飞向饲料() {
    setActive(乌鸦识别碰撞器, false);
    setActive(笼子里的乌鸦, false);
    setActive(飞行, true);
    if (auto* a = anim(飞行)) a->play("FlyEat");
    setActive(飞向碗乌鸦, true);
    co_await seconds(1);
    setActive(飞向碗乌鸦, false);
    setActive(吃食的乌鸦, true);
    co_await seconds(7);
    if (死亡) co_return;
    setActive(吃食的乌鸦, false);
    setActive(飞回来乌鸦, true);
    // The seed is hidden before 飞向饲料刷新 is cleared at the end; in the other order update() would
    // start another trip at once.
    setActive(饲料, false);
    if (auto* a = anim(飞行)) a->play("CrowFlyBack");
    co_await seconds(1);
    setActive(飞回来乌鸦, false);
    setActive(笼子里的乌鸦, true);
    setActive(乌鸦识别碰撞器, true);
    if (饲料碗) 饲料碗->setTag("birdseedplate");
    飞向饲料刷新 = false;
}

REGISTER_COMPONENT(乌鸦AI)
