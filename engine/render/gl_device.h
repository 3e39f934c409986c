// GlDevice: the GL side of the renderer: meshes, programs, render targets, the shadow map, the
// camera passes, post-processing, the final frame that the UI draws over, and read-back.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/billboard.h"
#include "engine/render/components.h"
#include "engine/render/occlusion.h"

namespace engine {

class Renderer;
class World;
struct Texture;

class GlDevice {
public:
    // The GL context must be current. Programs are built on first use; a shader that fails to
    // build throws std::runtime_error then.
    explicit GlDevice(Renderer& renderer);
    ~GlDevice();
    GlDevice(const GlDevice&) = delete;
    GlDevice& operator=(const GlDevice&) = delete;

    // Draws every drawing camera into the scene target and composites into the final frame.
    void drawFrame(World& world, const std::vector<BillboardSource*>& billboardSources);
    // Binds the final frame (the UI draws over it) with its viewport.
    void bindFinalTarget();
    // Copies the final frame to the window's framebuffer.
    void blitToDefault(int width, int height);
    void readFinal(std::vector<uint8_t>& rgba, int& width, int& height);
    int finalWidth() const { return finalW_; }
    int finalHeight() const { return finalH_; }
    unsigned textureId(const std::shared_ptr<Texture>& t);
    int drawnObjects() const { return drawn_; }
    // Skipping what lies wholly behind walls, floors and shut doors (on by default).
    void setOcclusionCulling(bool on) { occlusionCulling_ = on; }
    bool occlusionCulling() const { return occlusionCulling_; }
    // Objects drawn into the last frame's shadow map.
    int shadowDrawn() const { return shadowDrawn_; }
    // The mesh renderers the last frame drew (all cameras).
    const std::vector<const MeshRenderer*>& drawnRenderers() const { return drawnRenderers_; }
    // Waits for the GL after each pass and times it (milliseconds, summed over the frames since
    // the last reset): slows every frame, for finding where a frame goes.
    void setPassTiming(bool on) { passTiming_ = on; }
    std::map<std::string, double>& passTimes() { return passTimes_; }

private:
    struct Program {
        unsigned id = 0;
        std::map<std::string, int, std::less<>> locations;
        int loc(std::string_view name);
    };
    // The lit shader built for one feature set (surface, texture, fog, this object's lights and
    // whether the first spot is shadowed), so no pixel pays for a branch that is off.
    struct LitProgram {
        Program p;
        int model, normal, color, metallic, gloss, tiling, emission, water, lightPos, lightDir, lightColor, lightSpot;
        int surfaceScale, mixTint, mixColor, mixLit, grid, gridLine, gridEdge;
        unsigned pass = 0;  // the camera pass its frame uniforms were last set for
    };
    struct GpuMesh {
        unsigned vao = 0, vbo = 0, ibo = 0;
        int count = 0;
        unsigned indexType = 0x1405;  // GL_UNSIGNED_INT; GL_UNSIGNED_SHORT for a mesh of at most 65536 vertices
        vec3 centre{0};
        float radius = 0;
        vec3 lo{0}, hi{0};  // bounds
    };
    struct Target {
        unsigned fbo = 0, color = 0, depth = 0;
        int w = 0, h = 0;
        unsigned format = 0;  // of the colour
    };
    struct DrawItem {
        const MeshRenderer* renderer;
        const GpuMesh* mesh;
        mat4 model;
        glm::mat3 normal;
        float det;
        vec3 centre;
        float radius;
        float viewDistance;
        // Where its pixels can be in this view, for choosing its lights.
        vec3 shownLo, shownHi;
    };
    struct CameraView {
        Camera* camera;
        mat4 view, proj, viewProj;
        vec3 position;
    };
    struct LightSet;
    struct PostState;
    struct ObjectLights;

