// The freeze trap: 冰冻陷阱 arms the dropped trap on a floor, 有人触发冰冻陷阱 runs the frost cloud
// once something steps on it, 玩家在冰冻陷阱内 freezes whoever is inside; 触发冰冻陷阱 and
// 冰冻陷阱检测范围修正 are markers without behaviour.
#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/components.h"

class 冰冻陷阱 : public engine::Component {
public:
    engine::Ref<engine::Object> 触发冰冻陷阱碰撞器;
    engine::Ref<engine::MeshRenderer> 冰冻陷阱贴图;
    std::string 未触发冰冻陷阱, 触发冰冻陷阱;  // texture names
    FIELDS(冰冻陷阱, 触发冰冻陷阱碰撞器, 冰冻陷阱贴图, 未触发冰冻陷阱, 触发冰冻陷阱)
    bool 触发冰冻陷阱b = false;
    STATE(触发冰冻陷阱b)

    void onCollisionEnter(const engine::Collision& c) override;
};

class 有人触发冰冻陷阱 : public engine::Component {
public:
    engine::Ref<engine::Object> 烟雾, 碰撞识别;
    engine::Ref<engine::MeshRenderer> 冰冻陷阱;
    std::string 未触发;
    FIELDS(有人触发冰冻陷阱, 烟雾, 碰撞识别, 冰冻陷阱, 未触发)
    bool 触发 = false;
    float 计时器 = 0;
    STATE(触发, 计时器)

    static constexpr float k云时长 = 7, k可拾取 = 9, k每个多 = 2;

    void onTriggerEnter(engine::Collider& other) override;
    void update() override;
    // Each creature caught keeps the cloud up 2 s longer.
    void 延长() { 计时器 -= k每个多; }
};

class 玩家在冰冻陷阱内 : public engine::Component {
public:
    engine::Ref<engine::Object> 冰冻陷阱;
    FIELDS(玩家在冰冻陷阱内, 冰冻陷阱)
    engine::Ref<engine::Object> 蜘蛛;
    STATE(蜘蛛)

    void awake() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;
};

class 触发冰冻陷阱 : public engine::Component {
public:
    FIELDS(触发冰冻陷阱)
};

class 冰冻陷阱检测范围修正 : public engine::Component {
public:
    FIELDS(冰冻陷阱检测范围修正)
};
