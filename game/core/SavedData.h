// The player's saved progress and settings, written to the save file in this member order.
#pragma once
#include "game/core/SavedDataInventory.h"

class SavedData {
 public:
  SavedDataInventory inventory;
  bool vibrationEnabled = true;
  bool audioEnabled = false;  // sound starts off on a fresh install

  template <class V> void VisitFields(V& v) {
    v("inventory", inventory);
    v("vibrationEnabled", vibrationEnabled);
    v("audioEnabled", audioEnabled);
  }
};
