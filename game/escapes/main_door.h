// 尝试通关: the front door. Its seven locks are flags set up from the three extra-lock settings
// each time the house loads; with all of them undone the house key opens it and the game goes to
// "EndScene". 大门通关结局: that scene's four endings, by practice difficulty and the teddy bear.
#pragma once
#include "engine/audio/audio.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "engine/ui/ui.h"

class 尝试通关 : public engine::Component {
public:
    // The seven locks: true once that lock no longer holds.
    static inline bool 电池解锁 = false, 剪线1 = false, 剪线2 = false, 木板 = false, 挂锁 = false,
                       密码卡 = false, 电匝 = false;

    engine::Ref<engine::Object> 拾取, 玩家, 门锁;
    engine::Ref<engine::FadePanel> 黑幕;
    engine::Ref<engine::AudioSource> 通关音频;
    FIELDS(尝试通关, 拾取, 玩家, 黑幕, 通关音频, 门锁)
    OPERATIONS(大门尝试通关)

    void awake() override;
    // The house key used on the front door.
    virtual void 大门尝试通关();
    engine::Sequence 大门通关();
    engine::Sequence 淡入模块(engine::Ref<engine::FadePanel> 面板, float 速率);
    engine::Sequence 淡出模块(engine::Ref<engine::FadePanel> 面板, float 速率);

    static bool 全部解锁();
};

class 大门通关结局 : public engine::Component {
public:
    engine::Ref<engine::FadePanel> 黑幕;
    engine::Ref<engine::Object> 摄像机, 好结局摄像机, 无奶奶, 奶奶, 好结局奶奶, 好结局的奶奶;
    engine::Ref<engine::Object> 练习模式字体, 正常字体, 正常字体通关;
    engine::Ref<engine::Object> 奶奶追赶玩家, 奶奶追赶玩家音频, 奶奶动画;
    engine::Ref<engine::AudioSource> 被打, 奶奶跳杀;
    FIELDS(大门通关结局, 黑幕, 摄像机, 好结局摄像机, 无奶奶, 奶奶, 好结局奶奶, 好结局的奶奶, 练习模式字体, 正常字体,
           正常字体通关, 奶奶追赶玩家, 奶奶追赶玩家音频, 奶奶动画, 被打, 奶奶跳杀)

    enum class 结局 { 练习有泰迪熊, 练习无泰迪熊, 好结局, 奶奶追上 };
    static 结局 选结局(int 难度, bool 扔泰迪熊);

    void awake() override;
    engine::Sequence 结局动画();
    engine::Sequence 淡入模块(engine::Ref<engine::FadePanel> 面板, float 速率);
    engine::Sequence 淡出模块(engine::Ref<engine::FadePanel> 面板, float 速率);
};
