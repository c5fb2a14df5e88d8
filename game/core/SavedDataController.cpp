// Registration of the game's saved-data controller and the one instantiation of the toolkit
// controller for the game's record.
#include "game/core/SavedDataController.h"

#include "toolkit/data/DataSerialize.h"

template class Nerak::Toolkit::SavedDataController<SavedData>;

ENGINE_COMPONENT(SavedDataController);
