// The local log of SDK reports: one JSON object per line, appended.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <unistd.h>

#include "engine/Files.h"
#include "toolkit/monetisation/AnalyticsLog.h"

using Nerak::Toolkit::Analytics::AnalyticsLog;

namespace {

// Appends two SDK calls to a log in a temporary directory and compares the whole file as text,
// which fixes the key order, the number format, the escaping of quotes and the newline after each
// object.
TEST(AnalyticsLogTest, AppendsOneJsonLinePerReport) {
  // The process id keeps parallel runs apart. The directory is also removed first, since appending
  // to a file left by an earlier run would break the comparison.
  auto dir = std::filesystem::temp_directory_path() / ("analytics-log-test-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  AnalyticsLog log(dir);
  const engine::PlatformCall finished{"publisher", "sdk", "GameFinished", {true, 120.0, std::string("level_\"1\"")}};
  // An int32_t is written without a decimal point, unlike the double 120.0 above. The empty value
  // and NaN both become null, as JSON has no NaN.
  const engine::PlatformCall progression{"analytics", "sdk", "ProgressionEvent",
                                         {std::string("Fail"), std::string("game"), int32_t{-7}, std::monostate{}, NAN}};
  EXPECT_TRUE(AnalyticsLog::IsReport(finished));
  EXPECT_FALSE(AnalyticsLog::IsReport(engine::PlatformCall{"android", "Vibrator", "vibrate", {}}));
  ASSERT_TRUE(log.Append(finished));
  ASSERT_TRUE(log.Append(progression));
  EXPECT_EQ(log.path(), dir / "analytics.jsonl");
  EXPECT_EQ(engine::ReadFile(log.path()).value_or(""),
            "{\"channel\":\"publisher\",\"target\":\"sdk\",\"name\":\"GameFinished\",\"args\":[true,120.0,\"level_\\\"1\\\"\"]}\n"
            "{\"channel\":\"analytics\",\"target\":\"sdk\",\"name\":\"ProgressionEvent\",\"args\":[\"Fail\",\"game\",-7,null,null]}\n");
  std::filesystem::remove_all(dir);
}

}  // namespace
