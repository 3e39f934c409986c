// Shader sources: the lit surface shader with the procedural materials, shadows and fog; the sky;
// bloom; the composite pass (ambient occlusion, motion blur, chromatic aberration, grading, tone
// mapping, vignette, grain); sprites for particles.
#include "engine/render/shaders.h"

namespace engine::shaders {

// Helper functions pasted by adjacent-literal joining into the lit, sky, crease-shading and
// composite sources, once in each, since GLSL rejects a second definition. hash12 and hash22 end
// in fract, so they give repeatable values from 0 up to 1 without a texture. vnoise hashes the
// four corners of a lattice cell and blends them with a smoothed weight, which hides the cell
// edges. fbm adds four octaves weighted 0.5, 0.25, 0.125 and 0.0625, so it stays below 0.9375, and
// the smoothstep thresholds in the patterns and clouds depend on that range. Scaling by 2.03 plus
// an offset keeps the octaves' lattices from lining up.
#define FM_NOISE                                                                                  \
    "float hash12(vec2 p) { vec3 p3 = fract(vec3(p.xyx) * 0.1031); p3 += dot(p3, p3.yzx + 33.33);" \
    " return fract((p3.x + p3.y) * p3.z); }\n"                                                     \
    "vec2 hash22(vec2 p) { vec3 p3 = fract(vec3(p.xyx) * vec3(0.1031, 0.1030, 0.0973));"           \
    " p3 += dot(p3, p3.yzx + 33.33); return fract((p3.xx + p3.yz) * p3.zy); }\n"                   \
    "float vnoise(vec2 p) { vec2 i = floor(p); vec2 f = fract(p); vec2 u = f * f * (3.0 - 2.0 * f);" \
    " return mix(mix(hash12(i), hash12(i + vec2(1.0, 0.0)), u.x), mix(hash12(i + vec2(0.0, 1.0)), hash12(i + vec2(1.0, 1.0)), u.x), u.y); }\n" \
    "float fbm(vec2 p) { float s = 0.0; float a = 0.5; for (int i = 0; i < 4; i++) { s += a * vnoise(p);" \
    " p = p * 2.03 + vec2(17.1, 3.7); a *= 0.5; } return s; }\n"

// The world position is worked out once and serves both the projection and vWorld, from which the
// fragment shader takes its pattern coordinates, lighting and fog. Patterns are therefore fixed to
// the world, and an object that moves slides through its own wood or stone. Normals need their own
// matrix because a non-uniform scale in uModel would tilt them off the surface. vNormal leaves
// here at whatever length it has, as interpolation would shorten it anyway and the fragment shader
// normalizes it. vUV matters only when HAS_TEXTURE is on. The attribute locations must match the
// mesh's vertex layout.
const char* const kLitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
uniform mat4 uModel;
uniform mat3 uNormalMat;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUV;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = uNormalMat * aNormal;
    vUV = aUV;
    gl_Position = uViewProj * w;
}
)";

// The text needs N_LIGHTS, SHADOW_TAPS, SURFACE, HAS_TEXTURE and FOG_MODE defined ahead of it;
// SHADOW_TAPS may not pass 12, the length of kPoisson. The LIGHTS line sits where the inputs of
// shade are ready, and before fog, so light added there is fogged too. Falloff at half range (x =
// 0.5) is 0.9375 squared over 7.25, about 0.12, and reaches exactly zero at the range. shadowAt
// returns lit outside the map, and its normal and depth offsets stop surfaces shadowing
// themselves. Where the derivatives collapse, normalizing gives NaN, so N falls back to the plain
// normal.
const char* const kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;
layout(location = 0) out vec4 fragColor;

uniform vec4 uColor;
uniform float uMetallic;
uniform float uGloss;
uniform float uTiling;
uniform vec3 uEmission;
uniform vec3 uWaterColor;
uniform sampler2D uTex;

uniform vec3 uCamPos;
uniform vec3 uAmbient;
uniform float uTime;
uniform vec3 uFogColor;
uniform vec3 uFogParams;  // density, start, end

