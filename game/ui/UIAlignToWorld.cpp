// Keeping elements over the world.
#include "game/ui/UIAlignToWorld.h"

#include "engine/Serialize.h"
#include "engine/ui/RectTransform.h"
#include "toolkit/ui/UIUtils.h"

using Nerak::Toolkit::UIUtils;

// Both components cache their own RectTransform in Start and hand it to UIUtils, which does the
// placement. Update repeats the placement only while keepAligned is set, so the flag can be
// switched at run time.
ENGINE_COMPONENT(UIAlignToWorldPosition);
ENGINE_COMPONENT(UIAlignToWorldTarget);

void UIAlignToWorldPosition::Start() {
  // Cached before AlignNow, which reads it.
  rectTransform = GetComponent<engine::RectTransform>();
  AlignNow();
}

void UIAlignToWorldPosition::AlignNow() {
  UIUtils::AlignToWorldPosition(targetPosition, rectTransform.get(), engine::Vector2(0.f));
}

void UIAlignToWorldPosition::Update() {
  if (keepAligned) AlignNow();
}

void UIAlignToWorldTarget::Start() {
  rectTransform = GetComponent<engine::RectTransform>();
  if (engine::Transform* t = target.get()) UIUtils::AlignToWorldObject(t, rectTransform.get());
}

void UIAlignToWorldTarget::Update() {
  if (!keepAligned) return;
  // The target is looked up anew each frame; while it does not resolve, the element stays where it
  // was last placed.
  if (engine::Transform* t = target.get()) UIUtils::AlignToWorldObject(t, rectTransform.get());
}
