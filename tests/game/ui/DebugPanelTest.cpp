// The debug panel of the main scene: the corner control's tap rule, the password from content,
// the pickers' entries and what picking one does.
#include "game/ui/ScreensFixture.h"

#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetGroup.h"
#include "game/track/Section.h"
#include "game/ui/UIDebug.h"
#include "toolkit/monetisation/MetaVantu.h"
#include "toolkit/ui/TextWrapper.h"
#include "toolkit/ui/UIDebugToggle.h"

namespace {

using Names = std::vector<std::string>;
using Nerak::Toolkit::UI::UIDebugToggle;

constexpr const char* kCorner = "Debug/Safe/Corner";
constexpr const char* kOpen = "Debug/Safe/Panel/Open";

class DebugPanel : public ScreensFixture {
 protected:
  UIDebugToggle* toggle = world.FindFirst<UIDebugToggle>();
  UIDebug* debug = world.FindFirst<UIDebug>();

  // A tap on the corner control, then `gap` seconds before the next.
  void CornerTap(float gap = 0.f) {
    Tap(kCorner);
    if (gap > 0.f) world.RunSeconds(gap);
  }
  bool Open() const { return Active(kOpen); }
  bool Protected() const { return Active("Debug/Safe/Panel/Open/Protected"); }
  bool Prompt() const { return Active("Debug/Safe/Panel/Open/Password"); }
  float CornerAlpha() const { return toggle->debugToggle->alpha; }
  void TypePassword(const char* text) {
    Tap("Debug/Safe/Panel/Open/Password/Field");
    platform.TypeText(text);
    world.Step();
    Tap("Debug/Safe/Panel/Open/Password/Submit");
  }
  // A tap on the picker's entry at `index`.
  void TapEntry(size_t index) {
    engine::Transform* row = debug->searchResultList->GetChild(static_cast<int>(index));
    auto at = finger.PointOn(row->gameObject());
    ASSERT_TRUE(at.has_value()) << "entry " << index << " cannot be reached";
    platform.TouchDown(*at);
    world.Step();
    platform.TouchUp();
    world.Step();
  }
  // The labels of the picker's entries.
  Names Entries() {
    world.Step();  // the entries cleared before go at the end of their frame
    Names out;
    for (engine::Transform* row : debug->searchResultList->children())
      if (auto* t = row->gameObject().GetComponentInChildren<engine::RichText>()) out.push_back(t->text());
    return out;
  }
};

TEST_F(DebugPanel, FourQuickTapsOpenTheLockedPanelAndThePasswordUnlocksIt) {
  Settle();
  EXPECT_EQ(toggle->password, "qeft") << "the password is a setting of the content";
  EXPECT_FALSE(Open());
  EXPECT_EQ(CornerAlpha(), 0.f) << "invisible while locked";
  // three quick taps and a fourth after 0.3 s: the series starts again
  CornerTap();
  CornerTap();
  CornerTap(0.3f);
  CornerTap();
  EXPECT_FALSE(Open());
  EXPECT_EQ(toggle->tryOpenCount, 1);
  CornerTap();
  CornerTap();
  CornerTap();
  ASSERT_TRUE(Open()) << "four taps, each within 0.25 s of the one before";
  EXPECT_TRUE(Prompt());
  EXPECT_FALSE(Protected());
  // a tap while it is open closes it, counting nothing
  const int32_t count = toggle->tryOpenCount;
  CornerTap();
  EXPECT_FALSE(Open());
  EXPECT_EQ(toggle->tryOpenCount, count);

  world.RunSeconds(0.5f);
  for (int i = 0; i < 4; ++i) CornerTap();
  ASSERT_TRUE(Open());
  TypePassword("qefx");
  EXPECT_TRUE(Prompt()) << "a wrong password changes nothing";
  EXPECT_FALSE(Protected());
  toggle->passInput->SetText("");
  TypePassword("qeft");
  EXPECT_TRUE(Protected()) << "the right one shows the protected part at once";
  EXPECT_FALSE(Prompt());
  // unlocked: one tap closes and one tap opens, and the corner stays visible
  CornerTap();
  EXPECT_FALSE(Open());
  EXPECT_EQ(CornerAlpha(), 1.f);
  CornerTap();
  EXPECT_TRUE(Open());
  EXPECT_TRUE(Protected());
}

TEST_F(DebugPanel, ThePickersListTheSectionsAndTheCohortsAndPickingOneGoesBackToTheMenu) {
  Settle();
  toggle->passwordLocked = false;
  CornerTap();
  ASSERT_TRUE(Protected());

  Tap("Debug/Safe/Panel/Open/Protected/Levels");
  Names levels{"DEFAULT LEVELS"};
  for (auto& ref : core.def->progressionAsset()->sections) levels.push_back(ref.get()->gameObject().name);
  EXPECT_EQ(Entries(), levels);
  EXPECT_TRUE(Active("Debug/Safe/Picker"));
  // the third section alone makes the next level
  Section* picked = core.def->progressionAsset()->sections.at(2).get();
  TapEntry(3);
  Settle();
  // the level is that section between the authored first and last ones
  const std::vector<Section*>& built = core.CurrentLevelTemplates();
  ASSERT_EQ(built.size(), 3u);
  EXPECT_EQ(built[1], picked);
  EXPECT_FALSE(core.debugForcedLevel.has_value()) << "used by one level generation";
  Settle();
  EXPECT_FALSE(Active("Debug/Safe/Picker")) << "back to the menu, which hides the picker";
  EXPECT_TRUE(Active("Screens/MainMenu"));

  Tap("Debug/Safe/Panel/Open/Protected/Cohorts");
  const std::vector<std::string> listed = Nerak::MetaVantu::Instance()->GetAbTests();
  Names cohorts{"NO COHORT"};
  cohorts.insert(cohorts.end(), listed.begin(), listed.end());
  cohorts.push_back("========================");
  // the feature table still names a cohort the bridge no longer offers; the ones it does offer,
  // named there too, are listed once, above
  cohorts.push_back("[OFF]ReviveOff");
  EXPECT_EQ(Entries(), cohorts);
  EXPECT_EQ(listed.front(), "Control");
}

TEST_F(DebugPanel, PickingACohortSetsItAndTheInfoSaysSo) {
  Settle();
  toggle->passwordLocked = false;
  CornerTap();
  debug->OpenAbCohorts();
  Names entries = Entries();
  ASSERT_GE(entries.size(), 3u);
  ASSERT_EQ(entries[2], "NoGauge");
  TapEntry(2);
  EXPECT_EQ(Nerak::MetaVantu::Instance()->GetPlayerCohort(), "NoGauge");
  const std::string info = debug->infos->text();
  EXPECT_EQ(info.substr(0, 10), "Version : ");
  EXPECT_NE(info.find("\n A/B Cohort : NoGauge"), std::string::npos) << info;
  Settle();
  EXPECT_TRUE(Active("Screens/MainMenu"));
}

}  // namespace
