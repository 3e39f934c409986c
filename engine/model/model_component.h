// Model: draws a furniture model in place of its object's own primitive. The object keeps its
// name, tag and colliders (what the rules test); only what is drawn changes.
#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/reflect.h"
#include "engine/model/model.h"

namespace engine {

class Model : public Component {
public:
    AssetRef<ModelMesh> model;   // "<catalogue>/<model id>"
    vec3 size{0};                // metres; zero fits the model into the object's own box
    bool stretch = false;        // fill the box exactly instead of keeping the model's proportions
    float yaw = 0;               // turns the model in its box (multiples of 90 keep the fit exact)
    float wear = 0.5f;           // 0 as the catalogue made it; 1 dark, dusty and grey with age
    // "hull": a convex collider round the model from its hull point set (what the player bumps
    // into); "box": a box round the drawn model; empty: the object's own colliders only.
    std::string collider;
    FIELDS(Model, model, size, stretch, yaw, wear, collider)

    void awake() override;

    static constexpr const char* kPartName = "·模型";

private:
    // The collider `collider` asks for, round the model as drawn at `at`, turned by `turn`, scaled by `local`.
    void addCollider(vec3 at, quat turn, vec3 local);
};

// The colour a part shows after `wear` years of a dark house.
Color wornColour(Color c, float wear);

}  // namespace engine
