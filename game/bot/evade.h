// Getting away from the hunters as a player would: the bot breaks off its errand once a hunter
// sees it or chases it from near (a chaser far off lets the errand go on), runs where she is
// slowest to follow and where the way goes on past (not into a room with one door), hides only
// where it gets in unseen, and comes out once she is far. Everything it does goes through the
// walker's keys and mouse; it only reads the world to decide.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "game/bot/walker.h"

namespace engine {
class Camera;
}

namespace bot {

// A hunter present in the house, as the bot reads her.
struct Hunter {
    engine::Object* body = nullptr;
    engine::Camera* eye = nullptr;
    engine::Object* playerCamera = nullptr;  // what her sight test aims at
    engine::Object* goal = nullptr;          // where she walks (null: unknown)
    float range2 = 0;                        // her squared sight range
    float speed = 3;                         // her chase speed
    bool chasing = false, sees = false;
};

std::vector<Hunter> huntersIn(engine::World& world);

class Evader {
public:
    Evader(Walker& w, std::function<void(const std::string&)> note);

    // Between frames (the walker's afterFrame): breaks off whatever the walker does with
    // Interrupt::Chased once a hunter sees the player or chases him from near. Off while it is
    // not armed and while evade() runs.
    void watch();
    bool armed = false;

    // Away from every hunter (out of her line, away, or hidden) until none is a danger; returns
    // then, or after `limit` seconds of game time.
    void evade(double limit = 150);

    // What watch() would break off for now ("" when nothing).
    std::string danger();

private:
    struct Spot {
        engine::vec3 at;
        float mine = 0, hers = 0;  // path lengths from the player and from her
        bool outOfLine = false;    // no clear line from her eye
        float score = -1e9f;
        float least = 0;           // the least floor between them on the way
        engine::vec3 herThen{0};  // where she stands when he gets there
    };
    Walker& w_;
    std::function<void(const std::string&)> note_;
    bool busy_ = false;
    int frame_ = 0;

    const Hunter* primary(const std::vector<Hunter>& hs) const;
    bool chasesNear(const Hunter& h);
    bool lineFrom(const Hunter& h, engine::vec3 to) const;
    float pathLength(engine::vec3 a, engine::vec3 b, std::vector<engine::vec3>* corners = nullptr) const;
    float pursuit(const std::vector<engine::vec3>& path, const Hunter& h, engine::vec3 her, engine::vec3* herAtEnd, float* arrival) const;
    bool flee(const Hunter& h);
    bool tryHide(const Hunter& h);
    void waitHidden();
    std::vector<Spot> spots(const Hunter& h);
};

}  // namespace bot
