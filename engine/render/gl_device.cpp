// GlDevice: forward shading of the mesh renderers, each with the few lights that reach it (one
// shadowed spot light among them), the sky, sprites, then one composite pass of the
// post-processing into the final frame. Shaders are built per feature set on first use.
#include "engine/render/gl_device.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <future>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/gl.h"
#include "engine/render/mesh.h"
#include "engine/render/occlusion.h"
#include "engine/render/renderer.h"
#include "engine/render/shaders.h"
#include "engine/render/surface_bake.h"
#include "engine/render/texture.h"

namespace engine {

namespace {

// Tiling pictures: filtered through their mip chain, repeated past their edges.
void repeatMipmapped() {
    // Works on the texture bound to the active unit. This minifying filter reads the mip chain, so
    // a texture with missing levels counts as incomplete; the callers upload their levels first.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

// Lights one object is shaded with: the strongest of those whose range reaches its bounds.
constexpr int kMaxObjectLights = 4;

// One row of kQuality. The scale is multiplied by the dynamic resolution's scale in drawFrame, and
// the three effect flags only permit an effect: gatherPost combines them with what the volumes ask
// for.
struct Quality {
    float scale;
    // A size of 0 means no shadow map at this level: chooseLights then picks no shadowed light and
    // drawShadowMap returns early.
    int shadowSize, shadowTaps;
    float shadowSoftness;  // texels
    bool bloom, ao, motion;
    float aoScale;  // of the scene's resolution; the crease shading is soft, so it upsamples unseen
    int bloomDivisor;  // the bloom's resolution, a fraction of the scene's; its glow is wide either way
};
// Resolution scale, shadow map and effects per quality level 0..5.
constexpr Quality kQuality[6] = {
    {0.5f, 0, 1, 0, false, false, false, 0.5f, 8},        {0.6f, 512, 4, 1.5f, false, false, false, 0.5f, 8},
    {0.75f, 1024, 6, 2.0f, true, false, false, 0.5f, 8},  {0.85f, 1024, 8, 2.5f, true, true, false, 0.5f, 8},
    {1.0f, 2048, 10, 3.0f, true, true, true, 0.75f, 4},   {1.0f, 2048, 12, 3.5f, true, true, true, 1.0f, 4},
};

// The composite writes straight into the frame, filtering the scene up, while the scene has at
// least this share of the frame's pixels; below it, the composite at the scene's resolution and a
// copy up to the frame cost less (on llvmpipe a full-frame copy is a third of the composite).
constexpr float kDirectComposite = 0.6f;

vec3 toLinear(vec3 c) { return glm::pow(glm::max(c, vec3(0)), vec3(2.2f)); }

// The bloom's blur at a quarter of the scene's resolution: a 9-texel kernel (five filtered
// fetches) run twice, the second time at twice the spacing, folded into one kernel so each axis
// takes one pass instead of two (every pass is a wait for all of a software renderer's threads).
// At an eighth, a Gaussian as wide on screen, less what the coarser texels and their filtering
// add. Returns the centre weight, then (offset, weight) pairs of filtered fetches taken on both
// sides.
std::vector<vec2> bloomBlurTaps(int divisor) {
    // Turns the filtered fetches back into weights for single texels, which can then be convolved.
    auto spread = [](float spacing) {
        const float offsets[3] = {0, 1.3846f, 3.2308f}, weights[3] = {0.2270f, 0.3162f, 0.0703f};
        std::vector<float> k(16, 0);  // by texel distance from the centre
        k[0] = weights[0];
        for (int i = 1; i < 3; ++i) {
            const float at = offsets[i] * spacing;
            const int t = int(std::floor(at));
            // A fetch between two texels shares its weight by nearness: at 1.3846, texel 1 gets
            // 0.3162 x 0.6154 = 0.1946 and texel 2 the other 0.1216. At spacing 2 the farthest
            // fetch, at 6.46, touches texels 6 and 7, well inside the 16 entries.
            k[size_t(t)] += weights[i] * (1 - (at - float(t)));
            k[size_t(t + 1)] += weights[i] * (at - float(t));
        }
        return k;
    };
    const std::vector<float> a = spread(1), b = spread(2);
    std::vector<float> k(32, 0);
    // Convolves the two kernels, so that one pass gives what two in a row would. The first reaches
    // 4 texels and the second 7, so the result reaches 11 and fits the 32 entries.
    for (int i = -15; i <= 15; ++i)
        for (int j = -15; j <= 15; ++j) {
            const int d = i + j;  // one side; the kernel is symmetric
            if (d >= 0 && d < 32) k[size_t(d)] += a[size_t(std::abs(i))] * b[size_t(std::abs(j))];
        }
    if (divisor == 8) {
        // Off-centre weights count twice, once for each side. The moment over the sum is the
        // kernel's variance, here about 13.7 quarter texels squared; less the 0.75 below and
        // divided by 4 (texels twice as wide) that leaves about 3.24.
        double sum = k[0], moment = 0;
        for (size_t d = 1; d < k.size(); ++d) sum += 2 * k[d], moment += 2 * double(d * d) * k[d];
        // In quarter texels: the 2x2 mean adds 1/4, filtering up from an eighth 2/3 against 1/6.
        const double variance = std::max(0.5, (moment / sum - 0.25 - 0.5) / 4);
        std::vector<float> g(1, 1.0f);
        for (int d = 1; d < 16; ++d) {
            const float w = float(std::exp(-double(d * d) / (2 * variance)));
            // Cuts the tail where it no longer shows. With a variance of 3.24 the weight at
            // distance 6 is about 0.0039, so the kernel ends at 5.
            if (w < 0.004f) break;
            g.push_back(w);
        }
        // Dividing by the sum over both sides makes the weights add up to 1, so the blur neither
        // brightens nor dims the glow.
        float total = g[0];
        for (size_t d = 1; d < g.size(); ++d) total += 2 * g[d];
        for (float& w : g) w /= total;
        // Gives the last weight, at an odd distance, an empty partner, so its fetch falls exactly
        // on its texel.
        g.push_back(0);
        k = g;
    }
    // The centre is taken once; the pairs that follow stand for two fetches each.
    std::vector<vec2> taps{{0, k[0]}};
    for (size_t t = 1; t < k.size(); t += 2) {
        // One linearly filtered fetch reads two neighbours in the ratio of their weights: 0.3 at
        // texel 1 and 0.1 at texel 2 become one fetch at 1.25 with weight 0.4.
        const float w1 = k[t], w2 = t + 1 < k.size() ? k[t + 1] : 0, w = w1 + w2;
        // Stops at the first empty pair and so avoids dividing by zero. The quarter kernel ends
        // with 7 taps, the eighth one with 4; the blur program is compiled for that count.
        if (w < 1e-5f) break;
        taps.push_back({float(t) + w2 / w, w});
    }
    return taps;
}

void setMat4(int loc, const mat4& m) {
    // A location is -1 when the linked program has no such uniform, as happens in variants that do
    // not use it. GLM stores columns first, as GL expects, hence no transpose.
    if (loc >= 0) glUniformMatrix4fv(loc, 1, GL_FALSE, &m[0][0]);
}
void setVec3(int loc, vec3 v) {
    if (loc >= 0) glUniform3f(loc, v.x, v.y, v.z);
}

unsigned compile(GLenum type, const char* body, const std::string& defines, const char* name) {
    // GL joins the three strings in this order: the header holds the #version line, which must
    // come first, and the defines must precede the body that tests them.
    const char* sources[3] = {FM_GLSL_HEADER, defines.c_str(), body};
    const unsigned s = glCreateShader(type);
    glShaderSource(s, 3, sources, nullptr);
    glCompileShader(s);
    int ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[4096];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        glDeleteShader(s);
        // The driver's log is the message; the shader object is deleted first because the caller
        // gets no handle to it.
        throw std::runtime_error(std::string("shader ") + name + ": " + log);
    }
    return s;
}

// Planes of a view-projection (Gribb and Hartmann), normals pointing inward.
struct Frustum {
    vec4 planes[6];
    explicit Frustum(const mat4& m) {
        // GLM indexes a matrix as [column][row], so each row has to be picked together across the
        // columns.
        const vec4 r0{m[0][0], m[1][0], m[2][0], m[3][0]}, r1{m[0][1], m[1][1], m[2][1], m[3][1]},
            r2{m[0][2], m[1][2], m[2][2], m[3][2]}, r3{m[0][3], m[1][3], m[2][3], m[3][3]};
        // A point is inside when -w <= x <= w in clip space. x + w >= 0 is the dot product with
        // row 3 plus row 0, which is the left plane; the other five follow in the same way.
        planes[0] = r3 + r0;
        planes[1] = r3 - r0;
        planes[2] = r3 + r1;
        planes[3] = r3 - r1;
        planes[4] = r3 + r2;
        planes[5] = r3 - r2;
        // With normals of length 1 the dot product below is a distance in world units, comparable
        // with a radius. The floor avoids dividing by zero for a degenerate matrix.
        for (auto& p : planes) p /= std::max(glm::length(vec3(p)), 1e-12f);
    }
    bool sphereVisible(vec3 c, float r) const {
        // Rejects a sphere only when it lies wholly behind one plane. Near a corner of the frustum
        // a sphere that is just outside can pass, which costs a draw but loses nothing visible.
        for (auto& p : planes)
            if (glm::dot(vec3(p), c) + p.w < -r) return false;
        return true;
    }
};

// World bounds of a box placed by `model`.
void boxBounds(const mat4& model, vec3 lo, vec3 hi, vec3& outLo, vec3& outHi) {
    // Starting inside out lets the first corner set both bounds.
    outLo = vec3(1e30f), outHi = vec3(-1e30f);
    for (int i = 0; i < 8; ++i) {
        // The bits of i choose the corner: 5 is binary 101, so it takes hi.x, lo.y and hi.z.
        const vec3 p(model * vec4((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z, 1));
        outLo = glm::min(outLo, p), outHi = glm::max(outHi, p);
    }
}

void callHooks(Camera& cam, void (Component::*hook)(Camera&)) {
    // The components are listed before a hook runs, so a hook that adds one does not disturb this
    // walk. A component that an earlier hook disables is still called this time.
    std::vector<Component*> list;
    for (auto& c : cam.object()->components())
        if (c->enabled() && !c->destroyed()) list.push_back(c.get());
    for (auto* c : list) (c->*hook)(cam);
}

}  // namespace

// Every light of the frame, ready for the shader; each object picks its own few.
struct GlDevice::LightSet {
    struct Entry {
        LightType type;
        // The w of `dir` carries the range, `color` is linear and already multiplied by the
        // intensity, and `spot` holds the cosines of the outer and the inner cone edge.
        vec4 pos, dir, color, spot;  // as the shader takes them
        float cosOuter, sinOuter;    // the cone, for the reach test
        float power;                 // brightness, for ranking
    };
    std::vector<Entry> all;
    // Stays -1 when no light casts shadows, which matches no index in pickLights.
    int shadowIndex = -1;  // into all
    Light* shadowLight = nullptr;
};

struct GlDevice::ObjectLights {
    // Holds indices into LightSet::all, packed as directional, then spots, then points. The three
    // counts mark where each group ends, and the shader variant numbers its lights in the same
    // order.
    int index[kMaxObjectLights];
    int dirs = 0, spots = 0, points = 0;
    bool shadowed = false;  // the first spot is the shadow map's light
    int count() const { return dirs + spots + points; }
};

// The defaults are what a frame gets when no volume in reach holds a setting, so a scene without
// volumes still has bloom, crease shading, a vignette and grain where the quality level allows
// them. Contrast and saturation are factors, with 1 as neutral.
struct GlDevice::PostState {
    bool grading = false;
    vec3 whiteBalance{1}, filter{1};
    float contrast = 1, saturation = 1, postExposure = 0;
    bool bloom = true;
    float bloomIntensity = 0.5f, bloomThreshold = 1;
    bool ao = true;
    float aoIntensity = 0.8f, aoRadius = 0.4f;
    bool motion = false;
    float motionScale = 0.5f;
    float ca = 0;
    float vignette = 0.4f, grain = 0.25f;
};

void GlDevice::passDone(const char* name) {
    if (!passTiming_) return;
    // GL calls return before their work is done, so the pass is waited for; otherwise its time
    // would be booked on a later one. The wait costs speed itself, hence the early return when
    // timing is off.
    glFinish();
    const double now = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
    // Times add up under a name, as "scene" is booked twice for each camera. A null name only
    // restarts the clock.
    if (name) passTimes_[name] += now - passStart_;
    passStart_ = now;
}

int GlDevice::Program::loc(std::string_view name) {
    auto it = locations.find(name);
    if (it != locations.end()) return it->second;
    // The answer is stored even when it is -1, so an unused uniform is asked for once per program.
    const int l = glGetUniformLocation(id, std::string(name).c_str());
    locations.emplace(std::string(name), l);
    return l;
}

GlDevice::Program GlDevice::build(const char* vs, const char* fs, const char* name, const std::string& defines) {
    const unsigned v = compile(GL_VERTEX_SHADER, vs, defines, name), f = compile(GL_FRAGMENT_SHADER, fs, defines, name);
    Program p;
    p.id = glCreateProgram();
    glAttachShader(p.id, v);
    glAttachShader(p.id, f);
    glLinkProgram(p.id);
    // The shaders are only marked for deletion here: GL keeps them while they are attached and
    // frees them together with the program.
    glDeleteShader(v);
    glDeleteShader(f);
    int ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[4096];
        glGetProgramInfoLog(p.id, sizeof log, nullptr, log);
        throw std::runtime_error(std::string("shader ") + name + " (link): " + log);
    }
    return p;
}

GlDevice::GlDevice(Renderer& renderer) : renderer_(renderer) {
    // Stays without attributes. The core profile refuses to draw with no vertex array bound, and
    // the full-screen passes draw three vertices without reading a buffer.
    glGenVertexArrays(1, &fullscreenVao_);
    glGenVertexArrays(1, &spriteVao_);
    glGenBuffers(1, &spriteVbo_);
    glBindVertexArray(spriteVao_);
    glBindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
    glEnableVertexAttribArray(0);
    // A sprite vertex is nine floats: position at 0, texture coordinates at 3, colour at 5. This
    // must match what `emit` writes in drawBillboards.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 9 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 9 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 9 * sizeof(float), reinterpret_cast<void*>(5 * sizeof(float)));
    glBindVertexArray(0);
    // Every program is built when first drawn with: the software renderer takes tens of
    // milliseconds for each, and the first menu frame needs only a few.
    glUseProgram(0);
}

GlDevice::Program& GlDevice::onDemand(Program& p, const char* vs, const char* fs, const char* name) {
    // An id of 0 marks a program not built yet. The member itself is filled in, so callers can go
    // on using it after this call, as drawShadowMap does with depth_.
    if (!p.id) p = build(vs, fs, name);
    return p;
}

// Lit variant key: surface 4 bits (0 plain, 9 water, 10 a baked picture), texture 1, fog 2, directional 3, spot 3, point 3, shadow taps 4.
GlDevice::LitProgram& GlDevice::litProgram(uint32_t key) {
    auto it = lit_.find(key);
    if (it != lit_.end()) return it->second;
    // The shifts mirror the key packed in drawItems, and both must change together. Wood with fog
    // mode 1, one shadowed spot, two points and 8 taps packs to 10 + 32 + 1024 + 16384 + 524288 =
    // 541738.
    const int surface = int(key & 15), tex = int(key >> 4 & 1), fog = int(key >> 5 & 3), dirs = int(key >> 7 & 7),
              spots = int(key >> 10 & 7), points = int(key >> 13 & 7), taps = int(key >> 16 & 15);
    const int n = dirs + spots + points;
    std::string defines = "#define SURFACE " + std::to_string(surface) + "\n#define HAS_TEXTURE " + std::to_string(tex) +
                          "\n#define FOG_MODE " + std::to_string(fog) + "\n#define N_LIGHTS " + std::to_string(n) +
                          "\n#define SHADOW_TAPS " + std::to_string(taps) + "\n";
    // The light loop written out, each light with only its own kind's terms.
    std::string calls;
    // With one light of each kind and a shadow map, light 0 is shaded at full strength, light 1
    // gets falloff, beam and shadow, and light 2 falloff alone.
    for (int i = 0; i < n; ++i) {
        const std::string k = std::to_string(i);
        if (i < dirs) {
            calls += "    lit += shade(" + k + ", N, V, -uLightDir[" + k + "].xyz, 1.0, diffuse, specColor, shininess);\n";
        } else {
            calls += "    { vec3 L; float a = falloff(" + k + ", L);";
            if (i < dirs + spots) calls += " a *= beam(" + k + ", L);";
            // The shadow map belongs to the first spot, at index `dirs`. Its taps are skipped
            // where falloff and beam already left no light.
            if (i == dirs && taps > 0) calls += " if (a > 0.0) a *= shadowAt(vWorld, n);";
            calls += " lit += shade(" + k + ", N, V, L, a, diffuse, specColor, shininess); }\n";
        }
    }
    std::string fs = shaders::kLitFragment;
    const std::string mark = "    // LIGHTS\n";
    // The marker line must stay in the fragment shader exactly as spelled here: when it is not
    // found, replace throws std::out_of_range.
    fs.replace(fs.find(mark), mark.size(), calls);
    LitProgram lp;
    lp.p = build(shaders::kLitVertex, fs.c_str(), "lit", defines);
    Program& p = lp.p;
    glUseProgram(p.id);
    // Sampler units are part of a program's state, so setting them once after linking is enough.
    // Units 1, 2 and 3 are the ones drawItems binds the picture, the shadow map and the baked
    // surface to.
    glUniform1i(p.loc("uTex"), 1);
    glUniform1i(p.loc("uShadowMap"), 2);
    glUniform1i(p.loc("uSurfaceMap"), 3);
    // These change from object to object, so their locations are kept in plain fields instead of
    // being looked up by name at each draw. Those this variant lacks come back as -1.
    lp.surfaceScale = p.loc("uSurfaceScale"), lp.mixTint = p.loc("uMixTint"), lp.mixColor = p.loc("uMixColor"), lp.mixLit = p.loc("uMixLit");
    lp.grid = p.loc("uGrid"), lp.gridLine = p.loc("uGridLine"), lp.gridEdge = p.loc("uGridEdge");
    lp.model = p.loc("uModel"), lp.normal = p.loc("uNormalMat"), lp.color = p.loc("uColor"), lp.metallic = p.loc("uMetallic");
    lp.gloss = p.loc("uGloss"), lp.tiling = p.loc("uTiling"), lp.emission = p.loc("uEmission"), lp.water = p.loc("uWaterColor");
    lp.lightPos = p.loc("uLightPos"), lp.lightDir = p.loc("uLightDir"), lp.lightColor = p.loc("uLightColor");
    lp.lightSpot = p.loc("uLightSpot");
    return lit_.emplace(key, std::move(lp)).first->second;
}

// Composite variant key: one bit per effect (motion, ambient occlusion, bloom, chromatic
// aberration, grading, vignette, grain), then the bloom carried by the crease shading's texture
// and the scene filtered up to the frame.
GlDevice::Program& GlDevice::compositeProgram(uint32_t key) {
    auto it = composite_.find(key);
    if (it != composite_.end()) return it->second;
    static const char* const names[] = {"MOTION", "AO", "BLOOM", "CA", "GRADING", "VIGNETTE", "GRAIN", "AO_BLOOM", "SCALED"};
    std::string defines;
    // Bit i of the key switches names[i], so this order must match the key built in composite().
    // Key 6, for example, turns on AO and BLOOM alone.
    for (int i = 0; i < 9; ++i) defines += std::string("#define ") + names[i] + ((key >> i & 1) ? " 1\n" : " 0\n");
    Program p = build(shaders::kFullscreenVertex, shaders::kCompositeFragment, "composite", defines);
    glUseProgram(p.id);
    glUniform1i(p.loc("uScene"), 0);
    glUniform1i(p.loc("uDepth"), 1);
    glUniform1i(p.loc("uBloom"), 2);
    glUniform1i(p.loc("uAO"), 3);
    return composite_.emplace(key, std::move(p)).first->second;
}

GlDevice::~GlDevice() {
    // The context that made these objects has to be current while they are deleted.
    for (auto& [k, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    for (auto& [k, entry] : customMeshes_) {
        glDeleteVertexArrays(1, &entry.second.vao);
        glDeleteBuffers(1, &entry.second.vbo);
        glDeleteBuffers(1, &entry.second.ibo);
    }
    for (auto& [k, t] : textures_) glDeleteTextures(1, &t.id);
    for (auto& m : surfaceMaps_)
        if (m.id) glDeleteTextures(1, &m.id);
    // Targets that were not made hold zeros, which releaseTarget skips.
    for (Target* t : {&scene_, &bloomA_, &bloomB_, &aoTarget_, &post_, &final_, &shadow_}) releaseTarget(*t);
    for (Program* p : {&depth_, &sky_, &prefilter_, &blur_, &ao_, &sprite_, &copy_, &prefilter8_, &blur8_, &aoBloom_})
        if (p->id) glDeleteProgram(p->id);
    for (auto& [k, p] : lit_) glDeleteProgram(p.p.id);
    for (auto& [k, p] : composite_) glDeleteProgram(p.id);
    glDeleteVertexArrays(1, &fullscreenVao_);
    glDeleteVertexArrays(1, &spriteVao_);
    glDeleteBuffers(1, &spriteVbo_);
}

const GlDevice::GpuMesh& GlDevice::mesh(MeshShape shape, int steps) {
    // Only stairs depend on the step count. Other shapes use 0, so boxes with different `steps`
    // share one mesh, and stairs asking for 1000 steps share the one with 256.
    const auto key = std::make_pair(int(shape), shape == MeshShape::Stairs ? std::clamp(steps, 1, 256) : 0);
    auto it = meshes_.find(key);
    if (it != meshes_.end()) return it->second;
    // gather keeps pointers to these entries while it adds more, so the container must not move
    // its elements.
    return meshes_.emplace(key, upload(buildMesh(shape, key.second))).first->second;
}

const GlDevice::GpuMesh& GlDevice::mesh(const std::shared_ptr<const MeshData>& data) {
    auto it = customMeshes_.find(data.get());
    // The same address may come back for new geometry once the old is gone: upload it again.
    if (it != customMeshes_.end() && !it->second.first.expired()) return it->second.second;
    if (it != customMeshes_.end()) {
        glDeleteVertexArrays(1, &it->second.second.vao);
        glDeleteBuffers(1, &it->second.second.vbo);
        glDeleteBuffers(1, &it->second.second.ibo);
        customMeshes_.erase(it);
    }
    // A coarser level gets a buffer of just the vertices it uses: the far furniture draws only
    // its coarse levels, and their full levels' vertices would take the GL's memory for nothing.
    if (data->sharedVertices) {
        const std::vector<MeshVertex>& all = data->drawnVertices();
        MeshData own;
        // `remap` takes an old vertex index to its new one, with UINT32_MAX for a vertex not met
        // yet.
        std::vector<uint32_t> remap(all.size(), UINT32_MAX), corners(data->indices.size());
        for (size_t i = 0; i < corners.size(); ++i) {
            // Vertices are copied in the order the triangles first use them: indices 7, 9, 7 keep
            // two vertices and become 0, 1, 0.
            uint32_t& r = remap[data->indices[i]];
            if (r == UINT32_MAX) {
                r = uint32_t(own.vertices.size());
                own.vertices.push_back(all[data->indices[i]]);
            }
            corners[i] = r;
        }
        own.indices = MeshIndices(corners, own.vertices.size());
        // The bounds are carried over because upload works out the culling sphere from them.
        own.boundsMin = data->boundsMin, own.boundsMax = data->boundsMax;
        // The weak pointer watches the original data, not the trimmed copy, which is gone once it
        // has been uploaded.
        return customMeshes_.emplace(data.get(), std::make_pair(std::weak_ptr<const MeshData>(data), upload(own))).first->second.second;
    }
    return customMeshes_.emplace(data.get(), std::make_pair(std::weak_ptr<const MeshData>(data), upload(*data))).first->second.second;
}

GlDevice::GpuMesh GlDevice::upload(const MeshData& data) {
    GpuMesh m;
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ibo);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(MeshVertex)), data.vertices.data(), GL_STATIC_DRAW);
    // The index buffer's binding is stored in the vertex array, so it has to be bound while m.vao
    // is, and the array is unbound at the end before another buffer can replace it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.bytes()), data.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    // The packed normal's fourth field (always 0) is left over: the shaders read three.
    glEnableVertexAttribArray(1);
    // GL_TRUE maps the packed integers to -1..1, so the shader reads a normal of ordinary length.
    glVertexAttribPointer(1, 4, GL_INT_2_10_10_10_REV, GL_TRUE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    glBindVertexArray(0);
    m.count = int(data.indices.size());
    // Must agree with the width the indices are stored in, as glDrawElements reads the buffer by
    // this type.
    m.indexType = data.indices.wide() ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
    // The culling sphere surrounds the box: a cube of side 1 gets a radius of about 0.866.
    m.centre = (data.boundsMin + data.boundsMax) * 0.5f;
    m.radius = glm::length(data.boundsMax - data.boundsMin) * 0.5f;
    m.lo = data.boundsMin, m.hi = data.boundsMax;
    return m;
}

void GlDevice::releaseTarget(Target& t) {
    if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
    if (t.color) glDeleteTextures(1, &t.color);
    if (t.depth) glDeleteTextures(1, &t.depth);
    // Back to zeros, so that ensureTarget sees a target still to be made.
    t = Target{};
}

void GlDevice::ensureTarget(Target& t, int w, int h, unsigned format, bool depth) {
    // `depth` is not compared, so a given target has to be asked for with the same value each
    // time: scene_ with depth, the others without. A reused target is not bound here, so callers
    // bind it themselves.
    if (t.fbo && t.w == w && t.h == h && t.format == format) return;
    releaseTarget(t);
    t.w = w;
    t.h = h;
    t.format = format;
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glGenTextures(1, &t.color);
    glBindTexture(GL_TEXTURE_2D, t.color);
    // Half floats let the scene and the bloom hold light brighter than 1 until the composite
    // brings it into range.
    if (format == GL_RGBA16F) glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, w, h, 0, GL_RGBA, GL_HALF_FLOAT, nullptr);
    else if (format == GL_R8) glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
    else glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    if (depth) {
        glGenTextures(1, &t.depth);
        glBindTexture(GL_TEXTURE_2D, t.depth);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, w, h, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
        // Depth is read unfiltered: a mean of two depths across an edge would be a surface that is
        // not there.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, t.depth, 0);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        GLint most = 0;
        // The GL's own limit goes into the message, as a size beyond it is a likely cause.
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &most);
        throw std::runtime_error("a " + std::to_string(w) + "x" + std::to_string(h) + " render target could not be made (this GL draws at most " +
                                 std::to_string(most) + "x" + std::to_string(most) + "; choose a smaller --size)");
    }
}

