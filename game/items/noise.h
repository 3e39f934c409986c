// Noise: the markers the hunters walk to and the alert written into them (noise::), the
// falling item that makes a sound (掉落物品发声), the prop that only sounds (掉落发声) and the prop
// that falls when clicked (点击物品互动).
#pragma once
#include "engine/audio/audio.h"
#include "engine/audio/clip.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"

namespace engine {
class Animation;
}

namespace noise {
// Replaces the grandmother's marker ("noiseobject") by a copy of `模板` at `位置`.
void 放置奶奶噪声(engine::World& w, engine::Object* 模板, engine::vec3 位置);
// Alerts every grandmother in play ("奶奶" 1 or 2); `清零搜索` also restarts her search time.
void 提醒奶奶(engine::World& w, bool 清零搜索);
// The same for the grandfather ("Grandpanoiseobject", "爷爷" 1 or 2).
void 放置爷爷噪声(engine::World& w, engine::Object* 模板, engine::vec3 位置);
void 提醒爷爷(engine::World& w);
}  // namespace noise

class 掉落物品发声 : public engine::Component {
public:
    engine::AssetRef<engine::AudioClip> 音频;
    engine::Ref<engine::Object> 主物体;
    bool 发声后消失 = false, 归位 = false;
    engine::Ref<engine::Object> 回归位置;
    bool 固定位置 = false, 奶奶听不到 = false, 爷爷能听到 = false, 不吸引敌人 = false;
    engine::Ref<engine::Object> 噪声, 爷爷噪声;
    float 消失时间 = 15;
    FIELDS(掉落物品发声, 音频, 主物体, 发声后消失, 归位, 回归位置, 固定位置, 奶奶听不到, 爷爷能听到, 不吸引敌人, 噪声, 爷爷噪声,
           消失时间)

    engine::Ref<engine::AudioSource> 掉落音频;
    bool 开始计时 = false;
    float 消失计时器 = 0;
    STATE(掉落音频, 开始计时, 消失计时器)

    void awake() override;
    void update() override;
    void onTriggerEnter(engine::Collider& other) override;
};

class 掉落发声 : public engine::Component {
public:
    engine::Ref<engine::Animation> 奶奶动画;
    FIELDS(掉落发声, 奶奶动画)
    engine::Ref<engine::AudioSource> 掉落音频;
    STATE(掉落音频)

    void awake() override;
    void onTriggerEnter(engine::Collider& other) override;
};

class 点击物品互动 : public engine::Component {
public:
    FIELDS(点击物品互动)
    void onMouseDown() override;
};
