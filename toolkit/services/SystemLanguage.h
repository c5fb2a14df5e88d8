// The platform's system languages (numbers as the platform reports them), their names as logs
// write them, and the device's language from its code ("fr", "pt-BR", "zh-Hant").
#pragma once
#include "engine/FieldTraitsFwd.h"
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Content.h"

namespace Nerak::Toolkit::Localization {

enum class SystemLanguage : int32_t {
  Afrikaans = 0, Arabic = 1, Basque = 2, Belarusian = 3, Bulgarian = 4, Catalan = 5, Chinese = 6, Czech = 7,
  Danish = 8, Dutch = 9, English = 10, Estonian = 11, Faroese = 12, Finnish = 13, French = 14, German = 15,
  Greek = 16, Hebrew = 17, Hungarian = 18, Icelandic = 19, Indonesian = 20, Italian = 21, Japanese = 22,
  Korean = 23, Latvian = 24, Lithuanian = 25, Norwegian = 26, Polish = 27, Portuguese = 28, Romanian = 29,
  Russian = 30, SerboCroatian = 31, Slovak = 32, Slovenian = 33, Spanish = 34, Swedish = 35, Thai = 36,
  Turkish = 37, Ukrainian = 38, Vietnamese = 39, ChineseSimplified = 40, ChineseTraditional = 41, Unknown = 42,
};

// "English", "ChineseSimplified", ...; the number for a value outside the list.
std::string SystemLanguageName(SystemLanguage lang);
// The language of that name; false when there is none.
bool ParseSystemLanguage(std::string_view name, SystemLanguage& out);
// The language of a language code (ISO 639, with an optional region or script after "-" or "_");
// Unknown for a code it does not know or an empty one.
SystemLanguage SystemLanguageFromCode(std::string_view code);
// The current world's device language.
SystemLanguage DeviceSystemLanguage();

}  // namespace Nerak::Toolkit::Localization

namespace engine {
// In content a language is written by name ("French") or by number (14).
template <>
struct FieldTraits<Nerak::Toolkit::Localization::SystemLanguage, void> {
  using L = Nerak::Toolkit::Localization::SystemLanguage;
  static void Copy(L& d, const L& s, const CloneContext&) { d = s; }
  static void Read(L& d, const Json& j, ReadContext& ctx);
  static void Write(const L& s, Json& j, const WriteContext&);
};
}  // namespace engine