// This object's lights, directional ones first, then spots (the shadowed one leading), then points.
#if N_LIGHTS > 0
uniform vec4 uLightPos[N_LIGHTS];    // xyz
uniform vec4 uLightDir[N_LIGHTS];    // forward, range
uniform vec4 uLightColor[N_LIGHTS];  // linear colour x intensity
uniform vec4 uLightSpot[N_LIGHTS];   // cos outer, cos inner
#endif
#if SHADOW_TAPS > 0
uniform mat4 uShadowMatrix;
uniform sampler2DShadow uShadowMap;
uniform float uShadowRadius;  // in shadow-map texture units
#endif
)" FM_NOISE R"(
const vec2 kPoisson[12] = vec2[12](vec2(-0.326, -0.406), vec2(-0.840, -0.074), vec2(-0.696, 0.457), vec2(-0.203, 0.621),
    vec2(0.962, -0.195), vec2(0.473, -0.480), vec2(0.519, 0.767), vec2(0.185, -0.893), vec2(0.507, 0.064),
    vec2(0.896, 0.412), vec2(-0.322, -0.933), vec2(-0.792, -0.598));

#if SHADOW_TAPS > 0
float shadowAt(vec3 wp, vec3 n) {
    vec4 sc = uShadowMatrix * vec4(wp + n * 0.015, 1.0);
    if (sc.w <= 0.0) return 1.0;
    vec3 p = sc.xyz / sc.w * 0.5 + 0.5;
    if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) return 1.0;
    float a = hash12(gl_FragCoord.xy) * 6.2831853;
    mat2 rot = mat2(cos(a), sin(a), -sin(a), cos(a));
    float sum = 0.0;
    for (int i = 0; i < SHADOW_TAPS; i++)
        sum += texture(uShadowMap, vec3(p.xy + rot * kPoisson[i] * uShadowRadius, p.z - 0.0004));
    return sum / float(SHADOW_TAPS);
}
#endif

#if SURFACE == 5
// Voronoi distances (nearest, second nearest) and the nearest cell's id.
vec3 voronoi(vec2 p) {
    vec2 i = floor(p); vec2 f = fract(p);
    float d1 = 8.0; float d2 = 8.0; float id = 0.0;
    for (int y = -1; y <= 1; y++)
        for (int x = -1; x <= 1; x++) {
            vec2 g = vec2(float(x), float(y));
            vec2 o = hash22(i + g);
            float d = length(g + o - f);
            if (d < d1) { d2 = d1; d1 = d; id = hash12(i + g); } else if (d < d2) { d2 = d; }
        }
    return vec3(d1, d2, id);
}
#endif

// 1 while a pattern of this angular frequency (radians per metre) spans several pixels, fading to
// 0 as it nears a pixel: finer detail would only shimmer as the view moves. px: metres per pixel.
float resolved(float freq, float px) { return 1.0 - smoothstep(0.8, 2.4, freq * px); }

