// Suggestions for a name that was not found ("did you mean BadPickup?"): the known names nearest
// to it, for the errors of content files and command lines.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The known names closest to `wanted` (case ignored), nearest first, at most `most`: names a few
// edits away (a typo, a letter swapped) and names that contain it or that it contains. Empty
// when none is near enough to be what was meant.
std::vector<std::string> NearestNames(std::string_view wanted, const std::vector<std::string>& known,
                                      size_t most = 3);

// "did you mean A?", "did you mean A or B?", or "" when nothing is near.
std::string Suggest(std::string_view wanted, const std::vector<std::string>& known);
// The same as " (did you mean A?)" to follow a message, or "".
std::string DidYouMean(std::string_view wanted, const std::vector<std::string>& known);
// " (did you mean A? what: a, b, c)" or " (what: a, b, c)": a suggestion and the whole list.
std::string DidYouMeanAmong(std::string_view wanted, const std::vector<std::string>& known, const char* what);

// The unqualified, readable name of a C++ type as the compiler knows it ("BadPickup" for
// "9BadPickup"), for types that were never registered.
std::string CompilerTypeName(const char* mangled);

}  // namespace engine
