// GL headers for the renderer: desktop GL 3.3 core, or GLES 3 on phones (FM_GLES).
// Functions are linked directly: glvnd's libOpenGL exports every core entry point and dispatches
// to whichever EGL or GLX context is current, and phones link libGLESv3 the same way, so no
// loader library or pointer table is needed.
#pragma once
#ifdef FM_GLES
#include <GLES3/gl3.h>
#define FM_GLSL_HEADER "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;\nprecision highp sampler2DShadow;\n"
#else
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
#define FM_GLSL_HEADER "#version 330 core\n"
#endif