void surface(vec2 uv, float px, inout vec3 albedo, inout float gloss, inout float metal, out float height) {
    height = 0.0;
    #if SURFACE == 1  // wood: planks with grain, rings and dark joints
        float w = 0.18;
        float row = floor(uv.y / w);
        float u = uv.x + hash12(vec2(row, 3.1)) * 3.0;
        float col = floor(u / 1.4);
        float id = hash12(vec2(row, col));
        float grain = mix(0.5, fbm(vec2(u * 1.3 + id * 9.0, uv.y * 34.0)), resolved(150.0, px));
        float rings = 0.5 + 0.5 * sin(uv.y * 90.0 + fbm(vec2(u * 0.7, uv.y * 5.0 + id)) * 10.0) * resolved(120.0, px);
        float ey = min(fract(uv.y / w), 1.0 - fract(uv.y / w)) * w;
        float ex = min(fract(u / 1.4), 1.0 - fract(u / 1.4)) * 1.4;
        float joint = smoothstep(0.0, max(0.006, 1.5 * px), min(ey, ex));
        albedo *= (0.72 + 0.45 * id) * (0.75 + 0.35 * grain) * mix(0.82, 1.0, rings) * mix(0.3, 1.0, joint);
        gloss *= mix(0.3, 1.0, joint) * (0.8 + 0.4 * grain);
        height = joint * 0.6 + grain * 0.15;
#elif SURFACE == 2  // plaster: soft blotches and old stains
        float n1 = fbm(uv * 5.0);
        float n2 = fbm(uv * 0.7 + 7.0);
        albedo *= (0.88 + 0.16 * n1) * (1.0 - 0.3 * smoothstep(0.55, 0.85, n2));
        height = n1 * 0.4;
#elif SURFACE == 3  // wallpaper: stripes and a faded motif, yellowed in patches
        float p = 0.16;
        float s = fract(uv.x / p);
        float stripe = smoothstep(0.40, 0.44, s) - smoothstep(0.56, 0.60, s);
        vec2 c = fract(vec2(uv.x / p, uv.y / (p * 1.6))) - 0.5;
        float ang = atan(c.y, c.x);
        float d = length(c * vec2(1.0, 0.7));
        float motif = smoothstep(0.24, 0.2, d + 0.04 * cos(ang * 6.0)) * (1.0 - smoothstep(0.06, 0.03, d));
        float stain = fbm(uv * 1.3 + 2.0);
        albedo *= mix(1.0, 0.7, max(stripe * 0.8, motif)) * (0.8 + 0.25 * stain);
        albedo = mix(albedo, albedo * vec3(1.0, 0.9, 0.7), smoothstep(0.5, 0.8, stain) * 0.6);
        height = motif * 0.2;
#elif SURFACE == 4  // tiles: a grid with dirty grout
        float t = 0.3;
        vec2 g = fract(uv / t);
        float id = hash12(floor(uv / t));
        float edge = min(min(g.x, 1.0 - g.x), min(g.y, 1.0 - g.y)) * t;
        float grout = smoothstep(0.003, 0.007 + px, edge);
        float dirt = fbm(uv * 3.0);
        albedo *= (0.88 + 0.18 * id) * mix(0.3 + 0.2 * dirt, 1.0, grout) * (0.9 + 0.15 * dirt);
        gloss = mix(0.05, max(gloss, 0.7), grout);
        height = grout;
#elif SURFACE == 5  // stone: irregular blocks with dark cracks
        vec3 v = voronoi(uv / 0.35);
        float border = v.y - v.x;
        albedo *= (0.7 + 0.45 * v.z) * (0.8 + 0.3 * fbm(uv * 7.0)) * mix(0.35, 1.0, smoothstep(0.02, 0.1, border));
        height = smoothstep(0.0, 0.15, border) + fbm(uv * 9.0) * 0.2;
#elif SURFACE == 6  // metal: brushed, with rust blooms
        float n = mix(0.5, vnoise(vec2(uv.x * 2.0, uv.y * 280.0)), resolved(280.0, px));
        float rust = smoothstep(0.6, 0.8, fbm(uv * 2.5 + 4.0));
        metal = mix(max(metal, 0.8), 0.1, rust);
        gloss = mix(max(gloss, 0.55) * (0.85 + 0.2 * n), 0.1, rust);
        albedo = mix(albedo * (0.85 + 0.2 * n), vec3(0.25, 0.12, 0.05), rust);
        height = n * 0.1 + rust * 0.3;
#elif SURFACE == 7  // fabric: a fine weave and worn patches
        float wv = sin(uv.x * 620.0) * sin(uv.y * 620.0) * resolved(620.0, px);
        albedo *= (0.85 + 0.08 * wv) * (0.85 + 0.2 * fbm(uv * 6.0));
        gloss = 0.03;
        height = wv * 0.1;
#elif SURFACE == 8  // grass
        float blades = mix(0.5, vnoise(uv * 45.0), resolved(45.0, px));
        albedo *= (0.55 + 0.6 * fbm(uv * 2.5)) * (0.75 + 0.4 * blades);
        gloss = 0.04;
        height = blades * 0.5;
#elif SURFACE == 9  // water: moving ripples
        albedo = uWaterColor;
        float h = sin(uv.x * 5.0 + uTime * 1.3) * 0.3 + sin(uv.y * 6.3 - uTime * 1.1) * 0.3 + fbm(uv * 3.0 + uTime * 0.2);
        gloss = max(gloss, 0.9);
        height = h * 0.5;
#endif
}

vec3 toLinear(vec3 c) { return pow(max(c, vec3(0.0)), vec3(2.2)); }

#if N_LIGHTS > 0
vec3 shade(int i, vec3 N, vec3 V, vec3 L, float atten, vec3 diffuse, vec3 specColor, float shininess) {
    float ndl = max(dot(N, L), 0.0);
    if (ndl <= 0.0 || atten <= 0.0) return vec3(0.0);
    vec3 H = normalize(L + V);
    float spec = pow(max(dot(N, H), 0.0), shininess) * (shininess + 8.0) / 25.0;
    return uLightColor[i].rgb * atten * ndl * (diffuse + specColor * spec);
}

