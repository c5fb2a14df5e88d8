// Owner of one saved-data record for the whole run: loaded lazily on first access, replaced by
// initial data (and written at once) when there is no readable file, rewritten whole on every
// save. The member definitions are in toolkit/data/DataSerialize.h; a concrete controller's
// source includes that header and instantiates the template for its record.
#pragma once
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"

namespace Nerak::Toolkit {

template <class DataType>
class SavedDataController : public engine::Component {
 public:
  SavedDataController() = default;

  engine::Event<> onStoredPlayerDataUpdated;  // raised at the start of every save

  // The loaded data, loading it on first access.
  DataType& SavedData();
  // Replaces the data in memory only.
  void SetSavedData(DataType data);
  bool isLoaded() const { return static_cast<bool>(savedData); }

  DataType LoadData();
  DataType GetInitialData();
  void SaveData();
  void ResetData();

  const std::string& DataPath() const { return dataPath; }
  void SetDataPath(std::string p) { dataPath = std::move(p); }

  template <class V> void VisitFields(V& v) { v("dataPath", dataPath); }

 protected:
  virtual void FillInitialData(DataType& initialData) = 0;

 private:
  std::string dataPath;
  std::unique_ptr<DataType> savedData;
  // Set while an unreadable file could not be moved aside: saves wait until it can be.
  bool unreadableFileInPlace_ = false;
};

}  // namespace Nerak::Toolkit
