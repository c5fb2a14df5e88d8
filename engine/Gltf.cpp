// glTF 2.0 models through tinygltf: the only source that includes it. Buffers are read through the
// content folder (never outside it); images are not decoded here, only named, so headless programs
// never pay for pictures they do not draw.
#include "engine/Model.h"

#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#define TINYGLTF_USE_CPP14
#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "engine/Content.h"
#include "engine/Serialize.h"
#include "engine/Validation.h"

namespace engine {

// The comparison is case sensitive: "a.glb" is a model path, "a.GLB" is not.
bool IsModelPath(std::string_view p) {
  return p.ends_with(".gltf") || p.ends_with(".glb");
}

// Names need not be unique within a file: the first mesh in file order wins. Null when no mesh has
// the name.
std::shared_ptr<const Mesh> Model::FindMesh(std::string_view name) const {
  for (auto& m : meshes)
    if (m->name == name) return m;
  return nullptr;
}

std::shared_ptr<const Material> Model::FindMaterial(std::string_view name) const {
  for (auto& m : materials)
    if (m->name == name) return m;
  return nullptr;
}

namespace {

// Carries the model's path into the helpers, so that each error names the file. It never returns,
// and the checks below rely on that: the code after a failed check uses the index or size without
// testing it again.
struct Fail {
  std::string file;
  [[noreturn]] void operator()(const std::string& what) const { throw AuthoringError(file + ": " + what); }
};

// glTF gives colour factors in linear light, while the engine's colours are stored sRGB encoded.
// Values outside 0 to 1 are clamped first. The curve is straight near black and a power above it:
// 0.001 becomes 0.0129 and 0.5 becomes about 0.735.
float LinearToSrgb(double c) {
  c = std::clamp(c, 0.0, 1.0);
  return static_cast<float>(c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055);
}

// Reads an accessor as rows of `want` floats (normalised integers scaled to [0, 1]).
std::vector<float> ReadFloats(const tinygltf::Model& m, int index, int want, const Fail& fail, const char* what) {
  if (index < 0 || static_cast<size_t>(index) >= m.accessors.size()) fail(std::string("no accessor for ") + what);
  const tinygltf::Accessor& a = m.accessors[static_cast<size_t>(index)];
  if (a.bufferView < 0 || static_cast<size_t>(a.bufferView) >= m.bufferViews.size())
    fail(std::string("the accessor of ") + what + " has no buffer view");
  const tinygltf::BufferView& bv = m.bufferViews[static_cast<size_t>(a.bufferView)];
  if (bv.buffer < 0 || static_cast<size_t>(bv.buffer) >= m.buffers.size()) fail(std::string("bad buffer of ") + what);
  const auto& data = m.buffers[static_cast<size_t>(bv.buffer)].data;
  int comps = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
  int size = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
  if (comps <= 0 || size <= 0) fail(std::string("unsupported accessor type of ") + what);
  // A stride of 0 means tightly packed rows: three floats then advance by 12 bytes. Interleaved
  // data gives its own stride.
  size_t stride = bv.byteStride ? bv.byteStride : static_cast<size_t>(comps * size);
  size_t start = bv.byteOffset + a.byteOffset;
  // The last row needs only its own bytes, not a whole stride: two rows of three floats at stride
  // 32 need 32 + 12 = 44 bytes, not 64. The end is held to both the buffer and the view. An empty
  // accessor is let through first, since count - 1 would wrap round.
  if (a.count > 0 && (start + stride * (a.count - 1) + static_cast<size_t>(comps * size) > data.size() ||
                      start + stride * (a.count - 1) + static_cast<size_t>(comps * size) > bv.byteOffset + bv.byteLength))
    fail(std::string("the accessor of ") + what + " reads past its buffer");
  // Components the file doesn't give keep this fill. Rows of four start at 1, so a colour stored
  // as RGB comes out with alpha 1; narrower rows start at 0.
  std::vector<float> out(a.count * static_cast<size_t>(want), want == 4 ? 1.f : 0.f);
  for (size_t i = 0; i < a.count; ++i) {
    const unsigned char* p = data.data() + start + stride * i;
    // Components beyond `want` are skipped, and those missing keep the fill.
    for (int c = 0; c < std::min(comps, want); ++c) {
      const unsigned char* q = p + c * size;
      float v = 0.f;
      switch (a.componentType) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT: std::memcpy(&v, q, 4); break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: v = a.normalized ? *q / 255.f : *q; break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
          uint16_t u;
          // Copied byte by byte, because offsets and strides from the file need not be aligned for
          // a 16-bit read.
          std::memcpy(&u, q, 2);
          v = a.normalized ? u / 65535.f : u;
          break;
        }
        default: fail(std::string("unsupported component type of ") + what);
      }
      // NaN and infinity become 0, so that they can't spread into the bounds and the vertices.
      out[i * static_cast<size_t>(want) + static_cast<size_t>(c)] = std::isfinite(v) ? v : 0.f;
    }
  }
  return out;
}

