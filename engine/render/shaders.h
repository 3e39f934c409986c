// Shader sources of the GL renderer (GLSL bodies; the version header is prepended at compile time).
#pragma once

namespace engine::shaders {
extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
extern const char* const kFullscreenVertex;
extern const char* const kSkyFragment;
extern const char* const kBloomPrefilterFragment;
extern const char* const kBlurFragment;
extern const char* const kCopyFragment;
extern const char* const kAOFragment;
extern const char* const kCompositeFragment;
extern const char* const kSpriteVertex;
extern const char* const kSpriteFragment;
}  // namespace engine::shaders
