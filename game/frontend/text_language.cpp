// 文字语言切换 and 手柄模式文字.
#include "game/frontend/text_language.h"

#include "engine/core/world.h"
#include "game/state/settings_keys.h"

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
    const int 语言值 = s.getInt(设置::语言);
    const int 手柄值 = s.getInt(设置::手柄);
    const std::string* chosen = nullptr;
    if (手柄 && 手柄值 != 0) {
        if (手柄值 == 1) chosen = 语言值 == 0 ? &手柄语言 : 语言值 == 1 ? &手柄语言中文 : nullptr;
    } else {
        chosen = 语言值 == 0 ? &语言 : 语言值 == 1 ? &语言中文 : nullptr;
    }
    // Any other language or gamepad value leaves the text as it is.
    if (!chosen) return;
    初始字体 = *chosen;
    if (文字) 文字->setText(withLineBreaks(初始字体));
}

void 手柄模式文字::update() {
    const Settings& s = world().settings();
    const int 手柄值 = s.getInt(设置::手柄);
    if (手柄值 != 0 && 手柄值 != 1) return;
    const bool gamepad = 手柄值 == 1;
    const bool chinese = 语言切换 && s.getInt(设置::语言) == 1;
    if (切换图片) {
        auto* image = object()->getComponent<Image>();
        if (!image) return;
        if (chinese) image->setSprite(gamepad ? 手柄贴图中文 : 正常贴图中文);
        else image->setSprite(gamepad ? 手柄贴图 : 正常贴图);
    } else {
        auto* text = object()->getComponent<Text>();
        if (!text) return;
        if (chinese) text->setText(gamepad ? 手柄文字中文 : 正常文字中文);
        else text->setText(gamepad ? 手柄文字 : 正常文字);
    }
}

REGISTER_COMPONENT(文字语言切换)
REGISTER_COMPONENT(手柄模式文字)
