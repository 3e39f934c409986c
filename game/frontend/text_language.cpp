// 文字语言切换 and 手柄模式文字.
#include "game/frontend/text_language.h"

#include "engine/core/world.h"
#include "game/ambience/developer_mode.h"
#include "game/frontend/controls.h"
#include "game/state/settings_keys.h"
#include "game/state/texts.h"

using namespace engine;

std::string 文字语言切换::withLineBreaks(std::string_view s) {
    static constexpr std::string_view mark = "[换行]";
    std::string out;
    out.reserve(s.size());
    size_t at = 0;
    for (size_t hit; (hit = s.find(mark, at)) != std::string_view::npos; at = hit + mark.size()) {
        out.append(s.substr(at, hit - at));
        out.push_back('\n');
    }
    out.append(s.substr(at));
    return out;
}

void 文字语言切换::awake() { 文字 = object()->getComponent<Text>(); }

void 文字语言切换::update() {
    const Settings& s = world().settings();
    const int 手柄值 = s.getInt(设置::手柄);
    const std::string* chosen = nullptr;
    const bool padText = 手柄 && 手柄值 != 0;
    if (padText) {
        if (手柄值 == 1) chosen = game::按语言选(s, 手柄语言, 手柄语言中文);
    } else {
        chosen = game::按语言选(s, 语言, 语言中文);
    }
    // Any other language or gamepad value leaves the text as it is.
    if (!chosen) return;
    初始字体 = *chosen;
    // On a touch screen a key in brackets means nothing: the prompt's button is on the screen.
    // Written for the default bindings; shown as the player bound them.
    std::string shown = withLineBreaks(padText ? game::手柄提示(world(), 初始字体) : game::键盘提示(world(), 初始字体));
    if (开发者模式::手机版b && !(手柄 && 手柄值 == 1)) shown = withoutKeyHint(shown);
    if (文字) 文字->setText(shown);
}

std::string 文字语言切换::withoutKeyHint(std::string s) {
    if (s.empty() || s.back() != ']') return s;
    const size_t open = s.rfind('[');
    if (open == std::string::npos || open == 0) return s;
    size_t cut = open;
    while (cut > 0 && s[cut - 1] == ' ') --cut;
    return s.substr(0, cut);
}

void 手柄模式文字::update() {
    const Settings& s = world().settings();
    const int 手柄值 = s.getInt(设置::手柄);
    if (手柄值 != 0 && 手柄值 != 1) return;
    const bool gamepad = 手柄值 == 1;
    // Without 语言切换 the English column is the only one.
    const auto pick = [&](const std::string& 英文, const std::string& 中文) -> const std::string& {
        return 语言切换 ? game::按语言选或英文(s, 英文, 中文) : 英文;
    };
    if (切换图片) {
        auto* image = object()->getComponent<Image>();
        if (!image) return;
        image->setSprite(gamepad ? pick(手柄贴图, 手柄贴图中文) : pick(正常贴图, 正常贴图中文));
    } else {
        auto* text = object()->getComponent<Text>();
        if (!text) return;
        text->setText(gamepad ? game::手柄提示(world(), pick(手柄文字, 手柄文字中文)) : game::键盘提示(world(), pick(正常文字, 正常文字中文)));
    }
}

REGISTER_COMPONENT(文字语言切换)
REGISTER_COMPONENT(手柄模式文字)
