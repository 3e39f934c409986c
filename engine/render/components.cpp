// Camera projection and picking, materials, mesh renderers; their scene registrations.
#include "engine/render/components.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"

namespace engine {

// This table and the two below pair enumerator values with the names used for them. Each is built
// on its first call and handed out by reference from then on. An enumerator added to the enum
// needs an entry here as well, since nothing derives the list from the enum.
const std::vector<std::pair<int, const char*>>& EnumNames<SurfaceKind>::get() {
    static const std::vector<std::pair<int, const char*>> v{
        {int(SurfaceKind::Plain), "plain"},   {int(SurfaceKind::Wood), "wood"},     {int(SurfaceKind::Plaster), "plaster"},
        {int(SurfaceKind::Wallpaper), "wallpaper"}, {int(SurfaceKind::Tiles), "tiles"}, {int(SurfaceKind::Stone), "stone"},
        {int(SurfaceKind::Metal), "metal"},   {int(SurfaceKind::Fabric), "fabric"}, {int(SurfaceKind::Grass), "grass"},
        {int(SurfaceKind::Water), "water"}};
    return v;
}
const std::vector<std::pair<int, const char*>>& EnumNames<CameraClear>::get() {
    static const std::vector<std::pair<int, const char*>> v{
        {int(CameraClear::Sky), "sky"}, {int(CameraClear::Color), "color"}, {int(CameraClear::Depth), "depth"}};
    return v;
}
const std::vector<std::pair<int, const char*>>& EnumNames<LightType>::get() {
    static const std::vector<std::pair<int, const char*>> v{
        {int(LightType::Directional), "directional"}, {int(LightType::Point), "point"}, {int(LightType::Spot), "spot"}};
    return v;
}

// --- Material ---------------------------------------------------------------------------------

void Material::setColor(const std::string& name, Color c) {
    // The two built-in names must be caught before the list is searched: drawItems reads their
    // fields, so an entry in the list under "_Color" would change nothing on screen.
    if (name == "_Color") { color = c; return; }
    if (name == "_EmissionColor") { emission = c; return; }
    for (auto& nc : colors)
        if (nc.name == name) { nc.color = c; return; }
    // Reached only when no entry has this name, so setColor itself adds no duplicates.
    colors.push_back({name, c});
}

Color Material::getColor(const std::string& name) const {
    if (name == "_Color") return color;
    if (name == "_EmissionColor") return emission;
    for (auto& nc : colors)
        if (nc.name == name) return nc.color;
    // The alpha is zero too, but a stored colour may hold the same value. Ask hasColor first when
    // the difference matters, as the water tint in drawItems does.
    return Color(0, 0, 0, 0);
}

bool Material::hasColor(const std::string& name) const {
    if (name == "_Color" || name == "_EmissionColor") return true;
    return std::any_of(colors.begin(), colors.end(), [&](const NamedColor& c) { return c.name == name; });
}

// --- Camera -----------------------------------------------------------------------------------

std::vector<Camera*> drawingCameras(World& world) {
    std::vector<Camera*> cams;
    for (Camera* c : world.findComponents<Camera>())
        if (c->enabled() && c->renders) cams.push_back(c);
    // The sort is stable so that cameras of equal depth keep the order findComponents gave them.
    std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    // Whatever a later full-screen camera clears over is never seen.
    for (size_t i = cams.size(); i-- > 1;) {
        // Index 0 is not tested, as nothing lies under it. With A (sky), B (sky) and C (depth
        // only), all full-screen, C is passed over because it keeps the colours below it, B hides
        // A, and B and C remain.
        if (cams[i]->viewport == vec4(0, 0, 1, 1) && cams[i]->clear != CameraClear::Depth) {
            cams.erase(cams.begin(), cams.begin() + ptrdiff_t(i));
            break;
        }
    }
    return cams;
}

// The tagged search does not look at `renders`, so a tagged camera that only projects can be
// returned. The fallback is the last camera drawn, or null when none draws.
Camera* Camera::main(World& world) {
    for (Camera* c : world.findComponents<Camera>())
        if (c->enabled() && c->object()->compareTag("MainCamera")) return c;
    auto cams = drawingCameras(world);
    return cams.empty() ? nullptr : cams.back();
}

vec2 Camera::pixelSize() const {
    // This size stands in when the world has neither a renderer nor an input subsystem, so
    // projection still works without a screen.
    vec2 screen(1280, 720);
    if (auto* r = world().subsystem<Renderer>()) screen = r->screenSize();
    else if (auto* in = world().subsystem<Input>()) screen = in->screenSize();
    // At least one pixel each way, which keeps aspect() from dividing by zero for an empty
    // viewport.
    return glm::max(screen * vec2(viewport.z, viewport.w), vec2(1));
}

float Camera::aspect() const {
    const vec2 s = pixelSize();
    return s.x / s.y;
}

mat4 Camera::projectionMatrix() const {
    // An override replaces the whole projection: field of view, clip planes and aspect no longer
    // count.
    if (projectionOverride_) return *projectionOverride_;
    const float a = aspect();
    // The half width follows from the half height: size 5 at 1280x720 spans about 8.89 units to
    // each side and 5 up and down.
    if (orthographic) return glm::ortho(-orthographicSize * a, orthographicSize * a, -orthographicSize, orthographicSize, nearClip, farClip);
    return perspective(fieldOfView, a, nearClip, farClip);
}

mat4 Camera::worldToCameraMatrix() const {
    if (viewOverride_) return *viewOverride_;
    return viewMatrix(object()->position(), object()->rotation());
}

vec3 Camera::worldToViewportPoint(vec3 p) const {
    const vec4 eye = worldToCameraMatrix() * vec4(p, 1);
    const vec4 clip = projectionMatrix() * eye;
    float w = clip.w;
    // A point in the camera's own plane has w = 0. The nudge keeps the sign, so the division stays
    // finite and a point behind the camera stays recognisable.
    if (std::abs(w) < 1e-7f) w = w < 0 ? -1e-7f : 1e-7f;
    // Eye space looks down -z, so the negated z is positive in front. Under perspective a point
    // behind gets mirrored x and y, so check z before using them.
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, -eye.z};
}

