// How each field type is copied (cloning), read from content JSON and written (save files,
// inspection), driven by the types' VisitFields declarations; and the registration of component
// and asset types by name. Include this in sources only: it brings in the JSON library.
#pragma once
#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/Component.h"
#include "engine/Content.h"
#include "engine/Event.h"
#include "engine/Fields.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Math.h"
#include "engine/Names.h"
#include "engine/Type.h"

namespace engine {

// ---- contexts ----

struct CloneContext {
  // The clone of a source object when it lies inside the hierarchy being cloned, else the object.
  Object* Map(Object* src) const { return src && src->cloneTarget_ ? src->cloneTarget_ : src; }
};

struct ReadContext {
  std::string file;                 // content file being read
  std::vector<std::string> place;   // where in it, outermost first
  bool strict = true;               // unknown members are errors (content) or ignored (save files)
  World* world = nullptr;           // for references to objects and templates
  Content* content = nullptr;       // for assets

  struct PendingRef {
    RefBase* ref;
    std::string path;
    Object* (*pick)(GameObject*);
    std::string place;
    const char* typeName;
  };
  std::vector<PendingRef> pendingRefs;

  std::string Place() const;
  [[noreturn]] void Fail(const std::string& what) const;
  // A fault met in `used`, another file this one uses (a template, an asset): the chain, with its
  // origin when the fault lies inside that file (a file that is missing is this file's fault).
  [[noreturn]] void FailUsing(const std::string& used, const std::string& what, const AuthoringError& cause) const;
  struct Scope {
    ReadContext& c;
    Scope(ReadContext& ctx, std::string p) : c(ctx) { c.place.push_back(std::move(p)); }
    ~Scope() { c.place.pop_back(); }
  };
};

// Resolves the references collected while reading (pendingRefs) to the objects `find` names by
// path; a path that names nothing, or an object without the part wanted, fails the read.
void ResolveRefs(ReadContext& ctx, const std::function<GameObject*(std::string_view)>& find);

struct WriteContext {
  bool forSave = true;
};

struct FieldOps {
  void (*copy)(void* dst, const void* src, const CloneContext& ctx);
  void (*read)(void* dst, const Json& j, ReadContext& ctx);
  void (*write)(const void* src, Json& j, const WriteContext& ctx);
};

// Customisation point: specialise FieldTraits<T> with static Copy, Read and Write.
template <class T, class Enable = void>
struct FieldTraits;

template <class T>
const FieldOps& OpsOf();

template <class T>
concept HasVisitFields = requires(T& t, int& dummyVisitor) { t.VisitFields(dummyVisitor); };

// ---- field tables ----

struct FieldTableBuilder {
  const char* base;
  std::vector<FieldInfo>* out;
  template <class F>
  void operator()(const char* name, F& field) {
    out->push_back(FieldInfo{name, reinterpret_cast<const char*>(&field) - base, &OpsOf<F>()});
  }
  template <class F>
  void operator()(const char* name, F& field, Range range) {
    static_assert(std::is_arithmetic_v<F> && !std::is_same_v<F, bool>, "a range bounds a number");
    (*this)(name, field);
    out->back().bounded = true;
    out->back().min = range.min;
    out->back().max = range.max;
  }
};

// Field table of a record type (offsets from the record's address).
template <class T>
const std::vector<FieldInfo>& RecordFields() {
  static const std::vector<FieldInfo> fields = [] {
    std::vector<FieldInfo> f;
    T probe{};
    FieldTableBuilder b{reinterpret_cast<const char*>(&probe), &f};
    probe.VisitFields(b);
    return f;
  }();
  return fields;
}

void CopyFields(const std::vector<FieldInfo>& fields, void* dst, const void* src, const CloneContext& ctx);
void ReadFields(const std::vector<FieldInfo>& fields, void* dst, const Json& j, ReadContext& ctx,
                std::string_view typeName, const std::vector<std::string>& ignoredKeys = {});
void WriteFields(const std::vector<FieldInfo>& fields, const void* src, Json& j, const WriteContext& ctx);

std::string JsonKind(const Json& j);

// A number that fits a float (a larger one is an error, not an infinity).
float ReadFloat(const Json& j, ReadContext& ctx);

// A whole number that fits T; anything else is an error.
template <class T>
T ReadWhole(const Json& j, ReadContext& ctx) {
  if (!j.is_number_integer()) ctx.Fail("expected a whole number, found " + JsonKind(j));
  if (j.is_number_unsigned()) {
    auto v = j.get<uint64_t>();
    if (v > static_cast<uint64_t>(std::numeric_limits<T>::max())) ctx.Fail("number out of range");
    return static_cast<T>(v);
  }
  auto v = j.get<int64_t>();
  if (v < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
      (v > 0 && static_cast<uint64_t>(v) > static_cast<uint64_t>(std::numeric_limits<T>::max())))
    ctx.Fail("number out of range");
  return static_cast<T>(v);
}

// ---- traits for the supported field types ----

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_arithmetic_v<T> || std::is_enum_v<T>>> {
  static void Copy(T& d, const T& s, const CloneContext&) { d = s; }
  static void Read(T& d, const Json& j, ReadContext& ctx) {
    if constexpr (std::is_same_v<T, bool>) {
      if (!j.is_boolean()) ctx.Fail("expected true or false, found " + JsonKind(j));
      d = j.get<bool>();
    } else if constexpr (std::is_enum_v<T>) {
      d = static_cast<T>(ReadWhole<std::underlying_type_t<T>>(j, ctx));
    } else if constexpr (std::is_integral_v<T>) {
      d = ReadWhole<T>(j, ctx);
    } else if constexpr (std::is_same_v<T, float>) {
      d = ReadFloat(j, ctx);
    } else {
      if (!j.is_number()) ctx.Fail("expected a number, found " + JsonKind(j));
      d = static_cast<T>(j.get<double>());
    }
  }
  static void Write(const T& s, Json& j, const WriteContext&) {
    if constexpr (std::is_enum_v<T>)
      j = static_cast<std::underlying_type_t<T>>(s);
    else
      j = s;
  }
};

template <>
struct FieldTraits<std::string> {
  static void Copy(std::string& d, const std::string& s, const CloneContext&) { d = s; }
  static void Read(std::string& d, const Json& j, ReadContext& ctx);
  static void Write(const std::string& s, Json& j, const WriteContext&) { j = s; }
};

template <glm::length_t N>
struct FieldTraits<glm::vec<N, float, glm::defaultp>> {
  using V = glm::vec<N, float, glm::defaultp>;
  static void Copy(V& d, const V& s, const CloneContext&) { d = s; }
  static void Read(V& d, const Json& j, ReadContext& ctx) {
    static const char* names[4] = {"x", "y", "z", "w"};
    if (j.is_array()) {
      if (j.size() != N) ctx.Fail("expected " + std::to_string(N) + " numbers");
      for (glm::length_t i = 0; i < N; ++i) {
        if (!j[i].is_number()) ctx.Fail("expected a number in the vector");
        d[i] = ReadFloat(j[i], ctx);
      }
    } else if (j.is_object()) {
      for (glm::length_t i = 0; i < N; ++i) {
        auto it = j.find(names[i]);
        if (it != j.end()) {
          if (!it->is_number()) ctx.Fail(std::string("expected a number for ") + names[i]);
          d[i] = ReadFloat(*it, ctx);
        }
      }
    } else {
      ctx.Fail("expected a vector, found " + JsonKind(j));
    }
  }
  static void Write(const V& s, Json& j, const WriteContext&) {
    static const char* names[4] = {"x", "y", "z", "w"};
    j = Json::object();
    for (glm::length_t i = 0; i < N; ++i) j[names[i]] = s[i];
  }
};

template <>
struct FieldTraits<Quaternion> {
  static void Copy(Quaternion& d, const Quaternion& s, const CloneContext&) { d = s; }
  // [x, y, z] Euler degrees, [x, y, z, w], or {"x","y","z","w"}
  static void Read(Quaternion& d, const Json& j, ReadContext& ctx);
  static void Write(const Quaternion& s, Json& j, const WriteContext&);
};

template <class T>
struct FieldTraits<std::vector<T>> {
  static void Copy(std::vector<T>& d, const std::vector<T>& s, const CloneContext& ctx) {
    d.resize(s.size());
    for (size_t i = 0; i < s.size(); ++i) FieldTraits<T>::Copy(d[i], s[i], ctx);
  }
  static void Read(std::vector<T>& d, const Json& j, ReadContext& ctx) {
    if (!j.is_array()) ctx.Fail("expected a list, found " + JsonKind(j));
    d.clear();
    d.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      std::string index(1, '[');  // appended: "[" + to_string(i) trips a false GCC 12 -Wrestrict
      index += std::to_string(i);
      index += ']';
      ReadContext::Scope s(ctx, std::move(index));
      FieldTraits<T>::Read(d[i], j[i], ctx);
    }
  }
  static void Write(const std::vector<T>& s, Json& j, const WriteContext& ctx) {
    j = Json::array();
    for (auto& e : s) {
      Json x;
      FieldTraits<T>::Write(e, x, ctx);
      j.push_back(std::move(x));
    }
  }
};

