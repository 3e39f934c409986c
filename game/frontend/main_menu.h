// The main menu: 主菜单控制 (panels, buttons, the diorama dressed from the settings every frame,
// music, colour filter, difficulty and frame-rate texts, entering the game), 主菜单夹子 (the
// diorama's bear trap that snaps once when clicked), cs (the developer's K to the demo room) and
// DemoExit (the demo room's way back: Escape or its button).
#pragma once
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "engine/render/components.h"
#include "engine/ui/ui.h"

class 主菜单控制 : public engine::Component {
public:
    // The creators' pages: fixed addresses, never built from anything a player types.
    static constexpr const char* Tizo主页 = "https://five-mornings.example/creators/tizo";
    static constexpr const char* Marn主页 = "https://five-mornings.example/creators/marn";
    static constexpr const char* Zeppa主页 = "https://five-mornings.example/creators/zeppa";

    engine::Ref<engine::Button> 开始游戏, 进入Scene, 回到开始界面, 退出游戏;
    engine::Ref<engine::Object> 加载中;
    engine::Ref<engine::Object> 进入游戏, 选项菜单;
    engine::Ref<engine::Object> 主菜单音乐, 主菜单音乐噩梦, 主菜单音乐万圣节;
    engine::Ref<engine::Object> 普通夹子, 噩梦夹子;
    engine::Ref<engine::Object> 奶奶, NOS, 骷髅, Morv姐;
    engine::Ref<engine::Object> 手电筒, 煤油灯, 无手电筒, 无手电筒卓越, 无手电筒超高, 迷雾;
    engine::Ref<engine::Text> 难度名称, 难度说明;
    engine::Ref<engine::Image> marn图片;
    std::string 正常marn, 噩梦marn;
    engine::Ref<engine::Image> zeppa图片;
    std::string 正常zeppa, 噩梦zeppa;
    engine::Ref<engine::Image> tizo图片;
    std::string 正常tizo, 噩梦tizo;
    engine::Ref<engine::Object> Morv妈, 老鼠;
    engine::Ref<engine::Text> 帧率限制;
    engine::Ref<engine::Object> 爷爷, 爷爷的枪, 爷爷的拐杖;
    engine::Ref<engine::Object> 南瓜;
    engine::Ref<engine::PostProcessVolume> post数值;
    engine::Color 万圣节颜色{1};
    engine::Ref<engine::Object> 奶奶巫师帽, 奶奶鼻子, 奶奶扫帚, 奶奶棍子;
    engine::Ref<engine::Object> Morv姐手里的灯笼;
    engine::Ref<engine::Text> 消息;  // the start panel's message line
    FIELDS(主菜单控制, 开始游戏, 进入Scene, 回到开始界面, 退出游戏, 加载中, 进入游戏, 选项菜单, 主菜单音乐, 主菜单音乐噩梦,
           主菜单音乐万圣节, 普通夹子, 噩梦夹子, 奶奶, NOS, 骷髅, Morv姐, 手电筒, 煤油灯, 无手电筒, 无手电筒卓越, 无手电筒超高,
           迷雾, 难度名称, 难度说明, marn图片, 正常marn, 噩梦marn, zeppa图片, 正常zeppa, 噩梦zeppa, tizo图片, 正常tizo,
           噩梦tizo, Morv妈, 老鼠, 帧率限制, 爷爷, 爷爷的枪, 爷爷的拐杖, 南瓜, post数值, 万圣节颜色, 奶奶巫师帽, 奶奶鼻子,
           奶奶扫帚, 奶奶棍子, Morv姐手里的灯笼, 消息)
    OPERATIONS(进入游戏按钮加载, 进入Scene按钮加载, 回到主界面按钮加载, 退出游戏按钮加载, 跳转Tizo主页, 跳转Marn主页,
               跳转Zeppa主页, 难度)

    void awake() override;
    void update() override;

    void 进入游戏按钮加载();
    void 进入Scene按钮加载();
    void 回到主界面按钮加载();
    void 退出游戏按钮加载();
    void 跳转Tizo主页();
    void 跳转Marn主页();
    void 跳转Zeppa主页();
    // Writes the frame-rate and difficulty texts in the chosen language.
    void 难度();
    engine::Sequence 进入Scene按钮加载协程();

    // The frame-rate text's number: the limit step × 30 as a plain decimal ("60", "45", "37.5").
    static std::string 帧率数字(float 帧率限制);

private:
    // The colour grading of the diorama's volume, when its profile has one.
    engine::ColorGrading* 色差() const;
    void 音乐和滤镜(int 噩梦值);
    void 敌人模型();
    void 光源();
    void 噩梦装饰(int 噩梦值);
    void 打开主页(const char* 地址);
};

class 主菜单夹子 : public engine::Component {
public:
    engine::Ref<engine::AudioSource> 夹子触发, 噩梦夹子触发;
    engine::Ref<engine::Object> 奶奶动画, 夹子动画;
    FIELDS(主菜单夹子, 夹子触发, 噩梦夹子触发, 奶奶动画, 夹子动画)
    bool 触发 = false;
    STATE(触发)

    void onMouseDown() override;
};

class cs : public engine::Component {
public:
    FIELDS(cs)
    void update() override;
};

class DemoExit : public engine::Component {
public:
    FIELDS(DemoExit)
    OPERATIONS(回到菜单)
    void update() override;
    void 回到菜单();
};
