// A world for track tests: a definitions provider at the root, objects built in code below it.
#pragma once
#include <gtest/gtest.h>

#include "engine/HeadlessPlatform.h"
#include "engine/World.h"
#include "game/core/CoreBehaviour.h"
#include "game/core/GameDefs.h"

struct TrackFixture : ::testing::Test {
  engine::World world{std::make_unique<engine::HeadlessPlatform>()};
  engine::World::Scope scope{world};
  std::shared_ptr<CoreDef> def = std::make_shared<CoreDef>();
  engine::GameObject* root = nullptr;

  TrackFixture() {
    root = world.CreateGameObject("Root");
    root->AddComponent<CoreDefProvider>()->coreDef = def;
  }
  // An inactive object under `parent` (default: the root), so that fields can be set before it wakes.
  engine::GameObject* Make(const std::string& name, engine::GameObject* parent = nullptr) {
    auto* go = world.CreateGameObject(name, &(parent ? parent : root)->transform());
    go->SetActive(false);
    return go;
  }
  // One fixed step per frame, of `dt` seconds.
  float dt = 0.02f;
  void UseExactSteps() {  // 1/64 s: sums of steps are exact, so cycle ends fall on a known step
    dt = 1.f / 64.f;
    world.time().fixedDeltaTime = dt;
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) world.Step(dt);
  }
};

inline void ExpectVec(const engine::Vector3& got, const engine::Vector3& want, float tol = 1e-3f) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
}
inline void ExpectRot(const engine::Quaternion& got, const engine::Quaternion& want, float tol = 1e-4f) {
  EXPECT_NEAR(std::abs(glm::dot(got, want)), 1.f, tol);
}
