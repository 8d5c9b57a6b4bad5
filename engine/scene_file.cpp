/*
 * Turns scene and prefab JSON into trees of GameObjects. The parsed document goes to a
 * TreeBuilder, which walks it recursively, creates components through the registry and expands
 * prefab instances from a cache of parsed prefab documents. References to other objects are only
 * noted during the walk and resolved once the roots are built, since a path may name an object
 * that comes later. A problem is thrown as a Failure and ends up as the error text of the
 * SceneBuild. SceneBuilder does the work in one call, while SceneBuildJob spreads it over steps
 * with one builder kept between them.
 */
#include "engine/scene_file.h"

#include <unistd.h>
#include <algorithm>
#include <fstream>
#include <sstream>
#include <unordered_map>

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/field_codec.h"
#include "engine/json_read.h"
#include "engine/registry.h"
#include "engine/settings.h"

namespace engine {

namespace {
// Empty until first needed or set. The prefab cache is keyed by name alone, so a change of folder
// has to clear it too.
std::filesystem::path g_contentDir;

// Whether `path` lies inside `folder`, both taken as the file system resolves them.
bool Inside(const std::filesystem::path& path, const std::filesystem::path& folder) {
  std::error_code ec;
  auto p = std::filesystem::weakly_canonical(path, ec);
  auto f = std::filesystem::weakly_canonical(folder, ec);
  if (ec || f.empty()) return false;
  // Compares whole path elements, not characters: `/a/b` holds `/a/b/c` but not `/a/bc`.
  auto [fEnd, pAt] = std::mismatch(f.begin(), f.end(), p.begin(), p.end());
  // A trailing separator leaves an empty last element.
  return fEnd == f.end() || (std::next(fEnd) == f.end() && fEnd->empty());
}

// A non-empty HAULER_CONTENT wins and is not checked for existence. Next come the folders above
// the executable, nearest first and stopping short of the root, then the compiled-in source tree.
// An empty result means nothing was found.
std::filesystem::path FindContentDir() {
  if (const char* env = std::getenv("HAULER_CONTENT"); env && *env) return env;
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  for (auto dir = exe.parent_path(); !dir.empty() && dir != dir.root_path();
       dir = dir.parent_path()) {
    // A build tree has content/ above the binary; an installed one has share/games/hauler/
    // beside the games/ (or bin/) folder that holds it.
    if (std::filesystem::exists(dir / "content" / "build.json")) return dir / "content";
    if (std::filesystem::exists(dir / "share" / "games" / "hauler" / "build.json"))
      return dir / "share" / "games" / "hauler";
  }
#if defined(HAULER_SOURCE_DIR) && defined(HAULER_BUILD_DIR)
  // The source tree compiled in serves only a binary still inside its build tree (one built
  // outside the sources); a copy elsewhere must not quietly play a tree it was not shipped with.
#ifdef __EMSCRIPTEN__
  // Under Node the program is node itself, found nowhere near the build: the build's tree serves.
  return std::filesystem::path(HAULER_SOURCE_DIR) / "content";
#endif
  if (Inside(exe, HAULER_BUILD_DIR)) return std::filesystem::path(HAULER_SOURCE_DIR) / "content";
#endif
  return {};
}

// Ends a build with a finished message. It does not derive from std::exception, so handlers must
// catch it separately.
struct Failure {
  std::string message;
};

using json = nlohmann::json;

template <size_t N>
bool OneOf(std::string_view key, const std::string_view (&names)[N]) {
  for (std::string_view n : names)
    if (key == n) return true;
  return false;
}

// A scene or prefab file; one over the JSON size limit is refused unread.
bool ReadText(const std::filesystem::path& p, const std::string& source, std::string& out,
              std::string& error) {
  return ReadTextBounded(p, source, out, error);
}

json ParseJson(const std::string& text, const std::string& file) {
  std::string error;
  auto j = ParseJsonBounded(text, file, error);
  if (!j) throw Failure{error};
  return std::move(*j);
}

// LoadPrefab hands out references to these documents, and they stay in use while nested prefabs
// are loaded. That works because an unordered_map keeps its elements in place when it grows, but
// clearing the cache in the middle of a build would leave them dangling.
std::unordered_map<std::string, json>& PrefabCache() {
  static std::unordered_map<std::string, json> cache;
  return cache;
}

// Builds the roots of one document. The object count, the open prefabs and the pending references
// span all roots given to the same builder, so call BuildObject for the roots first and
// ResolvePending once after the last.
class TreeBuilder {
 public:
  explicit TreeBuilder(std::string file) : rootFile_(file) {
    ctx_.file = std::move(file);
    // Prefabs that each hold copies of the next multiply without bound: both caps are settings.
    maxPrefabDepth_ = Settings::Get().GetInt("scene.maxPrefabDepth", 32);
    maxObjects_ = Settings::Get().GetInt("scene.maxObjects", 500000);
  }

