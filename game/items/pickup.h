// 拾取: the pickup controller on the player (hand slot, prompt, pickup, drop and throw, message
// and bonus-day lines). The fixture rows and completion checks that share its step live in
// fixture_rows.cpp.
#pragma once
#include <string>
#include <string_view>

#include "engine/audio/clip.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"

class 拾取 : public engine::Component {
public:
    // --- Configuration (scene) ---
    engine::Ref<engine::Object> 拾取物品;     // ray origin and direction: the player's camera
    engine::Ref<engine::Object> E;            // key-hint icon
    engine::Ref<engine::Object> 拾取手;       // on-screen pickup button (touch)
    engine::Ref<engine::Object> 物品名字;     // Text: what is under the crosshair
    engine::Ref<engine::Object> 丢弃文字;     // Text on the drop button; the same object carries the Button
    engine::Ref<engine::Object> 需求;         // Text: message line
    engine::Ref<engine::Object> 奖励日;       // Text: bonus-day line
    engine::Ref<engine::Object> 丢弃位置, 丢弃木板位置;
    engine::Ref<engine::Object> 开门主物体;   // carries 玩家开关门
    engine::Ref<engine::Object> 玩家开枪;     // carries the shotgun component
    engine::Ref<engine::Object> 猎枪动画;     // animation player of the single-barrelled gun in hand
    engine::Ref<engine::Object> 游戏控制;     // carries 开始新一天 and 尝试通关
    bool 可以拾取 = false;
    // A forced drop that skips the wall check; raised only by scene configuration.
    bool 强行丢弃 = false;

    engine::Ref<engine::Object> 手上的花瓶, 手上的爷爷花瓶, 手上的蓝色花瓶, 手上的画1, 手上的画2, 手上的画3, 手上的画4, 手上的钳子, 手上的大钳子, 手上的木棒,
        手上的生锈钥匙, 手上的枪托, 手上的扳机, 手上的枪管, 手上的字条, 手上的旋轮, 手上的隧道钥匙, 手上的西瓜, 手上的书, 手上的弩, 手上的齿轮1, 手上的齿轮2, 手上的井把手,
        手上的泰迪, 手上的挂锁钥匙, 手上的大门钥匙, 手上的保险柜钥匙, 手上的武器库钥匙, 手上的玩具屋钥匙, 手上的阁楼钥匙, 手上的防狼喷雾, 手上的螺丝刀, 手上的汽车钥匙, 手上的油桶,
        手上的遥控器, 手上的大门电池, 手上的锤子, 手上的木板, 手上的鸟食, 手上的冰冻陷阱, 手上的汽车引擎, 手上的扳手, 手上的汽车电池, 手上的肉, 手上的火花塞, 手上的密码卡,
        手上的厨房钥匙, 手上的老鼠, 手上的扫帚, 手上的猎枪, 手上的双管猎枪;
    engine::Ref<engine::Object> 手上的手电筒, 手上的煤油灯;
    engine::Ref<engine::Object> 丢弃花瓶, 丢弃爷爷花瓶, 丢弃蓝色花瓶, 丢弃画1, 丢弃画2, 丢弃画3, 丢弃画4, 丢弃钳子, 丢弃大钳子, 丢弃木棒, 丢弃生锈钥匙,
        丢弃枪托, 丢弃扳机, 丢弃枪管, 丢弃字条, 丢弃旋轮, 丢弃隧道钥匙, 丢弃西瓜, 丢弃书, 丢弃弩, 丢弃齿轮1, 丢弃齿轮2, 丢弃井把手, 丢弃泰迪, 丢弃挂锁钥匙, 丢弃大门钥匙,
        丢弃保险柜钥匙, 丢弃武器库钥匙, 丢弃玩具屋钥匙, 丢弃阁楼钥匙, 丢弃防狼喷雾, 丢弃螺丝刀, 丢弃汽车钥匙, 丢弃油桶, 丢弃遥控器, 丢弃大门电池, 丢弃锤子, 丢弃木板, 丢弃鸟食,
        丢弃冰冻陷阱, 丢弃汽车引擎, 丢弃扳手, 丢弃汽车电池, 丢弃肉, 丢弃火花塞, 丢弃密码卡, 丢弃厨房钥匙, 丢弃老鼠, 丢弃扫帚, 丢弃猎枪, 丢弃双管猎枪;
    engine::Ref<engine::Object> 丢弃弩针;

