// 手上的物品, 销毁物品, 箱子物品, 物品选项应用: the hand rig follower and the small item helpers.
#include <algorithm>

#include "engine/core/flags.h"
#include "engine/core/world.h"
#include "game/items/chest_item.h"
#include "game/items/hand_item.h"
#include "game/items/item_option.h"
#include "game/items/links.h"
#include "game/items/timed_removal.h"
#include "game/state/settings_keys.h"

// Four small components: a hand rig that keeps to a camera and flips for the mirror setting, a
// countdown that destroys its object, a chest item shown by the visit's draw, and an object
// switched on or off by a setting read at awake.
REGISTER_COMPONENT(手上的物品)
REGISTER_COMPONENT(销毁物品)
REGISTER_COMPONENT(箱子物品)
REGISTER_COMPONENT(物品选项应用)
REGISTER_FLAGS(箱子物品, 设置位置)

void 手上的物品::update() {
    if (摄像机) {
        object()->setPosition(摄像机->position() + 跟随位置);
        // Position snaps to the camera while rotation eases: at speed 10 and a 0.02 s frame it
        // turns 0.2 of the remaining angle.
        object()->setRotation(engine::slerpClamped(object()->rotation(), 摄像机->rotation(), 跟随速度 * time().deltaTime()));
    }
    const int mirror = world().settings().getInt(设置::镜像);
    if (mirror == 0) object()->setLocalScale(engine::vec3(1, 1, 1));
    else if (mirror == 1) object()->setLocalScale(engine::vec3(-1, 1, 1));
}

void 销毁物品::update() {
    消失时间 -= time().deltaTime();
    if (消失时间 <= 0) world().destroy(object());
}

void 箱子物品::awake() { 设置位置 = false; }

void 箱子物品::update() {
    if (设置位置) 设置位置 = false;
    if (links::dayRandom() == 1 && 物品) {
        物品->setActive(true);
        物品->setLocalPosition(箱子1位置);
    }
}

void 物品选项应用::awake() {
    当前数值 = world().settings().getInt(选项名字);
    // An empty 选项 matches nothing, so the target is hidden.
    engine::Object* target = 影响物品 ? 影响物品.get() : object();
    target->setActive(std::find(选项.begin(), 选项.end(), 当前数值) != 选项.end());
}