  std::unique_ptr<GameObject> BuildObject(const json& j, const std::string& parentPath,
                                          GameObject* prefabRoot) {
    if (!j.is_object()) Fail(parentPath, std::string("expected an object, got ") + JsonTypeName(j));
    // Building recurses per level: a runaway nesting must be refused, not overflow the stack.
    if (depth_ >= kMaxDepth)
      Fail(parentPath, "objects nested deeper than " + std::to_string(kMaxDepth) + " levels");
    // Lowers the depth again on every way out, including a thrown Failure and the early return for
    // a prefab instance.
    struct Deeper {
      int& d;
      explicit Deeper(int& x) : d(++x) {}
      ~Deeper() { --d; }
    } deeper(depth_);
    // An instance is not counted here: the root of its prefab is counted when that is built.
    if (j.contains("prefab")) return BuildPrefabInstance(j, parentPath, prefabRoot);
    auto name = j.find("name");
    if (name == j.end() || !name->is_string())
      Fail(parentPath + "/?", "every object needs a \"name\" string");
    // Counts what is really built, not what is written: ten instances of a prefab with five plain
    // objects add 50.
    if (++objects_ > maxObjects_)
      Fail(parentPath, "builds more than " + std::to_string(maxObjects_) +
                           " objects (setting scene.maxObjects)" + Chain());
    auto g = std::make_unique<GameObject>(name->get<std::string>());
    std::string path = parentPath + "/" + g->name;
    // A key outside this list is an error, so a misspelt property is reported instead of ignored.
    // A new property has to be added here and to the code that reads it.
    static constexpr std::string_view kKeys[] = {"name",   "tag",        "layer",
                                                 "active", "position",   "rotation",
                                                 "scale",  "components", "children"};
    for (auto it = j.begin(); it != j.end(); ++it)
      if (!OneOf(it.key(), kKeys)) Fail(path, "unknown object property \"" + it.key() + "\"");
    ApplyObjectProperties(*g, j, path);
    if (auto c = j.find("components"); c != j.end()) AddComponents(*g, *c, path, prefabRoot);
    if (auto c = j.find("children"); c != j.end()) AddChildren(*g, *c, path, prefabRoot);
    return g;
  }

  void ResolvePending(const std::vector<std::unique_ptr<GameObject>>& roots) {
    // Roots by name, in scene order: a scene of many roots names them in many references.
    RootIndex index;
    // The keys are views into the roots' own name strings, so no root may be renamed or destroyed
    // while the index is in use.
    for (auto& r : roots) index[r->name].push_back(r.get());
    for (auto& p : ctx_.pending) {
      if (!p.apply) continue;  // replaced by an override
      GameObject* target = Resolve(p, index);
      auto where = [&p] {
        return p.file + ": " + (p.objectPath.empty() ? "/" : p.objectPath) +
               (p.field.empty() ? "" : ": field '" + p.field + "'");
      };
      if (!target) throw Failure{where() + ": path '" + p.path + "' names no object"};
      // A non-empty return is the reason the target was not accepted.
      std::string err = p.apply(target);
      if (!err.empty()) throw Failure{where() + ": " + err};
    }
  }

