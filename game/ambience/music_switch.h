// 音乐切换: music blending. The behaviour comes later; only its switches exist (the day controller
// resets them each morning and reads them for the music volume).
#pragma once
#include "engine/core/component.h"

class 音乐切换 : public engine::Component {
public:
    static inline bool 背景音乐切换 = false, 未触发蜘蛛Morv妈背景音乐切换 = false, 触发蜘蛛Morv妈背景音乐切换 = false,
                       后院蝉鸣切换 = false, 三楼风声切换 = false, 系统调节 = false, 下水道系统调节 = false,
                       下水道触发系统调节 = false;
    FIELDS(音乐切换)
    void awake() override;
};
