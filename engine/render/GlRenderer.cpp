// The order of one frame's drawing and the full-screen passes (anti-aliasing, the sketch).
#include "engine/render/GlRenderer.h"

#include "engine/render/Gl.h"

#include <vector>

#include "engine/Camera.h"
#include "engine/RenderTexture.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/render/GlShader.h"
#include "engine/render/GpuTimes.h"
#include "engine/render/SceneShaders.h"
#include "engine/render/UiRenderer.h"

namespace engine {

namespace {

// The subtrees that cameras other than `cam` keep for themselves.
std::vector<const Transform*> OthersRoots(const std::vector<Camera*>& cams, const Camera* cam) {
  // Disabled cameras and those without a renderRoot add nothing, so their objects stay visible to
  // `cam`.
  std::vector<const Transform*> out;
  for (Camera* c : cams)
    if (c != cam && c->enabled() && c->renderRoot) out.push_back(c->renderRoot.get());
  return out;
}

}  // namespace

GlRenderer::GlRenderer() {
  res_ = std::make_unique<GlResources>();
  // The scene and interface renderers are built on *res_, so the resources have to exist first.
  scene_ = std::make_unique<SceneRenderer>(*res_);
  ui_ = std::make_unique<UiRenderer>(*res_);
  fxaaProgram_ = gl::BuildProgram("fxaa", shaders::kFullscreenVertex, shaders::kFxaaFragment);
  // The same fragment shader built a second time with SKY defined and a grid vertex shader;
  // RenderMain picks between the two for each frame.
  fxaaSkyProgram_ = gl::BuildProgram("fxaa", shaders::kSkyGridVertex, shaders::kFxaaFragment, "#define SKY\n");
  // the paper's grain and the pencil's wobble: fixed random values, the same on every run
  std::vector<unsigned char> noise(64 * 64 * 4);
  // The seed of this xorshift generator must not be zero, since shifts and xors of zero would give
  // zero for every texel.
  uint32_t x = 0x9E3779B9u;
  for (auto& v : noise) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    v = static_cast<unsigned char>(x >> 24);
  }
  glGenTextures(1, &noiseTexture_);
  glBindTexture(GL_TEXTURE_2D, noiseTexture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, noise.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

// A small state machine that moves on by one piece per call. The first call only makes the targets
// and the texture, the next four warm the interface, and the later ones go through the scene's
// steps until it reports none left. That call then runs the smoothing pass, frees everything and
// returns false, as do all calls after it.
bool GlRenderer::WarmUpNext() {
  WarmUp& w = warm_;
  if (w.step < 0) return false;
  if (!w.begun) {
    w.begun = true;
    GlResources::Resize(w.plain, 1, 1, false);
    GlResources::Resize(w.sketch, 1, 1, true);
    glGenTextures(1, &w.picture);
    glBindTexture(GL_TEXTURE_2D, w.picture);
    const uint8_t texels[2 * 2 * 4] = {};
    UploadMipmapped(GL_SRGB8_ALPHA8, 2, 2, texels, true);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glBindTexture(GL_TEXTURE_2D, 0);
    return true;
  }
  // first the interface's shades (the plain one first shows with the outcome's screens), then the 3D
  constexpr int kUiSteps = 4;
  if (w.step < kUiSteps) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Passes the old step and then advances, so the interface sees 0 to 3.
    ui_->WarmUpStep(w.step++);
    return true;
  }
  // the main picture's own target where there is one (cleared before the next frame draws into it)
  const GpuTarget& plain = frame_.fbo ? frame_ : w.plain;
  const GpuTarget& sketch = sketchScratch_.fbo ? sketchScratch_ : w.sketch;
  // The scene counts its steps from 0, so step 4 here is its step 0. The step advances only while
  // the scene returns true; otherwise control falls through to the closing pass.
  if (scene_->WarmUpStep(w.step - kUiSteps, plain.fbo, sketch.fbo, w.picture)) {
    ++w.step;
    return true;
  }
  // last, the smoothing pass without the sky behind (when the sun is in view) into the screen
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, 1, 1);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glUseProgram(fxaaProgram_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, plain.color);
  glUniform1i(glGetUniformLocation(fxaaProgram_, "uScene"), 0);
  glBindVertexArray(res_->EmptyVao());
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  // Freed only now because `plain` may refer to w.plain, whose colour texture the draw above
  // samples.
  GlResources::Release(w.plain);
  GlResources::Release(w.sketch);
  glDeleteTextures(1, &w.picture);
  // Clearing the names keeps the destructor from deleting the picture a second time, and step -1
  // makes later calls return at the top.
  w = WarmUp{};
  w.step = -1;
  return false;
}

void GlRenderer::TimeGpu() {
  if (gpuTimes_) return;
  gpuTimes_ = std::make_unique<GpuTimes>();
  // The scene gets a plain pointer; ownership stays with gpuTimes_, and the early return above
  // keeps a second call from replacing the object.
  scene_->gpuTimes = gpuTimes_.get();
}

