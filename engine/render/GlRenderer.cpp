// Primitive meshes, one lit shader, and the draw walk over the scene.
#include "engine/render/GlRenderer.h"

#include "engine/render/Gl.h"
#include "engine/render/GlShader.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/MeshRenderer.h"
#include "engine/Physics.h"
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

}  // namespace

GlRenderer::GlRenderer() {
  program_ = gl::BuildProgram("lit", kVertex, kFragment);
  uMvp_ = glGetUniformLocation(program_, "uMvp");
  uNormal_ = glGetUniformLocation(program_, "uNormal");
  uColor_ = glGetUniformLocation(program_, "uColor");
  uLight_ = glGetUniformLocation(program_, "uLight");
}

GlRenderer::~GlRenderer() {
  for (auto& [mesh, m] : meshes_) {
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
    glDeleteVertexArrays(1, &m.vao);
  }
  glDeleteProgram(program_);
}

const GlRenderer::GpuMesh& GlRenderer::Upload(const Mesh& mesh) {
  auto it = meshes_.find(&mesh);
  if (it != meshes_.end()) return it->second;
  GpuMesh m;
  glGenVertexArrays(1, &m.vao);
  glGenBuffers(1, &m.vbo);
  glGenBuffers(1, &m.ibo);
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(MeshVertex)),
               mesh.vertices.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
               mesh.indices.data(), GL_STATIC_DRAW);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
  glEnableVertexAttribArray(1);
  glBindVertexArray(0);
  return meshes_.emplace(&mesh, m).first->second;
}

void GlRenderer::Render(World& world, int width, int height) {
  Camera* cam = world.mainCamera();
  Color bg = cam ? cam->backgroundColor : Color(0.1f, 0.1f, 0.12f, 1.f);
  glViewport(0, 0, width, height);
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
  auto draw = [&](const Mesh& mesh, const Matrix4& model, const Color& c, const MeshRenderer* r) {
    Matrix4 mvp = vp * model;
    glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(model)));
    glUniformMatrix4fv(uMvp_, 1, GL_FALSE, glm::value_ptr(mvp));
    glUniformMatrix3fv(uNormal_, 1, GL_FALSE, glm::value_ptr(nm));
    const GpuMesh& g = Upload(mesh);
    glBindVertexArray(g.vao);
    for (size_t i = 0; i < mesh.subMeshes.size(); ++i) {
      Color col = r ? c * r->MaterialFor(i).baseColor : c;
      glUniform4fv(uColor_, 1, glm::value_ptr(col));
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mesh.subMeshes[i].indexCount), GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(static_cast<uintptr_t>(mesh.subMeshes[i].firstIndex) * 4));
    }
  };
  for (MeshRenderer* r : world.FindAll<MeshRenderer>()) {
    if (!r->enabled()) continue;
    Matrix4 m = r->transform().localToWorldMatrix() * glm::translate(Matrix4(1.f), r->offset) *
                glm::scale(Matrix4(1.f), r->size);
    draw(r->DrawnMesh(), m, r->color, r);
  }
  if (showColliders) {
    glDepthMask(GL_FALSE);
    for (Collider* c : world.FindAll<Collider>()) {
      Matrix4 m = c->transform().localToWorldMatrix() * glm::translate(Matrix4(1.f), c->center);
      Color col = c->isTrigger ? Color(1.f, 0.8f, 0.2f, 0.25f) : Color(0.3f, 0.6f, 1.f, 0.25f);
      if (auto* b = dynamic_cast<BoxCollider*>(c))
        draw(*PrimitiveMesh(PrimitiveShape::Cube), m * glm::scale(Matrix4(1.f), b->size), col, nullptr);
      else if (auto* s = dynamic_cast<SphereCollider*>(c))
        draw(*PrimitiveMesh(PrimitiveShape::Sphere), m * glm::scale(Matrix4(1.f), Vector3(s->radius * 2.f)), col, nullptr);
      else if (auto* k = dynamic_cast<CapsuleCollider*>(c)) {
        Vector3 sz(k->radius * 2.f);
        sz[std::clamp(k->direction, 0, 2)] = std::max(k->height, k->radius * 2.f);
        draw(*PrimitiveMesh(PrimitiveShape::Capsule), m * glm::scale(Matrix4(1.f), sz), col, nullptr);
      }
    }
    glDepthMask(GL_TRUE);
  }
  glBindVertexArray(0);
}

}  // namespace engine
