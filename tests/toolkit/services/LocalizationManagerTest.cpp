// Choosing the locale, the markers of missing texts, localized texts following the locale, and
// locale tables from content.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/HeadlessPlatform.h"
#include "engine/World.h"
#include "engine/ui/Text.h"
#include "toolkit/services/LocalizationManager.h"
#include "toolkit/services/LocalizationUtils.h"
#include "toolkit/services/LocalizedText.h"
#include "toolkit/ui/TextWrapper.h"

using namespace engine;
using namespace Nerak::Toolkit::Localization;

namespace {

// Builds a locale table in memory. Tests keep the returned pointer and compare it with
// CurrentLocale(), so they check which table was chosen and not merely equal texts.
std::shared_ptr<LocaleDef> Locale(SystemLanguage lang, const char* code, std::vector<std::pair<std::string, std::string>> texts) {
  auto l = std::make_shared<LocaleDef>();
  l->language = lang;
  l->languageCode = code;
  for (auto& [k, v] : texts) l->keys.Add(k, v);
  return l;
}

// Shared setup: a world on a headless platform whose language the tests can change, an English
// table with two keys and a French one with only "PLAY". The counter goes up with each
// OnLangChanged event of a manager made by Manager().
struct LocFixture : ::testing::Test {
  // Not owned: it points into the platform that world holds, and is valid as long as world is.
  HeadlessPlatform* platform = nullptr;
  std::unique_ptr<World> world;
  // Optional because the world is made in the constructor's body, after the members. Declared
  // after world, so it is destroyed first.
  std::optional<World::Scope> scope;
  std::shared_ptr<LocaleDef> en = Locale(SystemLanguage::English, "EN", {{"PLAY", "Play"}, {"SCORE", "Score {0}"}});
  std::shared_ptr<LocaleDef> fr = Locale(SystemLanguage::French, "FR", {{"PLAY", "Jouer"}});
  int changes = 0;