unsigned GlDevice::textureId(const std::shared_ptr<Texture>& t) {
    if (!t) return 0;
    // Three things make a cached copy good: it was uploaded, the picture's version has not changed
    // since, and its owner still lives. The last matters because the cache goes by address, which
    // a new picture may take over.
    if (auto it = textures_.find(t.get()); it != textures_.end() && it->second.id && it->second.version == t->version && !it->second.source.expired())
        return it->second.id;
    // A picture kept encoded is decoded for its upload only (the GL keeps its own copy; another
    // device decodes it again); one that does not decode is not tried again.
    const bool encoded = bool(t->decode);
    if (encoded && t->pixels.empty()) t->decode(*t);
    // The pixels must cover width x height x 4 bytes, or the upload below would read past their
    // end.
    if (t->width <= 0 || t->height <= 0 || t->pixels.size() < size_t(t->width) * size_t(t->height) * 4) {
        t->decode = nullptr;
        // An id of 0 makes drawItems choose the variant without a texture.
        return 0;
    }
    auto& g = textures_[t.get()];
    // A changed picture goes into the GL texture it already had instead of a second one.
    if (!g.id) glGenTextures(1, &g.id);
    g.source = t;
    g.version = t->version;
    glBindTexture(GL_TEXTURE_2D, g.id);
    // Pictures are stored top row first; GL's first row is the bottom one.
    std::vector<uint8_t> flipped(t->pixels.size());
    const size_t row = size_t(t->width) * 4;
    for (int y = 0; y < t->height; ++y)
        std::copy_n(t->pixels.data() + size_t(y) * row, row, flipped.data() + size_t(t->height - 1 - y) * row);
    // Rows lie back to back, without padding.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width, t->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    // The chain is made here, not by glGenerateMipmap: the software GL draws that with blit
    // programs it compiles first, a sixth of a second in the first frame.
    int w = t->width, h = t->height;
    // Each level is made from the one before, with halvedPicture shrinking w and h; the loop ends
    // at 1x1. A 256x64 picture gets eight levels after the first.
    for (int level = 1; w > 1 || h > 1; ++level) {
        flipped = halvedPicture(flipped.data(), w, h, w, h);
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    }
    repeatMipmapped();
    // Swapping with an empty vector gives the memory back, which clear() would not do. A later
    // upload decodes the picture again.
    if (encoded) std::vector<uint8_t>().swap(t->pixels);
    return g.id;
}

