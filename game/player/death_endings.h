// 死亡结局: the six executions that end a game lost after the last morning, and the opening of the
// basement sixth day. Each execution takes the camera, poses the grandmother and a set, fades to
// black, shows the game-over panel and goes back to the main menu.
#pragma once
#include "engine/anim/animation.h"
#include "engine/audio/audio.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "engine/ui/ui.h"

class 死亡结局 : public engine::Component {
public:
    // Shared.
    engine::Ref<engine::Object> 手机版图标, 物品名字, 游戏音乐;
    engine::Ref<engine::FadePanel> 黑幕;
    engine::Ref<engine::Object> 游戏结束, 奶奶;
    engine::Ref<engine::Animation> 奶奶动画;
    engine::Ref<engine::Object> 手里的物品, 玩家, 玩家摄像机;
    engine::Ref<engine::Animation> 玩家动画;
    // 地下室处刑 (and the sixth day).
    engine::Ref<engine::Object> 地下室处刑总物体, 奶奶位置, 摔下去相机, 地下室房门, 被奶奶吃相机, 吃玩家奶奶;
    engine::Ref<engine::Animation> 吃玩家奶奶动画;
    // 断头台处刑.
    engine::Ref<engine::Object> 断头台结局, 断头台奶奶, 断头台摄像机;
    engine::Ref<engine::Animation> 断头台, 断头台奶奶动画;
    engine::Ref<engine::Object> 西瓜, 被砍声音;
    // 汽车处刑.
    engine::Ref<engine::Object> 汽车结局, 汽车相机, 车库里的奶奶;
    engine::Ref<engine::Animation> 汽车;
    engine::Ref<engine::Object> 汽车撞击声;
    // 三楼处刑.
    engine::Ref<engine::Object> 三楼结局, 三楼奶奶, 三楼奶奶动画, 三楼相机;
    engine::Ref<engine::Object> 破碎地板1, 破碎地板2, 破碎地板3, 破碎地板4;
    engine::Ref<engine::AudioSource> 破碎地板声;
    engine::Ref<engine::Object> 普通夹子, 噩梦夹子;
    // 下水道处刑.
    engine::Ref<engine::Object> 下水道结局, 下水道奶奶位置, 下水道摄像机1, 下水道摄像机2, Morv妈, Morv妈位置;
    engine::Ref<engine::Animation> Morv妈动画;
    engine::Ref<engine::Object> Morv妈叫声, 下水道栅栏;
    engine::vec3 栅栏位置{0};
    engine::Ref<engine::Animation> 栅栏动画;
    engine::Ref<engine::Object> 手轮;
    // 地下室第六天.
    engine::Ref<engine::Object> 奶奶初始位置, 第六天开始相机, 第六天, 第六天玩家位置;
    // Pimsy死亡结局.
    engine::Ref<engine::Object> Pimsy结局, Pimsy奶奶地下室位置, Pimsy奶奶鸡腿位置, Pimsy下水道相机, Pimsy鸡腿相机,
        Pimsy大鸡腿, Pimsy奶奶笑声, Pimsy头撞墙声音;
    FIELDS(死亡结局, 手机版图标, 物品名字, 游戏音乐, 黑幕, 游戏结束, 奶奶, 奶奶动画, 手里的物品, 玩家, 玩家摄像机, 玩家动画,
           地下室处刑总物体, 奶奶位置, 摔下去相机, 地下室房门, 被奶奶吃相机, 吃玩家奶奶, 吃玩家奶奶动画, 断头台结局, 断头台奶奶,
           断头台摄像机, 断头台, 断头台奶奶动画, 西瓜, 被砍声音, 汽车结局, 汽车相机, 车库里的奶奶, 汽车, 汽车撞击声, 三楼结局,
           三楼奶奶, 三楼奶奶动画, 三楼相机, 破碎地板1, 破碎地板2, 破碎地板3, 破碎地板4, 破碎地板声, 普通夹子, 噩梦夹子,
           下水道结局, 下水道奶奶位置, 下水道摄像机1, 下水道摄像机2, Morv妈, Morv妈位置, Morv妈动画, Morv妈叫声, 下水道栅栏,
           栅栏位置, 栅栏动画, 手轮, 奶奶初始位置, 第六天开始相机, 第六天, 第六天玩家位置, Pimsy结局, Pimsy奶奶地下室位置,
           Pimsy奶奶鸡腿位置, Pimsy下水道相机, Pimsy鸡腿相机, Pimsy大鸡腿, Pimsy奶奶笑声, Pimsy头撞墙声音)

    virtual engine::Sequence 地下室处刑();
    virtual engine::Sequence 断头台处刑();
    virtual engine::Sequence 汽车处刑();
    virtual engine::Sequence 三楼处刑();
    virtual engine::Sequence 下水道处刑();
    virtual engine::Sequence 地下室第六天();
    virtual engine::Sequence Pimsy死亡结局();

private:
    void 通用开场();
    void 停下奶奶AI开场();
    void 奶奶就位(const char* 动画, const engine::Ref<engine::Object>& 位置);
    engine::Sequence 通用结尾();
    engine::Sequence 黑屏结尾(float 速率);
    engine::Sequence 黑场();
    void 跟随(const engine::Ref<engine::Object>& 相机);
    void 淡入(float 速率);
    void 淡出(float 速率);
    void 停下奶奶();
};
