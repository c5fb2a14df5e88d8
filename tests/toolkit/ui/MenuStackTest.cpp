// The menu stack: the controller's first state, show and hide with and without animations, and
// the back key walking the stack from the most recently shown menu, pressed as a user would.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/Animator.h"
#include "engine/Content.h"
#include "engine/HeadlessPlatform.h"
#include "engine/Serialize.h"
#include "engine/World.h"
#include "toolkit/ui/UIMenuBase.h"
#include "toolkit/ui/UIMenusController.h"

using namespace engine;
using namespace Nerak::Toolkit::UI;

namespace {

// What the menus reported, as content binds it.
class MenuLog : public Component {
 public:
  std::vector<std::string> lines;
  void Shown(const std::string& name) { lines.push_back("show " + name); }
  void Hidden(const std::string& name) { lines.push_back("hide " + name); }
  template <class V> void VisitFields(V&) {}
  template <class C> static void VisitCalls(C& c) {
    c("Shown", &MenuLog::Shown);
    c("Hidden", &MenuLog::Hidden);
  }
};
ENGINE_COMPONENT(MenuLog);

struct MenuFixture : ::testing::Test {
  World world{std::make_unique<HeadlessPlatform>(),
              std::make_shared<Content>(std::filesystem::path(CD_SOURCE_DIR) / "tests/toolkit/data")};
  World::Scope scope{world};
  HeadlessPlatform& platform() { return world.platformAs<HeadlessPlatform>(); }
  void Back() {
    platform().PressBackKey();
    world.Step();
  }
  static std::vector<std::string> Names(const std::vector<Ref<UIMenuBase>>& stack) {
    std::vector<std::string> out;
    for (auto& m : stack) out.push_back(m ? m->gameObject().name : "(gone)");
    return out;
  }
};

TEST_F(MenuFixture, TheDefaultMenuIsShownAndTheBackKeyHidesTheTopMenuThroughItsAnimation) {
  // a log that hears the menus from their creation on
  GameObject* logObject = world.CreateGameObject("Log");
  MenuLog* log = logObject->AddComponent<MenuLog>();
  const GameObject& inert = *world.templates().Load("ui/menus.json");
  for (UIMenuBase* m : inert.GetComponentsInChildren<UIMenuBase>(true)) {
    const_cast<UIMenuBase*>(m)->onShow.authored.calls.push_back(AuthoredCall{RefBase(logObject), "MenuLog", "Shown", {}, true});
    const_cast<UIMenuBase*>(m)->onHide.authored.calls.push_back(AuthoredCall{RefBase(logObject), "MenuLog", "Hidden", {}, true});
  }
  GameObject* root = world.Instantiate(inert);
  auto* controller = root->GetComponent<UIMenusController>();
  auto menu = [&](const char* name) { return world.FindObject(std::string("Screens/") + name)->GetComponent<UIMenuBase>(); };
  UIMenuBase* main = menu("Main");
  UIMenuBase* settings = menu("Settings");
  GameObject* dim = world.FindObject("Screens/Dim");
  world.Step();

  // only the default menu is shown; every other one was hidden, visible or not
  EXPECT_EQ(controller->AllSubMenus.size(), 3u);
  EXPECT_EQ(settings->menuController.get(), controller);
  EXPECT_EQ(Names(controller->popupStack), (std::vector<std::string>{"Main"}));
  EXPECT_EQ(log->lines, (std::vector<std::string>{"show Main", "hide Settings", "hide Popup"}))
      << "Main is shown first, then every other menu is hidden";
  EXPECT_TRUE(main->gameObject().activeSelf());
  EXPECT_FALSE(settings->gameObject().activeSelf());
  EXPECT_FALSE(menu("Popup")->gameObject().activeSelf());

  log->lines.clear();
  settings->Show();
  world.Step();
  EXPECT_TRUE(settings->gameObject().activeSelf());
  EXPECT_TRUE(dim->activeSelf());
  EXPECT_TRUE(settings->animator->IsInState("Shown"));
  EXPECT_EQ(Names(controller->popupStack), (std::vector<std::string>{"Main", "Settings"}));

  // back: the settings hide through their animation, which deactivates them when it ends
  Back();
  EXPECT_EQ(log->lines, (std::vector<std::string>{"show Settings", "hide Settings"}));
  EXPECT_EQ(Names(controller->popupStack), (std::vector<std::string>{"Main"}));
  EXPECT_TRUE(settings->gameObject().activeSelf()) << "still playing \"Hide\"";
  EXPECT_TRUE(settings->animator->IsInState("Hidden"));
  world.RunSeconds(0.3f);
  EXPECT_FALSE(settings->gameObject().activeSelf());
  EXPECT_TRUE(dim->activeSelf()) << "the menu never hides what it showed with itself";

  // the main menu declines the back key: nothing changes
  Back();
  EXPECT_EQ(Names(controller->popupStack), (std::vector<std::string>{"Main"}));
  EXPECT_TRUE(main->gameObject().activeSelf());
  EXPECT_EQ(log->lines.size(), 2u);
}

// A screen that closes the others on back and leaves the key to the menus below it.
class GreedyMenu : public UIMenuBase {
 public:
  std::vector<UIMenuBase*> closes;
  int asked = 0;
  bool OnBack() override {
    ++asked;
    for (UIMenuBase* m : closes) m->Hide();
    return false;
  }
};

struct Menus : MenuFixture {
  UIMenusController* controller = nullptr;
  std::vector<int> asked;  // by menu index
  Menus() {
    GameObject* root = world.CreateGameObject("Screens");
    root->SetActive(false);
    controller = root->AddComponent<UIMenusController>();
  }
  template <class M = UIMenuBase>
  M* Add(const char* name, bool hideOnBack) {
    GameObject* go = world.CreateGameObject(name, &controller->transform());
    M* m = go->AddComponent<M>();
    m->hideOnBack = hideOnBack;
    return m;
  }
  void Start() {
    controller->gameObject().SetActive(true);  // creation: every menu hidden, no default
    world.Step();
  }
};

TEST_F(Menus, TheBackKeyWalksACopyOfTheStackFromTheTop) {
  UIMenuBase* a = Add("A", true);
  UIMenuBase* b = Add("B", false);
  UIMenuBase* c = Add("C", true);
  GreedyMenu* greedy = Add<GreedyMenu>("Greedy", false);
  Start();
  EXPECT_TRUE(controller->popupStack.empty());
  EXPECT_FALSE(a->gameObject().activeSelf());

  // an empty stack: the key is ignored
  Back();

  // a hide of a menu that was never shown still reports it and leaves the stack alone
  int hides = 0;
  c->onHide.AddListener([&](const std::string& name) { ++hides; EXPECT_EQ(name, "C"); });
  c->Hide();
  EXPECT_EQ(hides, 1);
  EXPECT_TRUE(controller->popupStack.empty());

  // B declines, so the key goes down to A, shown before it
  a->Show();
  b->Show();
  Back();
  EXPECT_FALSE(a->gameObject().activeSelf());
  EXPECT_TRUE(b->gameObject().activeSelf());
  EXPECT_EQ(Names(controller->popupStack), (std::vector<std::string>{"B"}));

  // the greedy top menu hides C and A and declines: the walk goes on over the copy, so C (hidden
  // a moment ago) is still asked and takes the key; A below it is not asked
  a->Show();
  c->Show();
  greedy->closes = {c, a};
  greedy->Show();
  EXPECT_EQ(Names(controller->popupStack), (std::vector<std::string>{"B", "A", "C", "Greedy"}));
  int cHides = hides;
  Back();
  EXPECT_EQ(greedy->asked, 1);
  EXPECT_EQ(hides, cHides + 2) << "hidden by the greedy menu, then again by its own back handling";
  EXPECT_EQ(Names(controller->popupStack), (std::vector<std::string>{"B", "Greedy"}));

  // a menu shown twice sits on the stack twice, is asked twice, and one hide takes both off
  greedy->closes.clear();
  greedy->Show();
  EXPECT_EQ(Names(controller->popupStack), (std::vector<std::string>{"B", "Greedy", "Greedy"}));
  Back();
  EXPECT_EQ(greedy->asked, 3);
  greedy->Hide();
  EXPECT_EQ(Names(controller->popupStack), (std::vector<std::string>{"B"}));
  controller->PopPopup(c);  // not on the stack: ignored
  EXPECT_EQ(Names(controller->popupStack), (std::vector<std::string>{"B"}));
}

TEST_F(Menus, InteractionsAndAnimationParametersAreFoundByExactName) {
  UIMenuBase* m = Add("Quit", false);
  auto* anim = m->gameObject().AddComponent<Animator>();
  anim->AddParameter("Show", AnimatorControllerParameterType::Trigger);
  anim->AddParameter("Focus", AnimatorControllerParameterType::Trigger);
  m->animator = anim;
  Start();
  std::vector<std::string> seen;
  m->onInteraction.AddListener([&](const std::string& menu, const std::string& id) { seen.push_back(menu + ":" + id); });
  m->OnInteraction("leave");
  EXPECT_EQ(seen, std::vector<std::string>{"Quit:leave"});
  // the menu is hidden (inactive): its animator's parameters are not looked at
  EXPECT_FALSE(m->GetAnimParameter("Show"));
  m->Show();
  ASSERT_TRUE(m->GetAnimParameter("Show"));
  EXPECT_EQ(*m->GetAnimParameter("Show"), Animator::StringToHash("Show"));
  EXPECT_FALSE(m->GetAnimParameter("show"));
  EXPECT_FALSE(m->GetAnimParameter("Hide"));
  m->Hide();  // no "Hide" parameter: deactivated at once
  EXPECT_FALSE(m->gameObject().activeSelf());
}

}  // namespace
