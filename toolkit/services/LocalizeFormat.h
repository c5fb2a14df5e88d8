// Composite formatting with an argument list known only at run time, as localized texts need:
// "{index[,alignment][:format]}", with "{{" and "}}" for literal braces. Numbers are written in
// the invariant culture (point for decimals, comma for groups). Standard formats D, N, F, P, X, E
// and G (each with an optional precision) and simple custom patterns of 0, #, "," and "." are
// understood. A text that does not fit its arguments is reported, never thrown.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Nerak::Toolkit::Localization {

class FormatArg {
 public:
  FormatArg(int v) : v_(static_cast<int64_t>(v)) {}
  FormatArg(long v) : v_(static_cast<int64_t>(v)) {}
  FormatArg(long long v) : v_(static_cast<int64_t>(v)) {}
  FormatArg(unsigned v) : v_(static_cast<int64_t>(v)) {}
  FormatArg(float v) : v_(static_cast<double>(v)), isFloat_(true) {}
  FormatArg(double v) : v_(v) {}
  FormatArg(bool v) : v_(v) {}
  FormatArg(const char* v) : v_(std::string(v ? v : "")) {}
  FormatArg(std::string v) : v_(std::move(v)) {}
  FormatArg(std::string_view v) : v_(std::string(v)) {}

  const std::variant<int64_t, double, bool, std::string>& value() const { return v_; }
  bool isFloat() const { return isFloat_; }  // written with a float's shortest digits

 private:
  std::variant<int64_t, double, bool, std::string> v_;
  bool isFloat_ = false;
};

// The formatted text in `out`, or false (with `out` untouched) when `format` is malformed or names
// an argument that is not there.
bool TryFormatComposite(std::string_view format, std::span<const FormatArg> args, std::string& out);
inline bool TryFormatComposite(std::string_view format, std::initializer_list<FormatArg> args, std::string& out) {
  return TryFormatComposite(format, std::span<const FormatArg>(args.begin(), args.size()), out);
}

}  // namespace Nerak::Toolkit::Localization
