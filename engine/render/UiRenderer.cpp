// Interface drawing: the world's draw list (built by the interface system) uploaded once per
// frame and drawn batch by batch with premultiplied alpha, each run of one shade with its own
// program: pictures, distance-field glyphs (edge, bold and outline from the distance) and plain
// colours. Each vertex's triangles are clipped to its mask's screen rectangle. A texture is
// uploaded when it changes: a font atlas only in the boxes of the glyphs baked since, a picture
// with the mip chain it was made with.
#include "engine/render/UiRenderer.h"

#include "engine/render/Gl.h"
#include "engine/render/GlResources.h"
#include "engine/render/GlShader.h"

#include <algorithm>
#include <cstddef>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "engine/Log.h"
#include "engine/World.h"
#include "engine/ui/UiGeometry.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {

// One program per shade: a software rasteriser pays per pixel for every varying and every
// instruction, so each draws with only what its shade needs. The picture's shade takes the glyph's
// inputs all the same (it reads the two it does not need times uNone, which is never set, so 0):
// the software rasteriser builds a triangle set-up per distinct set of fragment inputs, a few
// milliseconds each at the first frame, and two more interpolated inputs cost nothing measurable.
const char* kUiVertex = R"(layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aOutline;
layout(location = 4) in vec4 aParams;
layout(location = 5) in vec4 aClip;
uniform vec2 uScreen;
out vec4 vColor;
out vec4 vClip;
out vec2 vPos;
#ifndef PLAIN
out vec2 vUv;
#endif
#ifndef PLAIN
out vec4 vOutline;
out vec2 vParams;
#endif
void main() {
  vColor = aColor;
  vClip = aClip;
  vPos = aPos;
#ifndef PLAIN
  vUv = aUv;
#endif
#ifndef PLAIN
  vOutline = aOutline;
  vParams = aParams.yz;
#endif
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
})";

// Glyph params: x bold and y outline width in distance-field steps. The distance's screen
// derivative is taken in uniform control flow.
const char* kUiFragment = R"(in vec4 vColor;
in vec4 vClip;
in vec2 vPos;
#ifndef PLAIN
in vec2 vUv;
uniform sampler2D uTex;
#endif
#ifndef PLAIN
in vec4 vOutline;
in vec2 vParams;
#endif
#ifdef PICTURE
uniform float uNone;
#endif
out vec4 fragColor;
void main() {
#if defined(GLYPH)
  vec4 t = texture(uTex, vUv);
  float w = max(fwidth(t.r) * 0.7, 0.5 / 255.0);
  float edge = 0.5 - vParams.x / 255.0;
  float fill = smoothstep(edge - w, edge + w, t.r);
  float outlineEdge = edge - vParams.y / 255.0;
  float outline = vParams.y > 0.5 ? smoothstep(outlineEdge - w, outlineEdge + w, t.r) : 0.0;
  vec4 fillColor = vec4(vColor.rgb, 1.0) * (vColor.a * fill);
  vec4 outlineColor = vec4(vOutline.rgb, 1.0) * (vOutline.a * outline);
  vec4 c = fillColor + outlineColor * (1.0 - fillColor.a);
#elif defined(PICTURE)
  vec4 c = texture(uTex, vUv) * vec4(vColor.rgb * vColor.a, vColor.a) + (vOutline + vParams.xyxy) * uNone;
#else
  vec4 c = vec4(vColor.rgb * vColor.a, vColor.a);
#endif
  float inside = step(vClip.x, vPos.x) * step(vClip.y, vPos.y) * step(vPos.x, vClip.z) * step(vPos.y, vClip.w);
  fragColor = c * inside;
})";

// the program of each UiShade, in its order
const char* const kShadeDefines[3] = {"#define PICTURE\n", "#define GLYPH\n", "#define PLAIN\n"};

}  // namespace

