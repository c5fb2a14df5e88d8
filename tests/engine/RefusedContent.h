// Shared by the content and model suites: broken files are refused whole.
#pragma once

#include <gtest/gtest.h>

#include <span>
#include <string>

#include "engine/Content.h"
#include "engine/World.h"

struct RefusedFile {
  const char* file;
  const char* message;  // how the error begins
};

// Each file fails to load as a template with an authoring error that begins with its message, and
// leaves no object behind.
inline void ExpectEachTemplateRefused(engine::World& world, std::span<const RefusedFile> cases) {
  const size_t before = world.liveObjectCount();
  for (const RefusedFile& c : cases) {
    try {
      world.templates().Load(c.file);
      ADD_FAILURE() << c.file << " loaded";
    } catch (const engine::AuthoringError& e) {
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
    }
    EXPECT_EQ(world.liveObjectCount(), before) << c.file;
  }
}
