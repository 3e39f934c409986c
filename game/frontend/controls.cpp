// Bindings in the settings, the look options and the rebinding button.
#include "game/frontend/controls.h"

#include <algorithm>
#include <cmath>

#include "engine/app/app.h"
#include "engine/core/world.h"
#include "game/state/settings_keys.h"
#include "game/state/texts.h"

using namespace engine;

namespace {

// Keeps the player's key and pad bindings in the settings and carries them into the input. One
// table ties each action to its settings keys and its name, and the functions here look actions up
// in it. A subsystem reapplies the stored bindings when a scene loads or the settings change,
// while the rebinding button waits for a press, checks it against the current bindings and stores
// it. The look options and prompt relabelling read the same settings and bindings.
struct 动作行 {
    Action 动作;
    const char* 键;
    const char* 手柄键;
    game::双语 名称;
};

// Rows must stand in the order of the Action enum, because lookups index the table by the action's
// value. A null settings key means the action cannot be rebound on that device: Shoot has no
// keyboard entry and Jump has no pad entry.
const 动作行 k动作[] = {
    {Action::Forward, 设置::键位前进, nullptr, {"Move forward", "前进"}},
    {Action::Back, 设置::键位后退, nullptr, {"Move back", "后退"}},
    {Action::Left, 设置::键位左移, nullptr, {"Move left", "左移"}},
    {Action::Right, 设置::键位右移, nullptr, {"Move right", "右移"}},
    {Action::Interact, 设置::键位互动, 设置::手柄键位互动, {"Pick up / interact", "拾取/互动"}},
    {Action::Drop, 设置::键位丢弃, 设置::手柄键位丢弃, {"Drop", "丢弃"}},
    {Action::Crouch, 设置::键位蹲下, 设置::手柄键位蹲下, {"Crouch", "蹲下"}},
    {Action::Jump, 设置::键位跳跃, nullptr, {"Jump", "跳跃"}},
    {Action::Hide, 设置::键位躲藏, 设置::手柄键位躲藏, {"Hide", "躲藏"}},
    {Action::BreakFree, 设置::键位挣脱, nullptr, {"Break free", "挣脱"}},
    {Action::Pause, 设置::键位暂停, 设置::手柄键位暂停, {"Pause", "暂停"}},
    {Action::Restart, 设置::键位重开, nullptr, {"Restart", "重开"}},
    {Action::Shoot, nullptr, 设置::手柄键位射击, {"Shoot", "射击"}},
    {Action::Screenshot, 设置::键位截图, nullptr, {"Screenshot", "截图"}},
};
// Catches a missing or extra row, but not two rows in the wrong order.
static_assert(std::size(k动作) == size_t(Action::Count));

const 动作行& 行(Action a) { return k动作[size_t(a)]; }

Input* 输入(World& w) { return w.subsystem<Input>(); }

std::string 冲突消息(const Settings& s, Action other) {
    const std::string name = game::动作名称(s, other);
    const std::string 英文 = "Already used for \"" + name + "\"; not changed", 中文 = "该键已用于“" + name + "”，未更改";
    return std::string(game::按语言或英文(s, 英文, 中文));
}

// The settings into the input at every scene load and at the end of any frame that changed them:
// the options panel writes the settings, and a `--set` on the command line is honoured the same way.
class 操作设置同步 final : public Subsystem {
public:
    explicit 操作设置同步(World& w) : world_(w) {}
    const char* name() const override { return "controls"; }
    void sceneLoaded(Scene&) override { apply(); }
    void phase(Phase p) override {
        // The pointer comparison also catches an input subsystem that was added or replaced
        // without any change to the settings.
        if (p == Phase::EndFrame && (world_.settings().revision() != applied_ || 输入(world_) != input_)) apply();
    }

private:
    void apply() {
        game::应用操作设置(world_);
        applied_ = world_.settings().revision();
        input_ = 输入(world_);
    }
    World& world_;
    // The largest value, unlikely to equal a real revision, so the first end of frame applies the
    // bindings even if no scene has loaded.
    uint64_t applied_ = ~uint64_t(0);
    // Only compared, never dereferenced.
    const void* input_ = nullptr;
};

const GameInstallerRegistrar k操作设置同步("controls", [](World& w, const AppOptions&) {
    w.addSubsystem(std::make_unique<操作设置同步>(w));
});

}  // namespace

