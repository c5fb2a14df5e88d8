// Gathering, batching and drawing of one camera's view.
#include "engine/render/SceneRenderer.h"

#include "engine/render/Gl.h"

#include <algorithm>
#include <cstddef>
#include <cmath>
#include <glm/gtc/matrix_access.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <string>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Lighting.h"
#include "engine/MeshRenderer.h"
#include "engine/Particles.h"
#include "engine/Physics.h"
#include "engine/World.h"
#include "engine/render/GlShader.h"
#include "engine/render/GpuTimes.h"
#include "engine/render/SceneShaders.h"

namespace engine {

namespace {

float ToLinear(float c) {
  c = std::clamp(c, 0.f, 1.f);
  return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
Vector3 Linear(const Color& c) { return Vector3(ToLinear(c.x), ToLinear(c.y), ToLinear(c.z)); }
// Alpha is cover, not light, so it passes through unconverted.
Color LinearA(const Color& c) { return Color(ToLinear(c.x), ToLinear(c.y), ToLinear(c.z), c.w); }

// 16 floats of matrix and 4 of tint, 80 bytes per instance. The attribute offsets in
// BindInstances, the order DrawItems fills and the sample instance in WarmUpStep all depend on
// this layout.
constexpr int kInstanceFloats = 20;  // model matrix, tint

// Blending of see-through things over the picture. The cover (alpha) adds up as one layer over
// another, and additive light covers nothing, so a sky put behind the picture later shows through
// exactly as much as it would have under them.
void BlendOver(bool additive) {
  // Cover 0.5 drawn over cover 0.5 gives 0.5 + 0.5 * 0.5 = 0.75, while an additive layer leaves
  // the 0.5 as it was.
  if (additive) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
  else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

// A point x is on the inner side when dot(n, x) + d is not negative. Begin makes n unit length, so
// that sum is a distance.
struct Plane {
  Vector3 n;
  float d;
};

}  // namespace

// A mesh shader variant with its uniform locations, looked up once. A uniform the variant does not
// use has location -1, which glUniform calls ignore, so the same setting code serves all variants.
struct SceneRenderer::Program {
  uint32_t id = 0;
  int viewProj = -1, view = -1, vertexColor = -1, baseColor = -1, emissive = -1, tex = -1;
  uint64_t frame = 0;  // the frame whose shared uniforms it holds
  int sunDir = -1, sunColor = -1, skyAmbient = -1, groundAmbient = -1, fogColor = -1, fog = -1, cameraPos = -1;
  int look = -1, far = -1, opaque = -1;
  // The last uOpaque value sent. Uniforms stay with their program between frames, and -1 differs
  // from both values used, so the first draw sends it.
  float opaqueSet = -1.f;
  explicit Program(uint32_t p) : id(p) {
    auto u = [p](const char* n) { return glGetUniformLocation(p, n); };
    viewProj = u("uViewProj");
    view = u("uView");
    vertexColor = u("uVertexColor");
    baseColor = u("uBaseColor");
    emissive = u("uEmissive");
    tex = u("uTex");
    sunDir = u("uSunDir");
    sunColor = u("uSunColor");
    skyAmbient = u("uSkyAmbient");
    groundAmbient = u("uGroundAmbient");
    fogColor = u("uFogColor");
    fog = u("uFog");
    cameraPos = u("uCameraPos");
    look = u("uLook");
    far = u("uFar");
    opaque = u("uOpaque");
  }
};

// One submesh of one renderer, ready to draw. Mesh and material are borrowed pointers, good only
// while the world is left unchanged during the frame.
struct SceneRenderer::Item {
  const Mesh* mesh = nullptr;
  const Material* material = nullptr;
  uint32_t subMesh = 0;
  Matrix4 model{1.f};
  Color tint{1.f};  // linear
  bool mirrored = false;
  int look = 0;
  float depth = 0.f;  // distance along the view, for back-to-front order
  int32_t order = 0;  // the renderer's drawOrder
};

// Working state for one camera's picture, filled by Begin and dropped when the call that made it
// returns. It holds raw pointers into the world.
struct SceneRenderer::Frame {
  World* world = nullptr;
  Camera* cam = nullptr;
  Matrix4 view{1.f}, proj{1.f}, viewProj{1.f};
  Vector3 camPos{0.f}, camForward{0.f, 0.f, 1.f};
  Plane planes[6];
  // Gather reads this without a check, so it must be set before gathering; DrawColliders leaves it
  // null because it does not gather.
  const std::vector<const Transform*>* excluded = nullptr;
  std::vector<Item> opaque, transparent;
  struct Shadow {
    Vector3 center;
    float radius, opacity;
  };
  std::vector<Shadow> shadows;
  std::vector<const ParticleSystem*> particles;
  const DirectionalLight* sun = nullptr;
  const Sky* sky = nullptr;
  Vector3 sunDir{0.f, -1.f, 0.f};
  bool sketchInfo = false;
  bool skyLater = false;  // the sky goes behind the picture in a later pass
  double time = 0;  // game time, for motion that is only seen
  uint64_t id = 0;  // counts every DrawCamera, so programs know when their shared uniforms are stale
};

// Builds the shadow and sky programs and the two vertex arrays that do not belong to a mesh. The
// instance buffer is shared by shadows (5 floats each) and meshes (20 floats each), so each pass
// refills it before drawing.
SceneRenderer::SceneRenderer(GlResources& resources) : res_(resources) {
  shadowProgram_ = gl::BuildProgram("shadow", shaders::kShadowVertex, shaders::kShadowFragment);
  skyProgram_ = gl::BuildProgram("sky", shaders::kSkyVertex, shaders::kSkyFragment);
  // one program per particle shape, built in the frames after the first (BuildDeferred): a first
  // use would stall the busiest frames, and the renderer's build holds up the first
  glGenBuffers(1, &instanceVbo_);
  // the shadow quad, drawn as a strip
  const float quad[8] = {-1.f, -1.f, 1.f, -1.f, -1.f, 1.f, 1.f, 1.f};
  glGenVertexArrays(1, &shadowVao_);
  glBindVertexArray(shadowVao_);
  glGenBuffers(1, &quadVbo_);
  glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
  glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
  glEnableVertexAttribArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  // Each shadow is 20 bytes: centre and radius at byte 0, opacity at byte 16.
  glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, 5 * sizeof(float), nullptr);
  glEnableVertexAttribArray(4);
  // A divisor of 1 advances the attribute once per shadow instead of once per corner of the quad.
  glVertexAttribDivisor(4, 1);
  glVertexAttribPointer(5, 1, GL_FLOAT, GL_FALSE, 5 * sizeof(float), reinterpret_cast<void*>(4 * sizeof(float)));
  glEnableVertexAttribArray(5);
  glVertexAttribDivisor(5, 1);
  // particles: centre, corner, size and turn, colour per vertex
  glGenVertexArrays(1, &particleVao_);
  glBindVertexArray(particleVao_);
  glGenBuffers(1, &particleVbo_);
  glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
  // 44 bytes per vertex: centre in floats 0 to 2, corner in 3 and 4, size and turn in 5 and 6,
  // colour in 7 to 10. DrawParticles must write them in this order.
  const GLsizei stride = 11 * sizeof(float);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(5 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(7 * sizeof(float)));
  glEnableVertexAttribArray(3);
  glBindVertexArray(0);
}

// Builds the program for a shape on first use; a shape outside the range is clamped to the nearest
// valid one. The built flag is set before building, so a program that fails is logged once and not
// compiled again each frame.
const SceneRenderer::ParticleProgram& SceneRenderer::ParticleProgramFor(int shape) {
  ParticleProgram& pp = particlePrograms_[std::clamp(shape, 0, kParticleShapes - 1)];
  if (pp.built) return pp;
  pp.built = true;
  // The define is pasted straight in front of the shader body, so it has to end with a newline.
  pp.id = gl::BuildProgram("particles", shaders::kParticleVertex, shaders::kParticleFragment,
                           "#define SHAPE " + std::to_string(std::clamp(shape, 0, kParticleShapes - 1)) + "\n");
  pp.viewProj = glGetUniformLocation(pp.id, "uViewProj");
  pp.right = glGetUniformLocation(pp.id, "uRight");
  pp.up = glGetUniformLocation(pp.id, "uUp");
  pp.stretch = glGetUniformLocation(pp.id, "uStretch");
  return pp;
}

// Builds at most one missing program per call, which spreads the cost over several frames. True
// means one was built and another call may be needed; false means none is left. Shapes that
// DrawParticles already needed are skipped.
bool SceneRenderer::BuildDeferred() {
  for (int shape = 0; shape < kParticleShapes; ++shape)
    if (!particlePrograms_[shape].built) {
      ParticleProgramFor(shape);
      return true;
    }
  return false;
}

SceneRenderer::~SceneRenderer() {
  for (Program* p : meshPrograms_)
    if (p) {
      glDeleteProgram(p->id);
      delete p;
    }
  // A failed build leaves id 0, which glDeleteProgram ignores.
  for (uint32_t p : {shadowProgram_, skyProgram_}) glDeleteProgram(p);
  for (const ParticleProgram& p : particlePrograms_) glDeleteProgram(p.id);
  for (uint32_t b : {instanceVbo_, quadVbo_, particleVbo_}) glDeleteBuffers(1, &b);
  for (uint32_t a : {shadowVao_, particleVao_}) glDeleteVertexArrays(1, &a);
}

// ---------------------------------------------------------------- gathering

void SceneRenderer::Gather(GameObject& go, int look, Frame& f) {
  // Walks the hierarchy depth first. An inactive or excluded object ends the walk for its whole
  // subtree, since the children are visited only at the end.
  if (!go.activeInHierarchy()) return;
  for (const Transform* x : *f.excluded)
    if (x == &go.transform()) return;
  // Types are compared by the address of their TypeInfo, which is exact and cheap; the statics
  // save looking them up for each object.
  static const TypeInfo& rendererType = TypeOf<MeshRenderer>();
  static const TypeInfo& styleType = TypeOf<RenderStyle>();
  static const TypeInfo& shadowType = TypeOf<BlobShadow>();
  static const TypeInfo& particleType = TypeOf<ParticleSystem>();
  const auto& comps = go.components();
  // The look is settled in a loop of its own so that it applies to the renderers of this object
  // whatever the order of components. It is then handed down to the children, until one with its
  // own enabled style replaces it.
  for (const auto& c : comps)
    if (&c->type() == &styleType && c->enabled()) look = static_cast<int>(static_cast<const RenderStyle*>(c.get())->look);
  for (const auto& c : comps) {
    if (!c->enabled()) continue;
    const TypeInfo* t = &c->type();
    if (t == &rendererType) {
      auto* r = static_cast<const MeshRenderer*>(c.get());
      const Mesh& mesh = r->DrawnMesh();
      Matrix4 m = go.transform().localToWorldMatrix();
      if (r->spinSpeed != 0.f || r->bobHeight != 0.f) {
        // each object its own phase, from where it stands
        Vector3 p = go.transform().position();
        float phase = std::fmod(std::abs(p.x * 0.37f + p.z * 0.61f), 6.2831853f);
        // Time is wrapped at an hour while still a double, so that the float keeps fine steps in a
        // long session. For a whole number of degrees per second the wrap falls on a full turn: at
        // 1 degree per second, 3600 degrees are 10 turns.
        float t = static_cast<float>(std::fmod(f.time, 3600.0));
        m = m * glm::translate(Matrix4(1.f), Vector3(0.f, r->bobHeight * std::sin(t * r->bobSpeed * 6.2831853f + phase), 0.f));
        m = m * glm::rotate(Matrix4(1.f), glm::radians(r->spinSpeed * t) + phase, Vector3(0.f, 1.f, 0.f));
      }
      // Factors are appended on the right, so a vertex is first scaled by size, then moved by
      // offset, then spun and bobbed. The offset is therefore not scaled by size, and it circles
      // the spin axis.
      if (r->offset != Vector3(0.f)) m = m * glm::translate(Matrix4(1.f), r->offset);
      if (r->size != Vector3(1.f)) m = m * glm::scale(Matrix4(1.f), r->size);
      // the bounding sphere against the view
      Vector3 c0 = (mesh.boundsMin + mesh.boundsMax) * 0.5f;
      Vector3 center = Vector3(m * Vector4(c0, 1.f));
      // The largest axis scale keeps the sphere around the mesh when scaling is uneven. A unit
      // cube has radius 0.866; scaled by (1, 3, 2) the test uses 0.866 * 3, about 2.6.
      float scale = std::max({glm::length(Vector3(m[0])), glm::length(Vector3(m[1])), glm::length(Vector3(m[2]))});
      float radius = glm::length(mesh.boundsMax - c0) * scale;
      bool visible = true;
      // An object is dropped only when its sphere lies wholly outside one plane. One near a corner
      // of the view may pass without being visible, which costs a draw but loses nothing.
      for (const Plane& p : f.planes)
        if (glm::dot(p.n, center) + p.d < -radius) {
          visible = false;
          break;
        }
      if (!visible) continue;
      // A negative determinant means the triangles' winding is reversed. Scale (-1, 1, 1) does
      // that; (-1, -1, 1) is a half turn and does not.
      bool mirrored = glm::determinant(glm::mat3(m)) < 0.f;
      // White is the same in linear light, so the common untinted case skips the conversion.
      Color tint = r->color == Color(1.f) ? Color(1.f) : LinearA(r->color);
      // Measured at the centre of the whole mesh, so all submeshes of a renderer share one depth.
      float depth = glm::dot(center - f.camPos, f.camForward);
      for (uint32_t s = 0; s < mesh.subMeshes.size(); ++s) {
        const Material& mat = r->MaterialFor(s);
        Item it{&mesh, &mat, s, m, tint, mirrored, look, depth, r->drawOrder};
        // The tint or the base colour can make an item see-through even when its material is
        // marked opaque: a tint alpha of 0.5 sends it to the sorted, blended list.
        bool transparent = mat.alphaMode != AlphaMode::Opaque || tint.w < 0.999f || mat.baseColor.w < 0.999f;
        (transparent ? f.transparent : f.opaque).push_back(it);
      }
    } else if (t == &shadowType && !f.sketchInfo) {
      auto* s = static_cast<const BlobShadow*>(c.get());
      Vector3 p = go.transform().position() + s->offset;
      // Only the x scale counts, and its absolute value keeps a mirrored object's radius positive:
      // radius 1.5 at x scale -2 gives 3.
      float scale = std::abs(go.transform().lossyScale().x);
      f.shadows.push_back({p, s->radius * scale, s->opacity});
    } else if (t == &particleType && !f.sketchInfo) {
      auto* ps = static_cast<const ParticleSystem*>(c.get());
      if (ps->particleCount() > 0) f.particles.push_back(ps);
    }
  }
  for (Transform* child : go.transform().children()) Gather(child->gameObject(), look, f);
}

// ---------------------------------------------------------------- drawing

void SceneRenderer::UseFrameUniforms(const Program& p, const Frame& f) {
  // Must come first: glUniform calls write to the program in use. DrawItems calls this once per
  // program and frame id, as these values are the same for all items.
  glUseProgram(p.id);
  glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(f.viewProj));
  glUniformMatrix4fv(p.view, 1, GL_FALSE, glm::value_ptr(f.view));
  // A world without a sky or a light takes the values of default-constructed ones, so the uniforms
  // are set either way.
  Sky defaults;
  const Sky& sky = f.sky ? *f.sky : defaults;
  DirectionalLight sunDefaults;
  const DirectionalLight& sun = f.sun ? *f.sun : sunDefaults;
  glUniform3fv(p.sunDir, 1, glm::value_ptr(f.sunDir));
  Vector3 sunColor = Linear(sun.color) * std::max(0.f, sun.intensity);
  glUniform3fv(p.sunColor, 1, glm::value_ptr(sunColor));
  // Colours are made linear before mixing, so the halfway ambient is an average of light rather
  // than of encoded values.
  Vector3 skyAmb = glm::mix(Linear(sky.topColor), Linear(sky.horizonColor), 0.5f) * sky.ambientIntensity;
  Vector3 groundAmb = Linear(sky.groundColor) * sky.ambientIntensity;
  glUniform3fv(p.skyAmbient, 1, glm::value_ptr(skyAmb));
  glUniform3fv(p.groundAmbient, 1, glm::value_ptr(groundAmb));
  Vector3 fogColor = Linear(sky.horizonColor);
  glUniform3fv(p.fogColor, 1, glm::value_ptr(fogColor));
  // The shader gets the start and the inverse of the length: fog from 20 to 100 sends (20,
  // 0.0125). The lower bound avoids dividing by zero when the end is not beyond the start. Without
  // a sky background, a far start and a factor of 0 turn fog off.
  float span = std::max(1e-3f, sky.fogEnd - sky.fogStart);
  bool fog = f.cam->background == CameraBackground::Sky;
  glUniform2f(p.fog, fog ? sky.fogStart : 1e9f, fog ? 1.f / span : 0.f);
  glUniform3fv(p.cameraPos, 1, glm::value_ptr(f.camPos));
  glUniform1i(p.tex, 0);
  if (p.far >= 0) glUniform1f(p.far, f.cam->farClipPlane);
}

// The index is a set of bits: 1 unlit, 2 textured, 4 sketch, so a lit textured material in the
// sketch pass uses slot 6. WarmUpStep reads the same bits back. Each slot is filled on first use
// and keeps its program even if the build failed.
SceneRenderer::Program& SceneRenderer::ProgramFor(const Material& m, bool sketchInfo) {
  int i = (m.unlit ? 1 : 0) + (m.texture.empty() ? 0 : 2) + (sketchInfo ? 4 : 0);
  if (!meshPrograms_[i]) {
    std::string defines;
    if (m.unlit) defines += "#define UNLIT\n";
    if (!m.texture.empty()) defines += "#define TEXTURED\n";
    meshPrograms_[i] = new Program(gl::BuildProgram("mesh", shaders::kMeshVertex,
                                                    sketchInfo ? shaders::kMeshFragmentSketch : shaders::kMeshFragment,
                                                    defines));
  }
  return *meshPrograms_[i];
}

// Expects the program to be in use already.
void SceneRenderer::BindMaterial(const Program& p, const Material& m, Content& content) {
  glUniform4fv(p.baseColor, 1, glm::value_ptr(LinearA(m.baseColor)));
  Vector3 e = Linear(m.emissive);
  glUniform3fv(p.emissive, 1, glm::value_ptr(e));
  // A first use uploads the picture and changes texture bindings, so the texture is fetched before
  // the bind below.
  uint32_t tex = m.texture.empty() ? res_.WhiteTexture() : res_.TextureFor(content, m.texture);
  glUniform1f(p.vertexColor, m.vertexColor ? 1.f : 0.f);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, tex);
}

