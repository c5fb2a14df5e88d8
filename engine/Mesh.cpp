// Built-in shapes, bounds, and the registration of meshes and materials as assets.
#include "engine/Mesh.h"

#include <cmath>
#include <numbers>

#include "engine/Serialize.h"

namespace engine {

namespace {
// Generates the built-in shapes in code, measures mesh bounds and pairs enum values with their
// content names. Each shape function feeds corners to a ShapeBuilder: Quad splits into two Tri
// calls, Tri settles the winding, and Done adds the single sub-mesh and the bounds. PrimitiveMesh
// and DefaultMaterial build their objects on the first call and hand out the same shared ones
// afterwards.
const EnumName<AlphaMode> kAlphaModes[] = {{AlphaMode::Opaque, "Opaque"}, {AlphaMode::Blend, "Blend"}, {AlphaMode::Additive, "Additive"}};
const EnumName<RenderLook> kLooks[] = {{RenderLook::Normal, "Normal"}, {RenderLook::Sketch, "Sketch"}};
}  // namespace

ENGINE_NAMED_ENUM_DEFINE(AlphaMode, kAlphaModes, "alpha mode")
ENGINE_NAMED_ENUM_DEFINE(RenderLook, kLooks, "look")

void Mesh::ComputeBounds() {
  if (vertices.empty()) {
    boundsMin = boundsMax = Vector3(0.f);
    return;
  }
  // Starting from a real vertex rather than zero keeps the origin out of the box: a mesh spanning
  // x 5 to 7 gets a minimum of 5, not 0.
  boundsMin = boundsMax = vertices[0].position;
  for (const MeshVertex& v : vertices) {
    boundsMin = glm::min(boundsMin, v.position);
    boundsMax = glm::max(boundsMax, v.position);
  }
}

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Gathers triangles into one mesh. Every triangle gets three vertices of its own, so neighbouring
// faces can carry different normals at the same corner. Done moves the mesh out, so a builder
// serves for one shape.
struct ShapeBuilder {
  Mesh m;
  // Front faces are clockwise seen from outside, so that cross(b - a, c - a) points outwards; the
  // shapes are convex, so the normals tell which way round each triangle goes.
  void Tri(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& na, const Vector3& nb,
           const Vector3& nc) {
    if (glm::length(glm::cross(b - a, c - a)) < 1e-9f) return;  // the poles of a sphere
    // Taken before the vertices are added, so the indices point at this triangle's own three.
    auto base = static_cast<uint32_t>(m.vertices.size());
    m.vertices.push_back({a, na, Vector2(0.f), Color(1.f)});
    m.vertices.push_back({b, nb, Vector2(0.f), Color(1.f)});
    m.vertices.push_back({c, nc, Vector2(0.f), Color(1.f)});
    // A cross product pointing against the summed normals means the corners run the wrong way, and
    // the last two are swapped. Callers may therefore pass corners in either direction, but the
    // normals must point outwards.
    if (glm::dot(glm::cross(b - a, c - a), na + nb + nc) >= 0.f)
      m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
    else
      m.indices.insert(m.indices.end(), {base, base + 2, base + 1});
  }
  // The corners must follow the outline in order, because the split runs along the diagonal from a
  // to c.
  void Quad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, const Vector3& n) {
    Tri(a, b, c, n, n, n);
    Tri(a, c, d, n, n, n);
  }
  std::shared_ptr<const Mesh> Done(const char* name) {
    m.name = name;
    m.subMeshes = {Mesh::SubMesh{0, static_cast<uint32_t>(m.indices.size()), 0}};
    m.ComputeBounds();
    return std::make_shared<const Mesh>(std::move(m));
  }
};

std::shared_ptr<const Mesh> Cube() {
  ShapeBuilder b;
  const Vector3 n[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const Vector3& f : n) {
    // w is a half-unit edge direction within the face. The top and bottom faces use X, since Y
    // would be parallel to their normal and make the cross product below zero.
    Vector3 w = (std::abs(f.y) > 0.5f ? Vector3(1, 0, 0) : Vector3(0, 1, 0)) * 0.5f;
    Vector3 u = glm::cross(f, w), c = f * 0.5f;
    // For the +X face, w is (0, 0.5, 0) and u is (0, 0, 0.5), so the corners sit at x = 0.5 with y
    // and z at plus or minus 0.5.
    b.Quad(c - u - w, c - u + w, c + u + w, c + u - w, f);
  }
  return b.Done("Cube");
}

