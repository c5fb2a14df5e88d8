// Content files: JSON parsing with clear errors, shared definition assets, per-world templates and
// the objects built from JSON (World::LoadScene, in World.cpp, builds a scene's). Object files
// look like:
//
//   {"name": "Pickup", "active": true, "position": [0, 0, 5], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//    "components": [{"type": "GoodPickup", "fxOnTouch": {"ref": "Fx"}}],
//    "children": [{"name": "Fx"}, {"instance": "templates/fx/spark.json", "name": "Spark"}]}
//
// A scene file is {"objects": [ ...root objects... ]}. References name objects of the same file by
// path ("Child/Grandchild" from a template's root; "Root/Child" from a scene's roots).
#include "engine/Content.h"

#include <unordered_set>

#include <algorithm>
#include <thread>

#include "engine/Files.h"
#include "engine/JsonText.h"
#include "engine/MeshRenderer.h"
#include "engine/Model.h"
#include "engine/Names.h"
#include "engine/Serialize.h"
#include "engine/World.h"

namespace engine {

Asset::~Asset() = default;

// ---------------------------------------------------------------- Content

Content::Content(std::filesystem::path root) : root_(std::move(root)) {}

// The environment variable wins when it is set and not empty, then the source folder fixed at
// build time, then "content" under the working directory.
std::filesystem::path Content::DefaultRoot() {
  if (const char* env = std::getenv("CD_CONTENT_DIR"); env && *env) return env;
#ifdef CD_SOURCE_DIR
  return std::filesystem::path(CD_SOURCE_DIR) / "content";
#else
  return std::filesystem::current_path() / "content";
#endif
}

// Looks at the path's text alone, part by part: "fx/../a.json" is refused, while "fx/a..b.json"
// passes because no whole part is "..".
static bool SafeRelative(std::string_view rel) {
  if (rel.empty()) return false;
  std::filesystem::path p(rel);
  if (p.is_absolute()) return false;
  for (auto& part : p)
    if (part == "..") return false;
  return true;
}

// Throws for a path that Exists would merely answer false to, so loads report a bad path and
// probes stay quiet.
std::filesystem::path Content::Resolve(std::string_view relPath) const {
  if (!SafeRelative(relPath))
    throw AuthoringError(std::string(relPath) + ": a content path must be relative to the content folder, without \"..\"");
  return root_ / std::filesystem::path(relPath);
}

bool Content::Exists(std::string_view relPath) const {
  if (!SafeRelative(relPath)) return false;
  // With an error code, a file system failure reads as "not there" instead of throwing.
  std::error_code ec;
  return std::filesystem::is_regular_file(root_ / std::filesystem::path(relPath), ec);
}

// Results are cached under the path exactly as spelled. The lock is let go while the file is read
// and parsed, so two threads may parse the same one; emplace then keeps the first stored, and both
// callers get that document. A failed parse stores nothing.
std::shared_ptr<const Json> Content::LoadJson(std::string_view relPath) {
  std::string key(relPath);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (auto it = json_.find(key); it != json_.end()) return it->second;
  }
  std::string text = ReadContentFile(relPath);
  auto j = std::make_shared<Json>();
  try {
    *j = ParseJsonText(text);
  } catch (const JsonTextError& e) {
    // The parser knows only the text, so the file's name is put in front here.
    throw AuthoringError(key + ": " + e.what());
  }
  std::lock_guard<std::mutex> lock(mutex_);
  auto [it, inserted] = json_.emplace(key, j);
  return it->second;
}

std::string Content::ReadContentFile(std::string_view relPath) const {
  auto path = Resolve(relPath);
  std::error_code ec;
  // Tested apart from the read so that a missing file gets its own message, naming the folder
  // searched.
  if (!std::filesystem::exists(path, ec)) throw AuthoringError(std::string(relPath) + ": file not found in " + root_.string());
  std::string err;
  std::optional<std::string> text = ReadFile(path, &err, kMaxContentFileBytes);
  if (!text) throw AuthoringError(std::string(relPath) + ": " + err);
  // The move is spelled out because a dereferenced optional is not moved on return by itself;
  // without it the whole text would be copied.
  return std::move(*text);
}