// Distance falloff of a local light: smooth to zero at its range.
float falloff(int i, out vec3 L) {
    vec3 d = uLightPos[i].xyz - vWorld;
    float dist = max(length(d), 1e-4);
    L = d / dist;
    float x = dist / uLightDir[i].w;
    float win = clamp(1.0 - x * x * x * x, 0.0, 1.0);
    return win * win / (1.0 + 25.0 * x * x);
}

// A torch beam: a hot centre, a dimmer spill and a faint ring at the rim.
float beam(int i, vec3 L) {
    float c = dot(-L, uLightDir[i].xyz);
    float cone = smoothstep(uLightSpot[i].x, uLightSpot[i].y, c);
    float hot = smoothstep(uLightSpot[i].y, mix(uLightSpot[i].y, 1.0, 0.7), c);
    float ring = smoothstep(0.0, 0.05, c - uLightSpot[i].x) * (1.0 - smoothstep(0.05, 0.12, c - uLightSpot[i].x));
    return cone * (0.45 + 0.9 * hot + 0.25 * ring);
}
#endif

void main() {
    vec3 n = normalize(vNormal);
    vec3 an = abs(n);
    vec2 uv;
    if (an.y >= an.x && an.y >= an.z) uv = vWorld.xz; else if (an.x >= an.z) uv = vWorld.zy; else uv = vWorld.xy;
    uv *= uTiling;

    vec4 base = uColor;
#if HAS_TEXTURE
    vec4 t = texture(uTex, vUV * uTiling);
    base *= vec4(toLinear(t.rgb), t.a);
#endif
    vec3 albedo = base.rgb;
    float gloss = uGloss;
    float metal = uMetallic;
    float height;
    surface(uv, max(length(dFdx(uv)), length(dFdy(uv))), albedo, gloss, metal, height);

#if SURFACE != 0
    // Bump from the pattern's height, by screen-space derivatives (no tangents needed).
    vec3 dpdx = dFdx(vWorld);
    vec3 dpdy = dFdy(vWorld);
    float dhx = dFdx(height);
    float dhy = dFdy(height);
    vec3 r1 = cross(dpdy, n);
    vec3 r2 = cross(n, dpdx);
    float det = dot(dpdx, r1);
    vec3 grad = sign(det) * (dhx * r1 + dhy * r2);
    vec3 N = normalize(abs(det) * n - 0.004 * grad);
    if (any(isnan(N))) N = n;
#else
    vec3 N = n;
#endif

    vec3 V = normalize(uCamPos - vWorld);
    vec3 diffuse = albedo * (1.0 - metal);
    vec3 specColor = mix(vec3(0.04), albedo, metal);
    float shininess = exp2(gloss * 11.0) + 1.0;
    vec3 lit = uAmbient * albedo * (0.65 + 0.35 * N.y);
    // LIGHTS
    lit += uEmission;

    float dist = length(vWorld - uCamPos);
    float f = 1.0;
#if FOG_MODE == 1
    f = clamp((uFogParams.z - dist) / max(uFogParams.z - uFogParams.y, 1e-3), 0.0, 1.0);
#elif FOG_MODE == 2
    f = exp(-uFogParams.x * dist);
#elif FOG_MODE == 3
    f = exp(-(uFogParams.x * dist) * (uFogParams.x * dist));
#endif
    lit = mix(uFogColor, lit, f);
    fragColor = vec4(lit, base.a);
}
)";

// Reads position alone, at the same location 0 as kLitVertex, so a mesh's vertex array works with
// both programs although this one ignores normals and UVs. The parentheses make each vertex cost
// two matrix-times-vector products, 32 multiplications; without them GLSL works left to right and
// multiplies the two matrices first, 80 in all. The grouping also matches kLitVertex, and changing
// only one of them could round depths differently when both are given the same matrices. Any
// change to how kLitVertex places vertices belongs here too, or the depth will no longer fit the
// visible shape.
const char* const kDepthVertex = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * (uModel * vec4(aPos, 1.0)); }
)";

