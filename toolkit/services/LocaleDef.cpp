// Locale tables from content.
#include "toolkit/services/LocaleDef.h"

#include "engine/Serialize.h"
#include "toolkit/services/LocalizationManager.h"

namespace Nerak::Toolkit::Localization {

// Hands a locale to the localization manager, and converts its text map between memory and the two
// parallel JSON lists. Test passes a shared pointer to this asset, which is null if no shared_ptr
// owns it, and does nothing without a manager. Read fills the lists before the map's own hook
// runs; Write runs its hook before reading them.
void LocaleDef::Test() const {
  if (LocalizationManager* m = LocalizationManager::Instance()) m->TestLocale(weak_from_this().lock());
}

ENGINE_ASSET(LocaleDef);

}  // namespace Nerak::Toolkit::Localization

namespace engine {

void FieldTraits<Nerak::Toolkit::Localization::KeysDic, void>::Read(D& d, const Json& j, ReadContext& ctx) {
  if (!j.is_object()) ctx.Fail("expected {\"keys\": [...], \"values\": [...]}, found " + JsonKind(j));
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.key() != "keys" && it.key() != "values") ctx.Fail("unknown member \"" + it.key() + "\" (keys, values)");
  // Cleared first because either member may be absent: a missing list then counts as empty instead
  // of keeping earlier entries.
  d.keys.clear();
  d.values.clear();
  if (auto it = j.find("keys"); it != j.end()) {
    ReadContext::Scope s(ctx, "keys");
    FieldTraits<std::vector<std::string>>::Read(d.keys, *it, ctx);
  }
  if (auto it = j.find("values"); it != j.end()) {
    ReadContext::Scope s(ctx, "values");
    FieldTraits<std::vector<std::string>>::Read(d.values, *it, ctx);
  }
  try {
    d.OnAfterDeserialize();
  } catch (const Nerak::Toolkit::SerializationError& e) {
    ctx.Fail(e.what());
  }
}

void FieldTraits<Nerak::Toolkit::Localization::KeysDic, void>::Write(const D& s, Json& j, const WriteContext& ctx) {
  s.OnBeforeSerialize();
  Json k, v;
  FieldTraits<std::vector<std::string>>::Write(s.keys, k, ctx);
  FieldTraits<std::vector<std::string>>::Write(s.values, v, ctx);
  j = Json{{"keys", k}, {"values", v}};
}

}  // namespace engine
