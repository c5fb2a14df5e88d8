// Registration of the trait catalogue asset.
#include "game/suspects/ClueDef.h"

#include "engine/Serialize.h"

ENGINE_ASSET(ClueDef);
