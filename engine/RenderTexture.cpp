// Registration of the render texture asset.
#include "engine/RenderTexture.h"

#include "engine/Serialize.h"

namespace engine {
ENGINE_ASSET(RenderTexture);
}  // namespace engine
