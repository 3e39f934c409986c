// 开始新一天: the house controller. Runs the opening and every new morning, resets and wakes the
// hunters, owns the standard fades and the day captions, and in its frame step the pause, restart,
// FPS and timer texts, frame-rate limit and the music. CaptionText: the text of a day caption.
#pragma once
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "engine/render/components.h"
#include "engine/ui/ui.h"
#include "game/frontend/swipe_look.h"

// CaptionText: a caption's text shows exactly as much as the fade panel it sits on.
class CaptionText : public engine::Component {
public:
    FIELDS(CaptionText)
    void lateUpdate() override;
};

class 开始新一天 : public engine::Component {
public:
    // Game-state flags.
    static inline int 随机数 = 0;         // 1 or 2, drawn once per visit to the house
    static inline bool 暂停游戏 = false;  // paused (time scale 0.001)
    static inline bool 关门 = false;      // doors are being put back for a new morning

    engine::Ref<engine::PostProcessVolume> post数值;
    engine::Color 万圣节颜色{1};
    std::vector<engine::Ref<engine::Object>> 数字位置;
    engine::Ref<engine::Object> 数字1, 数字2;
    std::vector<engine::Ref<engine::FadePanel>> 天数显示;
    engine::Ref<engine::AudioSource> 天数播放声音;
    engine::Ref<engine::FadePanel> 黑幕;
    int 天数 = 0;
    engine::Ref<engine::Object> 暂停菜单, 起床相机;
    engine::Ref<engine::Object> 背景音乐普通, 背景音乐万圣节, 背景音乐噩梦, 触发Morv妈音乐, 未触发Morv妈音乐;
    engine::Ref<engine::Object> 玩家, 准心, 玩家位置, 摄像机, 手上的物品, 床上的血, 拾取, 第四天血;
    bool 拼好画 = false;
    engine::Ref<engine::Object> 蜘蛛;
    engine::Ref<engine::Text> 提示文字;
    engine::Ref<engine::Object> 老鼠, 手电筒, 煤油灯, 卓越无手电筒, 玩家手电筒;
    std::vector<engine::Ref<engine::Object>> 奶奶出生点;
    engine::Ref<engine::Object> 玩家旋转相机;
    engine::Ref<engine::Text> 帧率显示, 计时器文本;
    engine::Ref<engine::Object> 树;
    engine::Ref<engine::FadePanel> Morv姐血雾;
    engine::Ref<engine::Object> 骷髅出生点, 按B重开手机版;
    engine::Ref<::滑动视角> 滑动视角;
    FIELDS(开始新一天, post数值, 万圣节颜色, 数字位置, 数字1, 数字2, 天数显示, 天数播放声音, 黑幕, 天数, 暂停菜单, 起床相机,
           背景音乐普通, 背景音乐万圣节, 背景音乐噩梦, 触发Morv妈音乐, 未触发Morv妈音乐, 玩家, 准心, 玩家位置, 摄像机,
           手上的物品, 床上的血, 拾取, 第四天血, 拼好画, 蜘蛛, 提示文字, 老鼠, 手电筒, 煤油灯, 卓越无手电筒, 玩家手电筒,
           奶奶出生点, 玩家旋转相机, 帧率显示, 计时器文本, 树, Morv姐血雾, 骷髅出生点, 按B重开手机版, 滑动视角)

    float deltaTime = 0;        // smoothed unscaled frame time
    float time = 0;             // seconds since the player got up
    bool 开始计时 = false;      // the run timer counts
    bool 按下一次LB键 = false;  // latch of the gamepad menu button
    std::string 处刑 = "";      // the execution drawn last (empty until one is)
    STATE(deltaTime, time, 开始计时, 按下一次LB键, 处刑)
    OPERATIONS(手机版暂停, 手机版重开)

    void start() override;
    void update() override;

    // The day that follows a catch. Callers start it hosted by this component.
    engine::Sequence 新一天();
    void 手机版暂停();
    void 手机版重开();
    engine::Sequence 淡入模块(engine::Ref<engine::FadePanel> 面板, float 速率);
    engine::Sequence 淡出模块(engine::Ref<engine::FadePanel> 面板, float 速率);
    engine::Sequence 天数模块(engine::Ref<engine::FadePanel> 面板, float 速率);
    void 敌人刷新();
    void 敌人激活();
    void 暂停切换();

    // --- Rules, kept apart so they can be checked alone ---
    enum class 下一步 { 新的早上, 第六天, 处刑, 无 };
    struct 天数变化 {
        int 天数;
        下一步 接下来;
    };
    static 天数变化 推进天数(int 天数, bool 拼好画);
    static const char* const 处刑名字[6];
    static std::string 计时文本(float 秒);
    static std::string 帧率文本(float 平滑帧时间);

private:
    engine::Sequence 开场();
    void 手柄适配();
    void 重置音乐开关();
    void 销毁尸体();
    void 起床复位();
    // The field `time` hides Component::time().
    const engine::Time& 时钟() const { return engine::Component::time(); }
    engine::ColorGrading* 色差 = nullptr;
    std::string 计时器显示;
};