// The useful result is the depth the rasterizer writes by itself; the white output is a constant
// with nothing read from the object. Because the shader neither sets gl_FragDepth nor discards,
// the GPU can test depth before running it, and adding either would give that up. It also means
// texture alpha has no say: a surface with see-through texels lays down depth as if it were solid.
const char* const kDepthFragment = R"(
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// Makes one triangle larger than the screen from gl_VertexID, with no vertex attributes. IDs 0, 1
// and 2 give p = (0,0), (2,0) and (0,2), so the corners land at (-1,-1), (3,-1) and (-1,3);
// clipping leaves exactly the screen, where vUV runs from 0 to 1. The draw must be three vertices
// starting at 0, and a core profile still wants a vertex array bound. One triangle has no diagonal
// seam where pixels would be shaded twice. With z and w both 1 the depth is the far plane, so
// against a depth buffer cleared to 1 a strict less-than test rejects it, while less-or-equal
// passes.
const char* const kFullscreenVertex = R"(
out vec2 vUV;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUV = p;
    gl_Position = vec4(p * 2.0 - 1.0, 1.0, 1.0);
}
)";

// Each pixel is taken back to a world point on the far plane, and the line from the camera to it
// gives the view direction. uMode uses the numbering of SkyMode's order, so the two must change
// together. Powers below 1 crowd the colour change near the horizon: at y = 0.1 the mix is already
// 0.25 of the way to uTop. Adding 0.12 to y keeps the cloud coordinates finite at the horizon,
// where the last smoothstep also fades the clouds out. A cover of 0.6 puts the cloud edge between
// noise values 0.25 and 0.75. Fog tints every mode, up to abs(dir.y) = 0.4.
const char* const kSkyFragment = R"(
in vec2 vUV;
layout(location = 0) out vec4 fragColor;
uniform mat4 uInvViewProj;
uniform vec3 uCamPos;
uniform int uMode;  // 0 gradient, 1 clouds, 2 flat
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform vec3 uCloud;
uniform float uCover;
uniform float uSpeed;
uniform float uTime;
uniform vec3 uFogColor;
uniform float uFogAmount;
)" FM_NOISE R"(
void main() {
    vec4 p = uInvViewProj * vec4(vUV * 2.0 - 1.0, 1.0, 1.0);
    vec3 dir = normalize(p.xyz / p.w - uCamPos);
    vec3 col;
    if (uMode == 2) {
        col = uHorizon;
    } else {
        float y = dir.y;
        col = y > 0.0 ? mix(uHorizon, uTop, pow(y, 0.6)) : mix(uHorizon, uBottom, pow(-y, 0.5));
        if (uMode == 1 && y > 0.0) {
            vec2 q = dir.xz / (y + 0.12) * 0.8 + vec2(uTime * uSpeed, uTime * uSpeed * 0.3);
            float c = fbm(q) * 0.7 + fbm(q * 2.7 + 3.0) * 0.3;
            float cov = smoothstep(1.0 - uCover - 0.15, 1.0 - uCover + 0.35, c);
            vec3 cloud = uCloud * (0.55 + 0.7 * fbm(q * 1.7 + 11.0));
            col = mix(col, cloud, cov * smoothstep(0.0, 0.2, y));
        }
    }
    col = mix(col, uFogColor, uFogAmount * (1.0 - smoothstep(0.0, 0.4, abs(dir.y))));
    fragColor = vec4(col, 1.0);
}
)";

// Every fetch is meant to land on the corner shared by four texels, so linear filtering averages a
// 2x2 block and four fetches cover 4x4; nearest filtering would lose most of the texels. The
// largest channel decides the weight, and all three are scaled by it, which keeps the hue until
// the cap of 20 stops one extreme pixel from flooding the glow. With threshold 1 the knee is 0.5:
// brightness 0.5 gives nothing, 1.0 gives weight 0.125, and at 1.5 the curve meets the plain cut,
// 0.5 / 1.5. The 1e-4 terms prevent division by zero for black pixels or a zero threshold.
const char* const kBloomPrefilterFragment = R"(
in vec2 vUV;
layout(location = 0) out vec4 fragColor;
uniform sampler2D uSrc;
uniform vec2 uTexel;
uniform float uThreshold;
// The mean of the 4x4 scene texels around uv, cut at the threshold with a soft knee.
vec3 bright(vec2 uv) {
    vec3 c = texture(uSrc, uv + uTexel * vec2(-1.0, -1.0)).rgb + texture(uSrc, uv + uTexel * vec2(1.0, -1.0)).rgb +
             texture(uSrc, uv + uTexel * vec2(-1.0, 1.0)).rgb + texture(uSrc, uv + uTexel * vec2(1.0, 1.0)).rgb;
    c *= 0.25;
    float b = max(c.r, max(c.g, c.b));
    float knee = uThreshold * 0.5;
    float soft = clamp(b - uThreshold + knee, 0.0, 2.0 * knee);
    soft = soft * soft / (4.0 * knee + 1e-4);
    float w = max(soft, b - uThreshold) / max(b, 1e-4);
    return min(c * w, vec3(20.0));
}
void main() {
#if EIGHTH
    // An 8x8 block as the mean of its four 4x4 blocks, each cut alone: a small lamp keeps the glow
    // it has at the finer resolution instead of fading under the threshold in a larger mean.
    vec3 c = (bright(vUV + uTexel * vec2(-2.0, -2.0)) + bright(vUV + uTexel * vec2(2.0, -2.0)) +
              bright(vUV + uTexel * vec2(-2.0, 2.0)) + bright(vUV + uTexel * vec2(2.0, 2.0))) * 0.25;
#else
    vec3 c = bright(vUV);
#endif
    fragColor = vec4(c, 1.0);
}
)";

