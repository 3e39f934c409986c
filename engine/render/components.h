// Camera, MeshRenderer (with Material), Light, PostProcessVolume (with PostProcessProfile), and the
// enums and setting structs they configure in scene files.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"
#include "engine/render/mesh.h"

namespace engine {

class World;
class Renderer;
struct Texture;

// --- Materials --------------------------------------------------------------------------------

// Procedural surfaces are drawn in the shader from world-space coordinates, so a wall of any size
// keeps its planks and tiles at their real size.
enum class SurfaceKind { Plain, Wood, Plaster, Wallpaper, Tiles, Stone, Metal, Fabric, Grass, Water };
template <> struct EnumNames<SurfaceKind> {
    static const std::vector<std::pair<int, const char*>>& get();
};

struct NamedColor {
    std::string name;
    Color color{1};
    STRUCT_FIELDS(name, color)
};

struct Material {
    Color color{1};
    SurfaceKind surface = SurfaceKind::Plain;
    float metallic = 0;
    float glossiness = 0.2f;
    Color emission{0, 0, 0, 1};
    bool transparent = false;  // alpha blending, drawn after the opaque geometry
    std::string texture;       // a named texture (assets/textures/NAME.png or one registered at run time); empty = none
    float tiling = 1;          // scale of the surface pattern (2 = twice as fine)
    std::vector<NamedColor> colors;  // named colour properties ("_watercolor"...)
    // A texture given at run time (a picture loaded from a file); wins over `texture`.
    std::shared_ptr<Texture> image;
    STRUCT_FIELDS(color, surface, metallic, glossiness, emission, transparent, texture, tiling, colors)

    // "_Color" and "_EmissionColor" are the main and emission colours; any other name is a
    // named property (absent reads give black, as an unset property does).
    void setColor(const std::string& name, Color c);
    Color getColor(const std::string& name) const;
    bool hasColor(const std::string& name) const;
};

// --- Camera -----------------------------------------------------------------------------------

enum class CameraClear { Sky, Color, Depth };
template <> struct EnumNames<CameraClear> {
    static const std::vector<std::pair<int, const char*>>& get();
};

// Cameras that draw this frame, lowest depth first (the later one of equal depths after the
// earlier); cameras hidden under a later full-screen one are left out. The last one shows.
std::vector<Camera*> drawingCameras(World& world);

struct Ray {
    vec3 origin{0};
    vec3 direction{0, 0, 1};
};

class Camera : public Component {
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClip = 0.05f, farClip = 300;
    float depth = 0;         // higher draws later, over lower ones
    // A camera that only projects (the hunters' eyes) never draws and never takes the screen.
    bool renders = true;
    vec4 viewport{0, 0, 1, 1};  // x, y, width, height as fractions of the screen, from the bottom left
    bool orthographic = false;
    float orthographicSize = 5;  // half the view's height in world units
    CameraClear clear = CameraClear::Sky;
    Color clearColor{0, 0, 0, 1};
    FIELDS(Camera, fieldOfView, nearClip, farClip, depth, renders, viewport, orthographic, orthographicSize, clear, clearColor)

    // The enabled camera on an object tagged "MainCamera", else the camera showing on screen.
    static Camera* main(World& world);

    // x, y across this camera's view in 0..1 (bottom left 0, 0); z the distance in front.
    vec3 worldToViewportPoint(vec3 world) const;
    // Bottom-left screen pixels (x, y) with z the distance in front.
    vec3 worldToScreenPoint(vec3 world) const;
    Ray screenPointToRay(vec2 bottomLeftPixels) const;
    Ray viewportPointToRay(vec2 viewportPoint) const;

    mat4 projectionMatrix() const;
    void setProjectionOverride(const mat4& m) { projectionOverride_ = m; }
    void resetProjectionMatrix() { projectionOverride_.reset(); }
    // World to GL eye space (right-handed, looking down -z), as a shader expects.
    mat4 worldToCameraMatrix() const;
    void setWorldToCameraOverride(const mat4& m) { viewOverride_ = m; }
    void resetWorldToCameraMatrix() { viewOverride_.reset(); }
    // The mirror view draws with projection × scale(-1, 1, 1), which turns every triangle around.
    void setInvertCulling(bool invert) { invertCulling_ = invert; }
    bool invertCulling() const { return invertCulling_; }

    float aspect() const;
    vec2 pixelSize() const;  // this camera's view in screen pixels
    void dumpState(nlohmann::json& out) const override;

private:
    std::optional<mat4> projectionOverride_, viewOverride_;
    bool invertCulling_ = false;
};

// --- Mesh renderer ----------------------------------------------------------------------------

class MeshRenderer : public Component {
public:
    static constexpr const char* kTypeName = "MeshRenderer";
    const char* typeName() const override { return kTypeName; }
    // Listed by hand: the material's field shares its name with the editing method.
    void reflectFields(FieldVisitor& v) override {
        Base::reflectFields(v);
        v.visit("mesh", mesh);
        v.visit("steps", steps);
        v.visit("material", material_);
        v.visit("castShadows", castShadows);
    }

