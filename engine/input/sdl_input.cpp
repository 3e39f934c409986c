// SdlInput: SDL events and game controllers into engine::Input.
#include "engine/input/sdl_input.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace engine {

namespace {
// Turns SDL events and controller state into the key, mouse, touch and named axis calls of Input.
// On each poll the cursor and window wishes of the game go out to SDL first, then the pending
// events pass through handle, and last the open pads are read. That order lets a pad plugged in or
// pulled out this frame be opened or closed before its sticks are read. Pads and fingers live in
// maps that the events fill and empty. PadButton numbers are cast straight to SDL's button
// numbers, so the two enums must keep the same order.
static_assert(int(PadButton::DPadRight) == SDL_CONTROLLER_BUTTON_DPAD_RIGHT && int(PadButton::A) == SDL_CONTROLLER_BUTTON_A &&
              int(PadButton::LeftShoulder) == SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
}  // namespace

// The lower limit of 0.1 on 1 - deadZone keeps the division sound. With a dead zone of 0.15, a raw
// 16384 is about 0.5 and gives (0.5 - 0.15) / 0.85, about 0.41, so the value climbs from 0 at the
// edge of the zone without a jump.
float SdlInput::stickValue(int raw, float deadZone) {
    deadZone = std::clamp(deadZone, 0.0f, 0.9f);
    // A raw -32768 would come out just below -1, hence the clamp.
    const float v = std::clamp(float(raw) / 32767.0f, -1.0f, 1.0f);
    if (std::abs(v) < deadZone) return 0;
    return std::copysign((std::abs(v) - deadZone) / (1 - deadZone), v);
}

PadType SdlInput::padTypeOf(int sdlControllerType) {
    switch (sdlControllerType) {
    case SDL_CONTROLLER_TYPE_PS3:
    case SDL_CONTROLLER_TYPE_PS4:
    case SDL_CONTROLLER_TYPE_PS5: return PadType::PlayStation;
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_PRO:
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_LEFT:
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_RIGHT:
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_PAIR: return PadType::Nintendo;
    default: return PadType::Xbox;
    }
}

SdlInput::SdlInput(World& world, SDL_Window* window) : world_(world), window_(window) {}

vec2 SdlInput::windowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {float(w), float(h)};
}

// On high-density displays this is larger than windowSize. Both need a window, so callers test
// window_ first.
vec2 SdlInput::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {float(w), float(h)};
}

// Closes the pads that handle opened and that were not unplugged since. The window is left to its
// owner.
SdlInput::~SdlInput() {
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
}

std::optional<Key> SdlInput::keyFromScancode(SDL_Scancode sc) {
    // Scancodes: the keys' places, so W/A/S/D stay under the left hand on any layout.
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return Key(int(Key::A) + (sc - SDL_SCANCODE_A));
    // SDL puts 0 after 9 while Key puts Num0 before Num1, so the run covers 1 to 9 and 0 has its
    // own case below.
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return Key(int(Key::Num1) + (sc - SDL_SCANCODE_1));
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return Key(int(Key::F1) + (sc - SDL_SCANCODE_F1));
    switch (sc) {
    case SDL_SCANCODE_0: return Key::Num0;
    case SDL_SCANCODE_SPACE: return Key::Space;
    case SDL_SCANCODE_ESCAPE: return Key::Escape;
    case SDL_SCANCODE_RETURN: return Key::Return;
    case SDL_SCANCODE_KP_ENTER: return Key::Return;
    case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
    case SDL_SCANCODE_LCTRL: return Key::LeftCtrl;
    case SDL_SCANCODE_TAB: return Key::Tab;
    case SDL_SCANCODE_UP: return Key::Up;
    case SDL_SCANCODE_DOWN: return Key::Down;
    case SDL_SCANCODE_LEFT: return Key::Left;
    case SDL_SCANCODE_RIGHT: return Key::Right;
    default: return std::nullopt;
    }
}

