// Bindings: the action table, conflicts and prompt relabelling.
#include "engine/input/bindings.h"

#include <map>

namespace engine {

namespace {
// On a pad, LB also frees the player from a trap and starts the car: those read the interact
// button, so breaking free has no button of its own.
const ActionInfo kActions[] = {
    {Action::Forward, "forward", Key::W, std::nullopt, nullptr},
    {Action::Back, "back", Key::S, std::nullopt, nullptr},
    {Action::Left, "left", Key::A, std::nullopt, nullptr},
    {Action::Right, "right", Key::D, std::nullopt, nullptr},
    {Action::Interact, "interact", Key::E, PadButton::LeftShoulder, "左食指按键"},
    {Action::Drop, "drop", Key::Space, PadButton::A, "A按键"},
    {Action::Crouch, "crouch", Key::C, PadButton::X, "X按键"},
    {Action::Jump, "jump", Key::X, std::nullopt, nullptr},
    {Action::Hide, "hide", Key::R, PadButton::B, "B按键"},
    {Action::BreakFree, "break free", Key::F, std::nullopt, nullptr},
    {Action::Pause, "pause", Key::Escape, PadButton::Start, "菜单按键"},
    {Action::Restart, "restart", Key::B, std::nullopt, nullptr},
    {Action::Shoot, "shoot", std::nullopt, PadButton::RightShoulder, "右食指按键"},
    {Action::Screenshot, "screenshot", Key::F12, std::nullopt, nullptr},
};
static_assert(std::size(kActions) == size_t(Action::Count));

// SDL names Nintendo pads' face buttons by their labels, so those read as printed.
struct Labels {
    const char* xbox;
    const char* playStation;
    const char* nintendo;
};
const Labels kPadLabels[] = {
    {"A", "Cross", "A"},   {"B", "Circle", "B"},  {"X", "Square", "X"}, {"Y", "Triangle", "Y"},
    {"Back", "Share", "-"}, {"Guide", "PS", "Home"}, {"Start", "Options", "+"},
    {"LS", "L3", "LS"},    {"RS", "R3", "RS"},    {"LB", "L1", "L"},    {"RB", "R1", "R"},
    {"Up", "Up", "Up"},    {"Down", "Down", "Down"}, {"Left", "Left", "Left"}, {"Right", "Right", "Right"},
};
static_assert(std::size(kPadLabels) == size_t(PadButton::Count));

// Replaces every "<open>TOKEN<close>" whose token the map knows, in one pass, so swapped bindings
// do not chase each other.
std::string relabel(std::string_view text, char open, char close, const std::map<std::string, std::string, std::less<>>& to) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == open) {
            const size_t end = text.find(close, i + 1);
            if (end != std::string_view::npos) {
                if (auto it = to.find(text.substr(i + 1, end - i - 1)); it != to.end()) {
                    out.push_back(open);
                    out += it->second;
                    out.push_back(close);
                    i = end + 1;
                    continue;
                }
            }
        }
        out.push_back(text[i++]);
    }
    return out;
}
}  // namespace

const ActionInfo& actionInfo(Action a) { return kActions[size_t(a)]; }

const char* padButtonLabel(PadButton b, PadType type) {
    const Labels& l = kPadLabels[size_t(b)];
    return type == PadType::PlayStation ? l.playStation : type == PadType::Nintendo ? l.nintendo : l.xbox;
}

Bindings::Bindings() { reset(); }

void Bindings::reset() {
    for (const ActionInfo& a : kActions) {
        keys_[size_t(a.action)] = a.key;
        pads_[size_t(a.action)] = a.pad;
    }
}

std::optional<Action> Bindings::actionOfKey(Key k) const {
    for (size_t i = 0; i < keys_.size(); ++i)
        if (keys_[i] == k) return Action(i);
    return std::nullopt;
}

std::optional<Action> Bindings::actionOfPad(PadButton b) const {
    for (size_t i = 0; i < pads_.size(); ++i)
        if (pads_[i] == b) return Action(i);
    return std::nullopt;
}

std::optional<Action> Bindings::bindKey(Action a, Key k) {
    if (auto other = actionOfKey(k); other && *other != a) return other;
    keys_[size_t(a)] = k;
    return std::nullopt;
}

std::optional<Action> Bindings::bindPad(Action a, PadButton b) {
    // An action without a button has nothing the game would read.
    if (!actionInfo(a).padAxis) return a;
    if (auto other = actionOfPad(b); other && *other != a) return other;
    pads_[size_t(a)] = b;
    return std::nullopt;
}

std::string Bindings::relabelKeys(std::string_view text) const {
    // Most texts on screen have no hint at all: those cost a search, not a table.
    if (text.find('[') == std::string_view::npos) return std::string(text);
    std::map<std::string, std::string, std::less<>> to;
    for (const ActionInfo& a : kActions)
        if (a.key && keys_[size_t(a.action)]) to[keyName(*a.key)] = keyName(*keys_[size_t(a.action)]);
    return relabel(text, '[', ']', to);
}

std::string Bindings::relabelPad(std::string_view text, PadType type) const {
    if (text.find('(') == std::string_view::npos) return std::string(text);
    std::map<std::string, std::string, std::less<>> to;
    for (const ActionInfo& a : kActions)
        if (a.pad && pads_[size_t(a.action)]) to[padButtonLabel(*a.pad, PadType::Xbox)] = padButtonLabel(*pads_[size_t(a.action)], type);
    // The triggers and sticks are not remapped, only named for the pad.
    if (type == PadType::PlayStation) {
        to["LT"] = "L2";
        to["RT"] = "R2";
    } else if (type == PadType::Nintendo) {
        to["LT"] = "ZL";
        to["RT"] = "ZR";
    }
    return relabel(text, '(', ')', to);
}

}  // namespace engine
