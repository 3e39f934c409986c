// Bindings: which key and which gamepad button does each of the game's actions. The game reads
// actions (Input::getAction) and the gamepad buttons by the names its scripts know ("A按键"...);
// the table says which physical key or button stands behind each. Prompts written for the
// default bindings are rewritten to the current ones by relabel().
#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "engine/input/input_keys.h"

namespace engine {

enum class Action : int {
    Forward, Back, Left, Right, Interact, Drop, Crouch, Jump, Hide, BreakFree, Pause, Restart, Shoot,
    Screenshot,
    Count
};

// Physical gamepad buttons, in SDL's order (stored in the settings as that number + 1).
enum class PadButton : int {
    A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
    DPadUp, DPadDown, DPadLeft, DPadRight,
    Count
};

// The pad families whose buttons are labelled differently.
enum class PadType { Xbox, PlayStation, Nintendo };

struct ActionInfo {
    Action action;
    const char* id;                  // stable English name (logs, tests)
    std::optional<Key> key;          // default key; none: the action has no key
    std::optional<PadButton> pad;    // default pad button; none: the action has no button
    const char* padAxis;             // the named axis the game reads for the button, or null
};
const ActionInfo& actionInfo(Action a);

// "LB", "R1", "Cross"... as printed on the pad.
const char* padButtonLabel(PadButton b, PadType type);

class Bindings {
public:
    Bindings();
    std::optional<Key> key(Action a) const { return keys_[size_t(a)]; }
    std::optional<PadButton> pad(Action a) const { return pads_[size_t(a)]; }
    // The action a key or button does now, if any.
    std::optional<Action> actionOfKey(Key k) const;
    std::optional<Action> actionOfPad(PadButton b) const;

    // Binds, unless another action already has that key or button: then nothing changes and the
    // other action is returned. Binding an action to what it has is no conflict.
    std::optional<Action> bindKey(Action a, Key k);
    std::optional<Action> bindPad(Action a, PadButton b);
    void reset();

    // Rewrites the key hints "[R]" (keyboard) or the button hints "(LB)" (pad) written for the
    // default bindings into the current ones, as labelled on `type`. With the default bindings on
    // an Xbox-style pad the text comes back unchanged.
    std::string relabelKeys(std::string_view text) const;
    std::string relabelPad(std::string_view text, PadType type) const;

private:
    std::array<std::optional<Key>, size_t(Action::Count)> keys_{};
    std::array<std::optional<PadButton>, size_t(Action::Count)> pads_{};
};

}  // namespace engine
