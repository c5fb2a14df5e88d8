// The game's saved-data controller: initial data are a new SavedData with its defaults.
#pragma once
#include "game/core/SavedData.h"
#include "toolkit/data/SavedDataController.h"

extern template class Nerak::Toolkit::SavedDataController<SavedData>;

class SavedDataController : public Nerak::Toolkit::SavedDataController<::SavedData> {
 public:
  template <class V> void VisitFields(V& v) { Nerak::Toolkit::SavedDataController<::SavedData>::VisitFields(v); }

 protected:
  void FillInitialData(::SavedData&) override {}
};