// Farther than a few times its size, a model part draws a coarser level: each level halves the
// triangles, so every doubling of distance past that takes the next.
const std::shared_ptr<const MeshData>& GlDevice::customLevel(const MeshRenderer& r, const mat4& model, vec3 eye) {
    const auto& levels = r.customMesh;
    const MeshData& full = *levels.front();
    const glm::mat3 m3(model);
    // The box's diagonal as placed in the world, so an object scaled up keeps its detail for
    // longer.
    const float size = glm::length(m3 * (full.boundsMax - full.boundsMin));
    const float d = glm::distance(vec3(model * vec4((full.boundsMin + full.boundsMax) * 0.5f, 1)), eye);
    const float ratio = d / std::max(size * 4, 1e-3f);
    // For a part of size 1, the full level serves up to 4 units. At 6 the ratio is 1.5 and gives
    // level 1, at 10 it is 2.5 and gives level 2. Ratios up to 1 are handled apart, as their
    // logarithm is not positive.
    size_t level = ratio <= 1 ? 0 : size_t(std::log2(ratio)) + 1;
    // Beyond the last level the coarsest one stays in use.
    level = std::min(level, levels.size() - 1);
    return levels[level] ? levels[level] : levels.front();
}

void GlDevice::gather(World& world, vec3 eye) {
    // Filled once per frame and shared by the cameras, with the detail levels chosen for the
    // showing camera's eye. Pointers into it are kept in inView_, so it must not grow until the
    // next frame.
    items_.clear();
    for (MeshRenderer* r : world.findComponents<MeshRenderer>()) {
        if (!r->enabled()) continue;
        const mat4 model = r->object()->localToWorld();
        const glm::mat3 m3(model);
        const float det = glm::determinant(m3);
        // The longest column is the largest stretch along an axis; multiplied by the mesh's radius
        // it gives the culling sphere its size under uneven scale.
        const float maxScale = std::max({glm::length(m3[0]), glm::length(m3[1]), glm::length(m3[2])});
        if (maxScale < 1e-6f) continue;  // scaled to nothing
        const GpuMesh& gm = r->customMesh.empty() ? mesh(r->mesh, r->steps) : mesh(customLevel(*r, model, eye));
        // Cofactors transform normals even for a flattened object; the sign keeps them outward.
        glm::mat3 cof(glm::cross(m3[1], m3[2]), glm::cross(m3[2], m3[0]), glm::cross(m3[0], m3[1]));
        // A negative determinant means a mirrored object, for which the cofactors point inward.
        if (det < 0) cof = -cof;
        const vec3 c(model * vec4(gm.centre, 1));
        const float radius = gm.radius * maxScale;
        // The shown bounds start as the cube around the sphere, and the view distance as 0.
        // drawCamera sets both anew for the items each camera sees.
        items_.push_back({r, &gm, model, cof, det, c, radius, 0, c - vec3(radius), c + vec3(radius)});
    }
}

