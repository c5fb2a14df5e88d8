// Interface drawing: the world's draw list (built by the interface system) uploaded once per
// frame and drawn batch by batch with premultiplied alpha. One shader serves pictures, distance-
// field glyphs (edge, bold and outline from the distance) and plain colours, and clips each
// vertex's triangles to its mask's screen rectangle.
#include "engine/render/UiRenderer.h"

#include "engine/render/Gl.h"
#include "engine/render/GlResources.h"
#include "engine/render/GlShader.h"

#include <cstddef>
#include <unordered_map>

#include "engine/Log.h"
#include "engine/World.h"
#include "engine/ui/UiGeometry.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {

const char* kUiVertex = R"(layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aOutline;
layout(location = 4) in vec4 aParams;
layout(location = 5) in vec4 aClip;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec4 vOutline;
out vec4 vParams;
out vec4 vClip;
out vec2 vPos;
void main() {
  vUv = aUv;
  vColor = aColor;
  vOutline = aOutline;
  vParams = aParams;
  vClip = aClip;
  vPos = aPos;
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
})";

// params: x shade (0 picture, 1 glyph, 2 plain colour), y bold and z outline width in
// distance-field steps. Everything is computed in uniform control flow (the distance's screen
// derivative must be).
const char* kUiFragment = R"(in vec2 vUv;
in vec4 vColor;
in vec4 vOutline;
in vec4 vParams;
in vec4 vClip;
in vec2 vPos;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
  vec4 t = texture(uTex, vUv);
  float w = max(fwidth(t.r) * 0.7, 0.5 / 255.0);
  float edge = 0.5 - vParams.y / 255.0;
  float fill = smoothstep(edge - w, edge + w, t.r);
  float outlineEdge = edge - vParams.z / 255.0;
  float outline = vParams.z > 0.5 ? smoothstep(outlineEdge - w, outlineEdge + w, t.r) : 0.0;
  vec4 fillColor = vec4(vColor.rgb, 1.0) * (vColor.a * fill);
  vec4 outlineColor = vec4(vOutline.rgb, 1.0) * (vOutline.a * outline);
  vec4 glyph = fillColor + outlineColor * (1.0 - fillColor.a);
  vec4 picture = t * vec4(vColor.rgb * vColor.a, vColor.a);
  vec4 plain = vec4(vColor.rgb * vColor.a, vColor.a);
  vec4 c = vParams.x < 0.5 ? picture : (vParams.x < 1.5 ? glyph : plain);
  float inside = step(vClip.x, vPos.x) * step(vClip.y, vPos.y) * step(vPos.x, vClip.z) * step(vPos.y, vClip.w);
  fragColor = c * inside;
})";

}  // namespace

struct UiRenderer::State {
  const GlResources* targets = nullptr;
  GLuint program = 0, vao = 0, vbo = 0, ibo = 0, white = 0;
  GLint uScreen = -1, uTex = -1;
  size_t vboBytes = 0, iboBytes = 0;
  struct Tex {
    GLuint id = 0;
    uint32_t revision = 0;
  };
  std::unordered_map<const UiTexture*, Tex> textures;
  UiDrawList list;

  GLuint Bind(const UiTexture* t);
};

UiRenderer::UiRenderer(const GlResources& targets) : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.targets = &targets;
  s.program = gl::BuildProgram("interface", kUiVertex, kUiFragment);
  s.uScreen = glGetUniformLocation(s.program, "uScreen");
  s.uTex = glGetUniformLocation(s.program, "uTex");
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
  for (auto& [t, tex] : s.textures) glDeleteTextures(1, &tex.id);
  glDeleteTextures(1, &s.white);
  glDeleteBuffers(1, &s.vbo);
  glDeleteBuffers(1, &s.ibo);
  glDeleteVertexArrays(1, &s.vao);
  glDeleteProgram(s.program);
}

GLuint UiRenderer::State::Bind(const UiTexture* t) {
  if (!t) return white;
  if (t->kind == UiTexture::Kind::RenderTarget) {
    GLuint id = t->renderTarget ? targets->ColorOf(*t->renderTarget) : 0;
    return id ? id : white;
  }
  t->Prepare();  // glyphs drawn for the first time are baked now
  Tex& tex = textures[t];
  uint32_t rev = t->revision();
  if (tex.id && tex.revision == rev) return tex.id;
  if (!t->Pixels() || t->width <= 0 || t->height <= 0) return white;
  bool fresh = !tex.id;
  if (fresh) glGenTextures(1, &tex.id);
  glBindTexture(GL_TEXTURE_2D, tex.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (t->kind == UiTexture::Kind::Sdf) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, t->width, t->height, 0, GL_RED, GL_UNSIGNED_BYTE, t->Pixels());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  } else {
    // icons drawn small stay smooth (premultiplied texels: a plain mean)
    UploadMipmapped(GL_RGBA8, t->width, t->height, t->Pixels(), false);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  tex.revision = rev;
  return tex.id;
}

void UiRenderer::Render(World& world, int width, int height) {
  State& s = *state_;
  if (!s.program || width <= 0 || height <= 0) return;
  UiSystem& ui = UiSystem::Of(world);
  ui.BuildDrawList(s.list);
  const UiDrawList& d = s.list;
  if (d.batches.empty()) return;
  glBindVertexArray(s.vao);
  glBindBuffer(GL_ARRAY_BUFFER, s.vbo);
  size_t vbytes = d.vertices.size() * sizeof(UiVertex), ibytes = d.indices.size() * sizeof(uint32_t);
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
  glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes), d.indices.data());
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);  // premultiplied
  glUseProgram(s.program);
  glUniform2f(s.uScreen, static_cast<float>(d.screenWidth > 0 ? d.screenWidth : width),
              static_cast<float>(d.screenHeight > 0 ? d.screenHeight : height));
  glUniform1i(s.uTex, 0);
  glActiveTexture(GL_TEXTURE0);
  for (const UiBatch& b : d.batches) {
    glBindTexture(GL_TEXTURE_2D, s.Bind(b.texture));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<size_t>(b.firstIndex) * sizeof(uint32_t)));
  }
  glBindVertexArray(0);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_DEPTH_TEST);
}

}  // namespace engine
