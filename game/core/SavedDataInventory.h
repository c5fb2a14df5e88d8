// The player's counted items: level index, coins and best score.
#pragma once
#include "game/core/SavedDataTU.h"
#include "toolkit/data/Inventory.h"

class SavedDataInventory : public Nerak::Toolkit::Inventory::Inventory<SavedDataTUType> {};