 private:
  // "; prefab chain: scene.json > a > b" while inside prefabs.
  std::string Chain() const {
    if (stack_.empty()) return "";
    std::string out = "; prefab chain: " + rootFile_;
    for (auto& s : stack_) out += " > " + s;
    return out;
  }

  // The prefix is the file being read at that moment, because BuildPrefabInstance switches
  // ctx_.file to the prefab's file while building its content.
  [[noreturn]] void Fail(const std::string& path, const std::string& reason) {
    throw Failure{ctx_.file + ": " + (path.empty() ? "/" : path) + ": " + reason};
  }

  using RootIndex = std::unordered_map<std::string_view, std::vector<GameObject*>>;

  // The first root of that name that holds the rest of the path.
  static GameObject* FromRoots(const RootIndex& roots, std::string_view rest) {
    // "Yard/Gate/Lamp" gives the head "Yard" and the tail "Gate/Lamp"; a path without a slash is
    // all head and leaves the tail empty. Root names may repeat, so a root that lacks the tail
    // does not end the search.
    size_t slash = rest.find('/');
    std::string_view head = rest.substr(0, slash);
    std::string_view tail = slash == std::string_view::npos ? "" : rest.substr(slash + 1);
    auto named = roots.find(head);
    if (named == roots.end()) return nullptr;
    for (GameObject* r : named->second)
      if (Transform* t = r->transform.Find(tail)) return t->gameObject();
    return nullptr;
  }

  // The start of the path picks the origin: "/A/B" begins at the scene roots even when written in
  // a prefab, "~/B" at the root of the prefab it was written in, and "A/B" at the object that
  // holds the reference. Outside a prefab "~/B" falls back to the scene roots. Null means not
  // found, which ResolvePending reports as an error.
  static GameObject* Resolve(const PendingRef& p, const RootIndex& roots) {
    const std::string& path = p.path;
    if (path.empty()) return nullptr;
    if (path[0] == '/') return FromRoots(roots, std::string_view(path).substr(1));
    if (path == "~" || path.rfind("~/", 0) == 0) {
      std::string_view rest = path.size() > 2 ? std::string_view(path).substr(2) : "";
      if (p.prefabRoot) {
        Transform* t = p.prefabRoot->transform.Find(rest);
        return t ? t->gameObject() : nullptr;
      }
      return FromRoots(roots, rest);
    }
    if (!p.self) return nullptr;
    Transform* t = p.self->transform.Find(path);
    return t ? t->gameObject() : nullptr;
  }

  // Serves plain objects, prefab instances and overrides alike. Absent properties are left
  // untouched, so an instance changes only what it mentions.
  void ApplyObjectProperties(GameObject& g, const json& j, const std::string& path) {
    ctx_.objectPath = path;
    // One pass over the keys finds the properties; they apply in a fixed order.
    enum { kTag, kLayer, kActive, kPosition, kRotation, kScale, kName, kCount };
    // Indexed by the enum above, so both must keep the same order. Other keys are passed over here
    // because the callers have already checked them against their own lists.
    static constexpr std::string_view kProps[kCount] = {"tag",      "layer", "active", "position",
                                                        "rotation", "scale", "name"};
    const json* found[kCount] = {};
    for (auto it = j.begin(); it != j.end(); ++it)
      for (int k = 0; k < kCount; ++k)
        if (std::string_view(it.key()) == kProps[k]) {
          found[k] = &it.value();
          break;
        }
    std::string prop;  // named in the message
    const json* v = nullptr;
    // Besides testing for the property, this sets `v` to its value and `prop` to its name, so the
    // handler at the end names the property asked for last.
    auto has = [&](int key) {
      prop = kProps[key];
      v = found[key];
      return v != nullptr;
    };
    try {
      if (has(kTag)) FieldCodec<std::string>::Read(*v, ctx_, g.tag);
      if (has(kLayer)) {
        FieldCodec<int>::Read(*v, ctx_, g.layer);
        if (g.layer < 0 || g.layer > 31) throw FieldError("layer must be 0..31");
      }
      if (has(kActive)) {
        bool a = true;
        FieldCodec<bool>::Read(*v, ctx_, a);
        g.SetActive(a);  // not in the world yet: no callbacks
      }
      Transform& t = g.transform;
      if (has(kPosition)) {
        Vec3 p = t.localPosition();
        FieldCodec<Vec3>::Read(*v, ctx_, p);
        t.SetLocalPosition(p);
      }
      if (has(kRotation)) {
        Quat q = t.localRotation();
        FieldCodec<Quat>::Read(*v, ctx_, q);
        t.SetLocalRotation(q);
      }
      if (has(kScale)) {
        Vec3 s = t.localScale();
        FieldCodec<Vec3>::Read(*v, ctx_, s);
        t.SetLocalScale(s);
      }
      if (has(kName) && !v->is_string()) throw FieldError("name must be a string");
    } catch (const FieldError& e) {
      Fail(path, prop + ": " + e.what());
    }
  }

