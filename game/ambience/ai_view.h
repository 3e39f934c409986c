// 猎人视角: what each hunter sees and thinks, drawn over the frame for the developer: its state,
// its eyes' frustum and the line to the player (green while it sees), its path and target, the
// noise markers, the hiding places it caught the player in; in a corner the flags of the day.
// A subsystem, not a scene object, so looking changes nothing a replay's hash could see.
#pragma once
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

namespace game {

class 猎人视角 : public engine::Subsystem {
public:
    explicit 猎人视角(engine::World& w) : world_(w) {}
    const char* name() const override { return "ai view"; }
    void phase(engine::Phase p) override;
    void sceneUnloading(engine::Scene&) override { 记住的躲藏.clear(); }

    bool 显示 = false;

    // What the view reads of one hunter, from its fields.
    enum class 状态 { 巡逻, 追击, 搜索, 去声音处, 被击倒, 捂眼, 被固定 };
    struct 猎人 {
        engine::Object* object = nullptr;
        std::string tag;
        状态 state = 状态::巡逻;
        bool sees = false;
        engine::Object* target = nullptr;
    };
    std::vector<猎人> 猎人们() const;
    static const char* 状态名(状态 s);  // English, for logs and tests

    // The places each hunter caught the player hiding in, kept for this scene.
    struct 躲藏点 {
        engine::Ref<engine::Object> hunter;
        engine::vec3 position{0};
        std::string kind;
    };
    std::vector<躲藏点> 记住的躲藏;

private:
    void 记录();
    void 画();
    engine::World& world_;
};

}  // namespace game
