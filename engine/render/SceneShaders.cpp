// Shader bodies of the 3D renderer. Lighting is computed in linear space and written sRGB-encoded,
// so the picture is right on every target without sRGB framebuffers (which WebGL 2 lacks for the
// screen). Written for GLSL ES 3.00 rules: no implicit int-to-float conversions.
#include "engine/render/SceneShaders.h"

namespace engine::shaders {

// sRGB encoding without pow (slow on software rasterisers): a fit of three square roots, within
// 0.5 % of the exact curve over [0, 1]; decoding likewise as a cubic fit.
#define CD_SRGB                                                                 \
  "vec3 toSrgb(vec3 c) {\n"                                                    \
  "  c = clamp(c, 0.0, 1.0);\n"                                                \
  "  vec3 s1 = sqrt(c), s2 = sqrt(s1), s3 = sqrt(s2);\n"                       \
  "  return clamp(0.585122381 * s1 + 0.783140355 * s2 - 0.368262736 * s3, 0.0, 1.0);\n" \
  "}\n"                                                                         \
  "vec3 toLinear(vec3 c) {\n"                                                  \
  "  return c * (c * (c * 0.305306011 + 0.682171111) + 0.012522878);\n"        \
  "}\n"

// Faces are flat (each vertex carries its face's normal), so lighting and fog are worked out per
// vertex: the fragment stage only writes the colour, which keeps a software rasteriser fast.
// TEXTURED materials multiply their picture in per fragment; SKETCH adds the second output.
const char* const kMeshVertex = "layout(location = 0) in vec3 aPos;\n"
                                "layout(location = 1) in vec3 aNormal;\n"
                                "layout(location = 2) in vec2 aUv;\n"
                                "layout(location = 3) in vec4 aColor;\n"
                                "layout(location = 4) in vec4 iModel0;\n"
                                "layout(location = 5) in vec4 iModel1;\n"
                                "layout(location = 6) in vec4 iModel2;\n"
                                "layout(location = 7) in vec4 iModel3;\n"
                                "layout(location = 8) in vec4 iTint;\n"
                                "uniform mat4 uViewProj;\n"
                                "uniform mat4 uView;\n"
                                "uniform float uVertexColor;\n"
                                "uniform vec4 uBaseColor;\n"   // linear
                                "uniform vec3 uEmissive;\n"    // linear
                                "uniform vec3 uSunDir;\n"      // the way the light travels
                                "uniform vec3 uSunColor;\n"
                                "uniform vec3 uSkyAmbient;\n"
                                "uniform vec3 uGroundAmbient;\n"
                                "uniform vec3 uFogColor;\n"
                                "uniform vec2 uFog;\n"         // start, 1 / (end - start)
                                "uniform vec3 uCameraPos;\n"
                                "uniform float uOpaque;\n"    // 1 in the opaque pass: the picture's cover is whole
                                "out vec4 vColor;\n"   // the finished colour (sRGB), or the lit colour before the picture
                                "out vec4 vExtra;\n"   // with a picture: emissive, fog
                                "out vec2 vUv;\n"
                                "out vec3 vInfo;\n"    // the view normal and depth, for the sketch
                                CD_SRGB R"(
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vec4 w = model * vec4(aPos, 1.0);
  vec3 n = normalize(transpose(inverse(mat3(model))) * aNormal);
  vec4 base = uBaseColor * mix(vec4(1.0), aColor, uVertexColor) * iTint;
#ifdef UNLIT
  vec3 light = vec3(1.0);
#else
  float ndl = dot(n, -uSunDir);
  // a soft, toy-like terminator rather than a hard Lambert edge
  float d = smoothstep(-0.1, 0.45, ndl) * 0.75 + max(ndl, 0.0) * 0.25;
  vec3 amb = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
  float rim = 1.0 - clamp(dot(n, normalize(uCameraPos - w.xyz)), 0.0, 1.0);
  vec3 light = amb + uSunColor * d + (rim * rim * rim * 0.3) * uSkyAmbient;
#endif
  float f = clamp((length(w.xyz - uCameraPos) - uFog.x) * uFog.y, 0.0, 1.0);
  f = f * f * (3.0 - 2.0 * f);
#ifdef TEXTURED
  vColor = vec4(base.rgb * light, max(base.a, uOpaque));
  vExtra = vec4(uEmissive, f);
#else
  vColor = vec4(toSrgb(mix(base.rgb * light + uEmissive, uFogColor, f)), max(base.a, uOpaque));
  vExtra = vec4(0.0);
#endif
  vUv = aUv;
  vec4 v = uView * w;
  vInfo = vec3((mat3(uView) * n).xy, v.z);
  gl_Position = uViewProj * w;
})";