// Blurs along one axis only, so a round blur takes two runs, the second reading the first's result
// with uStep turned to the other axis. Linear filtering lets one fetch stand for two texels:
// weights 0.24 and 0.06 at distances 1 and 2 become one tap at offset 1.2 with weight 0.30. Three
// taps thus make five fetches covering nine texels. The centre weight plus twice each of the
// others must come to 1, or every run brightens or darkens the picture. uTaps[0].x is not read.
// Fetches near the border reach outside the texture, so its wrap mode decides what bleeds in.
const char* const kBlurFragment = R"(
in vec2 vUV;
layout(location = 0) out vec4 fragColor;
uniform sampler2D uSrc;
uniform vec2 uStep;                 // one texel along the pass's axis
uniform vec2 uTaps[BLUR_TAPS];      // offset in texels (between the two texels a fetch blends), weight
void main() {
    vec3 c = texture(uSrc, vUV).rgb * uTaps[0].y;
    for (int i = 1; i < BLUR_TAPS; i++)
        c += (texture(uSrc, vUV + uStep * uTaps[i].x).rgb + texture(uSrc, vUV - uStep * uTaps[i].x).rgb) * uTaps[i].y;
    fragColor = vec4(c, 1.0);
}
)";
// One filtered fetch per pixel: the effects' picture scaled to the frame.
const char* const kCopyFragment = R"(
in vec2 vUV;
layout(location = 0) out vec4 fragColor;
uniform sampler2D uSrc;
void main() { fragColor = vec4(texture(uSrc, vUV).rgb, 1.0); }
)";

// The crease shading; with BLOOM it also carries the bloom (weighted) in rgb, so the composite
// reads both from one texture.
const char* const kAOFragment = R"(
in vec2 vUV;
layout(location = 0) out vec4 fragColor;
uniform sampler2D uDepth;
uniform vec3 uProj;          // near, far, orthographic
uniform float uProjScale;    // uv per world unit at distance 1
uniform float uAOIntensity;
uniform float uAORadius;
#if BLOOM
uniform sampler2D uBloom;
uniform float uBloomIntensity;
#endif
)" FM_NOISE R"(
float linearDepth(vec2 uv) {
    float d = texture(uDepth, uv).r;
    if (uProj.z > 0.5) return mix(uProj.x, uProj.y, d);
    float z = d * 2.0 - 1.0;
    return 2.0 * uProj.x * uProj.y / (uProj.y + uProj.x - z * (uProj.y - uProj.x));
}

// Depth-only crease darkening: a pixel whose neighbours on both sides lie nearer than itself
// sits in a concave corner or a contact; flat and convex surfaces stay untouched.
float creaseOcclusion(vec2 uv) {
    float d0 = linearDepth(uv);
    if (d0 >= uProj.y * 0.99) return 1.0;
    float r = uAORadius * uProjScale / d0;
    // Four directions 45 degrees apart, turned by one random angle per pixel (a half turn's
    // worth, from the tangent of its half: no sine or cosine per pixel).
    float t = hash12(gl_FragCoord.xy) * 2.0 - 1.0;
    vec2 cs = vec2(1.0 - t * t, 2.0 * t) / (1.0 + t * t);
    const vec2 kDirs[4] = vec2[4](vec2(1.0, 0.0), vec2(0.70711, 0.70711), vec2(0.0, 1.0), vec2(-0.70711, 0.70711));
    mat2 turn = mat2(cs.x, cs.y, -cs.y, cs.x);
    float occ = 0.0;
    for (int i = 0; i < 4; i++) {
        vec2 o = turn * kDirs[i] * r * (0.5 + 0.5 * float(i & 1));
        float s1 = linearDepth(uv + o);
        float s2 = linearDepth(uv - o);
        float crease = (2.0 * d0 - s1 - s2) / (uAORadius + 0.02 * d0);
        float range = 1.0 - smoothstep(uAORadius, uAORadius * 3.0, d0 - min(s1, s2));
        occ += clamp(crease, 0.0, 1.0) * range;
    }
    return 1.0 - clamp(uAOIntensity * 0.7 * occ / 4.0, 0.0, 0.85);
}

void main() {
#if BLOOM
    fragColor = vec4(texture(uBloom, vUV).rgb * uBloomIntensity, creaseOcclusion(vUV));
#else
    fragColor = vec4(creaseOcclusion(vUV), 0.0, 0.0, 1.0);
#endif
}
)";