// Points the bound vertex array at the instance data starting at byte `base`. GLES 3.0 has no draw
// call with a first instance, so each run moves the pointers instead: a run starting at item 3
// begins at byte 240. The mesh's own vertex array must be bound beforehand.
void SceneRenderer::BindInstances(const Mesh& mesh, size_t base) {
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  const GLsizei stride = kInstanceFloats * sizeof(float);
  // A matrix attribute takes one location per column: 4 to 7 hold the model matrix and 8 the tint.
  for (GLuint k = 0; k < 5; ++k) {
    glVertexAttribPointer(4 + k, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + k * 4 * sizeof(float)));
    glEnableVertexAttribArray(4 + k);
  }
  // The divisor is stored in the mesh's vertex array, so it is set once per mesh, unlike the
  // pointers, which change with each run.
  if (std::find(divisorsSet_.begin(), divisorsSet_.end(), &mesh) == divisorsSet_.end()) {
    for (GLuint k = 0; k < 5; ++k) glVertexAttribDivisor(4 + k, 1);
    divisorsSet_.push_back(&mesh);
  }
}

// Sorts one list, uploads its instances in that order and draws it run by run, changing GL state
// only where neighbours differ. Blending and depth writes are left to the caller, apart from the
// blend function of see-through materials.
void SceneRenderer::DrawItems(Frame& f, bool transparent) {
  std::vector<Item>& items = transparent ? f.transparent : f.opaque;
  if (items.empty()) return;
  if (transparent) {
    // Farthest first, so nearer surfaces blend over those behind. The draw order field plays no
    // part in this pass.
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.depth > b.depth; });
  } else {
    // After draw order, the keys only bring equal items together; comparing addresses gives no
    // meaningful order. The run search below compares the same fields, so a new field that affects
    // drawing has to be added in both places.
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
      if (a.order != b.order) return a.order < b.order;
      if (a.material != b.material) return a.material < b.material;
      if (a.mesh != b.mesh) return a.mesh < b.mesh;
      if (a.subMesh != b.subMesh) return a.subMesh < b.subMesh;
      if (a.mirrored != b.mirrored) return a.mirrored < b.mirrored;
      return a.look < b.look;
    });
  }
  // one upload of every instance of this pass
  instanceData_.clear();
  // Item i starts at float i * 20, so the list must not be reordered after this point.
  instanceData_.reserve(items.size() * kInstanceFloats);
  for (const Item& it : items) {
    const float* m = glm::value_ptr(it.model);
    instanceData_.insert(instanceData_.end(), m, m + 16);
    instanceData_.insert(instanceData_.end(), {it.tint.x, it.tint.y, it.tint.z, it.tint.w});
  }
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceData_.size() * sizeof(float)), instanceData_.data(),
               GL_STREAM_DRAW);
  Content& content = f.world->content();
  const Material* bound = nullptr;
  Program* program = nullptr;
  int boundLook = -1;
  for (size_t i = 0; i < items.size();) {
    const Item& first = items[i];
    // The run is items i up to j. For opaque items A, A, A, B the first draw has 3 instances and
    // the second 1. See-through items go one at a time, which keeps their depth order.
    size_t j = i + 1;
    if (!transparent)
      while (j < items.size() && items[j].order == first.order && items[j].material == first.material && items[j].mesh == first.mesh &&
             items[j].subMesh == first.subMesh && items[j].mirrored == first.mirrored && items[j].look == first.look)
        ++j;
    const Material& mat = *first.material;
    if (bound != &mat) {
      Program& next = ProgramFor(mat, f.sketchInfo);
      if (&next != program) {
        // The first use of a program in this frame sends the camera, light and fog values; later
        // switches back to it only need to activate it.
        if (next.frame != f.id) {
          UseFrameUniforms(next, f);
          next.frame = f.id;
        } else {
          glUseProgram(next.id);
        }
        program = &next;
        // The look is a uniform of the program, so the value sent to the previous one says nothing
        // about this one.
        boundLook = -1;
      }
      BindMaterial(*program, mat, content);
      // The variant depends only on the material and the pass, so within a run of the same
      // material neither program nor material uniforms need checking.
      bound = &mat;
      if (mat.doubleSided) glDisable(GL_CULL_FACE);
      else glEnable(GL_CULL_FACE);
      if (transparent) BlendOver(mat.alphaMode == AlphaMode::Additive);
    }
    Program& p = *program;
    if (const float o = transparent ? 0.f : 1.f; p.opaqueSet != o) {
      glUniform1f(p.opaque, o);
      p.opaqueSet = o;
    }
    if (p.look >= 0 && boundLook != first.look) {
      glUniform1f(p.look, first.look == static_cast<int>(RenderLook::Sketch) ? 1.f : 0.5f);
      boundLook = first.look;
    }
    // Front faces are clockwise in this renderer. Mirroring reverses them, and without this switch
    // culling would remove the visible side.
    glFrontFace(first.mirrored ? GL_CCW : GL_CW);
    const GpuMesh& g = res_.MeshFor(*first.mesh);
    glBindVertexArray(g.vao);
    BindInstances(*first.mesh, i * kInstanceFloats * sizeof(float));
    const Mesh::SubMesh& sub = first.mesh->subMeshes[first.subMesh];
    auto count = static_cast<GLsizei>(j - i);
    // With an index buffer bound, the pointer argument is a byte offset: first index 36 becomes
    // 144.
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(sub.indexCount), GL_UNSIGNED_INT,
                            reinterpret_cast<void*>(static_cast<uintptr_t>(sub.firstIndex) * sizeof(uint32_t)), count);
    stats.drawCalls++;
    stats.instances += count;
    stats.triangles += static_cast<int>(sub.indexCount / 3) * count;
    i = j;
  }
  // The last item may have been mirrored or double-sided, so the states that later passes rely on
  // are put back.
  glFrontFace(GL_CW);
  glEnable(GL_CULL_FACE);
}

