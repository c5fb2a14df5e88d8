// Fonts: stb_truetype reads the outlines (TrueType and CFF), metrics for the glyph set at load,
// distance fields baked on first use into a packed atlas.
#include "engine/ui/Font.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include "engine/Picture.h"
#include "engine/Serialize.h"
#include "engine/Validation.h"
#include "engine/ui/ShelfPacker.h"

namespace engine {

// Loading measures each glyph of the chosen character set and reserves its place in the atlas, but
// bakes no pixels. Use then marks a glyph as wanted, the atlas's Prepare bakes the marked ones,
// and ChangedSince hands out the boxes that were added. The per-glyph state and the pending flag
// carry the request between them, and the bake mutex guards the list of baked boxes. Loaded must
// have succeeded before the atlas is asked for, since it creates the data behind it.
ENGINE_ASSET(Font);

// Reads one code point at `i`, which must be inside the string, and moves `i` on by at least one
// byte even for broken input, so loops over a text always end. Malformed bytes give U+FFFD.
char32_t DecodeUtf8(std::string_view s, size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) {
    ++i;
    return c;
  }
  size_t n = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : 0;
  // A stray continuation byte or a sequence cut off by the end of the text costs one byte, and
  // decoding resumes at the next.
  if (n == 0 || i + n >= s.size()) {
    ++i;
    return 0xFFFD;
  }
  // Strips the length bits from the lead byte. For E2 82 AC, n is 2 and the mask 0x0F leaves 2;
  // the loop then makes 0x82 and finally 0x20AC, the euro sign.
  char32_t cp = c & (0x7Fu >> (n + 1));
  for (size_t k = 1; k <= n; ++k) {
    unsigned char cc = static_cast<unsigned char>(s[i + k]);
    if ((cc & 0xC0) != 0x80) {
      i += k;  // resume at the byte that broke the sequence
      return 0xFFFD;
    }
    cp = (cp << 6) | (cc & 0x3Fu);
  }
  i += n + 1;
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
  return cp;
}

// Expects a code point no higher than 0x10FFFF and does not check it. 0xE9 takes the two-byte
// branch: 0xC0 | 3 and 0x80 | 0x29 give C3 A9.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

class FontAtlas final : public UiTexture {
 public:
  ZeroedBytes pixels;  // the pages no glyph is baked into are never touched
  const uint8_t* Pixels() const override { return pixels.get(); }
  void Prepare() const override;
  bool NeedsPreparing() const override;
  bool ChangedSince(size_t& seen, std::vector<Box>& boxes) const override;
  // The font that owns this atlas through its Impl, so the pointer stays good as long as the atlas
  // exists.
  const Font* font = nullptr;
  void Changed() const { Bump(); }
  std::vector<Box> baked;  // each glyph's box with a texel around it, in the order baked
};

struct Font::Impl {
  // stb_truetype reads from this buffer for as long as `info` is used, so it must not be resized
  // or released before then.
  std::vector<uint8_t> data;
  stbtt_fontinfo info;
  float emScale = 0;  // font units to em
  FontAtlas atlas;
  std::unique_ptr<std::atomic<uint8_t>[]> state;  // per glyph: 0 unused, 1 wanted, 2 baked
  std::atomic<bool> pending{false};
  std::mutex bake;
};

// -1 means no glyph, as 0 is a valid index into glyphs_.
Font::Font() { std::fill(std::begin(ascii_), std::end(ascii_), -1); }
Font::~Font() = default;

const Font::Glyph* Font::Find(char32_t cp) const {
  if (cp < 128) return ascii_[cp] >= 0 ? &glyphs_[static_cast<size_t>(ascii_[cp])] : nullptr;
  // The binary search depends on glyphs_ ascending by code point, which Loaded ensures by adding
  // them from a sorted list without duplicates.
  auto it = std::lower_bound(glyphs_.begin(), glyphs_.end(), cp, [](const Glyph& g, char32_t c) { return g.codepoint < c; });
  return it != glyphs_.end() && it->codepoint == cp ? &*it : nullptr;
}

