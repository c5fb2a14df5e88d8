// Image geometry: simple, sliced and filled (linear and radial) quads and fans.
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Serialize.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// Turns the rectangle, sprite and fill settings into quads or a triangle fan. OnPopulateMesh gets
// the area from DrawingRect, which may shrink it to the sprite's aspect, then hands it to the fill
// method for the image type. Raycast uses the same area to look up the sprite's alpha under a
// touch. The active sprite, override first, also supplies the texture and the preferred size;
// without one the shapes are drawn in solid colour.
ENGINE_COMPONENT(Image);

namespace {
constexpr EnumName<Image::Type> kImageTypes[] = {
    {Image::Type::Simple, "Simple"}, {Image::Type::Sliced, "Sliced"}, {Image::Type::Filled, "Filled"}};
constexpr EnumName<Image::FillMethod> kFillMethods[] = {
    {Image::FillMethod::Horizontal, "Horizontal"}, {Image::FillMethod::Vertical, "Vertical"},
    {Image::FillMethod::Radial90, "Radial90"},     {Image::FillMethod::Radial180, "Radial180"},
    {Image::FillMethod::Radial360, "Radial360"}};

// Texture coordinates of a point of `r` for a sprite spread over it.
Vector2 UvAt(const Sprite* s, const Rect& r, Vector2 p) {
  // The lower bound on the size avoids dividing by zero for a flat rectangle.
  Vector2 n((p.x - r.x) / std::max(r.width, 1e-6f), (p.y - r.y) / std::max(r.height, 1e-6f));
  Vector2 uv0 = s ? s->uv0 : Vector2(0.f), uv1 = s ? s->uv1 : Vector2(1.f);
  return uv0 + (uv1 - uv0) * n;
}

// Where a ray from `c` (inside or on the edge of r) at `angle` radians leaves r.
Vector2 RayExit(const Rect& r, Vector2 c, float angle) {
  Vector2 d(std::cos(angle), std::sin(angle));
  // The nearest of the sides the ray heads towards is where it leaves. From the centre of a 100 by
  // 100 square at 45 degrees, both the right and top sides give t of about 70.7, which is the
  // corner.
  float t = 1e30f;
  if (d.x > 1e-6f) t = std::min(t, (r.xMax() - c.x) / d.x);
  if (d.x < -1e-6f) t = std::min(t, (r.xMin() - c.x) / d.x);
  if (d.y > 1e-6f) t = std::min(t, (r.yMax() - c.y) / d.y);
  if (d.y < -1e-6f) t = std::min(t, (r.yMin() - c.y) / d.y);
  // No usable side leaves the point at `c`.
  if (!(t < 1e29f)) t = 0.f;
  return c + d * std::max(t, 0.f);
}

constexpr float kDeg = 3.14159265358979f / 180.f;
}  // namespace

ENGINE_NAMED_ENUM_DEFINE(Image::Type, kImageTypes, "image type")
ENGINE_NAMED_ENUM_DEFINE(Image::FillMethod, kFillMethods, "fill method")

void Image::SetFillAmount(float v) { fillAmount_ = std::isfinite(v) ? Clamp01(v) : 0.f; }

const UiTexture* Image::mainTexture() const {
  const Sprite* s = activeSprite();
  return s ? s->texture() : nullptr;
}

float Image::PreferredSize(int axis) const {
  const Sprite* s = activeSprite();
  if (!s) return 0.f;
  // A multiplier of zero or less counts as 1. At 2, a sprite 100 pixels wide prefers 50 units.
  float k = pixelsPerUnitMultiplier > 0.f ? pixelsPerUnitMultiplier : 1.f;
  return s->size()[axis] / k;
}

void Image::SetNativeSize() {
  RectTransform* rt = rectTransform();
  if (!rt || !activeSprite()) return;
  rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, PreferredSize(0));
  rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, PreferredSize(1));
}

Rect Image::DrawingRect() const {
  RectTransform* rt = rectTransform();
  Rect r = rt ? rt->cachedRect() : Rect();
  const Sprite* s = activeSprite();
  // The height checks also protect the two divisions below.
  if (!preserveAspect || !s || type == Type::Sliced || s->size().y <= 0.f || r.height <= 0.f) return r;
  float aspect = s->size().x / s->size().y;
  Vector2 pivot = rt ? rt->pivot() : Vector2(0.5f);
  // The pivot decides where the spare room goes: a square sprite in a 200 by 100 rectangle is
  // drawn 100 wide, and a pivot of 0.5 moves it 50 to the right.
  if (r.width / r.height > aspect) {
    float w = r.height * aspect;
    r.x += (r.width - w) * pivot.x;
    r.width = w;
  } else {
    float h = r.width / aspect;
    r.y += (r.height - h) * pivot.y;
    r.height = h;
  }
  return r;
}