void SceneRenderer::DrawShadows(Frame& f) {
  if (f.shadows.empty()) return;
  instanceData_.clear();
  // The quad is lifted by 0.02 and also pulled forward by the polygon offset below, so that it
  // does not flicker against the ground it lies on.
  for (auto& s : f.shadows) instanceData_.insert(instanceData_.end(), {s.center.x, s.center.y + 0.02f, s.center.z, s.radius, s.opacity});
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceData_.size() * sizeof(float)), instanceData_.data(),
               GL_STREAM_DRAW);
  glUseProgram(shadowProgram_);
  glUniformMatrix4fv(glGetUniformLocation(shadowProgram_, "uViewProj"), 1, GL_FALSE, glm::value_ptr(f.viewProj));
  glUniform3fv(glGetUniformLocation(shadowProgram_, "uCameraPos"), 1, glm::value_ptr(f.camPos));
  Sky defaults;
  const Sky& sky = f.sky ? *f.sky : defaults;
  bool fog = f.cam->background == CameraBackground::Sky;
  glUniform2f(glGetUniformLocation(shadowProgram_, "uFog"), fog ? sky.fogStart : 1e9f,
              fog ? 1.f / std::max(1e-3f, sky.fogEnd - sky.fogStart) : 0.f);
  glUniform3f(glGetUniformLocation(shadowProgram_, "uShadowColor"), 0.12f, 0.16f, 0.3f);
  glBindVertexArray(shadowVao_);
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, 5 * sizeof(float), nullptr);
  glVertexAttribPointer(5, 1, GL_FLOAT, GL_FALSE, 5 * sizeof(float), reinterpret_cast<void*>(4 * sizeof(float)));
  glDisable(GL_CULL_FACE);
  // Shadows are still tested against depth but do not write it, so overlapping ones do not cut
  // each other off.
  glDepthMask(GL_FALSE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-1.f, -2.f);
  // premultiplied, and only on what is drawn (the sky, drawn or put behind later, covers them)
  glBlendFuncSeparate(GL_DST_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
  glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(f.shadows.size()));
  stats.drawCalls++;
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  BlendOver(false);
}

