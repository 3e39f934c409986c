// MorvAI: the ghost girl. She waits out of sight for 40-80 s, appears a few units from the player,
// locks and drags his view while he sees her head, kills him once he has looked at it for the
// difficulty's time, and leaves when unseen, after 10 s or after a kill, leaving a ghost
// grandfather behind when the grandfather is in the game. Morv姐看玩家: a figure of her that keeps
// facing the player.
#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "engine/render/components.h"
#include "engine/ui/ui.h"
#include "game/player/player_control.h"

class MorvAI : public engine::Component {
public:
    // --- configured in the scene --------------------------------------------------------------
    engine::Ref<::玩家控制> 玩家;
    engine::Ref<engine::Object> 玩家头部;
    engine::Ref<engine::Camera> 玩家相机;
    engine::Ref<engine::Object> Morv姐头部;
    engine::Ref<engine::Object> Morv姐位置修复;  // carries a navigation agent: snaps her onto walkable ground
    engine::Ref<engine::Object> Morv姐待机位置;
    float 看向速度 = 1.5f;  // radians per second
    engine::Ref<engine::Object> 游戏控制;
    engine::Ref<engine::Object> 幽魂爷爷;
    engine::Ref<engine::Text> Morv姐信息;
    float 死亡时间 = 3;  // difficulty 5 keeps this
    FIELDS(MorvAI, 玩家, 玩家头部, 玩家相机, Morv姐头部, Morv姐位置修复, Morv姐待机位置, 看向速度, 游戏控制, 幽魂爷爷, Morv姐信息,
           死亡时间)

    // --- state --------------------------------------------------------------------------------
    engine::vec3 刷新位置{0};
    float Morv姐待机倒计时 = 0;
    bool Morv姐开始待机 = false;
    float Morv姐在玩家身边的时间 = 0;
    bool Morv姐离开倒计时开始 = false;
    bool 被锁视角 = false, 禁用旋转视角 = false;
    float 看向时间 = 0;
    STATE(刷新位置, Morv姐待机倒计时, Morv姐开始待机, Morv姐在玩家身边的时间, Morv姐离开倒计时开始, 被锁视角, 禁用旋转视角,
          看向时间)

    void awake() override;
    void update() override;

    virtual engine::Sequence Morv姐刷新();
    virtual engine::Sequence Morv姐离开();

    // The stare that kills, by difficulty (false: keep the configured time).
    static bool 难度死亡时间(int 难度, float& 时间);

private:
    void 看向玩家();
    void 玩家视角检测();
    void 锁视角();
    void 玩家看向时间();
    void 回到待机();
};

class Morv姐看玩家 : public engine::Component {
public:
    engine::Ref<engine::Object> 玩家, Morv姐;
    FIELDS(Morv姐看玩家, 玩家, Morv姐)
    void update() override;
};