  // `replaceFrom`: for an override, the first pending reference of the prefab instance.
  void SetFields(Component& c, const TypeInfo& type, const json& j, const std::string& path,
                 GameObject* prefabRoot, bool allowType, size_t replaceFrom = kNotOverride) {
    // Tells the field readers where they are. Resolve later starts a relative path at the `self`
    // recorded with the reference.
    ctx_.objectPath = path;
    ctx_.self = c.gameObject();
    ctx_.prefabRoot = prefabRoot;
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& key = it.key();
      // Only an entry in "components" carries its type as a key; in an override the type is part
      // of the override's name, so "type" is looked up like an ordinary field.
      if (allowType && key == "type") continue;
      ctx_.field = key;
      try {
        // Handled before the type's own fields, so a registered field named "enabled" would not be
        // reached from a file.
        if (key == "enabled") {
          bool on = true;
          FieldCodec<bool>::Read(it.value(), ctx_, on);
          c.SetEnabled(on);
          continue;
        }
        const FieldInfo* f = type.FindField(key);
        if (!f) throw FieldError("unknown field of " + type.name);
        // An override replaces the prefab's value: the references that value deferred must not
        // land afterwards (and a re-read list has freed the elements they point into).
        if (replaceFrom != kNotOverride)
          for (size_t i = replaceFrom; i < pendingOwner_.size(); ++i)
            if (pendingOwner_[i].component == &c && pendingOwner_[i].field == f)
              ctx_.pending[i].apply = nullptr;
        // Levels the two lists first, so that the resize after the read gives this component and
        // field only to the references the read added. With 4 pending before and 2 deferred by the
        // read, entries 4 and 5 get this owner.
        pendingOwner_.resize(ctx_.pending.size());
        f->read(c, it.value(), ctx_);
        pendingOwner_.resize(ctx_.pending.size(), {&c, f});
      } catch (const FieldError& e) {
        Fail(path, type.name + "." + key + ": " + e.what());
      }
    }
    ctx_.field.clear();
  }

  void AddComponents(GameObject& g, const json& list, const std::string& path,
                     GameObject* prefabRoot) {
    if (!list.is_array()) Fail(path, "\"components\" must be an array");
    for (auto& cj : list) {
      // An entry that is no object is treated like one without a type, so the single test below
      // covers both as well as a type that is not a string.
      auto typeField = cj.is_object() ? cj.find("type") : cj.end();
      if (typeField == cj.end() || !typeField->is_string())
        Fail(path, "every component needs a \"type\" string");
      const std::string& typeName = typeField->get_ref<const std::string&>();
      const TypeInfo* type = Registry::Get().Find(typeName);
      if (!type) Fail(path, "unknown component type \"" + typeName + "\"");
      // Attached before its fields are read, because SetFields asks the component for its object.
      Component* c = g.AttachComponent(Registry::Get().Create(*type));
      SetFields(*c, *type, cj, path, prefabRoot, true);
    }
  }

