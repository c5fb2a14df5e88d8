// The shipped suspects read in the line-up: seen by the line-up's camera as the runner comes up to
// a suspect's gates, on a 540x960 screen, every trait of every body kind stands at least 24 pixels
// tall. The camera and the suspect's stand are taken from the shipped scene and final section.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/Camera.h"
#include "engine/Content.h"
#include "engine/HeadlessPlatform.h"
#include "engine/MeshRenderer.h"
#include "engine/World.h"
#include "game/core/GameDefs.h"
#include "game/suspects/CharacterDescription.h"
#include "game/suspects/ClueDef.h"

namespace {

using engine::Vector3;

// Measures how tall each suspect trait appears on screen when framed the way the shipped scene
// frames the line-up. GuessFraming takes the camera offset, pitch and field of view from the
// scene's JSON. The test then puts a holder where the final section stands its first suspect,
// places a camera relative to a runner short of the gate, and projects the bounding boxes of the
// meshes that a trait turns on. The first world step must come before any projection, because it
// delivers the screen size.
constexpr float kMinPixels = 24.f;
constexpr float kRunnerBeforeGates = 5.f;  // where the runner reads the suspect: 2/3 s before its gates

// The zero offset doubles as "not found": offset.z stays 0 when no Guess channel sets it, and the
// test demands a negative value.
struct Framing {
  Vector3 offset{0.f};
  float pitch = 0.f;
  float fov = 60.f;
};

// The line-up's framing: the camera rig's "Guess" state, and the main camera's field of view.
Framing GuessFraming(engine::Content& content) {
  Framing f;
  const engine::Json& scene = *content.LoadJson("scenes/main.json");
  // A std::function rather than auto, since the lambda calls itself by name to go down into
  // children.
  std::function<void(const engine::Json&)> walk = [&](const engine::Json& o) {
    for (auto& c : o.value("components", engine::Json::array())) {
      if (c.value("type", "") == "Camera" && c.value("isMain", false)) f.fov = c.value("fieldOfView", 60.f);
      if (c.value("type", "") != "Animator") continue;
      for (auto& st : c.value("states", engine::Json::array())) {
        if (st.value("name", "") != "Guess") continue;
        for (auto& ch : st["clip"]["channels"]) {
          if (ch["path"] != "Shaker/Camera") continue;
          // Reads the value of the curve's first key, so it expects the list form: [[0, -6], ...]
          // gives -6. Later keys are ignored.
          float v = ch["curve"][0][1].get<float>();
          std::string p = ch["property"];
          if (p == "localPosition.x") f.offset.x = v;
          if (p == "localPosition.y") f.offset.y = v;
          if (p == "localPosition.z") f.offset.z = v;
          if (p == "localEulerAngles.x") f.pitch = v;
        }
      }
    }
    for (auto& ch : o.value("children", engine::Json::array())) walk(ch);
  };
  for (auto& o : scene["objects"]) walk(o);
  return f;
}

TEST(TraitReadability, EveryTraitOfEverySuspectIsTallEnoughInTheLineup) {
  auto content = std::make_shared<engine::Content>(std::filesystem::path(CD_SOURCE_DIR) / "content");
  engine::HeadlessOptions opts;
  opts.screenWidth = 540;
  opts.screenHeight = 960;
  engine::World world(std::make_unique<engine::HeadlessPlatform>(opts), content);
  world.logger().console = false;
  engine::World::Scope scope(world);
  world.SetPlaying(false);
  world.Step(0.f);  // the screen size reaches the input

  Framing framing = GuessFraming(*content);
  ASSERT_LT(framing.offset.z, 0.f) << "no Guess framing found in scenes/main.json";
  auto core = content->LoadAsset<CoreDef>("defs/core.json");
  const ClueDef& clues = *core->clueDef;
  engine::GameObject* final = world.templates().Load("templates/sections/Final.json");
  engine::Transform* stand = final->transform().Find("Lineup/Place0/Suspect");
  engine::Transform* gate = final->transform().Find("Lineup/Place0/Arrest");
  ASSERT_TRUE(stand && gate);

  engine::GameObject* holder = world.CreateGameObject("Stand");
  // The holder has no parent, so the stand's world scale can be set as its local scale, and an
  // instance parented here gets the stand's full placement.
  holder->transform().SetPosition(stand->position());
  holder->transform().SetRotation(stand->rotation());
  holder->transform().SetLocalScale(stand->lossyScale());
  Vector3 runner = gate->position() - Vector3(0.f, 0.f, kRunnerBeforeGates);
  // Drops the gate's own height, so the camera's height comes from the framing offset alone.
  runner.y = 0.f;
  auto* cam = world.CreateGameObject("Camera")->AddComponent<engine::Camera>();
  cam->fieldOfView = framing.fov;
  cam->transform().SetPosition(runner + framing.offset);
  cam->transform().SetLocalEulerAngles(Vector3(framing.pitch, 0.f, 0.f));

  std::vector<std::string> dark;  // the hair colour that styles are shown with when it matters
  for (auto& c : clues.incompatiblesDescriptions)
    if (std::find(c.list.begin(), c.list.end(), "Dark hair") != c.list.end()) dark = {"Dark hair"};

  int measured = 0;
  for (auto& tpl : core->suspects) {
    engine::GameObject* t = world.templates().Load(tpl.path());
    for (auto& d : clues.descriptions) {
      engine::GameObject* go = world.Instantiate(*t, &holder->transform());
      auto* c = go->GetComponent<CharacterDescription>();
      ASSERT_TRUE(c);
      c->SetSketchMode(false);
      // The trait under test comes first, then the hair colour if one was found. For "Dark hair"
      // itself the name is listed twice.
      std::vector<std::string> traits{d.name};
      traits.insert(traits.end(), dark.begin(), dark.end());
      c->SetActiveDescriptions(traits);
      // Starts inverted, so the first projected corner replaces both ends. If nothing is drawn, lo
      // stays above hi and the assertion below fails.
      float lo = 1e9f, hi = -1e9f;
      for (auto& inst : c->descriptionInstanceList) {
        engine::GameObject* node = inst.toActivate.get();
        // Skips the added hair colour, which must not count towards the height. Several nodes of
        // the same trait share lo and hi, so their combined span is measured.
        if (inst.name != d.name || !node || !node->activeInHierarchy()) continue;
        for (engine::MeshRenderer* r : node->GetComponentsInChildren<engine::MeshRenderer>()) {
          const engine::Mesh& m = r->DrawnMesh();
          engine::Matrix4 w = r->transform().localToWorldMatrix();
          // The bits of k pick the box corner: k = 5 (binary 101) takes max x, min y and max z.
          for (int k = 0; k < 8; ++k) {
            Vector3 p((k & 1) ? m.boundsMax.x : m.boundsMin.x, (k & 2) ? m.boundsMax.y : m.boundsMin.y,
                      (k & 4) ? m.boundsMax.z : m.boundsMin.z);
            float y = cam->WorldToScreenPoint(Vector3(w * engine::Vector4(p * r->size + r->offset, 1.f))).y;
            lo = std::min(lo, y);
            hi = std::max(hi, y);
          }
        }
      }
      ASSERT_LT(lo, hi) << d.name << " shows nothing on " << tpl.path();
      // EXPECT rather than ASSERT, so one run lists each trait that is too small.
      EXPECT_GE(hi - lo, kMinPixels) << d.name << " on " << tpl.path() << " is " << hi - lo << " px tall";
      ++measured;
      world.DestroyImmediate(go);
    }
  }
  EXPECT_EQ(measured, static_cast<int>(core->suspects.size() * clues.descriptions.size()));
}

}  // namespace
