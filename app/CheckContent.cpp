// culprit-dash check-content [--content DIR]: loads every content file (the scenes, every template,
// every definition asset) and checks the rules the data must respect that no loader can see on
// its own. Each problem is printed with its file and place; any problem makes the exit code 1.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Commands.h"
#include "app/Simulate.h"
#include "engine/Content.h"
#include "engine/GameObject.h"
#include "engine/HeadlessPlatform.h"
#include "engine/Serialize.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/core/CoreBehaviour.h"
#include "game/core/GameDefs.h"
#include "game/suspects/CharacterDescription.h"
#include "game/suspects/ClueDef.h"
#include "game/suspects/EndGame.h"
#include "game/track/Section.h"
#include "game/track/TrackTriggers.h"
#include "toolkit/services/LocaleDef.h"
#include "toolkit/services/LocalesList.h"
#include "toolkit/services/TemplateSpawner.h"

namespace cd {
namespace {

using Nerak::Toolkit::TemplateSpawner;

struct Checker {
  std::shared_ptr<engine::Content> content;
  std::unique_ptr<engine::World> world;
  std::vector<std::string> problems;
  int files = 0;

  void Problem(const std::string& file, const std::string& place, const std::string& what, bool placed = false) {
    // loader errors already begin with their file
    std::string text = placed || what.rfind(file + ":", 0) == 0 ? what : file + (place.empty() ? "" : ": " + place) + ": " + what;
    if (std::find(problems.begin(), problems.end(), text) == problems.end()) problems.push_back(text);
  }

  static std::string PathOf(const engine::GameObject& go) {
    std::string p = go.name;
    for (const engine::Transform* t = go.transform().parent(); t; t = t->parent()) p = t->gameObject().name + "/" + p;
    return p;
  }

  // Zones and triggers that only work inside a given structure, checked on any hierarchy.
  void CheckHierarchy(const std::string& file, engine::GameObject& root) {
    for (ArrestTrigger* a : root.GetComponentsInChildren<ArrestTrigger>(true))
      if (!a->gameObject().GetComponentInParent<SuspectCheck>(true))
        Problem(file, PathOf(a->gameObject()), "an arrest zone without a SuspectCheck on it or above it");
    for (ReleaseTrigger* r : root.GetComponentsInChildren<ReleaseTrigger>(true))
      if (!r->gameObject().GetComponentInParent<SuspectCheck>(true))
        Problem(file, PathOf(r->gameObject()), "a release zone without a SuspectCheck on it or above it");
    for (SpawnerTrigger* s : root.GetComponentsInChildren<SpawnerTrigger>(true))
      if (!s->gameObject().GetComponentInParent<TemplateSpawner>(true))
        Problem(file, PathOf(s->gameObject()), "a spawner trigger without a TemplateSpawner on it or above it");
    for (SuspectCheck* c : root.GetComponentsInChildren<SuspectCheck>(true)) {
      if (!c->spawnerAll)
        Problem(file, PathOf(c->gameObject()), "SuspectCheck.spawnerAll is not set");
      else if (c->spawnerAll->delayBetweenSpawns > 0)
        Problem(file, PathOf(c->gameObject()),
                "SuspectCheck.spawnerAll spawns with a delay; the place's suspect must exist when it fires");
      if (!c->spawnerSuspect) Problem(file, PathOf(c->gameObject()), "SuspectCheck.spawnerSuspect is not set");
    }
  }

