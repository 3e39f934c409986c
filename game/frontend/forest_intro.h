// 森林入场动画: the forest intro before the first morning — a walk through the night woods that ends
// with the grandmother's blow and the house; Escape (after 2 s) or the skip button cut it short.
#pragma once
#include "engine/anim/animation.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "engine/core/time.h"
#include "engine/ui/ui.h"

class 森林入场动画 : public engine::Component {
public:
    // Escape is ignored this long after the scene begins, so a key still held from the menu
    // does not throw the player past the intro.
    static constexpr float 跳过保护 = 2.0f;

    engine::Ref<engine::Object> 奶奶;
    engine::Ref<engine::Animation> 奶奶动画;
    engine::Ref<engine::Object> 奶奶出现音频, 被打音效;
    engine::Ref<engine::FadePanel> 黑幕;
    engine::Ref<engine::Object> 玩家相机;  // its audio source carries the forest ambience
    engine::Ref<engine::Object> 血屏;
    engine::Ref<engine::Text> 跳过;
    float time = 0;
    FIELDS(森林入场动画, 奶奶, 奶奶动画, 奶奶出现音频, 被打音效, 黑幕, 玩家相机, 血屏, 跳过)
    STATE(time)
    OPERATIONS(跳过动画)

    void awake() override;
    void update() override;

    void 跳过动画();

private:
    // The clock: `time` above is the intro's own counter and hides the component's.
    const engine::Time& 时钟() const { return engine::Component::time(); }
    engine::Sequence 入场动画();
    engine::Sequence 淡入模块(engine::Ref<engine::FadePanel> 面板, float 速率);
    engine::Sequence 淡出模块(engine::Ref<engine::FadePanel> 面板, float 速率);
};
