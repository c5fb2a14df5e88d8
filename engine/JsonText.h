// Parsing JSON text that comes from outside the program (content files, the save file, the
// preferences): nesting is bounded, a member repeated in one object is refused, numbers must fit,
// and every fault is reported with its line and column instead of escaping as a library error.
#pragma once
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace engine {

using Json = nlohmann::ordered_json;

// Far deeper than any file the game writes or authors (content nests about 16 levels), and
// shallow enough that every recursive reader of the result stays well inside its stack.
inline constexpr size_t kMaxJsonDepth = 256;

class JsonTextError : public std::runtime_error {
 public:
  JsonTextError(size_t line, size_t column, std::string reason);
  size_t line() const { return line_; }
  size_t column() const { return column_; }
  // What was wrong, without the place ("malformed JSON", "a number out of range", ...).
  const std::string& reason() const { return reason_; }

 private:
  size_t line_, column_;
  std::string reason_;
};

// The value of `text`; throws JsonTextError ("line L, column C: reason") on any fault.
Json ParseJsonText(std::string_view text, size_t maxDepth = kMaxJsonDepth);

}  // namespace engine
