// Ray-casts front to back across canvases, blocking groups, masks and custom hit tests, and the
// press / release / click / drag rules a finger expects.
#include "tests/engine/ui/UiFixture.h"

#include "engine/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/WidgetGroup.h"

namespace uitest {
namespace {

// Hit only inside the circle its rectangle holds.
class RoundGraphic : public Graphic {
 public:
  // Compares squared lengths, with half the width as the radius, so it fits square elements. A 200
  // unit box is 100 pixels wide here: a touch 45 pixels right and 45 up of the centre gives 4050
  // against 2500 and misses, though it lies inside the rectangle.
  bool Raycast(Vector2 p) const override {
    Rect r = rectTransform()->ScreenBounds();
    Vector2 d = p - r.center();
    return glm::dot(d, d) <= r.width * r.width * 0.25f;
  }
};

// Takes every touch on its rectangle, whatever the groups above say.
class AlwaysHit : public Graphic {
 public:
  // The point can be ignored because the ray-cast checks the rectangle before the answer counts: a
  // touch on Plain does not list this graphic, which stands 600 units to the right of it.
  bool Raycast(Vector2) const override { return true; }
};

// Builds hittable boxes and buttons, and reads back ray-cast results as names so that an expected
// stack can be written as a list.
struct EventFixture : UiFixture {
  // Asks the event system directly, with no touch and no step, so a test can see which changes
  // count at once. The point is in screen pixels and the names run from front to back.
  std::vector<std::string> Names(Vector2 p) {
    std::vector<RaycastResult> hits;
    UiSystem::Of(world).events().RaycastAll(p, hits);
    std::vector<std::string> out;
    for (auto& h : hits) out.push_back(h.gameObject->name);
    return out;
  }
  // A bare Graphic is enough to be hit; pass another type to try its own hit test.
  template <class G = Graphic>
  G* Box(const std::string& name, Component* parent, Vector2 pos, Vector2 size) {
    RectTransform* rt = Element(name, parent, Vector2(0.5f), Vector2(0.5f), pos, size);
    return With<G>(rt);
  }
  // The listener keeps the address of the counter, so the integer must live as long as the button
  // can be clicked. Several buttons may share one counter.
  Button* MakeButton(const std::string& name, Component* parent, Vector2 pos, int* clicks) {
    Graphic* g = Box<Image>(name, parent, pos, Vector2(200.f, 100.f));
    auto* b = g->gameObject().AddComponent<Button>();
    b->onClick.AddListener([clicks] { ++*clicks; });
    return b;
  }
};

TEST_F(EventFixture, RaycastsRunFrontToBackAcrossCanvasesAndInside) {
  Canvas* back = MakeCanvas("Back", 0);
  Canvas* front = MakeCanvas("Front", 5);
  Graphic* panel = Box("Panel", back, Vector2(0.f), Vector2(800.f));
  Box("Label", panel, Vector2(0.f), Vector2(100.f));
  Box("Later", back, Vector2(0.f), Vector2(300.f));  // after the panel in the hierarchy: in front of it
  Box("Overlay", front, Vector2(0.f), Vector2(200.f));
  // a nested canvas of its own order draws (and takes touches) over the front one
  RectTransform* popup = Element("Popup", panel, Vector2(0.5f), Vector2(0.5f), Vector2(0.f), Vector2(150.f));
  // Without its own order the popup would be sorted with Back, at 0, and lie beneath Overlay. With
  // 9 it beats Front's 5 although its parent belongs to the rearmost canvas.
  With<Canvas>(popup)->overrideSorting = true;
  popup->gameObject().GetComponent<Canvas>()->sortingOrder = 9;
  With<Graphic>(popup);
  world.Step();
  Vector2 centre(270.f, 480.f);
  EXPECT_EQ(Names(centre), (std::vector<std::string>{"Popup", "Overlay", "Later", "Label", "Panel"}));
  // beyond the small ones only the panel is hit
  EXPECT_EQ(Names(centre + Vector2(180.f, 0.f)), (std::vector<std::string>{"Panel"}));
  EXPECT_TRUE(Names(Vector2(5.f, 5.f)).empty());
  // sorting orders are read at every ray-cast
  back->sortingOrder = 7;
  // Back now has 7, which is above Front's 5 and below the popup's 9, so Later moves ahead of
  // Overlay with no step in between.
  EXPECT_EQ(Names(centre).front(), "Popup");
  EXPECT_EQ(Names(centre)[1], "Later");
}

TEST_F(EventFixture, GroupsMasksAndCustomHitTests) {
  Canvas* canvas = MakeCanvas();
  // The area carries the group but no graphic, so it appears in none of the hit lists below.
  RectTransform* area = Element("Area", canvas, Vector2(0.5f), Vector2(0.5f), Vector2(0.f), Vector2(900.f));
  WidgetGroup* group = With<WidgetGroup>(area);
  Box("Plain", area, Vector2(-300.f, 0.f), Vector2(200.f));
  Box<RoundGraphic>("Round", area, Vector2(0.f), Vector2(200.f));
  Box<AlwaysHit>("Touchable", area, Vector2(300.f, 0.f), Vector2(200.f));
  Graphic* deaf = Box("Deaf", area, Vector2(0.f, 300.f), Vector2(200.f));
  deaf->SetRaycastTarget(false);
  RectTransform* view = Element("View", area, Vector2(0.5f), Vector2(0.5f), Vector2(0.f, -300.f), Vector2(200.f));
  With<RectMask>(view);
  Box("Clipped", view, Vector2(150.f, 0.f), Vector2(200.f));  // sticks out of the mask to the right
  world.Step();
  // Turns canvas units from the centre into screen pixels: the canvas is shown at half scale
  // around (270, 480), so (-300, 0) becomes (120, 480).
  auto screen = [](float x, float y) { return Vector2(270.f + x * 0.5f, 480.f + y * 0.5f); };
  EXPECT_EQ(Names(screen(-300, 0)), (std::vector<std::string>{"Plain"}));
  EXPECT_EQ(Names(screen(0, 0)), (std::vector<std::string>{"Round"}));
  EXPECT_TRUE(Names(screen(90, 90)).empty()) << "the round one's corner lets the touch through";
  EXPECT_TRUE(Names(screen(0, 300)).empty()) << "not a ray-cast target";
  deaf->SetRaycastTarget(true);  // after its canvas listed what takes touches
  EXPECT_EQ(Names(screen(0, 300)), (std::vector<std::string>{"Deaf"}));
  deaf->SetRaycastTarget(false);
  EXPECT_TRUE(Names(screen(0, 300)).empty());
  // The box spans 50 to 250 and its mask -100 to 100, so x 80 lies in both, while 160 lies in the
  // box alone.
  EXPECT_EQ(Names(screen(80, -300)), (std::vector<std::string>{"Clipped"}));
  EXPECT_TRUE(Names(screen(160, -300)).empty()) << "outside its mask";
  // an invisible group still takes touches; one that stops ray-casts does not
  group->alpha = 0.f;
  EXPECT_EQ(Names(screen(-300, 0)), (std::vector<std::string>{"Plain"}));
  group->blocksRaycasts = false;
  EXPECT_TRUE(Names(screen(-300, 0)).empty());
  EXPECT_EQ(Names(screen(300, 0)), (std::vector<std::string>{"Touchable"})) << "a custom hit test overrides the groups";
  // a group that ignores its parents decides for itself
  RectTransform* island = Element("Island", area, Vector2(0.5f), Vector2(0.5f), Vector2(-300.f, 300.f), Vector2(200.f));
  // The area's group still has ray-casts switched off here, which would hide the island too if its
  // own group did not cut it loose.
  With<WidgetGroup>(island)->ignoreParentGroups = true;
  With<Graphic>(island);
  world.Step();
  EXPECT_EQ(Names(screen(-300, 300)), (std::vector<std::string>{"Island"}));
}

TEST_F(EventFixture, AClickNeedsPressAndReleaseOnTheSameButton) {
  Canvas* canvas = MakeCanvas();
  int a = 0, b = 0;
  Button* ba = MakeButton("A", canvas, Vector2(0.f, 300.f), &a);
  Button* bb = MakeButton("B", canvas, Vector2(0.f, -300.f), &b);
  world.Step();
  Vector2 pa = Centre(ba->GetComponent<RectTransform>()), pb = Centre(bb->GetComponent<RectTransform>());
  Vector2 empty(20.f, 480.f);
  // One finger event, handled in a frame of its own; the position is not used for a cancel.
  struct Step {
    char kind;  // d down, m move, u up, c cancel
    Vector2 at;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
    int clicksA, clicksB;
  };
  // The cases share the same two buttons and the same finger, so each list has to end with a lift
  // or a cancel; otherwise the next press would begin while a finger is still down.
  const Case cases[] = {
      {"tap", {{'d', pa}, {'u', pa}}, 1, 0},
      {"slide off and lift elsewhere", {{'d', pa}, {'m', pb}, {'u', pb}}, 0, 0},
      {"slide off and back", {{'d', pa}, {'m', empty}, {'m', pa}, {'u', pa}}, 1, 0},
      {"press on nothing, lift on a button", {{'d', empty}, {'m', pb}, {'u', pb}}, 0, 0},
      {"cancelled", {{'d', pa}, {'c', pa}}, 0, 0},
  };
  for (const Case& c : cases) {
    a = b = 0;
    for (const Step& s : c.steps) {
      switch (s.kind) {
        case 'd': platform().TouchDown(s.at); break;
        case 'm': platform().TouchMove(s.at); break;
        // Lifting takes no position, so the finger is first moved to the spot and a frame is run
        // there. The lift then happens where the case says.
        case 'u': platform().TouchMove(s.at); world.Step(); platform().TouchUp(); break;
        case 'c': platform().TouchCancel(); break;
      }
      world.Step();
    }
    EXPECT_EQ(a, c.clicksA) << c.what;
    EXPECT_EQ(b, c.clicksB) << c.what;
  }
  // not interactable, by its own switch or a group above
  a = 0;
  ba->SetInteractable(false);
  Tap(pa);
  EXPECT_EQ(a, 0);
  // The button's own switch goes back on first, so that only the group on the canvas can be what
  // stops the second tap.
  ba->SetInteractable(true);
  With<WidgetGroup>(canvas->rectTransform())->SetInteractable(false);
  Tap(pa);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(ba->currentSelectionState(), Selectable::SelectionState::Disabled);
}

TEST_F(EventFixture, ADragInAScrollViewScrollsInsteadOfClicking) {
  Canvas* canvas = MakeCanvas();
  RectTransform* view = Element("View", canvas, Vector2(0.5f), Vector2(0.5f), Vector2(0.f), Vector2(600.f, 600.f));
  With<Image>(view);
  With<RectMask>(view);
  auto* scroll = With<ScrollRect>(view);
  // Hangs from the top edge of the view and stretches to its width. 2000 units of content in a
  // view of 600 leave 1400 to scroll.
  RectTransform* content = Element("Content", view, Vector2(0.f, 1.f), Vector2(1.f, 1.f), Vector2(0.f), Vector2(0.f, 2000.f),
                                   Vector2(0.5f, 1.f));
  scroll->content = content;
  scroll->horizontal = false;
  int clicks = 0;
  Button* row = MakeButton("Row", content, Vector2(0.f), &clicks);
  RectTransform* rrt = row->GetComponent<RectTransform>();
  // MakeButton centres the row, which would put it 1000 units below the content's top, outside the
  // 600 unit view where the mask hides it from touches. Anchored to the top at -100 it starts in
  // sight.
  rrt->SetAnchors(Vector2(0.5f, 1.f), Vector2(0.5f, 1.f));
  rrt->SetAnchoredPosition(Vector2(0.f, -100.f));
  world.Step();
  Vector2 p = Centre(rrt);
  Tap(p);
  EXPECT_EQ(clicks, 1) << "a tap on the row clicks it";
  platform().TouchDown(p);
  world.Step();
  EXPECT_EQ(row->currentSelectionState(), Selectable::SelectionState::Pressed);
  // Five moves of 20 pixels, a frame each, so the drag builds up as a finger's would instead of
  // arriving in one jump.
  for (int i = 1; i <= 5; ++i) {
    platform().TouchMove(p + Vector2(0.f, 20.f * static_cast<float>(i)));
    world.Step();
  }
  EXPECT_TRUE(scroll->dragging());
  EXPECT_NEAR(content->anchoredPosition().y, 200.f, 0.5f) << "100 screen pixels are 200 canvas units";
  EXPECT_NE(row->currentSelectionState(), Selectable::SelectionState::Pressed) << "the drag took the press away";
  platform().TouchUp();
  world.Step();
  // Still the one click from the tap: the lift ending a drag adds none, even though the press
  // began on the row.
  EXPECT_EQ(clicks, 1);
  // the content keeps going, slows down and stays within its bounds
  float before = content->anchoredPosition().y;
  // Long enough for the glide to die out, since the speed is expected to be exactly zero
  // afterwards and the content at most 1400 units along.
  world.RunFrames(600);
  EXPECT_GT(content->anchoredPosition().y, before);
  EXPECT_LE(content->anchoredPosition().y, 2000.f - 600.f + 0.5f);
  EXPECT_EQ(scroll->velocity(), Vector2(0.f));
}

TEST_F(EventFixture, PressedStateTintsTheTargetGraphic) {
  Canvas* canvas = MakeCanvas();
  int clicks = 0;
  Button* b = MakeButton("B", canvas, Vector2(0.f), &clicks);
  b->colors.fadeDuration = 0.1f;
  world.Step();
  // The test sets no target, so this checks that the button found the Image on its own object.
  Graphic* g = b->targetGraphic.get();
  ASSERT_EQ(g, b->GetComponent<Graphic>()) << "its own graphic by default";
  platform().TouchDown(Centre(b->GetComponent<RectTransform>()));
  world.Step();
  // Twice the fade time, so the tint has arrived at its final colour before it is compared.
  world.RunSeconds(0.2f);
  EXPECT_NEAR(g->tint().x, b->colors.pressedColor.x, 1e-4f);
  platform().TouchUp();
  world.Step();
  world.RunSeconds(0.2f);
  EXPECT_NEAR(g->tint().x, b->colors.selectedColor.x, 1e-4f) << "a tapped button stays selected";
  EXPECT_EQ(UiSystem::Of(world).events().currentSelectedGameObject(), &b->gameObject());
  Tap(Vector2(5.f, 5.f));
  EXPECT_EQ(UiSystem::Of(world).events().currentSelectedGameObject(), nullptr) << "a tap elsewhere deselects";
}

TEST_F(EventFixture, SpriteSwapAndAnimatorTransitionsFollowTheFinger) {
  Canvas* canvas = MakeCanvas();
  int clicks = 0;
  Button* swap = MakeButton("Swap", canvas, Vector2(0.f, 300.f), &clicks);
  swap->transition = Selectable::Transition::SpriteSwap;
  swap->spriteState.pressedSprite = LoadSprite(*content, "ui/ui.json#pill");
  swap->spriteState.disabledSprite = LoadSprite(*content, "ui/ui.json#frame");
  Button* animated = MakeButton("Animated", canvas, Vector2(0.f, -300.f), &clicks);
  // Switched off while the animator, its triggers and the transition are put in place, so the
  // button comes on with its whole setup present.
  animated->gameObject().SetActive(false);
  auto* anim = animated->gameObject().AddComponent<Animator>();
  // The button sets triggers by these names. The animator gets no states, so no transition can use
  // a trigger up before the test reads it.
  for (const char* t : {"Normal", "Highlighted", "Pressed", "Selected", "Disabled"})
    anim->AddParameter(t, AnimatorControllerParameterType::Trigger);
  animated->transition = Selectable::Transition::Animation;
  animated->gameObject().SetActive(true);
  world.Step();
  Image* img = swap->image();
  Vector2 ps = Centre(swap->GetComponent<RectTransform>()), pa = Centre(animated->GetComponent<RectTransform>());
  platform().TouchDown(ps);
  world.Step();
  EXPECT_EQ(img->activeSprite()->name, "pill");
  platform().TouchMove(Vector2(10.f, 10.f));  // off it: no longer pressed (enter and exit follow the finger)
  world.Step();
  EXPECT_EQ(img->overrideSprite, nullptr);
  platform().TouchMove(ps);
  world.Step();
  EXPECT_EQ(img->activeSprite()->name, "pill");
  platform().TouchUp();
  world.Step();
  EXPECT_EQ(clicks, 1);
  swap->SetInteractable(false);
  // Read without a step: switching a button off changes its sprite at once.
  EXPECT_EQ(img->activeSprite()->name, "frame");
  platform().TouchDown(pa);
  world.Step();
  EXPECT_TRUE(anim->IsTriggerSet("Pressed"));
  // Entering a state also clears the trigger of the one before, so two are not left set together;
  // the lift below does the same with Pressed.
  EXPECT_FALSE(anim->IsTriggerSet("Normal"));
  platform().TouchUp();
  world.Step();
  EXPECT_TRUE(anim->IsTriggerSet("Selected"));
  EXPECT_FALSE(anim->IsTriggerSet("Pressed"));
}

}  // namespace
}  // namespace uitest
