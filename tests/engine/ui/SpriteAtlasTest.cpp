// Sprite atlases pack their pictures by size at load and decode a page the first time it is
// wanted: premultiplied, edges repeated into the padding, with its mip chain; a picture whose
// data cannot be decoded stays blank and check-content names it.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/Content.h"
#include "engine/Picture.h"
#include "engine/Validation.h"
#include "engine/ui/Sprite.h"

using namespace engine;

namespace {

std::vector<uint8_t> ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::filesystem::path& p, const std::vector<uint8_t>& bytes) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

struct Recorder final : Validation {
  std::vector<std::string> reports;
  void Report(const std::string&, const std::string&, const std::string& what) override { reports.push_back(what); }
  GameObject* Template(const std::string&) override { return nullptr; }
  Content& content() override { throw AuthoringError("no content here"); }
  const std::vector<std::pair<std::string, const Asset*>>& AllAssets() override { return none; }
  std::vector<std::pair<std::string, const Asset*>> none;
};

TEST(SpriteAtlas, PagesDecodeWhenFirstWantedAndBlankWhatCannotBeDecoded) {
  std::string pattern = (std::filesystem::temp_directory_path() / "cd-atlas-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path root = pattern;
  const std::vector<uint8_t> dot = ReadFile(std::filesystem::path(CD_SOURCE_DIR) / "tests/engine/data/ui/dot.png");
  ASSERT_GT(dot.size(), 41u);
  WriteFile(root / "ui/dot.png", dot);
  // a sound header over data that is not: the size reads, the pixels do not
  std::vector<uint8_t> broken = dot;
  std::fill(broken.begin() + 41, broken.end() - 12, uint8_t{0xFF});
  WriteFile(root / "ui/broken.png", broken);
  const std::string json = R"({"type": "SpriteAtlas", "padding": 2, "sprites": [
      {"name": "dot", "file": "ui/dot.png"}, {"name": "broken", "file": "ui/broken.png"}]})";
  WriteFile(root / "atlas.json", std::vector<uint8_t>(json.begin(), json.end()));

  Content content(root);
  auto atlas = content.LoadAsset<SpriteAtlas>("atlas.json");
  const Sprite* s = atlas->Find("dot");
  const Sprite* b = atlas->Find("broken");
  ASSERT_TRUE(s && b);
  EXPECT_EQ(b->size(), Vector2(4.f, 4.f)) << "packed by the size its header gives";
  const UiTexture* page = s->texture();
  ASSERT_EQ(page, b->texture());
  EXPECT_TRUE(page->NeedsPreparing());
  const uint8_t* px = page->Pixels();
  EXPECT_FALSE(page->NeedsPreparing());

  DecodedPicture want;
  ASSERT_TRUE(DecodePicture(dot, want));
  auto at = [&](float x, float y) { return &px[(static_cast<size_t>(y) * static_cast<size_t>(page->width) + static_cast<size_t>(x)) * 4]; };
  for (int y = -2; y < 6; ++y)
    for (int x = -2; x < 6; ++x) {
      const uint8_t* w = &want.rgba[(static_cast<size_t>(std::clamp(y, 0, 3)) * 4 + static_cast<size_t>(std::clamp(x, 0, 3))) * 4];
      const uint8_t* got = at(s->pixels.x + static_cast<float>(x), s->pixels.y + static_cast<float>(y));
      for (int c = 0; c < 3; ++c) EXPECT_EQ(got[c], (w[c] * w[3] + 127) / 255) << x << "," << y << " channel " << c;
      EXPECT_EQ(got[3], w[3]) << x << "," << y;
    }
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(at(b->pixels.x + static_cast<float>(x), b->pixels.y + static_cast<float>(y))[3], 0);

  // the chain goes down to one texel, each level made from the one above
  const auto& mips = page->Mips();
  ASSERT_FALSE(mips.empty());
  std::vector<uint8_t> half;
  HalvePicture(px, page->width, page->height, false, half);
  EXPECT_EQ(mips.front(), half);
  EXPECT_EQ(mips.back().size(), 4u);
  EXPECT_EQ(mips.size(), static_cast<size_t>(std::log2(std::max(page->width, page->height))));

  Recorder r;
  atlas->Validate(r);
  ASSERT_EQ(r.reports.size(), 1u);
  EXPECT_NE(r.reports[0].find("ui/broken.png"), std::string::npos) << r.reports[0];

  // a build without a thread for it decodes in idle frames: one asset with work per call
  Content idle(root);
  const UiTexture* fresh = idle.LoadAsset<SpriteAtlas>("atlas.json")->Find("dot")->texture();
  ASSERT_TRUE(fresh->NeedsPreparing());
  EXPECT_TRUE(idle.PrefetchNext());
  EXPECT_FALSE(fresh->NeedsPreparing());
  EXPECT_FALSE(idle.PrefetchNext()) << "nothing left to do";
  std::filesystem::remove_all(root);
}

}  // namespace
