// The 3D renderer's shader bodies, in the dialect common to GLSL 3.30 core and GLSL ES 3.00 (the
// version line and precisions come from GlShader.h).
#pragma once

namespace engine::shaders {

// Lit (or unlit) meshes, instanced: a model matrix and a tint per instance.
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
// The same with a second output for the sketch effect (normal, depth and look per pixel).
extern const char* const kMeshFragmentSketch;
// Soft round shadows on the ground, instanced quads.
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
// A full-screen triangle from gl_VertexID, for the passes below.
extern const char* const kFullscreenVertex;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
// The screen as a grid of cells with the sky's colour at their corners, for the smoothing pass.
// Their sides fall on multiples of four pixels: a software rasteriser shades the screen in 4x4
// blocks, and a block cut by an edge is shaded once for each side.
extern const char* const kSkyGridVertex;
constexpr int kSkyGridCellWidth = 92, kSkyGridCellHeight = 12;
extern const char* const kFxaaFragment;
extern const char* const kSketchFragment;
// Camera-facing particles.
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;

}  // namespace engine::shaders
