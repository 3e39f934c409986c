// 玩家死亡: where a hit on the player becomes a wound flash or a death (the held item dropped, a
// corpse left behind and the next morning 3 s later). 主角尸体施力: the push that tips the corpse over.
// 尸体视线: the corpse's eyes looking up at the hunter.
#pragma once
#include "engine/audio/audio.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "engine/render/components.h"
#include "engine/ui/ui.h"

class 玩家死亡 : public engine::Component {
public:
    // The player is dead or being taken: movement, look and attacks stop.
    static inline bool 玩家死亡判断 = false;

    engine::Ref<engine::Object> 玩家;
    engine::Ref<engine::Object> 玩家尸体;  // template, copied at death
    engine::Ref<engine::Object> 手上的物品, 拾取;
    engine::Ref<engine::AudioSource> 摔死音频, 掉落音频;
    engine::Ref<engine::Object> 玩家摄像头动画;
    engine::Ref<engine::FadePanel> 血幕;
    engine::Ref<engine::PostProcessVolume> 视野;
    FIELDS(玩家死亡, 玩家, 玩家尸体, 手上的物品, 拾取, 摔死音频, 掉落音频, 玩家摄像头动画, 血幕, 视野)
    OPERATIONS(摔死模块, 死亡模块)

    void awake() override;
    virtual void 摔死模块();                 // death by falling
    virtual void 死亡模块();                 // death
    virtual engine::Sequence 死亡延迟();     // the death sequence
    virtual engine::Sequence 受伤延迟();     // a wound
    virtual engine::Sequence 被老鼠咬延迟(); // a rat bite
    // This class's fade: lowers the alpha by frame time ÷ duration each frame, from wherever it
    // stands, so a wound that refills the overlay keeps one running fade.
    engine::Sequence 淡出模块(engine::Ref<engine::FadePanel> 面板, float 时长);
    // The same on the chromatic-aberration intensity of the volume.
    engine::Sequence 被老鼠咬淡出模块(engine::Ref<engine::PostProcessVolume> 设置, float 时长);

private:
    // The chromatic aberration taken from `视野` on creation (null when it has none). Read
    // through the volume each time so a destroyed volume leaves nothing dangling.
    engine::ChromaticAberration* 色差效果() const;
    engine::Ref<engine::PostProcessVolume> 色差来源;
    // The shared half of the two wounds; true when the overlay was clear and a fade must start.
    bool 闪红();
};

// 尸体视线: the corpse's eyes ("玩家眼睛", with a camera) during the death delay. They look up at
// the nearest hunter standing over the body, so the last seconds of a day show who caught the
// player instead of a black screen.
class 尸体视线 : public engine::Component {
public:
    float 视线距离 = 20;  // hunters farther than this are not looked at
    FIELDS(尸体视线, 视线距离)
    void lateUpdate() override;
};

class 主角尸体施力 : public engine::Component {
public:
    FIELDS(主角尸体施力)
    void awake() override;

private:
    bool 已施力 = false;
};
