// Canvas batching: geometry to the screen, drawing levels, batches per texture.
#include "engine/ui/UiBatcher.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/WidgetGroup.h"

namespace engine {

// Turns the graphics of the canvases into one list of screen vertices, indices and batches. Build
// handles the canvases in order, running Collect and then Emit on each. Collect works out group
// alphas and mask clips, writes the vertices of each graphic that can be seen and keeps an item
// with its texture, index range and bounds. Emit gives the items drawing levels by overlap and
// appends their indices, so that items sharing a texture share a batch where the drawing order
// allows.
UiTexture::~UiTexture() = default;

const std::vector<std::vector<uint8_t>>& UiTexture::Mips() const {
  // Static, so the returned reference stays valid after the call.
  static const std::vector<std::vector<uint8_t>> none;
  return none;
}

Color32 ToColor32(const Color& c) {
  auto b = [](float v) -> uint32_t {
    // Written as a negation so that NaN also becomes 0 and never reaches the cast. A value of 0.5
    // gives 128.
    if (!(v > 0.f)) return 0;
    if (v >= 1.f) return 255;
    return static_cast<uint32_t>(v * 255.f + 0.5f);
  };
  return b(c.x) | (b(c.y) << 8) | (b(c.z) << 16) | (b(c.w) << 24);
}

Color FromColor32(Color32 c) {
  return Color(static_cast<float>(c & 255u) / 255.f, static_cast<float>((c >> 8) & 255u) / 255.f,
               static_cast<float>((c >> 16) & 255u) / 255.f, static_cast<float>((c >> 24) & 255u) / 255.f);
}

namespace {
// Clamps each channel before shifting it back, so a tint above 1 cannot spill into the next
// channel.
Color32 Tinted(Color32 c, const Color& m) {
  auto ch = [&](int shift, float k) -> uint32_t {
    float v = static_cast<float>((c >> shift) & 255u) * k;
    if (!(v > 0.f)) return 0;
    if (v >= 255.f) return 255u << shift;
    return static_cast<uint32_t>(v + 0.5f) << shift;
  };
  return ch(0, m.x) | ch(8, m.y) | ch(16, m.z) | ch(24, m.w);
}
}  // namespace

void UiSystem::Batcher::Build(const std::vector<Canvas*>& canvases, UiDrawList& out, int w, int h) {
  out.Clear();
  out.screenWidth = w;
  out.screenHeight = h;
  for (Canvas* c : canvases) {
    // Items and indices start afresh for each canvas, so overlap is judged within one canvas only,
    // and a later canvas draws over an earlier one. The vertices in out keep growing.
    items.clear();
    indices.clear();
    Collect(*c, out);
    Emit(out);
  }
}

void UiSystem::Batcher::Collect(Canvas& canvas, UiDrawList& out) {
  const auto& elements = canvas.elements();
  const auto& groups = canvas.groups();
  const auto& masks = canvas.masks();
  groupAlpha.resize(groups.size());
  for (size_t i = 0; i < groups.size(); ++i) {
    const WidgetGroup& g = *groups[i].group;
    // Reads the parent's alpha from the same pass, so parents must come before their children in
    // the list. A group at 0.5 inside one at 0.5 gives 0.25, or 0.5 if it ignores its parents.
    float parent = groups[i].parent >= 0 && !g.ignoreParentGroups ? groupAlpha[static_cast<size_t>(groups[i].parent)] : 1.f;
    groupAlpha[i] = Clamp01(g.alpha) * parent;
  }
  clips.resize(masks.size());
  for (size_t i = 0; i < masks.size(); ++i) {
    Rect r = masks[i].mask->ScreenRect();
    if (masks[i].parent >= 0) {
      const Vector4& p = clips[static_cast<size_t>(masks[i].parent)];
      // The parent's clip is already cut by its own parents, so one intersection covers the whole
      // chain; here too parents must come first.
      r = r.Intersect(Rect::MinMax(Vector2(p.x, p.y), Vector2(p.z, p.w)));
    }
    clips[i] = Vector4(r.xMin(), r.yMin(), r.xMax(), r.yMax());
  }
  const Vector4 noClip(-1e9f, -1e9f, 1e9f, 1e9f);
  for (const Canvas::Element& e : elements) {
    Graphic* g = e.graphic;
    float alpha = e.group >= 0 ? groupAlpha[static_cast<size_t>(e.group)] : 1.f;
    Color tint = g->tint();
    tint.w *= alpha;
    if (!(tint.w > 0.f)) continue;  // nothing to see (an invisible group still takes touches)
    vh.Clear();
    g->OnPopulateMesh(vh);
    if (vh.indices.empty()) continue;
    const Vector4& clip = e.mask >= 0 ? clips[static_cast<size_t>(e.mask)] : noClip;
    if (clip.z <= clip.x || clip.w <= clip.y) continue;  // masked away entirely
    const Matrix4& m = g->transform().localToWorldMatrix();
    // The graphic numbers its vertices from 0; base shifts its indices to where they land in the
    // shared list.
    uint32_t base = static_cast<uint32_t>(out.vertices.size());
    Vector2 mn(1e30f), mx(-1e30f);
    for (UiVertex v : vh.verts) {
      Vector2 p(m[0][0] * v.position.x + m[1][0] * v.position.y + m[3][0],
                m[0][1] * v.position.x + m[1][1] * v.position.y + m[3][1]);
      v.position = p;
      v.color = Tinted(v.color, tint);
      // The outline keeps its own colour and takes only the alpha of the tint. An outline of 0 is
      // left as it is.
      if (v.outline) v.outline = Tinted(v.outline, Color(1.f, 1.f, 1.f, tint.w));
      v.clip = clip;
      mn = glm::min(mn, p);
      mx = glm::max(mx, p);
      out.vertices.push_back(v);
    }
    Rect bounds = Rect::MinMax(mn, mx);
    if (e.mask >= 0 && !bounds.Overlaps(Rect::MinMax(Vector2(clip.x, clip.y), Vector2(clip.z, clip.w)))) {
      // Taking the vertices back is enough, as no index or item refers to them yet.
      out.vertices.resize(base);  // wholly outside its mask
      continue;
    }
    // firstIndex points into the batcher's own index list, which Emit copies to the output in
    // drawing order.
    Item item{g->mainTexture(), static_cast<uint32_t>(indices.size()), static_cast<uint32_t>(vh.indices.size()), bounds, 0};
    for (uint32_t i : vh.indices) indices.push_back(base + i);
    items.push_back(item);
  }
}

void UiSystem::Batcher::Emit(UiDrawList& out) {
  // Drawing level: above every earlier graphic it overlaps, one level higher when that one
  // samples another texture. Graphics of one level never overlap across textures, so a level
  // may draw its textures in any order.
  int maxLevel = 0;
  // A panel with texture A is level 0, a label with texture B over it is level 1, and an icon with
  // A over the label is level 2. Another A elsewhere on the canvas stays at level 0 and can share
  // the panel's batch.
  for (size_t i = 0; i < items.size(); ++i) {
    int level = 0;
    Item& it = items[i];
    for (size_t j = 0; j < i; ++j) {
      const Item& o = items[j];
      // This item could raise the level to o.level + 1 at most, so the overlap test is skipped
      // when that gains nothing.
      if (o.level + 1 <= level) continue;
      if (!o.bounds.Overlaps(it.bounds)) continue;
      level = std::max(level, o.level + (o.texture == it.texture ? 0 : 1));
    }
    it.level = level;
    maxLevel = std::max(maxLevel, level);
  }
  // Starts from the last batch of the previous canvas, so this canvas can go on filling it.
  const UiTexture* current = out.batches.empty() ? nullptr : out.batches.back().texture;
  auto emit = [&](const Item& it) {
    // An item without a texture joins whatever batch is open, and a batch without one takes the
    // texture of the first item that has it.
    bool join = !out.batches.empty() &&
                (it.texture == nullptr || out.batches.back().texture == nullptr || it.texture == out.batches.back().texture);
    if (!join) {
      UiBatch b;
      b.texture = it.texture;
      b.firstIndex = static_cast<uint32_t>(out.indices.size());
      out.batches.push_back(b);
    } else if (!out.batches.back().texture) {
      out.batches.back().texture = it.texture;
    }
    out.indices.insert(out.indices.end(), indices.begin() + it.firstIndex, indices.begin() + it.firstIndex + it.indexCount);
    out.batches.back().indexCount += it.indexCount;
    if (it.texture) current = it.texture;
  };
  for (int level = 0; level <= maxLevel; ++level) {
    // this level's textures: the one being drawn first (it joins the open batch), then the others
    // in the order they first appear
    levelTextures.clear();
    for (const Item& it : items)
      if (it.level == level && it.texture && it.texture != current &&
          std::find(levelTextures.begin(), levelTextures.end(), it.texture) == levelTextures.end())
        levelTextures.push_back(it.texture);
    // Untextured items go in this first pass, as they fit the open batch and cost no new one.
    for (const Item& it : items)
      if (it.level == level && (!it.texture || it.texture == current)) emit(it);
    for (const UiTexture* t : levelTextures)
      for (const Item& it : items)
        if (it.level == level && it.texture == t) emit(it);
  }
}

}  // namespace engine
