// The interface's geometry, built headless: vertices in screen pixels, the textures they sample,
// and the batches a renderer draws (one per texture change). Graphics fill a VertexHelper in
// their own rectangle's space; the canvas batcher moves it to the screen.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/Math.h"
#include "engine/ui/Rect.h"

namespace engine {

class RenderTexture;

// Packed RGBA8 colour (straight alpha; the renderer premultiplies).
using Color32 = uint32_t;
Color32 ToColor32(const Color& c);
Color FromColor32(Color32 c);

// How the fragment shader colours a vertex's triangles.
enum class UiShade : uint8_t {
  Textured = 0,  // the texture's premultiplied colour times the vertex colour
  Sdf = 1,       // a signed-distance glyph: coverage from the texture's red channel
  Solid = 2,     // the vertex colour alone; joins a batch of any texture
};

struct UiVertex {
  Vector2 position{0.f};  // pixels, origin bottom-left (graphics fill it in their own space)
  Vector2 uv{0.f};
  Color32 color = 0xFFFFFFFFu;
  Color32 outline = 0;        // glyph outline colour
  uint8_t shade = 0;          // UiShade
  uint8_t weight = 0;         // glyph edge moved outwards (bold), in distance-field steps
  uint8_t outlineWidth = 0;   // in distance-field steps
  uint8_t reserved = 0;
  Vector4 clip{-1e9f, -1e9f, 1e9f, 1e9f};  // screen rectangle outside which nothing shows
};

// A texture the interface draws from: a sprite atlas page or a font's glyph atlas (pixels kept
// in memory), or a render texture a camera draws into.
class UiTexture {
 public:
  enum class Kind : uint8_t { Rgba, Sdf, RenderTarget };
  virtual ~UiTexture();
  Kind kind = Kind::Rgba;
  int width = 0, height = 0;
  const RenderTexture* renderTarget = nullptr;
  // RGBA8 premultiplied (Rgba) or one byte per pixel (Sdf), width × height; null for targets.
  virtual const uint8_t* Pixels() const { return nullptr; }
  // Brings the pixels up to date before an upload (glyphs drawn for the first time are baked,
  // pictures decoded); the revision changes whenever they change. Any thread may call it.
  virtual void Prepare() const {}
  // Whether Prepare has work to do: what a renderer hands to another thread.
  virtual bool NeedsPreparing() const { return false; }
  // The rest of the mip chain made with the pixels (Rgba): level 1 (half the size, rounded down,
  // at least 1) onwards, down to 1x1; empty for a renderer to make.
  virtual const std::vector<std::vector<uint8_t>>& Mips() const;
  // The parts of the pixels that changed, in order, for uploads of those only: the ones after the
  // first `seen` (which becomes the count so far) go into `boxes`. From 0 that is every part that
  // is not blank, and the rest of the texture is never drawn from. False when the texture cannot
  // tell: the whole is uploaded.
  struct Box {
    int x = 0, y = 0, w = 0, h = 0;
  };
  virtual bool ChangedSince(size_t& seen, std::vector<Box>& boxes) const { return false; }
  uint32_t revision() const { return revision_.load(std::memory_order_acquire); }

 protected:
  void Bump() const { revision_.fetch_add(1, std::memory_order_acq_rel); }

 private:
  mutable std::atomic<uint32_t> revision_{1};
};

// Vertices and triangles a graphic fills, in its rectangle's space.
class VertexHelper {
 public:
  void Clear() {
    verts.clear();
    indices.clear();
  }
  int currentVertCount() const { return static_cast<int>(verts.size()); }
  void AddVert(const UiVertex& v) { verts.push_back(v); }
  void AddVert(Vector2 pos, Color32 color, Vector2 uv, UiShade shade) {
    UiVertex v;
    v.position = pos;
    v.color = color;
    v.uv = uv;
    v.shade = static_cast<uint8_t>(shade);
    verts.push_back(v);
  }
  void AddTriangle(int a, int b, int c) {
    indices.push_back(static_cast<uint32_t>(a));
    indices.push_back(static_cast<uint32_t>(b));
    indices.push_back(static_cast<uint32_t>(c));
  }
  // A quad of corners bottom-left, top-left, top-right, bottom-right with matching UVs.
  void AddQuad(Vector2 mn, Vector2 mx, Vector2 uvMin, Vector2 uvMax, Color32 color, UiShade shade) {
    int s = currentVertCount();
    AddVert({mn.x, mn.y}, color, {uvMin.x, uvMin.y}, shade);
    AddVert({mn.x, mx.y}, color, {uvMin.x, uvMax.y}, shade);
    AddVert({mx.x, mx.y}, color, {uvMax.x, uvMax.y}, shade);
    AddVert({mx.x, mn.y}, color, {uvMax.x, uvMin.y}, shade);
    AddTriangle(s, s + 1, s + 2);
    AddTriangle(s + 2, s + 3, s);
  }

  std::vector<UiVertex> verts;
  std::vector<uint32_t> indices;
};

// One draw: a range of indices sampling one texture (null: solid colour only).
struct UiBatch {
  const UiTexture* texture = nullptr;
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
};

// Everything the canvases of a world draw this frame, in drawing order.
struct UiDrawList {
  std::vector<UiVertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<UiBatch> batches;
  int screenWidth = 0, screenHeight = 0;
  void Clear() {
    vertices.clear();
    indices.clear();
    batches.clear();
  }
};

}  // namespace engine