  void AddChildren(GameObject& g, const json& list, const std::string& path,
                   GameObject* prefabRoot) {
    if (!list.is_array()) Fail(path, "\"children\" must be an array");
    for (auto& ch : list) {
      // The child's whole subtree is built before it is linked, so during the build its place is
      // known only from the path string.
      SceneBuilder::AppendChild(g, BuildObject(ch, path, prefabRoot));
    }
  }

  // Builds the prefab's own tree, then lays the instance over it: name, properties, overrides,
  // added components, added children. Overrides come before the additions and so reach only what
  // the prefab itself holds. References written in the instance belong to the enclosing file,
  // hence the outer root.
  std::unique_ptr<GameObject> BuildPrefabInstance(const json& j, const std::string& parentPath,
                                                  GameObject* outerPrefabRoot) {
    if (!j["prefab"].is_string()) Fail(parentPath, "\"prefab\" must name a prefab file");
    std::string name = j["prefab"].get<std::string>();
    // Two dots are refused anywhere, so "a..b" fails too. Subfolders are allowed: "props/crate" is
    // read from prefabs/props/crate.json.
    if (name.find("..") != std::string::npos || name.empty() || name[0] == '/')
      Fail(parentPath, "prefab name \"" + name + "\" must be a path inside content/prefabs");
    // The stack holds the prefabs still being built, so an indirect loop such as a > b > a is
    // caught, while two siblings may use the same prefab.
    for (auto& s : stack_)
      if (s == name) Fail(parentPath, "prefab \"" + name + "\" includes itself");
    // With the default of 32, the 32nd nested prefab is still built and the 33rd is refused.
    if (int(stack_.size()) >= maxPrefabDepth_)
      Fail(parentPath, "prefab \"" + name + "\" nests deeper than " +
                           std::to_string(maxPrefabDepth_) +
                           " prefabs (setting scene.maxPrefabDepth)" + Chain());
    const json& pj = LoadPrefab(name, parentPath);

    stack_.push_back(name);
    // Pending references from this index on come from inside the prefab. The mark serves twice: to
    // bind them to its root, and to find those an override replaces.
    size_t firstPending = ctx_.pending.size();
    // A throw skips the restoring below and leaves the stack as it is, so a builder that has
    // failed must not be used again.
    std::string outerFile = ctx_.file;
    ctx_.file = "prefabs/" + name + ".json";
    std::unique_ptr<GameObject> root;
    // A prefab file may itself be an instance of another prefab. Its root is then the inner
    // prefab's root with this file's changes applied, with no extra object around it.
    if (pj.contains("prefab")) {
      root = BuildPrefabInstance(pj, parentPath, nullptr);
    } else {
      root = BuildObject(pj, parentPath, nullptr);
    }
    // References written inside the prefab resolve against its own root.
    RebindPrefabRoot(root.get(), firstPending);
    ctx_.file = outerFile;
    stack_.pop_back();

    // The new name is in place before ResolvePending indexes the roots, so a "/" path to a renamed
    // root instance has to use the new name.
    if (j.contains("name")) {
      if (!j["name"].is_string()) Fail(parentPath, "name must be a string");
      root->name = j["name"].get<std::string>();
    }
    std::string path = parentPath + "/" + root->name;
    static constexpr std::string_view kKeys[] = {"prefab",    "name",       "tag",      "layer",
                                                 "active",    "position",   "rotation", "scale",
                                                 "overrides", "components", "children"};
    for (auto it = j.begin(); it != j.end(); ++it)
      if (!OneOf(it.key(), kKeys))
        Fail(path, "unknown prefab instance property \"" + it.key() + "\"");
    ApplyObjectProperties(*root, j, path);
    if (j.contains("overrides"))
      ApplyOverrides(*root, j["overrides"], path, outerPrefabRoot, firstPending);
    if (j.contains("components")) AddComponents(*root, j["components"], path, outerPrefabRoot);
    if (j.contains("children")) AddChildren(*root, j["children"], path, outerPrefabRoot);
    return root;
  }