// The software rasteriser builds a triangle set-up per distinct set of fragment inputs, a few
// milliseconds each at the first frame: the plain mesh and the smoothing pass with the sky behind
// share one, as each reads the pixel's place and one vec4 (times uNone where it needs none; uNone
// is never set, so 0, and the picture is the same).
#define CD_MESH_FRAGMENT_HEAD                                                   \
  "in vec4 vColor;\n"                                                          \
  "in vec4 vExtra;\n"                                                          \
  "in vec2 vUv;\n"                                                             \
  "in vec3 vInfo;\n"                                                           \
  "uniform sampler2D uTex;\n"                                                  \
  "uniform vec3 uFogColor;\n"                                                  \
  "uniform float uOpaque;\n"                                                   \
  "uniform float uNone;\n"                                                     \
  "layout(location = 0) out vec4 fragColor;\n" CD_SRGB                         \
  "vec4 Shade() {\n"                                                           \
  "#ifdef TEXTURED\n"                                                          \
  "  vec4 t = texture(uTex, vUv);\n"                                           \
  "  return vec4(toSrgb(mix(vColor.rgb * t.rgb + vExtra.rgb, uFogColor, vExtra.a)), max(vColor.a * t.a, uOpaque));\n" \
  "#else\n"                                                                    \
  "  return vColor + gl_FragCoord.x * uNone;\n"                                \
  "#endif\n"                                                                   \
  "}\n"

const char* const kMeshFragment = CD_MESH_FRAGMENT_HEAD R"(void main() {
  fragColor = Shade();
})";

const char* const kMeshFragmentSketch = CD_MESH_FRAGMENT_HEAD R"(layout(location = 1) out vec4 fragInfo;
uniform float uLook;
uniform float uFar;
void main() {
  fragColor = Shade();
  vec2 vn = vInfo.xy;
  if (!gl_FrontFacing) vn = -vn;
  fragInfo = vec4(vn * 0.5 + 0.5, clamp(vInfo.z / uFar, 0.0, 1.0), uLook);
})";

const char* const kShadowVertex = R"(layout(location = 0) in vec2 aCorner;
layout(location = 4) in vec4 iCenterRadius;
layout(location = 5) in float iOpacity;
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
uniform vec2 uFog;
out vec2 vCorner;
out float vOpacity;
void main() {
  vec3 p = iCenterRadius.xyz + vec3(aCorner.x, 0.0, aCorner.y) * iCenterRadius.w;
  float f = clamp((length(p - uCameraPos) - uFog.x) * uFog.y, 0.0, 1.0);
  vCorner = aCorner;
  vOpacity = iOpacity * (1.0 - f);
  gl_Position = uViewProj * vec4(p, 1.0);
})";

const char* const kShadowFragment = R"(in vec2 vCorner;
in float vOpacity;
uniform vec3 uShadowColor;
layout(location = 0) out vec4 fragColor;
void main() {
  float r = length(vCorner);
  float a = vOpacity * (1.0 - smoothstep(0.35, 1.0, r));
  fragColor = vec4(uShadowColor * a, a);  // premultiplied
})";

