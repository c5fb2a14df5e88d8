// Animator parameters, state choice by conditions, clip posing and ends, update modes, and the
// animator as content.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "engine/Animator.h"
#include "engine/Content.h"
#include "engine/HeadlessPlatform.h"
#include "engine/Serialize.h"
#include "engine/World.h"

using namespace engine;

namespace {

class EndCounter : public Component {
 public:
  int count = 0;
  void Count() { ++count; }
  template <class C> static void VisitCalls(C& c) { c("Count", &EndCounter::Count); }
};
ENGINE_COMPONENT(EndCounter);

using PT = AnimatorControllerParameterType;
using CM = AnimatorConditionMode;

std::shared_ptr<AnimationClip> Clip(float length, bool loop, std::vector<AnimationChannel> channels) {
  auto c = std::make_shared<AnimationClip>();
  c->length = length;
  c->loop = loop;
  c->channels = std::move(channels);
  return c;
}

AnimatorState State(std::string name, std::vector<AnimatorCondition> conditions,
                    std::shared_ptr<const AnimationClip> clip = nullptr, bool playToEnd = false) {
  AnimatorState s;
  s.name = std::move(name);
  s.conditions = std::move(conditions);
  s.clip = std::move(clip);
  s.playToEnd = playToEnd;
  return s;
}

struct AnimatorFixture : ::testing::Test {
  World world{std::make_unique<HeadlessPlatform>()};
  World::Scope scope{world};
  GameObject* root = world.CreateGameObject("Root");
  GameObject* arm = world.CreateGameObject("Arm", &world.CreateGameObject("Body", &root->transform())->transform());

