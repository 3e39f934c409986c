// SdlInput: the SDL devices as an input source: keyboard, mouse (relative while the cursor is
// locked), game controllers with hot-plug as named axes, fingers as touches, window events.
#pragma once
#include <SDL.h>

#include <map>

#include "engine/input/input.h"

namespace engine {

class SdlInput final : public InputSource {
public:
    // `window` may be null (tests): positions then use the input's screen size as the window's.
    SdlInput(World& world, SDL_Window* window);
    ~SdlInput() override;
    void poll(Input& input) override;
    // One event into the input state (poll calls it for each pending event).
    void handle(const SDL_Event& e, Input& input);
    // Gamepad state into the named axes (poll calls it after the events).
    void readControllers(Input& input);

    static std::optional<Key> keyFromScancode(SDL_Scancode sc);
    // A stick's raw reading as -1..1, nothing inside the dead zone and the rest stretched to fill.
    static float stickValue(int raw, float deadZone);
    static PadType padTypeOf(int sdlControllerType);
    // The named buttons the game reads, from Input::padHeld through the bindings.
    static void writePadButtons(Input& input);

private:
    vec2 pixelScale(const Input& input) const;  // window points to drawable pixels
    vec2 windowPoints(const Input& input) const;
    int fingerIndex(SDL_FingerID id, bool create);

    World& world_;
    vec2 windowSize() const;    // in window points (mouse coordinates)
    vec2 drawableSize() const;  // in pixels
    SDL_Window* window_;
    std::map<SDL_JoystickID, SDL_GameController*> pads_;
    std::map<SDL_FingerID, int> fingers_;
    int appliedVisible_ = -1, appliedLocked_ = -1, appliedFullscreen_ = -1;
    bool padsSeen_ = false;
};

}  // namespace engine