// The sky's colour along a view ray (linear): a gradient above and below the horizon and the sun.
#define CD_SKY                                                                  \
  "uniform vec3 uTop;\n"                                                       \
  "uniform vec3 uHorizon;\n"                                                   \
  "uniform vec3 uBelow;\n"                                                     \
  "uniform vec3 uSunDir;\n"                                                    \
  "uniform vec3 uSunColor;\n"                                                  \
  "vec3 Sky(vec3 ray) {\n"                                                     \
  "  vec3 dir = normalize(ray);\n"                                             \
  "  float h = dir.y;\n"                                                       \
  "  vec3 col = h >= 0.0 ? mix(uHorizon, uTop, sqrt(clamp(h, 0.0, 1.0))) : mix(uHorizon, uBelow, clamp(-h * 4.0, 0.0, 1.0));\n" \
  "  float s = max(dot(dir, -uSunDir), 0.0);\n"                                \
  "  float s4 = s * s * s * s, s16 = s4 * s4 * s4 * s4;\n"                     \
  "  float s256 = s16 * s16 * s16 * s16;\n"                                    \
  "  return col + uSunColor * (s256 * s256 * 2.0 + s16 * 0.12);\n"             \
  "}\n"

// the corner of the screen-covering triangle this vertex stands for
#define CD_FULLSCREEN_CORNER "vec2 Corner() { return vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0); }\n"

const char* const kFullscreenVertex = "out vec2 vNdc;\n" CD_FULLSCREEN_CORNER R"(void main() {
  vec2 p = Corner();
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);
})";

// The sky: the far plane's points are an affine function of the screen, so the view ray is found
// per vertex and only normalised per pixel; the curves are made of products, not powers.
const char* const kSkyVertex = "uniform mat4 uInvViewProj;\n"
                               "uniform vec3 uCameraPos;\n"
                               "out vec3 vRay;\n" CD_FULLSCREEN_CORNER R"(void main() {
  vec2 p = Corner();
  vec4 w = uInvViewProj * vec4(p, 1.0, 1.0);
  vRay = w.xyz / w.w - uCameraPos;
  gl_Position = vec4(p, 1.0, 1.0);
})";

// The smoothing pass with the sky behind the picture: the screen as a grid of cells (uCell pixels,
// uColumns to a row, the last row and column cut at the screen's edge), each made of two triangles
// (six vertices, from gl_VertexID), the sky's colour worked out at its corners. The sky changes
// slowly across the screen: with cells 12 pixels high this is within two levels (of 255) of the
// per-pixel colour, when the sun's disc is out of view (the renderer checks that).
const char* const kSkyGridVertex = "uniform mat4 uInvViewProj;\n"
                                   "uniform vec3 uCameraPos;\n"
                                   "uniform vec2 uCell;\n"
                                   "uniform vec2 uScreen;\n"
                                   "uniform int uColumns;\n"
                                   "out vec4 vSky;\n" CD_SRGB CD_SKY R"(void main() {
  int cell = gl_VertexID / 6, k = gl_VertexID - cell * 6;
  vec2 at = vec2(float(cell - (cell / uColumns) * uColumns), float(cell / uColumns));
  // corners: (0,0) (1,0) (1,1), (0,0) (1,1) (0,1)
  at += vec2(k == 1 || k == 2 || k == 4 ? 1.0 : 0.0, k == 2 || k == 4 || k == 5 ? 1.0 : 0.0);
  vec2 p = min(at * uCell, uScreen) / uScreen * 2.0 - 1.0;
  vec4 w = uInvViewProj * vec4(p, 1.0, 1.0);
  vSky = vec4(toSrgb(Sky(w.xyz / w.w - uCameraPos)), w.w);  // w only for the layout (CD_MESH_FRAGMENT_HEAD)
  gl_Position = vec4(p, 1.0, 1.0);
})";

const char* const kSkyFragment = "in vec3 vRay;\n"
                                 "layout(location = 0) out vec4 fragColor;\n" CD_SRGB CD_SKY R"(void main() {
  fragColor = vec4(toSrgb(Sky(vRay)), 1.0);
})";

// Edge smoothing made for software rasterisers: one unfiltered read per pixel. The derivatives
// give each pixel its neighbours across and along its 2x2 block (the block shares them), and where
// the contrast with them is high the pixel is blended with them, softening the stair steps of
// silhouettes without a branch or further reads.
// With SKY the scene was drawn over nothing (alpha 0, colours premultiplied by their cover) and
// the sky is put behind it here, which spares the sky a full-screen pass of its own.
const char* const kFxaaFragment = "#ifdef SKY\n"
                                  "in vec4 vSky;\n"
                                  "uniform float uNone;\n"
                                  "#endif\n"
                                  "uniform sampler2D uScene;\n"
                                  "layout(location = 0) out vec4 fragColor;\n" R"(void main() {
  vec4 scene = texelFetch(uScene, ivec2(gl_FragCoord.xy), 0);
  vec3 c = scene.rgb;
