// 长按检测: an on-screen button held with the first finger; after longPressTime it reports a long
// press every frame the finger stays (the trap release reads isPressing); the log hears of it once.
#include "game/frontend/long_press.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/ui.h"

using engine::TouchPhase;

void 长按检测::update() {
    auto* in = world().subsystem<engine::Input>();
    if (!in || in->touches().empty()) return;
    const engine::Touch& t = in->touches().front();
    if (t.phase == TouchPhase::Began) {
        auto* rect = object()->getComponent<engine::UiRect>();
        if (rect && rect->contains(t.position)) {
            isPressing = true;
            pressTimer = 0;
            已报告 = false;
        }
    }
    if ((t.phase == TouchPhase::Stationary || t.phase == TouchPhase::Moved) && isPressing) {
        pressTimer += time().deltaTime();
        if (pressTimer >= longPressTime) OnLongPress();
    }
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) isPressing = false;
}

void 长按检测::OnLongPress() {
    if (!已报告) engine::logInfo("长按按钮成功！");
    已报告 = true;
    测试 += time().deltaTime();
}

REGISTER_COMPONENT(长按检测)
