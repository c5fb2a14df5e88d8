// GPU copies of shared content: meshes (vertex and index buffers, uploaded on first use), pictures
// (PNG files of the content folder, decoded on first use) and the framebuffers that cameras draw
// into. Everything here needs a current GL context.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>

namespace engine {

class Mesh;
class Content;
class RenderTexture;

struct GpuMesh {
  uint32_t vao = 0, vbo = 0, ibo = 0;
};

// An offscreen picture: a colour texture (and a second one for the sketch effect), with depth.
struct GpuTarget {
  uint32_t fbo = 0;
  uint32_t color = 0;
  uint32_t info = 0;  // second colour attachment, 0 when not asked for
  uint32_t depth = 0;
  int width = 0, height = 0;
};

// Uploads an 8-bit RGBA picture (rows bottom to top, as GL reads them, or top to bottom: the
// chain does not mind) into the bound 2D texture with its whole mipmap chain, each level the mean
// of 2x2 texels of the one above, in linear light when `srgb`. A software renderer's own mipmap
// generation compiles a shader for it on first use, a fifth of a second of the first frame.
void UploadMipmapped(uint32_t internalFormat, int width, int height, const uint8_t* rgba, bool srgb);

class GlResources {
 public:
  GlResources();
  ~GlResources();
  GlResources(const GlResources&) = delete;
  GlResources& operator=(const GlResources&) = delete;

  // Meshes are shared assets that live as long as their content; they are uploaded once.
  const GpuMesh& MeshFor(const Mesh& mesh);
  // A content picture as an sRGB texture with mipmaps; a missing or broken file gives white
  // (logged once).
  uint32_t TextureFor(Content& content, const std::string& path);
  uint32_t WhiteTexture() const { return white_; }

  // Creates, or resizes, a target; `withInfo` adds the second colour attachment.
  static void Resize(GpuTarget& t, int width, int height, bool withInfo);
  static void Release(GpuTarget& t);
  // The target a render texture asset stands for (made on first use).
  GpuTarget& TargetFor(const RenderTexture& texture, bool withInfo);
  // The colour picture of a render texture, for the interface; 0 when it has not been drawn yet.
  uint32_t ColorOf(const RenderTexture& texture) const;

  // Vertex array with nothing bound (full-screen passes draw from gl_VertexID).
  uint32_t EmptyVao() const { return emptyVao_; }

 private:
  std::unordered_map<const Mesh*, GpuMesh> meshes_;
  std::unordered_map<std::string, uint32_t> textures_;
  std::unordered_map<const RenderTexture*, GpuTarget> targets_;
  uint32_t white_ = 0;
  uint32_t emptyVao_ = 0;
};

}  // namespace engine
