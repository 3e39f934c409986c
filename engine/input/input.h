// Input: keys, mouse, named axes and touches as the components read them, fed once per frame
// (in the Input phase) by the sources of the run: scripted input, or the SDL devices.
// Screen positions are pixels with the origin at the bottom left and y up.
#pragma once
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/world.h"
#include "engine/input/bindings.h"
#include "engine/input/input_keys.h"

namespace engine {


enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    vec2 position{0};
    vec2 deltaPosition{0};
};

class Input;

// Sees what the sources feed, as they feed it (the recorder). Positions are bottom-left pixels, as
// the input holds them; an axis is reported only when its value changes.
class InputTap {
public:
    virtual ~InputTap() = default;
    virtual void key(Key k, bool down) = 0;
    virtual void mouseMotion(vec2 pixelsYDown) = 0;
    virtual void pointer(vec2 bottomLeftPixels) = 0;
    virtual void button(int b, bool down) = 0;
    virtual void axis(const std::string& name, float value) = 0;
    virtual void touch(int id, TouchPhase phase, vec2 bottomLeftPixels) = 0;
};

// Something that feeds the input state at the start of each frame.
class InputSource {
public:
    virtual ~InputSource() = default;
    virtual void poll(Input& input) = 0;
};

class Input : public Subsystem {
public:
    Input();
    const char* name() const override { return "input"; }
    void phase(Phase p) override;

    // --- Reading (components) ---
    // Held, or pressed and released inside this frame (which counts as one press).
    bool getKey(Key k) const { return held(keys_[size_t(k)]); }
    bool getKeyDown(Key k) const { return isDown(keys_[size_t(k)]); }
    bool getKeyUp(Key k) const { return isUp(keys_[size_t(k)]); }
    bool anyKeyDown() const;
    // The key bound to the action (nothing bound: never held).
    bool getAction(Action a) const { auto k = bindings_.key(a); return k && getKey(*k); }
    bool getActionDown(Action a) const { auto k = bindings_.key(a); return k && getKeyDown(*k); }
    bool getActionUp(Action a) const { auto k = bindings_.key(a); return k && getKeyUp(*k); }
    // The first key that went down this frame, if any (binding a key by pressing it).
    std::optional<Key> keyPressedThisFrame() const;
    Bindings& bindings() { return bindings_; }
    const Bindings& bindings() const { return bindings_; }
    // "Mouse X"/"Mouse Y" (pixels × 0.1, y up), "Horizontal"/"Vertical" (smoothed), and every
    // gamepad axis or button name ("扳机", "A按键"...; buttons read exactly 1 while held).
    float getAxis(std::string_view name) const;
    // Horizontal and Vertical without smoothing (-1, 0 or 1 from keys, or the stick).
    float getAxisRaw(std::string_view name) const;
    vec2 mousePosition() const { return mousePosition_; }
    bool getMouseButton(int b) const { return held(mouse_[size_t(b)]); }
    bool getMouseButtonDown(int b) const { return isDown(mouse_[size_t(b)]); }
    bool getMouseButtonUp(int b) const { return isUp(mouse_[size_t(b)]); }
    const std::vector<Touch>& touches() const { return touches_; }
    int touchCount() const { return int(touches_.size()); }
    bool cursorVisible() const { return cursorVisible_; }
    bool cursorLocked() const { return cursorLocked_; }
    void setCursorVisible(bool v) { cursorVisible_ = v; }
    void setCursorLocked(bool l) { cursorLocked_ = l; }
    vec2 screenSize() const { return screen_; }
    void setScreenSize(vec2 s) { screen_ = s; }
    // Gamepads: the stick dead zone (0..0.9 of the throw), the connected pad's family, and the
    // pad's physical buttons held this frame (binding a button by pressing it).
    float stickDeadZone = 0.15f;
    PadType padType = PadType::Xbox;
    int padsConnected = 0;
    std::array<bool, size_t(PadButton::Count)> padHeld{};
    // The window mode the game asks for (-1: leave it; 0 windowed; 1 fullscreen), applied by the
    // device source.
    int fullscreenWanted = -1;
    // Counted up by the device source; the game pauses on a change it did not see before.
    int focusLosses = 0, padsLost = 0;
    // Treat the mouse as a finger (to try touch controls on a desktop).
    bool mouseAsTouch = false;