void GlDevice::chooseLights(World& world, const vec3& eye, LightSet& out) {
    out = LightSet{};
    Light* shadow = nullptr;
    float shadowDist = 1e30f;
    // On a level without shadow maps the light still shines, only without shadows.
    const bool shadowsOn = kQuality[renderer_.qualityLevel()].shadowSize > 0;
    std::vector<Light*> lights;
    for (Light* l : world.findComponents<Light>()) {
        if (!l->enabled() || l->intensity <= 0) continue;
        lights.push_back(l);
        if (l->type != LightType::Spot || !shadowsOn || !l->shadows) continue;
        // Nearness is measured to the showing camera's eye, and one choice serves the whole frame.
        // On a tie the light found first stays.
        const float d = glm::distance(l->object()->position(), eye);
        if (d < shadowDist) {
            shadow = l;
            shadowDist = d;
        }
    }
    for (Light* l : lights) {
        const vec3 p = l->object()->position(), f = glm::normalize(l->object()->forward());
        // The angle is kept within 1..179 degrees and halved. At 30 the outer edge lies 15 degrees
        // from the axis and the inner one, at 0.8 of that, 12 degrees.
        const float half = glm::radians(std::clamp(l->spotAngle, 1.0f, 179.0f) * 0.5f);
        const vec3 c = toLinear(vec3(l->color)) * l->intensity;
        LightSet::Entry e;
        e.type = l->type;
        e.pos = vec4(p, 0);
        // The floor on the range keeps pickLights from dividing by zero.
        e.dir = vec4(f, std::max(l->range, 1e-3f));
        e.color = vec4(c, 0);
        // The beam softens over the outer fifth of the cone.
        e.spot = vec4(std::cos(half), std::cos(half * 0.8f), 0, 0);
        e.cosOuter = std::cos(half);
        e.sinOuter = std::sin(half);
        // Luminance, weighting green most and blue least, so that lights of different colours rank
        // by how bright they look.
        e.power = glm::dot(c, vec3(0.2126f, 0.7152f, 0.0722f));
        if (l == shadow) {
            // Taken before the push, so it is the index this entry is about to get.
            out.shadowIndex = int(out.all.size());
            out.shadowLight = l;
        }
        out.all.push_back(e);
    }
}

void GlDevice::pickLights(const LightSet& lights, vec3 lo, vec3 hi, ObjectLights& out) const {
    const vec3 centre = (lo + hi) * 0.5f;
    // Half the diagonal: the sphere around the bounds, used for the cheap tests before the exact
    // one.
    const float radius = glm::length(hi - lo) * 0.5f;
    struct Cand {
        int index;
        float score;
    };
    Cand best[kMaxObjectLights];
    int n = 0;
    for (int i = 0; i < int(lights.all.size()); ++i) {
        const LightSet::Entry& e = lights.all[size_t(i)];
        float score = e.power;
        if (e.type != LightType::Directional) {
            const vec3 d = centre - vec3(e.pos);
            const float dist = glm::length(d), range = e.dir.w;
            if (dist - radius >= range) continue;
            // The light's position clamped to the box is the box's nearest point. This drops
            // lights that reach the sphere of a long flat floor but not the floor itself.
            const vec3 nearest = glm::clamp(vec3(e.pos), lo, hi) - vec3(e.pos);
            if (glm::dot(nearest, nearest) >= range * range) continue;
            // With the light inside the sphere the bounds can lie in every direction from it, so
            // the cone test is left out.
            if (e.type == LightType::Spot && dist > radius) {
                // Outside the cone when the bounds lie wholly beyond its edge.
                const float c = glm::dot(d, vec3(e.dir)) / dist, sn = std::sqrt(std::max(0.0f, 1 - c * c));
                // Treats the bounds as a disc seen from the light. With its centre 60 degrees off
                // the axis and an angular radius of 20, the nearest edge is at 40 degrees, outside
                // a 15 degree half cone. `c <= cosR` keeps lights whose axis points into the
                // sphere.
                const float sinR = radius / dist, cosR = std::sqrt(std::max(0.0f, 1 - sinR * sinR));
                // cos(angle to the axis - angular radius of the bounds) < cos(half angle)
                if (c <= cosR && c * cosR + sn * sinR < e.cosOuter) continue;
            }
            // The shader's falloff at the nearest point of the bounds.
            const float x = std::max(0.0f, dist - radius) / range;
            // Falls smoothly to 0 at the range. Halfway there x is 0.5, so win is 0.9375 and the
            // light counts with 0.879 / 7.25, about 0.12 of its power.
            const float win = std::clamp(1 - x * x * x * x, 0.0f, 1.0f);
            score *= win * win / (1 + 25 * x * x);
        }
        // Being the highest score, it cannot be pushed out by brighter lights and comes first
        // among the spots, where the shader looks up the shadow map.
        if (i == lights.shadowIndex) score = 1e30f;  // the flashlight leads wherever it reaches
        if (score <= 0) continue;
        if (n < kMaxObjectLights) {
            best[n++] = {i, score};
        } else {
            // The list is full, so the newcomer takes the weakest one's place, and only when it is
            // stronger; a tie leaves the list as it is.
            int weakest = 0;
            for (int k = 1; k < n; ++k)
                if (best[k].score < best[weakest].score) weakest = k;
            if (best[weakest].score >= score) continue;
            best[weakest] = {i, score};
        }
    }
    for (int i = 1; i < n; ++i)  // strongest first; a handful, so by insertion
        for (int k = i; k > 0 && best[k].score > best[k - 1].score; --k) std::swap(best[k], best[k - 1]);
    // The shader takes them by kind: directional, spots (the shadowed one first), points.
    out = ObjectLights{};
    // One walk per kind groups the lights while keeping them strongest first within a group.
    for (LightType t : {LightType::Directional, LightType::Spot, LightType::Point})
        for (int k = 0; k < n; ++k) {
            const LightSet::Entry& e = lights.all[size_t(best[k].index)];
            if (e.type != t) continue;
            if (t == LightType::Spot && out.spots == 0 && best[k].index == lights.shadowIndex) out.shadowed = true;
            // count() is read before the counter below goes up, so it is the next free slot.
            out.index[out.count()] = best[k].index;
            (t == LightType::Directional ? out.dirs : t == LightType::Spot ? out.spots : out.points)++;
        }
}