std::vector<uint8_t> Content::LoadBytes(std::string_view relPath) {
  std::string bytes = ReadContentFile(relPath);
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// Handles three kinds of path: "a.glb#Body" goes to LoadModelPart as "a.glb" and "Body", a bare
// model path goes to LoadModelFile, and the rest is read here as a JSON asset. The result is
// shared and cached by path; `expected` may be null, which accepts the type the file names.
std::shared_ptr<const Asset> Content::LoadAsset(std::string_view relPath, const TypeInfo* expected) {
  std::string key(relPath);
  if (auto hash = key.find('#'); hash != std::string::npos) return LoadModelPart(key.substr(0, hash), key.substr(hash + 1), expected);
  if (IsModelPath(key)) {
    const TypeInfo* modelType = TypeRegistry::FindByType(typeid(Model));
    if (expected && expected != modelType) throw AuthoringError(key + ": is a Model, not a " + expected->name);
    return LoadModelFile(key);
  }
  // loading_ is shared by all threads, so each entry is the path, a line break and the thread's
  // hash. The same path under another thread's hash is then not taken for a cycle.
  std::string mark = key + '\n' + std::to_string(std::hash<std::thread::id>{}(std::this_thread::get_id()));
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (auto it = assets_.find(key); it != assets_.end()) {
      // The cache is keyed by path alone, so a hit must still be checked against the type this
      // caller wants.
      if (expected && it->second->assetType != expected)
        throw AuthoringError(key + ": is a " + it->second->assetType->name + ", not a " + expected->name);
      return it->second;
    }
    // only this thread's loads count: another world may be loading the same asset meanwhile
    if (std::find(loading_.begin(), loading_.end(), mark) != loading_.end())
      throw AuthoringError(key + ": the asset refers to itself through other assets");
    // The suffix keeps its line break, so hash 45 matches entries ending in "\n45" but not those
    // ending in "\n145".
    std::string thread = mark.substr(key.size());
    auto mine = std::count_if(loading_.begin(), loading_.end(), [&](const std::string& m) {
      return m.size() >= thread.size() && m.compare(m.size() - thread.size(), thread.size(), thread) == 0;
    });
    // Assets load one another recursively, so this thread's entries give the current nesting
    // depth. The limit stops a long chain that never repeats a path, which the test above would
    // let through.
    if (static_cast<size_t>(mine) >= kMaxFileNesting)
      throw AuthoringError(key + ": assets refer to one another more than " + std::to_string(kMaxFileNesting) +
                           " files deep");
    loading_.push_back(mark);
  }
  // Takes the mark out on every way out, exceptions included; a mark left behind would make this
  // thread's next load of the path look like a cycle. The destructor locks mutex_, so it must not
  // run while this function holds it: the lock at the end is declared later and is therefore
  // released first.
  struct Done {
    Content* c;
    std::string k;
    ~Done() {
      std::lock_guard<std::mutex> lock(c->mutex_);
      c->loading_.erase(std::remove(c->loading_.begin(), c->loading_.end(), k), c->loading_.end());
    }
  } done{this, mark};
  // LoadJson locks mutex_ itself, so it has to be called after the block above has released it.
  auto j = LoadJson(key);
  ReadContext ctx;
  ctx.file = key;
  ctx.content = this;
  ctx.world = nullptr;  // assets are shared by every world: no object references inside
  if (!j->is_object()) ctx.Fail("an asset file holds one object");
  // The caller's type stands in when the file has no "type"; when both are given they must be the
  // same record, not merely related.
  const TypeInfo* t = expected;
  if (auto it = j->find("type"); it != j->end()) {
    if (!it->is_string()) ctx.Fail("\"type\" must be a text");
    const TypeInfo* named = TypeRegistry::FindByName(it->get<std::string>());
    if (!named || !named->isAsset) ctx.Fail(TypeRegistry::UnknownAsset(it->get<std::string>()));
    if (expected && named != expected) ctx.Fail("is a " + named->name + ", where a " + expected->name + " is expected");
    t = named;
  }
  if (!t || !t->createAsset) ctx.Fail("the asset's type is not known; add \"type\"");
  auto a = t->createAsset();
  a->assetPath = key;
  a->assetType = t;
  ReadFields(t->fields, static_cast<Asset*>(a.get()), *j, ctx, t->name, {"type"});
  // A reference is left pending while reading, and with no world there is nothing to resolve it
  // against. Only the first one is reported, at the place where it was read.
  if (!ctx.pendingRefs.empty()) {
    ctx.place = {ctx.pendingRefs[0].place};
    ctx.Fail("an asset cannot refer to scene objects; use {\"template\": ...} for templates");
  }
  try {
    // Runs before the asset is stored, so other threads cannot get it from the cache half
    // prepared, and an asset that fails here is not cached. The error is raised again through ctx
    // to add the file and place.
    a->Loaded(*this);
  } catch (const AuthoringError& e) {
    ctx.Fail(e.what());
  }
  std::lock_guard<std::mutex> lock(mutex_);
  // If another thread stored the same path meanwhile, its asset is returned and this one is
  // dropped, so all users share one instance.
  auto [it, inserted] = assets_.emplace(key, std::shared_ptr<const Asset>(a));
  return it->second;
}

