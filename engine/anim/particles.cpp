// ParticleSystem: emission, motion, colour and size over life.
#include "engine/anim/particles.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/object.h"

namespace engine {

// Simulates an emitter's particles on the CPU. animate first ages and moves the living particles,
// then emits new ones, so a new particle is seen once at age zero. play resets the clock, the
// fraction carried over and the burst; playing_ outlasts emitting_ until a non-looping system has
// lost its last particle.
REGISTER_COMPONENT(ParticleSystem)

void ParticleSystem::play() {
    playing_ = true;
    emitting_ = true;
    elapsed_ = 0;
    pending_ = 0;
    burstDue_ = burst;
}

void ParticleSystem::stop() {
    playing_ = false;
    emitting_ = false;
}

void ParticleSystem::onEnable() {
    joinAnimation();
    if (playOnAwake) {
        clear();
        play();
    }
}

void ParticleSystem::onDisable() {
    leaveAnimation();
    stop();
    clear();
}

void ParticleSystem::emit(int count) {
    Object& o = *object();
    Random& rnd = world().random();
    const vec3 origin = o.position();
    const quat rot = o.rotation();
    const float maxTilt = glm::radians(std::clamp(coneAngle, 0.f, 180.f));
    for (int i = 0; i < count && int(particles_.size()) < maxParticles; ++i) {
        // A point on the disc and a direction inside the cone, both around the local up axis.
        const float a = rnd.range(0.f, 6.2831853f);
        // The square root spreads points evenly over the disc: a quarter of the draws fall within
        // half the radius, which holds a quarter of the area.
        const float r = radius * std::sqrt(rnd.value());
        const float tilt = maxTilt * std::sqrt(rnd.value());
        const float b = rnd.range(0.f, 6.2831853f);
        const vec3 localPos(r * std::cos(a), 0, r * std::sin(a));
        const vec3 localDir(std::sin(tilt) * std::cos(b), std::cos(tilt), std::sin(tilt) * std::sin(b));
        Particle p;
        p.position = origin + rot * localPos;
        p.velocity = rot * localDir * startSpeed;
        p.color = startColor;
        p.size = startSize;
        p.lifetime = std::max(lifetime, 1e-3f);
        particles_.push_back(p);
    }
}

void ParticleSystem::animate(float dt) {
    if (dt <= 0) return;
    // Age and move what is out.
    const float endSz = endSize < 0 ? startSize : endSize;
    const vec3 g(0, -9.81f * gravity, 0);
    size_t keep = 0;
    for (auto& p : particles_) {
        p.age += dt;
        if (p.age >= p.lifetime) continue;
        p.velocity += g * dt;
        p.position += p.velocity * dt;
        const float f = p.age / p.lifetime;
        p.color = startColor + (endColor - startColor) * f;
        p.size = startSize + (endSz - startSize) * f;
        // Survivors move forward in the same array; keep never passes the particle being read.
        particles_[keep++] = p;
    }
    particles_.resize(keep);

    if (emitting_) {
        if (burstDue_ > 0) {
            emit(burstDue_);
            burstDue_ = 0;
        }
        float span = dt;
        // The last step counts only the time left: with duration 5, elapsed 4.9 and dt 0.25, about
        // 0.1 seconds emit.
        if (!looping) span = std::clamp(duration - elapsed_, 0.f, dt);
        pending_ += rate * span;
        const int n = int(pending_);
        // The fraction carries over to the next frame: rate 10 at dt 0.25 gives 2.5, so 2 leave
        // now and 3 next time.
        pending_ -= float(n);
        emit(n);
        elapsed_ += dt;
        if (!looping && elapsed_ >= duration) emitting_ = false;
    }
    if (playing_ && !emitting_ && !looping && particles_.empty()) playing_ = false;
}

void ParticleSystem::dumpState(nlohmann::json& out) const {
    out["playing"] = playing_;
    out["emitting"] = emitting_;
    out["particles"] = particles_.size();
}

}  // namespace engine