void GlDevice::drawShadowMap(const LightSet& lights) {
    // Cleared first, so that each early return leaves a frame whose shader variants use no shadow
    // map.
    shadowValid_ = false;
    shadowDrawn_ = 0;
    const Quality& q = kQuality[renderer_.qualityLevel()];
    Light* l = lights.shadowLight;
    if (!l || q.shadowSize <= 0) return;
    // Made anew only when the quality level changes its size. It has no colour texture, which is
    // why ensureTarget is not used.
    if (!shadow_.fbo || shadow_.w != q.shadowSize) {
        releaseTarget(shadow_);
        shadow_.w = shadow_.h = q.shadowSize;
        glGenFramebuffers(1, &shadow_.fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, shadow_.fbo);
        glGenTextures(1, &shadow_.depth);
        glBindTexture(GL_TEXTURE_2D, shadow_.depth);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadow_.w, shadow_.h, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
        // Together with the compare mode below, linear filtering usually blends the results of
        // neighbouring comparisons, which softens the shadow's edge.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadow_.depth, 0);
        const GLenum none = GL_NONE;
        // There is no colour attachment, and without this the framebuffer would count as
        // incomplete on desktop GL.
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
    }
    const float range = std::max(l->range, 0.1f);
    // Six degrees wider than the cone, so soft lookups at the beam's edge still fall on the map.
    // The near plane grows with the range to spare depth precision: 0.03 for a range of 10, 0.05
    // for 50.
    const mat4 proj = perspective(std::clamp(l->spotAngle + 6, 2.0f, 170.0f), 1, std::max(0.03f, range / 1000), range);
    shadowMatrix_ = proj * viewMatrix(l->object()->position(), l->object()->rotation());
    const Frustum fr(shadowMatrix_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadow_.fbo);
    glViewport(0, 0, shadow_.w, shadow_.h);
    // The scissor test and the depth mask both affect glClear, so they are set before it.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Both sides of a triangle cast, so a single-sided mesh throws its shadow whichever way it
    // faces the light.
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths a little away from the light, more on steep slopes; without it a
    // lit surface would shadow itself in stripes.
    glPolygonOffset(1.5f, 3.0f);
    glUseProgram(onDemand(depth_, shaders::kDepthVertex, shaders::kDepthFragment, "depth").id);
    setMat4(depth_.loc("uViewProj"), shadowMatrix_);
    const int modelLoc = depth_.loc("uModel");
    // A caster behind a wall as the light sees it lies in that wall's shadow already: skipping it
    // leaves the map as it was.
    inView_.clear();
    for (auto& it : items_)
        if (it.renderer->castShadows && !it.renderer->material().transparent && fr.sphereVisible(it.centre, it.radius)) inView_.push_back(&it);
    const vec3 from = l->object()->position(), along = l->object()->forward();
    if (occlusionCulling_) {
        // The same occlusion picture is begun again for each perspective camera, so its results
        // for the light hold only within this method.
        occlusion_.begin(shadowMatrix_, from);
        for (const DrawItem* it : inView_) {
            const MeshRenderer& r = *it->renderer;
            // Only plain boxes hide things here: addBox takes nothing but the model matrix, so the
            // shape has to be the known box.
            if (r.mesh != MeshShape::Box || !r.customMesh.empty()) continue;
            // Boxes that look small from the light hide too little to be worth adding: at 10 units
            // away a radius under 0.4 is left out.
            if (it->radius < 0.04f * std::max(glm::dot(it->centre - from, along), 0.1f)) continue;
            occlusion_.addBox(it->model);
        }
        occlusion_.finish();
    }
    for (const DrawItem* p : inView_) {
        const DrawItem& it = *p;
        if (occlusionCulling_ && !occlusion_.sphereVisible(it.centre, it.radius)) continue;
        ++shadowDrawn_;
        setMat4(modelLoc, it.model);
        glBindVertexArray(it.mesh->vao);
        glDrawElements(GL_TRIANGLES, it.mesh->count, it.mesh->indexType, nullptr);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    // Set last; from here on drawItems picks the shadowed variants and setFrameUniforms hands over
    // the matrix.
    shadowValid_ = true;
}

void GlDevice::setFrameUniforms(Program& p, const CameraView& v) {
    const RenderSettings& s = renderer_.settings();
    setMat4(p.loc("uViewProj"), v.viewProj);
    setVec3(p.loc("uCamPos"), v.position);
    glUniform1i(p.loc("uFogMode"), int(s.fog));
    setVec3(p.loc("uFogColor"), toLinear(vec3(s.fogColor)));
    setVec3(p.loc("uFogParams"), vec3(s.fogDensity, s.fogStart, s.fogEnd));
    setVec3(p.loc("uAmbient"), toLinear(vec3(s.ambient)));
    // Time wraps after an hour, because a float holding ever larger seconds would grow too coarse
    // for smooth motion.
    glUniform1f(p.loc("uTime"), float(std::fmod(renderer_.world_.time().time(), 3600.0)));
    if (shadowValid_) {
        const Quality& q = kQuality[renderer_.qualityLevel()];
        setMat4(p.loc("uShadowMatrix"), shadowMatrix_);
        // The softness is given in texels and the shader gets it as a share of the map: 3 texels
        // of 2048 are about 0.0015.
        glUniform1f(p.loc("uShadowRadius"), q.shadowSoftness / float(shadow_.w));
    }
}

void GlDevice::prepareSurfaceMaps(const std::vector<const DrawItem*>& items) {
    bool wanted[kSurfaceKinds] = {};
    for (const DrawItem* it : items) {
        // The range check guards the array index, as the value may come from a scene file. Kinds
        // uploaded earlier are not loaded again.
        const SurfaceKind k = it->renderer->material().surface;
        if (isBakedSurface(k) && int(k) >= 0 && int(k) < kSurfaceKinds && !surfaceMaps_[int(k)].id) wanted[int(k)] = true;
    }
    // The surfaces load or bake side by side on their own threads. Only the pixels are made there;
    // the GL calls stay below, on the thread where the context is current.
    std::vector<std::pair<int, std::future<BakedSurface>>> loads;
    for (int k = 0; k < kSurfaceKinds; ++k)
        if (wanted[k]) loads.emplace_back(k, std::async(std::launch::async, [k] { return loadOrBakeSurface(SurfaceKind(k)); }));
    for (auto& [k, f] : loads) {
        // Waits for the thread, so the frame that first shows a surface takes as long as its
        // slowest load. An exception thrown in the thread comes out here.
        const BakedSurface b = f.get();
        SurfaceMap& m = surfaceMaps_[k];
        glGenTextures(1, &m.id);
        glBindTexture(GL_TEXTURE_2D, m.id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        int w = b.width, h = b.height;
        for (size_t level = 0; level < b.levels.size(); ++level) {
            glTexImage2D(GL_TEXTURE_2D, GLint(level), GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, b.levels[level].data());
            // A side that has reached 1 stays there while the other goes on halving, which is the
            // size GL expects of each level.
            w = std::max(1, w / 2), h = std::max(1, h / 2);
        }
        repeatMipmapped();
        // The period is stored inverted, so the shader can multiply instead of dividing.
        m.scale = 1.0f / b.period, m.mixTint = b.mixTint, m.mixColor = b.mixColor, m.mixLit = b.mixLit;
        m.grid = b.grid, m.gridLine = b.gridLine, m.gridEdge = b.gridEdge;
    }
}

void GlDevice::drawItems(const CameraView& v, const LightSet& lights, std::vector<const DrawItem*>& items, bool transparent) {
    if (items.empty()) return;
    prepareSurfaceMaps(items);
    // A new number for each call: a program whose own number differs has yet to get this camera's
    // frame uniforms.
    ++pass_;
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, shadowValid_ ? shadow_.depth : 0);
    // Unit 0 is made active again because textureId may upload during the loop, and its bind would
    // otherwise replace the shadow map on unit 2.
    glActiveTexture(GL_TEXTURE0);
    if (transparent) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Blended surfaces are tested against depth but do not write it, so one does not cut away
        // another drawn after it.
        glDepthMask(GL_FALSE);
    } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
    const int fog = int(renderer_.settings().fog) & 3;
    // At most 12, which fits the key's four bits. 0 means no map, and the variant then has no
    // shadow lookup.
    const int taps = shadowValid_ ? std::clamp(kQuality[renderer_.qualityLevel()].shadowTaps, 1, 12) : 0;
    const bool invert = v.camera->invertCulling();
    unsigned current = 0, currentMap = 0;
    ObjectLights ol;
    vec4 pos[kMaxObjectLights], dir[kMaxObjectLights], color[kMaxObjectLights], spot[kMaxObjectLights];
    for (const DrawItem* it : items) {
        const Material& m = it->renderer->material();
        unsigned tex = 0;
        // A picture given at run time goes before the named one. A texture that cannot be used
        // leaves 0, and the object is drawn in its plain colour.
        if (m.image) tex = textureId(m.image);
        else if (!m.texture.empty()) tex = textureId(renderer_.findTexture(m.texture));
        pickLights(lights, it->shownLo, it->shownHi, ol);
        // Every baked surface shares one program; only water is drawn in the shader.
        const bool baked = isBakedSurface(m.surface);
        // Kinds that are neither baked nor water, such as Plain, share surface 0.
        const int surface = baked ? 10 : m.surface == SurfaceKind::Water ? 9 : 0;
        const uint32_t key = uint32_t(surface) | uint32_t(tex ? 1 : 0) << 4 | uint32_t(fog) << 5 |
                             uint32_t(ol.dirs) << 7 | uint32_t(ol.spots) << 10 | uint32_t(ol.points) << 13 |
                             uint32_t(ol.shadowed ? taps : 0) << 16;
        LitProgram& lp = litProgram(key);
        if (lp.p.id != current) {
            glUseProgram(lp.p.id);
            current = lp.p.id;
        }
        // Frame uniforms stay in the program, so they are sent once per pass and not for every
        // object.
        if (lp.pass != pass_) {
            setFrameUniforms(lp.p, v);
            lp.pass = pass_;
        }
        // With no lights the variant is built for a count of 0 and there is nothing to send.
        if (const int n = ol.count()) {
            for (int k = 0; k < n; ++k) {
                const LightSet::Entry& e = lights.all[size_t(ol.index[k])];
                pos[k] = e.pos, dir[k] = e.dir, color[k] = e.color, spot[k] = e.spot;
            }
            glUniform4fv(lp.lightPos, n, &pos[0][0]);
            glUniform4fv(lp.lightDir, n, &dir[0][0]);
            glUniform4fv(lp.lightColor, n, &color[0][0]);
            // A variant may have no spot uniform, for instance when its lights are not spots.
            if (lp.lightSpot >= 0) glUniform4fv(lp.lightSpot, n, &spot[0][0]);
        }
        setMat4(lp.model, it->model);
        glUniformMatrix3fv(lp.normal, 1, GL_FALSE, &it->normal[0][0]);
        const vec3 c = toLinear(vec3(m.color));
        // Opaque objects write an alpha of 1 whatever their colour holds; only the transparent
        // pass uses the material's alpha.
        glUniform4f(lp.color, c.x, c.y, c.z, transparent ? std::clamp(m.color.w, 0.0f, 1.0f) : 1.0f);
        float gloss = std::clamp(m.glossiness, 0.0f, 1.0f), metal = std::clamp(m.metallic, 0.0f, 1.0f);
        if (baked) {
            const SurfaceMap& sm = surfaceMaps_[int(m.surface)];
            // Runs before gloss and metal are sent below; they are left non-const for this call to
            // adjust for the surface.
            bakedMaterialTerms(m.surface, gloss, metal);
            // Neighbouring objects often share a surface, so the map is bound only when it
            // changes.
            if (sm.id != currentMap) {
                glActiveTexture(GL_TEXTURE3);
                glBindTexture(GL_TEXTURE_2D, sm.id);
                glActiveTexture(GL_TEXTURE0);
                currentMap = sm.id;
            }
            glUniform2f(lp.surfaceScale, sm.scale.x, sm.scale.y);
            setVec3(lp.mixTint, sm.mixTint);
            setVec3(lp.mixColor, sm.mixColor);
            glUniform1f(lp.mixLit, sm.mixLit);
            glUniform4fv(lp.grid, 1, &sm.grid[0]);
            glUniform4fv(lp.gridLine, 1, &sm.gridLine[0]);
            glUniform3fv(lp.gridEdge, 1, &sm.gridEdge[0]);
        }
        glUniform1f(lp.metallic, metal);
        glUniform1f(lp.gloss, gloss);
        // A tiling of 0 or less would collapse the pattern, so it counts as 1.
        glUniform1f(lp.tiling, m.tiling > 0 ? m.tiling : 1.0f);
        setVec3(lp.emission, toLinear(vec3(m.emission)));
        // Water takes its own named colour when the material has one, else the main colour.
        if (lp.water >= 0) setVec3(lp.water, toLinear(vec3(m.hasColor("_watercolor") ? m.getColor("_watercolor") : m.color)));
        if (tex) {
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, tex);
            glActiveTexture(GL_TEXTURE0);
        }
        // The game's view flips z into GL's eye space, so outward faces wind clockwise on
        // screen; a mirrored object or a mirrored view turns that around.
        const bool mirrored = (it->det < 0) != invert;
        // A mirrored object in a mirrored view is turned twice and ends up clockwise again.
        glFrontFace(mirrored ? GL_CCW : GL_CW);
        glBindVertexArray(it->mesh->vao);
        glDrawElements(GL_TRIANGLES, it->mesh->count, it->mesh->indexType, nullptr);
        ++drawn_;
        // With several cameras a renderer can be listed once for each that drew it.
        drawnRenderers_.push_back(it->renderer);
    }
    // Puts the state back, as the sky, sprites and full-screen passes that follow rely on it.
    glFrontFace(GL_CCW);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void GlDevice::drawSky(const CameraView& v) {
    const RenderSettings& s = renderer_.settings();
    const Sky& sky = s.sky;
    glUseProgram(onDemand(sky_, shaders::kFullscreenVertex, shaders::kSkyFragment, "sky").id);
    // Lets the shader turn a screen position back into a direction in the world.
    setMat4(sky_.loc("uInvViewProj"), glm::inverse(v.viewProj));
    setVec3(sky_.loc("uCamPos"), v.position);
    // The numbers are the shader's: 1 for clouds, 2 for a single colour, 0 for the remaining
    // modes.
    glUniform1i(sky_.loc("uMode"), sky.mode == SkyMode::Clouds ? 1 : sky.mode == SkyMode::Color ? 2 : 0);
    setVec3(sky_.loc("uTop"), toLinear(vec3(sky.top)));
    setVec3(sky_.loc("uHorizon"), toLinear(vec3(sky.horizon)));
    setVec3(sky_.loc("uBottom"), toLinear(vec3(sky.bottom)));
    setVec3(sky_.loc("uCloud"), toLinear(vec3(sky.cloudColor)));
    glUniform1f(sky_.loc("uCover"), std::clamp(sky.cover, 0.0f, 1.0f));
    glUniform1f(sky_.loc("uSpeed"), sky.speed);
    glUniform1f(sky_.loc("uTime"), float(std::fmod(renderer_.world_.time().time(), 3600.0)));
    setVec3(sky_.loc("uFogColor"), toLinear(vec3(s.fogColor)));
    float fog = 0;
    // Linear fog has no density to go by, so it takes a fixed share. For the other kinds the
    // density decides: 0.05 covers half the sky, 0.1 and more all of it.
    if (s.fog == FogMode::Linear) fog = 0.6f;
    else if (s.fog != FogMode::None) fog = std::clamp(s.fogDensity * 10, 0.0f, 1.0f);
    glUniform1f(sky_.loc("uFogAmount"), fog);
    glDepthMask(GL_FALSE);
    // The sky is drawn at the far depth, which is also what the cleared buffer holds; GL_LESS
    // would reject it everywhere.
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(fullscreenVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    // Restores what the transparent objects drawn next expect.
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
}

void GlDevice::drawBillboards(const CameraView& v, const std::vector<BillboardSource*>& sources) {
    if (sources.empty()) return;
    // The batch is a member so that its memory is reused. Sources append to it, so last time's
    // sprites must be cleared first.
    batch_.clear();
    for (auto* s : sources) s->collectBillboards(batch_);
    if (batch_.billboards.empty() && batch_.trails.empty()) return;
    const quat camRot = v.camera->object()->rotation();
    // The camera's own axes span the sprites, which makes them face the view.
    const vec3 right = camRot * kRight, up = camRot * kUp;
    auto emit = [&](vec3 p, vec2 uv, vec4 c) { spriteVerts_.insert(spriteVerts_.end(), {p.x, p.y, p.z, uv.x, uv.y, c.x, c.y, c.z, c.w}); };
    auto linear = [](Color c) { return vec4(toLinear(vec3(c)), c.w); };
    glUseProgram(onDemand(sprite_, shaders::kSpriteVertex, shaders::kSpriteFragment, "sprite").id);
    setFrameUniforms(sprite_, v);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(spriteVao_);
    glBindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
    // Covering sprites first, then the glowing ones, so that sparks add their light on top of the
    // smoke instead of being covered by it.
    for (int pass = 0; pass < 2; ++pass) {
        const bool additive = pass == 1;
        // Additive sprites keep what lies behind them in full and add their colour weighted by
        // alpha.
        glBlendFunc(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        // Sprites far to near, round.
        spriteVerts_.clear();
        std::vector<const Billboard*> list;
        for (auto& b : batch_.billboards)
            if (b.additive == additive) list.push_back(&b);
        // Blending over is right only from back to front. The list holds pointers, so the batch
        // must not change while it is in use.
        std::sort(list.begin(), list.end(), [&](const Billboard* a, const Billboard* b) {
            return glm::distance(a->position, v.position) > glm::distance(b->position, v.position);
        });
        for (const Billboard* b : list) {
            const float r = glm::radians(b->rotation), cs = std::cos(r), sn = std::sin(r);
            // Turns the two axes by the rotation and halves the size, as the corners lie on both
            // sides of the position. At 90 degrees the sprite's right side points along the
            // camera's up.
            const vec3 rx = (right * cs + up * sn) * (b->size.x * 0.5f), ry = (up * cs - right * sn) * (b->size.y * 0.5f);
            const vec4 c = linear(b->color);
            const vec3 p = b->position;
            emit(p - rx - ry, {0, 0}, c), emit(p + rx - ry, {1, 0}, c), emit(p + rx + ry, {1, 1}, c);
            emit(p - rx - ry, {0, 0}, c), emit(p + rx + ry, {1, 1}, c), emit(p - rx + ry, {0, 1}, c);
        }
        // Marks where the round sprites end and the trails begin in the shared buffer; nine floats
        // make one vertex.
        const size_t roundCount = spriteVerts_.size() / 9;
        for (auto& t : batch_.trails) {
            if (t.additive != additive || t.points.size() < 2) continue;
            // Emission only adds to the colour; the alpha stays the trail's own.
            const vec4 c = linear(t.color) + vec4(toLinear(vec3(t.emission)), 0);
            for (size_t i = 0; i + 1 < t.points.size(); ++i) {
                const vec3 a = t.points[i], b = t.points[i + 1];
                // At right angles to both the segment and the line to the eye, so the ribbon shows
                // its width. A segment pointing straight at the eye has no such direction, hence
                // the safe form.
                const vec3 side = normalizeSafe(glm::cross(b - a, v.position - a)) * (t.width * 0.5f);
                // Runs from 0 at the first point to 1 at the last, by count and not by length:
                // three points give 0, 0.5 and 1. The check for two points above keeps the divisor
                // from being 0.
                const float u0 = float(i) / float(t.points.size() - 1), u1 = float(i + 1) / float(t.points.size() - 1);
                emit(a - side, {u0, 0}, c), emit(b - side, {u1, 0}, c), emit(b + side, {u1, 1}, c);
                emit(a - side, {u0, 0}, c), emit(b + side, {u1, 1}, c), emit(a + side, {u0, 1}, c);
            }
        }
        const size_t total = spriteVerts_.size() / 9;
        if (!total) continue;
        // Respecifies the whole buffer, so the driver may give it new storage instead of waiting
        // for the pass that still reads the old contents.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(spriteVerts_.size() * sizeof(float)), spriteVerts_.data(), GL_STREAM_DRAW);
        if (roundCount) {
            // Both kinds share one program; this switch tells the shader whether to draw a round
            // sprite or a ribbon.
            glUniform1i(sprite_.loc("uRound"), 1);
            glDrawArrays(GL_TRIANGLES, 0, GLsizei(roundCount));
        }
        if (total > roundCount) {
            glUniform1i(sprite_.loc("uRound"), 0);
            glDrawArrays(GL_TRIANGLES, GLsizei(roundCount), GLsizei(total - roundCount));
        }
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
}

void GlDevice::drawCamera(World& world, Camera& camera, const LightSet& lights, const std::vector<BillboardSource*>& sources) {
    // Runs before the matrices are read, so a hook can still move the camera or set its overrides
    // for this very draw.
    callHooks(camera, &Component::onPreCull);
    CameraView v{&camera, camera.worldToCameraMatrix(), camera.projectionMatrix(), mat4(1), camera.object()->position()};
    v.viewProj = v.proj * v.view;
    // The matrices are fixed by now, so a change to them here comes too late for this draw.
    // setInvertCulling still works, as drawItems asks the camera itself.
    callHooks(camera, &Component::onPreRender);

    const vec4 vp = camera.viewport;
    // The origin is rounded down and the size up, so neighbouring views leave no gap: the right
    // half of a 1281 pixel scene starts at 640 and is 641 wide.
    const int x = int(std::floor(std::clamp(vp.x, 0.0f, 1.0f) * float(scene_.w)));
    const int y = int(std::floor(std::clamp(vp.y, 0.0f, 1.0f) * float(scene_.h)));
    const int w = std::max(1, int(std::ceil(std::clamp(vp.z, 0.0f, 1.0f) * float(scene_.w))));
    const int h = std::max(1, int(std::ceil(std::clamp(vp.w, 0.0f, 1.0f) * float(scene_.h))));
    glBindFramebuffer(GL_FRAMEBUFFER, scene_.fbo);
    glViewport(x, y, w, h);
    // glClear ignores the viewport, so without the scissor a small view would wipe the whole
    // scene.
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
    glDepthMask(GL_TRUE);
    if (camera.clear == CameraClear::Depth) {
        // Keeps the colours of the cameras below and lets this one draw over them whatever their
        // depth.
        glClear(GL_DEPTH_BUFFER_BIT);
    } else {
        // A sky camera starts from black, and the sky fills the open parts after the opaque
        // objects.
        const vec3 c = camera.clear == CameraClear::Color ? toLinear(vec3(camera.clearColor)) : vec3(0);
        glClearColor(c.x, c.y, c.z, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);

    const Frustum fr(v.viewProj);
    std::vector<const DrawItem*> opaque, transparent;
    const vec3 forward = camera.object()->forward();
    inView_.clear();
    for (auto& it : items_) {
        if (!fr.sphereVisible(it.centre, it.radius)) continue;
        // Measured along the view direction, not as a straight line from the eye; the sort orders
        // below rest on it.
        it.viewDistance = glm::dot(it.centre - v.position, forward);
        inView_.push_back(&it);
    }
    // The picture of the walls is made even when nothing is skipped by it: the lights and the sky
    // are chosen by it, so the frame is the same either way.
    const bool perspective = !camera.orthographic, occlude = occlusionCulling_ && perspective;
    if (perspective) {
        // The boxes big enough on screen to hide something make the occlusion picture.
        occlusion_.begin(v.viewProj, v.position);
        for (const DrawItem* it : inView_) {
            const MeshRenderer& r = *it->renderer;
            // A see-through box must not count as a wall, or things behind it would vanish.
            if (r.mesh != MeshShape::Box || !r.customMesh.empty() || r.material().transparent) continue;
            // The same limit as for the shadow map, by distance along the view.
            if (it->radius < 0.04f * std::max(it->viewDistance, 0.1f)) continue;
            occlusion_.addBox(it->model);
        }
        occlusion_.finish();
    }
    passDone("occlusion");
    for (DrawItem* it : inView_) {
        if (occlude && !occlusion_.sphereVisible(it->centre, it->radius)) continue;
        // Lights are chosen for the part of it that can show: a floor under several rooms seen
        // from one of them takes that room's lights, not the strongest over all of it.
        vec3 lo, hi;
        if (!perspective || !occlusion_.visibleBounds(it->model, it->mesh->lo, it->mesh->hi, lo, hi)) {
            // An orthographic view has no occlusion picture to narrow the bounds, so the object's
            // whole box in the world counts.
            if (!perspective) boxBounds(it->model, it->mesh->lo, it->mesh->hi, lo, hi);
            // Keeps the bounds within the cube around the object's sphere, so the light choice
            // does not reach beyond the object.
            lo = glm::max(lo, it->centre - vec3(it->radius)), hi = glm::min(hi, it->centre + vec3(it->radius));
        }
        it->shownLo = lo, it->shownHi = hi;
        (it->renderer->material().transparent ? transparent : opaque).push_back(it);
    }
    // Near first so the costly surface shading runs once per pixel; blended ones far first.
    std::sort(opaque.begin(), opaque.end(), [](auto* a, auto* b) { return a->viewDistance < b->viewDistance; });
    // Ordered by their centres, so two large surfaces that cross each other can still blend in the
    // wrong order.
    std::sort(transparent.begin(), transparent.end(), [](auto* a, auto* b) { return a->viewDistance > b->viewDistance; });
    drawItems(v, lights, opaque, false);
    // These passes find the opaque scene's colour and depth, but not yet the sky, transparent
    // objects or sprites.
    if (auto* r = world.subsystem<Renderer>()) r->runPasses(RenderPassEvent::AfterOpaque, camera);
    passDone("scene");
    if (camera.clear == CameraClear::Sky) {
        // Indoors the walls cover most of the view: the sky is drawn only over the part of the
        // screen where the occlusion picture has open cells (none at all when walls cover every
        // one), and there only where the depth is still far.
        int cx0 = 0, cy0 = 0, cx1 = 0, cy1 = 0;
        // The open rectangle is used for a full-screen perspective view alone; other views draw
        // the whole sky.
        if (!perspective || vp != vec4(0, 0, 1, 1)) {
            drawSky(v);
        } else if (occlusion_.openRect(camera.farClip * 0.99f, cx0, cy0, cx1, cy1)) {
            const int ow = occlusion_.width(), oh = occlusion_.height();
            // Scales cells to pixels, rounding outward with a pixel to spare. If the picture were
            // 160 cells wide over 1280 pixels, cells 10 to 20 would give 79 to 161, so no
            // unpainted seam is left at a wall's edge.
            const int sx0 = std::max(0, cx0 * w / ow - 1), sy0 = std::max(0, cy0 * h / oh - 1);
            const int sx1 = std::min(w, (cx1 * w + ow - 1) / ow + 1), sy1 = std::min(h, (cy1 * h + oh - 1) / oh + 1);
            glScissor(x + sx0, y + sy0, sx1 - sx0, sy1 - sy0);
            drawSky(v);
            // Back to the camera's full view for the blended objects and sprites.
            glScissor(x, y, w, h);
        }
    }
    passDone("sky");
    // After the sky, as these do not write depth: a sky drawn later would paint over them.
    drawItems(v, lights, transparent, true);
    drawBillboards(v, sources);
    passDone("scene");
    // Left on, it would clip what is drawn next, such as a later camera's hook or the composite.
    glDisable(GL_SCISSOR_TEST);
    callHooks(camera, &Component::onPostRender);
}

GlDevice::PostState GlDevice::gatherPost(World& world, Camera* showing) {
    PostState s;
    std::vector<PostProcessVolume*> vols;
    const vec3 eye = showing ? showing->object()->position() : vec3(0);
    for (auto* v : world.findComponents<PostProcessVolume>()) {
        if (!v->enabled()) continue;
        if (!v->isGlobal) {
            // In the object's own space the box runs from -0.5 to 0.5 along each axis, so an
            // object scaled to 4 reaches 2 units to each side of its centre.
            const vec3 local = v->object()->inverseTransformPoint(eye);
            if (glm::any(glm::greaterThan(glm::abs(local), vec3(0.5f)))) continue;
        }
        vols.push_back(v);
    }
    // Lowest priority first, so the higher ones overwrite. Between equals the one found later
    // wins.
    std::stable_sort(vols.begin(), vols.end(), [](auto* a, auto* b) { return a->priority < b->priority; });
    for (auto* v : vols) {
        PostProcessProfile& p = v->profile;
        if (auto* g = p.tryGet<ColorGrading>()) {
            // A setting that is held but disabled still overrides lower volumes, which is how a
            // volume can switch an effect off.
            s.grading = g->enabled;
            const float t = g->temperature / 100, tint = g->tint / 100;
            // At temperature 100 red becomes 1.25 and blue 0.75; at tint 100 green drops to 0.8.
            vec3 wb(1 + 0.25f * t, 1 - 0.2f * tint, 1 - 0.25f * t);
            // Divides by the balance's own luminance, so that a warmer or colder white stays as
            // bright as before.
            wb /= std::max(glm::dot(wb, vec3(0.2126f, 0.7152f, 0.0722f)), 1e-3f);
            s.whiteBalance = glm::max(wb, vec3(0));
            s.filter = toLinear(vec3(g->colorFilter));
            // -100 becomes 0, 0 becomes 1 and 100 becomes 2; saturation works the same way.
            s.contrast = std::max(0.0f, 1 + g->contrast / 100);
            s.saturation = std::max(0.0f, 1 + g->saturation / 100);
            s.postExposure = g->postExposure;
        }
        if (auto* b = p.tryGet<Bloom>()) {
            s.bloom = b->enabled;
            s.bloomIntensity = std::max(0.0f, b->intensity);
            s.bloomThreshold = std::max(0.0f, b->threshold);
        }
        if (auto* a = p.tryGet<AmbientOcclusion>()) {
            s.ao = a->enabled;
            s.aoIntensity = std::max(0.0f, a->intensity);
            s.aoRadius = std::max(0.01f, a->radius);
        }
        if (auto* m = p.tryGet<MotionBlur>()) {
            s.motion = m->enabled;
            // The share of the frame the shutter is open: 180 degrees give 0.5.
            s.motionScale = std::clamp(m->shutterAngle, 0.0f, 360.0f) / 360;
        }
        if (auto* c = p.tryGet<ChromaticAberration>()) s.ca = c->enabled ? std::clamp(c->intensity, 0.0f, 1.0f) : 0;
        if (auto* vg = p.tryGet<Vignette>()) s.vignette = vg->enabled ? std::clamp(vg->intensity, 0.0f, 1.0f) : 0;
        if (auto* gr = p.tryGet<Grain>()) s.grain = gr->enabled ? std::clamp(gr->intensity, 0.0f, 1.0f) : 0;
    }
    // The player may switch the flash off; on, it still flashes at most three times a second.
    if (!renderer_.playerPicture().chromaticFlash) s.ca = 0;
    // The limiter is called every frame, also with 0, and goes by unscaled time, so its pace does
    // not follow the game's slow motion.
    s.ca = renderer_.caFlash_.limit(s.ca, world.time().unscaledTime());
    const Quality& q = kQuality[renderer_.qualityLevel()];
    // An effect needs the volumes, the quality level and an intensity above 0; otherwise its
    // passes are left out altogether.
    s.bloom = s.bloom && q.bloom && s.bloomIntensity > 0;
    s.ao = s.ao && q.ao && s.aoIntensity > 0;
    s.motion = s.motion && q.motion;
    return s;
}

void GlDevice::composite(const PostState& post, Camera* showing) {
    // Full-screen passes must not be depth-tested, culled, blended or clipped, whatever state the
    // cameras left.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(fullscreenVao_);
    const Quality& q = kQuality[renderer_.qualityLevel()];
    if (post.bloom) {
        const bool eighth = q.bloomDivisor == 8;
        const int bw = std::max(1, scene_.w / q.bloomDivisor), bh = std::max(1, scene_.h / q.bloomDivisor);
        ensureTarget(bloomA_, bw, bh, GL_RGBA16F, false);
        ensureTarget(bloomB_, bw, bh, GL_RGBA16F, false);
        glBindFramebuffer(GL_FRAMEBUFFER, bloomA_.fbo);
        glViewport(0, 0, bw, bh);
        // The two divisors keep separate programs, so changing the quality level back and forth
        // does not rebuild them.
        Program& pre = eighth ? prefilter8_ : prefilter_;
        if (!pre.id) pre = build(shaders::kFullscreenVertex, shaders::kBloomPrefilterFragment, "bloom", eighth ? "#define EIGHTH 1\n" : "#define EIGHTH 0\n");
        glUseProgram(pre.id);
        glUniform1i(pre.loc("uSrc"), 0);
        glUniform2f(pre.loc("uTexel"), 1.0f / float(scene_.w), 1.0f / float(scene_.h));
        glUniform1f(pre.loc("uThreshold"), post.bloomThreshold);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, scene_.color);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        Program& blur = eighth ? blur8_ : blur_;
        if (!blur.id) {
            // The tap count is compiled into the program and the taps are sent once, as they
            // depend only on the divisor.
            const std::vector<vec2> taps = bloomBlurTaps(q.bloomDivisor);
            blur = build(shaders::kFullscreenVertex, shaders::kBlurFragment, "blur", "#define BLUR_TAPS " + std::to_string(taps.size()) + "\n");
            glUseProgram(blur.id);
            glUniform2fv(blur.loc("uTaps"), GLsizei(taps.size()), &taps[0].x);
        }
        glUseProgram(blur.id);
        glUniform1i(blur.loc("uSrc"), 0);
        // Blurs across from A into B, then down from B into A. The result is in bloomA_, where the
        // later passes read it, and bloomB_ is only scratch.
        glBindFramebuffer(GL_FRAMEBUFFER, bloomB_.fbo);
        glBindTexture(GL_TEXTURE_2D, bloomA_.color);
        glUniform2f(blur.loc("uStep"), 1.0f / float(bw), 0);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindFramebuffer(GL_FRAMEBUFFER, bloomA_.fbo);
        glBindTexture(GL_TEXTURE_2D, bloomB_.color);
        glUniform2f(blur.loc("uStep"), 0, 1.0f / float(bh));
        glDrawArrays(GL_TRIANGLES, 0, 3);
        passDone("bloom");
    } else {
        // Without bloom its textures are given back; ensureTarget makes them again when it
        // returns.
        releaseTarget(bloomA_);
        releaseTarget(bloomB_);
    }
    mat4 proj(1), viewProj(1);
    float nearC = 0.05f, farC = 300;
    bool ortho = false;
    if (showing) {
        proj = showing->projectionMatrix();
        viewProj = proj * showing->worldToCameraMatrix();
        nearC = showing->nearClip;
        farC = showing->farClip;
        ortho = showing->orthographic;
    }
    const float bloomWeight = post.bloomIntensity * 0.6f;
    const bool ao = post.ao && showing;
    // With both on, the crease shading's pass carries the bloom too: one texture less for the
    // composite to read at every pixel of the frame, for one more read at a quarter of them.
    const bool aoBloom = ao && post.bloom;
    if (ao) {
        const int aw = std::max(1, int(float(scene_.w) * q.aoScale)), ah = std::max(1, int(float(scene_.h) * q.aoScale));
        // The format depends on whether the bloom rides along, so switching bloom makes this
        // target anew.
        ensureTarget(aoTarget_, aw, ah, aoBloom ? GL_RGBA16F : GL_R8, false);
        glBindFramebuffer(GL_FRAMEBUFFER, aoTarget_.fbo);
        glViewport(0, 0, aw, ah);
        Program& a = aoBloom ? aoBloom_ : ao_;
        if (!a.id) a = build(shaders::kFullscreenVertex, shaders::kAOFragment, "ao", aoBloom ? "#define BLOOM 1\n" : "#define BLOOM 0\n");
        glUseProgram(a.id);
        glUniform1i(a.loc("uDepth"), 1);
        glUniform1i(a.loc("uBloom"), 2);
        setVec3(a.loc("uProj"), vec3(nearC, farC, ortho ? 1.0f : 0.0f));
        // For perspective this entry is 1 / tan(half the field of view): 60 degrees give 1.732,
        // halved to 0.866, the share of the view's height that one unit covers at distance 1. The
        // sign is dropped, as an override may flip the picture.
        glUniform1f(a.loc("uProjScale"), std::abs(proj[1][1]) * 0.5f);
        glUniform1f(a.loc("uAOIntensity"), post.aoIntensity);
        glUniform1f(a.loc("uAORadius"), post.aoRadius);
        glUniform1f(a.loc("uBloomIntensity"), bloomWeight);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, scene_.depth);
        glActiveTexture(GL_TEXTURE2);
        // Unit 2 holds the blurred glow for the variant that carries it and nothing for the plain
        // one.
        glBindTexture(GL_TEXTURE_2D, post.bloom ? bloomA_.color : 0);
        glActiveTexture(GL_TEXTURE0);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        passDone("ao");
    } else {
        releaseTarget(aoTarget_);
    }
    const bool scaled = scene_.w != final_.w || scene_.h != final_.h;
    // Compares pixel counts, not sides: a scale of 0.85 has 0.72 of the pixels and goes straight
    // to the frame, while 0.75 has 0.56 and takes the detour through post_.
    const bool direct = !scaled || float(scene_.w) * float(scene_.h) >= kDirectComposite * float(final_.w) * float(final_.h);
    if (direct) releaseTarget(post_);
    else ensureTarget(post_, scene_.w, scene_.h, GL_RGBA8, false);
    const Target& out = direct ? final_ : post_;
    glBindFramebuffer(GL_FRAMEBUFFER, out.fbo);
    glViewport(0, 0, out.w, out.h);
    // Needs last frame's matrix, so the first frame with a camera has no motion blur.
    const bool motion = post.motion && showing && hasPrev_;
    // The bits follow the order of `names` in compositeProgram. Effects at zero strength drop out
    // here, so the shader does not pay for them.
    const uint32_t key = (motion ? 1u : 0u) | (ao ? 2u : 0u) | (post.bloom ? 4u : 0u) | (post.ca > 0 ? 8u : 0u) |
                         (post.grading ? 16u : 0u) | (post.vignette > 0 ? 32u : 0u) | (post.grain > 0 ? 64u : 0u) |
                         (aoBloom ? 128u : 0u) | (scaled && direct ? 256u : 0u);
    Program& p = compositeProgram(key);
    glUseProgram(p.id);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, scene_.color);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, scene_.depth);
    glActiveTexture(GL_TEXTURE2);
    // A variant without bloom or crease shading does not use these units, but the scene's colour
    // is bound so that they hold a complete texture.
    glBindTexture(GL_TEXTURE_2D, post.bloom ? bloomA_.color : scene_.color);
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, ao ? aoTarget_.color : scene_.color);
    glActiveTexture(GL_TEXTURE0);
    glUniform2f(p.loc("uResolution"), float(out.w), float(out.h));
    glUniform1f(p.loc("uTime"), float(std::fmod(renderer_.world_.time().time(), 3600.0)));
    vec3 scale(renderer_.settings().exposure);
    // Exposure, white balance, filter and post exposure are plain factors, so they fold into one.
    // Post exposure counts in stops: 1 doubles the light.
    if (post.grading) scale *= post.whiteBalance * post.filter * std::exp2(post.postExposure);
    setVec3(p.loc("uScale"), scale);
    glUniform1f(p.loc("uMotionScale"), post.motionScale);
    setMat4(p.loc("uInvViewProj"), glm::inverse(viewProj));
    setMat4(p.loc("uPrevViewProj"), prevViewProj_);
    glUniform1f(p.loc("uBloomIntensity"), bloomWeight);
    glUniform1f(p.loc("uCA"), post.ca);
    // The offset keeps middle grey in place when contrast scales log2 values: c * log2(0.18) + (1
    // - c) * log2(0.18) is log2(0.18) for every c.
    glUniform2f(p.loc("uContrast"), post.contrast, (1 - post.contrast) * std::log2(0.18f));
    glUniform1f(p.loc("uSaturation"), post.saturation);
    glUniform1f(p.loc("uVignette"), post.vignette);
    glUniform2f(p.loc("uVignetteAspect"), 1.25f * float(out.w) / float(out.h), 1.25f);
    glUniform1f(p.loc("uGrain"), post.grain);
    // Brightness bends the curve instead of scaling it: 1 gives the usual 1/2.2, 2 gives 1/4.4 and
    // lifts the dark tones, while black and white stay put.
    glUniform1f(p.loc("uGamma"), 1.0f / (2.2f * std::clamp(renderer_.playerPicture().brightness, 0.25f, 4.0f)));
    glDrawArrays(GL_TRIANGLES, 0, 3);
    passDone("composite");
    if (!direct) {
        // A drawn copy, not glBlitFramebuffer: the software renderer's blit takes about twice as
        // long for the same filtered scaling.
        glBindFramebuffer(GL_FRAMEBUFFER, final_.fbo);
        glViewport(0, 0, final_.w, final_.h);
        glUseProgram(onDemand(copy_, shaders::kFullscreenVertex, shaders::kCopyFragment, "copy").id);
        glUniform1i(copy_.loc("uSrc"), 0);
        // Unit 0 is still active from the composite's setup, and `uSrc` reads it.
        glBindTexture(GL_TEXTURE_2D, post_.color);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        passDone("scale");
    }
    glBindVertexArray(0);
    if (showing) {
        // Kept for the next frame's motion blur.
        prevViewProj_ = viewProj;
        hasPrev_ = true;
    } else {
        // After a frame without a camera the old matrix would smear the picture across the gap, so
        // the next frame starts afresh.
        hasPrev_ = false;
    }
}

