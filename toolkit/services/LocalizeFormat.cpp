// The composite formatter and the number formats it understands.
#include "toolkit/services/LocalizeFormat.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>

#include <fmt/format.h>

namespace Nerak::Toolkit::Localization {

namespace {

// Digits of |v| rounded half away from zero to `decimals` places: integer part and fraction.
std::pair<std::string, std::string> Fixed(double v, int decimals) {
  // Room for the largest double: 309 integer digits, a point and the 99 decimals a standard format
  // can ask for.
  char buf[512];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, std::fabs(v));
  std::string s = buf;
  // %.*f rounds half to even on exact binary halves; round away from zero as the host does
  double scaled = std::fabs(v) * std::pow(10.0, decimals);
  double fl = std::floor(scaled);
  // For 0.125 at two decimals scaled is 12.5, so (12 + 1) / 100 gives "0.13" where %.2f alone
  // gives "0.12".
  if (decimals <= 15 && scaled - fl == 0.5) {
    std::snprintf(buf, sizeof buf, "%.*f", decimals, (fl + 1) / std::pow(10.0, decimals));
    s = buf;
  }
  auto dot = s.find('.');
  // With zero decimals there is no point; callers leave the point out when the fraction is empty.
  if (dot == std::string::npos) return {s, ""};
  return {s.substr(0, dot), s.substr(dot + 1)};
}

// Puts a comma wherever the digits still to come are a multiple of three: "1234567" becomes
// "1,234,567". It takes bare digits, so callers add the sign afterwards.
std::string Group(const std::string& digits) {
  std::string out;
  int n = static_cast<int>(digits.size());
  for (int i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out += ',';
    out += digits[static_cast<size_t>(i)];
  }
  return out;
}

// The shortest text that reads back as the same value, written plain or scientific, whichever is
// shorter (plain on a tie): what the floating-point std::to_chars writes, which not every standard
// library here has (the browser build's lacks it). fmt gives the shortest digits.
std::string ShortestRoundTrip(double v, bool isFloat) {
  // A float is narrowed back first: 0.1f held as a double would otherwise print as
  // 0.10000000149011612 instead of 0.1.
  std::string s = isFloat ? fmt::format("{}", static_cast<float>(v)) : fmt::format("{}", v);
  const bool negative = !s.empty() && s[0] == '-';
  if (negative) s.erase(0, 1);
  int exponent = 0;
  if (auto e = s.find('e'); e != std::string::npos) {
    // from_chars accepts a minus but not a plus, so a plus is stepped over.
    std::from_chars(s.data() + e + (s[e + 1] == '+' ? 2 : 1), s.data() + s.size(), exponent);
    s.resize(e);
  }
  auto dot = s.find('.');
  std::string digits = s.substr(0, dot) + (dot == std::string::npos ? "" : s.substr(dot + 1));
  // May end up negative or beyond the digit count. For 0.001 the digits are "0001" and point is 1;
  // stripping three leading zeros leaves "1" and point -2.
  int point = static_cast<int>(dot == std::string::npos ? s.size() : dot) + exponent;  // digits before the point
  auto first = digits.find_first_not_of('0');
  if (first == std::string::npos) return negative ? "-0" : "0";
  digits.erase(0, first);
  point -= static_cast<int>(first);
  // Trailing zeros go without moving the point, since its position is counted from the left.
  digits.erase(digits.find_last_not_of('0') + 1);
  const int n = static_cast<int>(digits.size());
  std::string plain;
  if (point <= 0) plain = "0." + std::string(static_cast<size_t>(-point), '0') + digits;
  else if (point > n) plain = fmt::format("{:.0f}", std::fabs(v));  // a whole number: its exact digits
  else if (point == n) plain = digits;
  else plain = digits.substr(0, static_cast<size_t>(point)) + "." + digits.substr(static_cast<size_t>(point));
  const int e10 = point - 1;
  std::string sci = digits.substr(0, 1) + (n > 1 ? "." + digits.substr(1) : "") + (e10 < 0 ? "e-" : "e+") +
                    (std::abs(e10) < 10 ? "0" : "") + std::to_string(std::abs(e10));
  // 0.001 ties with "1e-03" at five characters and stays plain; 0.0001 is longer than "1e-04" and
  // turns scientific.
  std::string out = sci.size() < plain.size() ? sci : plain;
  return negative ? "-" + out : out;
}

// Settles NaN and the infinities first, because ShortestRoundTrip works on digits only. Finite
// values then get a capital E, a sign and at least two exponent digits: 1e20 becomes "1E+20".
std::string Shortest(double v, bool isFloat) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  std::string s = ShortestRoundTrip(v, isFloat);
  // the host writes exponents as E+XX
  if (auto e = s.find('e'); e != std::string::npos) {
    std::string mant = s.substr(0, e), exp = s.substr(e + 1);
    char sign = exp[0] == '-' ? '-' : '+';
    if (exp[0] == '-' || exp[0] == '+') exp = exp.substr(1);
    while (exp.size() < 2) exp = "0" + exp;
    s = mant + "E" + sign + exp;
  }
  return s;
}