  // Interface elements that could never work: anchors outside the parent, a control no touch can
  // reach, a text without a font, an input field with nothing to show its text, a graphic with no
  // rectangle.
  void CheckInterface(const std::string& file, engine::GameObject& root) {
    for (engine::RectTransform* rt : root.GetComponentsInChildren<engine::RectTransform>(true)) {
      auto inside = [](engine::Vector2 v) { return v.x >= 0.f && v.x <= 1.f && v.y >= 0.f && v.y <= 1.f; };
      engine::Vector2 mn = rt->anchorMin(), mx = rt->anchorMax();
      if (!inside(mn) || !inside(mx))
        Problem(file, PathOf(rt->gameObject()), "an anchor outside 0-1; anchors are shares of the parent's rectangle");
      else if (mn.x > mx.x || mn.y > mx.y)
        Problem(file, PathOf(rt->gameObject()), "anchorMin lies beyond anchorMax");
    }
    for (engine::Graphic* g : root.GetComponentsInChildren<engine::Graphic>(true))
      if (!g->GetComponent<engine::RectTransform>())
        Problem(file, PathOf(g->gameObject()), std::string("a ") + g->type().name + " without a RectTransform");
    for (engine::Selectable* s : root.GetComponentsInChildren<engine::Selectable>(true)) {
      bool hittable = false;
      for (engine::Graphic* g : s->gameObject().GetComponentsInChildren<engine::Graphic>(true)) hittable |= g->raycastTarget;
      if (!hittable)
        Problem(file, PathOf(s->gameObject()),
                std::string("a ") + s->type().name + " with no graphic to hit (no ray-cast target on it or below it)");
    }
    for (engine::TextGraphic* t : root.GetComponentsInChildren<engine::TextGraphic>(true))
      if (!t->font()) Problem(file, PathOf(t->gameObject()), std::string("a ") + t->type().name + " without a font");
    for (engine::InputField* f : root.GetComponentsInChildren<engine::InputField>(true))
      if (!f->textComponent) Problem(file, PathOf(f->gameObject()), "an InputField without a textComponent");
    for (engine::ScrollRect* r : root.GetComponentsInChildren<engine::ScrollRect>(true))
      if (!r->content) Problem(file, PathOf(r->gameObject()), "a ScrollRect without content");
  }

  // A font must draw every character of every locale.
  void CheckFont(const engine::Font& font, const std::string& file) {
    if (font.missing().empty()) return;
    std::string chars;
    for (size_t i = 0; i < font.missing().size() && i < 12; ++i) engine::AppendUtf8(chars, font.missing()[i]);
    Problem(file, "file", font.file + " has no glyph for " + std::to_string(font.missing().size()) +
                              " character(s) of the locales: " + chars);
  }

  template <class F>
  void Guard(const std::string& file, F&& f) {
    try {
      f();
    } catch (const engine::AuthoringError& e) {
      // a fault inside another file this one uses is that file's, told once for all its users
      if (e.hasCause()) Problem(file, "", e.origin(), true);
      else Problem(file, "", e.what());
    } catch (const std::exception& e) {
      Problem(file, "", std::string("cannot be used: ") + e.what());
    }
  }

  engine::GameObject* Template(const std::string& path) {
    engine::GameObject* root = nullptr;
    Guard(path, [&] { root = world->templates().Load(path); });
    return root;
  }

  static std::string PoolPlace(const char* list, size_t level, size_t i) {
    return "levels[" + std::to_string(level) + "]." + list + "[" + std::to_string(i) + "]";
  }