    // Fixture references of the lock and socket rows, grouped by puzzle.
    engine::Ref<engine::Object> 上锁音频播放;
    engine::AssetRef<engine::AudioClip> 上锁音频, 打开保险柜, 猎枪装填, 双管猎枪装填;
    engine::Ref<engine::Object> 上面的电灯, 上面的电灯1, 下面的电灯, 下面的电灯1, 电匝电线, 大门电线, 监控室电线, 风扇, 风扇空气墙, 挂锁,
        安装大门电池;
    engine::Ref<engine::Object> 枪零件1, 枪零件2, 枪零件3, 枪;
    engine::Ref<engine::Object> 拼画1, 拼画2, 拼画3, 拼画4;
    engine::Ref<engine::Object> 奶奶花瓶额外锁, 蓝色花瓶额外锁, 爷爷花瓶额外锁, 隧道挡门石头;
    engine::Ref<engine::Object> 齿轮1, 齿轮2, 齿轮触发器, 齿轮主物体;
    engine::Ref<engine::Object> 后院电匝盖板, 地下室铁板, 下水道铁板, 下水道大门;
    engine::Ref<engine::Object> 车上的电池, 车上的火花塞, 车上的引擎;
    engine::Ref<engine::Object> 三楼木板, 书架上的书, 墙上的旋轮, 断头台上的西瓜, 井把手, 蜘蛛肉, 倒出来的饲料, 武器弩, 正常监控, 损坏监控,
        检测触发器;

    // --- State ---
    bool 有花瓶 = false, 有爷爷花瓶 = false, 有蓝色花瓶 = false, 有画1 = false, 有画2 = false, 有画3 = false, 有画4 = false, 有钳子
        = false, 有大钳子 = false, 有木棒 = false, 有生锈钥匙 = false, 有枪托 = false, 有扳机 = false, 有枪管 = false, 有字条 =
        false, 有旋轮 = false, 有隧道钥匙 = false, 有西瓜 = false, 有书 = false, 有弩 = false, 有齿轮1 = false, 有齿轮2 = false,
        有井把手 = false, 有泰迪 = false, 有挂锁钥匙 = false, 有大门钥匙 = false, 有保险柜钥匙 = false, 有武器库钥匙 = false, 有玩具屋钥匙 =
        false, 有阁楼钥匙 = false, 有防狼喷雾 = false, 有螺丝刀 = false, 有汽车钥匙 = false, 有油桶 = false, 有遥控器 = false, 有大门电池 =
        false, 有锤子 = false, 有木板 = false, 有鸟食 = false, 有冰冻陷阱 = false, 有汽车引擎 = false, 有扳手 = false, 有汽车电池 =
        false, 有肉 = false, 有火花塞 = false, 有密码卡 = false, 有厨房钥匙 = false, 有老鼠 = false, 有扫帚 = false, 有猎枪 = false,
        有双管猎枪 = false;
    bool 有弩针 = false;
    bool 准备拾取物品 = false, 按下拾取 = false, 丢弃物品 = false, 可以丢弃 = false;
    bool 刷新需求 = false, 奖励日刷新需求 = false;
    float 刷新需求计时器 = 0, 奖励日刷新需求计时器 = 0;
    int 剔除图层 = 0;
    bool 按下一次LB键 = false, 按下一次A键 = false;
    // Fixture counters that other controllers read (yard screws for the breaker switch, engine
    // screws for the car).
    int 后院螺丝 = 0;
    float 汽车引擎计数 = 0;
    bool 盖板掉落 = false;
    float 地下室螺丝计数 = 0, 下水道螺丝计数 = 0;
    bool 地下室盖板掉落 = false, 下水道盖板掉落 = false;
    bool 敲一次 = false, 齿轮触发 = false;
    // The sewer iron door's four locks and the door itself.
    bool 生锈钥匙解锁 = false, 木头解锁 = false, 钳子解锁 = false, 下水道开门 = false;
    bool 解锁花瓶额外锁 = false, 解锁一次花瓶额外锁 = false;