const Font::Glyph* Font::Fallback() const {
  if (const Glyph* q = Find('?')) return q;
  return glyphs_.empty() ? nullptr : &glyphs_.front();
}

float Font::Kerning(const Glyph& a, const Glyph& b) const {
  if (!impl_) return 0.f;
  return static_cast<float>(stbtt_GetGlyphKernAdvance(&impl_->info, a.index, b.index)) * impl_->emScale;
}

float Font::sdfStepsPerEm() const {
  // 128 steps from the edge to `padding` pixels away, at bakeSize pixels per em
  return padding > 0 ? 128.f / static_cast<float>(padding) * static_cast<float>(bakeSize) : 0.f;
}

const UiTexture& Font::atlas() const { return impl_->atlas; }

void Font::Use(const Glyph& g) const {
  if (!impl_) return;
  // The index comes from the address, so `g` must be the element of glyphs_ itself and not a copy.
  size_t i = static_cast<size_t>(&g - glyphs_.data());
  if (i >= glyphs_.size()) return;
  uint8_t expected = 0;
  // Only the first request moves the state from 0 to 1; glyphs already wanted or baked are left
  // alone. The flag is raised after the mark, so a Prepare that sees the flag also finds the
  // glyph.
  if (impl_->state[i].compare_exchange_strong(expected, 1, std::memory_order_acq_rel))
    impl_->pending.store(true, std::memory_order_release);
}

namespace {
// One straight edge in pixels of the glyph's padded box, y downwards.
struct SdfSegment {
  float ax, ay, bx, by;
};

// The signed distance field of one glyph from its outline: curves flattened (TrueType quadratics
// and OpenType cubics alike), inside where the outline winds around a pixel's centre, the
// distance to the nearest edge taken from every segment's neighbourhood. 128 is the edge; each
// step of 128 / pad is one pixel.
void BakeGlyphSdf(const stbtt_fontinfo& info, int glyph, float scale, int pad, int boxX, int boxY, int w, int h,
                  uint8_t* dst, int stride) {
  stbtt_vertex* verts = nullptr;
  int nv = stbtt_GetGlyphShape(&info, glyph, &verts);
  int* lengths = nullptr;
  int contours = 0;
  // The flatness is given in font units, so dividing by the scale allows curves to stray about 0.2
  // of a baked pixel. A blank glyph has no points and ends up with no segments.
  stbtt__point* pts = nv > 0 ? stbtt_FlattenCurves(verts, nv, 0.2f / scale, &lengths, &contours, nullptr) : nullptr;
  std::vector<SdfSegment> segs;
  // outline to the glyph's box: y downwards, the box starting `pad` before the bitmap box
  float ox = static_cast<float>(boxX - pad), oy = static_cast<float>(boxY - pad);
  int start = 0;
  for (int c = 0; c < contours; ++c) {
    int n = lengths[c];
    for (int k = 0; k < n; ++k) {
      const stbtt__point& a = pts[start + k];
      const stbtt__point& b = pts[start + (k + 1) % n];
      SdfSegment sg{a.x * scale - ox, -a.y * scale - oy, b.x * scale - ox, -b.y * scale - oy};
      // A segment of no length would divide by zero when a pixel is projected onto it below.
      if (sg.ax != sg.bx || sg.ay != sg.by) segs.push_back(sg);
    }
    start += n;
  }
  STBTT_free(pts, nullptr);
  STBTT_free(lengths, nullptr);
  stbtt_FreeShape(&info, verts);
  float far = static_cast<float>(pad);
  // Squared distances start at the padding's reach, so pixels no segment comes near end at the
  // extreme values.
  std::vector<float> d2(static_cast<size_t>(w) * static_cast<size_t>(h), far * far);
  for (const SdfSegment& sg : segs) {
    int x0 = std::max(0, static_cast<int>(std::floor(std::min(sg.ax, sg.bx) - far)));
    int x1 = std::min(w - 1, static_cast<int>(std::ceil(std::max(sg.ax, sg.bx) + far)));
    int y0 = std::max(0, static_cast<int>(std::floor(std::min(sg.ay, sg.by) - far)));
    int y1 = std::min(h - 1, static_cast<int>(std::ceil(std::max(sg.ay, sg.by) + far)));
    float dx = sg.bx - sg.ax, dy = sg.by - sg.ay, len2 = dx * dx + dy * dy;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        float px = static_cast<float>(x) + 0.5f - sg.ax, py = static_cast<float>(y) + 0.5f - sg.ay;
        // The nearest point on the segment, as a fraction of its length; clamping keeps it between
        // the two ends.
        float t = std::clamp((px * dx + py * dy) / len2, 0.f, 1.f);
        float ex = px - dx * t, ey = py - dy * t;
        float& cell = d2[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
        cell = std::min(cell, ex * ex + ey * ey);
      }
  }
  std::vector<std::pair<float, int>> crossings;
  float step = 128.f / far;
  for (int y = 0; y < h; ++y) {
    float yc = static_cast<float>(y) + 0.5f;
    crossings.clear();
    for (const SdfSegment& sg : segs) {
      // Counting one end of the span and not the other makes a vertex shared by two edges cross
      // once. Horizontal edges match neither test, which also keeps the division below from
      // dividing by zero.
      bool down = sg.ay <= yc && yc < sg.by, up = sg.by <= yc && yc < sg.ay;
      if (!down && !up) continue;
      float x = sg.ax + (yc - sg.ay) * (sg.bx - sg.ax) / (sg.by - sg.ay);
      crossings.emplace_back(x, down ? 1 : -1);
    }
    std::sort(crossings.begin(), crossings.end());
    size_t next = 0;
    // Sum of the crossings to the left of the pixel's centre. A contour running the opposite way
    // brings it back to zero, which leaves a hole.
    int winding = 0;
    for (int x = 0; x < w; ++x) {
      float xc = static_cast<float>(x) + 0.5f;
      while (next < crossings.size() && crossings[next].first < xc) winding += crossings[next++].second;
      float d = std::sqrt(d2[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)]);
      // With pad 8 a step is 16: two pixels inside gives 160, two outside 96, and eight inside
      // 256, which is clamped to 255.
      float v = 128.f + (winding != 0 ? d : -d) * step;
      dst[static_cast<size_t>(y) * static_cast<size_t>(stride) + static_cast<size_t>(x)] =
          static_cast<uint8_t>(std::clamp(v, 0.f, 255.f));
    }
  }
}
}  // namespace

