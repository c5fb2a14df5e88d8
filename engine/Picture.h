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

}  // namespace engine
