// A headless world with the game's content (fonts, sprites) and helpers that build interface
// elements in code and press them with the headless finger.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/Content.h"
#include "engine/HeadlessPlatform.h"
#include "engine/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace uitest {

using namespace engine;

struct UiFixture : ::testing::Test {
  std::shared_ptr<Content> content = std::make_shared<Content>(Content::DefaultRoot());
  World world{std::make_unique<HeadlessPlatform>(HeadlessOptions{.screenWidth = 540, .screenHeight = 960}), content};
  World::Scope scope{world};
  HeadlessPlatform& platform() { return world.platformAs<HeadlessPlatform>(); }

  // A root canvas with a scaler for the 1080×1920 portrait reference.
  Canvas* MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
    GameObject* go = world.CreateGameObject(name);
    go->AddComponent<RectTransform>();
    auto* c = go->AddComponent<Canvas>();
    c->sortingOrder = sortingOrder;
    go->AddComponent<CanvasScaler>();
    return c;
  }
  // An element under `parent` with anchors, pivot, anchored position and size delta.
  RectTransform* Element(const std::string& name, Component* parent, Vector2 anchorMin = Vector2(0.5f),
                         Vector2 anchorMax = Vector2(0.5f), Vector2 pos = Vector2(0.f), Vector2 size = Vector2(100.f),
                         Vector2 pivot = Vector2(0.5f)) {
    GameObject* go = world.CreateGameObject(name, &parent->transform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetAnchors(anchorMin, anchorMax);
    rt->SetPivot(pivot);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return rt;
  }
  template <class T>
  T* With(RectTransform* rt) {
    return rt->gameObject().AddComponent<T>();
  }
  std::shared_ptr<const Font> LoadFont(const char* path = "fonts/label.json") { return content->LoadAsset<Font>(path); }

  // A tap: down and up at one point, one frame each.
  void Tap(Vector2 p) {
    platform().TouchDown(p);
    world.Step();
    platform().TouchUp();
    world.Step();
  }
  // The centre of an element on the screen.
  static Vector2 Centre(RectTransform* rt) { return rt->ScreenBounds().center(); }
};

}  // namespace uitest
