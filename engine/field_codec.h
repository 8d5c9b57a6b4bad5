#pragma once
// Reading component fields from scene data. A codec converts one JSON value into a field's type
// or throws FieldError with the reason; references are recorded and resolved once the whole
// object tree is built.
#include <algorithm>
#include <functional>
#include <initializer_list>
#include <map>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/game_object.h"
#include "engine/math.h"
#include "engine/object.h"

namespace engine {

struct FieldError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A reference to resolve after the tree is built: `apply` receives the object the path names and
// returns an error text, empty on success.
struct PendingRef {
  std::string file;
  std::string path;
  std::string objectPath;  // of the object whose field holds the reference, for messages
  std::string field;
  GameObject* self = nullptr;
  GameObject* prefabRoot = nullptr;
  std::function<std::string(GameObject*)> apply;
};

struct LoadContext {
  std::string file;
  std::string objectPath;
  std::string field;
  GameObject* self = nullptr;
  GameObject* prefabRoot = nullptr;
  std::vector<PendingRef> pending;

  void Defer(std::string path, std::function<std::string(GameObject*)> apply) {
    pending.push_back(
        {file, std::move(path), objectPath, field, self, prefabRoot, std::move(apply)});
  }
};

const char* JsonTypeName(const nlohmann::json& j);
[[noreturn]] void ThrowExpected(const char* what, const nlohmann::json& got);

// Plain records (objective lists, level data) register their fields like components do.
template <class S>
struct StructFields {
  using Reader = std::function<void(S&, const nlohmann::json&, LoadContext&)>;
  static std::vector<std::pair<std::string, Reader>>& Get() {
    static std::vector<std::pair<std::string, Reader>> fields;
    return fields;
  }
  static inline const char* name = "record";
};

template <class T, class = void>
struct FieldCodec {
  static void Read(const nlohmann::json& j, LoadContext& ctx, T& out) {
    if constexpr (std::is_enum_v<T>) {
      if (!j.is_number_integer()) ThrowExpected("an integer (enum value)", j);
      out = static_cast<T>(j.get<int>());
    } else {
      auto& fields = StructFields<T>::Get();
      if (fields.empty()) throw FieldError("this field type cannot be set from scene data");
      if (!j.is_object()) ThrowExpected("an object", j);
      for (auto it = j.begin(); it != j.end(); ++it) {
        bool found = false;
        for (auto& [name, read] : fields)
          if (name == it.key()) {
            found = true;
            std::string outer = ctx.field;
            ctx.field = outer + "." + name;
            read(out, it.value(), ctx);
            ctx.field = outer;
          }
        if (!found)
          throw FieldError("unknown field '" + it.key() + "' of " + StructFields<T>::name);
      }
    }
  }
};

template <>
struct FieldCodec<int> {
  static void Read(const nlohmann::json& j, LoadContext&, int& out);
};
template <>
struct FieldCodec<float> {
  static void Read(const nlohmann::json& j, LoadContext&, float& out);
};
template <>
struct FieldCodec<bool> {
  static void Read(const nlohmann::json& j, LoadContext&, bool& out);
};
template <>
struct FieldCodec<std::string> {
  static void Read(const nlohmann::json& j, LoadContext&, std::string& out);
};
template <>
struct FieldCodec<Vec2> {
  static void Read(const nlohmann::json& j, LoadContext&, Vec2& out);
};
template <>
struct FieldCodec<Vec3> {
  static void Read(const nlohmann::json& j, LoadContext&, Vec3& out);
};
// Rotations are written as Euler angles in degrees.
template <>
struct FieldCodec<Quat> {
  static void Read(const nlohmann::json& j, LoadContext&, Quat& out);
};
// [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldCodec<Color> {
  static void Read(const nlohmann::json& j, LoadContext&, Color& out);
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static void Read(const nlohmann::json& j, LoadContext& ctx, std::vector<T>& out) {
    if (!j.is_array()) ThrowExpected("an array", j);
    out.clear();
    out.resize(j.size());  // sized once: pending references point into the elements
    std::string outer = ctx.field;
    for (size_t i = 0; i < j.size(); ++i) {
      ctx.field = outer + "[" + std::to_string(i) + "]";
      FieldCodec<T>::Read(j[i], ctx, out[i]);
    }
    ctx.field = outer;
  }
};