#ifdef SKY
  c += vSky.rgb * (1.0 - scene.a);
  c.r += vSky.a * uNone;
#endif
  // +1 for the left (bottom) pixel of a block, whose neighbour lies to the right (above), -1 else
  vec2 side = 1.0 - 2.0 * mod(floor(gl_FragCoord.xy), 2.0);
  vec3 nx = c + side.x * dFdx(c);
  vec3 ny = c + side.y * dFdy(c);
  float l = dot(c, vec3(0.299, 0.587, 0.114));
  float ex = abs(dot(nx, vec3(0.299, 0.587, 0.114)) - l);
  float ey = abs(dot(ny, vec3(0.299, 0.587, 0.114)) - l);
  float k = clamp((ex + ey) * 2.5 - 0.12, 0.0, 0.6);
  vec3 blur = (c * 2.0 + nx + ny) * 0.25;
  fragColor = vec4(mix(c, blur, k), 1.0);
})";

// The sketch: paper where nothing is drawn; objects in the sketch look as graphite hatching whose
// density follows how dark they are (lit colour), with pencil outlines where depth, normal or
// coverage change; objects in the normal look keep their colour with a thin ink line.
const char* const kSketchFragment = "in vec2 vNdc;\n"
                                    "uniform sampler2D uColor;\n"
                                    "uniform sampler2D uInfo;\n"
                                    "uniform vec2 uTexel;\n"
                                    "uniform vec3 uPaper;\n"
                                    "uniform vec3 uGraphite;\n"
                                    "uniform sampler2D uNoise;\n"  // 64 x 64 random values, repeating
                                    "layout(location = 0) out vec4 fragColor;\n" CD_SRGB R"(
// value noise of one cell per unit, read from the noise picture (filtered: smooth between cells)
float Noise(vec2 p) { return texture(uNoise, p * (1.0 / 64.0)).r; }
// a pencil stroke pattern: lines across `t` every `spacing` pixels, broken up by grain
float Lines(float t, float spacing, float width, vec2 p) {
  float d = abs(fract(t / spacing) - 0.5) * spacing;
  float line = 1.0 - smoothstep(width * 0.5, width * 0.5 + 0.8, d);
  return line * (0.65 + 0.35 * Noise(p * 0.35));
}
float Edge(vec2 uv, vec4 c, float scale) {
  float e = 0.0;
  vec2 o[4];
  o[0] = vec2(1.0, 0.0); o[1] = vec2(-1.0, 0.0); o[2] = vec2(0.0, 1.0); o[3] = vec2(0.0, -1.0);
  for (int i = 0; i < 4; ++i) {
    vec4 n = texture(uInfo, uv + o[i] * uTexel * scale);
    float cover = abs(step(0.25, n.a) - step(0.25, c.a));
    float depth = abs(n.b - c.b) * 60.0;
    float normal = length(n.rg - c.rg) * 2.2;
    e = max(e, max(cover, max(smoothstep(0.35, 0.9, depth), smoothstep(0.45, 0.9, normal))));
  }
  return e;
}
void main() {
  vec2 uv = vNdc * 0.5 + 0.5;
  vec2 px = gl_FragCoord.xy;
  // a hand's wobble on where the lines fall
  vec2 wob = (vec2(Noise(px * 0.11), Noise(px * 0.11 + 17.0)) - 0.5) * 1.6 * uTexel;
  vec4 info = texture(uInfo, uv + wob);
  vec3 paper = uPaper * (0.965 + 0.035 * Noise(px * 0.6)) * (0.985 + 0.015 * Noise(px * 0.05));
  // A software rasteriser runs every side of a branch, so the reads all sides share are made once:
  // the colour, and the outline (without the wobble for objects in the normal look).
  bool inked = info.a > 0.25 && info.a <= 0.75;
  vec3 color = texture(uColor, uv).rgb;
  float e = Edge(inked ? uv : uv + wob, info, 1.0);
  vec3 result = paper;
  if (info.a > 0.75) {
    float l = dot(toLinear(color), vec3(0.2126, 0.7152, 0.0722));
    float tone = clamp(1.0 - l * 1.25, 0.0, 1.0);
    float h = 0.0;
    if (tone > 0.18) h = max(h, Lines(px.x + px.y, 5.0, 1.1, px) * smoothstep(0.18, 0.35, tone));
    if (tone > 0.45) h = max(h, Lines(px.x - px.y, 5.0, 1.1, px + 9.0) * smoothstep(0.45, 0.6, tone));
    if (tone > 0.7) h = max(h, Lines(px.x + px.y + 2.5, 5.0, 1.3, px + 23.0) * smoothstep(0.7, 0.85, tone));
    if (tone > 0.85) h = max(h, Lines(px.y, 4.0, 1.4, px + 41.0));
    result = mix(paper, uGraphite, h * 0.75);
    result = mix(result, uGraphite * 0.8, e * (0.75 + 0.25 * Noise(px * 0.5)));
  } else if (inked) {
    result = mix(color, toSrgb(vec3(0.02, 0.025, 0.05)), e * 0.85);
  } else {
    result = mix(result, uGraphite * 0.8, e * 0.8);
  }
  fragColor = vec4(result, 1.0);
})";

