// culprit-dash art: offscreen pictures of the models, made at content-build time.
//   --icons DIR   one picture per trait (content/icons/<Trait>.png), rendered from the suspect model
//                 wearing only that trait, so the hint display and the picker always match the models
//   --sheet FILE  suspects in random outfits and sketches at each stage, for reviewing the art
//   --alike       how many pixels tell apart two suspects whose traits differ by one (line-up view)
// It needs a display for its GL context (run it under xvfb-run on a headless machine).
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <random>

#include <stb/stb_image_write.h>

#include "app/Commands.h"
#include "app/Simulate.h"
#include "engine/Camera.h"
#include "engine/RenderTexture.h"
#include "engine/Content.h"
#include "engine/GameObject.h"
#include "engine/Lighting.h"
#include "engine/MeshRenderer.h"
#include "engine/World.h"
#include "engine/render/Gl.h"
#include "engine/render/GlRenderer.h"
#include "engine/sdl/SdlPlatform.h"
#include "game/core/GameDefs.h"
#include "game/suspects/CharacterDescription.h"
#include "game/suspects/ClueDef.h"

namespace cd {
namespace {

using engine::Vector3;

// Holds w * h * 4 bytes when there is a picture. An empty px means there is none, which is how
// TraitIcon tells RunArt that a trait could not be drawn.
struct Image {
  int w = 0, h = 0;
  std::vector<unsigned char> px;  // RGBA, top row first
};

// Filled by the command line. An empty icons or sheet path switches that output off, and the three
// outputs may be asked for together in one run.
struct ArtOptions {
  std::string content;
  std::string icons;
  std::string sheet;
  bool alike = false;
  int iconSize = 128;
};

// A single world with its lights and camera, reused for picture after picture. The usual round is
// Clear, Dress, Aim, Render: Dress adds a suspect under the stand, and it stays there until the
// next Clear, so skipping Clear leaves two suspects in one picture.
class Stage {
 public:
  // Takes ownership of sdl: world_ wraps it in a unique_ptr at once, and sdl_ stays as a plain
  // pointer to the same object for reaching the renderer. The caller must have given up its own
  // ownership before the call.
  Stage(engine::SdlPlatform* sdl, std::shared_ptr<engine::Content> content)
      : world_(std::unique_ptr<engine::Platform>(sdl), std::move(content)), sdl_(sdl), scope_(world_) {
    world_.SetPlaying(false);
    auto* sun = world_.CreateGameObject("Sun");
    sun->transform().SetLocalEulerAngles({40.f, 150.f, 0.f});
    sun->AddComponent<engine::DirectionalLight>()->intensity = 0.8f;
    auto* sky = world_.CreateGameObject("Sky")->AddComponent<engine::Sky>();
    sky->ambientIntensity = 0.55f;
    stand_ = world_.CreateGameObject("Stand");
    auto* camObj = world_.CreateGameObject("Camera");
    cam_ = camObj->AddComponent<engine::Camera>();
    cam_->background = engine::CameraBackground::Color;
    cam_->nearClipPlane = 0.05f;
    cam_->farClipPlane = 100.f;
    cam_->renderRoot = &stand_->transform();
  }

  engine::World& world() { return world_; }
  engine::Transform& stand() { return stand_->transform(); }
  engine::Camera& camera() { return *cam_; }

  // Returns null when the template's root has no CharacterDescription; the instance is then still
  // on the stand, without traits set, and goes with the next Clear.
  CharacterDescription* Dress(const std::string& templatePath, const std::vector<std::string>& traits, bool sketch) {
    engine::GameObject* tpl = world_.templates().Load(templatePath);
    engine::GameObject* go = world_.Instantiate(*tpl, &stand_->transform());
    auto* c = go->GetComponent<CharacterDescription>();
    if (c) {
      c->SetSketchMode(sketch);
      c->SetActiveDescriptions(traits);
    }
    return c;
  }
  void Clear() {
    // The children are gathered first because destroying one changes the list that the loop would
    // be walking.
    std::vector<engine::GameObject*> kids;
    for (engine::Transform* t : stand_->transform().children()) kids.push_back(&t->gameObject());
    for (auto* k : kids) world_.DestroyImmediate(k);
  }

