// glTF models as content: their node hierarchy as template objects with meshes and materials (parts
// changed and switched off by an instance's overrides), the
// same mesh assets shared by every world, the conversion into the engine's left-handed frame, and
// bad model files refused with an error that names the file.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/Content.h"
#include "engine/HeadlessPlatform.h"
#include "engine/MeshRenderer.h"
#include "engine/Model.h"
#include "engine/World.h"
#include "tests/engine/RefusedContent.h"

using namespace engine;

namespace {

std::shared_ptr<Content> TestContent() {
  return std::make_shared<Content>(std::filesystem::path(CD_SOURCE_DIR) / "tests/engine/data");
}

struct ModelFixture : ::testing::Test {
  std::shared_ptr<Content> content = TestContent();
  World world{std::make_unique<HeadlessPlatform>(), content};
  World::Scope scope{world};
};

void ExpectNear(const Vector3& a, const Vector3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// Front faces are wound so that cross(b - a, c - a) points the way the vertex normals do.
void ExpectOutwardWinding(const Mesh& m, const std::string& what) {
  ASSERT_EQ(m.indices.size() % 3, 0u) << what;
  for (size_t t = 0; t < m.indices.size(); t += 3) {
    const MeshVertex &a = m.vertices[m.indices[t]], &b = m.vertices[m.indices[t + 1]], &c = m.vertices[m.indices[t + 2]];
    Vector3 n = glm::cross(b.position - a.position, c.position - a.position);
    ASSERT_GT(glm::dot(n, a.normal + b.normal + c.normal), 0.f) << what << " triangle " << t / 3;
  }
}

TEST_F(ModelFixture, NodesBecomeTemplateObjectsInTheEngineFrame) {
  GameObject* root = world.templates().Load("models/fixture.gltf");
  EXPECT_EQ(root->name, "fixture");
  ASSERT_EQ(root->transform().childCount(), 2u);
  Transform* body = root->transform().Find("Body");
  Transform* arm = root->transform().Find("Body/Arm");
  Transform* hat = root->transform().Find("Hat");
  ASSERT_TRUE(body && arm && hat);
  // authored at (1, 2, 3) turned 90 degrees about y, in the engine's frame
  ExpectNear(body->localPosition(), Vector3(1, 2, 3));
  ExpectNear(body->localEulerAngles(), Vector3(0, 90, 0));
  ExpectNear(arm->localPosition(), Vector3(0.5f, 0, 0));
  ExpectNear(arm->localScale(), Vector3(2, 1, 1));
  EXPECT_EQ(hat->gameObject().GetComponent<MeshRenderer>(), nullptr);

  auto* rb = body->gameObject().GetComponent<MeshRenderer>();
  auto* ra = arm->gameObject().GetComponent<MeshRenderer>();
  ASSERT_TRUE(rb && ra);
  EXPECT_EQ(rb->mesh, ra->mesh);  // one mesh, two nodes
  ASSERT_EQ(rb->mesh->subMeshes.size(), 2u);
  ASSERT_EQ(rb->materials.size(), 2u);
  EXPECT_EQ(rb->materials[0]->name, "Red");
  EXPECT_EQ(rb->materials[1]->name, "Blue");
  EXPECT_TRUE(rb->materials[1]->unlit);
  EXPECT_EQ(rb->mesh->vertices.size(), 24u + 24u);  // two boxes, corners shared within each face
  ExpectNear(Vector3(rb->mesh->boundsMin), Vector3(-0.5f));
  ExpectNear(Vector3(rb->mesh->boundsMax), Vector3(0.5f, 1.25f, 0.5f));
  ExpectOutwardWinding(*rb->mesh, "fixture Cube");
}

TEST_F(ModelFixture, MaterialsKeepTheirAuthoredColours) {
  auto m = std::dynamic_pointer_cast<const Model>(content->LoadAsset("models/fixture.gltf", nullptr));
  ASSERT_TRUE(m);
  auto glow = m->FindMaterial("Glow");
  ASSERT_TRUE(glow);
  // stored linear in the file, read back as the sRGB colour it was picked as (#ffc93c)
  EXPECT_NEAR(glow->baseColor.y, 0xc9 / 255.f, 1e-3f);
  EXPECT_NEAR(glow->emissive.z, 0x3c / 255.f, 1e-3f);
  EXPECT_EQ(glow->alphaMode, AlphaMode::Additive);
  EXPECT_TRUE(m->FindMesh("Cube")->hasVertexColors);
}

TEST(ModelSharing, WorldsShareMeshesAndBuildTheirOwnObjects) {
  auto content = TestContent();
  World a{std::make_unique<HeadlessPlatform>(), content}, b{std::make_unique<HeadlessPlatform>(), content};
  GameObject *ra = nullptr, *rb = nullptr;
  {
    World::Scope s(a);
    ra = a.templates().Load("models/fixture.gltf");
  }
  {
    World::Scope s(b);
    rb = b.templates().Load("models/fixture.gltf");
  }
  EXPECT_NE(ra, rb);
  EXPECT_EQ(ra->transform().Find("Body")->gameObject().GetComponent<MeshRenderer>()->mesh,
            rb->transform().Find("Body")->gameObject().GetComponent<MeshRenderer>()->mesh);
}

TEST_F(ModelFixture, TemplatesInstanceModelsAndNameTheirParts) {
  GameObject* root = world.templates().Load("templates/dressed.json");
  GameObject* clone = world.Instantiate(*root);
  auto* arm = clone->transform().Find("Model/Body/Arm");
  ASSERT_TRUE(arm);
  // the override reached the node of the model; the other node kept the model's values
  EXPECT_EQ(arm->gameObject().GetComponent<MeshRenderer>()->color, Color(0, 1, 0, 1));
  EXPECT_EQ(clone->transform().Find("Model/Body")->gameObject().GetComponent<MeshRenderer>()->color, Color(1.f));
  EXPECT_FALSE(clone->transform().Find("Model/Hat")->gameObject().activeSelf());  // a part switched off
  auto* prop = clone->transform().Find("Prop")->gameObject().GetComponent<MeshRenderer>();
  ASSERT_TRUE(prop->mesh);
  EXPECT_EQ(prop->mesh->name, "Cube");
  ASSERT_EQ(prop->materials.size(), 2u);
  EXPECT_EQ(prop->materials[0]->name, "Glow");
  EXPECT_EQ(prop->materials[1]->alphaMode, AlphaMode::Blend);
  EXPECT_EQ(&prop->MaterialFor(5), prop->materials[1].get());  // the last serves the rest
}

TEST_F(ModelFixture, BadModelsAreRefusedNamingTheFile) {
  const RefusedFile cases[] = {
      {"models/garbage.gltf", "models/garbage.gltf: not a glTF 2.0 model"},
      {"models/missing_bin.gltf", "models/missing_bin.gltf: not a glTF 2.0 model"},
      {"models/short_buffer.gltf", "models/short_buffer.gltf: the accessor of positions reads past its buffer"},
      {"models/cycle.gltf", "models/cycle.gltf: node A is reached twice"},
      {"models/nothing.gltf", "models/nothing.gltf: file not found"},
      {"templates/bad_mesh_name.json",
       "templates/bad_mesh_name.json: Root.components[0].(MeshRenderer).mesh: asset \"models/fixture.gltf#Wheel\": "
       "models/fixture.gltf: no mesh named \"Wheel\" (it has: Cube)"},
      {"templates/bad_alpha_mode.json",
       "templates/bad_alpha_mode.json: Root.components[0].(MeshRenderer).materials[0].alphaMode: unknown alpha "
       "mode \"Glass\" (Opaque, Blend, Additive)"},
  };
  ExpectEachTemplateRefused(world, cases);
}

TEST(PrimitiveMeshes, FrontFacesPointOutwards) {
  for (auto s : {PrimitiveShape::Cube, PrimitiveShape::Sphere, PrimitiveShape::Capsule, PrimitiveShape::Quad,
                 PrimitiveShape::Cylinder}) {
    auto m = PrimitiveMesh(s);
    ExpectOutwardWinding(*m, m->name);
    EXPECT_EQ(PrimitiveMesh(s), m);  // built once
  }
}

}  // namespace
