// The one place that includes OpenGL: desktop GL 3.3 core with prototypes, or OpenGL ES 3.0 /
// WebGL 2 under emscripten. Shaders are written once in the common dialect; GlShader.h adds the
// version line and precision that each target wants.
#pragma once
#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#define CD_GLES 1
#else
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>
#endif
