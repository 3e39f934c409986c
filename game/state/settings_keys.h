// The names of the settings keys the house reads, in one place so a typo fails to compile.
#pragma once

namespace 设置 {
inline constexpr const char* 语言 = "语言";
inline constexpr const char* 难度 = "难度";
inline constexpr const char* 噩梦 = "噩梦";
inline constexpr const char* 奶奶 = "奶奶";
inline constexpr const char* 爷爷 = "爷爷";
inline constexpr const char* Morv妈 = "Morv妈";
inline constexpr const char* Morv姐 = "Morv姐";
inline constexpr const char* 骷髅 = "骷髅";
inline constexpr const char* 老鼠 = "老鼠";
inline constexpr const char* 手电筒 = "手电筒";
inline constexpr const char* 画质 = "画质";
inline constexpr const char* 音乐 = "音乐";
inline constexpr const char* 音量 = "音量";                // float
inline constexpr const char* 垂直同步 = "垂直同步";
inline constexpr const char* 帧率限制 = "帧率限制";        // float
inline constexpr const char* 帧率 = "帧率";
inline constexpr const char* 计时器 = "计时器";
inline constexpr const char* 快速起床 = "快速起床";
inline constexpr const char* 按B重开 = "按(B)重开";
inline constexpr const char* 手柄 = "手柄";
inline constexpr const char* 镜像 = "镜像";
inline constexpr const char* 灵敏度 = "灵敏度";            // float
inline constexpr const char* 平滑移动 = "平滑移动";
inline constexpr const char* 花瓶额外锁 = "花瓶额外锁";      // the vase lock of the sewer's iron door is in play
}  // namespace 设置
