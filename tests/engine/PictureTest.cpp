// The screenshot checks: a picture of nearly one colour reads as blank, two pictures that differ
// only by noise or a small spot read as alike.
#include <gtest/gtest.h>

#include "engine/Picture.h"
#include "engine/Random.h"

namespace {

engine::DecodedPicture Flat(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  engine::DecodedPicture p;
  p.width = w;
  p.height = h;
  for (int i = 0; i < w * h; ++i) p.rgba.insert(p.rgba.end(), {r, g, b, 255});
  return p;
}

void Fill(engine::DecodedPicture& p, int x0, int y0, int x1, int y1, uint8_t r, uint8_t g, uint8_t b) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      uint8_t* px = &p.rgba[(static_cast<size_t>(y) * p.width + x) * 4];
      px[0] = r, px[1] = g, px[2] = b;
    }
}

TEST(Picture, OneColourWithNoiseIsBlankAndAPictureWithShapesIsNot) {
  engine::DecodedPicture black = Flat(60, 100, 0, 0, 0);
  EXPECT_DOUBLE_EQ(engine::DominantColourShare(black), 1.0);
  // dithering and compression noise keep a flat picture flat, even across a bin's edge
  engine::DecodedPicture noisy = Flat(60, 100, 128, 64, 200);
  engine::Random rnd(3);
  for (size_t i = 0; i < noisy.rgba.size(); i += 4)
    for (int c = 0; c < 3; ++c) noisy.rgba[i + c] = static_cast<uint8_t>(noisy.rgba[i + c] + rnd.Next(-6, 7));
  EXPECT_GT(engine::DominantColourShare(noisy), 0.95);
  // a sky over a ground with a figure on it
  engine::DecodedPicture scene = Flat(60, 100, 120, 180, 240);
  Fill(scene, 0, 50, 60, 100, 90, 160, 70);
  Fill(scene, 25, 40, 35, 70, 30, 60, 200);
  EXPECT_LT(engine::DominantColourShare(scene), 0.6);
  EXPECT_DOUBLE_EQ(engine::DominantColourShare(engine::DecodedPicture{}), 1.0);
}

TEST(Picture, ChangedShareCountsNoticeablyDifferentPixels) {
  engine::DecodedPicture a = Flat(100, 100, 200, 200, 200);
  engine::DecodedPicture b = a;
  EXPECT_DOUBLE_EQ(engine::ChangedShare(a, b), 0.0);
  Fill(b, 0, 0, 100, 100, 210, 190, 200);  // below what a viewer notices
  EXPECT_DOUBLE_EQ(engine::ChangedShare(a, b), 0.0);
  Fill(b, 0, 0, 10, 20, 20, 20, 20);  // a popup over a fifth of a tenth
  EXPECT_NEAR(engine::ChangedShare(a, b), 0.02, 1e-9);
  EXPECT_DOUBLE_EQ(engine::ChangedShare(a, Flat(100, 99, 200, 200, 200)), 1.0) << "sizes differ";
}

}  // namespace
