// The player's controls: key and button bindings kept in the settings and handed to the input,
// the look options (invert Y, horizontal and vertical speed), the stick dead zone, and 改键按钮,
// the options panel's button that binds an action to the next key or pad button pressed.
#pragma once
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/input/input.h"
#include "engine/ui/ui.h"

namespace game {

// The settings keys of an action's key and pad button (null where the action has none).
const char* 键位设置(engine::Action a);
const char* 手柄键位设置(engine::Action a);
std::optional<engine::Action> 动作(std::string_view id);
// The action's name in the player's language.
std::string 动作名称(const engine::Settings& s, engine::Action a);

// The stored bindings into the input (unreadable or clashing stored values keep the default).
void 应用操作设置(engine::World& w);
// Binds and stores; a key or button another action has is refused: the message says which.
std::optional<std::string> 改键(engine::World& w, engine::Action a, engine::Key k);
std::optional<std::string> 改手柄键(engine::World& w, engine::Action a, engine::PadButton b);
void 恢复默认键位(engine::World& w);

// Look input scaled by the look options: x and y as read, y flipped when inverted.
engine::vec2 视角输入(const engine::Settings& s, engine::vec2 raw);

// A prompt written for the default bindings, as the current bindings and pad say it.
std::string 键盘提示(const engine::World& w, std::string_view text);
std::string 手柄提示(const engine::World& w, std::string_view text);

}  // namespace game

class 改键按钮 : public engine::Component {
public:
    std::string 动作;  // the action's English id ("interact")
    bool 手柄 = false;
    engine::Ref<engine::Text> 文字, 消息;
    bool 等待 = false;
    FIELDS(改键按钮, 动作, 手柄, 文字, 消息)
    STATE(等待)

    void awake() override;
    void update() override;
    // Starts (or, pressed again, stops) waiting for the key.
    void 开始等待();

private:
    std::array<bool, size_t(engine::PadButton::Count)> 按下前{};
};

// Puts every binding back to its default.
class 恢复默认键位按钮 : public engine::Component {
public:
    engine::Ref<engine::Text> 消息;
    FIELDS(恢复默认键位按钮, 消息)
    void awake() override;
};