// A custom pattern of '0' (digit), '#' (optional digit), ',' (grouping) and '.' (decimal point);
// anything else is copied as it stands.
std::string Custom(double v, std::string_view pat) {
  // Splits the pattern at the first point and counts placeholders on each side. "#,##0.00" needs
  // one integer digit, groups, and keeps two decimals, so 1234.5 gives "1,234.50".
  auto dot = pat.find('.');
  std::string_view ip = pat.substr(0, dot), fp = dot == std::string_view::npos ? "" : pat.substr(dot + 1);
  int minInt = 0, maxFrac = 0, minFrac = 0;
  bool group = false;
  for (char c : ip) {
    if (c == '0') ++minInt;
    if (c == ',') group = true;
  }
  for (char c : fp) {
    // A '0' also makes the places before it required: "#0" after the point always shows two
    // decimals, while "0#" shows at least one.
    if (c == '0') { ++maxFrac; minFrac = maxFrac; }
    if (c == '#') ++maxFrac;
  }
  // Rounds to the most decimals allowed, then trims zeros down to the required ones: 1.5 under
  // "0.##" becomes "1.50", then "1.5".
  auto [ipart, fpart] = Fixed(v, maxFrac);
  while (static_cast<int>(fpart.size()) > minFrac && !fpart.empty() && fpart.back() == '0') fpart.pop_back();
  // Without a '0' before the point a zero integer part vanishes: 0.5 under "#.##" gives ".5".
  if (ipart == "0" && minInt == 0) ipart.clear();
  while (static_cast<int>(ipart.size()) < minInt) ipart = "0" + ipart;
  if (group) ipart = Group(ipart);
  // Decided after rounding, so -0.001 under "0.00" is "0.00" with no minus.
  bool negative = v < 0 && (ipart.find_first_not_of("0,") != std::string::npos || fpart.find_first_not_of('0') != std::string::npos);
  // literals before the first placeholder and after the last one keep their places
  size_t first = pat.find_first_of("0#.,"), last = pat.find_last_of("0#.,");
  std::string prefix(pat.substr(0, first)), suffix(last == std::string_view::npos ? "" : pat.substr(last + 1));
  if (first == std::string_view::npos) return std::string(pat);
  // The sign comes before the leading literal: -5 under "$0" gives "-$5".
  return (negative ? "-" : "") + prefix + ipart + (fpart.empty() ? "" : "." + fpart) + suffix;
}

// A number with a format; nullopt for a standard format letter that does not exist.
std::optional<std::string> Number(const FormatArg& a, std::string_view fmt) {
  // The argument must hold an integer or a double, as std::get throws otherwise;
  // TryFormatComposite deals with strings and bools before calling this.
  const bool isInt = std::holds_alternative<int64_t>(a.value());
  const double d = isInt ? static_cast<double>(std::get<int64_t>(a.value())) : std::get<double>(a.value());
  const int64_t i = isInt ? std::get<int64_t>(a.value()) : 0;
  if (fmt.empty()) return isInt ? std::to_string(i) : Shortest(d, a.isFloat());
  char letter = fmt[0];
  std::string_view rest = fmt.substr(1);
  // A standard format is one letter with at most two digits, such as "N2"; everything else is read
  // as a custom pattern.
  bool standard = std::isalpha(static_cast<unsigned char>(letter)) && rest.size() <= 2 &&
                  rest.find_first_not_of("0123456789") == std::string_view::npos;
  if (!standard) return Custom(d, fmt);
  // -1 marks a precision that was not given, which differs from an explicit 0: "F" writes two
  // decimals, "F0" none.
  int prec = -1;
  if (!rest.empty()) std::from_chars(rest.data(), rest.data() + rest.size(), prec);
  std::string sign = d < 0 ? "-" : "";
  switch (std::toupper(static_cast<unsigned char>(letter))) {
    case 'D': {
      if (!isInt) return std::nullopt;  // the host refuses D for non-integers
      // Takes the minus off the text instead of negating i, which would overflow for the smallest
      // int64. Padding counts digits only: -42 with "D5" is "-00042".
      std::string digits = i < 0 ? std::to_string(i).substr(1) : std::to_string(i);
      while (static_cast<int>(digits.size()) < prec) digits = "0" + digits;
      return (i < 0 ? "-" : "") + digits;
    }
    case 'X': {
      if (!isInt) return std::nullopt;
      char buf[32];
      // The case of the letter picks the case of the digits. Negative numbers show their 64-bit
      // two's complement pattern.
      std::snprintf(buf, sizeof buf, std::isupper(static_cast<unsigned char>(letter)) ? "%llX" : "%llx",
                    static_cast<unsigned long long>(i));
      std::string s = buf;
      while (static_cast<int>(s.size()) < prec) s = "0" + s;
      return s;
    }
    case 'N':
    case 'F': {
      auto [ip, fp] = Fixed(d, prec < 0 ? 2 : prec);
      if (isInt) {
        // whole numbers keep every digit (a double holds only 53 bits of them)
        const uint64_t mag = i < 0 ? 0 - static_cast<uint64_t>(i) : static_cast<uint64_t>(i);
        ip = std::to_string(mag);
        fp.assign(static_cast<size_t>(prec < 0 ? 2 : prec), '0');
      }
      if (std::toupper(static_cast<unsigned char>(letter)) == 'N') ip = Group(ip);
      // A value that rounds to zero loses its minus: -0.004 with "F2" is "0.00".
      bool zero = ip.find_first_not_of("0,") == std::string::npos && fp.find_first_not_of('0') == std::string::npos;
      return (zero ? "" : sign) + ip + (fp.empty() ? "" : "." + fp);
    }
    case 'P': {
      // Scales to percent before rounding: 0.256 with "P1" gives "25.6 %".
      auto [ip, fp] = Fixed(d * 100, prec < 0 ? 2 : prec);
      bool zero = ip.find_first_not_of('0') == std::string::npos && fp.find_first_not_of('0') == std::string::npos;
      return (zero ? "" : sign) + Group(ip) + (fp.empty() ? "" : "." + fp) + " %";
    }
    case 'E': {
      char buf[64];
      std::snprintf(buf, sizeof buf, "%.*e", prec < 0 ? 6 : prec, d);
      std::string s = buf;
      auto e = s.find('e');
      // Skips the 'e' and the exponent's sign, then pads to three digits: 1234.5 with "E2" goes
      // from "1.23e+03" to "1.23E+003".
      std::string exp = s.substr(e + 2);
      while (exp.size() < 3) exp = "0" + exp;
      return s.substr(0, e) + (std::isupper(static_cast<unsigned char>(letter)) ? "E" : "e") + s[e + 1] + exp;
    }
    case 'G':
      if (isInt) return std::to_string(i);
      // No precision, or zero, means the shortest form that reads back as the same value.
      if (prec <= 0) return Shortest(d, a.isFloat());
      {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.*G", prec, d);
        return std::string(buf);
      }
    default: return std::nullopt;
  }
}

}  // namespace

