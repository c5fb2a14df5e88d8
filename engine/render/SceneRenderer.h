// The 3D part of the renderer: what one camera sees, drawn into the bound framebuffer. Renderers
// are gathered from the scene (skipping what the camera does not draw and what lies outside its
// view), sorted by material and mesh and drawn instanced; then the soft shadows, the sky, the
// transparent objects back to front and the particles.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Math.h"
#include "engine/render/GlResources.h"

namespace engine {

class World;
class Camera;
class Transform;
class GameObject;
class Material;
class ParticleSystem;
class Content;
class GpuTimes;

struct RenderStats {
  int drawCalls = 0;
  int instances = 0;
  int triangles = 0;
  int particles = 0;
};

class SceneRenderer {
 public:
  explicit SceneRenderer(GlResources& resources);
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Draws what `cam` sees into the framebuffer bound now, of `width` x `height` pixels, after
  // clearing it. `excluded` are subtrees the camera must not draw (other cameras' render roots).
  // With `sketchInfo` the framebuffer has a second colour attachment for the sketch effect.
  // With `skyLater` a sky background is left out: the picture is drawn over transparent black,
  // colours premultiplied by what covers each pixel, for a later pass to put the sky behind it
  // (with SetSkyUniforms); returns whether it did so.
  bool DrawCamera(World& world, Camera& cam, int width, int height, const std::vector<const Transform*>& excluded,
                  bool sketchInfo, bool skyLater = false);
  // A digest of everything DrawCamera would draw with these arguments (what it sees, where, in
  // which light): equal digests, equal pictures.
  uint64_t Digest(World& world, Camera& cam, int width, int height, const std::vector<const Transform*>& excluded,
                  bool sketchInfo);
  // The sky of the last DrawCamera, for `program`: it has the sky's uniforms, and a view ray from
  // uInvViewProj and uCameraPos.
  void SetSkyUniforms(uint32_t program) const;
  // One step of getting the driver ready for draw states that frames reach only later (a level's
  // outcome: particles of every shape, the sky drawn in front, see-through surfaces): a few
  // one-pixel draws in the states DrawCamera sets, into `plainTarget` and, for the sketch's
  // programs, `sketchTarget` (framebuffers of the formats it draws into); `picture` is a texture
  // of a content picture's kind. A software driver builds its code for a state at the first draw
  // in it, so this is for idle moments. False once there is nothing left.
  bool WarmUpStep(int step, uint32_t plainTarget, uint32_t sketchTarget, uint32_t picture);
  // Builds one of the programs left out of the start (the particles'; the menu shows none), for
  // the frames after the first; a particle draw builds its own if it comes first. False once
  // every one is built.
  bool BuildDeferred();
  // Shows every collider, see-through, over the picture drawn last.
  void DrawColliders(World& world, Camera& cam);

  RenderStats stats;  // of the last DrawCamera
  GpuTimes* gpuTimes = nullptr;  // when set, each pass of DrawCamera is timed

 private:
  struct Item;
  struct Program;
  struct Frame;
  // The view's matrices, light and everything it draws, gathered.
  void Begin(Frame& f, World& world, Camera& cam, int width, int height, const std::vector<const Transform*>& excluded,
             bool sketchInfo);
  void Gather(GameObject& go, int look, Frame& f);
  void DrawItems(Frame& f, bool transparent);
  // Points the bound mesh's per-instance attributes at instanceVbo_ from byte `base` on.
  void BindInstances(const Mesh& mesh, size_t base);
  void DrawShadows(Frame& f);
  void DrawSky();
  void DrawParticles(Frame& f);
  void BindMaterial(const Program& p, const Material& m, Content& content);
  void UseFrameUniforms(const Program& p, const Frame& f);
  // The mesh program for a material in this pass (variants: unlit, textured, sketch output).
  Program& ProgramFor(const Material& m, bool sketchInfo);

  GlResources& res_;
  Program* meshPrograms_[8] = {};
  uint32_t shadowProgram_ = 0, skyProgram_ = 0;
  static constexpr int kParticleShapes = 6;  // ParticleShape's values
  // a particle shape's program and the places of its uniforms, found once
  struct ParticleProgram {
    bool built = false;  // tried: 0 when it failed (the log says why)
    uint32_t id = 0;
    int viewProj = -1, right = -1, up = -1, stretch = -1;
  };
  ParticleProgram particlePrograms_[kParticleShapes];
  const ParticleProgram& ParticleProgramFor(int shape);
  uint32_t instanceVbo_ = 0, quadVbo_ = 0, shadowVao_ = 0, particleVao_ = 0, particleVbo_ = 0;
  std::unique_ptr<Mesh> warmMesh_;  // one triangle, drawn by the warm-up in each program's states
  std::vector<float> instanceData_;
  std::vector<float> particleData_;
  std::vector<const void*> divisorsSet_;
  uint64_t frameCounter_ = 0;
  struct SkyState {
    Matrix4 invViewProj{1.f};
    Vector3 cameraPos{0.f}, top{0.f}, horizon{0.f}, below{0.f}, sunDir{0.f, -1.f, 0.f}, sunColor{1.f};
  } sky_;
};

}  // namespace engine