// Nested records: any non-component, non-asset type with VisitFields.
template <class T>
struct FieldTraits<T, std::enable_if_t<HasVisitFields<T> && !std::is_base_of_v<Component, T> &&
                                       !std::is_base_of_v<Asset, T>>> {
  static void Copy(T& d, const T& s, const CloneContext& ctx) { CopyFields(RecordFields<T>(), &d, &s, ctx); }
  static void Read(T& d, const Json& j, ReadContext& ctx) { ReadFields(RecordFields<T>(), &d, j, ctx, "record"); }
  static void Write(const T& s, Json& j, const WriteContext& ctx) { WriteFields(RecordFields<T>(), &s, j, ctx); }
};

// References to objects and components of the same file ({"ref": "Path/To/Object"}) or to a
// template's root ({"template": "templates/x.json"}).
Object* ResolveTemplateRoot(ReadContext& ctx, const std::string& path, Object* (*pick)(GameObject*),
                            const char* typeName);
void WriteRef(const Object* o, Json& j);

template <class T>
Object* PickFrom(GameObject* go) {
  if constexpr (std::is_same_v<T, GameObject>)
    return go;
  else if constexpr (std::is_same_v<T, Transform>)
    return &go->transform();
  else
    return go->GetComponent<T>();
}

template <class T>
const char* TypeNameForErrors() {
  const TypeInfo* info = TypeRegistry::FindByType(typeid(T));
  if (info) return info->name.c_str();
  if constexpr (std::is_same_v<T, GameObject>) return "object";
  if constexpr (std::is_same_v<T, Transform>) return "Transform";
  static const std::string readable = CompilerTypeName(typeid(T).name());  // a base such as Collider
  return readable.c_str();
}

