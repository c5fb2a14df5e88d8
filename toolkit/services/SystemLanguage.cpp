// Language names and codes.
#include "toolkit/services/SystemLanguage.h"

#include <algorithm>
#include <cctype>

#include "engine/Serialize.h"
#include "engine/World.h"

namespace Nerak::Toolkit::Localization {

namespace {
// Converts languages between enum values, names, device codes and JSON. The name table is indexed
// by the enum's number, so its order must match the enum exactly: entry 14 is "French" because
// French = 14. Codes go through a separate table, except Chinese, whose script or region picks
// among three values. The JSON reader takes names or numbers, and the writer emits numbers.
constexpr const char* kNames[] = {
    "Afrikaans", "Arabic",    "Basque",     "Belarusian", "Bulgarian", "Catalan",    "Chinese",
    "Czech",     "Danish",    "Dutch",      "English",    "Estonian",  "Faroese",    "Finnish",
    "French",    "German",    "Greek",      "Hebrew",     "Hungarian", "Icelandic",  "Indonesian",
    "Italian",   "Japanese",  "Korean",     "Latvian",    "Lithuanian", "Norwegian", "Polish",
    "Portuguese", "Romanian", "Russian",    "SerboCroatian", "Slovak", "Slovenian",  "Spanish",
    "Swedish",   "Thai",      "Turkish",    "Ukrainian",  "Vietnamese", "ChineseSimplified",
    "ChineseTraditional", "Unknown"};
// Derived from the table, 43 entries, so both name functions follow a change in its length.
constexpr int kCount = static_cast<int>(sizeof(kNames) / sizeof(kNames[0]));

struct CodeEntry {
  const char* code;
  SystemLanguage lang;
};
// ISO 639-1 codes, with the older codes some devices still report (iw, in) and the codes of the
// languages the platform folds together (Norwegian, Serbo-Croatian).
constexpr CodeEntry kCodes[] = {
    {"af", SystemLanguage::Afrikaans}, {"ar", SystemLanguage::Arabic},     {"eu", SystemLanguage::Basque},
    {"be", SystemLanguage::Belarusian}, {"bg", SystemLanguage::Bulgarian}, {"ca", SystemLanguage::Catalan},
    {"zh", SystemLanguage::Chinese},   {"cs", SystemLanguage::Czech},      {"da", SystemLanguage::Danish},
    {"nl", SystemLanguage::Dutch},     {"en", SystemLanguage::English},    {"et", SystemLanguage::Estonian},
    {"fo", SystemLanguage::Faroese},   {"fi", SystemLanguage::Finnish},    {"fr", SystemLanguage::French},
    {"de", SystemLanguage::German},    {"el", SystemLanguage::Greek},      {"he", SystemLanguage::Hebrew},
    {"iw", SystemLanguage::Hebrew},    {"hu", SystemLanguage::Hungarian},  {"is", SystemLanguage::Icelandic},
    {"id", SystemLanguage::Indonesian}, {"in", SystemLanguage::Indonesian}, {"it", SystemLanguage::Italian},
    {"ja", SystemLanguage::Japanese},  {"ko", SystemLanguage::Korean},     {"lv", SystemLanguage::Latvian},
    {"lt", SystemLanguage::Lithuanian}, {"no", SystemLanguage::Norwegian}, {"nb", SystemLanguage::Norwegian},
    {"nn", SystemLanguage::Norwegian}, {"pl", SystemLanguage::Polish},     {"pt", SystemLanguage::Portuguese},
    {"ro", SystemLanguage::Romanian},  {"ru", SystemLanguage::Russian},    {"sh", SystemLanguage::SerboCroatian},
    {"sr", SystemLanguage::SerboCroatian}, {"hr", SystemLanguage::SerboCroatian}, {"bs", SystemLanguage::SerboCroatian},
    {"sk", SystemLanguage::Slovak},    {"sl", SystemLanguage::Slovenian},  {"es", SystemLanguage::Spanish},
    {"sv", SystemLanguage::Swedish},   {"th", SystemLanguage::Thai},       {"tr", SystemLanguage::Turkish},
    {"uk", SystemLanguage::Ukrainian}, {"vi", SystemLanguage::Vietnamese},
};
}  // namespace

// The range check comes before the lookup, so a value cast from an arbitrary number cannot index
// past the table: 14 gives "French", 99 gives "99".
std::string SystemLanguageName(SystemLanguage lang) {
  auto i = static_cast<int32_t>(lang);
  if (i >= 0 && i < kCount) return kNames[i];
  return std::to_string(i);
}

// The match is exact and case-sensitive, so "french" fails. On failure `out` keeps its earlier
// value, while "Unknown" is itself a name and succeeds.
bool ParseSystemLanguage(std::string_view name, SystemLanguage& out) {
  for (int i = 0; i < kCount; ++i)
    if (name == kNames[i]) {
      out = static_cast<SystemLanguage>(i);
      return true;
    }
  return false;
}

// Normalizes the code, splits it at the first dash and looks up the first part. "pt_BR" becomes
// "pt-br", then "pt" and "br", and gives Portuguese. An empty code matches no entry and falls
// through to Unknown.
SystemLanguage SystemLanguageFromCode(std::string_view code) {
  std::string c;
  // The cast to unsigned char matters because tolower is undefined for negative values, which a
  // plain char can hold.
  for (char ch : code) c += ch == '_' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  // With no dash, find returns npos and substr keeps the whole string as the primary part.
  std::string primary = c.substr(0, c.find('-'));
  std::string rest = primary.size() < c.size() ? c.substr(primary.size() + 1) : std::string();
  if (primary == "zh") {
    // script first, then region: Hans and the mainland and Singapore write simplified characters
    if (rest.starts_with("hant") || rest == "tw" || rest == "hk" || rest == "mo") return SystemLanguage::ChineseTraditional;
    // Scripts are matched as prefixes and regions as whole strings, so "hans-hk" is not caught by
    // the "hk" test above and ends here as simplified.
    if (rest.starts_with("hans") || rest == "cn" || rest == "sg") return SystemLanguage::ChineseSimplified;
    return SystemLanguage::Chinese;
  }
  // Outside Chinese the region or script is ignored; several codes may share one language, as
  // "no", "nb" and "nn" do.
  for (auto& e : kCodes)
    if (primary == e.code) return e.lang;
  return SystemLanguage::Unknown;
}

SystemLanguage DeviceSystemLanguage() {
  return SystemLanguageFromCode(engine::CurrentWorld().platform().DeviceLanguage());
}

}  // namespace Nerak::Toolkit::Localization

namespace engine {

void FieldTraits<Nerak::Toolkit::Localization::SystemLanguage, void>::Read(L& d, const Json& j, ReadContext& ctx) {
  if (j.is_string()) {
    if (!Nerak::Toolkit::Localization::ParseSystemLanguage(j.get<std::string>(), d))
      ctx.Fail("unknown language \"" + j.get<std::string>() + "\" (English, French, German, ...)");
    return;
  }
  if (!j.is_number_integer()) ctx.Fail("expected a language name or number, found " + JsonKind(j));
  auto v = j.get<int64_t>();
  // Checked as 64-bit before the cast, so a large number cannot wrap into the valid range.
  if (v < 0 || v > static_cast<int64_t>(L::Unknown)) ctx.Fail("a language number is 0 to 42");
  d = static_cast<L>(v);
}

// Writes the number even if the value was read from a name: "French" comes back as 14, which Read
// accepts.
void FieldTraits<Nerak::Toolkit::Localization::SystemLanguage, void>::Write(const L& s, Json& j, const WriteContext&) {
  j = static_cast<int32_t>(s);
}

}  // namespace engine