  LocFixture() {
    auto p = std::make_unique<HeadlessPlatform>();
    // Taken before the move below, which leaves p empty.
    platform = p.get();
    world = std::make_unique<World>(std::move(p));
    scope.emplace(*world);
  }
  // The manager, created the way a scene creates it: fields first, then it comes to life.
  LocalizationManager* Manager(std::vector<std::shared_ptr<const LocaleDef>> locales, bool autoSetLang) {
    auto* go = world->CreateGameObject("Localization");
    // Inactive while the fields are set, so that the manager wakes with its list, its flag and the
    // listener in place. With autoSetLang the first choice is made on waking, and a listener added
    // later would miss that event.
    go->SetActive(false);
    auto* m = go->AddComponent<LocalizationManager>();
    auto list = std::make_shared<LocalesList>();
    list->locales = std::move(locales);
    m->localesList = list;
    m->autoSetLang = autoSetLang;
    m->OnLangChanged.AddListener([this] { ++changes; });
    go->SetActive(true);
    return m;
  }
};

// German has no table here, so the first in the list, English, is taken. The log text is compared
// to the letter, including the missing space before "German".
TEST_F(LocFixture, DeviceLanguageWithoutALocaleFallsBackToTheFirstWithALog) {
  platform->SetLanguage("de-DE");
  LogCapture cap;
  LocalizationManager* m = Manager({en, fr}, true);
  EXPECT_EQ(m->CurrentLocale(), en);
  EXPECT_EQ(cap.Messages(LogLevel::Info),
            std::vector<std::string>{"No specific locale found for languageGerman. Using default : English"});
  EXPECT_EQ(changes, 1);

  // Changing the platform's language does not by itself move the manager in this test; the
  // SetLanguage call on the next line makes it read the device again.
  platform->SetLanguage("fr");
  m->SetLanguage(SystemLanguage::Unknown);  // Unknown means the device's language
  EXPECT_EQ(m->CurrentLocale(), fr);
  EXPECT_EQ(m->Localize("PLAY"), "Jouer");
  EXPECT_EQ(changes, 2);
}

TEST_F(LocFixture, NoLocalesIsAnErrorAndLeavesNoLocale) {
  LocalizationManager* m = Manager({en}, false);
  // Manager() has already woken the component here, so a null locale shows that waking alone
  // chooses nothing when autoSetLang is off.
  EXPECT_EQ(m->CurrentLocale(), nullptr) << "no choice before SetLanguage without autoSetLang";
  m->SetLanguage(SystemLanguage::English);
  ASSERT_EQ(m->CurrentLocale(), en);
  auto empty = std::make_shared<LocalesList>();
  m->localesList = empty;
  LogCapture cap;
  // English was current until now. With an empty list the old table is dropped and not kept, so
  // later lookups show the marker for "no locale".
  m->SetLanguage(SystemLanguage::English);
  EXPECT_EQ(m->CurrentLocale(), nullptr);
  EXPECT_EQ(cap.Messages(LogLevel::Error), std::vector<std::string>{"No locale defined"});
  // The one event comes from the successful SetLanguage before the list was swapped.
  EXPECT_EQ(changes, 1) << "no event when nothing was chosen";
  EXPECT_EQ(m->Localize("PLAY"), "#####");
}

// Two different markers: an unknown key is shown between # signs, so "NOPE" gives "#NOPE#", while
// a missing locale gives "#####" whatever the key. An empty key gives empty text in both cases.
TEST_F(LocFixture, MissingTextsShowMarkers) {
  struct Case {
    const LocaleDef* locale;
    const char* key;
    const char* shown;
  } cases[] = {{en.get(), "PLAY", "Play"}, {en.get(), "NOPE", "#NOPE#"}, {en.get(), "", ""},
               {nullptr, "", ""},          {nullptr, "PLAY", "#####"}};
  for (auto& c : cases) EXPECT_EQ(LocalizationUtils::Localize(c.locale, c.key), c.shown) << c.key;
}

TEST_F(LocFixture, FormatsArgumentsOrReportsAMismatch) {
  // "Level {1}" asks for a second argument, but the test passes one, whose index is 0.
  auto odd = Locale(SystemLanguage::English, "EN", {{"BAD", "Level {1}"}, {"SCORE", "Score {0}"}});
  LocalizationManager* m = Manager({odd}, true);
  // Starts after the manager has chosen its locale, so the records hold messages from formatting
  // alone.
  LogCapture cap;
  EXPECT_EQ(m->LocalizeFormat("SCORE", {42}), "Score 42");
  EXPECT_TRUE(cap.records().empty());
  // On a mismatch the text comes back unformatted, so the player still sees something and the
  // warning names the key.
  EXPECT_EQ(m->LocalizeFormat("BAD", {3}), "Level {1}");
  EXPECT_EQ(cap.Messages(LogLevel::Warning), std::vector<std::string>{"Locale key BAD does not match the required format"});
}

TEST_F(LocFixture, LocalizedTextFollowsTheLocale) {
  LocalizationManager* m = Manager({en, fr}, true);  // device language "en"
  // a title with an outline copy behind it: both change as one
  auto* go = world->CreateGameObject("Title");
  auto* shadow = world->CreateGameObject("Shadow", &go->transform())->AddComponent<Text>();
  auto* label = go->AddComponent<Text>();
  auto* wrapper = go->AddComponent<TextWrapper>();
  auto* text = go->AddComponent<LocalizedText>();
  text->key = "PLAY";
  // The wrapper was not assigned by hand: LocalizedText finds the one on its own object.
  EXPECT_EQ(text->text.get(), wrapper);
  // The key was set after the component was added; the step gives the text its first chance to
  // show it.
  world->Step();
  EXPECT_EQ(label->text(), "Play");
  EXPECT_EQ(shadow->text(), "Play");
  m->SetLanguage(SystemLanguage::French);
  // No step in between: the locale event updates the texts within the SetLanguage call.
  EXPECT_EQ(label->text(), "Jouer");
  EXPECT_EQ(wrapper->text(), "Jouer");
  text->ChangeKey("");
  EXPECT_EQ(label->text(), "");
  text->ChangeKey("MISSING");
  EXPECT_EQ(shadow->text(), "#MISSING#");
  // Destruction waits for the step, after which TestLocale changes the locale once more. A
  // listener left behind by the dead text would be called then.
  world->Destroy(go);
  world->Step();
  m->TestLocale(en);  // a destroyed text is no longer called
  EXPECT_EQ(m->CurrentLocale(), en);
}

// Case is ignored, both "-" and "_" separate the parts, and a region is dropped, as in "pt-BR".
// Chinese is the exception: "zh_CN" and "zh-Hant-TW" pick simplified and traditional, while a bare
// "zh" stays general. "iw" is the old code for Hebrew.
TEST(SystemLanguageTest, DeviceCodesMapToLanguages) {
  struct Case {
    const char* code;
    SystemLanguage lang;
  } cases[] = {{"fr", SystemLanguage::French},          {"pt-BR", SystemLanguage::Portuguese},
               {"zh_CN", SystemLanguage::ChineseSimplified}, {"zh-Hant-TW", SystemLanguage::ChineseTraditional},
               {"zh", SystemLanguage::Chinese},          {"nb", SystemLanguage::Norwegian},
               {"iw", SystemLanguage::Hebrew},           {"EN-us", SystemLanguage::English},
               {"", SystemLanguage::Unknown},            {"xx", SystemLanguage::Unknown}};
  for (auto& c : cases) EXPECT_EQ(SystemLanguageFromCode(c.code), c.lang) << c.code;
  EXPECT_EQ(SystemLanguageName(SystemLanguage::SerboCroatian), "SerboCroatian");
  // The number matters because content may give a language as a number, as uneven.json does below;
  // renumbering the enum would change what such files mean.
  EXPECT_EQ(static_cast<int>(SystemLanguage::ChineseTraditional), 41);
}

TEST(LocaleDefTest, LoadsFromContentAndRefusesUnevenLists) {
  // The process id keeps test runs going on at the same time out of each other's folder.
  auto root = std::filesystem::temp_directory_path() / ("locale-def-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(root);
  // Each stream is a temporary that closes at the end of its statement, so the files are complete
  // before Content reads them.
  std::ofstream(root / "fr.json") << R"({"type": "LocaleDef", "language": "French", "languageCode": "fr",
                                        "keys": {"keys": ["PLAY", "QUIT"], "values": ["Jouer", "Quitter"]}})";
  std::ofstream(root / "list.json") << R"({"type": "LocalesList", "locales": [{"asset": "fr.json"}]})";
  std::ofstream(root / "uneven.json") << R"({"type": "LocaleDef", "language": 14, "keys": {"keys": ["A", "B"], "values": ["a"]}})";
  std::ofstream(root / "twice.json") << R"({"type": "LocaleDef", "keys": {"keys": ["A", "A"], "values": ["a", "b"]}})";
  Content content(root);
  // Loading the list also loads the table it names, so locales[0] is ready to use.
  auto list = content.LoadAsset<LocalesList>("list.json");
  ASSERT_EQ(list->locales.size(), 1u);
  EXPECT_EQ(list->locales[0]->language, SystemLanguage::French);
  EXPECT_EQ(LocalizationUtils::Localize(list->locales[0].get(), "QUIT"), "Quitter");
  // The first has two keys for one value, the second has the same key twice. Either must throw,
  // and the message must name the file so that an author can find it.
  for (const char* bad : {"uneven.json", "twice.json"}) {
    try {
      content.LoadAsset<LocaleDef>(bad);
      ADD_FAILURE() << bad << " accepted";
    } catch (const AuthoringError& e) {
      EXPECT_NE(std::string(e.what()).find(bad), std::string::npos) << e.what();
    }
  }
  std::filesystem::remove_all(root);
}

}  // namespace
