// 位置判断: a zone volume at an area's entrance (basement, floors, hidden room); the player entering
// it records that area as the one he is in and clears the others.
#include "game/player/zone_check.h"

#include "engine/core/flags.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"

void 位置判断::onTriggerEnter(engine::Collider& other) {
    if (!other.object()->compareTag("Player")) return;
    在地下室 = 进入地下室;
    在三楼 = 进入三楼;
    在二楼 = 进入二楼;
    在1楼 = 进入1楼;
    在隐藏房间 = 进入隐藏房间;
}

REGISTER_COMPONENT(位置判断)
REGISTER_FLAGS(位置判断, 在地下室, 在三楼, 在二楼, 在1楼, 在隐藏房间)