void Image::OnPopulateMesh(VertexHelper& vh) {
  const Sprite* s = activeSprite();
  Rect r = DrawingRect();
  if (r.width <= 0.f || r.height <= 0.f) return;
  Color32 c = ToColor32(color);
  switch (type) {
    case Type::Simple: FillSimple(vh, s, r, c); break;
    case Type::Sliced: FillSliced(vh, s, r, c); break;
    case Type::Filled: FillFilled(vh, s, r, c); break;
  }
}

void Image::FillSimple(VertexHelper& vh, const Sprite* s, Rect r, Color32 c) const {
  vh.AddQuad(r.min(), r.max(), s ? s->uv0 : Vector2(0.f), s ? s->uv1 : Vector2(1.f), c,
             s ? UiShade::Textured : UiShade::Solid);
}

void Image::FillSliced(VertexHelper& vh, const Sprite* s, Rect r, Color32 c) const {
  if (!s || s->border == Vector4(0.f)) return FillSimple(vh, s, r, c);
  float k = pixelsPerUnitMultiplier > 0.f ? pixelsPerUnitMultiplier : 1.f;
  Vector4 b = s->border / k;  // left, bottom, right, top in canvas units
  // borders wider than the rectangle shrink together
  if (b.x + b.z > r.width && b.x + b.z > 0.f) {
    // Borders of 30 and 30 in a width of 40 are scaled by 2/3 to 20 each, which leaves the middle
    // column empty.
    float f = r.width / (b.x + b.z);
    b.x *= f;
    b.z *= f;
  }
  if (b.y + b.w > r.height && b.y + b.w > 0.f) {
    float f = r.height / (b.y + b.w);
    b.y *= f;
    b.w *= f;
  }
  Vector2 size = s->size();
  float xs[4] = {r.xMin(), r.xMin() + b.x, r.xMax() - b.z, r.xMax()};
  float ys[4] = {r.yMin(), r.yMin() + b.y, r.yMax() - b.w, r.yMax()};
  float du = s->uv1.x - s->uv0.x, dv = s->uv1.y - s->uv0.y;
  // Texture cuts use the sprite's own border in pixels, not the scaled `b`, so a shrunken corner
  // still shows its whole picture. A border of 16 on a 64 pixel sprite cuts a quarter of the way
  // across.
  float us[4] = {s->uv0.x, s->uv0.x + du * s->border.x / size.x, s->uv1.x - du * s->border.z / size.x, s->uv1.x};
  float vs[4] = {s->uv0.y, s->uv0.y + dv * s->border.y / size.y, s->uv1.y - dv * s->border.w / size.y, s->uv1.y};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) {
      if (x == 1 && y == 1 && !fillCenter) continue;
      // Drops parts without area, such as the column of a zero border.
      if (xs[x + 1] - xs[x] <= 0.f || ys[y + 1] - ys[y] <= 0.f) continue;
      vh.AddQuad({xs[x], ys[y]}, {xs[x + 1], ys[y + 1]}, {us[x], vs[y]}, {us[x + 1], vs[y + 1]}, c, UiShade::Textured);
    }
}