struct UiRenderer::State {
  const GlResources* targets = nullptr;
  struct Program {
    GLuint id = 0;
    GLint uScreen = -1, uTex = -1;
  } programs[3];
  GLuint vao = 0, vbo = 0, ibo = 0, white = 0;
  size_t vboBytes = 0, iboBytes = 0;
  struct Tex {
    GLuint id = 0;
    uint32_t revision = 0;
    // what the storage was made for: a picture with its mip chain gets storage made once, with
    // those levels (0: storage that each upload remakes)
    int width = 0, height = 0, levels = 0;
    size_t changesSeen = 0;  // of the texture's changed parts, how many are uploaded
  };
  std::unordered_map<const UiTexture*, Tex> textures;
  UiDrawList list;
  // this frame's runs of one texture and one shade, over the triangles that show
  struct Run {
    GLuint texture;
    uint8_t shade;
    uint32_t first, count;
  };
  std::vector<Run> runs;
  std::vector<uint32_t> indices;
  bool begun = false;
  std::thread preparing;
  std::vector<UiTexture::Box> boxes;

  GLuint Bind(const UiTexture* t);
  void Upload(const UiTexture& t, Tex& tex, bool fresh);
  void Finish() {
    if (preparing.joinable()) preparing.join();
  }
};

UiRenderer::UiRenderer(const GlResources& targets) : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.targets = &targets;
  for (int i = 0; i < 3; ++i) {
    State::Program& p = s.programs[i];
    p.id = gl::BuildProgram("interface", kUiVertex, kUiFragment, kShadeDefines[i]);
    p.uScreen = glGetUniformLocation(p.id, "uScreen");
    p.uTex = glGetUniformLocation(p.id, "uTex");
  }
  glGenVertexArrays(1, &s.vao);
  glGenBuffers(1, &s.vbo);
  glGenBuffers(1, &s.ibo);
  glBindVertexArray(s.vao);
  glBindBuffer(GL_ARRAY_BUFFER, s.vbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.ibo);
  const GLsizei stride = sizeof(UiVertex);
  auto at = [](size_t offset) { return reinterpret_cast<const void*>(offset); };
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(UiVertex, position)));
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(UiVertex, uv)));
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(UiVertex, color)));
  glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(UiVertex, outline)));
  glVertexAttribPointer(4, 4, GL_UNSIGNED_BYTE, GL_FALSE, stride, at(offsetof(UiVertex, shade)));
  glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(UiVertex, clip)));
  for (GLuint i = 0; i < 6; ++i) glEnableVertexAttribArray(i);
  glBindVertexArray(0);
  const unsigned char white[4] = {255, 255, 255, 255};
  glGenTextures(1, &s.white);
  glBindTexture(GL_TEXTURE_2D, s.white);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

UiRenderer::~UiRenderer() {
  State& s = *state_;
  s.Finish();
  for (auto& [t, tex] : s.textures) glDeleteTextures(1, &tex.id);
  glDeleteTextures(1, &s.white);
  glDeleteBuffers(1, &s.vbo);
  glDeleteBuffers(1, &s.ibo);
  glDeleteVertexArrays(1, &s.vao);
  for (const State::Program& p : s.programs) glDeleteProgram(p.id);
}

GLuint UiRenderer::State::Bind(const UiTexture* t) {
  if (!t) return white;
  if (t->kind == UiTexture::Kind::RenderTarget) {
    GLuint id = t->renderTarget ? targets->ColorOf(*t->renderTarget) : 0;
    return id ? id : white;
  }
  t->Prepare();  // glyphs drawn for the first time are baked now, unless Begin had them baked
  Tex& tex = textures[t];
  uint32_t rev = t->revision();
  if (tex.id && tex.revision == rev) return tex.id;
  if (!t->Pixels() || t->width <= 0 || t->height <= 0) return white;
  const int levels = t->kind == UiTexture::Kind::Rgba && !t->Mips().empty() ? static_cast<int>(t->Mips().size()) + 1 : 0;
  if (tex.id && (tex.width != t->width || tex.height != t->height || tex.levels != levels)) {
    glDeleteTextures(1, &tex.id);
    tex = Tex{};
  }
  bool fresh = !tex.id;
  if (fresh) {
    glGenTextures(1, &tex.id);
    tex.width = t->width;
    tex.height = t->height;
    tex.levels = levels;
  }
  glBindTexture(GL_TEXTURE_2D, tex.id);
  Upload(*t, tex, fresh);
  tex.revision = rev;
  return tex.id;
}