// Serves whole models and their parts alike, so a file with many named meshes is parsed once. The
// static casts hold because LoadAsset sends every model path here and stores only other paths
// itself.
std::shared_ptr<const Model> Content::LoadModelFile(const std::string& file) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (auto it = assets_.find(file); it != assets_.end()) return std::static_pointer_cast<const Model>(it->second);
  }
  // parsed outside the lock: other worlds keep loading meanwhile, and the first one stored wins
  std::shared_ptr<Model> m = LoadModel(*this, file);
  m->assetType = TypeRegistry::FindByType(typeid(Model));
  std::lock_guard<std::mutex> lock(mutex_);
  auto [it, inserted] = assets_.emplace(file, std::shared_ptr<const Asset>(m));
  return std::static_pointer_cast<const Model>(it->second);
}

// Without an expected type meshes are tried first, so a name borne by both a mesh and a material
// gives the mesh. An expected type that is neither matches nothing and ends in the error.
std::shared_ptr<const Asset> Content::LoadModelPart(const std::string& file, const std::string& part,
                                                    const TypeInfo* expected) {
  if (!IsModelPath(file)) throw AuthoringError(file + "#" + part + ": only models (.gltf, .glb) have parts named after \"#\"");
  std::shared_ptr<const Model> m = LoadModelFile(file);
  const TypeInfo* meshType = TypeRegistry::FindByType(typeid(Mesh));
  const TypeInfo* materialType = TypeRegistry::FindByType(typeid(Material));
  if (!expected || expected == meshType)
    if (auto mesh = m->FindMesh(part)) return mesh;
  if (!expected || expected == materialType)
    if (auto mat = m->FindMaterial(part)) return mat;
  std::string kind = expected == materialType ? "material" : (expected == meshType ? "mesh" : "mesh or material");
  std::string known;
  if (expected == materialType)
    for (auto& mat : m->materials) known += (known.empty() ? "" : ", ") + mat->name;
  else
    for (auto& mesh : m->meshes) known += (known.empty() ? "" : ", ") + mesh->name;
  throw AuthoringError(file + ": no " + kind + " named \"" + part + "\" (it has: " + known + ")");
}

// Only warms the caches. Errors are swallowed because a failed load leaves no asset behind: the
// real load meets the same fault and reports it to someone who can act on it.
void Content::PreloadFile(const std::string& file, bool prefetch) {
  try {
    if (IsModelPath(file)) {
      LoadAsset(file, nullptr);
      return;
    }
    auto j = LoadJson(file);
    // rfind(prefix, 0) == 0 means "starts with". Templates and scenes are only parsed, since their
    // objects belong to a world and are built there; so is JSON without a "type".
    if (j->is_object() && j->contains("type") && file.rfind("templates/", 0) != 0 && file.rfind("scenes/", 0) != 0) {
      auto asset = LoadAsset(file, nullptr);
      if (prefetch && asset) asset->Prefetch();
    }
  } catch (const std::exception&) {
  }
}

// Models go before JSON, so an asset naming a model part finds its model parsed already. `stop` is
// looked at between files, so a file under way is finished first; null means run to the end.
void Content::Preload(const std::atomic<bool>* stop) {
  for (const char* ext : {".gltf", ".glb", ".json"})
    for (const std::string& f : ListFiles("", ext)) {
      if (stop && stop->load(std::memory_order_relaxed)) return;
      PreloadFile(f, true);
    }
}