// The raw GL names are deleted by hand. scene_ and res_ follow as members, in reverse order of
// declaration, so the resources outlive the scene built on them. Programs that were never built
// are 0, which glDeleteProgram ignores.
GlRenderer::~GlRenderer() {
  gpuTimes_.reset();
  ui_.reset();
  GlResources::Release(frame_);
  GlResources::Release(sketchScratch_);
  GlResources::Release(warm_.plain);
  GlResources::Release(warm_.sketch);
  if (warm_.picture) glDeleteTextures(1, &warm_.picture);
  glDeleteProgram(fxaaProgram_);
  glDeleteProgram(fxaaSkyProgram_);
  glDeleteProgram(sketchProgram_);
  glDeleteTextures(1, &noiseTexture_);
}

// Draws at once, without looking at the refresh rate or the digest; RenderTargets makes those
// choices before calling. A plain camera draws straight into the texture, while a sketch camera
// goes through sketchScratch_ and a full-screen pass. Both ways end with framebuffer 0 bound.
void GlRenderer::RenderToTexture(World& world, Camera& cam) {
  if (!cam.targetTexture) return;
  const RenderTexture& tex = *cam.targetTexture;
  std::vector<Camera*> cams = world.FindAll<Camera>();
  std::vector<const Transform*> excluded = OthersRoots(cams, &cam);
  GpuTarget& out = res_->TargetFor(tex, false);
  if (cam.effect != CameraEffect::Sketch) {
    glBindFramebuffer(GL_FRAMEBUFFER, out.fbo);
    scene_->DrawCamera(world, cam, out.width, out.height, excluded, false);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return;
  }
  // the view with its normals and depths, then the pencil on paper into the texture
  GlResources::Resize(sketchScratch_, out.width, out.height, true);
  glBindFramebuffer(GL_FRAMEBUFFER, sketchScratch_.fbo);
  scene_->DrawCamera(world, cam, out.width, out.height, excluded, true);
  if (gpuTimes_) gpuTimes_->Mark("sketch.pencil");
  glBindFramebuffer(GL_FRAMEBUFFER, out.fbo);
  glViewport(0, 0, out.width, out.height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  const uint32_t sketch = SketchProgram();
  glUseProgram(sketch);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, sketchScratch_.color);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, sketchScratch_.info);
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D, noiseTexture_);
  glActiveTexture(GL_TEXTURE0);
  // The sampler numbers must match the texture units bound above: 0 colour, 1 normals and depths,
  // 2 noise.
  glUniform1i(glGetUniformLocation(sketch, "uColor"), 0);
  glUniform1i(glGetUniformLocation(sketch, "uInfo"), 1);
  glUniform1i(glGetUniformLocation(sketch, "uNoise"), 2);
  glUniform2f(glGetUniformLocation(sketch, "uTexel"), 1.f / static_cast<float>(out.width),
              1.f / static_cast<float>(out.height));
  // paper and graphite as picked (sRGB)
  glUniform3f(glGetUniformLocation(sketch, "uPaper"), 0.99f, 0.975f, 0.94f);
  glUniform3f(glGetUniformLocation(sketch, "uGraphite"), 0.24f, 0.25f, 0.31f);
  glBindVertexArray(res_->EmptyVao());
  // Three vertices with no buffers behind them; a core profile still requires a vertex array to be
  // bound, hence the empty one.
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glEnable(GL_DEPTH_TEST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderer::RenderTargets(World& world) {
  double now = world.time().unscaledTime;
  std::vector<Camera*> cams = world.FindAll<Camera>();
  for (Camera* c : cams) {
    if (!c->enabled() || !c->targetTexture) continue;
    auto it = lastDrawn_.find(c);
    if (c->refreshRate > 0.f) {
      // its first picture one interval after it appears, so that it never weighs on the very first frame
      if (it == lastDrawn_.end()) {
        lastDrawn_[c] = now;
        continue;
      }
      // At a refreshRate of 10 the interval is 0.1 s: a picture from 5.00 is left alone at 5.05
      // and looked at again once 0.1 s has passed. If the clock reads earlier than the stored
      // time, the camera is not held back.
      if (now - it->second < 1.0 / c->refreshRate && now >= it->second) continue;
    }
    // a picture that would come out the same as the one it holds is not drawn again
    GpuTarget& out = res_->TargetFor(*c->targetTexture, false);
    uint64_t digest = scene_->Digest(world, *c, out.width, out.height, OthersRoots(cams, c), c->effect == CameraEffect::Sketch);
    // Mixes in the framebuffer's name, so an unchanged scene is still drawn when the target has
    // become a different framebuffer.
    digest ^= static_cast<uint64_t>(out.fbo) * 0x9E3779B97F4A7C15ull;
    // Skipping leaves lastDrawn_ as it was, so a camera past its interval is compared again on
    // every frame until its picture changes.
    if (auto d = digests_.find(c); d != digests_.end() && d->second == digest) continue;
    RenderToTexture(world, *c);
    digests_[c] = digest;
    lastDrawn_[c] = now;
  }
}

void GlRenderer::RenderMain(World& world, int width, int height) {
  Camera* cam = world.mainCamera();
  if (!cam || width <= 0 || height <= 0) {
    // Each way through this function calls the hook before framebuffer 0 is bound, this one
    // without a scene included.
    if (beforeScreen) beforeScreen();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, std::max(width, 1), std::max(height, 1));
    glClearColor(0.1f, 0.1f, 0.12f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return;
  }
  std::vector<const Transform*> excluded = OthersRoots(world.FindAll<Camera>(), cam);
  if (!antiAliasing) {
    if (beforeScreen) beforeScreen();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    scene_->DrawCamera(world, *cam, width, height, excluded, false);
    // Taken right after the main camera's draw, before the collider lines.
    mainStats_ = scene_->stats;
    if (showColliders) scene_->DrawColliders(world, *cam);
    return;
  }
  GlResources::Resize(frame_, width, height, false);
  glBindFramebuffer(GL_FRAMEBUFFER, frame_.fbo);
  // the sky goes in behind the picture in the smoothing pass (a full-screen pass less)
  const bool skyBehind = scene_->DrawCamera(world, *cam, width, height, excluded, false, fxaaSkyProgram_ != 0);
  mainStats_ = scene_->stats;
  if (showColliders) scene_->DrawColliders(world, *cam);
  if (beforeScreen) beforeScreen();
  if (gpuTimes_) gpuTimes_->Mark("fxaa");
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  const uint32_t fxaa = skyBehind ? fxaaSkyProgram_ : fxaaProgram_;
  glUseProgram(fxaa);
  int cells = 1;
  if (skyBehind) {
    // Uniform calls act on the program in use, so this must come after glUseProgram.
    scene_->SetSkyUniforms(fxaa);
    const int cw = shaders::kSkyGridCellWidth, ch = shaders::kSkyGridCellHeight;
    // Rounds up so that the grid reaches the right and top edges. With cells of 100 by 100, a 1920
    // by 1080 screen would need 20 columns and 11 rows, the last row partly outside.
    const int columns = (width + cw - 1) / cw, rows = (height + ch - 1) / ch;
    cells = columns * rows;
    glUniform2f(glGetUniformLocation(fxaa, "uCell"), static_cast<float>(cw), static_cast<float>(ch));
    glUniform2f(glGetUniformLocation(fxaa, "uScreen"), static_cast<float>(width), static_cast<float>(height));
    glUniform1i(glGetUniformLocation(fxaa, "uColumns"), columns);
  }
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, frame_.color);
  glUniform1i(glGetUniformLocation(fxaa, "uScene"), 0);
  glBindVertexArray(res_->EmptyVao());
  // Six vertices, two triangles, for each cell: 220 cells make 1320. Without the sky one triangle
  // covers the screen.
  glDrawArrays(GL_TRIANGLES, 0, skyBehind ? 6 * cells : 3);
  glBindVertexArray(0);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
}

