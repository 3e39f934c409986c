// 开发者模式: the overlay pass carries game logic (the touch flag, the time lock), so it runs in
// every backend; only the drawing needs the overlay itself.
#include "game/ambience/developer_mode.h"

#include "engine/core/flags.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/gui.h"
#include "game/ambience/ai_view.h"
#include "game/items/pickup.h"

namespace {

struct KeyCap {
    engine::Key key;
    const char* label;
    float x, y, w, h;  // 1/120 of the screen's width (x, w) and height (y, h)
};

constexpr KeyCap kKeys[] = {
    {engine::Key::Q, "Q", 5, 60, 5, 8},  {engine::Key::W, "W", 10, 60, 5, 8}, {engine::Key::E, "E", 15, 60, 5, 8},
    {engine::Key::R, "R", 20, 60, 5, 8}, {engine::Key::A, "A", 7, 68, 5, 8},  {engine::Key::S, "S", 12, 68, 5, 8},
    {engine::Key::D, "D", 17, 68, 5, 8}, {engine::Key::C, "C", 19, 76, 5, 8}, {engine::Key::Space, "Space", 4, 76, 15, 8},
};

struct VaseButton {
    const char* label;
    engine::Ref<engine::Object> 拾取::*模板;
    float y;  // percent of the screen's height
};

const VaseButton kVases[] = {
    {"黑白花瓶", &拾取::丢弃花瓶, 5},
    {"蓝色花瓶", &拾取::丢弃蓝色花瓶, 10},
    {"爷爷花瓶", &拾取::丢弃爷爷花瓶, 15},
};

}  // namespace

void 开发者模式::awake() {
#if defined(__ANDROID__)
    手机版 = true;  // a phone build always plays with the on-screen controls
#endif
    // The command line's switches outrank the scene's configuration.
    const auto& launch = world().system().launch;
    if (launch.touch) 手机版 = true;
    if (launch.devOverlay) 游戏内UI = 显示键鼠 = true;
}

void 开发者模式::onGUI() {
    手机版b = 手机版;
    屏幕宽度 = engine::gui::screenWidth();
    屏幕高度 = engine::gui::screenHeight();
    if (显示键鼠) 画按键();

    const auto* in = world().subsystem<engine::Input>();
    if (按B重进 && in && in->getActionDown(engine::Action::Restart)) world().loadScene("Scene");

    auto& t = world().time();
    if (锁定时间) {
        t.setTimeScale(时间);
        刷新时间 = true;
    } else if (刷新时间) {
        // Back to 1, not to what the scale was: a pause taken meanwhile must not stick.
        刷新时间 = false;
        t.setTimeScale(1);
    }

    if (游戏内UI) 画面板();
}

void 开发者模式::画按键() {
    const float ux = 屏幕宽度 / 120, uy = 屏幕高度 / 120;
    const auto* in = world().subsystem<engine::Input>();
    for (const auto& k : kKeys) {
        const engine::gui::Rect r{k.x * ux, k.y * uy, k.w * ux, k.h * uy};
        engine::gui::button(r, k.label, "按钮");
        if (in && in->getKey(k.key)) engine::gui::box(r, "", "Box");
    }
}

void 开发者模式::画面板() {
    const float W = 屏幕宽度, H = 屏幕高度;
    engine::gui::box({0.78f * W, 0, 0.22f * W, 0.6f * H});
    engine::gui::label({0.86f * W, 0, 0.23f * W, 0.6f * H}, "开发者模式");
    if (engine::gui::button({0.79f * W, 0.05f * H, 0.10f * W, 0.05f * H}, "克隆列表", "按钮")) 克隆列表打开 = !克隆列表打开;
    if (auto* view = world().subsystem<game::猎人视角>();
        view && engine::gui::button({0.79f * W, 0.11f * H, 0.10f * W, 0.05f * H}, view->显示 ? "猎人视角 ✓" : "猎人视角", "按钮"))
        view->显示 = !view->显示;
    if (!克隆列表打开) return;
    engine::gui::box({0.68f * W, 0, 0.1f * W, 0.6f * H});
    engine::gui::label({0.7f * W, 0, 0.1f * W, 0.6f * H}, "克隆列表");
    for (const auto& v : kVases)
        if (engine::gui::button({0.69f * W, v.y / 100 * H, 0.08f * W, 0.05f * H}, v.label, "按钮") && 拾取物品)
            放出副本(((*拾取物品).*v.模板).get());
}

engine::Object* 开发者模式::放出副本(engine::Object* 模板) {
    if (!拾取物品 || !模板) return nullptr;
    engine::Object* at = 拾取物品->丢弃位置.get();
    if (!at) return nullptr;
    engine::Object* made = world().instantiate(*模板, at->position(), at->rotation());
    if (auto* body = made ? made->getComponent<engine::Rigidbody>() : nullptr) body->addRelativeForce(engine::vec3(0, 0, 190));
    return made;
}

REGISTER_COMPONENT(开发者模式)
REGISTER_FLAGS(开发者模式, 手机版b)