  // Pending references made while building a prefab carry a null root; give them this one.
  void RebindPrefabRoot(GameObject* root, size_t first) {
    // References that an inner prefab has already bound keep their root. Those written in the
    // scene itself are never bound, and the null tells Resolve to use the scene roots.
    for (size_t i = first; i < ctx_.pending.size(); ++i)
      if (!ctx_.pending[i].prefabRoot) ctx_.pending[i].prefabRoot = root;
  }

  void ApplyOverrides(GameObject& root, const json& o, const std::string& path,
                      GameObject* outerPrefabRoot, size_t firstPending) {
    if (!o.is_object()) Fail(path, "\"overrides\" must be an object");
    // nlohmann::json keeps object keys sorted, so overrides apply in key order and not in the
    // order of the file.
    for (auto it = o.begin(); it != o.end(); ++it) {
      std::string target, typeName;
      SplitComponentRef(it.key(), target, typeName);
      Transform* t = root.transform.Find(target);
      if (!t) Fail(path, "override \"" + it.key() + "\": no object '" + target + "' in the prefab");
      GameObject& g = *t->gameObject();
      // With the instance at "/Yard/Truck" and the target "Cab/Door", messages name
      // "/Yard/Truck/Cab/Door". An empty target means the instance's root.
      std::string objPath = path + (target.empty() ? "" : "/" + target);
      if (!it.value().is_object()) Fail(objPath, "override \"" + it.key() + "\" must be an object");
      // Without a component type the override addresses the object's own properties. "name" is not
      // accepted here; only the root can be renamed, by the instance itself.
      if (typeName.empty()) {
        for (auto k = it.value().begin(); k != it.value().end(); ++k) {
          const std::string& key = k.key();
          if (key != "active" && key != "tag" && key != "layer" && key != "position" &&
              key != "rotation" && key != "scale")
            Fail(objPath, "unknown object property \"" + key + "\" in override");
        }
        ApplyObjectProperties(g, it.value(), objPath);
        continue;
      }
      Component* c = g.GetComponentByTypeName(typeName);
      if (!c) Fail(objPath, "override \"" + it.key() + "\": the object has no " + typeName);
      // Passing firstPending marks this as an override, so SetFields drops references the prefab's
      // value had deferred for the same field.
      SetFields(*c, *c->typeInfo(), it.value(), objPath, outerPrefabRoot, false, firstPending);
    }
  }

  // Parses a prefab on first use and keeps the document. A failure throws before anything is
  // stored, so the next request reads the file again.
  const json& LoadPrefab(const std::string& name, const std::string& parentPath) {
    auto& cache = PrefabCache();
    auto found = cache.find(name);
    if (found != cache.end()) return found->second;
    std::string text, error;
    auto file = ContentDir() / "prefabs" / (name + ".json");
    if (!std::filesystem::exists(file))
      Fail(parentPath, "prefab \"" + name + "\" not found at " + file.string());
    if (!ReadText(file, "prefabs/" + name + ".json", text, error)) throw Failure{error};
    json pj = ParseJson(text, "prefabs/" + name + ".json");
    return cache.emplace(name, std::move(pj)).first->second;
  }

  static constexpr int kMaxDepth = 256;
  int depth_ = 0;
  std::string rootFile_;
  int maxPrefabDepth_ = 32;
  int maxObjects_ = 500000;
  int objects_ = 0;
  LoadContext ctx_;
  std::vector<std::string> stack_;
  // Which component field made each pending reference, so an override can drop the old ones.
  struct PendingOwner {
    const Component* component = nullptr;
    const FieldInfo* field = nullptr;
  };
  // Matches ctx_.pending by index. Dropped references are therefore blanked, not erased: erasing
  // would shift the entries behind them and spoil the firstPending marks of prefabs still being
  // built.
  std::vector<PendingOwner> pendingOwner_;
  static constexpr size_t kNotOverride = size_t(-1);
};

// The root list of a scene document, checked.
const json& SceneObjects(const json& j, const std::string& file) {
  // Checks the shape of the document only; the objects are checked as they are built. The result
  // is a reference into `j`, which must outlive it.
  if (!j.is_object()) throw Failure{file + ": a scene file must be an object with \"objects\""};
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.key() != "objects" && it.key() != "name")
      throw Failure{file + ": unknown scene property \"" + it.key() + "\""};
  if (!j.contains("objects") || !j["objects"].is_array())
    throw Failure{file + ": \"objects\" must be an array of objects"};
  return j["objects"];
}