// The effects, the tone curve and gamma in one pass. Written straight into the frame when the
// scene is drawn at (nearly) its size (SCALED: the scene's picture is then filtered up), else at
// the scene's own resolution for a copy to scale. Uniform-only terms are folded on the CPU; the
// two powers per channel (contrast and gamma) are taken by cheap log2/exp2 approximations, as
// the built-in ones cost a software renderer more than all the rest of the pass.
const char* const kCompositeFragment = R"(
in vec2 vUV;
layout(location = 0) out vec4 fragColor;
uniform sampler2D uScene;
uniform sampler2D uDepth;
uniform sampler2D uBloom;
uniform sampler2D uAO;     // with AO_BLOOM: the weighted bloom in rgb, the crease shading in a
uniform vec2 uResolution;
uniform float uTime;
uniform vec3 uScale;       // exposure, and with grading its white balance, filter and post-exposure
uniform float uMotionScale;
uniform mat4 uInvViewProj;
uniform mat4 uPrevViewProj;
uniform float uBloomIntensity;
uniform float uCA;
uniform vec2 uContrast;    // k, (1 - k) log2(mid grey): 2^(k log2(c) + that) is contrast about mid grey
uniform float uSaturation;
uniform float uVignette;
uniform vec2 uVignetteAspect;
uniform float uGrain;
uniform float uGamma;  // 1 / (2.2 x the player's brightness)
)" FM_NOISE R"(
// To about a tenth of an 8-bit step: the exponent from the bits, a cubic for the mantissa.
vec3 fastLog2(vec3 x) {
    ivec3 b = floatBitsToInt(x);
    vec3 t = intBitsToFloat((b & 0x7fffff) | 0x3f800000) - 1.0;
    return vec3((b >> 23) - 127) + t * (1.4234853 + t * (-0.5877338 + t * 0.1655588));
}
vec3 fastExp2(vec3 x) {
    x = clamp(x, -125.0, 125.0);
    vec3 i = floor(x);
    vec3 f = x - i;
    vec3 p = 0.9998125 + f * (0.6968362 + f * (0.2241284 + f * 0.0790204));
    return intBitsToFloat(floatBitsToInt(p) + (ivec3(i) << 23));
}

vec3 sampleScene(vec2 uv) {
#if CA
    vec2 off = (uv - 0.5) * uCA * 0.03;
    return vec3(texture(uScene, uv + off).r, texture(uScene, uv).g, texture(uScene, uv - off).b);
#else
    return texture(uScene, uv).rgb;
#endif
}

vec3 scenePixel() {
#if CA || SCALED
    return sampleScene(vUV);
#else
    // The pass runs at the scene's resolution: its own pixel, unfiltered.
    return texelFetch(uScene, ivec2(gl_FragCoord.xy), 0).rgb;
#endif
}

vec3 aces(vec3 x) { return clamp(x * (2.51 * x + 0.03) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0); }

void main() {
    vec2 uv = vUV;
    vec3 col;
#if MOTION
    {
        float d = texture(uDepth, uv).r;
        vec4 wp = uInvViewProj * vec4(uv * 2.0 - 1.0, d * 2.0 - 1.0, 1.0);
        wp /= wp.w;
        vec4 pp = uPrevViewProj * wp;
        vec2 vel = vec2(0.0);
        if (pp.w > 0.0) vel = (uv - (pp.xy / pp.w * 0.5 + 0.5)) * uMotionScale;
        float len = length(vel);
        if (len > 0.04) vel *= 0.04 / len;
        col = vec3(0.0);
        for (int i = 0; i < 8; i++) col += sampleScene(uv - vel * (float(i) / 7.0 - 0.5));
        col /= 8.0;
    }
#else
    col = scenePixel();
#endif
#if AO_BLOOM
    vec4 ab = texture(uAO, uv);
    col = col * ab.a + ab.rgb;
#else
#if AO
    col *= texture(uAO, uv).r;
#endif
#if BLOOM
    col += texture(uBloom, uv).rgb * uBloomIntensity;
#endif
#endif
    col *= uScale;
#if GRADING
    col = fastExp2(fastLog2(max(col, vec3(1e-6))) * uContrast.x + uContrast.y);
    col = max(mix(vec3(dot(col, vec3(0.2126, 0.7152, 0.0722))), col, uSaturation), vec3(0.0));
#endif
    // Black stays black: the floor is far below what any gamma lifts to a visible step.
    col = fastExp2(fastLog2(max(aces(col), vec3(1e-30))) * uGamma);
#if VIGNETTE
    vec2 c = (uv - 0.5) * uVignetteAspect;
    col *= 1.0 - uVignette * smoothstep(0.25, 1.0, length(c));
#endif
#if GRAIN
    float l = dot(col, vec3(0.299, 0.587, 0.114));
    col += (hash12(uv * uResolution + fract(uTime * 7.31) * 137.0) - 0.5) * uGrain * 0.12 * (1.0 - 0.6 * l);
#endif
    fragColor = vec4(clamp(col, 0.0, 1.0), 1.0);
}
)";