// Sends the sky values kept by the last DrawCamera to the given program, which must be in use.
// Taking the program as an argument lets another pass with the same uniform names draw the same
// sky.
void SceneRenderer::SetSkyUniforms(uint32_t program) const {
  auto u = [program](const char* n) { return glGetUniformLocation(program, n); };
  glUniformMatrix4fv(u("uInvViewProj"), 1, GL_FALSE, glm::value_ptr(sky_.invViewProj));
  glUniform3fv(u("uCameraPos"), 1, glm::value_ptr(sky_.cameraPos));
  glUniform3fv(u("uTop"), 1, glm::value_ptr(sky_.top));
  glUniform3fv(u("uHorizon"), 1, glm::value_ptr(sky_.horizon));
  glUniform3fv(u("uBelow"), 1, glm::value_ptr(sky_.below));
  glUniform3fv(u("uSunDir"), 1, glm::value_ptr(sky_.sunDir));
  glUniform3fv(u("uSunColor"), 1, glm::value_ptr(sky_.sunColor));
}

// Draws the sky as three vertices without attributes, on top of the existing depth so that pixels
// already covered are rejected. It restores each state it changes.
void SceneRenderer::DrawSky() {
  glUseProgram(skyProgram_);
  SetSkyUniforms(skyProgram_);
  glBindVertexArray(res_.EmptyVao());
  // Depth was cleared to the far value; GL_LESS would reject a fragment at exactly that depth,
  // GL_LEQUAL lets it through.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  stats.drawCalls++;
  glEnable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
}

