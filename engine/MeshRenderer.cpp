// Registration of the drawing and lighting components; loading and cloning them needs no window.
#include "engine/MeshRenderer.h"

#include "engine/Lighting.h"
#include "engine/Serialize.h"

namespace engine {

const Mesh& MeshRenderer::DrawnMesh() const { return mesh ? *mesh : *PrimitiveMesh(shape); }

const Material& MeshRenderer::MaterialFor(size_t subMesh) const {
  if (materials.empty()) return *DefaultMaterial();
  const auto& m = materials[std::min(subMesh, materials.size() - 1)];
  return m ? *m : *DefaultMaterial();
}

ENGINE_COMPONENT(MeshRenderer);
ENGINE_COMPONENT(RenderStyle);
ENGINE_COMPONENT(BlobShadow);
ENGINE_COMPONENT(DirectionalLight);
ENGINE_COMPONENT(Sky);

}  // namespace engine