bool FontAtlas::NeedsPreparing() const { return font->impl_->pending.load(std::memory_order_acquire); }

bool FontAtlas::ChangedSince(size_t& seen, std::vector<Box>& boxes) const {
  std::lock_guard<std::mutex> lock(font->impl_->bake);
  // `seen` is the caller's count of boxes already taken: with 3 seen and 5 baked, the last two are
  // appended and it becomes 5. The minimum covers a count larger than the present list.
  for (size_t i = std::min(seen, baked.size()); i < baked.size(); ++i) boxes.push_back(baked[i]);
  seen = baked.size();
  return true;
}

void FontAtlas::Prepare() const {
  Font::Impl& im = *font->impl_;
  // The flag is lowered before the scan, so a glyph marked while the scan runs raises it again and
  // is picked up by the next call if this one missed it.
  if (!im.pending.exchange(false, std::memory_order_acq_rel)) return;
  std::lock_guard<std::mutex> lock(im.bake);
  float scale = stbtt_ScaleForMappingEmToPixels(&im.info, static_cast<float>(font->bakeSize));
  bool any = false;
  uint8_t* pix = pixels.get();
  auto& boxes = const_cast<FontAtlas*>(this)->baked;
  for (size_t i = 0; i < font->glyphs_.size(); ++i) {
    if (im.state[i].load(std::memory_order_acquire) != 1) continue;
    const Font::Glyph& g = font->glyphs_[i];
    int bx0 = 0, by0 = 0, bx1 = 0, by1 = 0;
    // Uses the same scale as Loaded, so the box matches the width and height reserved for the
    // glyph.
    stbtt_GetGlyphBitmapBox(&im.info, g.index, scale, scale, &bx0, &by0, &bx1, &by1);
    BakeGlyphSdf(im.info, g.index, scale, font->padding, bx0, by0, g.w, g.h,
                 &pix[static_cast<size_t>(g.y) * static_cast<size_t>(width) + static_cast<size_t>(g.x)], width);
    // filtering at the box's edge reads the texel beyond it, which is blank
    const int x0 = std::max(0, g.x - 1), y0 = std::max(0, g.y - 1);
    boxes.push_back({x0, y0, std::min(width, g.x + g.w + 1) - x0, std::min(height, g.y + g.h + 1) - y0});
    // Set once the pixels are written; from then on Use leaves the glyph alone.
    im.state[i].store(2, std::memory_order_release);
    any = true;
  }
  if (any) Changed();
}

