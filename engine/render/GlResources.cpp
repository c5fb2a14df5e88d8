// Uploads of meshes and pictures, and offscreen framebuffers.
#include "engine/render/GlResources.h"

#include "engine/render/Gl.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#define STBI_ONLY_PNG
#define STBI_NO_STDIO

#include "engine/Camera.h"
#include "engine/RenderTexture.h"
#include "engine/Content.h"
#include "engine/Log.h"
#include "engine/Mesh.h"
#include "engine/Picture.h"

namespace engine {

// Creates the two objects that are not tied to an asset: a white 1x1 texture and an empty vertex
// array. Sampling the texture gives 1 in each channel, so it can stand in for a picture that is
// absent or failed to load.
GlResources::GlResources() {
  const unsigned char px[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glGenVertexArrays(1, &emptyVao_);
}

GlResources::~GlResources() {
  for (auto& [m, g] : meshes_) {
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ibo);
    glDeleteVertexArrays(1, &g.vao);
  }
  // Paths that failed to load all map to white_, so it is skipped here and deleted once after the
  // loops.
  for (auto& [p, t] : textures_)
    if (t != white_) glDeleteTextures(1, &t);
  for (auto& [r, t] : targets_) Release(t);
  glDeleteTextures(1, &white_);
  glDeleteVertexArrays(1, &emptyVao_);
}

// The cache key is the mesh's address, so vertices changed after the first call are not uploaded
// again. The returned reference stays valid while other meshes are added, because an unordered_map
// does not move its elements.
const GpuMesh& GlResources::MeshFor(const Mesh& mesh) {
  if (auto it = meshes_.find(&mesh); it != meshes_.end()) return it->second;
  GpuMesh g;
  glGenVertexArrays(1, &g.vao);
  glGenBuffers(1, &g.vbo);
  glGenBuffers(1, &g.ibo);
  // The vertex array is bound first because it records the index buffer binding; drawing later
  // needs only this array bound.
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(MeshVertex)), mesh.vertices.data(),
               GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
               mesh.indices.data(), GL_STATIC_DRAW);
  // glVertexAttribPointer captures the buffer bound to GL_ARRAY_BUFFER at the time of the call, so
  // g.vbo must still be bound here.
  auto attr = [](GLuint loc, GLint n, size_t offset) {
    glVertexAttribPointer(loc, n, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offset));
    glEnableVertexAttribArray(loc);
  };
  // Vertex data takes locations 0 to 3; SceneRenderer adds its per-instance data to the same array
  // from location 4 up.
  attr(0, 3, offsetof(MeshVertex, position));
  attr(1, 3, offsetof(MeshVertex, normal));
  attr(2, 2, offsetof(MeshVertex, uv));
  attr(3, 4, offsetof(MeshVertex, color));
  glBindVertexArray(0);
  return meshes_.emplace(&mesh, g).first->second;
}

// Sizes halve and round down until both sides are 1, as GL expects of a full chain: 5x3 gives 2x1,
// then 1x1.
void UploadMipmapped(uint32_t internalFormat, int width, int height, const uint8_t* rgba, bool srgb) {
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  // each level made from the one above it, the picture itself read in place for the first
  std::vector<uint8_t> level, above;
  const uint8_t* from = rgba;
  int w = width, h = height;
  for (int mip = 1; w > 1 || h > 1; ++mip) {
    // HalvePicture takes the size of the level it reads, so w and h are halved only after the
    // call.
    HalvePicture(from, w, h, srgb, level);
    w = std::max(1, w / 2);
    h = std::max(1, h / 2);
    glTexImage2D(GL_TEXTURE_2D, mip, static_cast<GLint>(internalFormat), w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, level.data());
    // The level just written becomes the next source and the older buffer is reused for output, so
    // reading and writing stay in separate vectors. The pointer has to be taken again after the
    // swap.
    above.swap(level);
    from = above.data();
  }
}

