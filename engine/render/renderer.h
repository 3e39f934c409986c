// Renderer: the render subsystem. Picks the showing camera, gathers lights and volumes, and drives
// a backend: GL in a window (real runs), GL off-screen through EGL (headless with --screenshot,
// tests, benchmarks), or nothing at all (headless). Also Sky and RenderSettings, the scene's
// lighting read from the scene file's "settings.render".
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/world.h"
#include "engine/render/billboard.h"
#include "engine/render/components.h"
#include "engine/render/dynamic_resolution.h"
#include "engine/render/texture.h"

namespace engine {

class GlContext;
class GlDevice;
class UiDrawBackend;
struct AppOptions;

enum class SkyMode { Gradient, Clouds, Color };
template <> struct EnumNames<SkyMode> {
    static const std::vector<std::pair<int, const char*>>& get();
};

// "sky": {"mode": "gradient", "top": [..], "horizon": [..], "bottom": [..]}
//        {"mode": "clouds", "top": .., "horizon": .., "bottom": .., "cloudColor": .., "cover": 0.6, "speed": 0.01}
struct Sky {
    SkyMode mode = SkyMode::Gradient;
    Color top{0.02f, 0.025f, 0.04f, 1}, horizon{0.05f, 0.05f, 0.06f, 1}, bottom{0.01f, 0.01f, 0.012f, 1};
    Color cloudColor{0.12f, 0.12f, 0.14f, 1};
    float cover = 0.6f;   // 0 clear .. 1 overcast
    float speed = 0.01f;  // cloud drift
    STRUCT_FIELDS(mode, top, horizon, bottom, cloudColor, cover, speed)
};

enum class FogMode { None, Linear, Exponential, ExponentialSquared };
template <> struct EnumNames<FogMode> {
    static const std::vector<std::pair<int, const char*>>& get();
};

// The scene file's "settings": {"render": {...}} section, every key optional:
//   "ambient": [r, g, b]            light that reaches everything (a dark house: very little)
//   "fog": {"mode": "none" | "linear" | "exponential" | "exponentialSquared",
//           "color": [r, g, b], "density": 0.1, "start": 0, "end": 30}
//   "sky": a Sky (see above), the one shown at start
//   "skies": {"NAME": Sky, ...}    skies a component may switch to by name
//   "exposure": 1                   scene brightness before tone mapping
struct RenderSettings {
    Color ambient{0.03f, 0.03f, 0.035f, 1};
    FogMode fog = FogMode::ExponentialSquared;
    Color fogColor{0.01f, 0.01f, 0.012f, 1};
    float fogDensity = 0.06f, fogStart = 0, fogEnd = 30;
    float exposure = 1;
    Sky sky;
    std::map<std::string, Sky> skies;
    // Throws std::runtime_error naming the key at fault.
    static RenderSettings fromJson(const nlohmann::json& render);
};

enum class RenderBackendKind { Null, Offscreen, Window };

// Where in a camera's drawing a pass runs.
enum class RenderPassEvent { AfterOpaque };

// A pass a renderer feature adds: for every drawing camera, its setup, execute and clean-up steps
// run in turn at its event (in the null backend too, as the camera hooks do).
class RenderPass {
public:
    virtual ~RenderPass() = default;
    virtual const char* name() const = 0;
    virtual RenderPassEvent event() const { return RenderPassEvent::AfterOpaque; }
    virtual void setup(Camera&) {}
    virtual void execute(Camera&) {}
    virtual void cleanup(Camera&) {}
};

// Lets an effect flash at most three times a second: a rise to full from low that comes sooner
// than a third of a second after the last one is held low until that time has passed.
class FlashLimiter {
public:
    static constexpr double kMinGap = 1.0 / 3.0;
    float limit(float value, double now);

private:
    double lastOnset_ = -1e9;
    bool high_ = false;
};

class Renderer : public Subsystem {
public:
    // Off-screen GL of the given size; throws std::runtime_error when no GL context can be made.
    static std::unique_ptr<Renderer> createOffscreen(World& world, int width, int height);
    // No drawing at all; cameras, matrices and hooks still work.
    static std::unique_ptr<Renderer> createNull(World& world, int width, int height);
    // A window's GL context (made by the app's window).
    static std::unique_ptr<Renderer> createWithContext(World& world, std::unique_ptr<GlContext> context, int width, int height);
    ~Renderer() override;

