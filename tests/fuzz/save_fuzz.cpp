// Fuzz target of the save-file reader: any text is either refused with a reason or read as a
// record that writes back to a text which reads as the same record.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "engine/Log.h"
#include "game/core/SavedData.h"
#include "toolkit/data/DataSerialize.h"

using Nerak::Toolkit::PersitantDataUtils;

namespace {

std::string Text(const SavedData& d) {
  return engine::ToJson(d).dump(-1, ' ', false, engine::Json::error_handler_t::replace);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::CurrentLogger().console = false;  // the reader's warnings are expected here
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::optional<SavedData> read;
  std::string error;
  if (!PersitantDataUtils::Deserialize(text, "save.json", read, error)) {
    if (error.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  const std::string written = Text(*read);
  std::optional<SavedData> again;
  if (!PersitantDataUtils::Deserialize(written, "save.json", again, error)) std::abort();
  if (Text(*again) != written) std::abort();
  return 0;
}