// Reads a reference whatever its type: what differs between types is how the part wanted is
// picked from an object and named in errors.
void ReadRef(RefBase& d, const Json& j, ReadContext& ctx, Object* (*pick)(GameObject*), const char* (*typeName)());

template <class T>
struct FieldTraits<Ref<T>> {
  static void Copy(Ref<T>& d, const Ref<T>& s, const CloneContext& ctx) {
    Object* o = ctx.Map(s.GetObject());
    d.Set(o);
  }
  static void Read(Ref<T>& d, const Json& j, ReadContext& ctx) { ReadRef(d, j, ctx, &PickFrom<T>, &TypeNameForErrors<T>); }
  static void Write(const Ref<T>& s, Json& j, const WriteContext&) { WriteRef(s.GetObject(), j); }
};

void CheckTemplatePath(ReadContext& ctx, const std::string& path);

template <class T>
struct FieldTraits<TemplateRef<T>> {
  static void Copy(TemplateRef<T>& d, const TemplateRef<T>& s, const CloneContext&) { d = s; }
  static void Read(TemplateRef<T>& d, const Json& j, ReadContext& ctx) {
    if (j.is_null()) { d = TemplateRef<T>(); return; }
    if (j.is_object() && j.size() == 1 && j.contains("template") && j["template"].is_string()) {
      std::string p = j["template"].template get<std::string>();
      CheckTemplatePath(ctx, p);
      d = TemplateRef<T>(p);
      return;
    }
    ctx.Fail("expected null or {\"template\": \"file\"}, found " + JsonKind(j));
  }
  static void Write(const TemplateRef<T>& s, Json& j, const WriteContext&) {
    if (s.empty()) j = nullptr; else j = Json{{"template", s.path()}};
  }
};

