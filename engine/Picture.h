// Decoding of pictures (PNG, and the other formats stb_image reads) into 8-bit RGBA, in one place
// for the interface's atlases and the renderer's textures.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct DecodedPicture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // straight (not premultiplied) alpha, rows top to bottom
};

// False, with the decoder's reason in `error`, when the bytes are not a picture it can read.
bool DecodePicture(const std::vector<uint8_t>& bytes, DecodedPicture& out, std::string* error = nullptr);

// The size of a picture from its header, without decoding it; false as DecodePicture is.
bool ReadPictureSize(const std::vector<uint8_t>& bytes, int& width, int& height, std::string* error = nullptr);

// The next smaller level of a mip chain: max(1, width / 2) x max(1, height / 2) RGBA texels, each
// the mean of the 2x2 above it (an odd last row or column folds into the one beside it). With
// `srgb` the colour is averaged in linear light; alpha, and premultiplied colour, average as they are.
void HalvePicture(const uint8_t* rgba, int width, int height, bool srgb, std::vector<uint8_t>& out);

// A zeroed block of picture bytes straight from the system: the pages of it nothing writes are
// never touched (a big atlas's blank part costs nothing). Throws std::bad_alloc.
struct FreeBytes {
  size_t size = 0;  // as allocated, for giving it back
  void operator()(uint8_t* p) const;
};
using ZeroedBytes = std::unique_ptr<uint8_t, FreeBytes>;
ZeroedBytes AllocateZeroed(size_t bytes);

// Checks of screenshots (alpha is left out of both).
// The share of pixels (0 to 1) near the picture's most common colour: 1 for a picture of one colour.
double DominantColourShare(const DecodedPicture& p);
// The share of pixels (0 to 1) that differ noticeably between two pictures of one size; 1 when
// the sizes differ.
double ChangedShare(const DecodedPicture& a, const DecodedPicture& b);

}  // namespace engine