void UiRenderer::State::Upload(const UiTexture& t, Tex& tex, bool fresh) {
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (t.kind == UiTexture::Kind::Sdf) {
    boxes.clear();
    if (!t.ChangedSince(tex.changesSeen, boxes)) {
      glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, t.width, t.height, 0, GL_RED, GL_UNSIGNED_BYTE, t.Pixels());
    } else {
      // only the glyphs baked since the last upload: the first one leaves the unbaked rest unset
      if (fresh) glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, t.width, t.height, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
      glPixelStorei(GL_UNPACK_ROW_LENGTH, t.width);
      for (const UiTexture::Box& b : boxes) {
        const uint8_t* at = t.Pixels() + static_cast<size_t>(b.y) * static_cast<size_t>(t.width) + static_cast<size_t>(b.x);
        glTexSubImage2D(GL_TEXTURE_2D, 0, b.x, b.y, b.w, b.h, GL_RED, GL_UNSIGNED_BYTE, at);
      }
      glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    }
    if (fresh) {
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    return;
  }
  // icons drawn small stay smooth (premultiplied texels: a plain mean)
  const std::vector<std::vector<uint8_t>>& mips = t.Mips();
  if (mips.empty()) {
    UploadMipmapped(GL_RGBA8, t.width, t.height, t.Pixels(), false);
  } else {
    // storage for the whole chain made at once, then filled: on the software renderer a third
    // cheaper than levels made one by one (4 instead of 6 ms for an atlas page, at the first frame)
    if (fresh) glTexStorage2D(GL_TEXTURE_2D, static_cast<GLsizei>(mips.size() + 1), GL_RGBA8, t.width, t.height);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t.width, t.height, GL_RGBA, GL_UNSIGNED_BYTE, t.Pixels());
    int w = t.width, h = t.height;
    for (size_t i = 0; i < mips.size(); ++i) {
      w = std::max(1, w / 2);
      h = std::max(1, h / 2);
      glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(i + 1), 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, mips[i].data());
    }
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void UiRenderer::Begin(World& world) {
  State& s = *state_;
  s.Finish();
  UiSystem::Of(world).BuildDrawList(s.list);
  s.begun = true;
  // the first frames bake glyphs and decode pictures: that goes on beside the scene's drawing
  std::vector<const UiTexture*> work;
  std::unordered_set<const UiTexture*> seen;
  for (const UiBatch& b : s.list.batches)
    if (b.texture && seen.insert(b.texture).second && b.texture->NeedsPreparing()) work.push_back(b.texture);
  if (work.empty()) return;
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  return;  // no threads: Bind prepares each texture as it comes
#else
  try {
    s.preparing = std::thread([work = std::move(work)] {
      for (const UiTexture* t : work) t->Prepare();
    });
  } catch (const std::system_error&) {
    // no thread to be had: Bind prepares each texture as it comes
  }
#endif
}

