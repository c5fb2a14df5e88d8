// Geometry built headless: batches per texture where the drawing order allows, opacity and
// masks, and the shapes of sliced and filled images.
#include "tests/engine/ui/UiFixture.h"

#include <functional>

#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetGroup.h"

namespace uitest {
namespace {

// Keeps one draw list for a whole test. Tests build elements with Picture and Label, centred on
// their parent, then call Draw and inspect the batches, vertices and clips it yields; shape tests
// skip the list and ask an image for its mesh directly.
struct DrawFixture : UiFixture {
  UiDrawList list;
  SpriteRef Sprite(const char* name) { return LoadSprite(*content, std::string("ui/ui.json#") + name); }
  // Steps first so that changes made since the last frame reach the canvases, then refills the
  // shared list. The returned reference is the fixture's own list, so a later Draw also changes
  // what an earlier reference shows: read the old numbers before drawing again.
  const UiDrawList& Draw() {
    world.Step();
    UiSystem::Of(world).BuildDrawList(list);
    return list;
  }
  // A null sprite leaves the image a plain colour with no texture of its own, which lets it join
  // whichever batch is open. The parent may be any component, so a picture can be handed straight
  // in as the parent of the next.
  Image* Picture(const std::string& name, Component* parent, const char* sprite, Vector2 pos, Vector2 size) {
    auto* img = With<Image>(Element(name, parent, Vector2(0.5f), Vector2(0.5f), pos, size));
    if (sprite) img->sprite = Sprite(sprite);
    return img;
  }
  Text* Label(const std::string& name, Component* parent, const char* text, Vector2 pos) {
    auto* t = With<Text>(Element(name, parent, Vector2(0.5f), Vector2(0.5f), pos, Vector2(400.f, 80.f)));
    t->SetFont(LoadFont());
    t->SetFontSize(44.f);
    t->SetText(text);
    return t;
  }
};

// Two batches are possible because nothing drawn later covers an earlier label. Cards and coins
// share one texture, so a later row can still join the first batch although labels come between
// them in the hierarchy.
TEST_F(DrawFixture, RowsOfCardsIconsAndLabelsDrawInTwoBatches) {
  Canvas* canvas = MakeCanvas();
  Picture("Background", canvas, nullptr, Vector2(0.f), Vector2(1080.f, 1920.f));  // plain colour: joins any batch
  for (int i = 0; i < 12; ++i) {
    // Rows stand 140 units apart and are 120 high, so 20 units stay free between them. If rows
    // overlapped, a card could no longer be drawn ahead of the previous row's label and the batch
    // count would grow.
    float y = 800.f - 140.f * static_cast<float>(i);
    Image* card = Picture("Card" + std::to_string(i), canvas, "card", Vector2(0.f, y), Vector2(900.f, 120.f));
    card->type = Image::Type::Sliced;
    Picture("Icon", card, "coin", Vector2(-380.f, 0.f), Vector2(80.f, 80.f));
    Label("Label", card, "SECTION", Vector2(0.f, 0.f));
  }
  const UiDrawList& d = Draw();
  ASSERT_EQ(d.batches.size(), 2u);
  EXPECT_EQ(d.batches[0].texture, Sprite("card")->texture());
  EXPECT_EQ(d.batches[1].texture, &LoadFont()->atlas());
  size_t indices = 0;
  // The batches must share out the index buffer completely: a sum that differs would mean indices
  // no batch draws, or some drawn twice.
  for (auto& b : d.batches) indices += b.indexCount;
  EXPECT_EQ(indices, d.indices.size());
  // a label under a card that covers it must draw before it: the order costs batches then
  Canvas* over = MakeCanvas("Over", 1);
  // The three elements sit on the same spot. Cover overlaps the text beneath it, so it cannot go
  // back into the first card batch, and Above overlaps Cover, so it cannot go back into the first
  // text batch: two old batches plus two new ones make four.
  Label("Under", over, "UNDER", Vector2(0.f));
  Picture("Cover", over, "card", Vector2(0.f), Vector2(500.f, 200.f));
  Label("Above", over, "ABOVE", Vector2(0.f));
  const UiDrawList& e = Draw();
  // (the label underneath joins the open text batch)
  ASSERT_EQ(e.batches.size(), 4u);
  EXPECT_EQ(e.batches[2].texture, Sprite("card")->texture());
  EXPECT_EQ(e.batches[3].texture, &LoadFont()->atlas());
}

TEST_F(DrawFixture, OpacityAndMasksShapeWhatIsDrawn) {
  Canvas* canvas = MakeCanvas();
  RectTransform* panel = Element("Panel", canvas, Vector2(0.5f), Vector2(0.5f), Vector2(0.f), Vector2(600.f));
  WidgetGroup* group = With<WidgetGroup>(panel);
  Image* dot = Picture("Dot", panel, "circle", Vector2(0.f), Vector2(100.f));
  dot->color = Color(1.f, 1.f, 1.f, 0.5f);
  group->alpha = 0.5f;
  const UiDrawList& d = Draw();
  // The panel carries a group but no graphic, so the dot's single quad is all there is.
  ASSERT_EQ(d.vertices.size(), 4u);
  EXPECT_NEAR(FromColor32(d.vertices[0].color).w, 0.25f, 0.003f) << "its own alpha times the group's";
  group->alpha = 0.f;
  EXPECT_TRUE(Draw().vertices.empty()) << "an invisible group draws nothing";
  // Makes the dot visible again, so it fills vertices 0 to 3 and the masked picture below starts
  // at vertex 4.
  group->alpha = 1.f;
  // a mask clips what it holds and drops what lies wholly outside it
  RectTransform* view = Element("View", canvas, Vector2(0.5f), Vector2(0.5f), Vector2(0.f, 600.f), Vector2(200.f));
  With<RectMask>(view);
  // Spans -50 to 150 across a view that spans -100 to 100, so it is partly cut. The other spans
  // 400 to 600 and shares nothing with the view, so no vertices are expected from it.
  Picture("Inside", view, nullptr, Vector2(50.f, 0.f), Vector2(200.f));
  Picture("Outside", view, nullptr, Vector2(500.f, 0.f), Vector2(200.f));
  const UiDrawList& m = Draw();
  ASSERT_EQ(m.vertices.size(), 8u) << "the dot and the one inside";
  // The picture keeps its full quad and carries the mask's rectangle in screen pixels: x is the
  // left edge, y the bottom, z the right. At half scale the view's centre (0, 600) lands on (270,
  // 780), and its 200 units become 100 pixels, 50 to each side.
  const Vector4& clip = m.vertices[4].clip;
  EXPECT_NEAR(clip.x, 270.f - 50.f, 0.01f);
  EXPECT_NEAR(clip.z, 270.f + 50.f, 0.01f);
  EXPECT_NEAR(clip.y, 480.f + 300.f - 50.f, 0.01f);
}

TEST_F(DrawFixture, SlicedAndFilledImagesHaveTheirShapes) {
  Canvas* canvas = MakeCanvas();
  Image* card = Picture("Card", canvas, "card", Vector2(0.f), Vector2(400.f, 300.f));
  card->type = Image::Type::Sliced;
  VertexHelper vh;
  world.Step();
  // Calls the mesh builder without canvas or draw list in between, so positions come out in canvas
  // units around the element's centre, not in screen pixels.
  card->OnPopulateMesh(vh);
  EXPECT_EQ(vh.verts.size(), 36u) << "nine quads";
  // the corners keep the sprite's border size: 28 units from each edge
  EXPECT_NEAR(vh.verts[3].position.x - vh.verts[0].position.x, 28.f, 1e-3f);
  // Leaves out the middle one of the nine quads: 36 - 4 = 32 vertices. The helper gathers what is
  // added to it, so it is cleared before each new build.
  card->fillCenter = false;
  vh.Clear();
  card->OnPopulateMesh(vh);
  EXPECT_EQ(vh.verts.size(), 32u);
  // a radial fill: a fan whose area is the filled share of the rectangle
  Image* ring = Picture("Ring", canvas, "ring", Vector2(0.f), Vector2(200.f, 200.f));
  ring->type = Image::Type::Filled;
  ring->fillMethod = Image::FillMethod::Radial360;
  ring->fillOrigin = 2;
  world.Step();
  // Adds up the triangle areas by cross product. The absolute value makes the winding irrelevant;
  // a hole in the fan would make the sum too small and an overlap too large.
  auto area = [&](float fill) {
    ring->SetFillAmount(fill);
    vh.Clear();
    ring->OnPopulateMesh(vh);
    float a = 0.f;
    for (size_t i = 0; i < vh.indices.size(); i += 3) {
      Vector2 p = vh.verts[vh.indices[i]].position, q = vh.verts[vh.indices[i + 1]].position,
              r = vh.verts[vh.indices[i + 2]].position;
      a += std::abs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5f;
    }
    return a;
  };
  // The shares are multiples of an eighth because only there does a share of the turn equal the
  // same share of a square's area. At 0.125 the wedge is a triangle with two sides of 100, area
  // 5000, which is 40000 * 0.125. A sixteenth of a turn would cover about 2071, not 2500.
  for (float f : {0.125f, 0.25f, 0.5f, 1.f}) EXPECT_NEAR(area(f), 200.f * 200.f * f, 1.f) << f;
  EXPECT_EQ(area(0.f), 0.f);
  // from the top, clockwise: an eighth covers the wedge to the upper right of the centre
  ring->SetFillAmount(0.125f);
  vh.Clear();
  ring->OnPopulateMesh(vh);
  for (auto& v : vh.verts) {
    EXPECT_GE(v.position.x, -1e-3f);
    EXPECT_GE(v.position.y, -1e-3f);
  }
  ring->SetFillAmount(0.3f);
  ring->fillMethod = Image::FillMethod::Horizontal;
  vh.Clear();
  ring->OnPopulateMesh(vh);
  ASSERT_EQ(vh.verts.size(), 4u);
  // Vertices 0 and 2 are opposite corners of the one quad left, so their distance in x is the
  // filled width: 0.3 * 200 = 60.
  EXPECT_NEAR(vh.verts[2].position.x - vh.verts[0].position.x, 60.f, 1e-3f);
}

// A canvas keeps its element list in step as graphics leave (taken out where they stand, or the
// list rebuilt): after each change the list must equal one built afresh, in order, with its
// touchable indices, groups and masks.
TEST_F(DrawFixture, ElementListsStayTrueAsGraphicsComeAndGo) {
  using Ids = std::vector<std::string>;
  // Flattens the canvas's lists into strings, in their order, so two states can be compared with
  // one equality. Names and indices are copied out, so a snapshot stays valid after the lists
  // change. Reading each graphic's name also means that an entry for a destroyed graphic would be
  // touched here.
  auto snapshot = [](Canvas* c) {
    Ids out;
    for (const Canvas::Element& e : c->elements())
      out.push_back(e.graphic->gameObject().name + "/" + std::to_string(e.group) + "/" + std::to_string(e.mask));
    for (uint32_t k : c->touchable()) out.push_back("touch " + std::to_string(k));
    for (const Canvas::GroupNode& g : c->groups()) out.push_back("group " + g.group->gameObject().name);
    for (const Canvas::MaskNode& m : c->masks()) out.push_back("mask " + m.mask->gameObject().name);
    return out;
  };
  // Pointers into the tree of the current case; they are dead once the next case clears the world.
  struct Tree {
    Canvas* canvas;
    GameObject *panel, *a, *b, *group, *pool;
  };
  // One change made to a freshly built tree. A change that goes out and comes back steps the world
  // in between, so that the two halves fall in different frames and do not cancel out before the
  // canvas has seen them.
  struct Case {
    const char* what;
    std::function<void(World&, Tree&)> change;
  };
  auto go = [](Component* c) { return &c->gameObject(); };
  const Case cases[] = {
      {"a graphic switched off", [](World&, Tree& t) { t.a->GetComponent<Image>()->SetEnabled(false); }},
      {"a touchable graphic made untouchable", [](World&, Tree& t) { t.a->GetComponent<Image>()->SetRaycastTarget(false); }},
      {"a subtree switched off", [](World&, Tree& t) { t.b->SetActive(false); }},
      {"switched off, then moved out", [](World&, Tree& t) {
         // Switching off first and moving second differs from the reverse order in the cases
         // below: here the graphics leave while still under the canvas, there they are already
         // under the pool when they are switched off.
         t.b->SetActive(false);
         t.b->transform().SetParent(&t.pool->transform());
       }},
      {"moved out while on", [](World&, Tree& t) { t.b->transform().SetParent(&t.pool->transform()); }},
      {"moved out, then switched off", [](World&, Tree& t) {
         t.b->transform().SetParent(&t.pool->transform());
         t.b->SetActive(false);
       }},
      {"moved out while on, then destroyed", [](World& w, Tree& t) {
         t.b->transform().SetParent(&t.pool->transform());
         // The graphics die before the next Draw, so an entry the canvas still held for them would
         // point at a destroyed object.
         w.DestroyImmediate(t.b);
       }},
      {"a group moved out while on", [](World&, Tree& t) { t.group->transform().SetParent(&t.pool->transform()); }},
      {"a group switched off and moved out", [](World&, Tree& t) {
         t.group->SetActive(false);
         t.group->transform().SetParent(&t.pool->transform());
       }},
      {"brought back from the pool, then switched on", [](World& w, Tree& t) {
         t.b->SetActive(false);
         t.b->transform().SetParent(&t.pool->transform());
         w.Step();
         t.b->transform().SetParent(&t.panel->transform());
         t.b->SetActive(true);
       }},
      {"a graphic switched off and on again", [](World& w, Tree& t) {
         t.a->GetComponent<Image>()->SetEnabled(false);
         w.Step();
         t.a->GetComponent<Image>()->SetEnabled(true);
       }},
      {"a subtree switched off and on again", [](World& w, Tree& t) {
         t.b->SetActive(false);
         w.Step();
         t.b->SetActive(true);
       }},
      {"brought back to the front from the pool, switched on a frame later", [](World& w, Tree& t) {
         t.b->SetActive(false);
         t.b->transform().SetParent(&t.pool->transform());
         w.Step();
         t.b->transform().SetParent(&t.panel->transform());
         // B returns ahead of A, so B and B1 must be put in between Panel and A; adding them at
         // the end of the list, or where they stood before, would give the wrong order.
         t.b->transform().SetSiblingIndex(0);
         w.Step();
         t.b->SetActive(true);
       }},
      {"switched on under a group and a mask", [](World& w, Tree& t) {
         // The first child is G1. On its return it must get the indices of its group and mask
         // again, not just its place in the list.
         GameObject* g1 = &t.group->transform().children()[0]->gameObject();
         g1->SetActive(false);
         w.Step();
         g1->SetActive(true);
       }},
      {"a second graphic beside one", [](World&, Tree& t) { t.a->AddComponent<Image>(); }},
      {"a graphic on the canvas's own object", [](World&, Tree& t) { t.canvas->gameObject().AddComponent<Image>(); }},
      {"reordered among siblings", [](World&, Tree& t) { t.b->transform().SetSiblingIndex(0); }},
      {"a graphic destroyed", [](World& w, Tree& t) { w.DestroyImmediate(t.a->GetComponent<Image>()); }},
  };
  for (const Case& c : cases) {
    // Walks a copy of the roots, since destroying one changes the world's own list during the
    // loop.
    for (GameObject* root : std::vector<GameObject*>(world.roots())) world.DestroyImmediate(root);
    Tree t;
    t.canvas = MakeCanvas();
    t.panel = go(Picture("Panel", t.canvas, nullptr, Vector2(0.f), Vector2(800.f)));
    t.a = go(Picture("A", t.panel->GetComponent<Image>(), nullptr, Vector2(-100.f), Vector2(100.f)));
    t.b = go(Picture("B", t.panel->GetComponent<Image>(), nullptr, Vector2(100.f), Vector2(100.f)));
    // With B untouchable, touch indices and element positions part ways: the elements are Panel,
    // A, B, B1, G1 and the touchable ones 0, 1, 3, 4. When A leaves, the touchable ones must
    // become 0, 2, 3, so a case that forgets to shift them is caught.
    t.b->GetComponent<Image>()->SetRaycastTarget(false);
    Picture("B1", t.b->GetComponent<Image>(), nullptr, Vector2(0.f), Vector2(50.f));
    t.group = go(Element("Group", t.canvas));
    t.group->AddComponent<WidgetGroup>();
    t.group->AddComponent<RectMask>();
    Picture("G1", t.group->GetComponent<RectTransform>(), nullptr, Vector2(0.f), Vector2(50.f));
    // A root with no canvas above it: whatever is moved here belongs to no canvas.
    t.pool = world.CreateGameObject("Pool");
    // Builds the lists before the change. Without this the canvas would have nothing to keep in
    // step, and the Draw after the change would simply build everything anew.
    Draw();
    ASSERT_EQ(snapshot(t.canvas).size(), 11u) << "five graphics, four touchable, a group and a mask";
    c.change(world, t);
    Draw();
    const Ids kept = snapshot(t.canvas);
    // Forces a rebuild, so the second snapshot is the reference. The first has to be taken before
    // this call, or the rebuilt list would be compared with itself.
    UiSystem::Of(world).ContentChanged(nullptr);
    EXPECT_EQ(kept, snapshot(t.canvas)) << c.what;
  }
}

}  // namespace
}  // namespace uitest