  void CheckProgression(const CoreDef& def, const std::string& coreFile) {
    const auto& prog = def.progressionAsset();
    if (!prog) {
      Problem(coreFile, "progression", "no ProgressionDef");
      return;
    }
    const std::string file = prog->assetPath.empty() ? coreFile : prog->assetPath;
    if (prog->levels.empty()) Problem(file, "levels", "no level record; every level index needs one");
    std::set<int32_t> difficulties;
    bool sectionsUnread = false;  // then which difficulties exist is not known: no pool is judged
    for (size_t i = 0; i < prog->sections.size(); ++i) {
      auto& ref = prog->sections[i];
      engine::GameObject* root = Template(ref.path());
      if (!root) {
        sectionsUnread = true;
        continue;
      }
      auto* s = root->GetComponent<Section>();
      if (!s) {
        Problem(file, "sections[" + std::to_string(i) + "]", ref.path() + " has no Section on its root");
        continue;
      }
      difficulties.insert(s->difficulty);
    }
    if (!prog->sectionTurns.empty() && prog->insertTurnsEveryXSections <= 0)
      Problem(file, "insertTurnsEveryXSections", "must be at least 1 when there are turn sections");
    int maxSuspects = 0;
    std::string maxPlace;
    for (size_t l = 0; l < prog->levels.size(); ++l) {
      const LevelDef& lv = prog->levels[l];
      // the line-up holds the culprit and the innocents drawn while i < suspectsCount - 1
      int suspects = 1 + std::max(0, static_cast<int>(std::ceil(static_cast<double>(lv.suspectsCount) - 1.0)));
      if (suspects > maxSuspects) {
        maxSuspects = suspects;
        maxPlace = "levels[" + std::to_string(l) + "].suspectsCount";
      }
      if (!lv.forcedSections.empty()) {
        for (size_t i = 0; i < lv.forcedSections.size(); ++i) {
          engine::GameObject* root = Template(lv.forcedSections[i].path());
          if (root && !root->GetComponent<Section>())
            Problem(file, PoolPlace("forcedSections", l, i), lv.forcedSections[i].path() + " has no Section on its root");
        }
        continue;  // the pools are not drawn from
      }
      int first = prog->initialSection ? 1 : 0;
      int end = prog->finalSection ? lv.sectionCount - 1 : lv.sectionCount;
      bool draws = false;
      for (int index = first; index < end; ++index) {
        bool turn = !prog->sectionTurns.empty() && prog->insertTurnsEveryXSections > 0 &&
                    index % prog->insertTurnsEveryXSections == 0;
        if (!turn) draws = true;
      }
      if (!draws || sectionsUnread) continue;
      if (prog->sections.empty()) Problem(file, "sections", "level " + std::to_string(l) + " draws sections but there are none");
      auto checkPool = [&](const char* name, const std::vector<DifficultyPoolElem>& pool) {
        if (pool.empty() && !difficulties.count(0))
          Problem(file, "levels[" + std::to_string(l) + "]." + name,
                  "an empty pool draws difficulty 0, which no section has; add a pool element");
        for (size_t i = 0; i < pool.size(); ++i)
          if (pool[i].weight > 0 && !difficulties.count(pool[i].element))
            Problem(file, PoolPlace(name, l, i),
                    "difficulty " + std::to_string(pool[i].element) +
                        " can be drawn but no section has it; add a section of that difficulty or change the pool");
      };
      checkPool("randomDiffPool", lv.randomDiffPool);
      if (!lv.randomDiffPoolAlt.empty()) checkPool("randomDiffPoolAlt", lv.randomDiffPoolAlt);
    }
    for (size_t i = 0; i < prog->sectionTurns.size(); ++i) {
      engine::GameObject* root = Template(prog->sectionTurns[i].path());
      if (root && !root->GetComponent<Section>())
        Problem(file, "sectionTurns[" + std::to_string(i) + "]", prog->sectionTurns[i].path() + " has no Section");
    }
    if (prog->initialSection) {
      engine::GameObject* root = Template(prog->initialSection.path());
      if (root && !root->GetComponent<Section>()) Problem(file, "initialSection", "has no Section on its root");
    }
    if (!prog->finalSection) {
      Problem(file, "finalSection", "no final section: nothing holds the line-up");
    } else if (engine::GameObject* root = Template(prog->finalSection.path())) {
      size_t places = root->GetComponentsInChildren<SuspectCheck>(true).size();
      if (static_cast<int>(places) < maxSuspects)
        Problem(prog->finalSection.path(), "",
                "the line-up has " + std::to_string(places) + " places but " + file + " " + maxPlace + " puts " +
                    std::to_string(maxSuspects) + " suspects in it; add places");
    }
  }

