// Raw images: a quad sampling a render texture.
#include "engine/ui/RawImage.h"

#include "engine/RenderTexture.h"
#include "engine/Serialize.h"
#include "engine/ui/RectTransform.h"

namespace engine {

ENGINE_COMPONENT(RawImage);

class RawImage::Target final : public UiTexture {};

RawImage::RawImage() : target_(std::make_unique<Target>()) { target_->kind = UiTexture::Kind::RenderTarget; }
RawImage::~RawImage() = default;

const UiTexture* RawImage::mainTexture() const {
  if (!texture) return nullptr;
  target_->renderTarget = texture.get();
  target_->width = texture->width;
  target_->height = texture->height;
  return target_.get();
}

void RawImage::OnPopulateMesh(VertexHelper& vh) {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  Rect r = rt->cachedRect();
  // a render texture's rows start at the bottom, as the uv rectangle does
  Vector2 uv0(uvRect.x, uvRect.y), uv1(uvRect.x + uvRect.z, uvRect.y + uvRect.w);
  vh.AddQuad(r.min(), r.max(), uv0, uv1, ToColor32(color), texture ? UiShade::Textured : UiShade::Solid);
}

}  // namespace engine
