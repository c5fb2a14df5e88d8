// Sprite atlases: PNG pictures packed into pages by their sizes at load; each page decodes its
// pictures with stb_image when first wanted, premultiplied, their edges repeated into the padding.
#include "engine/ui/Sprite.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <mutex>

#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include "engine/Picture.h"

#include "engine/Serialize.h"
#include "engine/Validation.h"
#include "engine/ui/ShelfPacker.h"

namespace engine {

// Turns the PNG files an atlas lists into texture pages, and sprite references into handles on the
// packed pictures. Loaded reads each file's bytes and size, lets the shelf packer choose the
// places, then builds the pages and the Sprite records from the same indices, leaving the pixels
// undecoded. A page decodes itself once, when its pixels, mips or broken list are first asked for,
// or when Prefetch reaches it. LoadSprite splits "atlas.json#name", loads the atlas through
// Content and returns a handle into it, which the field traits read and write as that same text.
ENGINE_ASSET(SpriteAtlas);

// A page keeps its pictures' files and where they go; it decodes them, premultiplies them, puts
// them in place and makes its mip chain the first time it is wanted (drawn, hit-tested, or read
// ahead after the first frame), once, on whichever thread asks first. What the menu does not show
// is then never decoded during the start.
class SpriteAtlas::PageTexture final : public UiTexture {
 public:
  struct Placed {
    std::string file;
    // The encoded file, released once its picture is in the page.
    std::vector<uint8_t> png;
    int x = 0, y = 0, width = 0, height = 0;  // the picture's place, inside the padding
  };
  // Filled, along with pad, width and height, before anything asks for pixels: Decode runs once,
  // so a picture added later would never be drawn.
  std::vector<Placed> placed;
  int pad = 0;

  const uint8_t* Pixels() const override {
    Decode();
    return pixels_.get();
  }
  void Prepare() const override { Decode(); }
  // The acquire pairs with the release at the end of Decode, so a thread that reads false here
  // also sees the finished pixels and mips.
  bool NeedsPreparing() const override { return !decoded_.load(std::memory_order_acquire); }
  const std::vector<std::vector<uint8_t>>& Mips() const override {
    Decode();
    return mips_;
  }
  // the pictures that could not be decoded (left blank), each with the decoder's reason
  const std::vector<std::string>& Broken() const {
    Decode();
    return broken_;
  }