  void CheckClues(const CoreDef& def, const std::string& file) {
    if (!def.clueDef) {
      Problem(file, "clueDef", "no trait catalogue");
      return;
    }
    const ClueDef& c = *def.clueDef;
    std::set<std::string> nonClues;
    for (auto& cat : c.incompatiblesDescriptions)
      if (!cat.countAsClue) nonClues.insert(cat.list.begin(), cat.list.end());
    for (size_t i = 0; i < c.incompatiblesDescriptions.size(); ++i) {
      auto& cat = c.incompatiblesDescriptions[i];
      if (cat.isMandatory && cat.list.empty())
        Problem(file, "clueDef.incompatiblesDescriptions[" + std::to_string(i) + "]",
                "mandatory category \"" + cat.name + "\" has no trait; every suspect must draw one");
    }
    // The culprit surely gets a clue when a mandatory category holds only clues, or when a clue
    // is left in the free pool whatever the mandatory draws were.
    bool sure = false;
    std::set<std::string> touchedByMandatory;
    for (auto& cat : c.incompatiblesDescriptions) {
      if (!cat.isMandatory || cat.list.empty()) continue;
      bool allClues = std::none_of(cat.list.begin(), cat.list.end(), [&](auto& t) { return nonClues.count(t); });
      if (allClues) sure = true;
      for (auto& t : cat.list)
        for (auto& other : c.incompatiblesDescriptions)
          if (std::find(other.list.begin(), other.list.end(), t) != other.list.end())
            touchedByMandatory.insert(other.list.begin(), other.list.end());
      touchedByMandatory.insert(cat.list.begin(), cat.list.end());
    }
    if (!sure && def.clueCountForGuitly > 0)
      for (auto& d : c.descriptions)
        if (!nonClues.count(d.name) && !touchedByMandatory.count(d.name)) sure = true;
    if (!sure)
      Problem(file, "clueDef",
              "the catalogue can leave the culprit without a clue (the hints divide by its clue count); "
              "add a trait that counts as a clue outside the mandatory categories");
    if (def.suspects.empty()) Problem(file, "suspects", "no suspect template; every suspect wears one");
    // every trait should be wearable by some model, or it can never be seen
    std::set<std::string> worn;
    for (size_t i = 0; i < def.suspects.size(); ++i) {
      engine::GameObject* root = Template(def.suspects[i].path());
      if (!root) continue;
      auto* cd = root->GetComponent<CharacterDescription>();
      if (!cd) {
        Problem(file, "suspects[" + std::to_string(i) + "]", def.suspects[i].path() + " has no CharacterDescription");
        continue;
      }
      for (auto& d : cd->descriptionInstanceList) {
        if (d.toActivate) worn.insert(d.name);
        else Problem(def.suspects[i].path(), "descriptionInstanceList", "trait \"" + d.name + "\" has no object to show");
      }
    }
    std::set<std::string> all;
    for (auto& d : c.descriptions) all.insert(d.name);
    for (auto& cat : c.incompatiblesDescriptions) all.insert(cat.list.begin(), cat.list.end());
    for (auto& t : all)
      if (!worn.count(t)) Problem(file, "clueDef", "trait \"" + t + "\" is worn by no suspect template");
    for (size_t i = 0; i < c.descriptions.size(); ++i)
      if (!c.descriptions[i].icon.empty() && !content->Exists(c.descriptions[i].icon))
        Problem(file, "clueDef.descriptions[" + std::to_string(i) + "].icon", c.descriptions[i].icon + " does not exist");
    if (!def.player.template_) Problem(file, "player.template", "no player template");
    else Template(def.player.template_.path());
  }

  // Every locale has a text for each key of the default (first) locale, and each trait a text under
  // TRAIT_ and its name, so no screen falls back to a "#key#" marker in any language.
  void CheckLocales(const Nerak::Toolkit::Localization::LocalesList& list, const std::string& file,
                    const std::vector<std::string>& traits) {
    if (list.locales.empty()) {
      Problem(file, "locales", "no locale; texts would show \"#####\"");
      return;
    }
    const auto& first = *list.locales.front();
    for (size_t i = 0; i < list.locales.size(); ++i) {
      const auto& loc = *list.locales[i];
      std::string where = loc.assetPath.empty() ? file : loc.assetPath;
      for (const auto& [key, text] : first.keys)
        if (!loc.keys.ContainsKey(key)) Problem(where, "keys", "no text for \"" + key + "\"");
      for (const auto& t : traits) {
        std::string key = "TRAIT_";
        for (char ch : t)
          if (std::isalnum(static_cast<unsigned char>(ch))) key += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        if (!loc.keys.ContainsKey(key)) Problem(where, "keys", "no text for the trait \"" + t + "\" (" + key + ")");
      }
    }
  }