void SceneRenderer::DrawParticles(Frame& f) {
  if (f.particles.empty()) return;
  // additive systems after the blended ones, so glows sit on top; each system back to front
  std::stable_sort(f.particles.begin(), f.particles.end(), [](const ParticleSystem* a, const ParticleSystem* b) {
    // Being stable, the sort keeps the gathering order among systems with the same blend.
    return static_cast<int>(a->blend) < static_cast<int>(b->blend);
  });
  // The inverse of the view matrix holds the camera's axes in world space: column 0 is right,
  // column 1 is up. Every quad is spread along these two so that it faces the camera.
  Matrix4 camWorld = glm::inverse(f.view);
  Vector3 right = glm::normalize(Vector3(camWorld[0])), up = glm::normalize(Vector3(camWorld[1]));
  glBindVertexArray(particleVao_);
  glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  // Two triangles per particle, so 100 particles make 600 vertices of 44 bytes, 26400 bytes in
  // all.
  const float corners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
  for (const ParticleSystem* ps : f.particles) {
    particleData_.clear();
    auto parts = ps->particles();
    bool spark = ps->shape == ParticleShape::Spark;
    for (const Particle& p : parts) {
      float rot = glm::radians(p.rotation);
      if (spark) {  // streaks lie along their motion on screen
        Vector3 v = p.velocity;
        float sx = glm::dot(v, right), sy = glm::dot(v, up);
        // A quarter turn is subtracted because an unturned streak stands upright: motion straight
        // up gives an angle of pi/2 and a turn of 0, motion to the right gives -pi/2.
        rot = std::atan2(sy, sx) - 1.5707963f;
      }
      for (auto& c : corners)
        particleData_.insert(particleData_.end(), {p.position.x, p.position.y, p.position.z, c[0], c[1], p.size, rot,
                                                   p.color.x, p.color.y, p.color.z, p.color.w});
    }
    // Each system replaces the buffer's content just before its own draw; GL keeps earlier draws
    // working on the data they were issued with.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleData_.size() * sizeof(float)), particleData_.data(),
                 GL_STREAM_DRAW);
    const ParticleProgram& program = ParticleProgramFor(static_cast<int>(ps->shape));
    glUseProgram(program.id);
    glUniformMatrix4fv(program.viewProj, 1, GL_FALSE, glm::value_ptr(f.viewProj));
    glUniform3fv(program.right, 1, glm::value_ptr(right));
    glUniform3fv(program.up, 1, glm::value_ptr(up));
    glUniform1f(program.stretch, spark ? 2.5f : 1.f);
    BlendOver(ps->blend == ParticleBlend::Additive);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(parts.size() * 6));
    stats.drawCalls++;
    stats.particles += static_cast<int>(parts.size());
  }
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  BlendOver(false);
}