vec2 SdlInput::windowPoints(const Input& input) const { return window_ ? windowSize() : input.screenSize(); }

vec2 SdlInput::pixelScale(const Input& input) const {
    if (!window_) return vec2(1);
    const vec2 pts = windowSize(), px = drawableSize();
    // A window without area would make the division below meaningless, so the scale falls back to
    // 1. Otherwise a 1280 point wide window with 2560 pixels gives 2.
    if (pts.x < 1 || pts.y < 1) return vec2(1);
    return px / pts;
}

// Without create an unknown finger gives -1, so a motion or release whose press was not seen
// starts no touch.
int SdlInput::fingerIndex(SDL_FingerID id, bool create) {
    if (auto it = fingers_.find(id); it != fingers_.end()) return it->second;
    if (!create) return -1;
    // The lowest number no finger holds, as phones number their touches.
    int n = 0;
    // With numbers 0 and 2 held, n stops at 1. The break comes before the ++n, so n is still the
    // free number.
    for (bool taken = true; taken; ++n) {
        taken = std::any_of(fingers_.begin(), fingers_.end(), [&](auto& f) { return f.second == n; });
        if (!taken) break;
    }
    fingers_[id] = n;
    return n;
}

void SdlInput::handle(const SDL_Event& e, Input& input) {
    switch (e.type) {
    case SDL_QUIT: world_.system().quitRequested = true; break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // SDL sends further key-downs while a key is held; only the real press is passed on.
        if (e.key.repeat) break;
        if (auto k = keyFromScancode(e.key.keysym.scancode)) {
            input.setKey(*k, e.type == SDL_KEYDOWN);
            logDebug("key ", keyName(*k), e.type == SDL_KEYDOWN ? " down" : " up");
        }
        break;
    case SDL_MOUSEMOTION: {
        const vec2 s = pixelScale(input);
        // Motion keeps SDL's downward y, as addMouseMotion expects, unlike the position below.
        input.addMouseMotion(vec2(float(e.motion.xrel), float(e.motion.yrel)) * s);
        const vec2 pts = windowPoints(input);
        // The flip happens in window points, before the scaling to pixels: y 100 in a 720 point
        // high window at scale 2 becomes (720 - 100) * 2 = 1240.
        input.setMousePosition(vec2(float(e.motion.x), pts.y - float(e.motion.y)) * s);
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        // Input holds three mouse buttons, so extra ones map to -1 and are dropped.
        const int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : e.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
        if (b >= 0) input.setMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN);
        break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        const int id = fingerIndex(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
        if (id < 0) break;
        const vec2 size = window_ ? drawableSize() : input.screenSize();
        // SDL gives finger positions as 0..1 fractions from the top left, so they scale by pixels
        // directly and need no pixelScale.
        const vec2 pos(e.tfinger.x * size.x, (1 - e.tfinger.y) * size.y);
        const TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began : e.type == SDL_FINGERUP ? TouchPhase::Ended : TouchPhase::Moved;
        input.touch(id, phase, pos);
        // Freed after the Ended touch is fed, so the number can go to the next finger.
        if (e.type == SDL_FINGERUP) fingers_.erase(e.tfinger.fingerId);
        break;
    }
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && window_) input.setScreenSize(drawableSize());
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ++input.focusLosses;
        break;
    case SDL_CONTROLLERDEVICEADDED:
        if (SDL_IsGameController(e.cdevice.which)) {
            if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
                // An added event carries a device index, a removed event an instance id. Keying by
                // instance id is what lets the removal below find its pad.
                pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
                // The pad connected last decides the family; a removal leaves it as it is.
                input.padType = padTypeOf(int(SDL_GameControllerGetType(pad)));
                input.padsConnected = int(pads_.size());
                logInfo("game controller connected: ", SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "?");
            }
        }
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        if (auto it = pads_.find(e.cdevice.which); it != pads_.end()) {
            SDL_GameControllerClose(it->second);
            pads_.erase(it);
            input.padsConnected = int(pads_.size());
            ++input.padsLost;
            logInfo("game controller disconnected");
        }
        break;
    default: break;
    }
}

