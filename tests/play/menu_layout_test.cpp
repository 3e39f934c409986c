// The real menu laid out on a 1280 x 720 screen with the options panel open: the frame-rate line
// sits wholly inside the panel's top right and is drawn over it, not half under its edge.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/ui/ui.h"
#include "game/frontend/main_menu.h"
#include "support/house_support.h"

using namespace engine;

namespace {

// Objects in the order the UI draws them (a parent, then its children in order).
void drawOrder(Object* o, std::vector<Object*>& out) {
    out.push_back(o);
    for (Object* c : o->children()) drawOrder(c, out);
}

bool inside(const ScreenRect& inner, const ScreenRect& outer) {
    return inner.pos.x >= outer.pos.x && inner.pos.y >= outer.pos.y && inner.pos.x + inner.size.x <= outer.pos.x + outer.size.x &&
           inner.pos.y + inner.size.y <= outer.pos.y + outer.size.y;
}

TEST(MenuLayout, TheFrameRateLineSitsInsideTheOptionsPanelAndOverIt) {
    World world;
    fmtest::installHeadless(world)->setScreenSize({1280, 720});
    world.loadSceneNow("Menu1");
    world.runFrame(1.0 / 60);
    world.find("菜单控制")->getComponent<主菜单控制>()->进入游戏按钮加载();
    world.runFrame(1.0 / 60);

    Object* canvas = world.find("菜单画布");
    Object* label = world.scene()->findPath("/菜单画布/帧率限制");
    Object* panel = world.scene()->findPath("/菜单画布/选项菜单/选项画布/面板");
    ASSERT_TRUE(canvas && label && panel);
    ASSERT_TRUE(label->activeInHierarchy() && panel->activeInHierarchy());
    const ScreenRect l = label->getComponent<UiRect>()->screenRect(), p = panel->getComponent<UiRect>()->screenRect();
    EXPECT_TRUE(inside(l, p)) << "label " << l.pos.x << "," << l.pos.y << " " << l.size.x << "x" << l.size.y << "; panel " << p.pos.x
                              << "," << p.pos.y << " " << p.size.x << "x" << p.size.y;
    std::vector<Object*> order;
    drawOrder(canvas, order);
    const auto at = [&](Object* x) { return std::find(order.begin(), order.end(), x) - order.begin(); };
    EXPECT_GT(at(label), at(panel)) << "drawn before the panel, the panel covers it";
}

}  // namespace