std::vector<uint32_t> ReadIndices(const tinygltf::Model& m, int index, size_t vertexCount, const Fail& fail) {
  if (index < 0 || static_cast<size_t>(index) >= m.accessors.size()) {
    // Without indices the vertices are taken in order, each three making a triangle: 6 vertices
    // give 0 to 5.
    std::vector<uint32_t> all(vertexCount);
    for (size_t i = 0; i < vertexCount; ++i) all[i] = static_cast<uint32_t>(i);
    return all;
  }
  const tinygltf::Accessor& a = m.accessors[static_cast<size_t>(index)];
  if (a.bufferView < 0 || static_cast<size_t>(a.bufferView) >= m.bufferViews.size()) fail("indices without a buffer view");
  const tinygltf::BufferView& bv = m.bufferViews[static_cast<size_t>(a.bufferView)];
  if (bv.buffer < 0 || static_cast<size_t>(bv.buffer) >= m.buffers.size()) fail("bad buffer of the indices");
  const auto& data = m.buffers[static_cast<size_t>(bv.buffer)].data;
  int size = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
  if (size != 1 && size != 2 && size != 4) fail("unsupported index type");
  size_t stride = bv.byteStride ? bv.byteStride : static_cast<size_t>(size);
  size_t start = bv.byteOffset + a.byteOffset;
  if (a.count > 0 && start + stride * (a.count - 1) + static_cast<size_t>(size) > data.size()) fail("the indices read past their buffer");
  std::vector<uint32_t> out(a.count);
  for (size_t i = 0; i < a.count; ++i) {
    const unsigned char* q = data.data() + start + stride * i;
    uint32_t v = 0;
    if (size == 1) v = *q;
    else if (size == 2) { uint16_t u; std::memcpy(&u, q, 2); v = u; }
    else std::memcpy(&v, q, 4);
    // Indices are still local to their primitive here, so the limit is that primitive's own vertex
    // count. LoadModel adds the offset within the mesh afterwards.
    if (v >= vertexCount) fail("an index names a vertex that does not exist");
    out[i] = v;
  }
  return out;
}

std::shared_ptr<const Material> ConvertMaterial(const tinygltf::Model& m, const tinygltf::Material& src,
                                                const std::string& folder, const std::string& file, size_t index) {
  auto mat = std::make_shared<Material>();
  mat->name = src.name.empty() ? "Material" + std::to_string(index) : src.name;
  // The same "file#name" form by which content asks for one part of a model.
  mat->assetPath = file + "#" + mat->name;
  const auto& f = src.pbrMetallicRoughness.baseColorFactor;
  // A factor of another length leaves the material's default. Alpha is only clamped, not
  // converted: it is coverage, not light.
  if (f.size() == 4)
    mat->baseColor = Color(LinearToSrgb(f[0]), LinearToSrgb(f[1]), LinearToSrgb(f[2]), static_cast<float>(std::clamp(f[3], 0.0, 1.0)));
  if (src.emissiveFactor.size() == 3)
    mat->emissive = Color(LinearToSrgb(src.emissiveFactor[0]), LinearToSrgb(src.emissiveFactor[1]),
                          LinearToSrgb(src.emissiveFactor[2]), 1.f);
  int tex = src.pbrMetallicRoughness.baseColorTexture.index;
  if (tex >= 0 && static_cast<size_t>(tex) < m.textures.size()) {
    // A texture points to an image, and the image to a file relative to the model's folder:
    // "models" with "../tex/a.png" gives "tex/a.png", a path from the content root. An image with
    // no uri, such as one embedded in the buffers, leaves the texture empty.
    int img = m.textures[static_cast<size_t>(tex)].source;
    if (img >= 0 && static_cast<size_t>(img) < m.images.size() && !m.images[static_cast<size_t>(img)].uri.empty())
      mat->texture = (std::filesystem::path(folder) / m.images[static_cast<size_t>(img)].uri).lexically_normal().generic_string();
  }
  mat->unlit = src.extensions.count("KHR_materials_unlit") > 0;
  mat->doubleSided = src.doubleSided;
  if (src.alphaMode == "BLEND") mat->alphaMode = AlphaMode::Blend;
  // Read after alphaMode, so a true "additive" extra overrides BLEND. A value that isn't a boolean
  // is ignored.
  if (src.extras.IsObject() && src.extras.Has("additive") && src.extras.Get("additive").IsBool() &&
      src.extras.Get("additive").Get<bool>())
    mat->alphaMode = AlphaMode::Additive;
  if (src.extras.IsObject() && src.extras.Has("vertexColor") && src.extras.Get("vertexColor").IsBool())
    mat->vertexColor = src.extras.Get("vertexColor").Get<bool>();
  return mat;
}