// There is no model matrix: positions arrive already in world space, with the corners turned and
// sized beforehand. Since nothing here is set per sprite, one draw call can hold many of them.
// Colour comes per vertex and is interpolated, so a ribbon can change colour or fade along its
// length. The layout differs from kLitVertex, with UV at location 1 and a four-part colour at
// location 2, so the two need separate vertex arrays. vWorld is passed on only for the fog
// distance. UVs should span 0 to 1 across the shape, because the fragment shader measures its fade
// from their middle.
const char* const kSpriteVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUV;
out vec4 vColor;
out vec3 vWorld;
void main() {
    vUV = aUV;
    vColor = aColor;
    vWorld = aPos;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// The round shape is solid to r = 0.2 and gone at r = 1, which hides the quad's corners; at UV
// (0.8, 0.5) r is 0.6 and alpha is halved. A ribbon fades by v alone, staying full from 0.25 to
// 0.75, so u may run freely along it. The fog formulas repeat those of kLitFragment, chosen at run
// time, and must stay equal to them or sprites will stand out from the surfaces around them.
// Linear fog from 0 to 30 leaves 0.6 of the colour at distance 12. Fog changes colour but not
// alpha, and rgb is not premultiplied, so blending has to apply alpha.
const char* const kSpriteFragment = R"(
in vec2 vUV;
in vec4 vColor;
in vec3 vWorld;
layout(location = 0) out vec4 fragColor;
uniform int uRound;  // 1: soft round sprite, 0: a ribbon fading at its edges
uniform vec3 uCamPos;
uniform int uFogMode;
uniform vec3 uFogColor;
uniform vec3 uFogParams;
void main() {
    float a;
    if (uRound == 1) {
        float r = length(vUV * 2.0 - 1.0);
        a = 1.0 - smoothstep(0.2, 1.0, r);
    } else {
        a = 1.0 - smoothstep(0.5, 1.0, abs(vUV.y * 2.0 - 1.0));
    }
    float dist = length(vWorld - uCamPos);
    float f = 1.0;
    if (uFogMode == 1) f = clamp((uFogParams.z - dist) / max(uFogParams.z - uFogParams.y, 1e-3), 0.0, 1.0);
    else if (uFogMode == 2) f = exp(-uFogParams.x * dist);
    else if (uFogMode == 3) f = exp(-(uFogParams.x * dist) * (uFogParams.x * dist));
    fragColor = vec4(mix(uFogColor, vColor.rgb, f), vColor.a * a);
}
)";

}  // namespace engine::shaders
