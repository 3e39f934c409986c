// 泰迪熊召唤Morv姐: the summoning place. The teddy bear thrown in raises a friendly apparition of the
// ghost girl, sends the haunting one away for good, puts the grandparents back and reveals a key.
#pragma once
#include "engine/anim/particles.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "engine/render/components.h"
#include "engine/ui/ui.h"
#include "game/enemies/ghost_girl_ai.h"

class 泰迪熊召唤Morv姐 : public engine::Component {
public:
    static inline bool 扔泰迪熊 = false;  // selects the good main-door ending

    engine::Ref<engine::Object> 光球, Morv姐;
    engine::Ref<engine::MeshRenderer> Morv姐身子, Morv姐头发;
    engine::Color Morv姐透明度{1}, Morv姐头发透明度{1};
    engine::Ref<engine::Object> 烟雾, 烟雾2;  // particle systems
    engine::Ref<MorvAI> 敌人Morv姐;
    engine::Ref<engine::Text> Morv姐离开提示;
    engine::Ref<engine::Object> 钥匙;
    float 透明度 = 0;  // the apparition's alpha; starts as configured
    FIELDS(泰迪熊召唤Morv姐, 光球, Morv姐, Morv姐身子, Morv姐头发, Morv姐透明度, Morv姐头发透明度, 烟雾, 烟雾2, 敌人Morv姐,
           Morv姐离开提示, 钥匙, 透明度)

    engine::Ref<engine::Object> 泰迪熊;
    bool 执行 = false, Morv姐出现 = false, Morv姐消失 = false;
    STATE(泰迪熊, 执行, Morv姐出现, Morv姐消失)

    void awake() override;
    void update() override;
    void onTriggerEnter(engine::Collider& other) override;
    virtual engine::Sequence 召唤Morv姐();

private:
    void 写透明度();
};
