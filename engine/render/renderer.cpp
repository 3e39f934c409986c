// Renderer: the backends (null, off-screen, a given GL context), the frame's drawing and presenting, pacing, scene lighting
// settings, named textures, screenshots.
#include "engine/render/renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/field_json.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/gl.h"
#include "engine/render/gl_context.h"
#include "engine/render/gl_device.h"
#include "engine/render/imgui_backend.h"

namespace engine {

const std::vector<std::pair<int, const char*>>& EnumNames<SkyMode>::get() {
    static const std::vector<std::pair<int, const char*>> v{
        {int(SkyMode::Gradient), "gradient"}, {int(SkyMode::Clouds), "clouds"}, {int(SkyMode::Color), "color"}};
    return v;
}
const std::vector<std::pair<int, const char*>>& EnumNames<FogMode>::get() {
    static const std::vector<std::pair<int, const char*>> v{{int(FogMode::None), "none"},
                                                            {int(FogMode::Linear), "linear"},
                                                            {int(FogMode::Exponential), "exponential"},
                                                            {int(FogMode::ExponentialSquared), "exponentialSquared"}};
    return v;
}

namespace {

// Reads a struct's reflected fields from a JSON object; FieldError names the key inside the section.
template <class T> void readStruct(const nlohmann::json& j, T& out, const std::string& where) {
    if (!j.is_object()) throw FieldError(where, "expected an object");
    NoRefs refs;
    JsonReader reader(j, refs, nullptr);
    try {
        out.reflect(reader);
    } catch (const FieldError& e) {
        // Joins the section and the field, so density inside fog is reported as fog.density. The
        // top level passes an empty section and adds no dot.
        throw FieldError(where.empty() ? e.field : where + "." + e.field, e.what());
    }
}

// The fog keys as they are spelled in JSON. They differ from the names in RenderSettings, so
// readRenderSettings copies the values in and back out by hand.
struct FogFields {
    FogMode mode = FogMode::ExponentialSquared;
    Color color{0, 0, 0, 1};
    float density = 0.06f, start = 0, end = 30;
    STRUCT_FIELDS(mode, color, density, start, end)
};
struct TopFields {
    Color ambient{0};
    float exposure = 1;
    STRUCT_FIELDS(ambient, exposure)
};

}  // namespace

namespace {

// Builds the settings on top of the defaults and throws FieldError on the first problem, so a
// caller gets a complete result or none. A null value means the section is absent and returns the
// defaults.
RenderSettings readRenderSettings(const nlohmann::json& j) {
    RenderSettings s;
    if (j.is_null()) return s;
    if (!j.is_object()) throw FieldError("", "expected an object");
    // Checked before anything is read, so a misspelt key is reported instead of being passed over.
    // The key comment is accepted and otherwise unused.
    for (auto& [k, v] : j.items())
        if (k != "ambient" && k != "fog" && k != "sky" && k != "skies" && k != "exposure" && k != "comment")
            throw FieldError(k, "unknown key (ambient, fog, sky, skies, exposure)");
    TopFields top{s.ambient, s.exposure};
    // Only the two plain values go into an object of their own, so the reader for TopFields is not
    // handed fog or the skies, which are read separately below.
    nlohmann::json topJson = nlohmann::json::object();
    if (j.contains("ambient")) topJson["ambient"] = j["ambient"];
    if (j.contains("exposure")) topJson["exposure"] = j["exposure"];
    readStruct(topJson, top, "");
    s.ambient = top.ambient;
    s.exposure = top.exposure;
    if (j.contains("fog")) {
        FogFields f{s.fog, s.fogColor, s.fogDensity, s.fogStart, s.fogEnd};
        readStruct(j["fog"], f, "fog");
        s.fog = f.mode;
        s.fogColor = f.color;
        s.fogDensity = f.density;
        s.fogStart = f.start;
        s.fogEnd = f.end;
    }
    if (j.contains("sky")) readStruct(j["sky"], s.sky, "sky");
    if (j.contains("skies")) {
        if (!j["skies"].is_object()) throw FieldError("skies", "expected an object of named skies");
        for (auto& [name, def] : j["skies"].items()) {
            // A fresh Sky for each entry, so no value carries over from the one before.
            Sky sky;
            readStruct(def, sky, "skies." + name);
            s.skies[name] = sky;
        }
    }
    return s;
}

// The initialiser runs during static initialisation and exists for its side effect. The registered
// function discards the settings it reads; only a FieldError it throws matters.
const bool kRenderSettings = [] {
    registerSceneSettings("render", [](const nlohmann::json& j) { readRenderSettings(j); });
    return true;
}();

}  // namespace

RenderSettings RenderSettings::fromJson(const nlohmann::json& j) {
    try {
        return readRenderSettings(j);
    } catch (const FieldError& e) {
        // Gives messages that begin with the full path, such as settings.render.fog.density. An
        // error about the section itself has an empty field and begins with settings.render alone.
        throw std::runtime_error("settings.render" + (e.field.empty() ? "" : "." + e.field) + ": " + e.what());
    }
}

// --- Construction -----------------------------------------------------------------------------

Renderer::Renderer(World& world, RenderBackendKind kind, int width, int height)
    : world_(world), kind_(kind), screen_(float(std::max(width, 1)), float(std::max(height, 1))) {}

Renderer::~Renderer() {
    // The UI, which goes first, has let go of its GL half already; stop offering the backend.
    if (ui_ && UiDrawBackend::current() == ui_.get()) offerUiDrawBackend(nullptr);
    // Freeing GL objects needs their context current. The UI backend and the device therefore go
    // first, and the context they were made in goes last.
    if (context_) context_->makeCurrent();
    ui_.reset();
    device_.reset();
    context_.reset();
}

std::unique_ptr<Renderer> Renderer::createNull(World& world, int width, int height) {
    return std::unique_ptr<Renderer>(new Renderer(world, RenderBackendKind::Null, width, height));
}

std::unique_ptr<Renderer> Renderer::createOffscreen(World& world, int width, int height) {
    std::string error;
    auto ctx = EglSurfacelessContext::create(error);
    if (!ctx) throw std::runtime_error("off-screen rendering: " + error);
    std::unique_ptr<Renderer> r(new Renderer(world, RenderBackendKind::Offscreen, width, height));
    r->context_ = std::move(ctx);
    // The device and the UI backend both take the renderer itself, so the context has to be in
    // place before they are built.
    r->device_ = std::make_unique<GlDevice>(*r);
    r->ui_ = std::make_unique<ImGuiGlBackend>(*r);
    return r;
}

std::unique_ptr<Renderer> Renderer::createWithContext(World& world, std::unique_ptr<GlContext> context, int width, int height) {
    std::unique_ptr<Renderer> r(new Renderer(world, RenderBackendKind::Window, width, height));
    r->context_ = std::move(context);
    r->context_->makeCurrent();
    r->device_ = std::make_unique<GlDevice>(*r);
    r->ui_ = std::make_unique<ImGuiGlBackend>(*r);
    // Passes the stored count on to the new context. The value does not change here, which is why
    // setVSyncCount has an exception for window renderers.
    r->setVSyncCount(r->vSync_);
    return r;
}

UiDrawBackend* Renderer::uiDrawBackend() const { return ui_.get(); }

// --- Settings ---------------------------------------------------------------------------------

void Renderer::sceneLoaded(Scene& scene) {
    const auto& s = scene.settings();
    try {
        // A scene without a render section passes a null value, which yields the default lighting
        // and no error.
        settings_ = RenderSettings::fromJson(s.contains("render") ? s["render"] : nlohmann::json());
    } catch (const std::exception& e) {
        // The loader has checked the section already; only a hand-made scene gets here.
        logError(scene.file(), ": ", e.what(), "; using the default lighting");
        settings_ = RenderSettings{};
    }
}

// Copies a named sky over the current one. An unknown name leaves the current sky as it was.
bool Renderer::setSky(const std::string& name) {
    auto it = settings_.skies.find(name);
    if (it == settings_.skies.end()) {
        logWarn("no sky named \"", name, "\" in this scene's settings.render.skies");
        return false;
    }
    settings_.sky = it->second;
    return true;
}

float Renderer::brightened(float v, float brightness) {
    // A brightness of zero, below zero or NaN fails the comparison and leaves the value alone, so
    // the division below is never by zero.
    if (brightness == 1 || !(brightness > 0)) return v;
    // A power curve that keeps 0 and 1 fixed and lifts the middle: 0.25 at brightness 2 becomes
    // 0.5.
    return std::pow(std::clamp(v, 0.0f, 1.0f), 1 / brightness);
}

// Lets a value of 0.5 or more through only if the last flash began at least kMinGap earlier, and
// otherwise holds it at 0.2. Lower values pass unchanged and end the current flash. For example
// 0.9, then 0.1, then 0.9 again within the gap comes out as 0.9, 0.1, 0.2. The result depends on
// earlier calls, so each light needs its own limiter and times that do not run backwards.
float FlashLimiter::limit(float value, double now) {
    constexpr float kHigh = 0.5f, kHeld = 0.2f;
    if (value < kHigh) {
        high_ = false;
        return value;
    }
    if (high_) return value;  // the same flash, still up
    // A held value does not set high_, so if it is still high when the gap has passed, it starts a
    // flash then.
    if (now - lastOnset_ < kMinGap) return std::min(value, kHeld);
    high_ = true;
    // The gap counts from one start to the next, however long the flash stays up.
    lastOnset_ = now;
    return value;
}

void Renderer::setVSyncCount(int n) {
    const int clamped = std::clamp(n, 0, 4);
    // Saves a needless call when nothing changes, except for a window, whose context may not have
    // been given the interval yet.
    if (clamped == vSync_ && kind_ != RenderBackendKind::Window) return;
    vSync_ = clamped;
    if (context_ && context_->hasWindow()) {
        // Not every driver takes intervals above one; one is the next best.
        if (!context_->setSwapInterval(vSync_) && vSync_ > 1) context_->setSwapInterval(1);
    }
}

void Renderer::setQualityLevel(int q) { quality_ = std::clamp(q, 0, 5); }

void Renderer::setScreenSize(vec2 size) { screen_ = glm::max(size, vec2(1)); }

void Renderer::registerTexture(const std::string& name, std::shared_ptr<Texture> t) {
    if (t) textures_[name] = std::move(t);
    else textures_.erase(name);
    // Forgets an earlier failure. After a null registration the next lookup therefore tries the
    // file again.
    missingTextures_.erase(name);
}

// Looks among the registered and loaded textures first, then among the names known to fail, and
// only then on disk. Both outcomes of a load are remembered, so a file is tried and a failure
// logged once per name until registerTexture clears it.
std::shared_ptr<Texture> Renderer::findTexture(const std::string& name) {
    if (name.empty()) return nullptr;
    if (auto it = textures_.find(name); it != textures_.end()) return it->second;
    if (missingTextures_.count(name)) return nullptr;
    // Names come from scene files; keep them inside the textures folder.
    const bool plain = name.find('/') == std::string::npos && name.find('\\') == std::string::npos && name != "." && name != "..";
    // This is the reason logged when the name is refused and no load is tried.
    std::string error = "not a plain texture name";
    if (plain) {
        if (auto t = Texture::loadFile(world_.assetsDir() + "/textures/" + name + ".png", error)) {
            t->name = name;
            textures_[name] = t;
            return t;
        }
    }
    logWarn("texture \"", name, "\": ", error, "; drawn without it");
    missingTextures_[name] = true;
    return nullptr;
}

// Ignores null and duplicates, so one removal is enough. The pointers are not owned: a source must
// be removed before it is destroyed, because drawFrame is handed this list.
void Renderer::addBillboardSource(BillboardSource* s) {
    if (s && std::find(billboardSources_.begin(), billboardSources_.end(), s) == billboardSources_.end()) billboardSources_.push_back(s);
}
void Renderer::removeBillboardSource(BillboardSource* s) {
    billboardSources_.erase(std::remove(billboardSources_.begin(), billboardSources_.end(), s), billboardSources_.end());
}

void Renderer::addPass(std::unique_ptr<RenderPass> pass) {
    if (pass) passes_.push_back(std::move(pass));
}

// Passes for the same event run in the order they were added, each going through setup, execute
// and cleanup before the next begins.
void Renderer::runPasses(RenderPassEvent event, Camera& camera) {
    for (auto& p : passes_)
        if (p->event() == event) {
            p->setup(camera);
            p->execute(camera);
            p->cleanup(camera);
        }
}

// --- Frame ------------------------------------------------------------------------------------

Camera* Renderer::showingCamera() const {
    auto cams = drawingCameras(world_);
    return cams.empty() ? nullptr : cams.back();
}

void Renderer::runCameraHooksOnly() {
    // No drawing, but the cameras' hooks carry game logic (the mirror view) and run as they would.
    for (Camera* c : drawingCameras(world_)) {
        // Works from a copy of the list, so a hook that adds a component does not upset the loop;
        // the new one is left out of this round. Each hook runs on all listed components before
        // the next hook starts.
        std::vector<Component*> list;
        for (auto& comp : c->object()->components())
            if (comp->enabled() && !comp->destroyed()) list.push_back(comp.get());
        for (auto* comp : list) comp->onPreCull(*c);
        for (auto* comp : list) comp->onPreRender(*c);
        runPasses(RenderPassEvent::AfterOpaque, *c);
        for (auto* comp : list) comp->onPostRender(*c);
    }
}

void Renderer::ensureFrameDrawn() {
    if (frameDrawn_) return;
    // Set before any drawing, so a call made from inside a hook or a pass returns at once instead
    // of drawing the frame again.
    frameDrawn_ = true;
    if (!device_) {
        runCameraHooksOnly();
        return;
    }
    context_->makeCurrent();
    if (context_->hasWindow()) {
        const vec2 d = context_->drawableSize();
        // A window can report an empty drawable area, and then the last usable size is kept.
        if (d.x >= 1 && d.y >= 1) screen_ = d;
    }
    if (dynamic_.target() > 0) {
        const double now = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
        // The first frame has no earlier time to measure from. The interval runs from one draw to
        // the next and so includes any wait in pace.
        if (lastDrawnAt_ > 0) dynamic_.update(now - lastDrawnAt_);
        lastDrawnAt_ = now;
    }
    device_->drawFrame(world_, billboardSources_);
    drawn_ = device_->drawnObjects();
    device_->bindFinalTarget();
}

// The 3D picture may already have been drawn by the UI, which asks for it before drawing on top.
// EndFrame draws it if nobody has, then clears the flag so the next frame is drawn anew. This
// holds without a device too, where only the hooks run.
void Renderer::phase(Phase p) {
    if (p == Phase::Render) {
        ensureFrameDrawn();
    } else if (p == Phase::EndFrame) {
        ensureFrameDrawn();
        frameDrawn_ = false;
        if (device_ && context_->hasWindow()) {
            const vec2 d = context_->drawableSize();
            // The frame lives in the device's own target until here, so the copy must come before
            // present and after the UI has drawn.
            device_->blitToDefault(int(d.x), int(d.y));
            context_->present();
            pace();
        }
    }
}

void Renderer::pace() {
    using Clock = std::chrono::steady_clock;
    const double now = std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
    if (vSync_ > 0 || targetFps_ <= 0) {
        // Keeps the due time current while unpaced, so a frame limit switched on later starts
        // without a backlog.
        nextFrameDue_ = now;
        return;
    }
    const double period = 1.0 / double(targetFps_);
    // Small delays are made up, large ones forgiven. At 50 frames a second the period is 0.02: a
    // frame due at 0.99 that arrives at 1.00 waits until 1.01, while one due at 0.95 starts over
    // and waits until 1.02. Without the reset, a long stall would be followed by a burst of frames
    // with no wait.
    if (nextFrameDue_ <= 0 || now - nextFrameDue_ > period) nextFrameDue_ = now;  // fell behind: start over
    nextFrameDue_ += period;
    const double wait = nextFrameDue_ - now;
    if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
}

// Returns false and leaves the outputs untouched when there is no device. Otherwise the context is
// made current first, since reading back is a GL call.
bool Renderer::readPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    if (!device_) return false;
    context_->makeCurrent();
    device_->readFinal(rgba, width, height);
    return true;
}

bool Renderer::writeScreenshot(const std::string& file, std::string& error) {
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    if (!readPixels(px, w, h)) {
        error = "this run draws nothing (headless without an off-screen context)";
        return false;
    }
    // A device can exist before it has drawn anything; this catches an empty size before the PNG
    // writer is given it.
    if (w <= 0 || h <= 0) {
        error = "no frame was drawn";
        return false;
    }
    return writePng(file, w, h, px, error);
}

}  // namespace engine