// Does one piece of prefetching per call, so a caller can spread the work: call it until it
// returns false, which means every cached asset has been taken. Assets cached later are picked up
// by later calls.
bool Content::PrefetchNext() {
  for (;;) {
    std::shared_ptr<const Asset> next;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      for (const auto& [path, asset] : assets_)
        if (asset && prefetched_.insert(asset.get()).second) {
          next = asset;
          break;
        }
    }
    if (!next) return false;
    // Called without the lock, which loads on other threads need. An asset whose Prefetch answers
    // false does not use up the call; the loop goes on to the next.
    if (next->Prefetch()) return true;
  }
}

// Follows file names found in JSON text with an explicit stack instead of recursion. If a scene
// names a.json and then b.json, a.json and everything it names are loaded before b.json.
void Content::PreloadNamed(std::string_view file) {
  // depth first, in the order the files name one another: the order their real load asks for them
  std::unordered_set<std::string> seen;
  std::vector<std::string> files{std::string(file)};
  while (!files.empty()) {
    std::string f = std::move(files.back());
    files.pop_back();
    // `seen` ends cycles and repeats. Exists drops strings that merely look like file names, and
    // paths outside the content folder.
    if (!seen.insert(f).second || !Exists(f)) continue;
    PreloadFile(f, false);
    // A model's own text is not searched for further names.
    if (IsModelPath(f)) continue;
    std::shared_ptr<const Json> j;
    try {
      // Normally a cache hit, as PreloadFile has just parsed the file. If that failed silently it
      // throws again here, and the file is passed over.
      j = LoadJson(f);
    } catch (const std::exception&) {
      continue;
    }
    std::vector<std::string> named;
    // The pointers lead into *j, which `j` keeps alive until this file's search is done.
    std::vector<const Json*> values{j.get()};
    while (!values.empty()) {
      const Json* v = values.back();
      values.pop_back();
      if (v->is_string()) {
        std::string_view text = v->get_ref<const std::string&>();
        // "models/a.glb#Body" becomes "models/a.glb". Without a "#", find gives npos and the whole
        // text stays.
        text = text.substr(0, text.find('#'));
        if (text.ends_with(".json") || IsModelPath(text)) named.emplace_back(text);
      } else if (v->is_structured()) {
        // pushed last to first, so that the first value is looked at first
        for (auto it = v->rbegin(); it != v->rend(); ++it) values.push_back(&*it);
      }
    }
    // Added in reverse because files are taken from the back: the first name must end up last.
    files.insert(files.end(), named.rbegin(), named.rend());
  }
}

// Gives paths relative to the content root, with forward slashes, ready to pass to the load
// methods. The extension includes its dot and must match exactly, case included. A missing folder
// gives an empty list.
std::vector<std::string> Content::ListFiles(std::string_view relDir, std::string_view extension) const {
  std::vector<std::string> out;
  std::error_code ec;
  auto dir = root_ / std::filesystem::path(relDir);
  if (!std::filesystem::is_directory(dir, ec)) return out;
  const std::string rootName = root_.generic_string();
  for (auto& e : std::filesystem::recursive_directory_iterator(dir, ec)) {
    if (!e.is_regular_file()) continue;
    if (e.path().extension() != extension) continue;
    // The entries' names begin with the root's as written: cut it off rather than resolve the
    // links of every path, a system call each.
    std::string name = e.path().generic_string();
    // With the root "/data/content", "/data/content/fx/a.json" is cut to "/fx/a.json" and then to
    // "fx/a.json".
    if (name.starts_with(rootName) && name.size() > rootName.size()) {
      name.erase(0, rootName.size());
      name.erase(0, name.find_first_not_of('/'));
    } else {
      name = std::filesystem::relative(e.path(), root_).generic_string();
    }
    out.push_back(std::move(name));
  }
  // Directory order differs between file systems; sorting gives the same list everywhere.
  std::sort(out.begin(), out.end());
  return out;
}

// ---------------------------------------------------------------- building objects

namespace {

// Turns one JSON node into a tree of objects outside the scene. ctx travels along: its scopes
// record where in the file the reader is, for error messages, and references to other objects
// gather in it until ResolveRefs runs.
struct Builder {
  World& world;
  ReadContext& ctx;

