// The bot's legs and hands: plays the player in the house by keys and mouse alone (walk to a
// point, follow the navigation mesh to an object, take the stairs, open a door in the way, turn
// the camera onto a thing, press E), reading the world only to decide. Each frame goes through the
// run's own loop; a catch or a chase interrupts whatever it was doing (see Interrupt).
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "game/bot/pad.h"

class 拾取;
class 玩家开关门;

namespace bot {

// One frame's mouse motion that turns `camera` toward `target`; true once within `tolerance`
// degrees. Shared by the bot and the house tests' drivers.
bool aimMouse(engine::vec2& mouse, const engine::Object& camera, engine::vec3 target, float tolerance = 2);

// The house is planned in ordinary metres (tools/house_plan.py) and built this many times larger.
inline constexpr float kHouseScale = 1.7f;
inline float plan(float v) { return v * kHouseScale; }
inline engine::vec3 plan(float x, float y, float z) { return engine::vec3(x, y, z) * kHouseScale; }

// Within the house's walls (the garage and the lift shaft too); the cellars and the sewer below
// count as inside. The mesh runs on out through the front door and the garage door into the yard.
inline bool insideTheHouse(engine::vec3 p) {
    if (p.y < plan(-0.9f)) return true;
    const float x = p.x / kHouseScale, z = p.z / kHouseScale;
    return x > -2.7f && x < 30.2f && z > -0.1f && z < 14.1f;
}

// Thrown out of a step: the run is over (the loop stopped), the player was caught, or a hunter
// chases and the walker should hide first.
struct Interrupt {
    enum Kind { RunOver, Caught, Chased } kind;
};

class Walker {
public:
    // `frame` runs one frame of the run (false once it is over).
    Walker(engine::World& world, Pad& pad, std::function<bool()> frame);
    virtual ~Walker() = default;

    engine::World& world;
    Pad& pad;
    engine::Object* player = nullptr;
    engine::Object* camera = nullptr;
    拾取* pickup = nullptr;
    玩家开关门* doors = nullptr;
    std::string lastFailure;
    // Raise Interrupt::Chased when a hunter chases (off while hiding, and in tests of one thing).
    bool watchHunters = false;
    // Called after every frame (the bot's route log).
    std::function<void()> afterFrame;

    // Waits out the wake-up; false (with lastFailure) when the player never wakes.
    bool awaken(double limit = 30);
    void step();
    // One frame without looking for the player (an ending, a morning coming).
    void tick();
    void runFor(double seconds);
    bool fail(std::string why);

    bool walkTo(float x, float z, float within = 0.5f, double limit = 12, int detours = 3);
    bool openDoorAhead(float x, float z, float reach = 4.5f);
    bool goNear(engine::vec3 target, float within = 2.0f, double limit = 90);
    bool goNearSameStorey(engine::vec3 target, float within, double limit = 90);
    bool pathAvoiding(engine::vec3 target, const std::vector<engine::vec3>& spots, std::vector<engine::vec3>& corners);
    // Storeys by height: −1 basement and cellars, 0 ground floor, 1 upper floor, 2 third floor.
    static int storeyOf(float y);
    bool takeStairs(int dir);
    bool openNearestDoor(float reach, const engine::vec3* towards = nullptr);
    bool sameStorey(engine::vec3 p) const;
    bool approachPoint(engine::vec3 at, float reach, engine::vec3& out, engine::Object* target = nullptr);
    // Turns the camera by mouse motion this frame; true once within `tolerance` degrees.
    bool aimStep(engine::vec3 target, float tolerance = 2);
    bool look(engine::vec3 target);
    static engine::vec3 aimPoint(const engine::Object& o);
    void pressE();
    bool use(engine::Object* o, float within = 2.0f);
    bool useTagged(const char* tag, float within = 2.0f);
    bool useNamed(const char* name, float within = 2.0f);
    bool pickUp(const char* name, bool 拾取::*flag);

    // What the interaction ray meets now, the message line, where the player stands (for reports).
    std::string underCrosshair();
    engine::Object* objectUnderCrosshair();
    std::string message();
    std::string where() const;

    // A hunter chases the player now (and which).
    bool chased() const;
    engine::Object* chaser() const;
    // A hunter has the player in sight now.
    bool seen() const;

private:
    std::function<bool()> frame_;
    void refresh();
};

// A list of named steps run in order; the first that fails stops and names itself.
struct Errand {
    std::string what;
    std::function<bool(Walker&)> run;
};
using Errands = std::vector<Errand>;

// Empty when every step was done; otherwise the step, the reason and where the player stood.
std::string runErrands(Walker& w, const Errands& route);

Errand pickUpStep(const char* name, bool 拾取::*flag);
Errand useTaggedStep(const char* tag, std::function<bool(Walker&)> done);
Errand openDoorStep(const char* name);
Errand screwsStep(const char* tag, int count);

// Marks a hook as running for its scope, so what it drives cannot start it again from inside.
struct Busy {
    bool& b;
    explicit Busy(bool& f) : b(f) { b = true; }
    ~Busy() { b = false; }
};

}  // namespace bot