    MeshShape mesh = MeshShape::Box;
    int steps = 8;  // stairs only
    bool castShadows = true;
    // Geometry made at run time (a furniture model's part) drawn instead of `mesh`: full detail
    // first, then coarser levels for farther away. Not a field; a model component sets it.
    std::vector<std::shared_ptr<const MeshData>> customMesh;

    // This renderer's own material: edits never reach other renderers.
    Material& material() { return material_; }
    const Material& material() const { return material_; }
    void setTexture(std::shared_ptr<Texture> t);  // null clears it
    void setTexture(const std::string& name);

    void afterClone(const Component& original) override;
    void dumpState(nlohmann::json& out) const override;

private:
    Material material_;
};

// --- Light ------------------------------------------------------------------------------------

enum class LightType { Directional, Point, Spot };
template <> struct EnumNames<LightType> {
    static const std::vector<std::pair<int, const char*>>& get();
};

class Light : public Component {
public:
    static constexpr const char* kTypeName = "Light";
    const char* typeName() const override { return kTypeName; }
    // Listed by hand: scene files spell the kind "lightType", as "type" names the component.
    void reflectFields(FieldVisitor& v) override {
        Base::reflectFields(v);
        v.visit("lightType", type);
        v.visit("color", color);
        v.visit("intensity", intensity);
        v.visit("range", range);
        v.visit("spotAngle", spotAngle);
        v.visit("shadows", shadows);
    }

    LightType type = LightType::Point;
    Color color{1};
    float intensity = 1;
    float range = 10;
    float spotAngle = 30;  // full cone angle, degrees
    // The carried light: the one spot light with a shadow map (the nearest if several ask).
    bool shadows = false;
};

// --- Post-processing --------------------------------------------------------------------------

struct ColorGrading {
    bool enabled = true;
    Color colorFilter{1};
    float saturation = 0, contrast = 0;    // -100..100
    float temperature = 0, tint = 0;       // -100..100
    float postExposure = 0;                // stops
    STRUCT_FIELDS(enabled, colorFilter, saturation, contrast, temperature, tint, postExposure)
};
struct Bloom {
    bool enabled = true;
    float intensity = 1, threshold = 1;
    STRUCT_FIELDS(enabled, intensity, threshold)
};
struct AmbientOcclusion {
    bool enabled = true;
    float intensity = 1, radius = 0.4f;
    STRUCT_FIELDS(enabled, intensity, radius)
};
struct MotionBlur {
    bool enabled = true;
    float shutterAngle = 180;
    STRUCT_FIELDS(enabled, shutterAngle)
};
struct ChromaticAberration {
    bool enabled = true;
    float intensity = 0;  // 0..1
    STRUCT_FIELDS(enabled, intensity)
};
struct Vignette {
    bool enabled = true;
    float intensity = 0.45f;
    STRUCT_FIELDS(enabled, intensity)
};
struct Grain {
    bool enabled = true;
    float intensity = 0.25f;
    STRUCT_FIELDS(enabled, intensity)
};

// Each setting is present or absent; code touches only what the profile holds.
struct PostProcessProfile {
    bool hasColorGrading = false, hasBloom = false, hasAmbientOcclusion = false, hasMotionBlur = false,
         hasChromaticAberration = false, hasVignette = false, hasGrain = false;
    ColorGrading colorGrading;
    Bloom bloom;
    AmbientOcclusion ambientOcclusion;
    MotionBlur motionBlur;
    ChromaticAberration chromaticAberration;
    Vignette vignette;
    Grain grain;
    STRUCT_FIELDS(hasColorGrading, colorGrading, hasBloom, bloom, hasAmbientOcclusion, ambientOcclusion, hasMotionBlur, motionBlur,
                  hasChromaticAberration, chromaticAberration, hasVignette, vignette, hasGrain, grain)

    // The setting if the profile holds it, else null.
    template <class T> T* tryGet();
};

class PostProcessVolume : public Component {
public:
    // A global volume applies everywhere; a local one while the showing camera is inside the
    // object's unit box (scaled and turned with it).
    bool isGlobal = true;
    float priority = 0;  // higher wins, setting by setting
    PostProcessProfile profile;
    FIELDS(PostProcessVolume, isGlobal, priority, profile)
};

template <class T> T* PostProcessProfile::tryGet() {
    if constexpr (std::is_same_v<T, ColorGrading>) return hasColorGrading ? &colorGrading : nullptr;
    else if constexpr (std::is_same_v<T, Bloom>) return hasBloom ? &bloom : nullptr;
    else if constexpr (std::is_same_v<T, AmbientOcclusion>) return hasAmbientOcclusion ? &ambientOcclusion : nullptr;
    else if constexpr (std::is_same_v<T, MotionBlur>) return hasMotionBlur ? &motionBlur : nullptr;
    else if constexpr (std::is_same_v<T, ChromaticAberration>) return hasChromaticAberration ? &chromaticAberration : nullptr;
    else if constexpr (std::is_same_v<T, Vignette>) return hasVignette ? &vignette : nullptr;
    else if constexpr (std::is_same_v<T, Grain>) return hasGrain ? &grain : nullptr;
    else static_assert(sizeof(T) == 0, "not a post-processing setting");
}

}  // namespace engine
