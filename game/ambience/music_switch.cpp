// 音乐切换, 后院蝉鸣切换, 三楼风声切换.
#include "game/ambience/music_switch.h"

#include "engine/core/flags.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "game/state/settings_keys.h"

using engine::AudioSource;
using engine::Ref;

namespace {
// A ramp up may overshoot by one step: the source clamps to [0, 1], the target is only checked before.
void up(const Ref<AudioSource>& s, float by) {
    if (s) s->setVolume(s->getVolume() + by);
}
void down(const Ref<AudioSource>& s, float by) {
    if (s) s->setVolume(s->getVolume() - by);
}
// A missing source reads as silent, so the comparisons in update need no null checks of their own;
// up and down then do nothing.
float volume(const Ref<AudioSource>& s) { return s ? s->getVolume() : 0.0f; }
}  // namespace

void 音乐切换::awake() {
    背景音乐切换 = true;
    未触发蜘蛛Morv妈背景音乐切换 = false;
    触发蜘蛛Morv妈背景音乐切换 = false;
    后院蝉鸣切换 = false;
    三楼风声切换 = false;
    系统调节 = false;
}

void 音乐切换::音乐淡出淡入(bool 开, const Ref<AudioSource>& 音源) {
    if (!音源) return;
    // With a frame of 0.02 s a track at 0.69 goes to 0.71 and then holds, since only the level
    // before the step is tested.
    if (开 && 音源->getVolume() <= 0.7f) up(音源, time().deltaTime());
    else if (!开 && 音源->getVolume() >= 0) down(音源, time().deltaTime());
}

void 音乐切换::update() {
    音乐淡出淡入(后院蝉鸣切换, 后院蝉鸣);
    音乐淡出淡入(三楼风声切换, 三楼风声);

    const float V = world().settings().getFloat(设置::音量, 0.0f);
    const float dt = time().deltaTime(), fixed = time().fixedDeltaTime();
    auto copyToNightmare = [&] {
        if (正常背景音乐 && 噩梦背景音乐) 噩梦背景音乐->setVolume(正常背景音乐->getVolume());
    };
    if (背景音乐切换) {
        // 系统调节 latches once the ramp reaches V; from then on this branch leaves the volume alone
        // until the flag is cleared. A track already louder than V is not pulled down.
        if (volume(正常背景音乐) <= V && !系统调节) {
            // The step is per update, not per second: with a fixed step of 0.02 each update adds
            // 0.01, so silence to a V of 0.5 takes about 50 updates.
            up(正常背景音乐, 0.5f * fixed);
            copyToNightmare();
            if (volume(正常背景音乐) >= V) 系统调节 = true;
        }
    } else if (volume(正常背景音乐) >= 0) {
        down(正常背景音乐, dt);
        copyToNightmare();
    }

    // On and latched matches neither branch, so the level holds; off fades out by the frame time.
    if (未触发蜘蛛Morv妈背景音乐切换 && volume(未触发蜘蛛Morv妈背景音乐) <= V && !下水道系统调节) {
        up(未触发蜘蛛Morv妈背景音乐, 0.5f * fixed);
        if (volume(未触发蜘蛛Morv妈背景音乐) >= V) 下水道系统调节 = true;
    } else if (!未触发蜘蛛Morv妈背景音乐切换 && volume(未触发蜘蛛Morv妈背景音乐) >= 0) {
        down(未触发蜘蛛Morv妈背景音乐, dt);
    }

    if (触发蜘蛛Morv妈背景音乐切换 && volume(触发蜘蛛Morv妈背景音乐) <= V && !下水道触发系统调节) {
        up(触发蜘蛛Morv妈背景音乐, 0.5f * fixed);
        if (volume(触发蜘蛛Morv妈背景音乐) >= V) 下水道触发系统调节 = true;
    } else if (!触发蜘蛛Morv妈背景音乐切换 && volume(触发蜘蛛Morv妈背景音乐) >= 0) {
        down(触发蜘蛛Morv妈背景音乐, dt);
    }
}

void 后院蝉鸣切换::onTriggerEnter(engine::Collider& other) {
    if (!other.object()->compareTag("Player")) return;
    // The qualifier is needed: inside this class the bare name means the class itself, not the
    // flag.
    音乐切换::后院蝉鸣切换 = 开启蝉鸣;
    音乐切换::背景音乐切换 = true;
    音乐切换::三楼风声切换 = false;
    音乐切换::未触发蜘蛛Morv妈背景音乐切换 = false;
    音乐切换::触发蜘蛛Morv妈背景音乐切换 = false;
}

void 三楼风声切换::onTriggerEnter(engine::Collider& other) {
    if (!other.object()->compareTag("Player")) return;
    音乐切换::后院蝉鸣切换 = false;
    音乐切换::背景音乐切换 = true;
    音乐切换::三楼风声切换 = 开启风声;
    音乐切换::未触发蜘蛛Morv妈背景音乐切换 = false;
    音乐切换::触发蜘蛛Morv妈背景音乐切换 = false;
}

REGISTER_COMPONENT(音乐切换)
REGISTER_COMPONENT(后院蝉鸣切换)
REGISTER_COMPONENT(三楼风声切换)
REGISTER_FLAGS(音乐切换, 背景音乐切换, 未触发蜘蛛Morv妈背景音乐切换, 触发蜘蛛Morv妈背景音乐切换, 后院蝉鸣切换, 三楼风声切换,
               系统调节, 下水道系统调节, 下水道触发系统调节)
