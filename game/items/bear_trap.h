// 夹子 and 噩梦夹子: the bear traps the grandmother lays, which snap on the player (and hold him) or
// on listed objects, and when shot. 解开夹子: the player working himself free by holding the
// release button while looking at the trap that holds him.
#pragma once
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/physics/physics.h"
#include "engine/ui/ui.h"
#include "game/frontend/long_press.h"

class 夹子 : public engine::Component {
public:
    std::vector<std::string> 被夹列表;
    engine::Ref<engine::AudioSource> 夹玩家音频播放器;
    engine::AssetRef<engine::AudioClip> 夹玩家音频;
    std::string 被夹动画;
    engine::Ref<engine::Object> 噪声;
    FIELDS(夹子, 被夹列表, 夹玩家音频播放器, 夹玩家音频, 被夹动画, 噪声)

    engine::Ref<engine::Object> 游戏控制;  // "游戏控制.2", looked up on creation
    bool 夹住 = false;
    STATE(游戏控制, 夹住)
    OPERATIONS(被枪打)

    void awake() override;
    void onTriggerEnter(engine::Collider& other) override;
    virtual void 被枪打();

protected:
    // The snap itself: shut, the clip and the sound.
    void 合上();
    // A sprung trap that holds nobody: it goes 5 s later.
    void 放空();
    void 发出噪声();
};

class 噩梦夹子 : public 夹子 {
public:
    using Base = 夹子;
    FIELDS(噩梦夹子)
    float 待机时间 = 0;
    STATE(待机时间)

    void start() override;
    void update() override;
};

class 解开夹子 : public engine::Component {
public:
    engine::Ref<engine::Object> 解夹子提示;
    engine::Ref<engine::Image> 进度条;
    engine::Ref<engine::AudioSource> 解开声音, 解开声音播放器;
    engine::AssetRef<engine::AudioClip> 正常解夹子, 噩梦解夹子;
    engine::Ref<engine::Object> 摄像机, 玩家;
    engine::Ref<::长按检测> 长按检测;
    FIELDS(解开夹子, 解夹子提示, 进度条, 解开声音, 解开声音播放器, 正常解夹子, 噩梦解夹子, 摄像机, 玩家, 长按检测)

    bool 按住F = false;
    int 剔除图层 = engine::everyLayerExcept({3, 5, 7, 9, 10, 11});
    float 解开时间 = 0;
    STATE(按住F, 剔除图层, 解开时间)

    void awake() override;
    void update() override;

private:
    void 显示(bool on);
    void 设置进度(float fill);
    void 挣扎声(float volume);
};
