// The shared tables: every game-state flag is registered for the dump under "Owner.flag", and
// every settings key has the kind the house reads it with.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/flags.h"
#include "engine/core/settings.h"
#include "game/register.h"

namespace {

// Compares fixed lists of names with two tables the program fills itself, the flag registry and
// the declared kinds of the settings keys. The last test needs neither table and works on a
// Settings object of its own, which shows what a key reads as before anything is stored.
TEST(StateTables, EveryFlagOfTheHouseIsInTheDump) {
    std::set<std::string> registered;
    for (auto& e : engine::FlagRegistry::instance().entries()) registered.insert(e.name);
    const char* expected[] = {
        "开始新一天.暂停游戏", "开始新一天.关门", "开始新一天.随机数", "玩家死亡.玩家死亡判断", "玩家控制.禁止起立",
        "玩家控制.在冰冻陷阱内", "躲藏模块.躲藏", "躲藏模块.躲藏床", "躲藏模块.躲藏车", "躲藏模块.躲藏箱子",
        "躲藏模块.出来", "躲藏模块.消除按钮", "躲藏模块.手柄躲藏", "位置判断.在地下室", "位置判断.在三楼",
        "位置判断.在二楼", "位置判断.在1楼", "位置判断.在隐藏房间", "窗户检测.可以翻窗", "窗户检测.在后院",
        "尝试通关.电池解锁", "尝试通关.剪线1", "尝试通关.剪线2", "尝试通关.木板", "尝试通关.挂锁", "尝试通关.密码卡",
        "尝试通关.电匝", "尝试开车逃离.可以开车", "泰迪熊召唤Morv姐.扔泰迪熊", "Morv妈AI.激活", "激活Morv妈.激活",
        "追击音.被敌人发现", "追击音.被Morv妈发现", "显示木板.铺上木板", "开发者模式.手机版b", "摇杆滑动.最终方位",
        "雨声切换.在室内", "音乐切换.背景音乐切换", "音乐切换.未触发蜘蛛Morv妈背景音乐切换",
        "音乐切换.触发蜘蛛Morv妈背景音乐切换", "音乐切换.后院蝉鸣切换", "音乐切换.三楼风声切换", "音乐切换.系统调节",
        "音乐切换.下水道系统调节", "音乐切换.下水道触发系统调节", "下水道音乐切换.已经激活Morv妈", "水声.从高处跳下"};
    // Looks one way only: a registered flag that is absent from the list passes, so a new flag is
    // covered only once it is added here.
    for (const char* f : expected) EXPECT_TRUE(registered.count(f)) << f;
}

TEST(StateTables, SettingsKeysHaveTheirKinds) {
    // Runs before the first lookup, so that kinds declared during installation are known by then.
    game::install();
    using K = engine::Settings::Kind;
    for (const char* k : {"音量", "帧率限制", "灵敏度", "饱和度", "对比度", "色温度", "色调值"})
        EXPECT_EQ(engine::Settings::declaredKind(k), K::Float) << k;
    for (const char* k : {"语言", "难度", "噩梦", "奶奶", "爷爷", "手电筒", "画质", "音乐", "垂直同步", "帧率", "计时器",
                          "快速起床", "按(B)重开", "手柄", "镜像", "平滑移动", "版本"})
        EXPECT_EQ(engine::Settings::declaredKind(k), K::Int) << k;
}

TEST(StateTables, AnEmptyStoreReadsAsZero) {
    engine::Settings s;
    EXPECT_EQ(s.getInt("语言"), 0);
    EXPECT_EQ(s.getInt("难度"), 0);
    EXPECT_EQ(s.getFloat("音量", 0.0f), 0.0f);
    EXPECT_EQ(s.getFloat("灵敏度", 0.0f), 0.0f);
    s.setFloat("帧率限制", 1.5f);
    // A float holds 1.5 exactly, so 1.5 * 30 is exactly 45 and the cast to int loses nothing.
    EXPECT_EQ(int(s.getFloat("帧率限制") * 30), 45);
}

}  // namespace
