// Primitive meshes, one lit shader, and the draw walk over the scene.
#include "engine/render/GlRenderer.h"

#include "engine/render/Gl.h"
#include "engine/render/GlRenderTargets.h"
#include "engine/render/GlShader.h"
#include "engine/render/UiRenderer.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/MeshRenderer.h"
#include "engine/Physics.h"
#include "engine/RenderTexture.h"
#include "engine/Serialize.h"
#include "engine/World.h"

namespace engine {

namespace {

const char* kVertex = R"(layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uMvp;
uniform mat3 uNormal;
out vec3 vNormal;
void main() {
  vNormal = normalize(uNormal * aNormal);
  gl_Position = uMvp * vec4(aPos, 1.0);
})";

const char* kFragment = R"(in vec3 vNormal;
uniform vec4 uColor;
uniform vec3 uLight;
out vec4 fragColor;
void main() {
  float d = max(dot(normalize(vNormal), -uLight), 0.0);
  fragColor = vec4(uColor.rgb * (0.35 + 0.65 * d), uColor.a);
})";

void Push(std::vector<float>& v, Vector3 p, Vector3 n) {
  v.insert(v.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
}

std::vector<float> CubeMesh() {
  std::vector<float> v;
  const Vector3 n[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (auto& f : n) {
    Vector3 a = std::abs(f.y) > 0.5f ? Vector3(1, 0, 0) : Vector3(0, 1, 0);
    Vector3 u = glm::cross(f, a) * 0.5f, w = glm::cross(f, u / 0.5f) * 0.5f, c = f * 0.5f;
    Vector3 q[4] = {c - u - w, c + u - w, c + u + w, c - u + w};
    for (int i : {0, 1, 2, 0, 2, 3}) Push(v, q[i], f);
  }
  return v;
}

std::vector<float> SphereMesh(int rings = 12, int sectors = 18) {
  std::vector<float> v;
  auto P = [&](int r, int s) {
    float th = static_cast<float>(M_PI) * static_cast<float>(r) / static_cast<float>(rings);
    float ph = 2.f * static_cast<float>(M_PI) * static_cast<float>(s) / static_cast<float>(sectors);
    return Vector3(std::sin(th) * std::cos(ph), std::cos(th), std::sin(th) * std::sin(ph));
  };
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < sectors; ++s) {
      Vector3 a = P(r, s), b = P(r + 1, s), c = P(r + 1, s + 1), d = P(r, s + 1);
      for (Vector3 p : {a, b, c, a, c, d}) Push(v, p * 0.5f, p);
    }
  return v;
}

std::vector<float> QuadMesh() {
  std::vector<float> v;
  Vector3 q[4] = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
  for (int i : {0, 1, 2, 0, 2, 3}) Push(v, q[i], Vector3(0, 0, -1));
  return v;
}

std::vector<float> CylinderMesh(int sectors = 18) {
  std::vector<float> v;
  for (int s = 0; s < sectors; ++s) {
    float a0 = 2.f * static_cast<float>(M_PI) * static_cast<float>(s) / static_cast<float>(sectors);
    float a1 = 2.f * static_cast<float>(M_PI) * static_cast<float>(s + 1) / static_cast<float>(sectors);
    Vector3 n0(std::cos(a0), 0, std::sin(a0)), n1(std::cos(a1), 0, std::sin(a1));
    Vector3 b0 = n0 * 0.5f + Vector3(0, -0.5f, 0), b1 = n1 * 0.5f + Vector3(0, -0.5f, 0);
    Vector3 t0 = b0 + Vector3(0, 1, 0), t1 = b1 + Vector3(0, 1, 0);
    Push(v, b0, n0); Push(v, b1, n1); Push(v, t1, n1);
    Push(v, b0, n0); Push(v, t1, n1); Push(v, t0, n0);
    Push(v, Vector3(0, 0.5f, 0), Vector3(0, 1, 0)); Push(v, t1, Vector3(0, 1, 0)); Push(v, t0, Vector3(0, 1, 0));
    Push(v, Vector3(0, -0.5f, 0), Vector3(0, -1, 0)); Push(v, b0, Vector3(0, -1, 0)); Push(v, b1, Vector3(0, -1, 0));
  }
  return v;
}

}  // namespace

