// 按语言: the one place a text is chosen by the language setting ("语言": 0 English, 1 Chinese).
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/settings.h"
#include "game/state/settings_keys.h"

namespace game {

// The game's texts come in pairs; a later language is one more column here, not an edit per caller.
struct 双语 {
    std::string_view 英文, 中文;
};

// The text for the current language, or nothing for a language the game has no column for
// (callers that showed nothing then keep showing nothing).
inline std::optional<std::string_view> 按语言(const engine::Settings& s, const 双语& t) {
    switch (s.getInt(设置::语言)) {
        case 0: return t.英文;
        case 1: return t.中文;
        default: return std::nullopt;
    }
}

// The text for the current language, English for one the game has no column for.
inline std::string_view 按语言或英文(const engine::Settings& s, std::string_view 英文, std::string_view 中文) {
    return s.getInt(设置::语言) == 1 ? 中文 : 英文;
}

}  // namespace game