// Definition assets: {"asset": "defs/x.json"}, or the asset written inline as an object.
std::shared_ptr<const Asset> ReadAssetRef(const Json& j, ReadContext& ctx, const TypeInfo* expected);

template <class T>
struct FieldTraits<std::shared_ptr<const T>, std::enable_if_t<std::is_base_of_v<Asset, T>>> {
  static void Copy(std::shared_ptr<const T>& d, const std::shared_ptr<const T>& s, const CloneContext&) { d = s; }
  static void Read(std::shared_ptr<const T>& d, const Json& j, ReadContext& ctx) {
    auto a = ReadAssetRef(j, ctx, TypeRegistry::FindByType(typeid(T)));
    if (!a) { d.reset(); return; }
    d = std::dynamic_pointer_cast<const T>(a);
    if (!d) ctx.Fail(std::string("the asset is not a ") + TypeNameForErrors<T>());
  }
  static void Write(const std::shared_ptr<const T>& s, Json& j, const WriteContext& ctx) {
    if (!s) j = nullptr;
    else if (!s->assetPath.empty()) j = Json{{"asset", s->assetPath}};
    else WriteFields(s->assetType ? s->assetType->fields : std::vector<FieldInfo>{}, s.get(), j, ctx);
  }
};

// Authored listeners of an event: [{"target": {"ref": "Path"}, "component": "Type", "method": "Op", "arg": value}];
// "dynamic": true in place of "arg" passes the event's own value.
void ReadAuthoredCalls(AuthoredCalls& calls, const Json& j, ReadContext& ctx);
void CopyAuthoredCalls(AuthoredCalls& d, const AuthoredCalls& s, const CloneContext& ctx);

template <class... Args>
struct FieldTraits<Event<Args...>> {
  static void Copy(Event<Args...>& d, const Event<Args...>& s, const CloneContext& ctx) {
    CopyAuthoredCalls(d.authored, s.authored, ctx);
  }
  static void Read(Event<Args...>& d, const Json& j, ReadContext& ctx) {
    ReadAuthoredCalls(d.authored, j, ctx);
    if constexpr (!EventValue<Args...>::available)
      for (auto& c : d.authored.calls)
        if (c.dynamic) ctx.Fail("this event has no value to hand to a dynamic call");
  }
  static void Write(const Event<Args...>&, Json& j, const WriteContext&) { j = Json::array(); }
};

template <class T>
const FieldOps& OpsOf() {
  static const FieldOps ops{
      [](void* d, const void* s, const CloneContext& c) {
        FieldTraits<T>::Copy(*static_cast<T*>(d), *static_cast<const T*>(s), c);
      },
      [](void* d, const Json& j, ReadContext& c) { FieldTraits<T>::Read(*static_cast<T*>(d), j, c); },
      [](const void* s, Json& j, const WriteContext& c) { FieldTraits<T>::Write(*static_cast<const T*>(s), j, c); }};
  return ops;
}

// ---- enumerations written by name ----

template <class E>
struct EnumName {
  E value;
  const char* name;
};