  // The world box of what is drawn below `root` (only active objects).
  static bool Bounds(engine::GameObject& root, Vector3& lo, Vector3& hi) {
    // Tells the first corner from the later ones, so lo and hi need no starting value. When
    // nothing is drawn below root they are left untouched, and the caller must look at the result
    // before using them.
    bool any = false;
    for (engine::MeshRenderer* r : root.GetComponentsInChildren<engine::MeshRenderer>()) {
      const engine::Mesh& m = r->DrawnMesh();
      engine::Matrix4 w = r->transform().localToWorldMatrix();
      // The three low bits of i choose min or max per axis: i = 5 is binary 101, so max x, min y,
      // max z. All eight corners are needed because, once the object is rotated, any of them may
      // be the outermost.
      for (int i = 0; i < 8; ++i) {
        Vector3 c((i & 1) ? m.boundsMax.x : m.boundsMin.x, (i & 2) ? m.boundsMax.y : m.boundsMin.y,
                  (i & 4) ? m.boundsMax.z : m.boundsMin.z);
        // The renderer's own size and offset apply in mesh space, before the object's matrix. The
        // fourth component of 1 lets the matrix's translation take effect.
        Vector3 p = Vector3(w * engine::Vector4(c * r->size + r->offset, 1.f));
        lo = any ? glm::min(lo, p) : p;
        hi = any ? glm::max(hi, p) : p;
        any = true;
      }
    }
    return any;
  }

  // Eye and target are world positions and must differ, since the view direction is their
  // difference. The field of view is in degrees.
  void Aim(const Vector3& eye, const Vector3& target, float fov) {
    cam_->transform().SetPosition(eye);
    cam_->transform().SetRotation(engine::LookRotation(target - eye));
    cam_->fieldOfView = fov;
  }

  // Draws what is on the stand with the camera as Aim left it, then reads the pixels back to
  // memory, so the returned Image does not depend on the texture, which the next call of the same
  // size draws over.
  Image Render(int w, int h, engine::Color background, engine::CameraEffect effect = engine::CameraEffect::None) {
    // one texture per size, so the renderer keeps one picture for each
    auto& rt = textures_[{w, h}];
    // Looking up a new size puts a null pointer in the map, which is filled here once. Later calls
    // of that size find the same texture.
    if (!rt) {
      auto t = std::make_shared<engine::RenderTexture>();
      t->width = w;
      t->height = h;
      // The map holds pointers to const, so width and height have to be set through t before it is
      // stored.
      rt = t;
    }
    cam_->targetTexture = rt;
    cam_->backgroundColor = background;
    cam_->effect = effect;
    engine::GlRenderer& r = sdl_->renderer();
    r.RenderToTexture(world_, *cam_);
    engine::GpuTarget& t = r.resources().TargetFor(*rt, false);
    Image img;
    img.w = w;
    img.h = h;
    img.px.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    // Rows are to follow one another without padding, w * 4 bytes apart, as the flip below and the
    // other users of px assume.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, img.px.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // GL rows run bottom-up
    std::vector<unsigned char> row(static_cast<size_t>(w) * 4);
    // Swaps rows from the outside in and stops at half the height. With h = 5, rows 0 and 4 then 1
    // and 3 change places, and row 2 is already right.
    for (int y = 0; y < h / 2; ++y) {
      unsigned char* a = &img.px[static_cast<size_t>(y) * w * 4];
      unsigned char* b = &img.px[static_cast<size_t>(h - 1 - y) * w * 4];
      std::copy(a, a + w * 4, row.data());
      std::copy(b, b + w * 4, a);
      std::copy(row.data(), row.data() + w * 4, b);
    }
    cam_->targetTexture = nullptr;
    return img;
  }

