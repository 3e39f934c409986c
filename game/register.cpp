// The game's registration point: the settings keys and their kinds.
#include "game/register.h"

#include "engine/core/settings.h"

namespace game {

void install() {
    using K = engine::Settings::Kind;
    static const char* const ints[] = {
        "语言", "难度", "噩梦", "奶奶", "爷爷", "Morv妈", "Morv姐", "骷髅", "老鼠", "NOS", "手电筒", "画质", "音乐",
        "垂直同步", "帧率", "计时器", "快速起床", "按(B)重开", "入场动画", "手柄", "手机版触控", "镜像", "平滑移动",
        "瘸腿动画", "天气", "外部贴图", "自定义", "环境光遮挡", "泛光效果", "色彩分级", "运动模糊", "电匝额外锁",
        "密码额外锁", "电池额外锁", "花瓶额外锁", "版本"};
    static const char* const floats[] = {"音量", "帧率限制", "灵敏度", "饱和度", "对比度", "色温度", "色调值"};
    for (auto* k : ints) engine::Settings::declareKey(k, K::Int);
    for (auto* k : floats) engine::Settings::declareKey(k, K::Float);
}

}  // namespace game