    FIELDS(拾取, 拾取物品, E, 拾取手, 物品名字, 丢弃文字, 需求, 奖励日, 丢弃位置, 丢弃木板位置, 开门主物体,
           玩家开枪, 猎枪动画, 游戏控制, 可以拾取, 强行丢弃,
           手上的花瓶, 手上的爷爷花瓶, 手上的蓝色花瓶, 手上的画1, 手上的画2, 手上的画3, 手上的画4, 手上的钳子, 手上的大钳子, 手上的木棒, 手上的生锈钥匙, 手上的枪托, 手上的扳机,
           手上的枪管, 手上的字条, 手上的旋轮, 手上的隧道钥匙, 手上的西瓜, 手上的书, 手上的弩, 手上的齿轮1, 手上的齿轮2, 手上的井把手, 手上的泰迪, 手上的挂锁钥匙, 手上的大门钥匙,
           手上的保险柜钥匙, 手上的武器库钥匙, 手上的玩具屋钥匙, 手上的阁楼钥匙, 手上的防狼喷雾, 手上的螺丝刀, 手上的汽车钥匙, 手上的油桶, 手上的遥控器, 手上的大门电池, 手上的锤子,
           手上的木板, 手上的鸟食, 手上的冰冻陷阱, 手上的汽车引擎, 手上的扳手, 手上的汽车电池, 手上的肉, 手上的火花塞, 手上的密码卡, 手上的厨房钥匙, 手上的老鼠, 手上的扫帚,
           手上的猎枪, 手上的双管猎枪, 手上的手电筒, 手上的煤油灯, 丢弃花瓶, 丢弃爷爷花瓶, 丢弃蓝色花瓶, 丢弃画1, 丢弃画2, 丢弃画3, 丢弃画4, 丢弃钳子, 丢弃大钳子, 丢弃木棒,
           丢弃生锈钥匙, 丢弃枪托, 丢弃扳机, 丢弃枪管, 丢弃字条, 丢弃旋轮, 丢弃隧道钥匙, 丢弃西瓜, 丢弃书, 丢弃弩, 丢弃齿轮1, 丢弃齿轮2, 丢弃井把手, 丢弃泰迪, 丢弃挂锁钥匙,
           丢弃大门钥匙, 丢弃保险柜钥匙, 丢弃武器库钥匙, 丢弃玩具屋钥匙, 丢弃阁楼钥匙, 丢弃防狼喷雾, 丢弃螺丝刀, 丢弃汽车钥匙, 丢弃油桶, 丢弃遥控器, 丢弃大门电池, 丢弃锤子,
           丢弃木板, 丢弃鸟食, 丢弃冰冻陷阱, 丢弃汽车引擎, 丢弃扳手, 丢弃汽车电池, 丢弃肉, 丢弃火花塞, 丢弃密码卡, 丢弃厨房钥匙, 丢弃老鼠, 丢弃扫帚, 丢弃猎枪, 丢弃双管猎枪,
           丢弃弩针,
           上锁音频播放, 上锁音频, 打开保险柜, 猎枪装填, 双管猎枪装填, 上面的电灯, 上面的电灯1, 下面的电灯, 下面的电灯1, 电匝电线,
                大门电线, 监控室电线, 风扇, 风扇空气墙, 挂锁, 安装大门电池, 枪零件1, 枪零件2, 枪零件3, 枪, 拼画1, 拼画2, 拼画3, 拼画4,
                奶奶花瓶额外锁, 蓝色花瓶额外锁, 爷爷花瓶额外锁, 隧道挡门石头, 齿轮1, 齿轮2, 齿轮触发器, 齿轮主物体, 后院电匝盖板,
                地下室铁板, 下水道铁板, 下水道大门, 车上的电池, 车上的火花塞, 车上的引擎, 三楼木板, 书架上的书, 墙上的旋轮,
                断头台上的西瓜, 井把手, 蜘蛛肉, 倒出来的饲料, 武器弩, 正常监控, 损坏监控, 检测触发器)
    STATE(
          有花瓶, 有爷爷花瓶, 有蓝色花瓶, 有画1, 有画2, 有画3, 有画4, 有钳子, 有大钳子, 有木棒, 有生锈钥匙, 有枪托, 有扳机, 有枪管, 有字条, 有旋轮, 有隧道钥匙, 有西瓜,
          有书, 有弩, 有齿轮1, 有齿轮2, 有井把手, 有泰迪, 有挂锁钥匙, 有大门钥匙, 有保险柜钥匙, 有武器库钥匙, 有玩具屋钥匙, 有阁楼钥匙, 有防狼喷雾, 有螺丝刀, 有汽车钥匙,
          有油桶, 有遥控器, 有大门电池, 有锤子, 有木板, 有鸟食, 有冰冻陷阱, 有汽车引擎, 有扳手, 有汽车电池, 有肉, 有火花塞, 有密码卡, 有厨房钥匙, 有老鼠, 有扫帚, 有猎枪,
          有双管猎枪, 有弩针,
          准备拾取物品, 按下拾取, 丢弃物品, 可以丢弃, 刷新需求, 刷新需求计时器, 奖励日刷新需求,
          奖励日刷新需求计时器, 剔除图层, 按下一次LB键, 按下一次A键, 后院螺丝, 汽车引擎计数, 盖板掉落,
          地下室螺丝计数, 下水道螺丝计数, 地下室盖板掉落, 下水道盖板掉落, 敲一次, 齿轮触发, 生锈钥匙解锁, 木头解锁, 钳子解锁,
          下水道开门, 解锁花瓶额外锁, 解锁一次花瓶额外锁)
    OPERATIONS(手机版拾取, 手机版丢弃, 丢弃, 不能大门通关)

