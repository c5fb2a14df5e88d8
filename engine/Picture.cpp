// The only stb_image of the program. Every picture of the content is a PNG: the other decoders
// would only add to the binary.
#include "engine/Picture.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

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