    const char* name() const override { return "render"; }
    void phase(Phase p) override;
    void sceneLoaded(Scene& scene) override;

    RenderBackendKind backend() const { return kind_; }
    bool drawing() const { return device_ != nullptr; }

    // The enabled, drawing camera with the highest depth (the later one on a tie), or null.
    Camera* showingCamera() const;

    // Frame pacing (real runs): vertical sync count (0 off) and a frame-rate cap (0 = no limit,
    // ignored while vertical sync is on).
    void setVSyncCount(int n);
    int vSyncCount() const { return vSync_; }
    void setTargetFrameRate(int fps) { targetFps_ = fps; }
    int targetFrameRate() const { return targetFps_; }
    // 0..5: resolution scale, shadow map size and softness, which effects run.
    void setQualityLevel(int q);
    int qualityLevel() const { return quality_; }
    // Holds a frame rate by drawing the scene at a lower resolution while frames are slow (0, the
    // default, keeps the quality level's resolution).
    void setDynamicResolution(int targetFps) { dynamic_.setTarget(targetFps); }
    const DynamicResolution& dynamicResolution() const { return dynamic_; }

    RenderSettings& settings() { return settings_; }
    // The player's picture options, over whatever the scene's volumes say: brightness lifts the
    // dark end of the finished picture (1: as drawn), and the chromatic flash can be off.
    struct PlayerPicture {
        float brightness = 1;
        bool chromaticFlash = true;
    };
    PlayerPicture& playerPicture() { return playerPicture_; }
    // The finished picture's value v (0..1) at a brightness: what the calibration picture shows.
    static float brightened(float v, float brightness);
    const Sky& sky() const { return settings_.sky; }
    void setSky(const Sky& s) { settings_.sky = s; }
    // A sky named in the scene's "skies"; false (and the sky unchanged) if there is none.
    bool setSky(const std::string& name);

    vec2 screenSize() const { return screen_; }
    void setScreenSize(vec2 size);

    // Named textures for materials and the UI: registered here, else assets/textures/NAME.png.
    void registerTexture(const std::string& name, std::shared_ptr<Texture> t);
    std::shared_ptr<Texture> findTexture(const std::string& name);

    void addBillboardSource(BillboardSource* s);
    void removeBillboardSource(BillboardSource* s);

    // Draws the cameras and post-processing now if this frame has not been drawn yet (the UI
    // calls it before drawing over the frame, whichever subsystem runs first).
    void ensureFrameDrawn();
    // The last frame as RGBA rows, top row first. False without a GL backend.
    bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height);
    bool writeScreenshot(const std::string& file, std::string& error);

    // The canvas and overlay drawing for the UI (null without GL).
    UiDrawBackend* uiDrawBackend() const;
    GlDevice* device() const { return device_.get(); }

    // Passes run in the order they were added.
    void addPass(std::unique_ptr<RenderPass> pass);
    const std::vector<std::unique_ptr<RenderPass>>& passes() const { return passes_; }
    void runPasses(RenderPassEvent event, Camera& camera);

    // How many objects the last frame drew (all cameras), for benchmarks.
    int drawnObjects() const { return drawn_; }

private:
    Renderer(World& world, RenderBackendKind kind, int width, int height);
    void drawFrame();
    void runCameraHooksOnly();
    void pace();

    World& world_;
    RenderBackendKind kind_;
    std::unique_ptr<GlContext> context_;
    std::unique_ptr<GlDevice> device_;
    std::unique_ptr<UiDrawBackend> ui_;
    RenderSettings settings_;
    PlayerPicture playerPicture_;
    FlashLimiter caFlash_;
    vec2 screen_;
    int vSync_ = 1, targetFps_ = 0, quality_ = 3, drawn_ = 0;
    bool frameDrawn_ = false;
    double nextFrameDue_ = 0, lastDrawnAt_ = 0;
    DynamicResolution dynamic_;
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures_;
    std::map<std::string, bool, std::less<>> missingTextures_;
    std::vector<BillboardSource*> billboardSources_;
    std::vector<std::unique_ptr<RenderPass>> passes_;
    friend class GlDevice;
};

// Hands the renderer's canvas and overlay drawing to the UI (see ui_link.cpp).
void offerUiDrawBackend(UiDrawBackend* backend);

}  // namespace engine