    // Drops the held item in front of the camera (no wall check). Also called on death.
    virtual void 丢弃();
    // Touch buttons.
    void 手机版拾取();
    void 手机版丢弃();
    // Shown when the house key is used while the main door is still locked.
    virtual void 不能大门通关();

    // Timed steps the fixture rows start.
    virtual engine::Sequence 拧螺丝(engine::Ref<engine::Object> 螺丝);
    virtual engine::Sequence 地下室拧螺丝(engine::Ref<engine::Object> 螺丝);
    virtual engine::Sequence 下水道拧螺丝(engine::Ref<engine::Object> 螺丝);
    virtual engine::Sequence 汽车引擎拧螺丝(engine::Ref<engine::Object> 螺丝);
    virtual engine::Sequence 阁楼开门();
    virtual engine::Sequence 大门电池刷新(engine::Ref<engine::Object> 大门电池);

    // The message line for 5 s (English for "语言" 0, Chinese for 1, untouched otherwise); the
    // bonus-day line the same way.
    void 显示需求(std::string_view 英文, std::string_view 中文);
    void 显示奖励日(std::string_view 英文, std::string_view 中文);

    // The kinds of the hand slot, in table order (tag, labels, has-flag, hand object, template).
    struct 物品种类 {
        const char* 标签;
        const char* 英文;
        const char* 中文;
        bool 拾取::*有;
        engine::Ref<engine::Object> 拾取::*手上;
        engine::Ref<engine::Object> 拾取::*丢弃模板;
    };
    static const 物品种类 (&种类表())[51];

    void awake() override;
    void update() override;

private:
    void 手柄适配();
    void 分派(engine::Object* 命中);
    void 拾取模块(engine::Object* 命中, const 物品种类& 行);
    void 丢弃模块(engine::Object* 位置, const 物品种类& 行);
    void 两把枪(engine::Object* 命中);
    void 解锁();
    void 显示提示(std::string_view 英文, std::string_view 中文, bool 解除开门);
    void 清除提示();
    void 解除开门();
    void 写丢弃文字();
    void 安抚敌人(bool 愤怒);
    bool 暂停() const;
    // Fixture rows and completion checks that share this step (fixture_rows.cpp): true when a
    // fixture row took the hit.
    bool 固定装置(engine::Object* 命中);
    void 完成检查();
    void 固定装置初始化();
    // The row protocol: shows the row's prompt; true in the frame the player acts on it.
    bool 行(std::string_view 英文, std::string_view 中文);
    void 消耗(bool 拾取::*有, engine::Ref<engine::Object> 拾取::*手上);
    void 上锁声();
    void 弹药(engine::Object* 命中);
};