  // Animator added inactive so that its states are in place when it first wakes.
  Animator* Make(std::vector<AnimatorState> states, std::string defaultState = "") {
    root->SetActive(false);
    auto* a = root->AddComponent<Animator>();
    a->AddParameter("Speed", PT::Float);
    a->AddParameter("Grounded", PT::Bool, 1.f);
    a->AddParameter("Jump", PT::Trigger);
    a->AddParameter("Lives", PT::Int, 3.f);
    a->states = std::move(states);
    a->defaultState = std::move(defaultState);
    root->SetActive(true);
    return a;
  }
};

TEST_F(AnimatorFixture, ParametersByNameAndHashUnknownOnesListed) {
  Animator* a = Make({});
  ASSERT_EQ(a->parameterCount(), 4);
  for (auto& p : a->parameters()) EXPECT_EQ(p.nameHash, Animator::StringToHash(p.name)) << p.name;
  EXPECT_EQ(Animator::StringToHash("123456789"), static_cast<int32_t>(0xCBF43926u));  // CRC-32 check value
  EXPECT_TRUE(a->GetBool("Grounded"));  // default
  EXPECT_EQ(a->GetInteger("Lives"), 3);
  a->SetFloat("Speed", 2.5f);
  a->SetBool(Animator::StringToHash("Grounded"), false);
  a->SetInteger("Lives", 1);
  a->SetTrigger("Jump");
  EXPECT_FLOAT_EQ(a->GetFloat(Animator::StringToHash("Speed")), 2.5f);
  EXPECT_FALSE(a->GetBool("Grounded"));
  EXPECT_EQ(a->GetInteger("Lives"), 1);
  EXPECT_TRUE(a->IsTriggerSet("Jump"));
  a->ResetTrigger("Jump");
  EXPECT_FALSE(a->IsTriggerSet("Jump"));
  // unknown names and names of another type change nothing and are listed once
  a->SetBool("Flying", true);
  a->SetBool("Flying", true);
  a->SetTrigger("Speed");
  EXPECT_FALSE(a->GetBool("Flying"));
  EXPECT_FLOAT_EQ(a->GetFloat("Speed"), 2.5f);
  EXPECT_EQ(a->unknownParameters(), (std::vector<std::string>{"Flying", "Speed"}));
}

TEST_F(AnimatorFixture, FirstStateWhoseConditionsHoldBecomesCurrent) {
  auto jumpClip = Clip(0.5f, false, {});
  Animator* a = Make({State("Jump", {{CM::If, "Jump"}}, jumpClip, true),
                      State("Fall", {{CM::IfNot, "Grounded"}}),
                      State("Run", {{CM::Greater, "Speed", 0.1f}}),
                      State("Dead", {{CM::Less, "Lives", 1}}),
                      State("Idle", {})},
                     "Idle");
  auto step = [&](float dt = 0.1f) {
    world.Step(dt);
    return std::string(a->currentStateName());
  };
  EXPECT_EQ(a->currentStateName(), "Idle");  // default state on enable
  EXPECT_EQ(step(), "Idle");
  a->SetFloat("Speed", 0.1f);
  EXPECT_EQ(step(), "Idle");  // not greater
  a->SetFloat("Speed", 0.2f);
  EXPECT_EQ(step(), "Run");
  a->SetInteger("Lives", 0);
  EXPECT_EQ(step(), "Run");  // an earlier state still holds
  a->SetTrigger("Jump");
  EXPECT_EQ(step(), "Jump");
  EXPECT_FALSE(a->IsTriggerSet("Jump"));  // used up by the change
  // played to its end although Run holds again
  EXPECT_EQ(step(0.2f), "Jump");
  a->SetTrigger("Jump");  // fired again while playing: starts over
  EXPECT_EQ(step(0.2f), "Jump");
  EXPECT_NEAR(a->stateTime(), 0.2f, 1e-5f);
  EXPECT_EQ(step(0.2f), "Jump");
  EXPECT_EQ(step(0.2f), "Jump");  // 0.6 s: ended during this frame
  EXPECT_EQ(step(), "Run");
  a->SetBool("Grounded", false);
  EXPECT_EQ(step(), "Fall");  // not held: Fall has no playToEnd
  a->SetBool("Grounded", true);
  a->SetFloat("Speed", 0.f);
  EXPECT_EQ(step(), "Dead");
  a->Play("Idle");
  EXPECT_EQ(a->currentStateName(), "Idle");
  a->Play("Nowhere");
  EXPECT_EQ(a->unknownParameters().back(), "state Nowhere");
  // a condition on a parameter the animator lacks never holds, and is listed
  a->states.insert(a->states.begin(), State("Fly", {{CM::If, "Wings"}}));
  a->Play("Idle");
  EXPECT_EQ(step(), "Dead");
  EXPECT_EQ(a->unknownParameters(), (std::vector<std::string>{"state Nowhere", "Wings"}));
}

TEST_F(AnimatorFixture, ClipsPoseTheHierarchyAndReportTheirEnds) {
  auto swing = Clip(1.f, false,
                    {{"Body/Arm", AnimatedProperty::EulerY, AnimationCurve::Linear(0, 0, 1, 90)},
                     {"Body/Arm", AnimatedProperty::PositionX, AnimationCurve::Linear(0, 0, 1, 2)},
                     {"Body", AnimatedProperty::ScaleZ, AnimationCurve::Constant(0, 1, 3)},
                     {"Body/Arm", AnimatedProperty::Active, AnimationCurve({Keyframe(0, 1, 0, INFINITY), Keyframe(0.5f, 0)})},
                     {"Missing", AnimatedProperty::PositionY, AnimationCurve::Constant(0, 1, 1)}});
  arm->transform().SetLocalPosition({0, 5, 7});
  arm->transform().SetLocalEulerAngles({10, 0, 0});
  Animator* a = Make({State("Swing", {}, swing)});
  int ends = 0;
  std::string endedState;
  a->clipEnded.AddListener([&](const std::string& s) { ++ends, endedState = s; });
  world.Step(0.25f);
  EXPECT_NEAR(arm->transform().localPosition().x, 0.5f, 1e-4f);
  EXPECT_NEAR(arm->transform().localPosition().y, 5.f, 1e-4f);  // axes without a channel stay
  Vector3 e = arm->transform().localEulerAngles();
  EXPECT_NEAR(e.x, 10.f, 1e-2f);
  EXPECT_NEAR(e.y, 22.5f, 1e-2f);
  EXPECT_NEAR(arm->transform().parent()->localScale().z, 3.f, 1e-5f);
  EXPECT_TRUE(arm->activeSelf());
  EXPECT_EQ(a->unboundPaths(), std::vector<std::string>{"Missing"});
  world.Step(0.3f);
  EXPECT_FALSE(arm->activeSelf());
  EXPECT_EQ(ends, 0);
  world.Step(0.3f);  // past the end: held at the last pose, reported once
  world.Step(0.3f);
  EXPECT_NEAR(arm->transform().localPosition().x, 2.f, 1e-4f);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(endedState, "Swing");
  // the held pose writes nothing while nothing else moves the objects, and wins again after a
  // move from elsewhere (position, rotation and scale each)
  const uint32_t held = arm->transform().localVersion();
  world.Step(0.1f);
  EXPECT_EQ(arm->transform().localVersion(), held);
  arm->transform().SetLocalPosition({9, 5, 7});
  arm->transform().SetLocalEulerAngles({10, 45, 0});
  arm->transform().parent()->SetLocalScale({1, 1, 1});
  world.Step(0.1f);
  EXPECT_NEAR(arm->transform().localPosition().x, 2.f, 1e-4f);
  EXPECT_NEAR(arm->transform().localEulerAngles().y, 90.f, 1e-2f);
  EXPECT_NEAR(arm->transform().parent()->localScale().z, 3.f, 1e-5f);

  // a looping clip reports each time round
  a->states[0].clip = Clip(1.f, true, {{"Body/Arm", AnimatedProperty::PositionX, AnimationCurve::Linear(0, 0, 1, 2)}});
  a->Play("Swing");
  for (int i = 0; i < 10; ++i) world.Step(0.25f);  // 2.5 rounds
  EXPECT_EQ(ends, 3);
  EXPECT_NEAR(arm->transform().localPosition().x, 1.f, 1e-4f);

  // a posed object that goes away is let go: an object made next (in its memory, the world
  // reuses the last freed block first) is not posed in its place
  world.DestroyImmediate(arm);
  GameObject* next = world.CreateGameObject("Next");
  world.Step(0.25f);
  EXPECT_EQ(next->transform().localPosition().x, 0.f);
}

TEST_F(AnimatorFixture, ATransitionGlidesFromWhereTheObjectsWereIntoTheClip) {
  auto hold = [](float x, float angle) {
    return Clip(1.f, true, {{"Body/Arm", AnimatedProperty::PositionX, AnimationCurve::Constant(0, 1, x)},
                            {"Body/Arm", AnimatedProperty::EulerY, AnimationCurve::Constant(0, 1, angle)}});
  };
  AnimatorState guess = State("Guess", {{CM::If, "Grounded", 0}}, hold(4.f, 350.f));
  guess.transition = 1.f;
  Animator* a = Make({guess, State("Run", {}, hold(0.f, 10.f))});
  a->SetBool("Grounded", false);
  world.Step(0.1f);
  ASSERT_EQ(a->currentStateName(), "Run");
  a->SetBool("Grounded", true);
  world.Step(0.f);  // entered: still where it was
  EXPECT_NEAR(arm->transform().localPosition().x, 0.f, 1e-4f);
  world.Step(0.25f);
  world.Step(0.25f);  // half way, eased: half way there; the angle goes the short way (10 -> -10)
  EXPECT_NEAR(arm->transform().localPosition().x, 2.f, 1e-3f);
  EXPECT_NEAR(arm->transform().localEulerAngles().y, 0.f, 1e-2f);
  world.Step(0.3f);
  world.Step(0.3f);
  EXPECT_NEAR(arm->transform().localPosition().x, 4.f, 1e-4f);
  // a state without one snaps
  a->SetBool("Grounded", false);
  world.Step(0.f);
  EXPECT_NEAR(arm->transform().localPosition().x, 0.f, 1e-4f);
}

TEST_F(AnimatorFixture, UpdateModesAndTimeScale) {
  const AnimatorUpdateMode modes[] = {AnimatorUpdateMode::Normal, AnimatorUpdateMode::UnscaledTime,
                                      AnimatorUpdateMode::AnimatePhysics};
  float expected[3][2] = {{0.5f, 0.5f}, {0.5f, 1.f}, {0.4f, 0.4f}};  // after 0.5 s at scale 1, then 0.5 s at 0
  for (int m = 0; m < 3; ++m) {
    World w{std::make_unique<HeadlessPlatform>()};
    World::Scope s{w};
    auto* go = w.CreateGameObject("A");
    go->SetActive(false);
    auto* a = go->AddComponent<Animator>();
    a->SetUpdateMode(modes[m]);
    a->states = {State("Move", {}, Clip(10.f, false, {{"", AnimatedProperty::PositionX, AnimationCurve::Linear(0, 0, 10, 10)}}))};
    go->SetActive(true);
    w.time().fixedDeltaTime = 0.2f;
    for (int i = 0; i < 5; ++i) w.Step(0.1f);
    EXPECT_NEAR(go->transform().localPosition().x, expected[m][0], 1e-4f) << m;
    w.time().timeScale = 0.f;
    for (int i = 0; i < 5; ++i) w.Step(0.1f);
    EXPECT_NEAR(go->transform().localPosition().x, expected[m][1], 1e-4f) << m;
  }
}


// The clock changed while the animator plays: from then on it advances on the new one only.
TEST_F(AnimatorFixture, UpdateModeChangedWhilePlaying) {
  World w{std::make_unique<HeadlessPlatform>()};
  World::Scope s{w};
  auto* go = w.CreateGameObject("A");
  auto* a = go->AddComponent<Animator>();
  a->states = {State("Move", {}, Clip(10.f, false, {{"", AnimatedProperty::PositionX, AnimationCurve::Linear(0, 0, 10, 10)}}))};
  w.time().fixedDeltaTime = 0.2f;
  w.Step(0.1f);
  EXPECT_NEAR(go->transform().localPosition().x, 0.1f, 1e-4f);
  a->SetUpdateMode(AnimatorUpdateMode::AnimatePhysics);
  for (int i = 0; i < 4; ++i) w.Step(0.1f);  // two fixed steps, nothing per frame
  EXPECT_NEAR(go->transform().localPosition().x, 0.5f, 1e-4f);
  a->SetUpdateMode(AnimatorUpdateMode::UnscaledTime);
  w.time().timeScale = 0.f;
  for (int i = 0; i < 3; ++i) w.Step(0.1f);
  EXPECT_NEAR(go->transform().localPosition().x, 0.8f, 1e-4f);
  // switched off and on again, it is listed by its mode, not by what it overrides
  go->SetActive(false);
  go->SetActive(true);
  a->Play("Move", 0.f);
  w.Step(0.1f);
  EXPECT_NEAR(go->transform().localPosition().x, 0.1f, 1e-4f);
}

// A culled rig keeps its state, clip time and ends while nothing draws the world, and shows the
// right pose as soon as something does.
TEST_F(AnimatorFixture, ACulledRigIsPosedOnlyWhileTheWorldIsDrawn) {
  auto clip = Clip(1.f, true, {{"Body/Arm", AnimatedProperty::PositionX, AnimationCurve::Linear(0, 0, 1, 1)},
                               {"Body/Arm", AnimatedProperty::Active, AnimationCurve::Constant(0, 1, 0)}});
  Animator* a = Make({State("Swing", {}, clip)});
  a->cullingMode = AnimatorCullingMode::CullUpdateTransforms;
  int ends = 0;
  a->clipEnded.AddListener([&](const std::string&) { ++ends; });
  for (int i = 0; i < 5; ++i) world.Step(0.25f);
  EXPECT_EQ(arm->transform().localPosition().x, 0.f);  // not posed
  EXPECT_FALSE(arm->activeSelf());                      // showing objects is game state: always written
  EXPECT_EQ(ends, 1);
  int drawn = 0;
  world.renderer = [&](World&) { ++drawn; };
  world.Step(0.25f);
  EXPECT_EQ(drawn, 1);
  EXPECT_NEAR(arm->transform().localPosition().x, 0.5f, 1e-4f);
}

// The same with a clip that has ended and poses its last frame: nothing changes from frame to
// frame until something draws the world.
TEST_F(AnimatorFixture, AnEndedClipOfACulledRigIsPosedOnceTheWorldIsDrawn) {
  auto clip = Clip(1.f, false, {{"Body/Arm", AnimatedProperty::PositionX, AnimationCurve::Linear(0, 0, 1, 2)},
                                {"Body/Arm", AnimatedProperty::ScaleY, AnimationCurve::Linear(0, 1, 1, 3)}});
  Animator* a = Make({State("Reach", {}, clip)});
  a->cullingMode = AnimatorCullingMode::CullUpdateTransforms;
  for (int i = 0; i < 8; ++i) world.Step(0.25f);
  EXPECT_EQ(arm->transform().localPosition().x, 0.f);
  world.renderer = [](World&) {};
  world.Step(0.25f);
  EXPECT_EQ(arm->transform().localPosition().x, 2.f);
  EXPECT_EQ(arm->transform().localScale().y, 3.f);
  world.renderer = nullptr;
  arm->transform().SetLocalPosition(Vector3(0.f));
  world.Step(0.25f);
  EXPECT_EQ(arm->transform().localPosition().x, 0.f) << "culled again";
}
// The frame keeps its state choice and reads the current state by its place in the list: the list
// growing or shrinking under a settled animator (without Play) must still be seen.
TEST_F(AnimatorFixture, TheStateListChangedUnderASettledAnimatorIsReadAgain) {
  auto reach = Clip(0.5f, false, {{"Body/Arm", AnimatedProperty::PositionX, AnimationCurve::Linear(0, 0, 0.5f, 2)}});
  auto lift = Clip(0.5f, false, {{"Body/Arm", AnimatedProperty::PositionY, AnimationCurve::Linear(0, 0, 0.5f, 3)}});
  struct Case {
    const char* what;
    std::function<void(Animator&)> change;
    const char* state;  // then current ("": none)
    float y;            // the arm's height a second later
  };
  const Case cases[] = {
      {"the current state dropped from the end", [](Animator& a) { a.states.pop_back(); }, "", 0.f},
      {"a longer list, another state first",
       [&](Animator& a) { a.states = {State("Lift", {}, lift), State("Fast", {}), State("Reach", {}, reach)}; }, "Lift",
       3.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Animator* a = Make({State("Fast", {{CM::Greater, "Speed", 0.5f}}), State("Reach", {}, reach)});
    arm->transform().SetLocalPosition(Vector3(0.f));
    for (int i = 0; i < 4; ++i) world.Step(0.25f);
    ASSERT_EQ(a->currentStateName(), "Reach");
    ASSERT_EQ(arm->transform().localPosition().x, 2.f);
    c.change(*a);
    for (int i = 0; i < 4; ++i) world.Step(0.25f);
    EXPECT_EQ(a->currentStateName(), c.state);
    EXPECT_EQ(arm->transform().localPosition().y, c.y);
    // a clock that stopped with no state, or one restarted with the new state: a second either way
    EXPECT_EQ(a->stateTime(), 1.f);
    world.DestroyImmediate(a);
  }
}

TEST_F(AnimatorFixture, DisablingResetsUnlessAskedToKeep) {
  for (bool keep : {false, true}) {
    Animator* a = Make({State("Run", {{CM::Greater, "Speed", 0.5f}}), State("Idle", {})}, "Idle");
    a->keepAnimatorStateOnDisable = keep;
    a->SetFloat("Speed", 1.f);
    a->SetBool("Grounded", false);
    world.Step();
    ASSERT_EQ(a->currentStateName(), "Run");
    root->SetActive(false);
    root->SetActive(true);
    EXPECT_EQ(a->GetBool("Grounded"), !keep) << keep;
    EXPECT_EQ(a->currentStateName(), keep ? "Run" : "Idle") << keep;
    world.DestroyImmediate(a);
  }
}

std::filesystem::path DataRoot() { return std::filesystem::path(CD_SOURCE_DIR) / "tests/engine/data"; }

TEST(AnimatorContent, LoadsClonesAndCallsItsAuthoredListeners) {
  World world{std::make_unique<HeadlessPlatform>(), std::make_shared<Content>(DataRoot())};
  World::Scope scope{world};
  GameObject* tpl = world.templates().Load("templates/door.json");
  GameObject* door = world.Instantiate(*tpl);
  auto* a = door->GetComponent<Animator>();
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(a->parameterCount(), 1);
  EXPECT_EQ(a->parameters()[0].nameHash, Animator::StringToHash("Open"));
  EXPECT_EQ(a->currentStateName(), "Closed");
  a->SetBool("Open", true);
  world.Step(0.25f);
  world.Step(0.25f);
  Transform* panel = door->transform().Find("Hinge/Panel");
  EXPECT_NEAR(panel->localEulerAngles().y, 45.f, 1e-2f);
  world.Step(0.25f);
  world.Step(0.3f);
  // the end called the clone's counter, not the template's
  EXPECT_EQ(door->GetComponent<EndCounter>()->count, 1);
  EXPECT_EQ(tpl->GetComponent<EndCounter>()->count, 0);
}

TEST(AnimatorContent, RefusesUnknownNamesWithTheirPlace) {
  World world{std::make_unique<HeadlessPlatform>(), std::make_shared<Content>(DataRoot())};
  World::Scope scope{world};
  size_t before = world.liveObjectCount();
  struct Case {
    const char* file;
    const char* message;
  };
  const Case cases[] = {
      {"templates/door_bad_property.json",
       "templates/door_bad_property.json: Door.components[0].(Animator).states[0].clip.channels[0].property: "
       "unknown animated property \"localPosition.w\" (localPosition.x, localPosition.y, localPosition.z, "
       "localEulerAngles.x, localEulerAngles.y, localEulerAngles.z, localScale.x, localScale.y, localScale.z, active, anchoredPosition.x, anchoredPosition.y, sizeDelta.x, sizeDelta.y, alpha, color.r, color.g, color.b, color.a, fillAmount, blocksRaycasts)"},
      {"templates/door_bad_mode.json",
       "templates/door_bad_mode.json: Door.components[0].(Animator).parameters[0].type: unknown parameter type "
       "\"Boolean\" (Float, Int, Bool, Trigger)"},
  };
  for (const Case& c : cases) {
    try {
      world.templates().Load(c.file);
      ADD_FAILURE() << c.file << " loaded";
    } catch (const AuthoringError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
  EXPECT_EQ(world.liveObjectCount(), before);
}

}  // namespace
