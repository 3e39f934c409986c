// ParticleSystem: an emitter simulated in the animation step with the world's seeded random
// source; the renderer draws particles() (world positions, colours, sizes).
//
// Scene file: {"type": "ParticleSystem", "rate": 20, "lifetime": 2, "startSpeed": 1, "startSize": 0.3,
//              "startColor": [1, 1, 1, 0.6], "endColor": [1, 1, 1, 0], "gravity": -0.1,
//              "coneAngle": 15, "radius": 0.2, "maxParticles": 200, "looping": true, "duration": 5,
//              "burst": 0, "playOnAwake": true, "trailEmission": [0, 0, 0, 1]}
// The cone opens around the object's up axis (smoke rises from a template placed without a
// rotation); "radius" is the emitting disc, "gravity" scales the world's -9.81 m/s² (negative
// rises). "burst" particles leave at once when it starts. Non-looping systems emit for "duration"
// seconds. isPlaying() holds from play() until stop(), or for a non-looping system until it has
// emitted for its duration and its last particle is gone. stop() ends emission; the particles
// already out live on (clear() removes them).
#pragma once
#include <vector>

#include "engine/anim/animation_system.h"

namespace engine {

struct Particle {
    vec3 position{0};
    vec3 velocity{0};
    Color color{1};
    float size = 1;
    float age = 0, lifetime = 1;
};

class ParticleSystem : public Animated {
public:
    bool playOnAwake = true;
    bool looping = true;
    float duration = 5;
    float rate = 10;       // particles per second
    int burst = 0;
    float lifetime = 2;
    float startSpeed = 1;
    float startSize = 0.25f;
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 0};
    float endSize = -1;    // negative: keeps startSize
    float gravity = 0;
    float coneAngle = 25;  // degrees from the axis
    float radius = 0.1f;
    int maxParticles = 500;
    Color trailEmission{0, 0, 0, 1};
    FIELDS(ParticleSystem, playOnAwake, looping, duration, rate, burst, lifetime, startSpeed, startSize, startColor, endColor,
           endSize, gravity, coneAngle, radius, maxParticles, trailEmission)
    OPERATIONS(play, stop)

    void play();
    void stop();
    void clear() { particles_.clear(); }
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    const std::vector<Particle>& particles() const { return particles_; }

    void onEnable() override;
    void onDisable() override;
    void dumpState(nlohmann::json& out) const override;
    Pass pass() const override { return Pass::Particles; }
    void animate(float dt) override;

private:
    void emit(int count);
    std::vector<Particle> particles_;
    bool playing_ = false, emitting_ = false;
    float elapsed_ = 0, pending_ = 0;
    int burstDue_ = 0;
};

}  // namespace engine