void SdlInput::readControllers(Input& input) {
    // Until a pad has been seen no axis is written, so values other sources set under the same
    // names are not overwritten with zeros.
    if (pads_.empty() && !padsSeen_) return;
    // With several pads, the strongest push on each axis wins and any held button counts.
    float lx = 0, ly = 0, rx = 0, ry = 0, lt = 0, rt = 0;
    auto strongest = [](float& acc, float v) { if (std::abs(v) > std::abs(acc)) acc = v; };
    const float dz = input.stickDeadZone;
    auto axis = [](SDL_GameController* pad, SDL_GameControllerAxis a) { return int(SDL_GameControllerGetAxis(pad, a)); };
    // Cleared first because the loop below only ever adds held buttons.
    input.padHeld.fill(false);
    for (auto& [id, pad] : pads_) {
        strongest(lx, stickValue(axis(pad, SDL_CONTROLLER_AXIS_LEFTX), dz));
        // SDL's stick y grows downward; the minus makes up positive.
        strongest(ly, -stickValue(axis(pad, SDL_CONTROLLER_AXIS_LEFTY), dz));
        strongest(rx, stickValue(axis(pad, SDL_CONTROLLER_AXIS_RIGHTX), dz));
        strongest(ry, -stickValue(axis(pad, SDL_CONTROLLER_AXIS_RIGHTY), dz));
        lt = std::max(lt, std::clamp(float(axis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT)) / 32767.0f, 0.0f, 1.0f));
        rt = std::max(rt, std::clamp(float(axis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT)) / 32767.0f, 0.0f, 1.0f));
        for (int b = 0; b < int(PadButton::Count); ++b)
            input.padHeld[size_t(b)] = input.padHeld[size_t(b)] || SDL_GameControllerGetButton(pad, SDL_GameControllerButton(b));
    }
    input.setDeviceAxis("Horizontal", lx);
    input.setDeviceAxis("Vertical", ly);
    input.setDeviceAxis("RightStickX", rx);
    input.setDeviceAxis("RightStickY", ry);
    // Both triggers share one axis: left alone gives up to 1, right alone down to -1, and both
    // fully pressed cancel to 0.
    input.setDeviceAxis("扳机", lt - rt);
    writePadButtons(input);
    // After the last pad goes, the zeros above were written once; nothing more to do.
    padsSeen_ = !pads_.empty();
}

void SdlInput::writePadButtons(Input& input) {
    // The game reads each button by its name; the bindings say which physical button that is.
    for (int a = 0; a < int(Action::Count); ++a) {
        const ActionInfo& info = actionInfo(Action(a));
        if (!info.padAxis) continue;
        const auto b = input.bindings().pad(Action(a));
        // An unbound action is written as 0 too, so an axis does not stay at 1 after its binding
        // is removed.
        input.setDeviceAxis(info.padAxis, b && input.padHeld[size_t(*b)] ? 1.0f : 0.0f);
    }
}

void SdlInput::poll(Input& input) {
    // The cursor follows what the game asked for last frame.
    const int visible = input.cursorVisible() ? 1 : 0, locked = input.cursorLocked() ? 1 : 0;
    // The applied values start at -1, which matches neither 0 nor 1, so the first poll sets both
    // cursor states. Later polls call SDL only on a change.
    if (locked != appliedLocked_) {
        SDL_SetRelativeMouseMode(locked ? SDL_TRUE : SDL_FALSE);
        appliedLocked_ = locked;
    }
    if (visible != appliedVisible_) {
        SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
        appliedVisible_ = visible;
    }
    if (window_ && input.fullscreenWanted >= 0 && input.fullscreenWanted != appliedFullscreen_) {
        SDL_SetWindowFullscreen(window_, input.fullscreenWanted ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        appliedFullscreen_ = input.fullscreenWanted;
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e, input);
    readControllers(input);
}

}  // namespace engine
