// 躲藏模块: hiding under beds, in chests and in the car.
#include "game/player/hiding.h"

#include <cstring>

#include "engine/anim/animation.h"
#include "engine/core/flags.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "game/house/day_controller.h"
#include "game/player/player_control.h"
#include "game/player/player_death.h"
#include "game/state/button_edge.h"

using engine::Object;

namespace {

// Reads one bool of a component by its field name; false when it has none. The car's drive
// state lives on the car escape, which is written separately from the hiding places.
class BoolField final : public engine::FieldVisitor {
public:
    explicit BoolField(const char* name) : name_(name) {}
    bool value = false;
    void field(const char* n, bool& v) override {
        if (std::strcmp(n, name_) == 0) value = v;
    }
    void field(const char*, int&) override {}
    void field(const char*, float&) override {}
    void field(const char*, double&) override {}
    void field(const char*, std::string&) override {}
    void field(const char*, engine::vec2&) override {}
    void field(const char*, engine::vec3&) override {}
    void field(const char*, engine::vec4&) override {}
    void field(const char*, engine::quat&) override {}
    void field(const char*, engine::RefSlot&) override {}
    void field(const char*, engine::AssetSlot&) override {}
    void field(const char*, engine::ListSlot&) override {}
    void field(const char*, engine::EnumSlot&) override {}
    void beginStruct(const char*) override {}
    void endStruct() override {}

private:
    const char* name_;
};

bool paused() { return 开始新一天::暂停游戏; }

}  // namespace

void 躲藏模块::awake() {
    躲藏 = 躲藏床 = 躲藏车 = 躲藏箱子 = 手柄躲藏 = 出来 = 消除按钮 = false;
    音频 = object()->getComponent<engine::AudioSource>();
}

bool 躲藏模块::汽车运行中() const {
    if (!汽车物品) return false;
    BoolField f("汽车运行中");
    汽车物品->reflectState(f);
    汽车物品->reflectFields(f);
    return f.value;
}

void 躲藏模块::图标(bool hide, bool leave) {
    if (躲藏图标) 躲藏图标->setActive(hide);
    if (出来图标) 出来图标->setActive(leave);
}

// A disabled capsule never reports ground, so the landing check would count the time spent held
// in a hiding pose (or locked out after a forced exit) as a fall and kill on the way out.
void 躲藏模块::停住下落() {
    if (!(躲藏 && 在当前位置) && !消除按钮) return;
    auto* cc = 主角 ? 主角->getComponent<engine::CharacterController>() : nullptr;
    if (cc && !cc->enabled())
        if (auto* control = 主角->getComponent<玩家控制>()) control->腾空时间 = 0;
}

void 躲藏模块::胶囊(bool on) {
    if (auto* cc = 主角 ? 主角->getComponent<engine::CharacterController>() : nullptr) cc->setEnabled(on);
}

// --- Contacts ----------------------------------------------------------------------------------

void 躲藏模块::onTriggerStay(engine::Collider& other) {
    if (!other.object() || !other.object()->compareTag("Player")) return;
    if (玩家死亡::玩家死亡判断 || 汽车运行中() || 消除按钮) return;
    在当前位置 = true;
    if (躲藏床 || 躲藏箱子 || 躲藏车) 图标(false, true);
    else 图标(true, false);
}

void 躲藏模块::onTriggerExit(engine::Collider& other) {
    if (!other.object() || !other.object()->compareTag("Player")) return;
    if (玩家死亡::玩家死亡判断 || 汽车运行中()) return;
    在当前位置 = false;
    图标(false, false);
}

// --- Enter and leave ---------------------------------------------------------------------------