namespace {
void AddRange(std::vector<char32_t>& v, char32_t a, char32_t b) {
  for (char32_t c = a; c <= b; ++c) v.push_back(c);
}
void AddText(std::vector<char32_t>& v, const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    char32_t c = DecodeUtf8(s, i);
    // Control characters such as line breaks need no glyph, and U+FFFD here may just stand for
    // broken bytes.
    if (c >= 0x20 && c != 0xFFFD) v.push_back(c);
  }
}
void AddJsonTexts(std::vector<char32_t>& v, const Json& j) {
  if (j.is_string()) AddText(v, j.get<std::string>());
  else if (j.is_array() || j.is_object())
    for (auto& x : j) AddJsonTexts(v, x);
}
}  // namespace

void Font::Loaded(Content& content) {
  if (file.empty()) throw AuthoringError("a font names its \"file\" (a .ttf or .otf in content)");
  if (!content.Exists(file)) throw AuthoringError("font file " + file + " does not exist");
  bakeSize = std::clamp(bakeSize, 8, 256);
  // At least 1, because the distance field divides by the padding.
  padding = std::clamp(padding, 1, 32);
  impl_ = std::make_unique<Impl>();
  impl_->data = content.LoadBytes(file);
  int offset = stbtt_GetFontOffsetForIndex(impl_->data.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&impl_->info, impl_->data.data(), offset))
    throw AuthoringError(file + " is not a font this game can read (TrueType or OpenType)");
  stbtt_fontinfo& info = impl_->info;
  // One over the font's units per em: with 2048 units, an advance of 1024 becomes 0.5 em.
  impl_->emScale = stbtt_ScaleForMappingEmToPixels(&info, 1.f);
  int asc = 0, desc = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
  ascent_ = static_cast<float>(asc) * impl_->emScale;
  descent_ = static_cast<float>(desc) * impl_->emScale;
  lineGap_ = static_cast<float>(gap) * impl_->emScale;

  // the characters wanted: the Latin set always; the locales' and the extra ones must exist
  std::vector<char32_t> base, wanted;
  AddRange(base, 0x20, 0x7E);
  AddRange(base, 0xA0, 0x17F);
  AddRange(base, 0x2010, 0x2027);
  AddRange(base, 0x2030, 0x203A);
  for (char32_t c : {0x20AC, 0x2122, 0x2212, 0x2190, 0x2191, 0x2192, 0x2193, 0xFFFD}) base.push_back(c);
  for (const std::string& f : content.ListFiles("locales", ".json")) AddJsonTexts(wanted, *content.LoadJson(f));
  AddText(wanted, characters);
  std::vector<char32_t> all = base;
  all.insert(all.end(), wanted.begin(), wanted.end());
  std::sort(all.begin(), all.end());
  all.erase(std::unique(all.begin(), all.end()), all.end());
  // Sorted separately because the check for missing glyphs below searches it by halves.
  std::sort(wanted.begin(), wanted.end());
  wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());

  float bakeScale = stbtt_ScaleForMappingEmToPixels(&info, static_cast<float>(bakeSize));
  glyphs_.clear();
  missing_.clear();
  std::vector<ShelfItem> items;
  for (char32_t cp : all) {
    int index = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
    // Index 0 means the font has no such glyph. The space is kept even then, so text can rely on
    // finding it.
    if (index == 0 && cp != 0x20) {
      // Characters of the built-in set that nobody asked for are skipped silently, and so are the
      // two no-break spaces.
      if (std::binary_search(wanted.begin(), wanted.end(), cp) && cp != 0xA0 && cp != 0x202F) missing_.push_back(cp);
      continue;
    }
    Glyph g;
    g.codepoint = cp;
    g.index = index;
    int adv = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&info, index, &adv, &lsb);
    g.advance = static_cast<float>(adv) * impl_->emScale;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&info, index, bakeScale, bakeScale, &x0, &y0, &x1, &y1);
    ShelfItem it;
    // A glyph without an outline, such as a space, reserves no area in the atlas but still keeps
    // its advance.
    if (x1 > x0 && y1 > y0) {
      // the distance field reaches `padding` pixels around the outline; one more pixel of gap
      it.width = x1 - x0 + 2 * padding + 1;
      it.height = y1 - y0 + 2 * padding + 1;
      float inv = 1.f / static_cast<float>(bakeSize);
      // The bitmap box has y downwards and the glyph box y upwards, so the bottom comes from y1.
      // With bakeSize 64, padding 8 and a box from (4, -48) to (40, 0), the corners are (-4, -8) /
      // 64 and (48, 56) / 64.
      g.boxMin = Vector2(static_cast<float>(x0 - padding), static_cast<float>(-(y1 + padding))) * inv;
      g.boxMax = Vector2(static_cast<float>(x1 + padding), static_cast<float>(-(y0 - padding))) * inv;
      g.w = x1 - x0 + 2 * padding;
      g.h = y1 - y0 + 2 * padding;
    }
    // Added in step with glyphs_, as the packed places are read back below by the same index.
    items.push_back(it);
    glyphs_.push_back(g);
  }
  // one page: the atlas grows tall rather than splitting
  int width = ChooseShelfWidth(items, 4096);
  std::vector<int> heights = PackShelves(items, width, 1 << 16);
  FontAtlas& atlas = impl_->atlas;
  atlas.kind = UiTexture::Kind::Sdf;
  atlas.font = this;
  atlas.width = width;
  // as tall as its glyphs (it has no mip chain to halve): a power of two would nearly double what
  // the driver clears and holds for each font
  atlas.height = (std::max(1, heights[0]) + 3) / 4 * 4;
  // The height was rounded up to a multiple of four, so 301 rows become 304. Checked before the
  // pixels are allocated.
  if (atlas.height > 8192) throw AuthoringError(file + ": too many glyphs for one atlas; lower bakeSize");
  atlas.pixels = AllocateZeroed(static_cast<size_t>(atlas.width) * static_cast<size_t>(atlas.height));
  atlas.baked.clear();
  float W = static_cast<float>(atlas.width), H = static_cast<float>(atlas.height);
  for (size_t i = 0; i < glyphs_.size(); ++i) {
    Glyph& g = glyphs_[i];
    g.x = items[i].x;
    g.y = items[i].y;
    // uv0 belongs to boxMin, the lower left corner, and atlas rows run downwards, so it takes the
    // glyph's last row and uv1 its first.
    g.uv0 = Vector2(static_cast<float>(g.x) / W, static_cast<float>(g.y + g.h) / H);
    g.uv1 = Vector2(static_cast<float>(g.x + g.w) / W, static_cast<float>(g.y) / H);
    if (glyphs_[i].codepoint < 128) ascii_[glyphs_[i].codepoint] = static_cast<int>(i);
  }
  impl_->state = std::make_unique<std::atomic<uint8_t>[]>(glyphs_.size());
  // Blank glyphs start as baked, so Use never queues them.
  for (size_t i = 0; i < glyphs_.size(); ++i) impl_->state[i].store(glyphs_[i].w > 0 ? 0 : 2);
}

void Font::Validate(Validation& v) const {
  if (missing_.empty()) return;
  std::string chars;
  // The message gives the full count but shows at most 12 characters: with 30 missing it says 30
  // and lists the first dozen.
  for (size_t i = 0; i < missing_.size() && i < 12; ++i) AppendUtf8(chars, missing_[i]);
  v.Problem("file", file + " has no glyph for " + std::to_string(missing_.size()) +
                        " character(s) of the locales: " + chars);
}

}  // namespace engine