  // Each value starts from what the object has now and is set only if the node names it, so an
  // instance keeps its template's transform where the file is silent.
  void ApplyTransform(GameObject& go, const Json& node) {
    Transform& t = go.transform();
    if (auto it = node.find("position"); it != node.end()) {
      ReadContext::Scope s(ctx, "position");
      Vector3 p = t.localPosition();
      FieldTraits<Vector3>::Read(p, *it, ctx);
      t.SetLocalPosition(p);
    }
    if (auto it = node.find("rotation"); it != node.end()) {
      ReadContext::Scope s(ctx, "rotation");
      Quaternion q = t.localRotation();
      FieldTraits<Quaternion>::Read(q, *it, ctx);
      t.SetLocalRotation(q);
    }
    if (auto it = node.find("scale"); it != node.end()) {
      ReadContext::Scope s(ctx, "scale");
      Vector3 sc = t.localScale();
      FieldTraits<Vector3>::Read(sc, *it, ctx);
      t.SetLocalScale(sc);
    }
  }

  // Builds an inert object (outside the scene) under `parent` (may be null).
  GameObject* Build(const Json& node, Transform* parent) {
    if (!node.is_object()) ctx.Fail("an object is a JSON object");
    static const std::vector<std::string> known = {"name",       "active",   "position", "rotation", "scale",
                                                   "components", "children", "instance", "overrides"};
    // Unknown members are errors, so a misspelt "postion" is reported instead of being dropped.
    for (auto it = node.begin(); it != node.end(); ++it)
      if (std::find(known.begin(), known.end(), it.key()) == known.end())
        ctx.Fail("unknown member \"" + it.key() + "\" of an object" + DidYouMeanAmong(it.key(), known, "members"));
    GameObject* go = nullptr;
    if (auto it = node.find("instance"); it != node.end()) {
      if (!it->is_string()) ctx.Fail("\"instance\" names a template file");
      std::string path = it->get<std::string>();
      GameObject* tpl = nullptr;
      try {
        tpl = world.templates().Load(path);
      } catch (const AuthoringError& e) {
        ReadContext::Scope s(ctx, "instance");
        ctx.FailUsing(path, std::string("template \"") + path + "\" cannot be loaded: " + e.what(), e);
      }
      // The template itself stays as loaded; name, transform and overrides below change only this
      // clone.
      go = world.CloneDetached(*tpl);
      if (parent) go->transform().SetParent(parent, false);
      if (node.contains("components")) ctx.Fail("an instance takes its components from its template; use \"overrides\"");
      if (node.contains("children")) ctx.Fail("an instance takes its children from its template");
    } else {
      go = world.CreateDetached("GameObject");
      if (parent) go->transform().SetParent(parent, false);
    }
    try {
      if (auto it = node.find("name"); it != node.end()) {
        if (!it->is_string()) ctx.Fail("\"name\" must be a text");
        go->name = it->get<std::string>();
      }
      // Opened after the name is read, so errors further in show the name from the file.
      ReadContext::Scope named(ctx, go->name);
      if (auto it = node.find("active"); it != node.end()) {
        if (!it->is_boolean()) ctx.Fail("\"active\" must be true or false");
        go->SetActive(it->get<bool>());
      }
      ApplyTransform(*go, node);
      if (auto it = node.find("components"); it != node.end()) {
        if (!it->is_array()) ctx.Fail("\"components\" is a list");
        for (size_t i = 0; i < it->size(); ++i) {
          const Json& cj = (*it)[i];
          ReadContext::Scope s(ctx, "components[" + std::to_string(i) + "]");
          ReadComponent(*go, cj);
        }
      }
      // Comes after the node's own "active", so an override for "." has the last word on it.
      if (auto it = node.find("overrides"); it != node.end()) ApplyOverrides(*go, *it);
      if (auto it = node.find("children"); it != node.end()) {
        if (!it->is_array()) ctx.Fail("\"children\" is a list");
        for (size_t i = 0; i < it->size(); ++i) {
          ReadContext::Scope s(ctx, "children[" + std::to_string(i) + "]");
          // The child hangs itself under `go`, so the returned pointer is not needed.
          Build((*it)[i], &go->transform());
        }
      }
    } catch (...) {
      // Only the outermost call, the one without a parent, destroys. Nested calls just rethrow:
      // what they built is already attached below that root and goes with it.
      if (!parent) world.DestroyImmediate(go);
      throw;
    }
    return go;
  }

