// 下水道音乐切换.
#include "game/ambience/sewer_music.h"

#include "engine/core/flags.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "game/ambience/chase_music.h"
#include "game/ambience/music_switch.h"
#include "game/enemies/spider_mother_ai.h"
#include "game/state/settings_keys.h"

void 下水道音乐切换::awake() { 已经激活Morv妈 = false; }

void 下水道音乐切换::onTriggerEnter(engine::Collider& other) {
    if (!other.object()->compareTag("Player")) return;
    if (开启音乐) {
        // While she is unwoken, a setting of 1 picks the 未触发 track and 0 the 触发 track; once woken,
        // the 触发 track is chosen whatever the setting. Any other value while unwoken leaves both
        // sewer flags as they were.
        const int 蜘蛛妈 = world().settings().getInt(设置::Morv妈);
        if (触发Morv妈) {
            音乐切换::未触发蜘蛛Morv妈背景音乐切换 = false;
            音乐切换::触发蜘蛛Morv妈背景音乐切换 = true;
            已经激活Morv妈 = true;
        } else if (!已经激活Morv妈 && 蜘蛛妈 == 1) {
            音乐切换::未触发蜘蛛Morv妈背景音乐切换 = true;
            音乐切换::触发蜘蛛Morv妈背景音乐切换 = false;
        } else if (蜘蛛妈 == 0 || 已经激活Morv妈) {
            音乐切换::未触发蜘蛛Morv妈背景音乐切换 = false;
            音乐切换::触发蜘蛛Morv妈背景音乐切换 = true;
        }
        音乐切换::后院蝉鸣切换 = false;
        音乐切换::背景音乐切换 = false;
        音乐切换::三楼风声切换 = false;
        // Opens the ramp's latch, so the house track can climb again when its switch comes back
        // on.
        音乐切换::系统调节 = false;
        return;
    }
    // The chase state is cleared before the new patrol is started; 已经激活Morv妈 is kept, so the next
    // entry still picks the 触发 track.
    for (engine::Object* o : world().findAllWithTag("spiderMom")) {
        auto* ai = o->getComponent<Morv妈AI>();
        if (!ai) continue;
        ai->追击时间 = -1;
        ai->可以看到玩家 = false;
        ai->叫一次 = false;
        ai->追击玩家 = false;
        ai->随机巡逻();
    }
    追击音::被Morv妈发现 = false;
    音乐切换::背景音乐切换 = true;
    音乐切换::三楼风声切换 = false;
    音乐切换::触发蜘蛛Morv妈背景音乐切换 = false;
    音乐切换::后院蝉鸣切换 = false;
    音乐切换::未触发蜘蛛Morv妈背景音乐切换 = false;
    音乐切换::系统调节 = false;
}

REGISTER_COMPONENT(下水道音乐切换)
REGISTER_FLAGS(下水道音乐切换, 已经激活Morv妈)