uint32_t GlRenderer::SketchProgram() {
  if (!sketchBuilt_) {
    // Set before building, so a failed build is not tried again on each use.
    sketchBuilt_ = true;
    sketchProgram_ = gl::BuildProgram("sketch", shaders::kFullscreenVertex, shaders::kSketchFragment);
  }
  return sketchProgram_;
}

// The scene's programs go first and the sketch last. If a sketch camera has already had its
// program built, there is nothing left to do for it here.
bool GlRenderer::BuildDeferred() {
  if (scene_->BuildDeferred()) return true;
  if (sketchBuilt_) return false;
  SketchProgram();
  return true;
}

void GlRenderer::Render(World& world, int width, int height) {
  // after the first frame, what it did not need: a program a frame (under a millisecond each)
  if (drawnOnce_ && deferredLeft_) deferredLeft_ = BuildDeferred();
  drawnOnce_ = true;
  // Texture cameras go first, so the main view and the interface can show this frame's pictures.
  RenderTargets(world);
  ui_->Begin(world);  // the interface's new glyphs and pictures get ready while the scene is drawn
  RenderMain(world, width, height);
  if (gpuTimes_) gpuTimes_->Mark("ui");
  ui_->Render(world, width, height);
  if (gpuTimes_) gpuTimes_->EndFrame();
  if (showTextures) {
    // copied into the top left corner at their own size
    int x = 12;
    for (Camera* c : world.FindAll<Camera>()) {
      if (!c->enabled() || !c->targetTexture) continue;
      GpuTarget& t = res_->TargetFor(*c->targetTexture, false);
      glBindFramebuffer(GL_READ_FRAMEBUFFER, t.fbo);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
      // The destination is half the target's width and height. In a window 720 high, a 256 by 128
      // target fills x 12 to 140 and y 644 to 708, counted from the bottom, and the next one
      // starts at x 152.
      glBlitFramebuffer(0, 0, t.width, t.height, x, height - 12 - t.height / 2, x + t.width / 2, height - 12,
                        GL_COLOR_BUFFER_BIT, GL_LINEAR);
      x += t.width / 2 + 12;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
}

}  // namespace engine
