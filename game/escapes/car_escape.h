// 尝试开车逃离: the car. From the driver's seat (a hiding place) the player starts the engine with
// the key once battery, spark plug, a full tank and the six engine screws are in; the car backs up
// and rams the wall behind the garage door, the third counted ram breaks through and the game ends.
// 汽车加油: pouring petrol from the gas can into the tank while the button is held, 10 s in all.
#pragma once
#include <string_view>

#include "engine/audio/audio.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "engine/ui/ui.h"

class 汽车加油;

class 尝试开车逃离 : public engine::Component {
public:
    static inline bool 可以开车 = false;  // the player sits in the car

    engine::Ref<engine::Object> 拾取, 汽车电池, 火花塞;
    engine::Ref<::汽车加油> 油桶;
    engine::Ref<engine::Object> 玩家开关门;
    engine::Ref<engine::Text> 开车逃离文字;
    engine::Ref<engine::Object> 车灯;
    engine::Ref<engine::AudioSource> 汽车启动, 汽车运行, 汽车引擎关闭, 汽车前行, 汽车后退, 撞击音;
    engine::Ref<engine::Object> 玩家, 主角, 玩家躲藏位置, 玩家头部;
    engine::Ref<engine::Object> 撞死奶奶触发器, 石墙, 石墙破碎, 石墙烟雾1, 石墙烟雾2;
    engine::Ref<engine::Object> 汽车通关, 结局摄像机, 奶奶, 手上的物品, E, 物品名字, UI;
    engine::Ref<engine::FadePanel> 黑幕;
    engine::Ref<engine::Object> 游戏结束, 物品, 手机版启动汽车, 手机版前进按钮, 手机版后退按钮;
    FIELDS(尝试开车逃离, 拾取, 汽车电池, 火花塞, 油桶, 玩家开关门, 开车逃离文字, 车灯, 汽车启动, 汽车运行, 汽车引擎关闭,
           汽车前行, 汽车后退, 撞击音, 玩家, 主角, 玩家躲藏位置, 玩家头部, 撞死奶奶触发器, 石墙, 石墙破碎, 石墙烟雾1,
           石墙烟雾2, 汽车通关, 结局摄像机, 奶奶, 手上的物品, E, 物品名字, UI, 黑幕, 游戏结束, 物品, 手机版启动汽车,
           手机版前进按钮, 手机版后退按钮)

    bool 尝试开车 = false, 启动一次 = false, 开车 = false;
    bool 车载前面 = true, 车在后面 = false;
    bool 车辆前进 = false, 车辆后退 = false, 汽车运行中 = false;
    bool 首次倒车 = false;
    float 撞击次数 = 0;
    bool 按下一次A键 = false, 按下一次W键 = false, 按下一次S键 = false;
    STATE(尝试开车, 启动一次, 开车, 车载前面, 车在后面, 车辆前进, 车辆后退, 汽车运行中, 首次倒车, 撞击次数, 按下一次A键,
          按下一次W键, 按下一次S键)
    OPERATIONS(手机版尝试开车, 手机版前进, 手机版后退)

    void awake() override;
    void update() override;

    virtual void 手机版尝试开车();
    virtual void 手机版前进();
    virtual void 手机版后退();
    virtual engine::Sequence 汽车后退模块();
    virtual engine::Sequence 汽车前进模块();
    virtual engine::Sequence 汽车通关结局();
    virtual engine::Sequence 淡入模块(engine::Ref<engine::FadePanel> 面板, float 速率);
    virtual engine::Sequence 淡出模块(engine::Ref<engine::FadePanel> 面板, float 速率);

    // What the instruction line says: 0 engine off, 1 car at the front, 2 car at the back.
    static std::string_view 说明(int 情况, int 语言, int 手柄);

private:
    void 手柄适配();
    void 写说明(int 情况);
    void 消息(std::string_view 英文, std::string_view 中文);
};

class 汽车加油 : public engine::Component {
public:
    engine::Ref<engine::Object> 拾取, 油桶盖, 摄像机;
    engine::Ref<engine::Image> 油桶进度;
    engine::Ref<engine::Object> 进度条;
    engine::Ref<engine::Text> 给汽车加油;
    engine::Ref<engine::AudioSource> 倒汽油;
    engine::Ref<engine::Object> 长按检测, 倒油;
    FIELDS(汽车加油, 拾取, 油桶盖, 摄像机, 油桶进度, 进度条, 给汽车加油, 倒汽油, 长按检测, 倒油)

    float 进度 = 0;  // seconds poured, never reset
    int 剔除图层 = 0;
    bool 按住F = false, 刷新 = false, 播放一次 = false;
    STATE(进度, 剔除图层, 按住F, 刷新, 播放一次)

    void awake() override;
    void update() override;

private:
    void 关盖();
    void 停止倒油声();
};