SceneBuild BuildTree(const json& j, const std::string& file, bool singleObject) {
  SceneBuild out;
  TreeBuilder b(file);
  // Here the document is the object itself, without the "objects" list of a scene.
  if (singleObject) {
    out.roots.push_back(b.BuildObject(j, "", nullptr));
  } else {
    for (auto& o : SceneObjects(j, file)) out.roots.push_back(b.BuildObject(o, "", nullptr));
  }
  b.ResolvePending(out.roots);
  return out;
}

// A scene document of our own: each root's part of it is freed once built, so its memory is
// reused for the objects that follow instead of all handed back at the end.
SceneBuild BuildScene(json doc, const std::string& file) {
  SceneBuild out;
  TreeBuilder b(file);
  // Has to come before doc["objects"]: on a document that is not const, that operator adds a
  // missing key instead of reporting it.
  SceneObjects(doc, file);  // checked
  for (auto& o : doc["objects"]) {
    out.roots.push_back(b.BuildObject(o, "", nullptr));
    // Replaces the entry with null instead of erasing it, so the array keeps its length and the
    // loop stays valid.
    o = json();
  }
  b.ResolvePending(out.roots);
  return out;
}

// Objects written in a document (a prefab instance counts as one plus what it appends): the
// measure of work a background load reports its progress by.
int CountObjects(const json& j) {
  // Something that is no object still weighs 1; building it will report the error. An object with
  // two children, one of which has a child, weighs 4.
  if (!j.is_object()) return 1;
  int n = 1;
  if (auto c = j.find("children"); c != j.end() && c->is_array())
    for (auto& child : *c) n += CountObjects(child);
  return n;
}
}  // namespace

struct SceneBuildJob::Impl {
  std::filesystem::path path;
  std::string file;
  json doc;
  std::unique_ptr<TreeBuilder> builder;
  std::vector<int> weights;  // per root
  // Index of the next root to build. The roots before it are already in `result`, with their
  // references still unresolved.
  size_t next = 0;
  int done = 0, total = 0;
  bool parsed = false, finished = false;
  SceneBuild result;
};

// Only stores the path; the file is first touched by Step.
SceneBuildJob::SceneBuildJob(std::filesystem::path path) : impl_(std::make_unique<Impl>()) {
  impl_->path = std::move(path);
  impl_->file = impl_->path.filename().string();
}
// Defined here because destroying the unique_ptr needs the complete Impl.
SceneBuildJob::~SceneBuildJob() = default;

