// Fuzz target of the preferences reader: any text is either refused with a reason or read as
// entries that write back to a text which reads as the same entries.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "engine/Log.h"
#include "engine/Platform.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::CurrentLogger().console = false;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::pair<std::string, std::string>> entries, again;
  std::string error;
  if (!engine::Preferences::Parse(text, entries, error)) {
    if (error.empty()) std::abort();
    return 0;
  }
  const std::string written = engine::Preferences::Serialize(entries);
  if (!engine::Preferences::Parse(written, again, error)) std::abort();
  if (engine::Preferences::Serialize(again) != written) std::abort();
  return 0;
}
