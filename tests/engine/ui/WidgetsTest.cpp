// Toggles, toggle groups and input fields driven through the headless finger and keyboard, with
// their events bound in content (the toggle's and the field's values passed to the callee).
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/Content.h"
#include "engine/HeadlessPlatform.h"
#include "engine/Serialize.h"
#include "engine/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

using namespace engine;

namespace {

// Listener for the events bound in the panel's content. Each handler appends one string with the
// value it was handed, so a single comparison of the log checks which events came, in what order
// and with what payload.
class UiRecorder : public Component {
 public:
  std::vector<std::string> log;
  void Flag(bool v) { log.push_back(v ? "on" : "off"); }
  void Edited(const std::string& s) { log.push_back("edit " + s); }
  void Ended(const std::string& s) { log.push_back("end " + s); }
  template <class V> void VisitFields(V&) {}
  // Pairs each handler with the name that content binds it by, so a renamed entry here must be
  // renamed in the bindings too.
  template <class C> static void VisitCalls(C& c) {
    c("Flag", &UiRecorder::Flag);
    c("Edited", &UiRecorder::Edited);
    c("Ended", &UiRecorder::Ended);
  }
};
ENGINE_COMPONENT(UiRecorder);

struct WidgetFixture : ::testing::Test {
  // The world must be declared before the scope: members are built in this order and destroyed in
  // reverse, so the scope ends while its world still exists.
  World world{std::make_unique<HeadlessPlatform>(HeadlessOptions{.screenWidth = 540, .screenHeight = 960}),
              std::make_shared<Content>(std::filesystem::path(CD_SOURCE_DIR) / "tests/engine/data")};
  World::Scope scope{world};
  GameObject* panel = nullptr;
  UiRecorder* rec = nullptr;
  HeadlessPlatform& platform() { return world.platformAs<HeadlessPlatform>(); }
  // The panel comes from a template, bindings included. One frame runs before the test body, so
  // tests start from a world that has already stepped once.
  WidgetFixture() {
    panel = world.Instantiate(*world.templates().Load("ui/toggles.json"));
    rec = panel->GetComponent<UiRecorder>();
    world.Step();
  }
  // The path is relative to the panel and must name an object with a RectTransform, since the
  // result is used without a null check.
  Vector2 At(const char* path) { return world.FindObject(std::string("Panel/") + path)->GetComponent<RectTransform>()->ScreenBounds().center(); }
  template <class T>
  T* Get(const char* path) { return world.FindObject(std::string("Panel/") + path)->GetComponent<T>(); }
  // Press and release are stepped separately, so the widgets meet them in two different frames.
  void Tap(Vector2 p) {
    platform().TouchDown(p);
    world.Step();
    platform().TouchUp();
    world.Step();
  }
};

TEST_F(WidgetFixture, TogglesFlipAndAGroupKeepsOneOn) {
  Toggle* sound = Get<Toggle>("Sound");
  Toggle* vibration = Get<Toggle>("Vibration");
  Graphic* check = Get<Graphic>("Sound/Check");
  EXPECT_FALSE(sound->isOn());
  // The check mark is hidden through the alpha of its tint; this says nothing about whether the
  // graphic is enabled.
  EXPECT_EQ(check->tint().w, 0.f) << "the check mark hides while off";
  Tap(At("Sound"));
  EXPECT_TRUE(sound->isOn());
  EXPECT_FALSE(vibration->isOn()) << "the group turned the other one off";
  // Only the tapped toggle's change is expected here. An "off" recorded for Vibration would fail
  // the comparison.
  EXPECT_EQ(rec->log, (std::vector<std::string>{"on"}));
  // The mark is expected at full alpha only after 0.2 seconds have run, not straight after the
  // tap.
  world.RunSeconds(0.2f);
  EXPECT_EQ(check->tint().w, 1.f);
  // the last one on cannot be turned off in a group that does not allow it
  rec->log.clear();
  Tap(At("Sound"));
  EXPECT_TRUE(sound->isOn());
  EXPECT_TRUE(rec->log.empty()) << "nothing changed, nothing raised";
  panel->GetComponent<ToggleGroup>()->allowSwitchOff = true;
  Tap(At("Sound"));
  EXPECT_FALSE(sound->isOn());
  EXPECT_EQ(rec->log, (std::vector<std::string>{"off"}));
  // set from code without telling anyone
  rec->log.clear();
  sound->SetIsOnWithoutNotify(true);
  EXPECT_TRUE(sound->isOn());
  EXPECT_TRUE(rec->log.empty());
}

TEST_F(WidgetFixture, AnInputFieldTakesTypedTextWithinItsLimit) {
  InputField* field = Get<InputField>("Field");
  Text* text = Get<Text>("Field/Text");
  Graphic* hint = Get<Graphic>("Field/Hint");
  EXPECT_TRUE(hint->enabled());
  // Text typed without focus is dropped rather than kept for later: the field's first edit below
  // is "qé", with no "lost" in front.
  platform().TypeText("lost");
  world.Step();
  EXPECT_EQ(field->text(), "") << "typing goes nowhere before the field is focused";
  Tap(At("Field"));
  EXPECT_TRUE(field->isFocused());
  EXPECT_TRUE(platform().textInputActive()) << "the keyboard comes up";
  platform().TypeText("qé");
  world.Step();
  // Two characters are in already, so of these five only "ftx" and "y" fit and "z" is cut. The
  // limit counts characters, not bytes: "é" takes two bytes in UTF-8, so the six characters kept
  // are seven bytes.
  platform().TypeText("ftxyz");
  world.Step();
  EXPECT_EQ(field->text(), "qéftxy") << "six characters at most";
  EXPECT_EQ(text->text(), "qéftxy");
  EXPECT_FALSE(hint->enabled());
  // All three keys are handled in one frame, in order. Backspace removes "y" and leaves "qéftx";
  // Left puts the caret between "t" and "x"; the second Backspace removes "t", giving "qéfx" with
  // the caret at 3, again counted in characters. Each Backspace raises its own edit event, while
  // Left raises none.
  platform().PressEditKey(EditKey::Backspace);
  platform().PressEditKey(EditKey::Left);
  platform().PressEditKey(EditKey::Backspace);
  world.Step();
  EXPECT_EQ(field->text(), "qéfx");
  EXPECT_EQ(field->caretPosition(), 3);
  EXPECT_EQ(rec->log, (std::vector<std::string>{"edit qé", "edit qéftxy", "edit qéftx", "edit qéfx"}));
  // a tap elsewhere ends editing
  rec->log.clear();
  Tap(Vector2(10.f, 10.f));
  EXPECT_FALSE(field->isFocused());
  EXPECT_FALSE(platform().textInputActive());
  EXPECT_EQ(rec->log, (std::vector<std::string>{"end qéfx"}));
  // a password shows as asterisks; Submit ends editing too
  field->contentType = InputField::ContentType::Password;
  field->SetText("");
  Tap(At("Field"));
  platform().TypeText("qeft");
  platform().PressEditKey(EditKey::Submit);
  // Cleared after the input is queued but before the frame that handles it, so anything raised by
  // emptying or focusing the field is left out of the comparison.
  rec->log.clear();
  world.Step();
  EXPECT_EQ(text->text(), "****");
  EXPECT_FALSE(field->isFocused());
  // Only the displayed text is masked; the events still carry the real characters.
  EXPECT_EQ(rec->log, (std::vector<std::string>{"edit qeft", "end qeft"}));
  // a number field keeps digits only
  field->contentType = InputField::ContentType::IntegerNumber;
  field->SetText("");
  Tap(At("Field"));
  // The minus is accepted at the front only: the letter and the trailing minus are dropped,
  // leaving "-42".
  platform().TypeText("-4a2-");
  world.Step();
  EXPECT_EQ(field->text(), "-42");
}

TEST(UiContent, BadInterfaceContentIsRefusedWithItsPlace) {
  World world{std::make_unique<HeadlessPlatform>(),
              std::make_shared<Content>(std::filesystem::path(CD_SOURCE_DIR) / "tests/engine/data")};
  World::Scope scope{world};
  struct Case {
    const char* file;
    const char* message;
  };
  // Messages are compared whole, so they pin the file, the path down to the field and the reason.
  // In the last case the fault lies in the atlas, and the message names both the referring file
  // and the atlas.
  const Case cases[] = {
      {"ui/bad_sprite.json",
       "ui/bad_sprite.json: Icon.components[1].(Image).sprite: the atlas ui/atlas.json has no sprite \"nope\" (sprites: dot)"},
      {"ui/bad_enum.json",
       "ui/bad_enum.json: Icon.components[1].(Image).imageType: unknown image type \"Stretched\" (Simple, Sliced, Filled)"},
      {"ui/bad_dynamic.json",
       "ui/bad_dynamic.json: Button.components[2].(Button).onClick: this event has no value to hand to a dynamic call"},
      {"ui/bad_border.json", "ui/bad_border.json: Icon.components[1].(Image).sprite: ui/bad_border_atlas.json: "
                             "sprite \"dot\": its border does not fit its 4x4 picture"},
  };
  // The failures used here are not fatal, so one wrong case does not hide the rest. An exception
  // of another type is not caught and fails the test.
  for (const Case& c : cases) {
    try {
      world.templates().Load(c.file);
      ADD_FAILURE() << c.file << " loaded";
    } catch (const AuthoringError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

}  // namespace