template <class E, size_t N>
void ReadNamed(E& d, const Json& j, ReadContext& ctx, const EnumName<E> (&names)[N], const char* what) {
  std::string known;
  for (auto& n : names) known += (known.empty() ? "" : ", ") + std::string(n.name);
  if (!j.is_string()) ctx.Fail(std::string("expected ") + what + " (" + known + "), found " + JsonKind(j));
  std::string s = j.get<std::string>();
  for (auto& n : names)
    if (s == n.name) {
      d = n.value;
      return;
    }
  ctx.Fail("unknown " + std::string(what) + " \"" + s + "\" (" + known + ")");
}

template <class E, size_t N>
void WriteNamed(const E& s, Json& j, const EnumName<E> (&names)[N]) {
  for (auto& n : names)
    if (n.value == s) {
      j = n.name;
      return;
    }
  j = static_cast<int>(s);
}

// Defines the traits that ENGINE_NAMED_ENUM_TRAITS (engine/FieldTraitsFwd.h) declares, from a
// table of EnumName<E>.
#define ENGINE_NAMED_ENUM_DEFINE(E, table, what)                                                    \
  void FieldTraits<E, void>::Read(E& d, const Json& j, ReadContext& ctx) { ReadNamed(d, j, ctx, table, what); } \
  void FieldTraits<E, void>::Write(const E& s, Json& j, const WriteContext&) { WriteNamed(s, j, table); }

// ---- records to and from JSON (save files and tools) ----

template <class T>
Json ToJson(const T& value, const WriteContext& ctx = {}) {
  Json j;
  FieldTraits<T>::Write(value, j, ctx);
  return j;
}

// Reads a record; with strict false, unknown members are ignored and missing ones keep their values.
template <class T>
void FromJson(T& value, const Json& j, ReadContext& ctx) {
  FieldTraits<T>::Read(value, j, ctx);
}

// ---- callable operations ----

CallArg ReadCallArg(const Json& j, ReadContext& ctx);
std::string DescribeCallArg(const CallArg& a);

template <class A>
bool ConvertCallArg(const CallArg& arg, std::decay_t<A>& out);

template <class T>
struct CallsBuilder {
  std::vector<CallableInfo>* out;
  // Operations may be declared by a base of T (&T::Op then names the base's member).
  template <class B, class R>
    requires std::is_base_of_v<B, T>
  void operator()(const char* name, R (B::*fn)()) {
    out->push_back({name, [fn](Component* c, const CallArg&) { (static_cast<T*>(c)->*fn)(); }});
  }
  template <class B, class R, class A>
    requires std::is_base_of_v<B, T>
  void operator()(const char* name, R (B::*fn)(A)) {
    std::string n = name;
    out->push_back({name, [fn, n](Component* c, const CallArg& arg) {
                      std::decay_t<A> v{};
                      if (!ConvertCallArg<A>(arg, v)) {
                        log::Error("Authored call {0} cannot take the argument {1}", n, DescribeCallArg(arg));
                        return;
                      }
                      (static_cast<T*>(c)->*fn)(v);
                    }});
  }
};

