// Render-texture framebuffers: an RGBA8 colour texture and an optional depth buffer each.
#include "engine/render/GlRenderTargets.h"

#include "engine/render/Gl.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/RenderTexture.h"

namespace engine {

// Keeps one framebuffer per render texture in a map keyed by the texture's address. Begin builds
// or rebuilds the entry and leaves it bound for drawing, End goes back to framebuffer 0, and
// ColorTexture looks the result up without creating anything. Release is the shared teardown, used
// here, on a change of size or depth and on failure.
GlRenderTargets::~GlRenderTargets() {
  for (auto& [key, t] : targets_) Release(t);
}

void GlRenderTargets::Release(Target& t) {
  if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
  if (t.color) glDeleteTextures(1, &t.color);
  if (t.depth) glDeleteRenderbuffers(1, &t.depth);
  // Zeroed names make a second Release harmless and tell Begin to build again.
  t = Target{};
}

bool GlRenderTargets::Begin(const RenderTexture& texture) {
  int w = std::clamp(texture.width, 1, 4096), h = std::clamp(texture.height, 1, 4096);
  Target& t = targets_[&texture];
  // Compares the clamped size, so a texture asking for 5000 pixels matches its stored 4096 and is
  // not rebuilt on each call.
  if (t.fbo && (t.width != w || t.height != h || t.hasDepth != texture.depth)) Release(t);
  if (!t.fbo) {
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glGenTextures(1, &t.color);
    glBindTexture(GL_TEXTURE_2D, t.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    if (texture.depth) {
      glGenRenderbuffers(1, &t.depth);
      glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    }
    t.width = w;
    t.height = h;
    t.hasDepth = texture.depth;
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      log::Error("A render texture of {0}x{1} cannot be drawn into on this device", w, h);
      // The entry stays in the map with zeroed fields, so ColorTexture gives 0 and the next Begin
      // tries again.
      Release(t);
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      return false;
    }
  }
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  glViewport(0, 0, w, h);
  return true;
}

void GlRenderTargets::End(int width, int height) {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
}

uint32_t GlRenderTargets::ColorTexture(const RenderTexture& texture) const {
  auto it = targets_.find(&texture);
  return it == targets_.end() ? 0 : it->second.color;
}

}  // namespace engine
