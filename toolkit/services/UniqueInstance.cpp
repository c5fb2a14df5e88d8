// Type names for the singleton warning.
#include "toolkit/services/UniqueInstance.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace Nerak::Toolkit {

// Demangles a runtime type name, falling back to the raw name on failure, and turns each "::" into
// one dot: "A::B" becomes "A.B".
std::string FullTypeName(const std::type_info& type) {
  int status = 0;
  // The demangler allocates its result with malloc, hence free as the deleter.
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  std::string full = status == 0 && name ? std::string(name.get()) : std::string(type.name());
  std::string out;
  out.reserve(full.size());
  for (size_t i = 0; i < full.size(); ++i) {
    if (full[i] == ':' && i + 1 < full.size() && full[i + 1] == ':') {
      out += '.';
      ++i;
    } else {
      out += full[i];
    }
  }
  return out;
}

}  // namespace Nerak::Toolkit
