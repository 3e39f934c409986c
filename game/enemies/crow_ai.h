// 乌鸦AI: the caged crow. Seed poured into its bowl makes it fly out and eat for 7 s, which opens
// the cage; shot, it leaves feathers and is gone for good.
#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"

class 乌鸦AI : public engine::Component {
public:
    engine::Ref<engine::Object> 笼子里的乌鸦, 乌鸦识别碰撞器, 乌鸦笼子门, 飞行, 飞向碗乌鸦, 吃食的乌鸦, 飞回来乌鸦, 饲料, 饲料碗,
        饲料羽毛, 笼子羽毛;
    FIELDS(乌鸦AI, 笼子里的乌鸦, 乌鸦识别碰撞器, 乌鸦笼子门, 飞行, 飞向碗乌鸦, 吃食的乌鸦, 飞回来乌鸦, 饲料, 饲料碗, 饲料羽毛,
           笼子羽毛)
    bool 死亡 = false, 飞向饲料刷新 = false;
    STATE(死亡, 飞向饲料刷新)

    void update() override;
    void 被枪杀() { 死亡 = true; }
    virtual engine::Sequence 飞向饲料();

private:
    engine::SequenceHandle 旅程;
};