GlRenderer::GlRenderer() {
  program_ = gl::BuildProgram("lit", kVertex, kFragment);
  uMvp_ = glGetUniformLocation(program_, "uMvp");
  uNormal_ = glGetUniformLocation(program_, "uNormal");
  uColor_ = glGetUniformLocation(program_, "uColor");
  uLight_ = glGetUniformLocation(program_, "uLight");
  meshes_[0] = Upload(CubeMesh());
  meshes_[1] = Upload(SphereMesh());
  meshes_[2] = meshes_[1];
  meshes_[3] = Upload(QuadMesh());
  meshes_[4] = Upload(CylinderMesh());
  targets_ = std::make_unique<GlRenderTargets>();
  ui_ = std::make_unique<UiRenderer>(*targets_);
}

GlRenderer::~GlRenderer() {
  ui_.reset();
  targets_.reset();
  for (int i : {0, 1, 3, 4}) {
    glDeleteBuffers(1, &meshes_[i].vbo);
    glDeleteVertexArrays(1, &meshes_[i].vao);
  }
  glDeleteProgram(program_);
}

GlRenderer::Mesh GlRenderer::Upload(const std::vector<float>& data) {
  Mesh m;
  glGenVertexArrays(1, &m.vao);
  glGenBuffers(1, &m.vbo);
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(1);
  m.count = static_cast<int>(data.size() / 6);
  return m;
}

void GlRenderer::Render(World& world, int width, int height) {
  // cameras that draw into a texture first, so raw images show this frame's picture
  Camera* main = world.mainCamera();
  for (Camera* c : world.FindAll<Camera>())
    if (c != main && c->targetTexture && c->enabled() && targets_->Begin(*c->targetTexture))
      RenderView(world, c, c->targetTexture->width, c->targetTexture->height);
  targets_->End(width, height);
  RenderView(world, main, width, height);
  ui_->Render(world, width, height);
}

void GlRenderer::RenderView(World& world, Camera* cam, int width, int height) {
  Color bg = cam ? cam->backgroundColor : Color(0.1f, 0.1f, 0.12f, 1.f);
  bool toTexture = cam && cam->targetTexture && cam != world.mainCamera();
  glViewport(0, 0, width, height);
  // a texture keeps its background's alpha, premultiplied as the interface draws it
  if (toTexture)
    glClearColor(bg.x * bg.w, bg.y * bg.w, bg.z * bg.w, bg.w);
  else
    glClearColor(bg.x, bg.y, bg.z, 1.f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!cam) return;
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);  // mirrored sections flip the winding
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(program_);
  Matrix4 vp = cam->ProjectionMatrix() * cam->ViewMatrix();
  Vector3 light = glm::normalize(Vector3(0.3f, -1.f, 0.5f));
  glUniform3fv(uLight_, 1, glm::value_ptr(light));
  auto draw = [&](int mesh, const Matrix4& model, const Color& c) {
    Matrix4 mvp = vp * model;
    glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(model)));
    glUniformMatrix4fv(uMvp_, 1, GL_FALSE, glm::value_ptr(mvp));
    glUniformMatrix3fv(uNormal_, 1, GL_FALSE, glm::value_ptr(nm));
    glUniform4fv(uColor_, 1, glm::value_ptr(c));
    glBindVertexArray(meshes_[mesh].vao);
    glDrawArrays(GL_TRIANGLES, 0, meshes_[mesh].count);
  };
  for (MeshRenderer* r : world.FindAll<MeshRenderer>()) {
    if (!r->enabled()) continue;
    Matrix4 m = r->transform().localToWorldMatrix() * glm::translate(Matrix4(1.f), r->offset) *
                glm::scale(Matrix4(1.f), r->size);
    int mesh = std::clamp(static_cast<int>(r->shape), 0, 4);
    draw(mesh, m, r->color);
  }
  if (showColliders) {
    glDepthMask(GL_FALSE);
    for (Collider* c : world.FindAll<Collider>()) {
      Matrix4 m = c->transform().localToWorldMatrix() * glm::translate(Matrix4(1.f), c->center);
      Color col = c->isTrigger ? Color(1.f, 0.8f, 0.2f, 0.25f) : Color(0.3f, 0.6f, 1.f, 0.25f);
      if (auto* b = dynamic_cast<BoxCollider*>(c)) draw(0, m * glm::scale(Matrix4(1.f), b->size), col);
      else if (auto* s = dynamic_cast<SphereCollider*>(c)) draw(1, m * glm::scale(Matrix4(1.f), Vector3(s->radius * 2.f)), col);
      else if (auto* k = dynamic_cast<CapsuleCollider*>(c)) {
        Vector3 sz(k->radius * 2.f);
        sz[std::clamp(k->direction, 0, 2)] = std::max(k->height, k->radius * 2.f);
        draw(2, m * glm::scale(Matrix4(1.f), sz), col);
      }
    }
    glDepthMask(GL_TRUE);
  }
  glBindVertexArray(0);
}

}  // namespace engine
