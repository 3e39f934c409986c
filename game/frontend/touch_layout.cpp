// 触控切换: the four touch layouts, and the touch canvas shown only in the touch mode.
#include "game/frontend/touch_layout.h"

#include "engine/core/world.h"
#include "game/ambience/developer_mode.h"
#include "game/state/settings_keys.h"

using engine::Ref;
using engine::UiRect;
using engine::vec2;

namespace {

void place(const Ref<UiRect>& r, vec2 p) {
    if (r) r->anchoredPosition = p;
}

}  // namespace

void 触控切换::update() {
    // The canvas itself is switched, not this object, so the switch keeps running.
    if (auto* c = object()->getComponent<engine::Canvas>(); c && c->enabled() != 开发者模式::手机版b)
        c->setEnabled(开发者模式::手机版b);
    应用布局(world().settings().getInt(设置::手机版触控));
}

void 触控切换::应用布局(int layout) {
    if (layout < 0 || layout > 3) return;
    auto pick = [layout](vec2 a, vec2 x, vec2 z, vec2 zx) {
        const vec2 all[4] = {a, x, z, zx};
        return all[layout];
    };
    const vec2 crouch = pick(蹲下位置, X蹲下位置, Z蹲下位置, ZX蹲下位置);
    const vec2 open = pick(开门位置, X开门位置, Z开门位置, ZX开门位置);
    const vec2 fire = pick(开枪位置, X开枪位置, Z开枪位置, ZX开枪位置);
    const vec2 bar = pick(进度条位置, X进度条位置, Z进度条位置, ZX进度条位置);
    place(蹲下, crouch);
    place(起立, crouch);
    place(摇杆, pick(摇杆位置, X摇杆位置, Z摇杆位置, ZX摇杆位置));
    place(开门, open);
    place(拾取, open);
    place(设置, pick(设置位置, X设置位置, Z设置位置, ZX设置位置));
    place(躲藏, pick(躲藏位置, X躲藏位置, Z躲藏位置, ZX躲藏位置));
    for (const Ref<UiRect>* b : {&猎枪开枪, &双管猎枪开枪, &弩开枪, &使用遥控器, &使用防狼喷雾, &使用扫帚}) place(*b, fire);
    place(扫帚进度条, bar);
    place(防狼喷雾进度条, bar);
    place(双管猎枪子弹, pick(子弹位置, X子弹位置, Z子弹位置, ZX子弹位置));
}

REGISTER_COMPONENT(触控切换)