const char* const kParticleVertex = R"(layout(location = 0) in vec3 aCenter;
layout(location = 1) in vec2 aCorner;
layout(location = 2) in vec2 aSizeRot;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
uniform float uStretch;
out vec2 vCorner;
out vec4 vColor;
void main() {
  float c = cos(aSizeRot.y), s = sin(aSizeRot.y);
  vec2 k = vec2(aCorner.x, aCorner.y * uStretch);
  vec2 q = vec2(c * k.x - s * k.y, s * k.x + c * k.y) * aSizeRot.x * 0.5;
  vec3 p = aCenter + uRight * q.x + uUp * q.y;
  vCorner = aCorner;
  vColor = aColor;
  gl_Position = uViewProj * vec4(p, 1.0);
})";

// Shapes drawn in the quad's own space (corner in [-1, 1]); colours are sRGB already. SHAPE picks
// the shape (ParticleShape) when the program is built: a software rasteriser would run every
// shape's code for every pixel if it were chosen at run time.
const char* const kParticleFragment = R"(in vec2 vCorner;
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
void main() {
  vec2 p = vCorner;
  float r = length(p);
  float a = 0.0;
  vec3 col = vColor.rgb;
#if SHAPE == 0
  a = pow(clamp(1.0 - r, 0.0, 1.0), 1.6);
#elif SHAPE == 1
  float turn = atan(p.y, p.x) + 1.5708;
  float k = 0.55 + 0.45 * pow(abs(cos(turn * 2.5)), 3.0);
  a = 1.0 - smoothstep(k * 0.85, k * 0.85 + 0.1, r);
  col = mix(col, vec3(1.0), (1.0 - smoothstep(0.0, 0.45, r)) * 0.6);
#elif SHAPE == 2
  a = 1.0 - smoothstep(0.8, 0.95, max(abs(p.x), abs(p.y) * 1.6));
#elif SHAPE == 3
  a = 1.0 - smoothstep(0.88, 0.98, r);
  float rim = smoothstep(0.6, 0.7, r) * (1.0 - smoothstep(0.8, 0.9, r));
  col = col * (0.85 + 0.3 * (0.5 - p.y * 0.5)) - rim * 0.25 * col;
  col += vec3(1.0) * (1.0 - smoothstep(0.0, 0.25, length(p - vec2(-0.3, 0.35)))) * 0.5;
#elif SHAPE == 4
  a = pow(clamp(1.0 - length(vec2(p.x * 2.5, p.y)), 0.0, 1.0), 1.2);
#else
  a = smoothstep(0.55, 0.7, r) * (1.0 - smoothstep(0.85, 1.0, r));
#endif
  fragColor = vec4(col, vColor.a * a);
})";

}  // namespace engine::shaders