  // "Transform" is refused as a component because the object already has one, filled from
  // "position", "rotation" and "scale".
  void ReadComponent(GameObject& go, const Json& cj) {
    if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
      ctx.Fail("a component is an object with a \"type\"");
    std::string typeName = cj["type"].get<std::string>();
    const TypeInfo* t = TypeRegistry::FindByName(typeName);
    if (!t || !t->isComponent || !t->createComponent || typeName == "Transform")
      ctx.Fail(TypeRegistry::UnknownComponent(typeName));
    ReadContext::Scope s(ctx, "(" + typeName + ")");
    Component* c = go.AddComponent(*t);
    if (auto it = cj.find("enabled"); it != cj.end()) {
      if (!it->is_boolean()) ctx.Fail("\"enabled\" must be true or false");
      c->SetEnabled(it->get<bool>());
    }
    // "type" and "enabled" were dealt with above and are not fields of the component.
    ReadFields(t->fields, c, cj, ctx, typeName, {"type", "enabled"});
  }

  // {"Child/Path": {"ComponentType": {"field": value}, "active": false}} on an instance: changes
  // fields of its parts, and switches parts off or on.
  void ApplyOverrides(GameObject& go, const Json& o) {
    ReadContext::Scope s(ctx, "overrides");
    if (!o.is_object()) ctx.Fail("\"overrides\" maps object paths to component fields");
    for (auto it = o.begin(); it != o.end(); ++it) {
      ReadContext::Scope s2(ctx, it.key());
      // An empty path or "." means the instance's own root; anything else is looked up below it.
      Transform* t = it.key().empty() || it.key() == "." ? &go.transform() : go.transform().Find(it.key());
      if (!t) ctx.Fail("no object at this path in the instance");
      if (!it->is_object()) ctx.Fail("expected component types mapped to fields");
      for (auto ct = it->begin(); ct != it->end(); ++ct) {
        ReadContext::Scope s3(ctx, ct.key());
        if (ct.key() == "active") {  // a part of the instance switched off (or on)
          if (!ct->is_boolean()) ctx.Fail("expected true or false");
          t->gameObject().SetActive(ct->get<bool>());
          continue;
        }
        const TypeInfo* type = TypeRegistry::FindByName(ct.key());
        Component* target = nullptr;
        // Compares type records, so a component of a derived type does not match, and of several
        // with the same type only the first can be overridden. An unknown type name leaves
        // `target` null and gives the same error.
        for (auto& c : t->gameObject().components())
          if (type && &c->type() == type) { target = c.get(); break; }
        if (!target) ctx.Fail("the object has no component of this type");
        ReadFields(type->fields, target, *ct, ctx, type->name, {});
      }
    }
  }

};

}  // namespace

// Second pass over a file's references. It has to wait until the whole tree is built, because a
// reference may name an object that comes later in the file. `find` decides what paths are
// relative to. The list is emptied only when all have been resolved.
void ResolveRefs(ReadContext& ctx, const std::function<GameObject*(std::string_view)>& find) {
  for (auto& p : ctx.pendingRefs) {
    GameObject* go = find(p.path);
    if (!go) {
      // The scopes open during reading are long closed, so the place saved with the reference is
      // put back for the message.
      ctx.place = {p.place};
      ctx.Fail("reference to \"" + p.path + "\", which names no object of this file");
    }
    // Finding the object is not enough: the field may want a certain component on it, and null
    // means it has none.
    Object* o = p.pick(go);
    if (!o) {
      ctx.place = {p.place};
      ctx.Fail("reference to \"" + p.path + "\", whose object has no " + p.typeName);
    }
    p.ref->Set(o);
  }
  ctx.pendingRefs.clear();
}

// ---------------------------------------------------------------- templates

TemplateLibrary::TemplateLibrary(World& world) : world_(world) {}
TemplateLibrary::~TemplateLibrary() = default;

