// 玩家开枪: both shotguns in the player's hands, the single-barrelled one (one shell) and the
// grandfather's double-barrelled one (two). A shot makes noise, smokes, throws a ray and applies
// the hit to whatever it meets first: the hunters, the creatures, traps, gas cans, boards, the
// shooting plates and loose props.
#pragma once
#include "engine/audio/audio.h"
#include "engine/audio/clip.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/physics/physics.h"

class 玩家开枪 : public engine::Component {
public:
    engine::Ref<engine::AudioSource> 音频播放器;
    engine::AssetRef<engine::AudioClip> 开枪声音, 双管猎枪开枪声音, 无子弹声音;
    engine::Ref<engine::Object> 拾取;  // carries the pickup controller: which gun is in hand
    engine::Ref<engine::Object> 摄像机, 玩家头部动画;
    engine::Ref<engine::Object> 手上的猎枪, 手上的双管猎枪;
    engine::Ref<engine::Object> 双管猎枪子弹1, 双管猎枪子弹2;
    engine::Ref<engine::Object> 开枪烟雾, 开枪烟雾位置, 受击烟雾;
    float 力度 = 0;
    engine::Ref<engine::Object> 噪声, 爷爷噪声, 爆炸;
    engine::Ref<engine::Object> 蜘蛛, 乌鸦, 蜘蛛挡板;
    engine::Ref<engine::Object> 下水道铁门, 下水道铁门挡板, 下水道铁门锁;
    FIELDS(玩家开枪, 音频播放器, 开枪声音, 双管猎枪开枪声音, 无子弹声音, 拾取, 摄像机, 玩家头部动画, 手上的猎枪, 手上的双管猎枪,
           双管猎枪子弹1, 双管猎枪子弹2, 开枪烟雾, 开枪烟雾位置, 受击烟雾, 力度, 噪声, 爷爷噪声, 爆炸, 蜘蛛, 乌鸦, 蜘蛛挡板,
           下水道铁门, 下水道铁门挡板, 下水道铁门锁)

    bool 有子弹 = false;   // the single-barrelled shotgun is loaded (kept here, so it survives a drop)
    int 双管猎枪子弹 = 0;  // shells in the double-barrelled shotgun
    bool 可以开枪 = false, 开枪 = false;
    int 剔除图层 = engine::everyLayerExcept({3, 5, 7, 9, 10, 11});
    bool 按下一次A键 = false;
    STATE(有子弹, 双管猎枪子弹, 可以开枪, 开枪, 剔除图层, 按下一次A键)
    OPERATIONS(手机版适配)

    void awake() override;
    void update() override;
    // The on-screen fire buttons.
    void 手机版适配();

    // Using a shell lying in the world on the gun in hand. The shell is destroyed when it went in;
    // the caller shows the message for a full gun or for no gun.
    enum class 装填结果 { 装上, 已满, 没有枪 };
    装填结果 装填(engine::Object* 弹药, const engine::AssetRef<engine::AudioClip>& 猎枪装填,
                  const engine::AssetRef<engine::AudioClip>& 双管猎枪装填);

private:
    bool 拿着猎枪() const;
    bool 拿着双管猎枪() const;
    void 射击(engine::vec3 方向);
    void 命中(engine::Object* hit, engine::vec3 point);
};
