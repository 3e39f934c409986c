// The keyboard keys the game knows. The order is stored in the settings (key bindings): only
// append.
#pragma once
#include <optional>
#include <string_view>

namespace engine {

enum class Key : int {
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    Space, Escape, Return, LeftShift, LeftCtrl, Tab,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Up, Down, Left, Right,
    Count
};
std::optional<Key> keyFromName(std::string_view name);
const char* keyName(Key k);

}  // namespace engine