// Returns the library's own root for the path, built on first use; callers clone it. Failures are
// remembered like successes, so a broken template named many times is read once and throws the
// same error each time.
GameObject* TemplateLibrary::Load(std::string_view relPath) {
  std::string key(relPath);
  if (auto it = roots_.find(key); it != roots_.end()) return it->second;
  if (auto it = failed_.find(key); it != failed_.end()) throw it->second;
  // faults of the chain being loaded, not of one file: what fails because of them is not kept
  if (std::find(loading_.begin(), loading_.end(), key) != loading_.end()) {
    // If A instances B and B instances A, the inner request for A fails and then B and A fail too.
    // The flag keeps those errors out of failed_, since B's depends on where the chain began.
    chainFault_ = true;
    throw AuthoringError(key + ": the template contains itself");
  }
  // each file of a chain of instances is built inside the one that names it
  if (loading_.size() >= kMaxFileNesting) {
    chainFault_ = true;
    throw AuthoringError(key + ": templates are instanced inside one another more than " +
                         std::to_string(kMaxFileNesting) + " files deep (from " + loading_.front() + ")");
  }
  loading_.push_back(key);
  // Declared outside the try, so it runs after the catch below has read chainFault_. The flag is
  // cleared only when the outermost load ends, so every level of the chain sees it.
  struct Pop {
    TemplateLibrary& t;
    ~Pop() {
      t.loading_.pop_back();
      if (t.loading_.empty()) t.chainFault_ = false;
    }
  } pop{*this};
  try {
    World::Scope scope(world_);
    if (IsModelPath(key)) {
      GameObject* root = BuildModel(key);
      roots_[key] = root;
      return root;
    }
    auto j = world_.content().LoadJson(key);
    ReadContext ctx;
    ctx.file = key;
    ctx.world = &world_;
    ctx.content = &world_.content();
    GameObject* root = world_.BuildInert(*j, ctx);
    try {
      // Paths start at the template's root: empty or "." is the root itself, "Child/Grandchild" is
      // searched below it.
      ResolveRefs(ctx, [root](std::string_view path) -> GameObject* {
        if (path.empty() || path == ".") return root;
        Transform* t = root->transform().Find(path);
        return t ? &t->gameObject() : nullptr;
      });
    } catch (...) {
      // The root is not in roots_ yet, so Clear would never reach it; it must be destroyed here.
      world_.DestroyImmediate(root);
      throw;
    }
    // Stored only once its references are resolved, so a half-linked template is never handed out.
    roots_[key] = root;
    return root;
  } catch (const AuthoringError& e) {
    if (!chainFault_) failed_.emplace(key, e);
    throw;
  }
}

// Gives a model file the shape of a template: one object per node reached from the model's roots,
// under a root named after the file, "tree" for "models/tree.glb". The cast holds because
// LoadAsset is asked for a Model.
GameObject* TemplateLibrary::BuildModel(const std::string& key) {
  auto model = std::static_pointer_cast<const Model>(world_.content().LoadAsset(key, TypeRegistry::FindByType(typeid(Model))));
  GameObject* root = world_.CreateDetached(std::filesystem::path(key).stem().string());
  struct Walk {
    World& world;
    const Model& m;
    void Node(int32_t index, Transform& parent) {
      const Model::Node& n = m.nodes[static_cast<size_t>(index)];
      GameObject* go = world.CreateDetached(n.name);
      go->transform().SetParent(&parent, false);
      go->transform().SetLocalPosition(n.position);
      go->transform().SetLocalRotation(n.rotation);
      go->transform().SetLocalScale(n.scale);
      // A negative index marks a node without a mesh, which still becomes an object to carry its
      // children. The same index picks the mesh and its material list.
      if (n.mesh >= 0) {
        auto* r = go->AddComponent<MeshRenderer>();
        r->mesh = m.meshes[static_cast<size_t>(n.mesh)];
        r->materials = m.meshMaterials[static_cast<size_t>(n.mesh)];
      }
      for (int32_t c : n.children) Node(c, go->transform());
    }
  } walk{world_, *model};
  // A model may have several top nodes; hanging them all under one object gives the single root
  // that Load returns.
  for (int32_t r : model->roots) walk.Node(r, root->transform());
  return root;
}

// Searches by pointer through all loaded templates. A clone is not a template root, so it gives an
// empty text.
std::string TemplateLibrary::PathOf(const GameObject* root) const {
  for (auto& [k, v] : roots_)
    if (v == root) return k;
  return "";
}

// Roots handed out by Load must not be used after this; the next Load of such a path builds it
// anew. Remembered failures are kept.
void TemplateLibrary::Clear() {
  for (auto& [k, v] : roots_) world_.DestroyImmediate(v);
  roots_.clear();
}

GameObject* LoadTemplateRoot(std::string_view path) { return CurrentWorld().templates().Load(path); }

// ---------------------------------------------------------------- world side

GameObject* World::BuildInert(const Json& node, ReadContext& ctx) {
  // The null parent makes this the outermost Build, which cleans up after a failure. References
  // are still pending in ctx afterwards, so the caller has to run ResolveRefs.
  Builder b{*this, ctx};
  return b.Build(node, nullptr);
}

}  // namespace engine