// Fills in the frame and gathers its items, for both DrawCamera and Digest, so that the two see
// the same scene. The exclusions, time, camera position and planes must all be set before Gather,
// which reads them.
void SceneRenderer::Begin(Frame& f, World& world, Camera& cam, int width, int height,
                          const std::vector<const Transform*>& excluded, bool sketchInfo) {
  f.id = ++frameCounter_;
  f.world = &world;
  f.cam = &cam;
  f.excluded = &excluded;
  f.time = world.time().time;
  f.sketchInfo = sketchInfo;
  f.view = cam.ViewMatrix();
  // the projection of this picture's own shape (a target texture or the screen)
  float savedAspect = cam.aspect;
  // The aspect is changed only for the one call that builds the projection and is put back right
  // after it, so the camera asset stays as it was. 1920x1080 gives 1.78; a height of 0 keeps the
  // camera's own value.
  if (!cam.targetTexture && height > 0) cam.aspect = static_cast<float>(width) / static_cast<float>(height);
  f.proj = cam.ProjectionMatrix();
  cam.aspect = savedAspect;
  f.viewProj = f.proj * f.view;
  f.camPos = cam.transform().position();
  f.camForward = cam.transform().forward();
  // frustum planes (pointing inwards) from the combined matrix
  const Matrix4& m = f.viewProj;
  Vector4 rows[4] = {glm::row(m, 0), glm::row(m, 1), glm::row(m, 2), glm::row(m, 3)};
  // A point is in view when each clip coordinate lies between -w and w. The condition x >= -w
  // becomes row 3 plus row 0, x <= w becomes row 3 minus row 0, and likewise for y and z.
  Vector4 ps[6] = {rows[3] + rows[0], rows[3] - rows[0], rows[3] + rows[1],
                   rows[3] - rows[1], rows[3] + rows[2], rows[3] - rows[2]};
  for (int i = 0; i < 6; ++i) {
    float len = glm::length(Vector3(ps[i]));
    // Dividing by the normal's length turns the plane sum into a distance, which Gather compares
    // with a radius in world units.
    f.planes[i] = Plane{Vector3(ps[i]) / std::max(len, 1e-9f), ps[i].w / std::max(len, 1e-9f)};
  }
  f.sun = world.FindFirst<DirectionalLight>();
  f.sky = world.FindFirst<Sky>();
  // Without a light the direction is a fixed slant from above, so surfaces still show shading.
  if (f.sun) f.sunDir = glm::normalize(f.sun->transform().forward());
  else f.sunDir = glm::normalize(Vector3(0.35f, -1.f, 0.45f));
  // A camera with a render root sees only that object's subtree; otherwise all roots of the world
  // are walked.
  if (Transform* root = cam.renderRoot.get()) {
    Gather(root->gameObject(), 0, f);
  } else {
    for (GameObject* r : world.roots()) Gather(*r, 0, f);
  }
}