// Walks the format once, copying literals and replacing items. Text gathers in a local string that
// is moved to out only at the end, so any early return leaves out as it was. For example, "{0:N0}
// of {1}" with 1234 and "x" gives "1,234 of x".
bool TryFormatComposite(std::string_view format, std::span<const FormatArg> args, std::string& out) {
  std::string result;
  result.reserve(format.size() + 16);
  size_t i = 0;
  const size_t n = format.size();
  while (i < n) {
    char c = format[i];
    if (c == '}') {
      if (i + 1 < n && format[i + 1] == '}') { result += '}'; i += 2; continue; }
      return false;  // a lone closing brace
    }
    if (c != '{') { result += c; ++i; continue; }
    if (i + 1 < n && format[i + 1] == '{') { result += '{'; i += 2; continue; }
    // an item: {index[,alignment][:format]}
    size_t close = format.find('}', i + 1);
    if (close == std::string_view::npos) return false;
    std::string_view item = format.substr(i + 1, close - i - 1);
    size_t colon = item.find(':');
    std::string_view head = item.substr(0, colon);
    std::string_view spec = colon == std::string_view::npos ? std::string_view() : item.substr(colon + 1);
    if (spec.find('{') != std::string_view::npos) return false;
    size_t comma = head.find(',');
    std::string_view idx = head.substr(0, comma);
    while (!idx.empty() && idx.back() == ' ') idx.remove_suffix(1);
    // At most six digits, so the conversion below cannot overflow; signs and leading spaces are
    // refused.
    if (idx.empty() || idx.find_first_not_of("0123456789") != std::string_view::npos || idx.size() > 6) return false;
    size_t index = 0;
    std::from_chars(idx.data(), idx.data() + idx.size(), index);
    if (index >= args.size()) return false;
    int align = 0;
    if (comma != std::string_view::npos) {
      std::string_view a = head.substr(comma + 1);
      while (!a.empty() && a.front() == ' ') a.remove_prefix(1);
      while (!a.empty() && a.back() == ' ') a.remove_suffix(1);
      auto r = std::from_chars(a.data(), a.data() + a.size(), align);
      // The whole alignment must be a number, so "5x" fails, and the limit of 10000 bounds the
      // padding one item can add.
      if (a.empty() || r.ec != std::errc() || r.ptr != a.data() + a.size() || std::abs(align) > 10000) return false;
    }
    const FormatArg& arg = args[index];
    std::string text;
    // Alignment still applies to strings and bools, as padding comes after this choice.
    if (auto* s = std::get_if<std::string>(&arg.value())) text = *s;  // texts ignore the format
    else if (auto* b = std::get_if<bool>(&arg.value())) text = *b ? "True" : "False";
    else if (auto v = Number(arg, spec)) text = *v;
    else return false;
    auto width = static_cast<size_t>(std::abs(align));
    // Pads but never cuts: 42 in "{0,5}" gets three spaces in front, in "{0,-5}" three behind.
    if (text.size() < width) {
      if (align > 0) text = std::string(width - text.size(), ' ') + text;
      else text += std::string(width - text.size(), ' ');
    }
    result += text;
    i = close + 1;
  }
  out = std::move(result);
  return true;
}

}  // namespace Nerak::Toolkit::Localization
