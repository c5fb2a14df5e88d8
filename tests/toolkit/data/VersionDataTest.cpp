// Version strings, the version code and loading the record from the built-in resources.
#include <gtest/gtest.h>

#include "engine/Content.h"
#include "engine/HeadlessPlatform.h"
#include "engine/Log.h"
#include "engine/Serialize.h"
#include "engine/World.h"
#include "toolkit/data/VersionData.h"
#include "toolkit/data/VersionUtils.h"

using namespace Nerak::Toolkit;

namespace {

// Checks how a version record turns into its strings and numeric code, survives a JSON round trip,
// and is loaded from content with a build stamp on top. Loading goes through the world currently
// in scope, so those checks create a World and a Scope before asking VersionUtils for the record.
// The content folder comes from the CD_SOURCE_DIR environment variable when it is set, otherwise
// from the path compiled in.
std::filesystem::path DataDir() {
  const char* src = std::getenv("CD_SOURCE_DIR");
  return std::filesystem::path(src ? src : CD_SOURCE_DIR) / "tests/toolkit/data/data";
}

TEST(VersionDataTest, StringsAndCode) {
  VersionData fresh;
  EXPECT_EQ(fresh.GetVersionName(), "0.1");
  EXPECT_EQ(fresh.GetVersionLongName(), "0.1.1");
  EXPECT_EQ(fresh.GetSourceVersion(), "local-unknown");
  EXPECT_EQ(fresh.GetFullDebugVersion(), "0.1.1-0-local-unknown");
  EXPECT_EQ(fresh.GetVersionCode(), 1001);

  VersionData v;
  v.VersionMajor = 2;
  v.VersionMinor = 3;
  v.VersionBuild = 45;
  v.CloudBuildNumber = 1234567;
  // 2 * 1000000 + 3 * 1000 + 45; the cloud build number has no part in the code.
  EXPECT_EQ(v.GetVersionCode(), 2003045);
  EXPECT_EQ(v.GetFullDebugVersion(), "2.3.45-1234567-local-unknown");  // no digit grouping
  v.VersionMajor = 3000;  // beyond 32 bits: wraps instead of overflowing
  // The sum 3000003045 exceeds the signed 32-bit maximum, so the result is -1294964251. The
  // expected value is computed unsigned, where wrapping is well defined, and converted last.
  EXPECT_EQ(v.GetVersionCode(), static_cast<int32_t>(static_cast<uint32_t>(3000u * 1000000u + 3045u)));
}

TEST(VersionDataTest, RecordRoundTrips) {
  VersionData v;
  v.VersionMajor = 4;
  v.Branch = "release/4";
  v.CommitId = "abc123";
  engine::Json j;
  engine::WriteFields(engine::RecordFields<VersionData>(), &v, j, {});
  VersionData back;
  engine::ReadContext ctx;
  engine::ReadFields(engine::RecordFields<VersionData>(), &back, j, ctx, "VersionData");
  engine::Json j2;
  engine::WriteFields(engine::RecordFields<VersionData>(), &back, j2, {});
  // Comparing the two texts shows that reading lost no field; the literal below also fixes the
  // names, their order and that fields left at their defaults are written.
  EXPECT_EQ(j.dump(), j2.dump());
  EXPECT_EQ(j.dump(),
            R"({"VersionMajor":4,"VersionMinor":1,"VersionBuild":1,"CloudBuildNumber":0,"Branch":"release/4","CommitId":"abc123"})");
}

TEST(VersionDataTest, LoadedFromResourcesWithTheBuildStampOrNoneWhenMissing) {
  {
    engine::World world{std::make_unique<engine::HeadlessPlatform>(), std::make_shared<engine::Content>(DataDir())};
    engine::World::Scope scope{world};
    auto v = VersionUtils::GetVersionData();
    ASSERT_TRUE(v);
    EXPECT_EQ(v->CloudBuildNumber, 77);  // the resource's own value
    VersionData expected;
    expected.VersionMajor = 9;
    expected.VersionMinor = 8;
    expected.VersionBuild = 7;
    expected.Branch = "content-branch";
    expected.CommitId = "content-commit";
    // A stamp may or may not be registered in this test binary. Applying the same one to the
    // expected record keeps the comparison valid either way.
    if (const auto& stamp = VersionUtils::RegisteredBuildStamp()) VersionUtils::ApplyBuildStamp(expected, *stamp);
    EXPECT_EQ(v->GetVersionLongName(), "9.8.7");  // as authored, whatever the build
    EXPECT_EQ(v->GetVersionLongName(), expected.GetVersionLongName());
    EXPECT_EQ(v->GetSourceVersion(), expected.GetSourceVersion());
    // The first record is still held by v here, so the addresses can differ only if the second
    // call made a new one.
    EXPECT_NE(v.get(), VersionUtils::GetVersionData().get());  // a fresh record on every call

    engine::LogCapture cap;
    VersionUtils::SaveVersionData(*v);
    EXPECT_EQ(cap.Messages(engine::LogLevel::Error),
              std::vector<std::string>{"SaveVersionData should be called only in editor (nothing done outside editor)"});
  }
  engine::World bare{std::make_unique<engine::HeadlessPlatform>(),
                     std::make_shared<engine::Content>(DataDir() / "no-such-folder")};
  engine::World::Scope scope{bare};
  // A missing resource gives a null record, so callers have to test the pointer before use.
  EXPECT_EQ(VersionUtils::GetVersionData(), nullptr);
}

TEST(VersionDataTest, StampAddsBranchAndCommitBesideTheAuthoredNumbers) {
  VersionData v;
  v.VersionMajor = 3;
  v.VersionMinor = 4;
  v.VersionBuild = 56;
  v.CloudBuildNumber = 5;
  VersionUtils::ApplyBuildStamp(v, BuildStamp{"main", "deadbee"});
  EXPECT_EQ(v.GetFullDebugVersion(), "3.4.56-5-main-deadbee");
  EXPECT_EQ(v.GetVersionCode(), 3004056);
  VersionUtils::ApplyBuildStamp(v, BuildStamp{"", ""});  // unknown to git: kept
  EXPECT_EQ(v.GetSourceVersion(), "main-deadbee");
}

}  // namespace