  void CheckCoreDef(const CoreDef& def, const std::string& file) {
    CheckClues(def, file);
    CheckProgression(def, file);
  }

  int Run() {
    world = std::make_unique<engine::World>(std::make_unique<engine::HeadlessPlatform>(), content);
    world->logger().consoleLevel = engine::LogLevel::Error;
    engine::World::Scope scope(*world);
    // every JSON file parses
    auto all = content->ListFiles("", ".json");
    for (auto& f : all) {
      ++files;
      Guard(f, [&] { content->LoadJson(f); });
    }
    // templates: every file under templates/
    for (auto& f : content->ListFiles("templates", ".json"))
      if (engine::GameObject* root = Template(f)) {
        CheckHierarchy(f, *root);
        CheckInterface(f, *root);
      }
    // definition assets: every other file that names its type
    std::vector<std::pair<std::string, std::shared_ptr<const CoreDef>>> cores;
    std::vector<std::pair<std::string, std::shared_ptr<const Nerak::Toolkit::Localization::LocalesList>>> lists;
    for (auto& f : all) {
      if (f.rfind("templates/", 0) == 0 || f.rfind("scenes/", 0) == 0) continue;
      std::shared_ptr<const engine::Json> j;
      try {
        j = content->LoadJson(f);
      } catch (...) {
        continue;  // reported above
      }
      if (!j->is_object() || !j->contains("type")) {
        Problem(f, "", "a definition asset names its \"type\"");
        continue;
      }
      Guard(f, [&] {
        auto a = content->LoadAsset(f, nullptr);
        if (auto core = std::dynamic_pointer_cast<const CoreDef>(a)) cores.emplace_back(f, core);
        if (auto l = std::dynamic_pointer_cast<const Nerak::Toolkit::Localization::LocalesList>(a)) lists.emplace_back(f, l);
        if (auto font = std::dynamic_pointer_cast<const engine::Font>(a)) CheckFont(*font, f);
      });
    }
    std::vector<std::string> traits;
    for (auto& [f, core] : cores) {
      CheckCoreDef(*core, f);
      if (core->clueDef)
        for (auto& d : core->clueDef->descriptions) traits.push_back(d.name);
    }
    for (auto& [f, l] : lists) CheckLocales(*l, f, traits);
    // scenes: built whole, then checked like templates
    for (auto& f : content->ListFiles("scenes", ".json")) {
      Guard(f, [&] {
        auto roots = world->LoadScene(f);
        for (auto* r : roots) CheckHierarchy(f, *r);
        for (auto* r : roots) CheckInterface(f, *r);
        for (auto* r : roots)
          for (CoreDefProvider* p : r->GetComponentsInChildren<CoreDefProvider>(true))
            if (!p->coreDef) Problem(f, PathOf(p->gameObject()), "CoreDefProvider.coreDef is not set");
        for (auto* r : roots) world->DestroyImmediate(r);
      });
    }
    for (auto& p : problems) std::cout << p << "\n";
    std::cout << files << " content files checked, " << problems.size() << " problem" << (problems.size() == 1 ? "" : "s")
              << "\n";
    return problems.empty() ? 0 : 1;
  }
};

int CheckContent(const std::string& dir) {
  std::filesystem::path root = ContentFolder(dir);
  std::error_code ec;
  if (!std::filesystem::is_directory(root, ec)) {
    std::cerr << "error: " << root.string() << " is not a content folder\n";
    return 1;
  }
  Checker c;
  c.content = std::make_shared<engine::Content>(root);
  return c.Run();
}

const bool registered = AddCommand([](CLI::App& app) {
  auto dir = std::make_shared<std::string>();
  auto* cmd = app.add_subcommand("check-content", "Load every content file and check what the data must respect");
  cmd->add_option("--content", *dir, "Content folder (default: the build's content folder)");
  cmd->callback([dir] { SetResult(CheckContent(*dir)); });
});

}  // namespace
}  // namespace cd