// Passed through tinygltf's untyped user pointer, so that its captureless callbacks can reach the
// content folder.
struct FsUser {
  Content* content;
};

}  // namespace

// Parses the file with tinygltf, then converts materials, meshes and nodes in that order, since
// primitives refer to materials and nodes to meshes by index. The file's order is kept throughout,
// so its indices need no translation. Any fault throws AuthoringError, and no partial model is
// returned.
std::shared_ptr<Model> LoadModel(Content& content, std::string_view relPath) {
  const std::string file(relPath);
  Fail fail{file};
  std::vector<uint8_t> bytes = content.LoadBytes(relPath);
  std::string folder = std::filesystem::path(file).parent_path().generic_string();

  tinygltf::TinyGLTF loader;
  FsUser user{&content};
  tinygltf::FsCallbacks fs{};
  fs.FileExists = [](const std::string& p, void* u) { return static_cast<FsUser*>(u)->content->Exists(p); };
  // Paths are left as they are, so that they stay relative to the content root when they reach
  // Exists and LoadBytes.
  fs.ExpandFilePath = [](const std::string& p, void*) { return p; };
  fs.ReadWholeFile = [](std::vector<unsigned char>* out, std::string* err, const std::string& p, void* u) {
    // Errors are turned into tinygltf's own kind of failure rather than thrown through it; the
    // text comes back in `err` and ends up in the message below.
    try {
      *out = static_cast<FsUser*>(u)->content->LoadBytes(p);
      return true;
    } catch (const std::exception& e) {
      if (err) *err += e.what();
      return false;
    }
  };
  fs.WriteWholeFile = nullptr;
  fs.user_data = &user;
  loader.SetFsCallbacks(fs);

  tinygltf::Model g;
  std::string err, warn;
  bool ok = false;
  // The text form and the binary form have separate parsers; the folder is what both resolve
  // external buffers against.
  if (file.size() >= 4 && file.substr(file.size() - 4) == ".glb")
    ok = loader.LoadBinaryFromMemory(&g, &err, &warn, bytes.data(), static_cast<unsigned int>(bytes.size()), folder);
  else
    ok = loader.LoadASCIIFromString(&g, &err, &warn, reinterpret_cast<const char*>(bytes.data()),
                                    static_cast<unsigned int>(bytes.size()), folder);
  if (!ok) {
    while (!err.empty() && err.back() == '\n') err.pop_back();
    fail("not a glTF 2.0 model: " + (err.empty() ? std::string("unreadable") : err));
  }

  auto model = std::make_shared<Model>();
  for (size_t i = 0; i < g.materials.size(); ++i)
    model->materials.push_back(ConvertMaterial(g, g.materials[i], folder, file, i));

  size_t bufferBytes = 0;
  for (const tinygltf::Buffer& b : g.buffers) bufferBytes += b.data.size();
  for (size_t mi = 0; mi < g.meshes.size(); ++mi) {
    const tinygltf::Mesh& src = g.meshes[mi];
    auto mesh = std::make_shared<Mesh>();
    mesh->name = src.name.empty() ? "Mesh" + std::to_string(mi) : src.name;
    mesh->assetPath = file + "#" + mesh->name;
    std::vector<std::shared_ptr<const Material>> mats;
    // room for every primitive's vertices and corners at once (the counts are checked as they are read)
    size_t vertexRoom = 0, indexRoom = 0;
    // A bad accessor index counts as 0 here, as this is only an estimate; reading positions
    // reports it properly.
    auto count = [&g](int accessor) {
      return accessor >= 0 && static_cast<size_t>(accessor) < g.accessors.size() ? g.accessors[static_cast<size_t>(accessor)].count : 0;
    };
    for (const tinygltf::Primitive& p : src.primitives)
      if (auto pos = p.attributes.find("POSITION"); pos != p.attributes.end()) {
        vertexRoom += count(pos->second);
        // Without indices each vertex is one corner.
        indexRoom += p.indices >= 0 ? count(p.indices) : count(pos->second);
      }
    // a count the file claims is held to what its buffers could hold (3 floats a position, a byte a corner)
    mesh->vertices.reserve(std::min(vertexRoom, bufferBytes / 12));
    // With 1,200 bytes of buffers, at most 100 vertices and 1,200 corners are reserved, whatever
    // counts the accessors state. The lists can still grow past that.
    mesh->indices.reserve(std::min(indexRoom, bufferBytes));
    for (const tinygltf::Primitive& p : src.primitives) {
      std::string what = "mesh " + mesh->name;
      // In tinygltf, -1 stands for a mode that was not set, and glTF's default is triangles.
      if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1) fail(what + ": only triangles are drawn");
      auto pos = p.attributes.find("POSITION");
      if (pos == p.attributes.end()) fail(what + ": a primitive without positions");
      std::vector<float> P = ReadFloats(g, pos->second, 3, fail, "positions");
      // The number of positions sets the vertex count that the other attributes and the indices
      // must agree with.
      size_t n = P.size() / 3;
      std::vector<float> N, T, C;
      if (auto it = p.attributes.find("NORMAL"); it != p.attributes.end()) N = ReadFloats(g, it->second, 3, fail, "normals");
      if (auto it = p.attributes.find("TEXCOORD_0"); it != p.attributes.end()) T = ReadFloats(g, it->second, 2, fail, "uvs");
      if (auto it = p.attributes.find("COLOR_0"); it != p.attributes.end()) {
        C = ReadFloats(g, it->second, 4, fail, "colours");
        // Set for the whole mesh once one primitive has colours; vertices of primitives without
        // them keep the default colour.
        mesh->hasVertexColors = true;
      }
      // An absent attribute is fine, but a shorter one would be read past its end in the loop
      // below.
      if ((!N.empty() && N.size() / 3 != n) || (!T.empty() && T.size() / 2 != n) || (!C.empty() && C.size() / 4 != n))
        fail(what + ": attributes of different lengths");
      // Taken before this primitive's vertices are added. After 24 earlier vertices, a triangle 0,
      // 1, 2 is stored as 24, 26, 25: shifted by the base, with two corners swapped.
      auto base = static_cast<uint32_t>(mesh->vertices.size());
      for (size_t v = 0; v < n; ++v) {
        MeshVertex x;
        // glTF is right-handed with +X on the model's left; the engine is left-handed
        x.position = Vector3(-P[v * 3], P[v * 3 + 1], P[v * 3 + 2]);
        if (!N.empty()) x.normal = Vector3(-N[v * 3], N[v * 3 + 1], N[v * 3 + 2]);
        if (!T.empty()) x.uv = Vector2(T[v * 2], T[v * 2 + 1]);
        if (!C.empty()) x.color = Color(C[v * 4], C[v * 4 + 1], C[v * 4 + 2], C[v * 4 + 3]);
        mesh->vertices.push_back(x);
      }
      std::vector<uint32_t> idx = ReadIndices(g, p.indices, n, fail);
      // The loop below reads three indices at a time and would run past the end of a list that
      // isn't whole triangles.
      if (idx.size() % 3) fail(what + ": a triangle list whose length is not a multiple of 3");
      Mesh::SubMesh sub;
      sub.firstIndex = static_cast<uint32_t>(mesh->indices.size());
      sub.indexCount = static_cast<uint32_t>(idx.size());
      // Each primitive adds exactly one entry to `mats`, the default material if it names none
      // that exists, so this index is also the submesh's own position.
      sub.material = static_cast<int32_t>(mats.size());
      // mirroring turns the winding round: swap two corners of each triangle
      for (size_t t = 0; t < idx.size(); t += 3)
        mesh->indices.insert(mesh->indices.end(), {base + idx[t], base + idx[t + 2], base + idx[t + 1]});
      mesh->subMeshes.push_back(sub);
      if (p.material >= 0 && static_cast<size_t>(p.material) < model->materials.size())
        mats.push_back(model->materials[static_cast<size_t>(p.material)]);
      else
        mats.push_back(DefaultMaterial());
    }
    mesh->ComputeBounds();
    model->meshes.push_back(mesh);
    // Kept in step with `meshes`: entry i lists the materials of mesh i.
    model->meshMaterials.push_back(std::move(mats));
  }

  for (size_t ni = 0; ni < g.nodes.size(); ++ni) {
    const tinygltf::Node& src = g.nodes[ni];
    Model::Node n;
    n.name = src.name.empty() ? "Node" + std::to_string(ni) : src.name;
    // A matrix is refused because nodes keep position, rotation and scale apart, and nothing here
    // splits one up.
    if (src.matrix.size() == 16) fail("node " + n.name + ": give translation, rotation and scale instead of a matrix");
    if (src.translation.size() == 3)
      n.position = Vector3(-static_cast<float>(src.translation[0]), static_cast<float>(src.translation[1]),
                           static_cast<float>(src.translation[2]));
    // glTF stores x, y, z, w while the constructor takes w first. A quarter turn about Y, (0,
    // 0.707, 0, 0.707), becomes the same turn the other way, with y = -0.707.
    if (src.rotation.size() == 4)  // mirrored in X: the rotation's y and z parts change sign
      n.rotation = glm::normalize(Quaternion(static_cast<float>(src.rotation[3]), static_cast<float>(src.rotation[0]),
                                             -static_cast<float>(src.rotation[1]), -static_cast<float>(src.rotation[2])));
    // Scale needs no sign change: mirroring in X and scaling along the axes give the same result
    // in either order.
    if (src.scale.size() == 3)
      n.scale = Vector3(static_cast<float>(src.scale[0]), static_cast<float>(src.scale[1]), static_cast<float>(src.scale[2]));
    if (src.mesh >= 0) {
      if (static_cast<size_t>(src.mesh) >= model->meshes.size()) fail("node " + n.name + " names a mesh that does not exist");
      n.mesh = src.mesh;
    }
    for (int c : src.children) {
      // Checked here so that the walk over the tree below can index nodes without testing again.
      if (c < 0 || static_cast<size_t>(c) >= g.nodes.size()) fail("node " + n.name + " has a child that does not exist");
      n.children.push_back(c);
    }
    model->nodes.push_back(std::move(n));
  }
  // Without a default scene the first one is used. A file with no scenes gives a model with no
  // roots.
  int scene = g.defaultScene >= 0 ? g.defaultScene : 0;
  if (static_cast<size_t>(scene) < g.scenes.size()) {
    for (int r : g.scenes[static_cast<size_t>(scene)].nodes) {
      if (r < 0 || static_cast<size_t>(r) >= g.nodes.size()) fail("the scene names a node that does not exist");
      model->roots.push_back(r);
    }
  }
  // a node reached twice (or from itself) would build an endless tree
  std::vector<int> seen(model->nodes.size(), 0);
  std::vector<int32_t> stack(model->roots.begin(), model->roots.end());
  while (!stack.empty()) {
    int32_t i = stack.back();
    stack.pop_back();
    // The count is 0 on the first visit and 1 on the second, which fails. This catches loops and
    // also a node shared by two parents, and it ends the walk, since no node is expanded twice.
    // Nodes the scene doesn't reach are not looked at.
    if (seen[static_cast<size_t>(i)]++) fail("node " + model->nodes[static_cast<size_t>(i)].name + " is reached twice");
    for (int32_t c : model->nodes[static_cast<size_t>(i)].children) stack.push_back(c);
  }
  model->assetPath = file;
  return model;
}

// Loading only notes texture paths, so a missing picture is found here. It is reported as a
// problem instead of thrown, so one pass lists them all.
void Model::Validate(Validation& v) const {
  for (auto& mat : materials)
    if (!mat->texture.empty() && !v.content().Exists(mat->texture))
      v.Problem("material " + mat->name, "texture " + mat->texture + " does not exist");
}

ENGINE_ASSET(Model);

}  // namespace engine