    Program build(const char* vs, const char* fs, const char* name, const std::string& defines = "");
    Program& onDemand(Program& p, const char* vs, const char* fs, const char* name);
    LitProgram& litProgram(uint32_t key);
    Program& compositeProgram(uint32_t key);
    // The baked pictures of the surfaces these items show, loaded (in parallel) on first use.
    void prepareSurfaceMaps(const std::vector<const DrawItem*>& items);
    void pickLights(const LightSet& lights, vec3 lo, vec3 hi, ObjectLights& out) const;
    const GpuMesh& mesh(MeshShape shape, int steps);
    const GpuMesh& mesh(const std::shared_ptr<const MeshData>& data);
    GpuMesh upload(const MeshData& data);
    // A render target of this colour format (GL_RGBA16F, GL_RGBA8 or GL_R8), with or without depth.
    void ensureTarget(Target& t, int w, int h, unsigned format, bool depth);
    void releaseTarget(Target& t);
    void gather(World& world, vec3 eye);
    const std::shared_ptr<const MeshData>& customLevel(const MeshRenderer& r, const mat4& model, vec3 eye);
    void chooseLights(World& world, const vec3& eye, LightSet& out);
    void drawShadowMap(const LightSet& lights);
    void drawCamera(World& world, Camera& camera, const LightSet& lights, const std::vector<BillboardSource*>& sources);
    void drawItems(const CameraView& v, const LightSet& lights, std::vector<const DrawItem*>& items, bool transparent);
    void drawSky(const CameraView& v);
    void drawBillboards(const CameraView& v, const std::vector<BillboardSource*>& sources);
    void setFrameUniforms(Program& p, const CameraView& v);
    PostState gatherPost(World& world, Camera* showing);
    void composite(const PostState& post, Camera* showing);
    int sceneTexelsW() const { return scene_.w; }
    void passDone(const char* name);

    Renderer& renderer_;
    Program depth_, sky_, prefilter_, blur_, ao_, sprite_, copy_;
    Program prefilter8_, blur8_, aoBloom_;  // the bloom at an eighth; the crease shading carrying it
    std::unordered_map<uint32_t, LitProgram> lit_;
    std::unordered_map<uint32_t, Program> composite_;
    unsigned pass_ = 0;
    std::map<std::pair<int, int>, GpuMesh> meshes_;
    std::map<const MeshData*, std::pair<std::weak_ptr<const MeshData>, GpuMesh>> customMeshes_;
    unsigned fullscreenVao_ = 0, spriteVao_ = 0, spriteVbo_ = 0;
    Target scene_, bloomA_, bloomB_, aoTarget_, post_, final_, shadow_;
    int finalW_ = 0, finalH_ = 0, drawn_ = 0;
    std::vector<DrawItem> items_;
    std::vector<DrawItem*> inView_;
    OcclusionBuffer occlusion_;
    bool occlusionCulling_ = true;
    int shadowDrawn_ = 0;
    std::vector<const MeshRenderer*> drawnRenderers_;
    struct GpuTexture {
        std::weak_ptr<Texture> source;
        unsigned id = 0;
        uint64_t version = 0;
    };
    std::map<const Texture*, GpuTexture> textures_;
    struct SurfaceMap {
        unsigned id = 0;
        vec2 scale{1};
        vec3 mixTint{0}, mixColor{0};
        float mixLit = 0;
        vec4 grid{0}, gridLine{0}, gridEdge{0};
    };
    static constexpr int kSurfaceKinds = 10;
    SurfaceMap surfaceMaps_[kSurfaceKinds];  // by SurfaceKind
    mat4 shadowMatrix_{1};
    bool shadowValid_ = false;
    int shadowLight_ = -1;
    mat4 prevViewProj_{1};
    bool hasPrev_ = false;
    BillboardBatch batch_;
    std::vector<float> spriteVerts_;
    bool passTiming_ = false;
    double passStart_ = 0;
    std::map<std::string, double> passTimes_;
};

}  // namespace engine
