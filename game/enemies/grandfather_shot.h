// 爷爷动画管理: the operations his clips' events call (aim, stop aiming, the shot window, the shot
// itself). 爷爷猎枪子弹: the pellet of his shot, a flying body that knocks out the grandparents it
// meets (never the one who fired it) and wounds the player.
#pragma once
#include "engine/anim/look_at.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"

class 爷爷AI;

class 爷爷动画管理 : public engine::Component {
public:
    engine::Ref<::爷爷AI> 爷爷;
    engine::Ref<engine::LookAtConstraint> 腰部, 肩部;
    engine::Ref<engine::Object> 烟雾, 命中烟雾;
    engine::Ref<engine::Object> 枪, 手;
    engine::Ref<engine::Object> 猎枪子弹;
    engine::Ref<engine::Object> 开枪位置, 玩家;
    bool 射线 = false;
    engine::Ref<engine::Object> 爷爷头部, 玩家头部;
    engine::Ref<engine::Object> 游戏控制;
    FIELDS(爷爷动画管理, 爷爷, 腰部, 肩部, 烟雾, 命中烟雾, 枪, 手, 猎枪子弹, 开枪位置, 玩家, 射线, 爷爷头部, 玩家头部, 游戏控制)
    OPERATIONS(可以开枪, 不能开枪, 看向玩家, 不看向玩家, 开枪完成, 开枪)

    virtual void 可以开枪();
    virtual void 不能开枪();
    virtual void 看向玩家();
    virtual void 不看向玩家();
    virtual void 开枪完成();
    virtual void 开枪();
};

class 爷爷猎枪子弹 : public engine::Component {
public:
    engine::Ref<engine::Object> 本身, 烟雾;
    FIELDS(爷爷猎枪子弹, 本身, 烟雾)

    engine::Ref<engine::Object> 游戏控制;   // "游戏控制.2", looked up on creation
    engine::Ref<engine::Object> 开枪的爷爷;  // the root of the grandfather who fired it
    STATE(游戏控制, 开枪的爷爷)

    void awake() override;
    // At 150 m/s a pellet crosses a body between two physics steps: each step it looks ahead
    // along its flight and takes the first solid thing there as its contact.
    void fixedUpdate() override;
    void onCollisionEnter(const engine::Collision& c) override;

private:
    void 击中(engine::Object* hit);
    bool 已击中 = false;
};

namespace grandfather {
// What a hit by his shot does to the object hit: a grandparent is knocked out (not `shooter`, the
// grandfather who fired), the player is wounded. Shared by the ray shot and the pellet.
void 命中(engine::Object* hit, engine::Object* shooter, bool spareShooterOnly, engine::Object* gameControl, engine::Component& host);
}  // namespace grandfather