vec3 Camera::worldToScreenPoint(vec3 p) const {
    const vec3 v = worldToViewportPoint(p);
    vec2 screen(1280, 720);
    if (auto* r = world().subsystem<Renderer>()) screen = r->screenSize();
    else if (auto* in = world().subsystem<Input>()) screen = in->screenSize();
    // With a viewport starting at x = 0.5 and 0.5 wide on a 1280 pixel screen, the view's middle
    // (0.5) lands on pixel 960.
    return {(viewport.x + v.x * viewport.z) * screen.x, (viewport.y + v.y * viewport.w) * screen.y, v.z};
}

Ray Camera::viewportPointToRay(vec2 v) const {
    const mat4 inv = glm::inverse(projectionMatrix() * worldToCameraMatrix());
    const vec2 ndc = v * 2.0f - 1.0f;
    // The point is carried back from the near plane (z = -1) and the far plane (z = 1). The ray
    // therefore starts on the near plane, not at the camera, and the same code serves orthographic
    // views and overrides.
    vec4 a = inv * vec4(ndc, -1, 1), b = inv * vec4(ndc, 1, 1);
    a /= a.w;
    b /= b.w;
    return {vec3(a), normalizeSafe(vec3(b - a))};
}

Ray Camera::screenPointToRay(vec2 px) const {
    vec2 screen(1280, 720);
    if (auto* r = world().subsystem<Renderer>()) screen = r->screenSize();
    else if (auto* in = world().subsystem<Input>()) screen = in->screenSize();
    const vec2 origin(viewport.x * screen.x, viewport.y * screen.y);
    // Undoes worldToScreenPoint's mapping; the one-pixel floor keeps the division below finite.
    const vec2 size = glm::max(vec2(viewport.z, viewport.w) * screen, vec2(1));
    return viewportPointToRay((px - origin) / size);
}

void Camera::dumpState(nlohmann::json& out) const {
    auto cams = drawingCameras(world());
    out["showing"] = !cams.empty() && cams.back() == this;
    if (projectionOverride_) out["projectionOverride"] = true;
    if (invertCulling_) out["invertCulling"] = true;
}

// --- Mesh renderer ----------------------------------------------------------------------------

void MeshRenderer::setTexture(std::shared_ptr<Texture> t) {
    // The name must be read before the pointer is moved from in the next line.
    material_.texture = t ? t->name : std::string();
    material_.image = std::move(t);
}

void MeshRenderer::setTexture(const std::string& name) {
    // An image wins over a name when drawing, so a left-over one would hide the new texture.
    material_.image.reset();
    material_.texture = name;
}

void MeshRenderer::afterClone(const Component& original) {
    // The run-time picture is not a field; the copy shows the same one.
    if (auto* o = dynamic_cast<const MeshRenderer*>(&original)) {
        material_.image = o->material_.image;
        customMesh = o->customMesh;
    }
}

void MeshRenderer::dumpState(nlohmann::json& out) const {
    const Color c = material_.color;
    out["materialColor"] = {c.x, c.y, c.z, c.w};
    if (!material_.texture.empty()) out["texture"] = material_.texture;
}

REGISTER_COMPONENT(Camera)
REGISTER_COMPONENT(MeshRenderer)
REGISTER_COMPONENT(Light)
REGISTER_COMPONENT(PostProcessVolume)

}  // namespace engine
