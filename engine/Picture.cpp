// The only stb_image of the program. Every picture of the content is a PNG: the other decoders
// would only add to the binary.
#include "engine/Picture.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <new>

// the browser's memory has no pages to leave untouched: calloc there
#if defined(__unix__) && !defined(__EMSCRIPTEN__)
#define CD_MAPPED_PICTURES 1
#include <sys/mman.h>
#endif

#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace engine {

bool DecodePicture(const std::vector<uint8_t>& bytes, DecodedPicture& out, std::string* error) {
  if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX)) {
    if (error) *error = bytes.empty() ? "empty file" : "file too large";
    return false;
  }
  int w = 0, h = 0, n = 0;
  stbi_uc* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n, 4);
  if (!data) {
    if (error) *error = stbi_failure_reason() ? stbi_failure_reason() : "unreadable";
    return false;
  }
  out.width = w;
  out.height = h;
  out.rgba.assign(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  stbi_image_free(data);
  return true;
}

namespace {
// Blocks this big are mapped on their own. calloc would do the same only above the allocator's
// mapping threshold, which the window raises (its heaps keep what was freed); below it, calloc
// on a thread's heap clears the whole block itself, touching every page of a blank atlas.
constexpr size_t kMappedBytes = 256 << 10;
}  // namespace

void FreeBytes::operator()(uint8_t* p) const {
#if defined(CD_MAPPED_PICTURES)
  if (size >= kMappedBytes) {
    munmap(p, size);
    return;
  }
#endif
  std::free(p);
}

ZeroedBytes AllocateZeroed(size_t bytes) {
#if defined(CD_MAPPED_PICTURES)
  if (bytes >= kMappedBytes) {
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    return ZeroedBytes(static_cast<uint8_t*>(p), FreeBytes{bytes});
  }
#endif
  ZeroedBytes block(static_cast<uint8_t*>(std::calloc(std::max<size_t>(bytes, 1), 1)), FreeBytes{bytes});
  if (!block) throw std::bad_alloc();
  return block;
}

bool ReadPictureSize(const std::vector<uint8_t>& bytes, int& width, int& height, std::string* error) {
  if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX)) {
    if (error) *error = bytes.empty() ? "empty file" : "file too large";
    return false;
  }
  int n = 0;
  if (!stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &n)) {
    if (error) *error = stbi_failure_reason() ? stbi_failure_reason() : "unreadable";
    return false;
  }
  return true;
}

namespace {
// sRGB to linear light and back, to 12 bits of linear precision
struct SrgbTables {
  float toLinear[256];
  uint8_t toSrgb[4096];
  SrgbTables() {
    for (int i = 0; i < 256; ++i) {
      const float c = static_cast<float>(i) / 255.f;
      toLinear[i] = c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
    }
    for (int i = 0; i < 4096; ++i) {
      const float l = static_cast<float>(i) / 4095.f;
      const float c = l <= 0.0031308f ? l * 12.92f : 1.055f * std::pow(l, 1.f / 2.4f) - 0.055f;
      toSrgb[i] = static_cast<uint8_t>(std::lround(std::clamp(c, 0.f, 1.f) * 255.f));
    }
  }
};
}  // namespace

