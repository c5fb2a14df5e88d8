// Nearest names by edit distance, and readable compiler names.
#include "engine/Names.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>

#if __has_include(<cxxabi.h>)
#include <cxxabi.h>
// Finds the known names closest to a mistyped one, words them as a suggestion, and shortens
// compiler type names for messages. NearestNames ranks candidates using Lower and EditDistance,
// Suggest turns the ranking into a phrase, and DidYouMean and DidYouMeanAmong wrap that phrase for
// the end of a message. Where cxxabi.h is absent this macro stays undefined, and CompilerTypeName
// works on the raw name.
#define ENGINE_HAS_DEMANGLE 1
#endif

namespace engine {

namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  // std::tolower is undefined for negative char values, hence the cast to unsigned char.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Edits (insert, delete, replace, swap of neighbours) from a to b.
size_t EditDistance(const std::string& a, const std::string& b) {
  const size_t n = a.size(), m = b.size();
  // Three rows replace the full table; prev2 is kept because a swap looks two rows back.
  std::vector<size_t> prev2(m + 1), prev(m + 1), cur(m + 1);
  for (size_t j = 0; j <= m; ++j) prev[j] = j;
  for (size_t i = 1; i <= n; ++i) {
    cur[0] = i;
    for (size_t j = 1; j <= m; ++j) {
      size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + cost});
      // Swapped neighbours cost one edit instead of two: "pikcup" is 1 away from "pickup".
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) cur[j] = std::min(cur[j], prev2[j - 2] + 1);
    }
    std::swap(prev2, prev);
    // The finished row ends up in prev, so the return is also right when a is empty and the loop
    // never runs.
    std::swap(prev, cur);
  }
  return prev[m];
}

}  // namespace

std::vector<std::string> NearestNames(std::string_view wanted, const std::vector<std::string>& known, size_t most) {
  std::string w = Lower(wanted);
  if (w.empty()) return {};
  // a third of the name may be wrong, and at least one letter
  const size_t limit = std::max<size_t>(1, w.size() / 3);
  struct Near {
    size_t distance;
    const std::string* name;
  };
  std::vector<Near> found;
  for (const std::string& k : known) {
    std::string l = Lower(k);
    if (l == w) {  // the same name in other case comes first
      // An exact match is left out, since repeating the wanted name would suggest nothing.
      if (k != wanted) found.push_back({0, &k});
      continue;
    }
    size_t d = EditDistance(w, l);
    // The contained name needs at least three letters, or a single letter would match nearly
    // everything.
    bool contains = w.size() >= 3 && (l.find(w) != std::string::npos || (l.size() >= 3 && w.find(l) != std::string::npos));
    // Containment caps the distance at the limit: "pickup" is 3 edits from "badpickup" but ranks
    // as 2.
    if (d <= limit || contains) found.push_back({contains ? std::min(d, limit) : d, &k});
  }
  std::sort(found.begin(), found.end(), [](const Near& a, const Near& b) {
    // Ties sort alphabetically, so the order of the known names does not affect the result.
    return a.distance != b.distance ? a.distance < b.distance : *a.name < *b.name;
  });
  std::vector<std::string> out;
  for (const Near& n : found) {
    if (out.size() == most) break;
    if (std::find(out.begin(), out.end(), *n.name) == out.end()) out.push_back(*n.name);
  }
  return out;
}

std::string Suggest(std::string_view wanted, const std::vector<std::string>& known) {
  std::vector<std::string> near = NearestNames(wanted, known);
  if (near.empty()) return "";
  std::string s = "did you mean ";
  for (size_t i = 0; i < near.size(); ++i) {
    // Three names read "A, B or C".
    if (i > 0) s += i + 1 == near.size() ? " or " : ", ";
    s += near[i];
  }
  return s + "?";
}

std::string DidYouMean(std::string_view wanted, const std::vector<std::string>& known) {
  std::string s = Suggest(wanted, known);
  return s.empty() ? s : " (" + s + ")";
}

std::string DidYouMeanAmong(std::string_view wanted, const std::vector<std::string>& known, const char* what) {
  std::string list;
  for (const std::string& k : known) list += (list.empty() ? "" : ", ") + k;
  std::string s = Suggest(wanted, known);
  return " (" + (s.empty() ? s : s + " ") + what + ": " + list + ")";
}

std::string CompilerTypeName(const char* mangled) {
  std::string name = mangled;
#ifdef ENGINE_HAS_DEMANGLE
  int status = 0;
  // The demangler allocates its result with malloc, so it is released with std::free.
  std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  if (status == 0 && d) name = d.get();
#endif
  // the last part of a qualified name, outside any template arguments
  size_t depth = 0, start = 0;
  for (size_t i = 0; i < name.size(); ++i) {
    if (name[i] == '<') ++depth;
    else if (name[i] == '>' && depth > 0) --depth;
    else if (depth == 0 && name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') start = i + 2;
  }
  return name.substr(start);
}

}  // namespace engine