 private:
  // Members are destroyed in reverse order, so the declaration order matters: scope_ and the
  // textures go before world_, which owns the platform that sdl_ points to.
  engine::World world_;
  engine::SdlPlatform* sdl_;
  std::map<std::pair<int, int>, std::shared_ptr<const engine::RenderTexture>> textures_;
  engine::World::Scope scope_;
  engine::GameObject* stand_ = nullptr;
  engine::Camera* cam_ = nullptr;
};

// Half the size, each pixel the alpha-weighted mean of four, so edges stay clean on any background.
Image Downsample(const Image& in) {
  // Halving rounds down, so an odd last row or column would be dropped. TraitIcon passes twice the
  // icon size, which is always even.
  Image out;
  out.w = in.w / 2;
  out.h = in.h / 2;
  out.px.resize(static_cast<size_t>(out.w) * out.h * 4);
  for (int y = 0; y < out.h; ++y)
    for (int x = 0; x < out.w; ++x) {
      double c[3] = {0, 0, 0}, a = 0;
      for (int k = 0; k < 4; ++k) {
        // k walks the two by two block: k / 2 is the row and k % 2 the column, so k = 3 is the
        // lower right pixel.
        const unsigned char* p = &in.px[(static_cast<size_t>(y * 2 + k / 2) * in.w + (x * 2 + k % 2)) * 4];
        double pa = p[3] / 255.0;
        for (int i = 0; i < 3; ++i) c[i] += p[i] * pa;
        a += pa;
      }
      unsigned char* o = &out.px[(static_cast<size_t>(y) * out.w + x) * 4];
      // Dividing by the summed alpha keeps clear pixels from darkening the colour. One opaque
      // pixel with red 255 beside three clear ones gives c = 255 and a = 1, so red stays 255 and
      // alpha becomes 63. A block that is wholly clear has a = 0 and is set to black instead of
      // being divided by zero.
      for (int i = 0; i < 3; ++i) o[i] = static_cast<unsigned char>(a > 0 ? std::clamp(c[i] / a, 0.0, 255.0) : 0);
      o[3] = static_cast<unsigned char>(std::clamp(a / 4 * 255.0, 0.0, 255.0));
    }
  return out;
}

bool WritePng(const std::filesystem::path& file, const Image& img) {
  std::error_code ec;
  // A failure to make the folder is not reported here; it shows as the write below failing, which
  // returns false.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  return stbi_write_png(file.c_str(), img.w, img.h, 4, img.px.data(), img.w * 4) != 0;
}

// Blends src over dst and clips at the right and bottom edges only, so x0 and y0 must not be
// negative. Touched pixels end up fully opaque.
void Paste(Image& dst, const Image& src, int x0, int y0) {
  for (int y = 0; y < src.h && y0 + y < dst.h; ++y)
    for (int x = 0; x < src.w && x0 + x < dst.w; ++x) {
      const unsigned char* s = &src.px[(static_cast<size_t>(y) * src.w + x) * 4];
      unsigned char* d = &dst.px[(static_cast<size_t>(y0 + y) * dst.w + x0 + x) * 4];
      double a = s[3] / 255.0;
      for (int i = 0; i < 3; ++i) d[i] = static_cast<unsigned char>(s[i] * a + d[i] * (1 - a));
      d[3] = 255;
    }
}

// Makes a file name from a trait name: anything but letters and digits is dropped and starts a new
// capital, and other letters become lower case. "Dark hair" gives "DarkHair". Names that differ
// only in case within a word or in punctuation between words share one file.
std::string Slug(const std::string& name) {
  std::string out;
  bool up = true;
  for (char ch : name) {
    if (std::isalnum(static_cast<unsigned char>(ch))) {
      out += up ? static_cast<char>(std::toupper(static_cast<unsigned char>(ch))) : static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      up = false;
    } else {
      up = true;
    }
  }
  return out;
}

// clues is a plain pointer into what core holds, so it and the lists returned by CategoryOf are
// valid only while core is kept.
struct Catalogue {
  std::shared_ptr<const CoreDef> core;
  std::vector<std::string> suspects;  // template paths
  const ClueDef* clues = nullptr;
  const std::vector<std::string>* CategoryOf(const std::string& trait) const {
    for (auto& c : clues->incompatiblesDescriptions)
      if (std::find(c.list.begin(), c.list.end(), trait) != c.list.end()) return &c.list;
    return nullptr;
  }
  // A random outfit: one trait of every mandatory category, then a few free ones.
  std::vector<std::string> Outfit(std::mt19937& rng, int extra) const {
    // Mandatory traits go in first, which the sheet relies on when it shortens an outfit for the
    // sketch. Free categories are shuffled and each is used at most once; if extra exceeds their
    // number, all of them are used.
    std::vector<std::string> out;
    std::vector<const ClueDef::DescriptionList*> free;
    for (auto& c : clues->incompatiblesDescriptions) {
      // An empty list has nothing to pick, and the remainder by its size would divide by zero.
      if (c.list.empty()) continue;
      if (c.isMandatory) out.push_back(c.list[rng() % c.list.size()]);
      else free.push_back(&c);
    }
    std::shuffle(free.begin(), free.end(), rng);
    for (int i = 0; i < extra && i < static_cast<int>(free.size()); ++i) out.push_back(free[static_cast<size_t>(i)]->list[rng() % free[static_cast<size_t>(i)]->list.size()]);
    return out;
  }
};

Catalogue LoadCatalogue(engine::Content& content) {
  Catalogue c;
  c.core = content.LoadAsset<CoreDef>("defs/core.json");
  if (!c.core->clueDef) throw engine::AuthoringError("defs/core.json: no trait catalogue");
  c.clues = c.core->clueDef.get();
  for (auto& s : c.core->suspects) c.suspects.push_back(s.path());
  if (c.suspects.empty()) throw engine::AuthoringError("defs/core.json: no suspect templates");
  return c;
}

// One trait on the first body kind, framed from the front-right: the icon of the trait.
Image TraitIcon(Stage& stage, const Catalogue& cat, const std::string& trait, int size) {
  // hair styles and facial hair show only with a hair colour: the dark one reads best on a light card
  const std::vector<std::string>* hairColours = cat.CategoryOf("Dark hair");
  Vector3 lo, hi;
  bool found = false;
  // The first pass tries the trait alone. Only if that shows nothing is the suspect dressed again
  // with a hair colour added.
  for (int pass = 0; pass < 2 && !found; ++pass) {
    if (pass == 1 && !hairColours) break;
    stage.Clear();
    std::vector<std::string> traits{trait};
    // Chosen by position: the last trait in the category that contains "Dark hair".
    if (pass == 1) traits.push_back(hairColours->back());
    auto* cd = stage.Dress(cat.suspects.front(), traits, false);
    // Several entries may carry the same trait name, so their boxes are joined into one. Entries
    // whose object is missing, inactive or without a mesh do not count.
    for (auto& d : cd->descriptionInstanceList) {
      engine::GameObject* go = d.toActivate.get();
      if (d.name != trait || !go || !go->activeInHierarchy()) continue;
      Vector3 a, b;
      if (!Stage::Bounds(*go, a, b)) continue;
      lo = found ? glm::min(lo, a) : a;
      hi = found ? glm::max(hi, b) : b;
      found = true;
    }
  }
  if (!found) return Image{};
  Vector3 center = (lo + hi) * 0.5f;
  Vector3 extent = hi - lo;
  // small traits keep some of the head or body around them, so the icon says where they go
  float span = std::max({extent.x * 0.62f + 0.05f, extent.y * 0.62f + 0.05f, 0.34f});
  float fov = 30.f;
  // The distance at which span fills half the view, plus half the depth so that the near side fits
  // too. For span 0.34 and depth 0.2 it is 0.34 / tan 15° + 0.1, about 1.37.
  float dist = span / std::tan(glm::radians(fov * 0.5f)) + extent.z * 0.5f;
  // a three-quarter view from the front, a little above
  Vector3 dir = glm::normalize(Vector3(0.42f, 0.22f, 1.f));
  // Seen from the side and slightly behind, since the body would stand in front of it in the usual
  // view.
  if (trait == "Backpack") dir = glm::normalize(Vector3(1.f, 0.25f, -0.35f));
  stage.Aim(center + dir * dist, center, fov);
  // Drawn at twice the size and averaged down, which smooths the edges. The background is fully
  // transparent, so the icon keeps its alpha.
  return Downsample(stage.Render(size * 2, size * 2, engine::Color(0.f)));
}

// Returns 2 when there is no display or the platform cannot start, 1 when the content is at fault
// or a picture could not be made or written, and 0 otherwise.
int RunArt(const ArtOptions& o) {
  if (!engine::SdlPlatform::DisplayAvailable()) {
    std::cerr << "error: no display for an OpenGL context (run it under xvfb-run)\n";
    return 2;
  }
  engine::SdlOptions so;
  so.width = 64;
  so.height = 64;
  so.audio = false;
  so.hidden = true;
  so.title = "Culprit Dash art";
  std::unique_ptr<engine::SdlPlatform> sdl;
  try {
    sdl = std::make_unique<engine::SdlPlatform>(so);
  } catch (const std::exception& e) {
    std::cerr << "error: " << e.what() << "\n";
    return 2;
  }
  auto content = std::make_shared<engine::Content>(ContentFolder(o.content));
  try {
    Catalogue cat = LoadCatalogue(*content);
    // The platform is released only after the catalogue has loaded; if loading throws, sdl still
    // owns it and frees it.
    Stage stage(sdl.release(), content);
    int problems = 0;
    if (!o.icons.empty()) {
      int n = 0;
      for (auto& d : cat.clues->descriptions) {
        Image icon = TraitIcon(stage, cat, d.name, o.iconSize);
        std::filesystem::path file = std::filesystem::path(o.icons) / (Slug(d.name) + ".png");
        if (icon.px.empty() || !WritePng(file, icon)) {
          std::cerr << "error: no icon for " << d.name << "\n";
          ++problems;
          continue;
        }
        ++n;
      }
      std::cout << n << " icons written to " << o.icons << "\n";
    }
    if (!o.sheet.empty()) {
      // four outfits per body kind, and the sketch of one suspect at each stage
      const int cw = 180, ch = 300;
      Image sheet;
      sheet.w = cw * 5;
      sheet.h = ch * static_cast<int>(cat.suspects.size());
      sheet.px.assign(static_cast<size_t>(sheet.w) * sheet.h * 4, 235);
      // A fixed seed, so the same catalogue gives the same outfits on each run and two sheets can
      // be compared.
      std::mt19937 rng(7);
      for (size_t k = 0; k < cat.suspects.size(); ++k) {
        for (int i = 0; i < 5; ++i) {
          stage.Clear();
          // The five columns ask for 2, 3, 4, 5 and again 2 free traits.
          std::vector<std::string> outfit = cat.Outfit(rng, 2 + i % 4);
          bool sketch = i == 4;
          if (sketch) outfit.resize(std::min<size_t>(outfit.size(), 3));
          stage.Dress(cat.suspects[k], outfit, sketch);
          stage.Aim(Vector3(0.f, 1.3f, 5.4f), Vector3(0.f, 1.2f, 0.f), 32.f);
          Image img = stage.Render(cw, ch, engine::Color(0.93f, 0.95f, 0.97f, 1.f),
                                   sketch ? engine::CameraEffect::Sketch : engine::CameraEffect::None);
          Paste(sheet, img, i * cw, static_cast<int>(k) * ch);
        }
      }
      if (!WritePng(o.sheet, sheet)) {
        std::cerr << "error: cannot write " << o.sheet << "\n";
        ++problems;
      } else {
        std::cout << "sheet written to " << o.sheet << "\n";
      }
    }
    if (o.alike) {
      // the line-up's view at the moment of choosing: a suspect nine units away, as the game's
      // camera frames it; an outfit with and without one trait (or with another of its category)
      std::mt19937 rng(11);
      // Larger than any count can be: a picture here has 540 * 960 = 518400 pixels.
      int worst = 1 << 30;
      std::string worstTrait;
      for (auto& d : cat.clues->descriptions) {
        int least = 1 << 30;
        for (int trial = 0; trial < 6; ++trial) {
          const std::string& tpl = cat.suspects[static_cast<size_t>(trial) % cat.suspects.size()];
          std::vector<std::string> base = cat.Outfit(rng, 3);
          const std::vector<std::string>* cat1 = cat.CategoryOf(d.name);
          // Removes whatever base wears from the category of d, so that adding d neither clashes
          // with it nor changes more than one trait.
          base.erase(std::remove_if(base.begin(), base.end(), [&](const std::string& t) {
                       return cat1 && std::find(cat1->begin(), cat1->end(), t) != cat1->end();
                     }), base.end());
          std::vector<std::string> with = base;
          with.push_back(d.name);
          std::vector<std::string> without = base;
          // a mandatory category is never empty: compare with another trait of it
          for (auto& c : cat.clues->incompatiblesDescriptions)
            if (c.isMandatory && std::find(c.list.begin(), c.list.end(), d.name) != c.list.end())
              for (auto& other : c.list)
                if (other != d.name) {
                  without.push_back(other);
                  break;
                }
          Image a, b;
          // Pass 0 draws without the trait into a, pass 1 with it into b. Everything else is the
          // same for both, so the trait alone makes the difference.
          for (int pass = 0; pass < 2; ++pass) {
            stage.Clear();
            auto* c = stage.Dress(tpl, pass ? with : without, false);
            c->transform().SetLocalScale(Vector3(1.25f));
            c->transform().SetLocalEulerAngles(Vector3(0.f, 0.f, 0.f));
            stage.Aim(Vector3(1.75f, 4.4f, 9.0f), Vector3(0.f, 1.4f, 0.f), 55.f);
            (pass ? b : a) = stage.Render(540, 960, engine::Color(0.85f, 0.85f, 0.85f, 1.f));
          }
          int diff = 0;
          for (size_t i = 0; i < a.px.size(); i += 4) {
            // The three colour differences are added and alpha is ignored. The sum must exceed 60:
            // a change of 20 in every channel does not count, one of 21 (63 in all) does.
            int dd = std::abs(a.px[i] - b.px[i]) + std::abs(a.px[i + 1] - b.px[i + 1]) + std::abs(a.px[i + 2] - b.px[i + 2]);
            if (dd > 60) ++diff;
          }
          // The trait is judged by its worst case over the six outfits, not by the mean.
          least = std::min(least, diff);
        }
        std::printf("%-16s %6d pixels\n", d.name.c_str(), least);
        if (least < worst) {
          worst = least;
          worstTrait = d.name;
        }
      }
      std::printf("fewest: %s, %d pixels\n", worstTrait.c_str(), worst);
    }
    return problems ? 1 : 0;
  } catch (const engine::AuthoringError& e) {
    std::cerr << "error: " << e.what() << "\n";
    return 1;
  }
}

// The constant exists for its initialiser, which registers the command before main runs. The
// options are shared with the callback because parsing writes to them after this function has
// returned.
const bool registered = AddCommand([](CLI::App& app) {
  auto o = std::make_shared<ArtOptions>();
  auto* cmd = app.add_subcommand("art", "Offscreen pictures of the models: trait icons, a review sheet, a likeness check");
  cmd->add_option("--content", o->content, "Content folder");
  cmd->add_option("--icons", o->icons, "Write one icon per trait into this folder (content/icons)");
  cmd->add_option("--icon-size", o->iconSize, "Icon size in pixels")->check(CLI::Range(16, 1024));
  cmd->add_option("--sheet", o->sheet, "Write a review sheet of suspects and sketches to this PNG");
  cmd->add_flag("--alike", o->alike, "Print how many pixels tell each trait apart in the line-up's view");
  cmd->callback([o] { SetResult(RunArt(*o)); });
});

}  // namespace
}  // namespace cd
