// 音乐切换: declared; the behaviour is not built yet.
#include "game/ambience/music_switch.h"

#include "engine/core/flags.h"
#include "game/state/not_built.h"

void 音乐切换::awake() { game::notBuilt("音乐切换"); }

REGISTER_COMPONENT(音乐切换)
REGISTER_FLAGS(音乐切换, 背景音乐切换, 未触发蜘蛛Morv妈背景音乐切换, 触发蜘蛛Morv妈背景音乐切换, 后院蝉鸣切换, 三楼风声切换,
               系统调节, 下水道系统调节, 下水道触发系统调节)
