// The renderer of the window (desktop GL 3.3 core, or GLES 3.0 / WebGL 2): cameras that draw into
// a texture first, then the main camera's view into the screen (anti-aliased), then the colliders
// when asked, then the interface's canvases over it all. The 3D drawing itself is SceneRenderer's,
// the interface UiRenderer's.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>

#include "engine/render/GlResources.h"
#include "engine/render/SceneRenderer.h"

namespace engine {

class World;
class Camera;
class RenderTexture;
class UiRenderer;
class GpuTimes;

class GlRenderer {
 public:
  GlRenderer();  // needs a current GL context
  ~GlRenderer();
  void Render(World& world, int width, int height);
  bool showColliders = false;
  bool antiAliasing = true;  // edge smoothing of the main picture (one full-screen pass)
  // Developer view: the render textures drawn this frame, in a corner of the screen.
  bool showTextures = false;
  // Called in each Render just before it first draws into the screen (after the scene's own
  // picture): a platform that presents the frame before only here has a software renderer draw
  // that frame while the game steps and this frame's scene is prepared.
  std::function<void()> beforeScreen;

  // The picture a render texture holds (to show it in the interface); 0 before its camera drew.
  uint32_t TextureOf(const RenderTexture& texture) const { return res_->ColorOf(texture); }
  GlResources& resources() { return *res_; }
  // Developer measurement: from now on, the device time of each part of a frame (the extension
  // for timer queries must be on where it is one).
  void TimeGpu();
  const GpuTimes* gpuTimes() const { return gpuTimes_.get(); }
  // What the main camera drew in the last frame.
  const RenderStats& stats() const { return mainStats_; }

  // One step of getting the driver ready for what frames draw only later (a level's outcome: the
  // interface's shades, particles of every shape, the sky in front with its smoothing pass,
  // see-through surfaces), for idle moments after the first frame: a few one-pixel draws, nothing
  // waited for. Leaves the screen's picture for the next Render to draw over. False once all is
  // done.
  bool WarmUpNext();

  // Draws one camera into the render texture it names (with its effect); used by Render and by
  // tools that render pictures offscreen.
  void RenderToTexture(World& world, Camera& cam);

 private:
  void RenderTargets(World& world);
  void RenderMain(World& world, int width, int height);

  std::unique_ptr<GlResources> res_;
  std::unique_ptr<SceneRenderer> scene_;
  std::unique_ptr<UiRenderer> ui_;
  GpuTarget frame_;          // the main picture before anti-aliasing
  GpuTarget sketchScratch_;  // a sketch camera's picture before the pencil pass
  // while warming up: the step, small targets of the main picture's and the sketch's formats, and
  // a texture of a content picture's kind
  struct WarmUp {
    int step = 0;
    bool begun = false;
    GpuTarget plain, sketch;
    uint32_t picture = 0;
  } warm_;
  uint32_t fxaaProgram_ = 0, fxaaSkyProgram_ = 0, sketchProgram_ = 0, noiseTexture_ = 0;
  // the programs the first frame does not draw with are built in the frames after it, one a frame
  bool sketchBuilt_ = false;
  bool drawnOnce_ = false, deferredLeft_ = true;
  uint32_t SketchProgram();
  bool BuildDeferred();  // builds one of those; false when none was left
  std::unordered_map<const Camera*, double> lastDrawn_;  // real time of each texture camera's last picture
  std::unordered_map<const Camera*, uint64_t> digests_;  // and what it showed (SceneRenderer::Digest)
  RenderStats mainStats_;
  std::unique_ptr<GpuTimes> gpuTimes_;
};

}  // namespace engine