 private:
  void Decode() const {
    // Threads that ask while another is decoding wait here until the page is complete.
    std::call_once(once_, [this] {
      // Zeroed, so that gaps between pictures and the places of broken ones stay fully
      // transparent.
      pixels_ = AllocateZeroed(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
      for (Placed& p : const_cast<std::vector<Placed>&>(placed)) {
        DecodedPicture d;
        std::string why;
        // The size must still match the one packed at load, since Place copies by the packed width
        // and height and another size would not fit its slot.
        if (!DecodePicture(p.png, d, &why) || d.width != p.width || d.height != p.height) {
          broken_.push_back(p.file + ": " + (why.empty() ? "its size changed" : why));
          continue;
        }
        Place(p, d.rgba);
        // Swapping with an empty vector gives the memory back, where clear() would keep the
        // capacity.
        std::vector<uint8_t>().swap(p.png);
      }
      mips_.clear();
      std::vector<uint8_t> level;
      const uint8_t* from = pixels_.get();
      // Each level is made from the one before, down to 1x1, with a side that reaches 1 staying
      // there: 256x64 gives 128x32, 64x16 and so on to 4x1, 2x1, 1x1.
      for (int w = width, h = height; w > 1 || h > 1; w = std::max(1, w / 2), h = std::max(1, h / 2)) {
        HalvePicture(from, w, h, false, level);
        mips_.push_back(std::move(level));
        // Points into the level's own buffer, which stays put when mips_ grows and moves its
        // vectors.
        from = mips_.back().data();
      }
      // Stored last, after everything the flag vouches for is written.
      decoded_.store(true, std::memory_order_release);
    });
  }
  // premultiplied, its edges repeated `pad` pixels outwards
  void Place(const Placed& p, std::vector<uint8_t>& rgba) const {
    for (size_t i = 0; i < rgba.size(); i += 4) {
      const unsigned a = rgba[i + 3];
      // Adding 127 rounds to nearest: 101 at alpha 128 is 12928, and 13055 / 255 gives 51 where
      // plain division would give 50.
      for (size_t c = 0; c < 3; ++c) rgba[i + c] = static_cast<uint8_t>((rgba[i + c] * a + 127) / 255);
    }
    // a row at a time: its first and last pixels repeated into the padding at either side
    const size_t row = static_cast<size_t>(p.width) * 4;
    // Rows above and below the picture are clamped to its first and last row, which also fills the
    // corners. Starting at -pad stays inside the page because p.y already includes the padding:
    // with pad 2, a picture packed at 0 has p.y 2 and its first row lands on 0.
    for (int y = -pad; y < p.height + pad; ++y) {
      const uint8_t* from = &rgba[static_cast<size_t>(std::clamp(y, 0, p.height - 1)) * row];
      uint8_t* to = pixels_.get() + (static_cast<size_t>(p.y + y) * static_cast<size_t>(width) + static_cast<size_t>(p.x)) * 4;
      for (int x = 1; x <= pad; ++x) {
        std::memcpy(to - static_cast<size_t>(x) * 4, from, 4);
        std::memcpy(to + row + static_cast<size_t>(x - 1) * 4, from + row - 4, 4);
      }
      std::memcpy(to, from, row);
    }
  }
  // Mutable because the const accessors fill all of these on first use.
  mutable std::once_flag once_;
  mutable std::atomic<bool> decoded_{false};
  mutable ZeroedBytes pixels_;
  mutable std::vector<std::vector<uint8_t>> mips_;
  mutable std::vector<std::string> broken_;
};

SpriteAtlas::SpriteAtlas() = default;
SpriteAtlas::~SpriteAtlas() = default;

// Null for an index out of range, which callers must expect.
const UiTexture* SpriteAtlas::Page(int i) const {
  return i >= 0 && static_cast<size_t>(i) < pages_.size() ? pages_[static_cast<size_t>(i)].get() : nullptr;
}

const UiTexture* Sprite::texture() const { return atlas ? atlas->Page(page) : nullptr; }

// Reads one pixel of the page, decoding the page first if need be. Without a texture or an area it
// answers 1, so such a sprite counts as opaque.
float Sprite::AlphaAt(Vector2 n) const {
  const UiTexture* t = texture();
  if (!t || !t->Pixels() || pixels.width <= 0 || pixels.height <= 0) return 1.f;
  int x = static_cast<int>(pixels.x + Clamp01(n.x) * (pixels.width - 1));
  // The point counts up from the bottom while page rows count down from the top, hence the flip:
  // for a picture at y 2 and 48 high, 0 reads row 49 and 1 reads row 2.
  int y = static_cast<int>(pixels.y + (1.f - Clamp01(n.y)) * (pixels.height - 1));
  x = std::clamp(x, 0, t->width - 1);
  y = std::clamp(y, 0, t->height - 1);
  return static_cast<float>(t->Pixels()[(static_cast<size_t>(y) * static_cast<size_t>(t->width) + static_cast<size_t>(x)) * 4 + 3]) / 255.f;
}

// The pointer goes into packed_, so it lasts only as long as the atlas and until Loaded runs
// again.
const Sprite* SpriteAtlas::Find(std::string_view name) const {
  for (auto& s : packed_)
    if (s.name == name) return &s;
  return nullptr;
}

// One file may be packed twice under different names; the first wins, and pictures from folders
// come before listed ones.
const Sprite* SpriteAtlas::FindByFile(std::string_view file) const {
  for (auto& s : packed_)
    if (s.file == file) return &s;
  return nullptr;
}

namespace {
struct Picture {
  std::string name, file;
  Vector4 border{0.f};
  int width = 0, height = 0;
  std::vector<uint8_t> png;  // decoded with its page
};

// Checks what can be known without decoding, so that a bad file or border stops the load with the
// sprite's name in the message.
Picture ReadPicture(Content& content, const std::string& name, const std::string& file, Vector4 border) {
  if (!content.Exists(file)) throw AuthoringError("sprite \"" + name + "\": " + file + " does not exist");
  Picture p;
  p.png = content.LoadBytes(file);
  int w = 0, h = 0;
  if (!ReadPictureSize(p.png, w, h))
    throw AuthoringError("sprite \"" + name + "\": " + file + " is not a PNG picture this game can read");
  p.name = name;
  p.file = file;
  p.border = border;
  p.width = w;
  p.height = h;
  // Left and right borders share the width, bottom and top the height. They may meet but not
  // overlap: 48 + 48 fits a picture 96 wide.
  if (border.x < 0 || border.y < 0 || border.z < 0 || border.w < 0 || border.x + border.z > static_cast<float>(w) ||
      border.y + border.w > static_cast<float>(h))
    throw AuthoringError("sprite \"" + name + "\": its border does not fit its " + std::to_string(w) + "x" +
                         std::to_string(h) + " picture");
  return p;
}
}  // namespace

void SpriteAtlas::Loaded(Content& content) {
  std::vector<Picture> pictures;
  // Names must be unique across folders and listed sprites together, so "a/x.png" and "b/x.png"
  // taken from two folders clash as "x".
  auto add = [&](Picture p) {
    for (auto& q : pictures)
      if (q.name == p.name) throw AuthoringError("two sprites are named \"" + p.name + "\"");
    pictures.push_back(std::move(p));
  };
  for (const std::string& folder : folders)
    for (const std::string& f : content.ListFiles(folder, ".png"))
      add(ReadPicture(content, std::filesystem::path(f).stem().string(), f, Vector4(0.f)));
  for (const Entry& e : sprites) {
    if (e.name.empty()) throw AuthoringError("a sprite needs a name");
    add(ReadPicture(content, e.name, e.file, e.border));
  }
  int pad = std::clamp(padding, 0, 16);
  int maxSize = std::clamp(pageSize, 64, 4096);
  std::vector<ShelfItem> items(pictures.size());
  for (size_t i = 0; i < pictures.size(); ++i) {
    // Padding goes on both sides, so with pad 2 a picture 60 wide takes 64, and it is this padded
    // size that must fit the page.
    items[i].width = pictures[i].width + 2 * pad;
    items[i].height = pictures[i].height + 2 * pad;
    if (items[i].width > maxSize || items[i].height > maxSize)
      throw AuthoringError("sprite \"" + pictures[i].name + "\" is larger than the atlas page (" + std::to_string(maxSize) + ")");
  }
  // Works on a copy of the items; the places used below come from the PackShelves call that
  // follows.
  int width = ChooseShelfWidth(items, maxSize);
  std::vector<int> heights = PackShelves(items, width, maxSize);
  pages_.clear();
  for (int h : heights) {
    auto page = std::make_unique<PageTexture>();
    page->kind = UiTexture::Kind::Rgba;
    page->width = width;
    // as tall as its pictures, to a whole number of 64 rows: the mip levels a screen samples
    // halve exactly, and the blank rows a power of two would add are never decoded, halved,
    // uploaded or cleared by the driver
    page->height = std::min(maxSize, (std::max(h, 1) + 63) / 64 * 64);
    page->pad = pad;
    pages_.push_back(std::move(page));
  }
  packed_.clear();
  packed_.reserve(pictures.size());
  for (size_t i = 0; i < pictures.size(); ++i) {
    Picture& p = pictures[i];
    PageTexture& page = *pages_[static_cast<size_t>(items[i].page)];
    // From the padded slot's corner to the picture's own corner.
    int ox = items[i].x + pad, oy = items[i].y + pad;
    // Moves the bytes out, so p.png is empty from here on while the sizes and names remain usable.
    page.placed.push_back({p.file, std::move(p.png), ox, oy, p.width, p.height});
    Sprite s;
    s.name = p.name;
    s.file = p.file;
    s.atlas = this;
    s.page = items[i].page;
    s.pixels = Rect(static_cast<float>(ox), static_cast<float>(oy), static_cast<float>(p.width), static_cast<float>(p.height));
    float W = static_cast<float>(page.width), H = static_cast<float>(page.height);
    // v grows downwards with the rows, so the bottom-left corner has the larger v: a 48x48 picture
    // at (2, 2) on a 256x64 page gets uv0 (2/256, 50/64) and uv1 (50/256, 2/64).
    s.uv0 = Vector2(static_cast<float>(ox) / W, static_cast<float>(oy + p.height) / H);
    s.uv1 = Vector2(static_cast<float>(ox + p.width) / W, static_cast<float>(oy) / H);
    s.border = p.border;
    packed_.push_back(std::move(s));
  }
}

// True if this call found a page still to decode, false once all were ready.
bool SpriteAtlas::Prefetch() const {
  bool work = false;
  for (const auto& page : pages_)
    if (page->NeedsPreparing()) {
      page->Prepare();
      work = true;
    }
  return work;
}

// Asking for Broken decodes each page, so this costs a full decode of the atlas.
void SpriteAtlas::Validate(Validation& v) const {
  for (const auto& page : pages_)
    for (const std::string& broken : page->Broken()) v.Problem(broken + " cannot be decoded");
}

SpriteRef LoadSprite(Content& content, std::string_view reference) {
  auto hash = reference.find('#');
  // Both halves must be present: "#card" and "ui.json#" are refused. The first '#' splits, so a
  // name may itself contain one.
  if (hash == std::string_view::npos || hash == 0 || hash + 1 == reference.size())
    throw AuthoringError("a sprite is written \"atlas.json#name\", not \"" + std::string(reference) + "\"");
  std::string file(reference.substr(0, hash)), name(reference.substr(hash + 1));
  std::shared_ptr<const SpriteAtlas> atlas;
  try {
    atlas = content.LoadAsset<SpriteAtlas>(file);
  } catch (const AuthoringError& e) {
    // A missing file is the reference's fault and passes on unchanged; an existing atlas that
    // fails to load is wrapped with its cause, which Read uses to tell the two apart.
    if (!content.Exists(file)) throw;
    throw AuthoringError(e.what(), e);  // the atlas's own fault, whoever names it
  }
  const Sprite* s = atlas->Find(name);
  if (!s) {
    std::string known;
    for (auto& x : atlas->all()) known += (known.empty() ? "" : ", ") + x.name;
    throw AuthoringError("the atlas " + file + " has no sprite \"" + name + "\" (sprites: " + known + ")");
  }
  // The aliasing constructor: the handle points at the sprite but counts as an owner of the atlas,
  // so the sprite's raw atlas pointer stays valid while the handle lives.
  return SpriteRef(atlas, s);  // shares the atlas's ownership
}

void FieldTraits<SpriteRef, void>::Read(SpriteRef& d, const Json& j, ReadContext& ctx) {
  if (j.is_null()) {
    d.reset();
    return;
  }
  if (!j.is_string()) ctx.Fail("expected a sprite \"atlas.json#name\" or null, found " + JsonKind(j));
  if (!ctx.content) ctx.Fail("a sprite cannot be used here");
  std::string reference = j.get<std::string>();
  try {
    d = LoadSprite(*ctx.content, reference);
  } catch (const AuthoringError& e) {
    // Reports the failure against the atlas file, the part before '#', rather than against this
    // field alone.
    if (e.hasCause()) ctx.FailUsing(reference.substr(0, reference.find('#')), e.what(), e);
    ctx.Fail(e.what());
  }
}

// Gives back the text Read accepts, or null where there is no sprite or no atlas to name.
void FieldTraits<SpriteRef, void>::Write(const SpriteRef& s, Json& j, const WriteContext&) {
  if (!s || !s->atlas) {
    j = nullptr;
    return;
  }
  j = s->atlas->assetPath + "#" + s->name;
}

}  // namespace engine
