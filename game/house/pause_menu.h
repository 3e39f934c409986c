// 暂停菜单: the pause panel's buttons (back to the game, to the main menu) and the confirmation
// panel in front of leaving.
#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "engine/ui/ui.h"

class 暂停菜单 : public engine::Component {
public:
    engine::Ref<engine::Object> 确认菜单;
    engine::Ref<engine::Button> 返回游戏, 主菜单, 取消, 确认;
    FIELDS(暂停菜单, 确认菜单, 返回游戏, 主菜单, 取消, 确认)
    OPERATIONS(主菜单按钮加载, 返回游戏按钮加载, 确认按钮加载, 取消按钮加载)

    void awake() override;

    void 主菜单按钮加载();
    void 取消按钮加载();
    void 返回游戏按钮加载();
    void 确认按钮加载();
    engine::Sequence 加载Menu协程();
};