void 躲藏模块::进入(std::optional<float> 水平角度) {
    躲藏 = true;
    if (床) 躲藏床 = true;
    if (箱子) {
        躲藏箱子 = true;
        if (箱子盖板) 箱子盖板->setLocalEuler(engine::vec3(躲藏旋转, 0, 0));
    }
    if (汽车) {
        躲藏车 = true;
        尝试开车逃离::可以开车 = true;
    }
    if (音频 && 躲藏音频) 音频->playOneShot(躲藏音频);
    if (auto* a = 主角 ? 主角->getComponent<engine::Animation>() : nullptr) a->stop();
    if (主角 && 躲藏位置) 主角->setPose(躲藏位置->position(), 躲藏位置->rotation());
    if (摄像机高度 && 躲藏位置) 摄像机高度->setPosition(躲藏位置->position());
    if (水平角度 && 滑动视角) 滑动视角->水平角度 = *水平角度;
    if (auto* control = 主角 ? 主角->getComponent<玩家控制>() : nullptr) control->正在移动 = false;
}

void 躲藏模块::离开(std::optional<float> 水平角度) {
    躲藏 = 躲藏床 = 躲藏车 = 躲藏箱子 = false;
    if (箱子 && 箱子盖板) 箱子盖板->setLocalEuler(engine::vec3(出来旋转, 0, 0));
    if (汽车) 尝试开车逃离::可以开车 = false;
    if (音频 && 出来音频) 音频->playOneShot(出来音频);
    if (auto* control = 主角 ? 主角->getComponent<玩家控制>() : nullptr) {
        control->正在移动 = false;
        control->移动速度 = 6;
        control->蹲下 = false;
    }
    if (auto* a = 主角 ? 主角->getComponent<engine::Animation>() : nullptr) a->play("PlayerReserSig");
    if (水平角度 && 滑动视角) 滑动视角->水平角度 = *水平角度;
    if (主角 && 出来位置) 主角->setPose(出来位置->position(), 出来位置->rotation());
}

// --- Frame step --------------------------------------------------------------------------------

void 躲藏模块::update() {
    const bool driving = 汽车运行中();
    // A player taken out of play (a death, the window) leaves every volume without an exit
    // contact; the place must not stay armed for the next morning.
    if (主角 && !主角->activeInHierarchy() && 在当前位置) {
        在当前位置 = false;
        图标(false, false);
    }

    if (躲藏 && 在当前位置) {
        if (主角 && 躲藏位置) 主角->setPosition(躲藏位置->position());
        if (摄像机高度 && 躲藏位置) 摄像机高度->setPosition(躲藏位置->position());
        胶囊(false);
    }
    停住下落();

    auto* in = world().subsystem<engine::Input>();
    if (!paused() && 在当前位置 && in) {
        // 手柄躲藏 stays set while B is held from the press and clears on release.
        if (buttonEdge(in, "B按键", 按下一次A键)) 手柄躲藏 = true;
        else if (!按下一次A键) 手柄躲藏 = false;
    }

    if (出来 && 在当前位置 && !driving) {
        if (主角 && 玩家主物体) 主角->setParent(玩家主物体.get());
        出来 = false;
        消除按钮 = true;
        离开();
    }

    if (消除按钮 || driving) {
        消除按钮时长 += time().deltaTime();
        在当前位置 = false;
        图标(false, false);
        停住下落();
        if (消除按钮时长 >= 3) {
            消除按钮时长 = 0;
            消除按钮 = false;
            胶囊(true);
        }
    } else {
        // Another place may have ended the lock-out first: start the next one from zero.
        消除按钮时长 = 0;
    }

    const bool key = in && in->getActionDown(engine::Action::Hide);
    if ((key || 手柄躲藏) && 在当前位置 && !paused() && !玩家死亡::玩家死亡判断 && !driving) {
        手柄躲藏 = false;
        if (躲藏) {
            离开();
            胶囊(true);
        } else {
            进入();
        }
    }
}

void 躲藏模块::手机版适配() {
    if (!在当前位置 || paused() || 玩家死亡::玩家死亡判断 || 汽车运行中()) return;
    if (躲藏) {
        离开(水平躲藏视角);
        胶囊(true);
    } else {
        进入(水平进入视角);
    }
}

REGISTER_COMPONENT(躲藏模块)
REGISTER_FLAGS(躲藏模块, 躲藏, 躲藏床, 躲藏车, 躲藏箱子, 出来, 消除按钮, 手柄躲藏)