template <class T>
struct FieldCodec<std::map<std::string, T>> {
  static void Read(const nlohmann::json& j, LoadContext& ctx, std::map<std::string, T>& out) {
    if (!j.is_object()) ThrowExpected("an object of name: value", j);
    out.clear();
    std::string outer = ctx.field;
    for (auto it = j.begin(); it != j.end(); ++it) {
      ctx.field = outer + "." + it.key();
      FieldCodec<T>::Read(it.value(), ctx, out[it.key()]);
    }
    ctx.field = outer;
  }
};

// Splits "path#Type" into the object path and the component type name (may be empty).
void SplitComponentRef(const std::string& text, std::string& path, std::string& type);
Component* FindComponentNamed(GameObject* g, const std::string& typeName);

// Object references: a path ("/Root/Child", "~/InPrefab", "Child", "..") or null.
template <>
struct FieldCodec<Ref<GameObject>> {
  static void Read(const nlohmann::json& j, LoadContext& ctx, Ref<GameObject>& out);
};

// Component references: "path#Type", or a path whose object carries a component of the type.
template <class T>
struct FieldCodec<Ref<T>, std::enable_if_t<!std::is_same_v<T, GameObject>>> {
  static void Read(const nlohmann::json& j, LoadContext& ctx, Ref<T>& out) {
    out.reset();
    if (j.is_null()) return;
    if (!j.is_string()) ThrowExpected("a component reference (\"path#Type\") or null", j);
    std::string path, type;
    SplitComponentRef(j.get<std::string>(), path, type);
    Ref<T>* target = &out;
    ctx.Defer(path, [target, type](GameObject* g) -> std::string {
      T* found = nullptr;
      if (!type.empty()) {
        Component* c = FindComponentNamed(g, type);
        if (!c) return "object '" + g->name + "' has no component " + type;
        found = dynamic_cast<T*>(c);
        if (!found) return "component " + type + " is not of the field's type";
      } else {
        found = g->GetComponent<T>();
        if (!found) return "object '" + g->name + "' has no component of the field's type";
      }
      *target = Ref<T>(found);
      return {};
    });
  }
};

// For readers of hand-written sections (assets, themes, songs): reads `key` into `out` when the
// object has it, the key named in any error.
template <class T>
void ReadKey(const nlohmann::json& j, const char* key, LoadContext& ctx, T& out) {
  if (!j.contains(key)) return;
  ctx.field = key;
  FieldCodec<T>::Read(j[key], ctx, out);
}

// Refuses a value that is not an object or that has a key outside `keys`: a misspelt property
// would otherwise be dropped without a word.
inline void CheckKeys(const nlohmann::json& j, std::initializer_list<const char*> keys,
                      const std::string& what) {
  if (!j.is_object()) throw FieldError(what + ": expected an object");
  for (auto it = j.begin(); it != j.end(); ++it)
    if (std::find_if(keys.begin(), keys.end(), [&](const char* k) { return it.key() == k; }) ==
        keys.end())
      throw FieldError(what + ": unknown property \"" + it.key() + "\"");
}

}  // namespace engine

// Registers the fields of a plain record type:  HAULER_RECORD(Objective) { r.Field(...); }
namespace engine {
template <class S>
class RecordBuilder {
 public:
  template <class M>
  RecordBuilder& Field(std::string name, M S::*member) {
    StructFields<S>::Get().push_back(
        {std::move(name), [member](S& s, const nlohmann::json& j, LoadContext& ctx) {
           FieldCodec<M>::Read(j, ctx, s.*member);
         }});
    return *this;
  }
};
template <class S>
struct RegisterRecord {
  RegisterRecord(const char* name, void (*fill)(RecordBuilder<S>&)) {
    StructFields<S>::name = name;
    RecordBuilder<S> b;
    fill(b);
  }
};
}  // namespace engine

#define HAULER_RECORD(S)                                                                          \
  static void HaulerRecord_##S(::engine::RecordBuilder<S>& r);                                    \
  [[maybe_unused]] static const ::engine::RegisterRecord<S> hauler_record_##S(#S,                 \
                                                                              &HaulerRecord_##S); \
  static void HaulerRecord_##S([[maybe_unused]] ::engine::RecordBuilder<S>& r)