    // --- Feeding (sources) ---
    void attach(World* w) { world_ = w; }
    void addSource(std::unique_ptr<InputSource> s) { sources_.push_back(std::move(s)); }
    // Hears what the sources feed from now on (null: nobody). Not owned.
    void setTap(InputTap* t) { tap_ = t; }
    void setKey(Key k, bool down);
    void addMouseMotion(vec2 pixelsYDown);
    void setMousePosition(vec2 bottomLeftPixels);
    void setMouseButton(int b, bool down);
    // A device axis (gamepad stick or button, scripted axis) that holds its value until changed.
    void setDeviceAxis(const std::string& name, float value);
    void touch(int id, TouchPhase phase, vec2 bottomLeftPixels);

private:
    // Edges carry the frame they show in: fed during the Input phase they show in this frame,
    // fed at any other time (tests, handlers) from the next Input phase on, so no edge is lost.
    struct Button {
        bool held = false;
        int64_t downFrame = -1, upFrame = -1;
    };
    void beginFrame();
    bool moveHeld(Action a, Key arrow) const;
    float moveTarget(Action pos, Action neg, Key pos2, Key neg2) const;
    void press(Button& b, bool down);
    int64_t frame() const;
    int64_t visibleFrame() const;
    bool isDown(const Button& b) const { return b.downFrame == frame(); }
    bool isUp(const Button& b) const { return b.upFrame == frame(); }
    bool held(const Button& b) const { return b.held || (b.downFrame == frame() && b.upFrame > frame()); }
    std::array<Button, size_t(Key::Count)> keys_{};
    std::array<Button, 3> mouse_{};
    vec2 mouseDelta_{0}, pendingMotion_{0}, mousePosition_{0}, screen_{1280, 720};
    std::vector<int64_t> touchFrames_;  // the frame each touch's phase was set for
    bool inInputPhase_ = false;
    InputTap* tapping() const { return polling_ ? tap_ : nullptr; }
    InputTap* tap_ = nullptr;
    bool polling_ = false;  // the sources are feeding (not the touch made from the mouse)
    int64_t ownFrame_ = 0;  // Input phases run so far
    std::map<std::string, float, std::less<>> device_;
    float horizontal_ = 0, vertical_ = 0;
    std::vector<Touch> touches_;
    std::vector<std::unique_ptr<InputSource>> sources_;
    bool cursorVisible_ = true, cursorLocked_ = false;
    World* world_ = nullptr;
    Bindings bindings_;
};

// Scripted input: one event a line, applied at the start of frame round(T / dt).
//   T key NAME down|up     T axis NAME VALUE ("quoted names" may hold spaces)   T mouse DX DY
//   T pointer X Y          T button Left|Right down|up     T touch ID down|move|up X Y
//   T dt SECONDS           (that frame's length, where a recording's frames were not all alike)
// Pointer and touch positions are window pixels from the top left, as in a screenshot; mouse
// motion is in window pixels too (DY positive downward). '#' starts a comment.
class ScriptedInput : public InputSource {
public:
    struct Event {
        uint64_t frame;
        std::string kind;
        std::vector<std::string> args;
        int line;
    };
    // Throws std::runtime_error("FILE:LINE: ...") on a malformed line.
    static std::vector<Event> parse(const std::string& text, const std::string& file, double dt);
    ScriptedInput(std::vector<Event> events, const Time& time) : events_(std::move(events)), time_(time) {}
    void poll(Input& input) override;

private:
    std::vector<Event> events_;
    size_t next_ = 0;
    const Time& time_;
};

}  // namespace engine