void HalvePicture(const uint8_t* above, int w, int h, bool srgb, std::vector<uint8_t>& level) {
  static const SrgbTables tables;
  const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
  level.resize(static_cast<size_t>(nw) * static_cast<size_t>(nh) * 4);
  if (!srgb && w > 1 && h > 1) {
    // every texel has its 2x2 inside the level above: two rows at a time, a loop the compiler
    // vectorises (a page of the interface's atlas is a million texels, halved on the first frame)
    const size_t row = static_cast<size_t>(w) * 4;
    for (int y = 0; y < nh; ++y) {
      const uint8_t* __restrict r0 = above + static_cast<size_t>(2 * y) * row;
      const uint8_t* __restrict r1 = r0 + row;
      uint8_t* __restrict o = level.data() + static_cast<size_t>(y) * static_cast<size_t>(nw) * 4;
      for (size_t x = 0; x < static_cast<size_t>(nw); ++x)
        for (size_t c = 0; c < 4; ++c)
          o[4 * x + c] = static_cast<uint8_t>((r0[8 * x + c] + r0[8 * x + 4 + c] + r1[8 * x + c] + r1[8 * x + 4 + c] + 2u) >> 2);
    }
    return;
  }
  for (int y = 0; y < nh; ++y) {
    const int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
    for (int x = 0; x < nw; ++x) {
      const int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
      const uint8_t* q[4] = {&above[(static_cast<size_t>(y0) * w + x0) * 4], &above[(static_cast<size_t>(y0) * w + x1) * 4],
                             &above[(static_cast<size_t>(y1) * w + x0) * 4], &above[(static_cast<size_t>(y1) * w + x1) * 4]};
      uint8_t* out = &level[(static_cast<size_t>(y) * nw + x) * 4];
      for (int c = 0; c < 4; ++c) {
        if (srgb && c < 3) {
          const float l = (tables.toLinear[q[0][c]] + tables.toLinear[q[1][c]] + tables.toLinear[q[2][c]] +
                           tables.toLinear[q[3][c]]) * 0.25f;
          out[c] = tables.toSrgb[static_cast<int>(l * 4095.f + 0.5f)];
        } else {
          out[c] = static_cast<uint8_t>((q[0][c] + q[1][c] + q[2][c] + q[3][c] + 2) / 4);
        }
      }
    }
  }
}

namespace {
// a difference in one channel a viewer notices (compression and dithering stay below it)
constexpr int kNoticeable = 24;

bool Near(const uint8_t* a, const uint8_t* b) {
  for (int c = 0; c < 3; ++c)
    if (std::abs(static_cast<int>(a[c]) - static_cast<int>(b[c])) > kNoticeable) return false;
  return true;
}
}  // namespace

double DominantColourShare(const DecodedPicture& p) {
  const size_t n = static_cast<size_t>(p.width) * static_cast<size_t>(p.height);
  if (n == 0 || p.rgba.size() < n * 4) return 1.0;
  // the most common colour, to 4 bits a channel, then every pixel near its mean
  std::vector<uint32_t> bins(4096, 0);
  std::vector<uint64_t> sums(4096 * 3, 0);
  for (size_t i = 0; i < n; ++i) {
    const uint8_t* px = &p.rgba[i * 4];
    const size_t bin = (px[0] >> 4) << 8 | (px[1] >> 4) << 4 | (px[2] >> 4);
    ++bins[bin];
    for (int c = 0; c < 3; ++c) sums[bin * 3 + c] += px[c];
  }
  const size_t top = static_cast<size_t>(std::max_element(bins.begin(), bins.end()) - bins.begin());
  uint8_t mean[3];
  for (int c = 0; c < 3; ++c) mean[c] = static_cast<uint8_t>(sums[top * 3 + c] / bins[top]);
  size_t near = 0;
  for (size_t i = 0; i < n; ++i) near += Near(&p.rgba[i * 4], mean);
  return static_cast<double>(near) / static_cast<double>(n);
}

double ChangedShare(const DecodedPicture& a, const DecodedPicture& b) {
  if (a.width != b.width || a.height != b.height) return 1.0;
  const size_t n = static_cast<size_t>(a.width) * static_cast<size_t>(a.height);
  if (n == 0 || a.rgba.size() < n * 4 || b.rgba.size() < n * 4) return 1.0;
  size_t changed = 0;
  for (size_t i = 0; i < n; ++i) changed += !Near(&a.rgba[i * 4], &b.rgba[i * 4]);
  return static_cast<double>(changed) / static_cast<double>(n);
}

}  // namespace engine