void Image::FillFilled(VertexHelper& vh, const Sprite* s, Rect r, Color32 c) const {
  float f = fillAmount_;
  if (f <= 0.f) return;
  UiShade shade = s ? UiShade::Textured : UiShade::Solid;
  // Clamped because it indexes the four-entry tables below.
  int origin = std::clamp(static_cast<int>(fillOrigin), 0, 3);
  if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
    Rect part = r;
    if (fillMethod == FillMethod::Horizontal) {
      part.width = r.width * f;
      if (origin == 1) part.x = r.xMax() - part.width;
    } else {
      part.height = r.height * f;
      if (origin == 1) part.y = r.yMax() - part.height;
    }
    // Coordinates are taken relative to the whole `r`, so the fill cuts the picture off instead of
    // squeezing it into the part.
    vh.AddQuad(part.min(), part.max(), UvAt(s, r, part.min()), UvAt(s, r, part.max()), c, shade);
    return;
  }
  // radial: a fan from the centre, corner or edge middle, from a start angle over a sweep
  Vector2 centre = r.center();
  float start = 0.f, range = 360.f;
  bool cw = fillClockwise;
  if (fillMethod == FillMethod::Radial360) {
    static const float starts[4] = {-90.f, 0.f, 90.f, 180.f};  // bottom, right, top, left
    start = starts[origin];
  } else if (fillMethod == FillMethod::Radial180) {
    range = 180.f;
    // edge middles bottom, left, top, right; the half-turn inside the rectangle, from its
    // clockwise or counter-clockwise end
    static const Vector2 at[4] = {{0.5f, 0.f}, {0.f, 0.5f}, {0.5f, 1.f}, {1.f, 0.5f}};
    static const float ccwStart[4] = {0.f, -90.f, 180.f, 90.f};
    centre = r.min() + r.size() * at[origin];
    // Clockwise begins at the other end of the same half-turn: from the bottom edge it runs 180
    // down to 0, counter-clockwise 0 up to 180.
    start = cw ? ccwStart[origin] + 180.f : ccwStart[origin];
  } else {
    range = 90.f;
    static const Vector2 at[4] = {{0.f, 0.f}, {0.f, 1.f}, {1.f, 1.f}, {1.f, 0.f}};
    static const float ccwStart[4] = {0.f, -90.f, 180.f, 90.f};
    centre = r.min() + r.size() * at[origin];
    start = cw ? ccwStart[origin] + 90.f : ccwStart[origin];
  }
  float sweep = range * f * (cw ? -1.f : 1.f);
  // boundary points: the start, the corners passed, the end
  float angles[6];
  int n = 0;
  angles[n++] = start;
  float cornerAngles[4];
  int nc = 0;
  const Vector2 corners[4] = {r.min(), {r.xMin(), r.yMax()}, r.max(), {r.xMax(), r.yMin()}};
  for (const Vector2& k : corners) {
    Vector2 d = k - centre;
    // A radial 90 fan is centred on a corner, which has no direction from itself.
    if (std::abs(d.x) < 1e-4f && std::abs(d.y) < 1e-4f) continue;
    float a = std::atan2(d.y, d.x) / kDeg;
    // into the sweep's range, measured from the start in the sweep's direction
    float rel = cw ? start - a : a - start;
    rel = std::fmod(rel, 360.f);
    if (rel < 0.f) rel += 360.f;
    // The small margin keeps out corners that coincide with the start or end, which would add
    // triangles without area.
    if (rel > 1e-3f && rel < std::abs(sweep) - 1e-3f) cornerAngles[nc++] = rel;
  }
  // The corners were visited in a fixed order, but the fan needs them in the order the sweep
  // passes them.
  for (int i = 1; i < nc; ++i)  // at most four: a plain insertion sort
    for (int j = i; j > 0 && cornerAngles[j] < cornerAngles[j - 1]; --j) std::swap(cornerAngles[j], cornerAngles[j - 1]);
  for (int i = 0; i < nc; ++i) angles[n++] = cw ? start - cornerAngles[i] : start + cornerAngles[i];
  angles[n++] = start + sweep;
  // Read before any vertex is added, since the triangle indices count from the vertices already in
  // the helper.
  int base = vh.currentVertCount();
  vh.AddVert(centre, c, UvAt(s, r, centre), shade);
  for (int i = 0; i < n; ++i) {
    Vector2 p = RayExit(r, centre, angles[i] * kDeg);
    vh.AddVert(p, c, UvAt(s, r, p), shade);
  }
  // Neighbouring boundary points share a triangle with the centre, so `n` points give `n - 1`
  // triangles. Without the corner points, a triangle would cut straight across a corner of the
  // rectangle.
  for (int i = 0; i + 1 < n; ++i) vh.AddTriangle(base, base + 1 + i, base + 2 + i);
}

bool Image::Raycast(Vector2 p) const {
  if (!Graphic::Raycast(p)) return false;
  const Sprite* s = activeSprite();
  // Without a threshold or a sprite there is no alpha to compare, so the base test decides alone.
  if (alphaHitTestMinimumThreshold <= 0.f || !s) return true;
  RectTransform* rt = rectTransform();
  Vector2 local;
  if (!rt || !rt->ScreenPointToLocal(p, local)) return false;
  Rect r = DrawingRect();
  // An empty area has no picture to hit, and its size is a divisor below.
  if (r.width <= 0.f || r.height <= 0.f) return false;
  Vector2 n((local.x - r.x) / r.width, (local.y - r.y) / r.height);
  return s->AlphaAt(n) >= alphaHitTestMinimumThreshold;
}

}  // namespace engine
