// 激活Morv妈: going in wakes her (the first time with her sound), coming out puts her to sleep.
#include "game/enemies/spider_mother_trigger.h"

#include "engine/core/flags.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "game/enemies/spider_mother_ai.h"
#include "game/state/settings_keys.h"

void 激活Morv妈::onTriggerEnter(engine::Collider& other) {
    if (world().settings().getInt(设置::Morv妈) != 1 || !other.object()->compareTag("Player")) return;
    if (进入下水道) {
        if (!激活) {
            激活 = true;
            Morv妈AI::激活 = true;
        }
        if (!执行一次) {
            执行一次 = true;
            if (Morv妈激活声音) Morv妈激活声音->play();
        }
    } else if (激活) {
        激活 = false;
        Morv妈AI::激活 = false;
    }
}

REGISTER_COMPONENT(激活Morv妈)
REGISTER_FLAGS(激活Morv妈, 激活)
