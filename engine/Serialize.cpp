// Type registry, field reading/writing/copying and authored calls.
#include "engine/Serialize.h"

#include <atomic>
#include <cmath>
#include <limits>
#include <map>
#include <mutex>

#include "engine/Log.h"
#include "engine/Names.h"
#include "engine/World.h"

namespace engine {

// ---------------------------------------------------------------- registry

namespace {
// Keeps the table of known types and uses it to turn JSON into objects and back. A type's field
// list gives names, byte offsets and operations, which the generic read, write and copy loops
// apply to raw memory. References to objects are only queued while reading, because their targets
// may not exist yet, whereas assets and templates are loaded on the spot. Authored calls are
// checked against the type table when read and look up their component again by name when invoked.
// Reading errors are thrown with the file and the place inside it.
struct Registry {
  std::mutex mutex;
  // Both maps hold plain pointers, so a registered TypeInfo must outlive its use. The transparent
  // comparison allows lookups by string_view without building a string.
  std::map<std::string, const TypeInfo*, std::less<>> byName;
  std::unordered_map<std::type_index, const TypeInfo*> byType;
  // Infos made up for types that were never registered; these are owned here.
  std::unordered_map<std::type_index, std::unique_ptr<TypeInfo>> anonymous;
};
Registry& Reg() {
  // Built on first use, so registrations during static initialization work whatever order the
  // source files run in.
  static Registry r;
  return r;
}
}  // namespace

const FieldInfo* TypeInfo::FindField(std::string_view n) const {
  // A linear search by exact name; the pointer returned leads into the table and holds only while
  // the table is unchanged.
  for (auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

const CallableInfo* TypeInfo::FindCall(std::string_view n) const {
  for (auto& c : calls)
    if (c.name == n) return &c;
  return nullptr;
}

void TypeRegistry::Register(const TypeInfo* info) {
  auto& r = Reg();
  std::lock_guard<std::mutex> lock(r.mutex);
  // An existing entry is silently replaced; the check for two types sharing a name is in
  // RegisterOrDie.
  r.byName[info->name] = info;
  r.byType[info->type] = info;
}

const TypeInfo* TypeRegistry::FindByName(std::string_view name) {
  auto& r = Reg();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.byName.find(name);
  return it == r.byName.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::FindByType(std::type_index type) {
  auto& r = Reg();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.byType.find(type);
  return it == r.byType.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() {
  auto& r = Reg();
  std::lock_guard<std::mutex> lock(r.mutex);
  // Copied under the lock, so callers can walk the result without holding it. The order is
  // alphabetical, as the map is keyed by name.
  std::vector<const TypeInfo*> out;
  for (auto& [n, t] : r.byName) out.push_back(t);
  return out;
}

namespace {
std::string Unknown(const char* what, std::string_view name, bool components) {
  std::vector<std::string> known;
  // Suggests only what content could really name: components that can be created, without
  // Transform, or assets.
  for (const TypeInfo* t : TypeRegistry::All())
    if (components ? (t->isComponent && t->createComponent && t->name != "Transform") : t->isAsset)
      known.push_back(t->name);
  return std::string("unknown ") + what + " type \"" + std::string(name) + "\"" + DidYouMean(name, known);
}
}  // namespace

std::string TypeRegistry::UnknownComponent(std::string_view name) { return Unknown("component", name, true); }
std::string TypeRegistry::UnknownAsset(std::string_view name) { return Unknown("asset", name, false); }

std::string UnregisteredTypeName(std::type_index type) {
  std::string n = CompilerTypeName(type.name());
  return n + " (not registered: register it with ENGINE_COMPONENT(" + n + ") in its source file)";
}

uint32_t NextCastIndex() {
  // Starts at 1 because 0 stands for an index not yet given in RegisterOrDie. Relaxed order is
  // enough, since the numbers need only be distinct.
  static std::atomic<uint32_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

const TypeInfo& TypeInfoFor(std::type_index type, uint32_t hooks, uint32_t roles) {
  auto& r = Reg();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.byType.find(type);
  // A registered info wins, and the hooks and roles passed in are then ignored.
  if (it != r.byType.end()) return *it->second;
  auto& a = r.anonymous[type];
  // Made once per type, so hooks and roles count only on the first call. The info sits on the heap
  // behind a unique_ptr, which keeps the returned reference good when the map rehashes.
  if (!a) {
    a = std::make_unique<TypeInfo>();
    a->name = CompilerTypeName(type.name());  // never looked up: the registry does not hold it
    a->type = type;
    a->hooks = hooks;
    a->roles = roles;
    a->isComponent = true;
    a->castIndex = NextCastIndex();
  }
  return *a;
}

std::string ShortTypeName(const char* qualified) {
  std::string s = qualified;
  // "engine::RenderTexture" gives "RenderTexture"; a name without a qualifier comes back whole.
  auto p = s.rfind("::");
  return p == std::string::npos ? s : s.substr(p + 2);
}

void RegisterOrDie(TypeInfo* info) {
  // The same type may register again under its name. Two different types may not, as content finds
  // types by name alone and one would hide the other.
  if (const TypeInfo* prev = TypeRegistry::FindByName(info->name); prev && prev->type != info->type) {
    std::fprintf(stderr, "two types are registered under the name %s\n", info->name.c_str());
    std::abort();
  }
  if (info->isComponent && !info->castIndex) info->castIndex = NextCastIndex();
  TypeRegistry::Register(info);
}

ENGINE_COMPONENT(Transform);

// ---------------------------------------------------------------- contexts

std::string ReadContext::Place() const {
  std::string s;
  for (auto& p : place) {
    // Indexes attach without a dot: "calls", "[2]" and "target" become "calls[2].target".
    if (!s.empty() && !p.empty() && p[0] != '[') s += '.';
    s += p;
  }
  return s;
}

void ReadContext::Fail(const std::string& what) const {
  std::string where = Place();
  // Callers count on this never returning: they go on to use the value they have just checked.
  throw AuthoringError(file + (where.empty() ? "" : ": " + where) + ": " + what);
}

void ReadContext::FailUsing(const std::string& used, const std::string& what, const AuthoringError& cause) const {
  // The cause is passed along only if the file referred to exists; for a missing one the plain
  // failure says enough, and Fail throws here.
  if (!content || !content->Exists(used)) Fail(what);
  std::string where = Place();
  throw AuthoringError(file + (where.empty() ? "" : ": " + where) + ": " + what, cause);
}

std::string JsonKind(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a true/false value";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "a whole number";
    case Json::value_t::number_float: return "a number";
    case Json::value_t::string: return "a text";
    case Json::value_t::array: return "a list";
    case Json::value_t::object: return "an object";
    default: return "a value of another kind";
  }
}

float ReadFloat(const Json& j, ReadContext& ctx) {
  if (!j.is_number()) ctx.Fail("expected a number, found " + JsonKind(j));
  double v = j.get<double>();
  // Written as a negated comparison so that a NaN fails too. A value such as 1e39, fine as a
  // double, is refused because it does not fit a float.
  if (!(std::fabs(v) <= static_cast<double>(std::numeric_limits<float>::max()))) ctx.Fail("number out of range");
  return static_cast<float>(v);
}

// ---------------------------------------------------------------- field tables

void CopyFields(const std::vector<FieldInfo>& fields, void* dst, const void* src, const CloneContext& ctx) {
  // Offsets count bytes, hence the char pointers. Both objects must be of the type the table
  // describes.
  char* d = static_cast<char*>(dst);
  const char* s = static_cast<const char*>(src);
  for (auto& f : fields) f.ops->copy(d + f.offset, s + f.offset, ctx);
}

void ReadFields(const std::vector<FieldInfo>& fields, void* dst, const Json& j, ReadContext& ctx,
                std::string_view typeName, const std::vector<std::string>& ignoredKeys) {
  // Fails even when the read is not strict, as there are no members to go through.
  if (!j.is_object()) ctx.Fail("expected an object, found " + JsonKind(j));
  char* d = static_cast<char*>(dst);
  // Goes by the members present in the JSON, not by the table, so a field that is left out keeps
  // the value it already had.
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    bool ignored = false;
    for (auto& k : ignoredKeys)
      if (k == key) ignored = true;
    if (ignored) continue;
    const FieldInfo* f = nullptr;
    for (auto& fi : fields)
      if (fi.name == key) { f = &fi; break; }
    if (!f) {
      // A lenient read passes over members the type does not have, whereas in strict content a
      // misspelt key would otherwise go unnoticed.
      if (!ctx.strict) continue;
      std::vector<std::string> names;
      for (auto& fi : fields) names.push_back(fi.name);
      ctx.Fail("unknown field \"" + key + "\" for " + std::string(typeName) +
               (names.empty() ? " (it has no fields)" : DidYouMeanAmong(key, names, "fields")));
    }
    // Adds the key to the place shown in messages for as long as this member is being read.
    ReadContext::Scope scope(ctx, key);
    if (f->bounded && it->is_number()) {
      double v = it->get<double>();
      // Both ends are allowed: with limits 0 and 1, a 1 passes and 1.5 does not. A value that is
      // not a number skips this test and is left to the field's own reader. In a lenient read the
      // field keeps its earlier value.
      if (!(v >= f->min && v <= f->max)) {
        std::string why = fmt::format("{} is out of bounds; it must be from {} to {}", it->dump(), f->min, f->max);
        if (ctx.strict) ctx.Fail(why);
        log::Warning("{0}: {1}: {2}", ctx.file, ctx.Place(), why);
        continue;
      }
    }
    if (!ctx.strict) {
      // save files: a member of the wrong kind keeps the default instead of failing the load
      try {
        f->ops->read(d + f->offset, it.value(), ctx);
      } catch (const AuthoringError& e) {
        // The message already names the file and the place, since Fail puts them in.
        log::Warning("{0}", e.what());
      }
    } else {
      f->ops->read(d + f->offset, it.value(), ctx);
    }
  }
}

void WriteFields(const std::vector<FieldInfo>& fields, const void* src, Json& j, const WriteContext& ctx) {
  // Starts from an empty object, dropping what j held. Each field is written, defaults included,
  // under the name ReadFields looks for.
  j = Json::object();
  const char* s = static_cast<const char*>(src);
  for (auto& f : fields) {
    Json v;
    f.ops->write(s + f.offset, v, ctx);
    j[f.name] = std::move(v);
  }
}

// ---------------------------------------------------------------- traits

void FieldTraits<std::string>::Read(std::string& d, const Json& j, ReadContext& ctx) {
  // Numbers are not converted: 5 is refused where "5" is accepted.
  if (!j.is_string()) ctx.Fail("expected a text, found " + JsonKind(j));
  d = j.get<std::string>();
}

void FieldTraits<Quaternion>::Read(Quaternion& d, const Json& j, ReadContext& ctx) {
  // The length decides the meaning: three numbers are Euler angles in degrees, four are the
  // quaternion itself, taken as written without normalizing.
  if (j.is_array() && j.size() == 3) {
    Vector3 e;
    for (int i = 0; i < 3; ++i) {
      if (!j[static_cast<size_t>(i)].is_number()) ctx.Fail("expected Euler angles in degrees");
      e[i] = ReadFloat(j[static_cast<size_t>(i)], ctx);
    }
    d = Euler(e);
  } else if (j.is_array() && j.size() == 4) {
    float v[4];
    for (int i = 0; i < 4; ++i) {
      if (!j[static_cast<size_t>(i)].is_number()) ctx.Fail("expected a quaternion [x, y, z, w]");
      v[i] = ReadFloat(j[static_cast<size_t>(i)], ctx);
    }
    // The constructor takes w first while the list has it last: [0, 0, 0, 1] becomes Quaternion(1,
    // 0, 0, 0), no rotation.
    d = Quaternion(v[3], v[0], v[1], v[2]);
  } else if (j.is_object()) {
    // Members left out keep the values of the identity rotation. This is the form Write produces,
    // so a written rotation reads back through here.
    float q[4] = {0.f, 0.f, 0.f, 1.f};  // x, y, z, w
    static const char* names[4] = {"x", "y", "z", "w"};
    for (int i = 0; i < 4; ++i)
      if (auto it = j.find(names[i]); it != j.end()) q[i] = ReadFloat(*it, ctx);
    d = Quaternion(q[3], q[0], q[1], q[2]);
  } else {
    ctx.Fail("expected a rotation ([x, y, z] degrees or [x, y, z, w]), found " + JsonKind(j));
  }
}

void FieldTraits<Quaternion>::Write(const Quaternion& s, Json& j, const WriteContext&) {
  j = Json{{"x", s.x}, {"y", s.y}, {"z", s.z}, {"w", s.w}};
}

Object* ResolveTemplateRoot(ReadContext& ctx, const std::string& path, Object* (*pick)(GameObject*),
                            const char* typeName) {
  if (!ctx.world) ctx.Fail("a template reference cannot be used here");
  GameObject* root = nullptr;
  try {
    // If loading fails, FailUsing throws, so pick below is not reached with a null root.
    root = ctx.world->templates().Load(path);
  } catch (const AuthoringError& e) {
    ctx.FailUsing(path, std::string("template \"") + path + "\" cannot be loaded: " + e.what(), e);
  }
  Object* o = pick(root);
  if (!o) ctx.Fail("template \"" + path + "\" has no " + typeName + " on its root");
  return o;
}

void ReadRef(RefBase& d, const Json& j, ReadContext& ctx, Object* (*pick)(GameObject*), const char* (*typeName)()) {
  // Cleared first, so a null in the JSON empties a reference that was set before.
  d.Reset();
  if (j.is_null()) return;
  if (j.is_object() && j.size() == 1 && j.contains("ref") && j["ref"].is_string()) {
    // Resolved later, so the address of d is kept and d must not move until then. The place is
    // stored as text now, because the context will have left it by the time the reference is
    // resolved.
    ctx.pendingRefs.push_back({&d, j["ref"].get<std::string>(), pick, ctx.Place(), typeName()});
    return;
  }
  if (j.is_object() && j.size() == 1 && j.contains("template") && j["template"].is_string()) {
    d.Set(ResolveTemplateRoot(ctx, j["template"].get<std::string>(), pick, typeName()));
    return;
  }
  ctx.Fail("expected null, {\"ref\": \"path\"} or {\"template\": \"file\"}, found " + JsonKind(j));
}

void CheckTemplatePath(ReadContext& ctx, const std::string& path) {
  // Tests only that the file exists, without loading it; with no content at hand nothing is
  // checked.
  if (ctx.content && !ctx.content->Exists(path)) ctx.Fail("template \"" + path + "\" does not exist");
}

void WriteRef(const Object* o, Json& j) {
  if (!o) { j = nullptr; return; }
  // A component is written as the name of its game object, so the component's type is not
  // recorded. Objects of other kinds become null.
  if (auto* go = dynamic_cast<const GameObject*>(o)) j = Json{{"ref", go->name}};
  else if (auto* c = dynamic_cast<const Component*>(o)) j = Json{{"ref", c->gameObject().name}};
  else j = nullptr;
}

std::shared_ptr<const Asset> ReadAssetRef(const Json& j, ReadContext& ctx, const TypeInfo* expected) {
  if (j.is_null()) return nullptr;
  // Only an object with this single member is a file reference; with further members it is read as
  // an inline asset.
  if (j.is_object() && j.size() == 1 && j.contains("asset") && j["asset"].is_string()) {
    if (!ctx.content) ctx.Fail("an asset reference cannot be used here");
    std::string p = j["asset"].get<std::string>();
    try {
      return ctx.content->LoadAsset(p, expected);
    } catch (const AuthoringError& e) {
      ctx.FailUsing(p, std::string("asset \"") + p + "\": " + e.what(), e);
    }
  }
  if (j.is_object()) {
    // written inline
    const TypeInfo* t = expected;
    if (auto it = j.find("type"); it != j.end()) {
      if (!it->is_string()) ctx.Fail("\"type\" must be a text");
      t = TypeRegistry::FindByName(it->get<std::string>());
      if (!t || !t->isAsset) ctx.Fail(TypeRegistry::UnknownAsset(it->get<std::string>()));
    }
    if (!t || !t->createAsset) ctx.Fail("the asset's type is not known; add \"type\"");
    auto a = t->createAsset();
    a->assetType = t;
    // "type" is ignored here because it chose the class and is not one of its fields; a strict
    // read would reject it as unknown.
    ReadFields(t->fields, static_cast<Asset*>(a.get()), j, ctx, t->name, {"type"});
    if (ctx.content) {
      try {
        // Runs after the fields are filled in, so the asset can work from its final values. Its
        // errors are thrown again with the place of the inline asset.
        a->Loaded(*ctx.content);
      } catch (const AuthoringError& e) {
        ctx.Fail(e.what());
      }
    }
    return a;
  }
  ctx.Fail("expected null, {\"asset\": \"file\"} or an inline asset, found " + JsonKind(j));
}

// ---------------------------------------------------------------- authored calls

CallArg ReadCallArg(const Json& j, ReadContext& ctx) {
  switch (j.type()) {
    case Json::value_t::null: return std::monostate{};
    case Json::value_t::boolean: return j.get<bool>();
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: {
      // Checked before the conversion, as a larger unsigned value would not fit the signed 64-bit
      // type.
      if (j.is_number_unsigned() && j.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) ctx.Fail("number out of range");
      int64_t v = j.get<int64_t>();
      // The size picks the type: 7 becomes a 32-bit argument, 3000000000 a 64-bit one.
      if (v >= INT32_MIN && v <= INT32_MAX) return static_cast<int32_t>(v);
      return v;
    }
    case Json::value_t::number_float: return ReadFloat(j, ctx);
    case Json::value_t::string: return j.get<std::string>();
    case Json::value_t::object:
      // Lets content ask for a 64-bit argument with a small value: {"long": 7}.
      if (j.contains("long") && j.size() == 1 && j["long"].is_number_integer()) return j["long"].get<int64_t>();
      if (j.contains("asset")) return ReadAssetRef(j, ctx, nullptr);
      break;
    default: break;
  }
  // References to objects do not come through here: ReadAuthoredCalls takes them first, since it
  // has the lasting slot that a pending reference must point to.
  ctx.Fail("an authored call's argument must be null, true/false, a number, a text, {\"ref\": ...} or {\"asset\": ...}");
}

std::string DescribeCallArg(const CallArg& a) {
  // Truth values need their own branch, as to_string would print 1 or 0. The number types share
  // the last one, where a float of 0.5 reads "0.500000".
  return std::visit(
      [](auto&& v) -> std::string {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, std::monostate>) return "none";
        else if constexpr (std::is_same_v<V, bool>) return v ? "true" : "false";
        else if constexpr (std::is_same_v<V, std::string>) return "\"" + v + "\"";
        else if constexpr (std::is_same_v<V, RefBase>) return "an object";
        else if constexpr (std::is_same_v<V, std::shared_ptr<const Asset>>) return "an asset";
        else return std::to_string(v);
      },
      a);
}

void ReadAuthoredCalls(AuthoredCalls& calls, const Json& j, ReadContext& ctx) {
  calls.calls.clear();
  if (j.is_null()) return;
  if (!j.is_array()) ctx.Fail("expected a list of calls, found " + JsonKind(j));
  // Sized once, before the loop: pending references keep addresses inside these elements, and
  // growing the list later would move them.
  calls.calls.resize(j.size());
  for (size_t i = 0; i < j.size(); ++i) {
    ReadContext::Scope s(ctx, "[" + std::to_string(i) + "]");
    const Json& c = j[i];
    if (!c.is_object()) ctx.Fail("a call is an object with target, component, method and arg");
    AuthoredCall& call = calls.calls[i];
    for (auto it = c.begin(); it != c.end(); ++it)
      if (it.key() != "target" && it.key() != "component" && it.key() != "method" && it.key() != "arg" &&
          it.key() != "dynamic")
        ctx.Fail("unknown member \"" + it.key() + "\" of a call (target, component, method, arg, dynamic)");
    if (!c.contains("target") || !c["target"].is_object() || !c["target"].contains("ref") || !c["target"]["ref"].is_string())
      ctx.Fail("a call needs \"target\": {\"ref\": \"path\"}");
    if (!c.contains("component") || !c["component"].is_string()) ctx.Fail("a call needs \"component\"");
    if (!c.contains("method") || !c["method"].is_string()) ctx.Fail("a call needs \"method\"");
    call.component = c["component"].get<std::string>();
    call.method = c["method"].get<std::string>();
    // Component and method are checked against the type table only. The target is not resolved
    // yet, so whether it has such a component shows in Invoke.
    const TypeInfo* t = TypeRegistry::FindByName(call.component);
    if (!t || !t->isComponent) ctx.Fail(TypeRegistry::UnknownComponent(call.component));
    if (!t->FindCall(call.method)) {
      std::vector<std::string> names;
      for (auto& k : t->calls) names.push_back(k.name);
      ctx.Fail(call.component + " has no callable operation \"" + call.method + "\"" +
               (names.empty() ? "" : DidYouMeanAmong(call.method, names, "callable")));
    }
    {
      ReadContext::Scope s2(ctx, "target");
      ctx.pendingRefs.push_back({&call.target, c["target"]["ref"].get<std::string>(), &PickFrom<GameObject>,
                                 ctx.Place(), "object"});
    }
    if (c.contains("dynamic")) {
      if (!c["dynamic"].is_boolean()) ctx.Fail("\"dynamic\" is true or false");
      call.dynamic = c["dynamic"].get<bool>();
      // Both together would be ambiguous, as the event's value takes the place of the authored
      // argument.
      if (call.dynamic && c.contains("arg")) ctx.Fail("a dynamic call takes the event's value; leave out \"arg\"");
    }
    if (c.contains("arg")) {
      ReadContext::Scope s2(ctx, "arg");
      const Json& a = c["arg"];
      if (a.is_object() && a.contains("ref") && a.size() == 1 && a["ref"].is_string()) {
        call.arg = RefBase();
        // filled when references are resolved; the variant keeps the RefBase in place
        ctx.pendingRefs.push_back({&std::get<RefBase>(call.arg), a["ref"].get<std::string>(), &PickFrom<GameObject>,
                                   ctx.Place(), "object"});
      } else {
        call.arg = ReadCallArg(a, ctx);
      }
    }
  }
}

void CopyAuthoredCalls(AuthoredCalls& d, const AuthoredCalls& s, const CloneContext& ctx) {
  d.calls = s.calls;
  for (auto& c : d.calls) {
    // The plain copy above still aims at the source's objects; mapping target and argument lets a
    // clone's calls reach its own. Arguments that hold no reference stay as copied.
    c.target.Set(ctx.Map(c.target.GetObject()));
    if (auto* r = std::get_if<RefBase>(&c.arg)) r->Set(ctx.Map(r->GetObject()));
  }
}

void AuthoredCall::Invoke(const CallArg* eventValue) const {
  // The result is also null when the reference is empty, so both cases end in the warning below.
  auto* go = dynamic_cast<GameObject*>(target.GetObject());
  if (!go) {
    log::Warning("Authored call {0}.{1} has no target (it was destroyed or never set)", component, method);
    return;
  }
  const TypeInfo* t = TypeRegistry::FindByName(component);
  const CallableInfo* call = t ? t->FindCall(method) : nullptr;
  if (!call) {
    log::Error("Authored call {0}.{1} names an unknown operation", component, method);
    return;
  }
  for (auto& c : go->components())
    if (&c->type() == t || c->type().name == component) {
      // Only the first matching component gets the call. A dynamic call made without an event
      // value falls back to the authored argument. Returning at once also avoids walking on
      // through a component list the call may have changed.
      call->invoke(c.get(), dynamic && eventValue ? *eventValue : arg);
      return;
    }
  log::Warning("Authored call {0}.{1}: {2} has no {0}", component, method, go->name);
}

void AuthoredCalls::Invoke(const CallArg* eventValue) const {
  // copy: a call may change the list (a listener that rebinds a button)
  auto copy = calls;
  // Runs in authored order; a call without a target or component only logs, and the rest still
  // run.
  for (auto& c : copy) c.Invoke(eventValue);
}

}  // namespace engine
