// Logging: records of the current world captured with their level and attached object, format
// mistakes reported in the message instead of thrown.
#include <gtest/gtest.h>

#include "engine/HeadlessPlatform.h"
#include "engine/World.h"

using namespace engine;

namespace {

TEST(Log, CaptureSeesTheCurrentWorldsRecordsOnly) {
  World a{std::make_unique<HeadlessPlatform>()};
  World b{std::make_unique<HeadlessPlatform>()};
  a.logger().console = b.logger().console = false;
  LogCapture capA(a.logger());
  LogCapture capB(b.logger());
  {
    World::Scope s{a};
    log::Info("level {0} of {1}", 3, "ten");
    log::Warning("plain");
    log::ErrorWith(a.CreateGameObject("Crate"), "broken");
  }
  {
    World::Scope s{b};
    log::Error("in b");
  }
  ASSERT_EQ(capA.records().size(), 3u);
  EXPECT_EQ(capA.records()[0].level, LogLevel::Info);
  EXPECT_EQ(capA.records()[0].message, "level 3 of ten");
  EXPECT_EQ(capA.Messages(LogLevel::Warning), std::vector<std::string>{"plain"});
  EXPECT_EQ(capA.records()[2].context, "Crate");
  EXPECT_EQ(capB.Messages(LogLevel::Error), std::vector<std::string>{"in b"});
  EXPECT_FALSE(capB.Contains("plain"));
}

TEST(Log, FormatMistakesAreReportedNotThrown) {
  World w{std::make_unique<HeadlessPlatform>()};
  World::Scope s{w};
  w.logger().console = false;
  LogCapture cap;
  log::Info("missing {1}", 5);
  ASSERT_EQ(cap.records().size(), 1u);
  EXPECT_EQ(cap.records()[0].message.rfind("missing {1} [format error: ", 0), 0u) << cap.records()[0].message;
  log::Info("no placeholders {0}");  // no arguments: the text as it is
  EXPECT_TRUE(cap.Contains("no placeholders {0}"));
}

}  // namespace
