// One locale: the language it serves, a short code for it, and its texts by key. In content the
// texts are the two parallel lists of a serializable map:
//   {"type": "LocaleDef", "language": "French", "languageCode": "fr",
//    "keys": {"keys": ["MENU_PLAY"], "values": ["Jouer"]}}
#pragma once
#include "engine/FieldTraitsFwd.h"
#include <memory>
#include <string>

#include "engine/Content.h"
#include "toolkit/data/SerializableDictionary.h"
#include "toolkit/services/SystemLanguage.h"

namespace Nerak::Toolkit::Localization {

struct KeysDic : SerializableDictionary<std::string, std::string> {};

class LocaleDef : public engine::Asset, public std::enable_shared_from_this<LocaleDef> {
 public:
  SystemLanguage language = SystemLanguage::English;
  std::string languageCode;
  KeysDic keys;

  // Makes this locale the current one of the localization manager (an authoring aid).
  void Test() const;

  template <class V> void VisitFields(V& v) {
    v("language", language);
    v("languageCode", languageCode);
    v("keys", keys);
  }
};

}  // namespace Nerak::Toolkit::Localization

namespace engine {
// Lists of different lengths or a repeated key are refused, naming the file and place.
template <>
struct FieldTraits<Nerak::Toolkit::Localization::KeysDic, void> {
  using D = Nerak::Toolkit::Localization::KeysDic;
  static void Copy(D& d, const D& s, const CloneContext&) { d = s; }
  static void Read(D& d, const Json& j, ReadContext& ctx);
  static void Write(const D& s, Json& j, const WriteContext& ctx);
};
}  // namespace engine