template <class A>
bool ConvertCallArg(const CallArg& arg, std::decay_t<A>& out) {
  using D = std::decay_t<A>;
  if constexpr (std::is_same_v<D, bool>) {
    if (auto* b = std::get_if<bool>(&arg)) { out = *b; return true; }
    return false;
  } else if constexpr (std::is_arithmetic_v<D>) {
    if (auto* i = std::get_if<int32_t>(&arg)) { out = static_cast<D>(*i); return true; }
    if (auto* l = std::get_if<int64_t>(&arg)) { out = static_cast<D>(*l); return true; }
    if constexpr (std::is_floating_point_v<D>)
      if (auto* f = std::get_if<float>(&arg)) { out = static_cast<D>(*f); return true; }
    return false;
  } else if constexpr (std::is_enum_v<D>) {
    if (auto* i = std::get_if<int32_t>(&arg)) { out = static_cast<D>(*i); return true; }
    return false;
  } else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>) {
    if (auto* s = std::get_if<std::string>(&arg)) { out = *s; return true; }
    return false;
  } else if constexpr (std::is_pointer_v<D>) {
    using P = std::remove_cv_t<std::remove_pointer_t<D>>;
    auto* r = std::get_if<RefBase>(&arg);
    if (!r) {
      if (!std::holds_alternative<std::monostate>(arg)) return false;
      out = nullptr;
      return true;
    }
    auto* go = dynamic_cast<GameObject*>(r->GetObject());
    if (!go) { out = nullptr; return true; }
    if constexpr (std::is_same_v<P, GameObject>) out = go;
    else if constexpr (std::is_same_v<P, Transform>) out = &go->transform();
    else out = go->GetComponent<P>();
    return true;
  } else if constexpr (requires { typename D::element_type; }) {
    using E = typename D::element_type;
    auto* a = std::get_if<std::shared_ptr<const Asset>>(&arg);
    if (!a) return false;
    out = std::dynamic_pointer_cast<E>(*a);
    return static_cast<bool>(out) || !*a;
  } else {
    return false;
  }
}

// ---- registration ----

template <class T>
[[gnu::cold]] std::vector<FieldInfo> ComponentFields() {
  std::vector<FieldInfo> f;
  if constexpr (HasVisitFields<T>) {
    auto probe = std::make_unique<T>();
    FieldTableBuilder b{reinterpret_cast<const char*>(static_cast<Component*>(probe.get())), &f};
    probe->VisitFields(b);
  }
  return f;
}

std::string ShortTypeName(const char* qualified);
void RegisterOrDie(TypeInfo* info);

template <class T>
concept HasValidate = requires(const T& t, Validation& v) { t.Validate(v); };

template <class T>
[[gnu::cold]] bool RegisterComponent(const char* qualifiedName) {
  static TypeInfo info;
  info.name = ShortTypeName(qualifiedName);
  info.type = typeid(T);
  info.hooks = HookMaskOf<T>();
  info.roles = RolesOf<T>();
  info.isComponent = true;
  info.createComponent = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
  info.fields = ComponentFields<T>();
  if constexpr (requires { T::template VisitCalls<CallsBuilder<T>>; }) {
    CallsBuilder<T> b{&info.calls};
    T::VisitCalls(b);
  }
  if constexpr (HasValidate<T>)
    info.validateComponent = [](const Component& c, Validation& v) { static_cast<const T&>(c).Validate(v); };
  RegisterOrDie(&info);
  return true;
}

template <class T>
[[gnu::cold]] bool RegisterAsset(const char* qualifiedName) {
  static TypeInfo info;
  info.name = ShortTypeName(qualifiedName);
  info.type = typeid(T);
  info.isAsset = true;
  info.createAsset = [] { return std::shared_ptr<Asset>(std::make_shared<T>()); };
  {
    T probe{};
    FieldTableBuilder b{reinterpret_cast<const char*>(static_cast<Asset*>(&probe)), &info.fields};
    probe.VisitFields(b);
  }
  if constexpr (HasValidate<T>)
    info.validateAsset = [](const Asset& a, Validation& v) { static_cast<const T&>(a).Validate(v); };
  RegisterOrDie(&info);
  return true;
}

}  // namespace engine

#define ENGINE_CAT2(a, b) a##b
#define ENGINE_CAT(a, b) ENGINE_CAT2(a, b)
// Registers a component type under its unqualified name (put in the type's source file).
#define ENGINE_COMPONENT(T) \
  static const bool ENGINE_CAT(engine_registered_, __COUNTER__) = ::engine::RegisterComponent<T>(#T)
// Registers a definition asset type under its unqualified name.
#define ENGINE_ASSET(T) static const bool ENGINE_CAT(engine_registered_, __COUNTER__) = ::engine::RegisterAsset<T>(#T)
