// Fuzz target of the content loader: the input is a content file beside a copy of the shipped
// content (so it may name real templates, assets and sounds), loaded as a template and as a
// definition asset. Bad content may only end in an AuthoringError; anything else escaping, or
// any crash, is a fault.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "engine/Content.h"
#include "engine/HeadlessPlatform.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace fs = std::filesystem;

namespace {

const fs::path& Root() {
  static const fs::path root = [] {
    // The folder's name is kept in a plain array: the clean-up runs at exit after this static path
    // has been destroyed (it was registered before the path finished constructing), so it must not
    // read the path itself.
    static char folder[4096];
    const std::string pattern = (fs::temp_directory_path() / "cd-fuzz-content-XXXXXX").string();
    if (pattern.size() >= sizeof folder) std::abort();
    pattern.copy(folder, pattern.size());
    if (!::mkdtemp(folder)) std::abort();
    std::atexit([] { std::error_code ec; fs::remove_all(folder, ec); });
    fs::path r = folder;
    const char* src = std::getenv("CD_SOURCE_DIR");
    fs::copy(fs::path(src ? src : CD_SOURCE_DIR) / "content", r, fs::copy_options::recursive);
    fs::create_directories(r / "data");
    return r;
  }();
  return root;
}

void Put(const fs::path& file, const uint8_t* data, size_t size) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::CurrentLogger().console = false;
  Root();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Put(Root() / "templates/fuzz.json", data, size);
  Put(Root() / "fuzz.json", data, size);
  // a fresh content cache and world for every input: nothing of one input survives into the next
  auto content = std::make_shared<engine::Content>(Root());
  engine::HeadlessOptions options;
  options.dataFolder = Root() / "data";
  engine::World world(std::make_unique<engine::HeadlessPlatform>(options), content);
  world.logger().console = false;
  engine::World::Scope scope(world);
  try {
    if (engine::GameObject* root = world.templates().Load("templates/fuzz.json")) world.CloneDetached(*root);
  } catch (const engine::AuthoringError&) {
  }
  try {
    content->LoadAsset("fuzz.json", nullptr);
  } catch (const engine::AuthoringError&) {
  }
  return 0;
}