// The outcome is stored under the path even when loading fails, so a bad file is not read again
// for each draw. A first use leaves the new texture bound to the active unit.
uint32_t GlResources::TextureFor(Content& content, const std::string& path) {
  if (auto it = textures_.find(path); it != textures_.end()) return it->second;
  // Both failure paths leave this value alone, and a new name replaces it only once the picture is
  // decoded.
  uint32_t tex = white_;
  try {
    std::vector<uint8_t> bytes = content.LoadBytes(path);
    DecodedPicture picture;
    std::string why;
    if (!DecodePicture(bytes, picture, &why)) {
      log::Warning("The picture {0} cannot be read: {1}", path, why);
    } else {
      int w = picture.width, h = picture.height;
      const unsigned char* px = picture.rgba.data();
      glGenTextures(1, &tex);
      glBindTexture(GL_TEXTURE_2D, tex);
      UploadMipmapped(GL_SRGB8_ALPHA8, w, h, px, true);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    }
  } catch (const std::exception& e) {
    log::Warning("The picture {0} cannot be read: {1}", path, std::string(e.what()));
  }
  textures_[path] = tex;
  return tex;
}

namespace {
// Allocates one level with undefined content. The filter must be set because GL's default
// minification filter reads mipmaps, which this texture does not have. The texture stays bound on
// return.
uint32_t ColorTexture(int w, int h) {
  uint32_t t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return t;
}
}  // namespace

// Resetting to an empty target makes a second call do nothing and makes Resize see that it has to
// build again.
void GlResources::Release(GpuTarget& t) {
  if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
  if (t.color) glDeleteTextures(1, &t.color);
  if (t.info) glDeleteTextures(1, &t.info);
  if (t.depth) glDeleteRenderbuffers(1, &t.depth);
  t = GpuTarget{};
}

// A target that already fits is left untouched, along with the current framebuffer binding. Any
// other difference, such as 800x600 now wanted with the second attachment, rebuilds everything:
// the old content is lost and texture names held elsewhere become stale. A rebuild ends with
// framebuffer 0 bound.
void GlResources::Resize(GpuTarget& t, int width, int height, bool withInfo) {
  // A side of 0, as a collapsed window may give, becomes 1 so that the attachments have storage.
  width = std::max(1, width);
  height = std::max(1, height);
  if (t.fbo && t.width == width && t.height == height && (t.info != 0) == withInfo) return;
  Release(t);
  t.width = width;
  t.height = height;
  glGenFramebuffers(1, &t.fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  t.color = ColorTexture(width, height);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
  if (withInfo) {
    t.info = ColorTexture(width, height);
    glBindTexture(GL_TEXTURE_2D, t.info);
    // Replaces the linear filter ColorTexture set, so reads of this attachment do not mix
    // neighbouring texels.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_TEXTURE_2D, t.info, 0);
  }
  glGenRenderbuffers(1, &t.depth);
  glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
  const GLenum bufs[2] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
  // The list of draw buffers is stored in the framebuffer object, so setting it once here is
  // enough; without it only attachment 0 would receive output.
  glDrawBuffers(withInfo ? 2 : 1, bufs);
#if !defined(__EMSCRIPTEN__)
  // In the browser this question waits for the GPU process to finish all the work sent before it
  // (hundreds of ms while it starts up); there WebGL reports an unusable target at the first draw.
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    log::Error("An offscreen picture of {0}x{1} cannot be drawn into", width, height);
#endif
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// A new entry starts with fbo 0, which makes Resize build it. Asking for the same texture with a
// different withInfo rebuilds the target.
GpuTarget& GlResources::TargetFor(const RenderTexture& texture, bool withInfo) {
  GpuTarget& t = targets_[&texture];
  Resize(t, texture.width, texture.height, withInfo);
  return t;
}

// Uses find rather than the subscript so that asking does not add an empty target.
uint32_t GlResources::ColorOf(const RenderTexture& texture) const {
  auto it = targets_.find(&texture);
  return it == targets_.end() ? 0 : it->second.color;
}

}  // namespace engine
