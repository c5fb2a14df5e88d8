// JSON forms of the data toolkit: the serializer traits of SerializableDictionary and of the
// inventory keys, the record forms of PersitantDataUtils and the members of SavedDataController.
// Include this in sources only: it brings in the JSON library.
#pragma once
#include <exception>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/JsonText.h"
#include "engine/Log.h"
#include "engine/Serialize.h"
#include "toolkit/data/PersitantDataUtils.h"
#include "toolkit/data/SavedDataController.h"
#include "toolkit/data/SerializableDictionary.h"
#include "toolkit/data/TUTypeStrId.h"

namespace engine {

// {"keys": [...], "values": [...]}. In a save file (not strict) any fault of the dictionary fails
// the whole read with SerializationError; in content it is an authoring error with its place.
template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_base_of_v<Nerak::Toolkit::SerializableDictionaryBase, T>>> {
  using K = typename T::key_type;
  using V = typename T::mapped_type;

  static void Copy(T& d, const T& s, const CloneContext&) { d = s; }

  static void Read(T& d, const Json& j, ReadContext& ctx) {
    try {
      if (!j.is_object()) ctx.Fail("expected an object with keys and values, found " + JsonKind(j));
      d.keys.clear();
      d.values.clear();
      for (auto it = j.begin(); it != j.end(); ++it) {
        ReadContext::Scope scope(ctx, it.key());
        if (it.key() == "keys")
          FieldTraits<std::vector<K>>::Read(d.keys, it.value(), ctx);
        else if (it.key() == "values")
          FieldTraits<std::vector<V>>::Read(d.values, it.value(), ctx);
        else if (ctx.strict)
          ctx.Fail("unknown field \"" + it.key() + "\" of a dictionary (fields: keys, values)");
      }
    } catch (const AuthoringError& e) {
      if (ctx.strict) throw;
      throw Nerak::Toolkit::SerializationError(e.what());
    }
    try {
      d.OnAfterDeserialize();
    } catch (const Nerak::Toolkit::SerializationError& e) {
      if (ctx.strict) ctx.Fail(e.what());
      throw;
    }
  }

  static void Write(const T& s, Json& j, const WriteContext& ctx) {
    s.OnBeforeSerialize();
    j = Json::object();
    FieldTraits<std::vector<K>>::Write(s.keys, j["keys"], ctx);
    FieldTraits<std::vector<V>>::Write(s.values, j["values"], ctx);
  }
};

// {"type": <category number>, "id": "text"}; an absent id is written and read as null. Both
// members are always written, so a key without one of them is not one this program wrote; a key
// type may refuse more with a static KeyProblem(key) that names what is wrong ("" when nothing).
template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_base_of_v<Nerak::Toolkit::Inventory::TUTypeStrIdBase, T>>> {
  using E = typename T::Enum;

  static void Copy(T& d, const T& s, const CloneContext&) { d = s; }

  static void Read(T& d, const Json& j, ReadContext& ctx) {
    if (!j.is_object()) ctx.Fail("expected an item type {\"type\": number, \"id\": text}, found " + JsonKind(j));
    if (!j.contains("type") || !j.contains("id")) ctx.Fail("an item type needs both \"type\" and \"id\"");
    for (auto it = j.begin(); it != j.end(); ++it) {
      ReadContext::Scope scope(ctx, it.key());
      if (it.key() == "type") {
        FieldTraits<E>::Read(d.type, it.value(), ctx);
      } else if (it.key() == "id") {
        if (it->is_null())
          d.id.reset();
        else if (it->is_string())
          d.id = it->template get<std::string>();
        else
          ctx.Fail("expected a text or null, found " + JsonKind(it.value()));
      } else if (ctx.strict) {
        ctx.Fail("unknown field \"" + it.key() + "\" of an item type (fields: type, id)");
      }
    }
    if constexpr (requires { T::KeyProblem(d); }) {
      std::string problem = T::KeyProblem(d);
      if (!problem.empty()) ctx.Fail(problem);
    }
  }

  static void Write(const T& s, Json& j, const WriteContext&) {
    j = Json::object();
    j["type"] = static_cast<std::underlying_type_t<E>>(s.type);
    if (s.id)
      j["id"] = *s.id;
    else
      j["id"] = nullptr;
  }
};

}  // namespace engine