void UiRenderer::Render(World& world, int width, int height) {
  State& s = *state_;
  const bool begun = std::exchange(s.begun, false);
  s.Finish();
  for (const State::Program& p : s.programs)
    if (!p.id) return;
  if (width <= 0 || height <= 0) return;
  if (!begun) UiSystem::Of(world).BuildDrawList(s.list);
  const UiDrawList& d = s.list;
  if (d.batches.empty()) return;
  // The runs of one texture and one shade over the triangles that show: a triangle whose corners
  // are all fully clear (fill and outline) adds nothing over premultiplied blending, and a
  // software rasteriser would shade it all the same (hidden hit areas, panels faded out).
  s.indices.clear();
  s.runs.clear();
  for (const UiBatch& b : d.batches) {
    // uploaded when it changes, also while nothing of it shows
    const GLuint texture = s.Bind(b.texture);
    const uint32_t end = b.firstIndex + b.indexCount;
    for (uint32_t i = b.firstIndex; i + 3 <= end; i += 3) {
      const UiVertex& v0 = d.vertices[d.indices[i]];
      const UiVertex& v1 = d.vertices[d.indices[i + 1]];
      const UiVertex& v2 = d.vertices[d.indices[i + 2]];
      if (((v0.color | v0.outline | v1.color | v1.outline | v2.color | v2.outline) >> 24) == 0) continue;
      const uint8_t shade = std::min<uint8_t>(v0.shade, 2);
      if (s.runs.empty() || s.runs.back().texture != texture || s.runs.back().shade != shade)
        s.runs.push_back({texture, shade, static_cast<uint32_t>(s.indices.size()), 0});
      s.indices.insert(s.indices.end(), {d.indices[i], d.indices[i + 1], d.indices[i + 2]});
      s.runs.back().count += 3;
    }
  }
  if (s.runs.empty()) return;
  glBindVertexArray(s.vao);
  glBindBuffer(GL_ARRAY_BUFFER, s.vbo);
  size_t vbytes = d.vertices.size() * sizeof(UiVertex), ibytes = s.indices.size() * sizeof(uint32_t);
  // a new store when it must grow, else written in place
  if (vbytes > s.vboBytes) {
    s.vboBytes = vbytes * 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(s.vboBytes), nullptr, GL_DYNAMIC_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vbytes), d.vertices.data());
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.ibo);
  if (ibytes > s.iboBytes) {
    s.iboBytes = ibytes * 2;
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(s.iboBytes), nullptr, GL_DYNAMIC_DRAW);
  }
  glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes), s.indices.data());
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);  // premultiplied
  const float screenW = static_cast<float>(d.screenWidth > 0 ? d.screenWidth : width);
  const float screenH = static_cast<float>(d.screenHeight > 0 ? d.screenHeight : height);
  for (const State::Program& p : s.programs) {
    glUseProgram(p.id);
    glUniform2f(p.uScreen, screenW, screenH);
    if (p.uTex >= 0) glUniform1i(p.uTex, 0);
  }
  glActiveTexture(GL_TEXTURE0);
  int bound = -1;
  for (size_t r = 0; r < s.runs.size(); ++r) {
    const State::Run& run = s.runs[r];
    if (r == 0 || run.texture != s.runs[r - 1].texture) glBindTexture(GL_TEXTURE_2D, run.texture);
    if (bound != run.shade) {
      glUseProgram(s.programs[run.shade].id);
      bound = run.shade;
    }
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.count), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<size_t>(run.first) * sizeof(uint32_t)));
  }
  glBindVertexArray(0);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_DEPTH_TEST);
}

bool UiRenderer::WarmUpStep(int step) {
  State& s = *state_;
  // shade (0 picture, 1 glyph, 2 plain) and texture kind of each step
  constexpr int kShade[4] = {2, 0, 0, 1};
  if (step < 0 || step >= 4 || !s.programs[kShade[step]].id) return false;
  glBindVertexArray(s.vao);
  glBindBuffer(GL_ARRAY_BUFFER, s.vbo);
  const UiVertex v[3] = {};
  if (s.vboBytes < sizeof v) {
    s.vboBytes = sizeof v;
    glBufferData(GL_ARRAY_BUFFER, sizeof v, nullptr, GL_DYNAMIC_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof v, v);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.ibo);
  const uint32_t indices[3] = {0, 1, 2};
  if (s.iboBytes < sizeof indices) {
    s.iboBytes = sizeof indices;
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof indices, nullptr, GL_DYNAMIC_DRAW);
  }
  glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, sizeof indices, indices);
  GLuint texture = s.white;  // white: of a camera's picture's kind (RGBA, one level)
  if (step >= 2) {
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    const uint8_t texels[2 * 2 * 4] = {};
    if (step == 2) {
      UploadMipmapped(GL_RGBA8, 2, 2, texels, false);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    } else {
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 2, 2, 0, GL_RED, GL_UNSIGNED_BYTE, texels);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
  glViewport(0, 0, 1, 1);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  const State::Program& p = s.programs[kShade[step]];
  glUseProgram(p.id);
  if (p.uTex >= 0) glUniform1i(p.uTex, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr);
  if (texture != s.white) glDeleteTextures(1, &texture);
  glBindVertexArray(0);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_DEPTH_TEST);
  return true;
}

}  // namespace engine
