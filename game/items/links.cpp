// What the hand slot and the doors read and write on the other controllers of the house.
#include "game/items/links.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "game/ambience/developer_mode.h"
#include "game/combat/shell_store.h"
#include "game/combat/shotgun.h"
#include "game/enemies/grandfather_ai.h"
#include "game/enemies/grandmother_ai.h"
#include "game/enemies/spider_mother_ai.h"
#include "game/escapes/main_door.h"
#include "game/house/day_controller.h"
#include "game/player/player_control.h"
#include "game/player/player_death.h"
#include "game/player/window_check.h"
#include "game/player/window_climb.h"
#include "game/state/settings_keys.h"

namespace links {

// Gives item and door code one narrow way to reach state owned by other controllers. Some
// functions read or write static flags of the day, window, developer mode and main door classes;
// others look up a component on the object passed in, or on tagged objects of the world, and use a
// field or method there. In those lookups a null object or a missing component does nothing or
// gives a neutral answer.
bool paused() { return 开始新一天::暂停游戏; }
bool touchMode() { return 开发者模式::手机版b; }
int dayRandom() { return 开始新一天::随机数; }
bool doorsClosing() { return 开始新一天::关门; }

玩家开枪* shotgun(engine::Object* o) { return o ? o->getComponent<玩家开枪>() : nullptr; }
// The four shell accessors dereference `gun` directly, so the result of shotgun() must be tested
// before it is passed on.
bool loaded(const 玩家开枪* gun) { return gun->有子弹; }
void setLoaded(玩家开枪* gun, bool on) { gun->有子弹 = on; }
int doubleShells(const 玩家开枪* gun) { return gun->双管猎枪子弹; }
void setDoubleShells(玩家开枪* gun, int n) { gun->双管猎枪子弹 = n; }

int storedShells(engine::Object* worldGun) {
    auto* s = worldGun ? worldGun->getComponentInParent<双管猎枪子弹存储>() : nullptr;
    return s ? s->子弹数量 : 0;
}
// Searches downward from the gun, while storedShells searches upward; both accept a null gun.
void storeShells(engine::Object* worldGun, int n) {
    if (auto* s = worldGun ? worldGun->getComponentInChildren<双管猎枪子弹存储>(true) : nullptr) s->子弹数量 = n;
}

// Each kind has its own gate: the grandmother and Morv妈 are reached at setting 1, the grandfather
// at 1 or 2. Other values leave 愤怒 as it was.
void setAnger(engine::World& w, bool angry) {
    const auto& settings = w.settings();
    if (settings.getInt(设置::奶奶) == 1)
        for (auto* o : w.findAllWithTag("奶奶"))
            if (auto* ai = o->getComponent<奶奶AI>()) ai->愤怒 = angry;
    if (settings.getInt(设置::Morv妈) == 1)
        for (auto* o : w.findAllWithTag("spiderMom"))
            if (auto* ai = o->getComponent<Morv妈AI>()) ai->愤怒 = angry;
    const int grandpa = settings.getInt(设置::爷爷);
    if (grandpa == 1 || grandpa == 2)
        for (auto* o : w.findAllWithTag("爷爷"))
            if (auto* ai = o->getComponent<爷爷AI>()) ai->愤怒 = angry;
}

// Accepts grandmother setting 2 as well, which setAnger does not, and leaves her search time
// alone, unlike noise::提醒奶奶 with 清零搜索.
void alertGrandmother(engine::World& w) {
    const int g = w.settings().getInt(设置::奶奶);
    if (g != 1 && g != 2) return;
    for (auto* o : w.findAllWithTag("奶奶"))
        if (auto* ai = o->getComponent<奶奶AI>()) ai->听到声音 = true;
}

bool crouching(engine::Object* player) {
    auto* pc = player ? player->getComponent<玩家控制>() : nullptr;
    return pc && pc->蹲下;
}
bool canClimbWindow() { return 窗户检测::可以翻窗; }
void climbWindow(engine::Object* window) {
    if (auto* c = window ? window->getComponent<翻窗控制>() : nullptr) c->翻窗 = true;
}
void breakerOn() { 尝试通关::电匝 = true; }
// A value other than 1 marks the second cable.
void cutCable(int which) { (which == 1 ? 尝试通关::剪线1 : 尝试通关::剪线2) = true; }
void padlockOff() { 尝试通关::挂锁 = true; }
void plankOff() { 尝试通关::木板 = true; }
void codeLockOff() { 尝试通关::密码卡 = true; }
void batteryIn() { 尝试通关::电池解锁 = true; }
void tryMainDoor(engine::Object* gameControl) {
    if (auto* d = gameControl ? gameControl->getComponent<尝试通关>() : nullptr) d->大门尝试通关();
}
void paintingDone(engine::Object* gameControl) {
    if (auto* d = gameControl ? gameControl->getComponent<开始新一天>() : nullptr) d->拼好画 = true;
}

// The death handler supplies the sequence, but `host` starts it; without a handler nothing starts.
void hurtPlayer(engine::Component& host, engine::Object* gameControl) {
    if (auto* d = gameControl ? gameControl->getComponent<玩家死亡>() : nullptr) host.startSequence(d->受伤延迟());
}

}  // namespace links