namespace Nerak::Toolkit {

template <class T>
bool PersitantDataUtils::Deserialize(const std::string& text, const std::string& fileName, std::optional<T>& obj,
                                     std::string& error) {
  obj.reset();
  try {
    engine::Json j = engine::ParseJsonText(text);
    T value{};
    engine::ReadContext ctx;
    ctx.file = fileName;
    ctx.strict = false;
    engine::FromJson(value, j, ctx);
    obj = std::move(value);
    return true;
  } catch (const engine::JsonTextError& e) {
    error = fileName + ": " + e.what();
  } catch (const std::exception& e) {
    error = e.what();
  }
  return false;
}

template <class T>
bool PersitantDataUtils::LoadData(const std::string& subPath, std::optional<T>& obj, LoadStatus* status) {
  obj.reset();
  LoadStatus st = LoadStatus::Missing;
  std::optional<std::string> text = ReadText(subPath, &st);
  if (!text) {
    if (status) *status = st;
    return false;
  }
  std::string error;
  if (Deserialize(*text, GetFullPersitantPath(subPath), obj, error)) {
    if (status) *status = LoadStatus::Loaded;
    return true;
  }
  engine::log::Error("{0}", error);
  st = KeepAside(subPath);
  if (status) *status = st;
  return false;
}

template <class T>
void PersitantDataUtils::SaveData(const std::string& subPath, const T& obj) {
  std::string text;
  try {
    // invalid UTF-8 in a text is replaced rather than losing the whole save
    text = engine::ToJson(obj).dump(-1, ' ', false, engine::Json::error_handler_t::replace);
  } catch (const std::exception& e) {
    engine::log::Error("{0}", e.what());
    return;
  }
  WriteText(subPath, text);
}

template <class DataType>
DataType& SavedDataController<DataType>::SavedData() {
  if (!savedData) {
    DataType d = LoadData();
    savedData = std::make_unique<DataType>(std::move(d));
  }
  return *savedData;
}

template <class DataType>
void SavedDataController<DataType>::SetSavedData(DataType data) {
  savedData = std::make_unique<DataType>(std::move(data));
}

template <class DataType>
DataType SavedDataController<DataType>::LoadData() {
  std::optional<DataType> data;
  PersitantDataUtils::LoadStatus status = PersitantDataUtils::LoadStatus::Missing;
  if (!PersitantDataUtils::LoadData(dataPath, data, &status)) {
    unreadableFileInPlace_ = status == PersitantDataUtils::LoadStatus::LeftInPlace;
    savedData = std::make_unique<DataType>(GetInitialData());
    SaveData();
    return *savedData;
  }
  return std::move(*data);
}

template <class DataType>
DataType SavedDataController<DataType>::GetInitialData() {
  DataType d{};
  FillInitialData(d);
  return d;
}

template <class DataType>
void SavedDataController<DataType>::SaveData() {
  try {
    onStoredPlayerDataUpdated.Invoke();
  } catch (const std::exception& e) {
    engine::log::Error("{0}", e.what());
  }
  if (unreadableFileInPlace_) {
    // the player's unreadable file is still where the save would go: never write over it
    if (PersitantDataUtils::KeepAside(dataPath) == PersitantDataUtils::LoadStatus::LeftInPlace) return;
    unreadableFileInPlace_ = false;
  }
  PersitantDataUtils::SaveData(dataPath, SavedData());
}

template <class DataType>
void SavedDataController<DataType>::ResetData() {
  SetSavedData(GetInitialData());
  SaveData();
}

}  // namespace Nerak::Toolkit
