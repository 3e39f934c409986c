// The settings keys the game reads and writes: one table of (name in code, key, kind, default).
// Code names a key only through its constant (`设置::语言`), so a typo fails to compile; the
// table also declares each key's kind and default to the store (game::install), which is how
// `--set` knows an integer from a number. A new key is one more row here.
#pragma once
#include <string_view>

#include "engine/core/settings.h"

// X(name in code, key in the settings file, Int or Float, value read while the file has none)
#define FM_SETTINGS_KEYS(X)          \
    X(语言, "语言", Int, 0)           \
    X(难度, "难度", Int, 0)           \
    X(噩梦, "噩梦", Int, 0)           \
    X(奶奶, "奶奶", Int, 0)           \
    X(爷爷, "爷爷", Int, 0)           \
    X(Morv妈, "Morv妈", Int, 0)       \
    X(Morv姐, "Morv姐", Int, 0)       \
    X(骷髅, "骷髅", Int, 0)           \
    X(老鼠, "老鼠", Int, 0)           \
    X(NOS, "NOS", Int, 0)             \
    X(手电筒, "手电筒", Int, 0)       \
    X(画质, "画质", Int, 0)           \
    X(音乐, "音乐", Int, 0)           \
    X(垂直同步, "垂直同步", Int, 0)   \
    X(帧率, "帧率", Int, 0)           \
    X(计时器, "计时器", Int, 0)       \
    X(快速起床, "快速起床", Int, 0)   \
    X(按B重开, "按(B)重开", Int, 0)   \
    X(入场动画, "入场动画", Int, 0)   \
    X(手柄, "手柄", Int, 0)           \
    X(手机版触控, "手机版触控", Int, 0) \
    X(镜像, "镜像", Int, 0)           \
    X(平滑移动, "平滑移动", Int, 0)   \
    X(瘸腿动画, "瘸腿动画", Int, 0)   \
    X(天气, "天气", Int, 0)           \
    X(外部贴图, "外部贴图", Int, 0)   \
    X(自定义, "自定义", Int, 0)       \
    X(环境光遮挡, "环境光遮挡", Int, 0) \
    X(泛光效果, "泛光效果", Int, 0)   \
    X(色彩分级, "色彩分级", Int, 0)   \
    X(运动模糊, "运动模糊", Int, 0)   \
    X(电匝额外锁, "电匝额外锁", Int, 0) \
    X(密码额外锁, "密码额外锁", Int, 0) \
    X(电池额外锁, "电池额外锁", Int, 0) \
    X(花瓶额外锁, "花瓶额外锁", Int, 0) \
    X(版本, "版本", Int, 0)           \
    X(音量, "音量", Float, 0)         \
    X(帧率限制, "帧率限制", Float, 0) \
    X(灵敏度, "灵敏度", Float, 0)     \
    X(饱和度, "饱和度", Float, 0)     \
    X(对比度, "对比度", Float, 0)     \
    X(色温度, "色温度", Float, 0)     \
    X(色调值, "色调值", Float, 0)      \
    /* Controls, picture, comfort, sound: key 0 keeps the default binding, else key + 1. */ \
    X(键位前进, "键位前进", Int, 0)     \
    X(键位后退, "键位后退", Int, 0)     \
    X(键位左移, "键位左移", Int, 0)     \
    X(键位右移, "键位右移", Int, 0)     \
    X(键位互动, "键位互动", Int, 0)     \
    X(键位丢弃, "键位丢弃", Int, 0)     \
    X(键位蹲下, "键位蹲下", Int, 0)     \
    X(键位跳跃, "键位跳跃", Int, 0)     \
    X(键位躲藏, "键位躲藏", Int, 0)     \
    X(键位挣脱, "键位挣脱", Int, 0)     \
    X(键位暂停, "键位暂停", Int, 0)     \
    X(键位重开, "键位重开", Int, 0)     \
    X(键位截图, "键位截图", Int, 0)     \
    X(手柄键位互动, "手柄键位互动", Int, 0) \
    X(手柄键位丢弃, "手柄键位丢弃", Int, 0) \
    X(手柄键位蹲下, "手柄键位蹲下", Int, 0) \
    X(手柄键位躲藏, "手柄键位躲藏", Int, 0) \
    X(手柄键位暂停, "手柄键位暂停", Int, 0) \
    X(手柄键位射击, "手柄键位射击", Int, 0) \
    X(反转Y轴, "反转Y轴", Int, 0)       \
    X(水平视角速度, "水平视角速度", Float, 100) \
    X(竖直视角速度, "竖直视角速度", Float, 100) \
    X(摇杆死区, "摇杆死区", Float, 0.15) \
    X(视野, "视野", Float, 65)          \
    X(亮度, "亮度", Float, 1)           \
    X(全屏, "全屏", Int, 0)             \
    X(头部晃动, "头部晃动", Int, 1)     \
    X(镜头震动, "镜头震动", Int, 1)     \
    X(色差闪光, "色差闪光", Int, 1)     \
    X(屏幕血迹, "屏幕血迹", Int, 1)     \
    X(屏幕冰霜, "屏幕冰霜", Int, 1)     \
    X(主音量, "主音量", Float, 1)       \
    X(音效音量, "音效音量", Float, 1)   \
    X(字幕, "字幕", Int, 0)             \
    X(动态分辨率, "动态分辨率", Int, 0)

namespace 设置 {

#define FM_SETTINGS_KEY_NAME(name, key, kind, def) inline constexpr const char* name = key;
FM_SETTINGS_KEYS(FM_SETTINGS_KEY_NAME)
#undef FM_SETTINGS_KEY_NAME

struct 键定义 {
    const char* 键;
    engine::Settings::Kind 类型;
    double 默认;
};

#define FM_SETTINGS_KEY_ROW(name, key, kind, def) 键定义{key, engine::Settings::Kind::kind, def},
inline constexpr 键定义 全部键[] = {FM_SETTINGS_KEYS(FM_SETTINGS_KEY_ROW)};
#undef FM_SETTINGS_KEY_ROW

// A key's declared default, and reads that use it whether or not the store was told of it.
constexpr double 默认值(std::string_view key) {
    for (const 键定义& k : 全部键)
        if (key == k.键) return k.默认;
    return 0;
}
inline int 读整数(const engine::Settings& s, const char* key) { return s.getInt(key, int(默认值(key))); }
inline float 读小数(const engine::Settings& s, const char* key) { return s.getFloat(key, float(默认值(key))); }

}  // namespace 设置