namespace {
// FNV-1a over the bytes of plain values
struct Digester {
  uint64_t h = 1469598103934665603ull;
  void Bytes(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    // Multiplying after each byte makes the result depend on the order of the bytes, so values
    // must be fed in the same order each time.
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  // Hashes the object's own bytes, so it suits plain values without padding. A string would
  // contribute its internal pointer rather than its text, which is why texture paths go through
  // Bytes.
  template <class T> void operator()(const T& v) { Bytes(&v, sizeof v); }
};
}  // namespace

// Hashes what shapes this camera's picture without drawing it, so that two moments can be
// compared. Items come from Begin after culling, so an object moving outside the view does not
// change the result, while a spinning one in view changes it through its model matrix.
uint64_t SceneRenderer::Digest(World& world, Camera& cam, int width, int height,
                               const std::vector<const Transform*>& excluded, bool sketchInfo) {
  Frame f;
  Begin(f, world, cam, width, height, excluded, sketchInfo);
  Digester d;
  d(width), d(height), d(f.view), d(f.proj), d(f.sunDir), d(cam.background), d(cam.backgroundColor), d(cam.farClipPlane);
  if (f.sun) d(f.sun->color), d(f.sun->intensity);
  if (f.sky) d(f.sky->topColor), d(f.sky->horizonColor), d(f.sky->groundColor), d(f.sky->ambientIntensity),
      d(f.sky->fogStart), d(f.sky->fogEnd);
  for (const std::vector<Item>* items : {&f.opaque, &f.transparent})
    for (const Item& it : *items) {
      const Material& m = *it.material;
      // Mesh and material count by address, so digests are comparable only within one run of the
      // program. The material's values follow as well, so that an edit in place is noticed; a
      // change to a mesh's vertices is not.
      d(it.mesh), d(it.material), d(it.subMesh), d(it.model), d(it.tint), d(it.mirrored), d(it.look), d(it.order);
      d(m.baseColor), d(m.emissive), d(m.unlit), d(m.vertexColor), d(m.doubleSided), d(m.alphaMode);
      d.Bytes(m.texture.data(), m.texture.size());
    }
  for (const Frame::Shadow& sh : f.shadows) d(sh.center), d(sh.radius), d(sh.opacity);
  if (!f.particles.empty()) d(f.time);  // particles move on their own
  return d.h;
}

// Draws one camera into the framebuffer bound by the caller: opaque surfaces, shadows, sky,
// see-through surfaces, then particles. It returns true when the sky was left out and the caller
// has to put it behind the picture.
bool SceneRenderer::DrawCamera(World& world, Camera& cam, int width, int height,
                               const std::vector<const Transform*>& excluded, bool sketchInfo, bool skyLater) {
  stats = RenderStats{};
  Frame f;
  Begin(f, world, cam, width, height, excluded, sketchInfo);
  if (skyLater && cam.background == CameraBackground::Sky) {
    // The later pass works the sky out per cell, which would blur the sun's disc: the sky is drawn
    // here when the sun is within 30 degrees of the view (its glow is smooth beyond that).
    float tanY = std::tan(glm::radians(cam.fieldOfView) * 0.5f);
    float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.f;
    // The angle from the middle of the view to its corner. With a 60 degree field of view at 16:9
    // it is about 49.7 degrees, so the sky is left for later only when the sun is more than 79.7
    // degrees from the view direction.
    float halfDiagonal = std::atan(tanY * std::sqrt(1.f + aspect * aspect));
    // sunDir is the way the light travels, so its negative points to the sun. The clamp keeps a
    // dot product rounded just past 1 from turning acos into NaN.
    float toSun = std::acos(std::clamp(glm::dot(f.camForward, -f.sunDir), -1.f, 1.f));
    f.skyLater = toSun - halfDiagonal > glm::radians(30.f);
  }
  {
    Sky defaults;
    const Sky& sky = f.sky ? *f.sky : defaults;
    // Kept in a member rather than in the frame because it is needed after this call, by a later
    // sky pass and by WarmUpStep.
    sky_.invViewProj = glm::inverse(f.viewProj);
    sky_.cameraPos = f.camPos;
    sky_.top = Linear(sky.topColor);
    sky_.horizon = Linear(sky.horizonColor);
    sky_.below = Linear(sky.groundColor) * 0.8f;
    sky_.sunDir = f.sunDir;
    sky_.sunColor = f.sun ? Linear(f.sun->color) : Vector3(1.f);
  }

  // Each mark ends the part before it, so the last one runs on until the next Mark or EndFrame of
  // gpuTimes.
  auto mark = [&](const char* part) {
    if (gpuTimes) gpuTimes->Mark(std::string(sketchInfo ? "sketch." : "main.") + part);
  };
  mark("clear");
  glViewport(0, 0, width, height);
  Sky defaults;
  const Sky& sky = f.sky ? *f.sky : defaults;
  // When the sky comes later the picture starts fully transparent, so its alpha records how much
  // of each pixel was covered.
  Color bg = f.skyLater ? Color(0.f) : cam.background == CameraBackground::Sky ? sky.horizonColor : cam.backgroundColor;
  glClearColor(bg.x, bg.y, bg.z, bg.w);
  if (sketchInfo) {
    const float color[4] = {bg.x, bg.y, bg.z, bg.w}, none[4] = {0.5f, 0.5f, 1.f, 0.f};
    // glClear would give both attachments the same colour, so each is cleared on its own.
    glClearBufferfv(GL_COLOR, 0, color);
    glClearBufferfv(GL_COLOR, 1, none);
    glClear(GL_DEPTH_BUFFER_BIT);
  } else {
    // Clearing depth obeys the depth mask, so a pass that turns the mask off has to turn it on
    // again before the next picture starts.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  BlendOver(false);
  glDisable(GL_BLEND);
  mark("opaque");
  DrawItems(f, false);
  glEnable(GL_BLEND);
  mark("shadows");
  DrawShadows(f);
  mark("sky");
  // After the opaque surfaces, so that hidden sky is not shaded, and before the see-through ones,
  // which need it behind them to blend over.
  if (cam.background == CameraBackground::Sky && !f.skyLater) DrawSky();
  // DrawItems does not touch the depth mask. With writes on, a see-through surface could hide one
  // drawn after it.
  glDepthMask(GL_FALSE);
  mark("transparent");
  DrawItems(f, true);
  glDepthMask(GL_TRUE);
  mark("particles");
  DrawParticles(f);
  glBindVertexArray(0);
  return f.skyLater;
}

// Draws translucent shapes over the picture already in the bound framebuffer, without clearing it
// or setting the viewport. The shapes go through the see-through path of DrawItems, so their
// counts add to the stats of the last DrawCamera.
void SceneRenderer::DrawColliders(World& world, Camera& cam) {
  Frame f;
  f.id = ++frameCounter_;
  f.world = &world;
  f.cam = &cam;
  f.view = cam.ViewMatrix();
  f.viewProj = cam.ProjectionMatrix() * f.view;
  f.camPos = cam.transform().position();
  for (Collider* c : world.FindAll<Collider>()) {
    // The centre is applied in the object's own space, so it turns and scales with the object.
    Matrix4 m = c->transform().localToWorldMatrix() * glm::translate(Matrix4(1.f), c->center);
    Color col = c->isTrigger ? Color(1.f, 0.8f, 0.2f, 0.25f) : Color(0.3f, 0.6f, 1.f, 0.25f);
    const Mesh* mesh = nullptr;
    if (auto* b = dynamic_cast<BoxCollider*>(c)) {
      mesh = PrimitiveMesh(PrimitiveShape::Cube).get();
      m = m * glm::scale(Matrix4(1.f), b->size);
    } else if (auto* s = dynamic_cast<SphereCollider*>(c)) {
      mesh = PrimitiveMesh(PrimitiveShape::Sphere).get();
      m = m * glm::scale(Matrix4(1.f), Vector3(s->radius * 2.f));
    } else if (auto* k = dynamic_cast<CapsuleCollider*>(c)) {
      Vector3 sz(k->radius * 2.f);
      // A capsule is no shorter than its two round ends: radius 0.5 with height 0.6 is drawn with
      // a length of 1.
      sz[std::clamp(k->direction, 0, 2)] = std::max(k->height, k->radius * 2.f);
      mesh = PrimitiveMesh(PrimitiveShape::Capsule).get();
      m = m * glm::scale(Matrix4(1.f), sz);
    }
    // A collider of any other kind has no mesh here and is skipped. The depths are all 0, so these
    // shapes are not sorted by distance.
    if (mesh) f.transparent.push_back(Item{mesh, DefaultMaterial().get(), 0, m, col, false, 0, 0.f, 0});
  }
  glEnable(GL_BLEND);
  glDepthMask(GL_FALSE);
  DrawItems(f, true);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
}

// Steps: the particle shapes, the sky in front, then the surface programs built so far, each in
// the states of opaque, see-through and additive surfaces.
bool SceneRenderer::WarmUpStep(int step, uint32_t plainTarget, uint32_t sketchTarget, uint32_t picture) {
  // Many drivers finish a shader only at the first draw with a given set of states, so each step
  // makes such draws ahead of time on a single pixel. The caller counts steps up from 0 until this
  // returns false; the last 8 steps are the mesh variants.
  constexpr int kSky = kParticleShapes, kMeshes = kSky + 1, kSteps = kMeshes + 8;
  if (step < 0 || step >= kSteps) return false;
  glViewport(0, 0, 1, 1);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glFrontFace(GL_CW);
  if (step < kSky) {
    glBindFramebuffer(GL_FRAMEBUFFER, plainTarget);
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    const float particle[6 * 11] = {};
    glBufferData(GL_ARRAY_BUFFER, sizeof particle, particle, GL_STREAM_DRAW);
    glUseProgram(ParticleProgramFor(step).id);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    for (bool additive : {false, true}) {
      BlendOver(additive);
      glDrawArrays(GL_TRIANGLES, 0, 6);
    }
  } else if (step == kSky) {
    glBindFramebuffer(GL_FRAMEBUFFER, plainTarget);
    DrawSky();  // with the last frame's sky: only its states matter here
  } else {
    // only the programs frames have built: their see-through states may still be new
    int variant = step - kMeshes;
    // An unbuilt variant still returns true, so the caller moves on to the next step instead of
    // stopping.
    if (!meshPrograms_[variant]) return true;
    Program& p = *meshPrograms_[variant];
    if (!warmMesh_) {
      // The mesh is kept as a member because GlResources caches by address: were it temporary, a
      // later mesh at the same address would be given its buffers.
      warmMesh_ = std::make_unique<Mesh>();
      warmMesh_->vertices.resize(3);
      warmMesh_->indices = {0, 1, 2};
    }
    // one instance, in the buffer the frames fill with theirs
    const float instance[kInstanceFloats] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 1, 1, 1};
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof instance, instance, GL_STREAM_DRAW);
    glBindVertexArray(res_.MeshFor(*warmMesh_).vao);
    BindInstances(*warmMesh_, 0);
    // Bit 4 marks the sketch variants, which write to two colour attachments and so need a target
    // that has both.
    glBindFramebuffer(GL_FRAMEBUFFER, (variant & 4) ? sketchTarget : plainTarget);
    glUseProgram(p.id);
    glUniform1i(p.tex, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, (variant & 2) ? picture : res_.WhiteTexture());
    glEnable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glDrawElementsInstanced(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr, 1);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    for (bool additive : {false, true}) {
      BlendOver(additive);
      glDrawElementsInstanced(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr, 1);
    }
  }
  // the states every pass expects to find
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  BlendOver(false);
  glBindVertexArray(0);
  // The viewport is left at 1x1; DrawCamera sets its own before drawing.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return true;
}

}  // namespace engine