void GlDevice::drawFrame(World& world, const std::vector<BillboardSource*>& sources) {
    drawn_ = 0;
    drawnRenderers_.clear();
    const vec2 screen = renderer_.screenSize();
    // A minimised window may report a size of 0, for which no target can be made.
    finalW_ = std::max(1, int(screen.x));
    finalH_ = std::max(1, int(screen.y));
    const Quality& q = kQuality[renderer_.qualityLevel()];
    ensureTarget(final_, finalW_, finalH_, GL_RGBA8, false);
    // The quality level's scale and the dynamic one multiply: 0.85 at a dynamic 0.8 draws 0.68 of
    // each side.
    const float scale = q.scale * renderer_.dynamicResolution().scale();
    ensureTarget(scene_, std::max(16, int(float(finalW_) * scale)), std::max(16, int(float(finalH_) * scale)), GL_RGBA16F, true);
    // Forget the GPU copies of pictures nobody holds any more.
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.source.expired()) {
            // The id has to be deleted before the entry goes, as nothing else remembers it.
            glDeleteTextures(1, &it->second.id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }

    // Starts the clock, so that target set-up is not booked on the first pass.
    passDone(nullptr);
    const std::vector<Camera*> cameras = drawingCameras(world);
    Camera* showing = cameras.empty() ? nullptr : cameras.back();
    // Before the lights and shadow map, which are made once here for the cameras to share; the
    // shadow map draws from these items.
    gather(world, showing ? showing->object()->position() : vec3(0));
    LightSet lights;
    chooseLights(world, showing ? showing->object()->position() : vec3(0), lights);
    passDone("gather");
    drawShadowMap(lights);
    passDone("shadow");

    glBindFramebuffer(GL_FRAMEBUFFER, scene_.fbo);
    glViewport(0, 0, scene_.w, scene_.h);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    // Needed when the lowest camera does not itself clear the whole scene: last frame's picture
    // would show around a small view or behind one that clears depth alone.
    if (cameras.empty() || cameras.front()->viewport != vec4(0, 0, 1, 1) || cameras.front()->clear == CameraClear::Depth) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // Lowest depth first, so that later cameras draw over earlier ones.
    for (Camera* c : cameras) drawCamera(world, *c, lights, sources);
    // Post-processing runs once over the finished scene, with the showing camera's position
    // choosing the volumes.
    composite(gatherPost(world, showing), showing);
}