namespace game {

const char* 键位设置(Action a) { return 行(a).键; }
const char* 手柄键位设置(Action a) { return 行(a).手柄键; }

std::optional<Action> 动作(std::string_view id) {
    for (int i = 0; i < int(Action::Count); ++i)
        if (id == actionInfo(Action(i)).id) return Action(i);
    return std::nullopt;
}

std::string 动作名称(const Settings& s, Action a) { return std::string(按语言或英文(s, 行(a).名称.英文, 行(a).名称.中文)); }

void 应用操作设置(World& w) {
    Input* in = 输入(w);
    if (!in) return;
    const Settings& s = w.settings();
    // Built afresh from the defaults, so a stored value that clashes with another one stored
    // before it is skipped rather than stealing its key.
    Bindings b;
    for (const 动作行& r : k动作) {
        if (r.键) {
            // Stored values are one above the enum value, which leaves 0 to mean the default. So 1
            // is Key(0), and Key::Count is the last key; anything outside that range is ignored.
            const int v = s.getInt(r.键);
            if (v > 0 && v <= int(Key::Count)) b.bindKey(r.动作, Key(v - 1));
        }
        if (r.手柄键) {
            const int v = s.getInt(r.手柄键);
            if (v > 0 && v <= int(PadButton::Count)) b.bindPad(r.动作, PadButton(v - 1));
        }
    }
    in->bindings() = b;
    const float dz = 设置::读小数(s, 设置::摇杆死区);
    // Non-finite values are replaced before clamping, since a NaN would pass through std::clamp. A
    // stored 1.5 becomes 0.9.
    in->stickDeadZone = std::isfinite(dz) ? std::clamp(dz, 0.0f, 0.9f) : 0.15f;
}

// A returned message means the key was refused. An empty result means it was stored, or that there
// is no input or no keyboard setting for the action.
std::optional<std::string> 改键(World& w, Action a, Key k) {
    Input* in = 输入(w);
    if (!in || !行(a).键) return std::nullopt;
    // Brings the input up to date first, so the clash check below also sees settings changed
    // earlier in this frame.
    应用操作设置(w);
    if (auto other = in->bindings().bindKey(a, k)) return 冲突消息(w.settings(), *other);
    // Stored only after the binding is accepted, so a refused key leaves the settings untouched.
    w.settings().setInt(行(a).键, int(k) + 1);
    return std::nullopt;
}

std::optional<std::string> 改手柄键(World& w, Action a, PadButton b) {
    Input* in = 输入(w);
    if (!in || !行(a).手柄键) return std::nullopt;
    应用操作设置(w);
    if (auto other = in->bindings().bindPad(a, b)) return 冲突消息(w.settings(), *other);
    w.settings().setInt(行(a).手柄键, int(b) + 1);
    return std::nullopt;
}

void 恢复默认键位(World& w) {
    for (const 动作行& r : k动作) {
        if (r.键) w.settings().setInt(r.键, 0);
        if (r.手柄键) w.settings().setInt(r.手柄键, 0);
    }
    // Applied at once, so the input has the defaults without waiting for the end of the frame.
    应用操作设置(w);
}

vec2 视角输入(const Settings& s, vec2 raw) {
    auto speed = [&](const char* key) {
        const float v = 设置::读小数(s, key);
        // The speeds are percentages: 150 gives a factor of 1.5, 5 is raised to 10 and gives 0.1,
        // and a non-finite value gives 1.
        return std::isfinite(v) ? std::clamp(v, 10.0f, 300.0f) / 100 : 1.0f;
    };
    const float flip = s.getInt(设置::反转Y轴) == 1 ? -1.0f : 1.0f;
    return {raw.x * speed(设置::水平视角速度), raw.y * speed(设置::竖直视角速度) * flip};
}

std::string 键盘提示(const World& w, std::string_view text) {
    const Input* in = w.subsystem<Input>();
    // Without an input subsystem the prompt keeps its original wording.
    return in ? in->bindings().relabelKeys(text) : std::string(text);
}

std::string 手柄提示(const World& w, std::string_view text) {
    const Input* in = w.subsystem<Input>();
    return in ? in->bindings().relabelPad(text, in->padType) : std::string(text);
}

}  // namespace game

// --- The rebinding button ---------------------------------------------------------------------

void 改键按钮::awake() {
    等待 = false;
    if (auto* b = object()->getComponent<Button>()) b->addListener([this] { 开始等待(); }, this);
}

void 改键按钮::开始等待() {
    等待 = !等待;
    // Remembers the buttons already held, so the press that activated this button is not taken as
    // the new binding.
    if (auto* in = world().subsystem<Input>()) 按下前 = in->padHeld;
}

void 改键按钮::update() {
    World& w = world();
    Input* in = w.subsystem<Input>();
    const auto a = game::动作(动作);
    if (!in || !a) return;
    const Settings& s = w.settings();
    if (等待) {
        std::optional<std::string> refused;
        bool done = false;
        if (!手柄) {
            if (auto k = in->keyPressedThisFrame()) {
                refused = game::改键(w, *a, *k);
                done = true;
            }
        } else {
            // A button counts only if it was up in the last snapshot; when several go down
            // together, the lowest enum value wins.
            for (int b = 0; b < int(PadButton::Count) && !done; ++b)
                if (in->padHeld[size_t(b)] && !按下前[size_t(b)]) {
                    refused = game::改手柄键(w, *a, PadButton(b));
                    done = true;
                }
            // Refreshed every frame, so a button held at the start can be chosen after it is
            // released and pressed again.
            按下前 = in->padHeld;
        }
        // Waiting ends after a refusal too, and the message then names the clash; a successful
        // binding clears it.
        if (done) {
            等待 = false;
            if (消息) 消息->setText(refused ? *refused : "");
        }
    }
    if (!文字) return;
    if (等待) {
        文字->setText(std::string(game::按语言或英文(s, 手柄 ? "Press a button…" : "Press a key…", 手柄 ? "请按一个按钮…" : "请按一个键…")));
        return;
    }
    // The label is read from the live bindings each frame, so a reset or a change made elsewhere
    // shows up without a notification.
    const Bindings& b = in->bindings();
    if (!手柄) {
        const auto k = b.key(*a);
        文字->setText(k ? keyName(*k) : "—");
    } else {
        const auto p = b.pad(*a);
        文字->setText(p ? padButtonLabel(*p, in->padType) : "—");
    }
}

void 恢复默认键位按钮::awake() {
    if (auto* b = object()->getComponent<Button>())
        b->addListener(
            [this] {
                game::恢复默认键位(world());
                if (消息) 消息->setText("");
            },
            this);
}

REGISTER_COMPONENT(改键按钮)
REGISTER_COMPONENT(恢复默认键位按钮)
