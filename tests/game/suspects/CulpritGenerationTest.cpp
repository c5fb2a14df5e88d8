// Suspect generation: draws of one suspect, the exclusions between traits, the comparison with the
// culprit, and the line-up's innocents.
#include "game/core/CoreControllerFixture.h"

#include <algorithm>

namespace {

using Generation = CoreGameFixture;
using Def = CharacterDescription::Definition;

bool Has(const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }

const ClueDef::DescriptionList* CategoryOf(const ClueDef& c, const std::string& trait) {
  for (auto& cat : c.incompatiblesDescriptions)
    if (Has(cat.list, trait)) return &cat;
  return nullptr;
}

// A level may write its line-up by hand (the first level teaches itself): nothing is drawn, the
// first suspect is the culprit, clues keep the authored order and leave out non-clue traits.
TEST_F(Generation, AnAuthoredLineupReplacesTheDraws) {
  auto authored = [](std::vector<std::string> traits, const char* tpl) {
    AuthoredSuspect a;
    a.traits = std::move(traits);
    a.template_ = engine::TemplateRef<CharacterDescription>(tpl);
    return a;
  };
  Level().forcedSuspects = {authored({"Cap", "BlackHair", "LightSkin", "RedTop"}, "templates/CharacterA.json"),
                            authored({"BlackHair", "LightSkin", "RedTop"}, "templates/CharacterA.json")};
  Level().suspectsCount = 5.f;  // the authored list decides
  core->Warmup(0);
  ASSERT_TRUE(core->guiltyDefinition);
  EXPECT_EQ(core->guiltyDefinition->activeDescription, (std::vector<std::string>{"Cap", "BlackHair", "LightSkin", "RedTop"}));
  EXPECT_EQ(core->guiltyDefinition->clueList, (std::vector<std::string>{"Cap", "BlackHair", "RedTop"}));
  EXPECT_EQ(core->guiltyDefinition->template_.path(), "templates/CharacterA.json");
  ASSERT_EQ(core->innocentDefinitions.size(), 1u);
  EXPECT_EQ(core->innocentDefinitions[0]->clueList, (std::vector<std::string>{"BlackHair", "RedTop"}));

  Level().forcedSuspects = {authored({"LightSkin"}, "templates/CharacterA.json")};
  EXPECT_THROW(core->Warmup(0), engine::AuthoringError);  // a culprit without a clue has no hint to find
}

TEST_F(Generation, InnocentsFillTheLineupMinusTheCulprit) {
  struct Case {
    float suspectsCount;
    size_t innocents;
  };
  for (Case c : {Case{4.f, 3}, Case{3.5f, 3}, Case{1.f, 0}, Case{0.f, 0}}) {
    Level().suspectsCount = c.suspectsCount;
    core->Warmup(0);
    EXPECT_EQ(core->innocentDefinitions.size(), c.innocents) << c.suspectsCount;
  }
}

// Mandatory categories first, in category order, drawn from their whole list; then free draws that
// avoid the forbidden traits and never take two traits of one category; non-clue traits shown but
// not counted.
TEST_F(Generation, OneSuspectFollowsTheCatalogue) {
  const std::vector<std::string> forbidden{"BlackHair", "Cap", "RedTop", "Scar", "WhiteShoes"};
  for (int seed = 1; seed <= 60; ++seed) {
    SCOPED_TRACE(seed);
    core->random = engine::Random(seed);
    auto s = core->GetRandomSuspectDescription(5, &forbidden);
    ASSERT_GE(s->activeDescription.size(), 2u);
    EXPECT_EQ(CategoryOf(*clues, s->activeDescription[0])->name, "Hair");
    EXPECT_EQ(CategoryOf(*clues, s->activeDescription[1])->name, "Skin");
    std::vector<std::string> categories;
    for (size_t i = 2; i < s->activeDescription.size(); ++i) {
      const std::string& t = s->activeDescription[i];
      EXPECT_FALSE(Has(forbidden, t)) << t;
      const auto* cat = CategoryOf(*clues, t);
      const std::string name = cat ? cat->name : t;
      EXPECT_FALSE(Has(categories, name)) << "two traits of " << name;
      EXPECT_NE(name, "Hair");
      categories.push_back(name);
    }
    std::vector<std::string> expectedClues;
    for (auto& t : s->activeDescription)
      if (t != "LightSkin" && t != "DarkSkin" && t != "WhiteShoes" && t != "BlackShoes") expectedClues.push_back(t);
    EXPECT_EQ(s->clueList, expectedClues);
    EXPECT_EQ(s->clueList.size(), 5u) << "the catalogue has enough clues (a free non-clue draw does not count)";
    EXPECT_TRUE(s->template_.path() == "templates/CharacterA.json" || s->template_.path() == "templates/CharacterB.json");
  }
}

TEST_F(Generation, ARunDryCatalogueGivesFewerCluesAndSharedMandatoryTraitsStandTwice) {
  clues->descriptions = {{"Cap", ""}, {"Beanie", ""}, {"Scar", ""}};
  clues->incompatiblesDescriptions = {
      {"Hat", false, true, {"Cap", "Beanie"}},
      {"Mark", true, true, {"Scar"}},
      {"AlsoMark", true, true, {"Scar"}},
  };
  core->random = engine::Random(3);
  auto s = core->GetRandomSuspectDescription(5, nullptr);
  // Scar twice from the mandatory categories, one hat freely; the pool is then empty
  ASSERT_EQ(s->activeDescription.size(), 3u);
  EXPECT_EQ(s->activeDescription[0], "Scar");
  EXPECT_EQ(s->activeDescription[1], "Scar");
  EXPECT_TRUE(s->activeDescription[2] == "Cap" || s->activeDescription[2] == "Beanie");
  EXPECT_EQ(s->clueList, s->activeDescription);
}

TEST_F(Generation, ClearIncompatiblesRemovesTheWholeCategoriesOfATrait) {
  clues->incompatiblesDescriptions = {{"Hat", false, true, {"Cap", "Beanie"}},
                                      {"Red", false, true, {"Cap", "RedTop"}},
                                      {"Top", false, true, {"RedTop", "BlueTop"}}};
  struct Case {
    std::string drawn;
    std::vector<std::string> pool, left;
  };
  for (const Case& c : {
           Case{"Cap", {"Cap", "Beanie", "RedTop", "BlueTop", "Scar"}, {"BlueTop", "Scar"}},
           Case{"Scar", {"Scar", "Cap", "Scar"}, {"Cap", "Scar"}},  // no category: only its first occurrence
           Case{"Beanie", {"Cap", "Scar"}, {"Scar"}},                 // not in the pool: its category still goes
       }) {
    std::vector<std::string> pool = c.pool;
    core->ClearIncompatibles(pool, c.drawn);
    EXPECT_EQ(pool, c.left) << c.drawn;
  }
}

TEST_F(Generation, ComparisonWithTheCulprit) {
  const engine::TemplateRef<CharacterDescription> a("templates/CharacterA.json"), b("templates/CharacterB.json");
  Def culprit{{"Cap", "Scar", "RedTop"}, {}, a};
  using C = CoreController::CompareDef;
  struct Case {
    Def candidate;
    C expected;
  };
  for (const Case& c : {
           Case{{{"Cap", "Scar", "RedTop"}, {}, b}, C::NotSameTemplate},
           Case{{{"Cap", "Scar", "RedTop", "Beard"}, {}, a}, C::FirstLessDescriptions},
           Case{{{"Beard", "Moustache", "Backpack", "Handbag"}, {}, a}, C::FirstLessDescriptions},
           Case{{{"Cap", "Scar"}, {}, a}, C::FirstMoreDescriptions},
           Case{{{"Cap", "Scar", "BlueTop"}, {}, a}, C::AtLeastOneDifferentDescription},
           Case{{{"RedTop", "Cap", "Scar"}, {}, a}, C::Same},
       })
    EXPECT_EQ(core->CompareDescriptions(culprit, c.candidate), c.expected);
}

TEST_F(Generation, InnocentsAvoidTheTraitsAlreadyUsedUnlessRedrawn) {
  Level().suspectsCount = 4.f;
  // a single template, and innocents always asking for more clues than the culprit: every
  // innocent is a re-draw candidate, kept after the last try
  def->suspects = {engine::TemplateRef<CharacterDescription>("templates/CharacterA.json")};
  def->minimumInnocentClueCount = def->maximumInnocentClueCount = 6;
  core->Warmup(0);
  ASSERT_EQ(core->innocentDefinitions.size(), 3u);
  for (auto& s : core->innocentDefinitions)
    EXPECT_EQ(core->CompareDescriptions(*core->guiltyDefinition, *s), CoreController::CompareDef::FirstLessDescriptions);

  // with two templates and few clues the first draws are accepted at once: no free trait repeats
  // one of the culprit or of an earlier innocent (mandatory traits may)
  def->suspects = {engine::TemplateRef<CharacterDescription>("templates/CharacterA.json"),
                   engine::TemplateRef<CharacterDescription>("templates/CharacterB.json")};
  def->minimumInnocentClueCount = def->maximumInnocentClueCount = 3;
  for (int64_t level = 1; level <= 20; ++level) {
    core->Warmup(level);
    std::vector<std::string> used = core->guiltyDefinition->activeDescription;
    for (auto& s : core->innocentDefinitions) {
      ASSERT_NE(core->CompareDescriptions(*core->guiltyDefinition, *s), CoreController::CompareDef::Same);
      for (size_t i = 2; i < s->activeDescription.size(); ++i) EXPECT_FALSE(Has(used, s->activeDescription[i]));
      used.insert(used.end(), s->activeDescription.begin(), s->activeDescription.end());
    }
  }
}

}  // namespace
