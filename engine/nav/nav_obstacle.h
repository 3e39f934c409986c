// NavMeshObstacle: a box on its object that, while carving, cuts a hole into the navigation mesh.
#pragma once
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Navigation;

class NavMeshObstacle : public Component {
public:
    vec3 center{0};   // in the object's space
    vec3 size{1};     // in the object's space: the object's scale sizes it
    bool carving = false;
    FIELDS(NavMeshObstacle, center, size, carving)

    bool isCarving() const { return carving; }
    void setCarving(bool c) { carving = c; }
    // True once the mesh shows this obstacle's current shape (carving) or its absence.
    bool applied() const { return applied_; }

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void dumpState(nlohmann::json& out) const override;

private:
    friend class Navigation;
    Navigation* nav_ = nullptr;
    // The shape the tile cache holds (ref 0: none).
    unsigned int ref_ = 0;
    bool oriented_ = false;
    vec3 shapeMin_{0}, shapeMax_{0};   // an axis-aligned box, or centre and half extents
    float yaw_ = 0;
    // The shape last seen, to tell a moving obstacle from a resting one.
    bool seenOriented_ = false;
    vec3 seenMin_{0}, seenMax_{0};
    float seenYaw_ = 0;
    bool applied_ = false;
    // The same shape, grown to the player's radius, in the player's mesh (0: none).
    unsigned int playerRef_ = 0;
    vec3 playerMin_{0}, playerMax_{0};
};

}  // namespace engine
