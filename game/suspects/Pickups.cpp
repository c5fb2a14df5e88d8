/*
 * Registers the two pickup components, which carry settings but no behaviour of their own.
 */
#include "game/suspects/Pickups.h"

#include "engine/Serialize.h"
#include "toolkit/services/FX.h"

ENGINE_COMPONENT(GoodPickup);
ENGINE_COMPONENT(BadPickup);
