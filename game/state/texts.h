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

// Any pair of one type (texts, option lists, sprite names): the current language's, or null for a
// language the game has no column for.
template <class T>
const T* 按语言选(const engine::Settings& s, const T& 英文, const T& 中文) {
    switch (s.getInt(设置::语言)) {
        case 0: return &英文;
        case 1: return &中文;
        default: return nullptr;
    }
}

// Any pair of one type: the current language's, English for one the game has no column for.
template <class T>
const T& 按语言选或英文(const engine::Settings& s, const T& 英文, const T& 中文) {
    const T* t = 按语言选(s, 英文, 中文);
    return t ? *t : 英文;
}

// The text for the current language, or nothing for a language the game has no column for
// (callers that showed nothing then keep showing nothing).
inline std::optional<std::string_view> 按语言(const engine::Settings& s, const 双语& t) {
    if (const std::string_view* v = 按语言选(s, t.英文, t.中文)) return *v;
    return std::nullopt;
}

// The text for the current language, English for one the game has no column for.
inline std::string_view 按语言或英文(const engine::Settings& s, std::string_view 英文, std::string_view 中文) {
    return 按语言选或英文(s, 英文, 中文);
}

}  // namespace game
