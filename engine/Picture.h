// Decoding of pictures (PNG, and the other formats stb_image reads) into 8-bit RGBA, in one place
// for the interface's atlases and the renderer's textures.
#pragma once
#include <cstdint>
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

// Checks of screenshots (alpha is left out of both).
// The share of pixels (0 to 1) near the picture's most common colour: 1 for a picture of one colour.
double DominantColourShare(const DecodedPicture& p);
// The share of pixels (0 to 1) that differ noticeably between two pictures of one size; 1 when
// the sizes differ.
double ChangedShare(const DecodedPicture& a, const DecodedPicture& b);

}  // namespace engine
