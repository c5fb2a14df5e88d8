// The screenshot checks: a picture of nearly one colour reads as blank, two pictures that differ
// only by noise or a small spot read as alike.
#include <gtest/gtest.h>

#include <algorithm>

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

// A mip level: half the size (at least 1), each texel the mean of the 2x2 above; colour in
// linear light for sRGB pictures, alpha always as it is.
TEST(Picture, HalvingKeepsAtLeastOneTexelAndAveragesColourInLinearLight) {
  struct Case {
    int w, h, nw, nh;
  };
  engine::Random rnd(5);
  for (Case c : {Case{1, 1, 1, 1}, Case{3, 1, 1, 1}, Case{5, 4, 2, 2}, Case{1, 6, 1, 3}, Case{6, 7, 3, 3}, Case{4, 2, 2, 1}}) {
    engine::DecodedPicture p = Flat(c.w, c.h, 9, 9, 9);
    for (uint8_t& v : p.rgba) v = static_cast<uint8_t>(rnd.Next(0, 256));
    std::vector<uint8_t> out;
    engine::HalvePicture(p.rgba.data(), c.w, c.h, false, out);
    ASSERT_EQ(out.size(), static_cast<size_t>(c.nw * c.nh * 4)) << c.w << "x" << c.h;
    // each channel the rounded mean of the 2x2 from (2x, 2y), a side of one texel taken twice
    for (int y = 0; y < c.nh; ++y)
      for (int x = 0; x < c.nw; ++x)
        for (int k = 0; k < 4; ++k) {
          auto at = [&](int u, int v) { return p.rgba[(static_cast<size_t>(std::min(v, c.h - 1)) * c.w + std::min(u, c.w - 1)) * 4 + k]; };
          const int mean = (at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) + at(2 * x + 1, 2 * y + 1) + 2) / 4;
          ASSERT_EQ(out[(static_cast<size_t>(y) * c.nw + x) * 4 + k], mean) << c.w << "x" << c.h << " at " << x << "," << y;
        }
  }
  // black and white side by side, half see-through: sRGB mid-grey is 188, a plain mean 128
  engine::DecodedPicture p = Flat(2, 1, 0, 0, 0);
  Fill(p, 1, 0, 2, 1, 255, 255, 255);
  p.rgba[3] = 0;
  std::vector<uint8_t> srgb, plain;
  engine::HalvePicture(p.rgba.data(), 2, 1, true, srgb);
  engine::HalvePicture(p.rgba.data(), 2, 1, false, plain);
  EXPECT_EQ(srgb, (std::vector<uint8_t>{188, 188, 188, 128}));
  EXPECT_EQ(plain, (std::vector<uint8_t>{128, 128, 128, 128}));
}

}  // namespace
