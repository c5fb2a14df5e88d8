// A SAX reader over the JSON library that builds the value itself, so that it can bound the
// nesting, refuse repeated members and keep the place of every fault.
#include "engine/JsonText.h"

#include <algorithm>
#include <iterator>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

JsonTextError::JsonTextError(size_t line, size_t column, std::string reason)
    : std::runtime_error("line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + reason),
      line_(line),
      column_(column),
      reason_(std::move(reason)) {}

namespace {

// Walks the text like a pointer and remembers how far the parser has read, which is where a
// fault found by the builder lies (the library only reports the place of its own faults).
struct JsonCountingIterator {
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  const char* p = nullptr;
  const char* base = nullptr;
  size_t* read = nullptr;

  reference operator*() const { return *p; }
  JsonCountingIterator& operator++() {
    ++p;
    if (read) *read = static_cast<size_t>(p - base);
    return *this;
  }
  JsonCountingIterator operator++(int) {
    JsonCountingIterator old = *this;
    ++*this;
    return old;
  }
  bool operator==(const JsonCountingIterator& o) const { return p == o.p; }
  bool operator!=(const JsonCountingIterator& o) const { return p != o.p; }
};

// "[json.exception.parse_error.101] parse error at line 1, column 9: syntax error while parsing
// value - unexpected end of input; expected '[', '{', or a literal" without its label and place,
// which the error gives in its own terms.
std::string ParserReason(std::string_view what) {
  size_t at = what.find("parse error");
  if (at == std::string_view::npos) return "";
  size_t colon = what.find(": ", at);
  if (colon == std::string_view::npos) return "";
  return std::string(what.substr(colon + 2));
}

class JsonBuilder final : public nlohmann::json_sax<Json> {
 public:
  JsonBuilder(size_t maxDepth, const size_t& read, std::string_view text)
      : maxDepth_(maxDepth), read_(read), text_(text) {}

  Json root;
  bool failed = false;
  size_t failedAt = 0;
  std::string reason;

  bool null() override { return Put(Json(nullptr)) != nullptr; }
  bool boolean(bool v) override { return Put(Json(v)) != nullptr; }
  bool number_integer(number_integer_t v) override { return Put(Json(v)) != nullptr; }
  bool number_unsigned(number_unsigned_t v) override { return Put(Json(v)) != nullptr; }
  bool number_float(number_float_t v, const string_t&) override { return Put(Json(v)) != nullptr; }
  bool string(string_t& v) override { return Put(Json(std::move(v))) != nullptr; }
  bool binary(binary_t& v) override { return Put(Json::binary(std::move(v))) != nullptr; }

  bool start_object(std::size_t) override { return Open(Json::object(), true); }
  bool key(string_t& k) override {
    if (!seen_.back().insert(k).second) {
      Fail("the member \"" + k + "\" appears twice in one object");
      failedAt = KeyStart();
      return false;
    }
    element_ = &(*stack_.back())[k];
    return true;
  }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Open(Json::array(), false); }
  bool end_array() override { return Close(); }

  bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& ex) override {
    failed = true;
    failedAt = position;
    // the parser's own account follows ours: what it read and what it expected there
    reason = "malformed JSON";
    std::string detail = ParserReason(ex.what());
    if (!detail.empty()) reason += ": " + detail;
    if (ex.id == 406) {
      reason = "a number out of range";
      if (token.size() <= position) failedAt = position - token.size() + 1;  // at the number itself
    }
    return false;
  }

 private:
  Json* Put(Json&& v) {
    if (stack_.empty()) {
      root = std::move(v);
      return &root;
    }
    Json& top = *stack_.back();
    if (top.is_array()) {
      top.push_back(std::move(v));
      return &top.back();
    }
    *element_ = std::move(v);
    return element_;
  }
  bool Open(Json&& container, bool object) {
    if (stack_.size() >= maxDepth_)
      return Fail("nested deeper than " + std::to_string(maxDepth_) + " levels");
    Json* j = Put(std::move(container));
    stack_.push_back(j);
    if (object) seen_.emplace_back();
    return true;
  }
  bool Close() {
    if (stack_.back()->is_object()) seen_.pop_back();
    stack_.pop_back();
    return true;
  }
  bool Fail(std::string why) {
    failed = true;
    failedAt = read_;
    reason = std::move(why);
    return false;
  }

  // Where the key just read begins: its opening quote, found back from its closing one.
  size_t KeyStart() const {
    size_t i = std::min(read_, text_.size());
    if (i < 2) return read_;
    for (i -= 2; i > 0; --i) {
      if (text_[i] != '"') continue;
      size_t slashes = 0;
      while (slashes < i && text_[i - 1 - slashes] == '\\') ++slashes;
      if (slashes % 2 == 0) break;
    }
    return i + 1;
  }

  size_t maxDepth_;
  const size_t& read_;
  std::string_view text_;
  std::vector<Json*> stack_;
  std::vector<std::unordered_set<std::string>> seen_;  // member names of each open object
  Json* element_ = nullptr;
};

}  // namespace

Json ParseJsonText(std::string_view text, size_t maxDepth) {
  size_t read = 0;
  JsonBuilder b(maxDepth, read, text);
  JsonCountingIterator first{text.data(), text.data(), &read};
  JsonCountingIterator last{text.data() + text.size(), text.data(), nullptr};
  bool ok = Json::sax_parse(first, last, &b, nlohmann::detail::input_format_t::json, true, false);
  if (ok && !b.failed) return std::move(b.root);
  // the byte offset as a line and a column, both from 1
  size_t off = std::min(b.failed ? b.failedAt : read, text.size());
  size_t line = 1, col = 1;
  for (size_t i = 0; i + 1 < off; ++i) {
    if (text[i] == '\n') {
      ++line;
      col = 1;
    } else {
      ++col;
    }
  }
  throw JsonTextError(line, col, b.failed ? b.reason : "malformed JSON");
}

}  // namespace engine
