// Registration of the drawable shape component; loading and cloning it needs no window.
#include "engine/MeshRenderer.h"

#include "engine/Serialize.h"

namespace engine {
ENGINE_COMPONENT(MeshRenderer);
}  // namespace engine