// Unit direction with theta measured down from +Y and phi around the Y axis: theta 0 gives (0, 1,
// 0).
Vector3 Spherical(float theta, float phi) {
  return Vector3(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
}

std::shared_ptr<const Mesh> Sphere(const char* name, int rings = 12, int sectors = 18) {
  ShapeBuilder b;
  auto P = [&](int r, int s) {
    Vector3 d = Spherical(kPi * static_cast<float>(r) / static_cast<float>(rings),
                          2.f * kPi * static_cast<float>(s) / static_cast<float>(sectors));
    // The direction doubles as the normal, which makes the shading smooth; half of it is the
    // position, for a diameter of 1.
    return std::pair{d * 0.5f, d};
  };
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < sectors; ++s) {
      auto [a, na] = P(r, s);
      auto [c, nc] = P(r + 1, s);
      auto [d, nd] = P(r + 1, s + 1);
      auto [e, ne] = P(r, s + 1);
      // In the top ring a and e are the same point, so this triangle has no area and Tri drops it.
      b.Tri(a, e, d, na, ne, nd);
      b.Tri(a, d, c, na, nd, nc);
    }
  return b.Done(name);
}

std::shared_ptr<const Mesh> QuadMesh() {
  ShapeBuilder b;
  // faces -Z (towards a camera looking along +Z)
  b.Quad({-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}, {0, 0, -1});
  return b.Done("Quad");
}

// Each sector adds two side triangles and one per cap, 72 in all for 18 sectors. Side normals
// point radially for round shading, while the caps use straight up or down to stay flat.
std::shared_ptr<const Mesh> Cylinder(int sectors = 18) {
  ShapeBuilder b;
  for (int s = 0; s < sectors; ++s) {
    float a0 = 2.f * kPi * static_cast<float>(s) / static_cast<float>(sectors);
    float a1 = 2.f * kPi * static_cast<float>(s + 1) / static_cast<float>(sectors);
    Vector3 n0(std::cos(a0), 0, std::sin(a0)), n1(std::cos(a1), 0, std::sin(a1));
    Vector3 b0 = n0 * 0.5f + Vector3(0, -0.5f, 0), b1 = n1 * 0.5f + Vector3(0, -0.5f, 0);
    Vector3 t0 = b0 + Vector3(0, 1, 0), t1 = b1 + Vector3(0, 1, 0);
    b.Tri(b0, t1, b1, n0, n1, n1);
    b.Tri(b0, t0, t1, n0, n0, n1);
    Vector3 up(0, 1, 0), down(0, -1, 0);
    b.Tri(Vector3(0, 0.5f, 0), t0, t1, up, up, up);
    b.Tri(Vector3(0, -0.5f, 0), b1, b0, down, down, down);
  }
  return b.Done("Cylinder");
}

}  // namespace

std::shared_ptr<const Mesh> PrimitiveMesh(PrimitiveShape shape) {
  // the capsule stays the unit sphere: content scales it into the body it stands for
  static const std::shared_ptr<const Mesh> shapes[5] = {Cube(), Sphere("Sphere"), Sphere("Capsule"),
                                                        QuadMesh(), Cylinder()};
  int i = static_cast<int>(shape);
  // The list order must match the PrimitiveShape numbers. A value outside 0 to 4 falls back to the
  // cube instead of reading past the array.
  return shapes[i >= 0 && i < 5 ? i : 0];
}

std::shared_ptr<const Material> DefaultMaterial() {
  static const std::shared_ptr<const Material> m = [] {
    auto x = std::make_shared<Material>();
    x->name = "Default";
    return std::shared_ptr<const Material>(x);
  }();
  return m;
}

ENGINE_ASSET(Mesh);
ENGINE_ASSET(Material);

}  // namespace engine