void GlDevice::bindFinalTarget() {
    // Lets later drawing go on top of the composited frame, at the full frame size and not the
    // scene's.
    glBindFramebuffer(GL_FRAMEBUFFER, final_.fbo);
    glViewport(0, 0, final_.w, final_.h);
}

void GlDevice::blitToDefault(int width, int height) {
    if (!final_.fbo) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, final_.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // The scissor also clips blits, so a rectangle left over would cut the picture.
    glDisable(GL_SCISSOR_TEST);
    // Stretches the frame when the window's size differs. The default framebuffer stays bound
    // afterwards.
    glBlitFramebuffer(0, 0, final_.w, final_.h, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlDevice::readFinal(std::vector<uint8_t>& rgba, int& width, int& height) {
    width = final_.w;
    height = final_.h;
    // Before the first frame the size is 0 by 0 and the result is empty.
    rgba.assign(size_t(width) * size_t(height) * 4, 0);
    if (!final_.fbo) return;
    std::vector<uint8_t> raw(rgba.size());
    glBindFramebuffer(GL_FRAMEBUFFER, final_.fbo);
    // Rows are written back to back, as the copy below assumes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Waits until the GL has finished the frame, so this is slow for use in every frame.
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    const size_t row = size_t(width) * 4;
    // GL returns the bottom row first and the caller gets the top row first: output row 0 comes
    // from raw row height - 1.
    for (int y = 0; y < height; ++y) std::copy_n(raw.data() + size_t(height - 1 - y) * row, row, rgba.data() + size_t(y) * row);
}

}  // namespace engine