// Does one phase per call: first reading and parsing, then roots as the budget allows, and in a
// last call of its own the references. True means finished, also after a failure, so the caller
// has to look at the error in the result.
bool SceneBuildJob::Step(int objectBudget) {
  Impl& s = *impl_;
  if (s.finished) return true;
  try {
    if (!s.parsed) {
      // First step: read and parse; the object count is known from here on.
      std::string text, error;
      if (!ReadText(s.path, s.file, text, error)) throw Failure{error};
      s.doc = ParseJson(text, s.file);
      const json& objects = SceneObjects(s.doc, s.file);
      for (auto& o : objects) s.weights.push_back(CountObjects(o));
      // One unit for parsing and one for resolving, besides the objects. Roots weighing 3 and 5
      // make a total of 10: done is 1 after parsing, 4 and 9 after the roots, and 10 at the end.
      s.total = 2;
      for (int w : s.weights) s.total += w;
      s.done = 1;
      s.parsed = true;
      s.builder = std::make_unique<TreeBuilder>(s.file);
      return false;
    }
    const json& objects = s.doc["objects"];
    if (s.next < objects.size()) {
      // Whole roots, at least one a step, until the budget is spent.
      int spent = 0;
      // With a budget of 10 and weights 4, 5 and 3, the first two are built and the third waits,
      // as 12 would exceed it. A root weighing 50 is still built when it comes first in a step;
      // otherwise the job would never get past it.
      while (s.next < objects.size() && (spent == 0 || spent + s.weights[s.next] <= objectBudget)) {
        s.result.roots.push_back(s.builder->BuildObject(objects[s.next], "", nullptr));
        spent += s.weights[s.next];
        s.done += s.weights[s.next];
        ++s.next;
      }
      return false;
    }
    s.builder->ResolvePending(s.result.roots);
    s.done = s.total;
  } catch (const Failure& f) {
    // Drops the roots already built, so a failed job yields an error and no partial scene.
    s.result.roots.clear();
    s.result.error = f.message;
  } catch (const std::exception& e) {
    s.result.roots.clear();
    s.result.error = s.file + ": " + e.what();
  }
  s.finished = true;
  s.doc = json();
  return true;
}

// Stays 0 until the file is parsed and does not reach 1 when the job fails, so test finished() for
// the end.
float SceneBuildJob::progress() const {
  return impl_->total > 0 ? float(impl_->done) / float(impl_->total) : 0.0f;
}
bool SceneBuildJob::finished() const {
  return impl_->finished;
}
// Complete only once finished() is true; the reference is mutable, so the caller can move the
// roots out.
SceneBuild& SceneBuildJob::result() {
  return impl_->result;
}

const std::filesystem::path& ContentDir() {
  // When the search finds nothing the path stays empty, and the next call searches again.
  if (g_contentDir.empty()) g_contentDir = FindContentDir();
  return g_contentDir;
}

void SetContentDir(std::filesystem::path dir) {
  g_contentDir = std::move(dir);
  PrefabCache().clear();
}

SceneBuild SceneBuilder::FromText(const std::string& text, const std::string& file) {
  try {
    return BuildScene(ParseJson(text, file), file);
  } catch (const Failure& f) {
    SceneBuild out;
    out.error = f.message;
    return out;
  } catch (const std::exception& e) {
    // Errors from the JSON library or the standard library do not name the file, so it is put in
    // front here.
    SceneBuild out;
    out.error = file + ": " + e.what();
    return out;
  }
}

SceneBuild SceneBuilder::FromFile(const std::filesystem::path& path) {
  std::string text, error;
  if (!ReadText(path, path.string(), text, error)) {
    SceneBuild out;
    out.error = error;
    return out;
  }
  return FromText(text, path.filename().string());
}

SceneBuild SceneBuilder::Prefab(const std::string& name) {
  // Wraps the name in a one-line instance, so a prefab made at run time passes the same checks and
  // limits as one placed in a scene.
  json j = {{"prefab", name}};
  try {
    return BuildTree(j, "instantiate " + name, true);
  } catch (const Failure& f) {
    SceneBuild out;
    out.error = f.message;
    return out;
  }
}

void SceneBuilder::ClearCache() {
  PrefabCache().clear();
}

namespace {
// A reset engine reads prefabs afresh: tests write new ones between runs.
[[maybe_unused]] const bool kHooked = [] {
  // Registered during static initialization; the constant exists only so that its initializer
  // runs.
  Engine::Get().hooks.reset.push_back([] { SceneBuilder::ClearCache(); });
  return true;
}();
}  // namespace

// The child must not be null or already have a parent. Its transform was built without one, so it
// is marked stale after the link is set. The move comes last because it empties `child`.
void SceneBuilder::AppendChild(GameObject& parent, std::unique_ptr<GameObject> child) {
  child->parent_ = &parent;
  child->transform.MarkStale();
  parent.children_.push_back(std::move(child));
}

}  // namespace engine
