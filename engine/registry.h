#pragma once
// The component registry: every component type registers its name, the fields scene files may
// set, and the operations that buttons, sliders, delayed calls and scripts may name.
//
//   HAULER_COMPONENT(SoundManager) {
//     t.Field("resource", &SoundManager::resource)
//      .Field("isDeletePrefs", &SoundManager::isDeletePrefs)
//      .Op("PlayAudio", &SoundManager::PlayAudio);
//   }
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/component.h"
#include "engine/field_codec.h"

namespace engine {

// The optional argument of a bound operation.
using OpArg = std::variant<std::monostate, int, float, std::string, GameObjectRef>;
enum class ArgKind { None, Int, Float, String, Object, Bool };
const char* ArgKindName(ArgKind k);

struct FieldInfo {
  std::string name;
  std::function<void(Component&, const nlohmann::json&, LoadContext&)> read;
  // Reads the current value back as text (scripts and tests check it); empty when not printable.
  std::function<std::string(const Component&)> print;
};

// Text form of printable field values: numbers, bools, strings, vectors, references (object name).
std::string ValueText(int v);
std::string ValueText(float v);
std::string ValueText(bool v);
std::string ValueText(const std::string& v);
std::string ValueText(Vec2 v);
std::string ValueText(Vec3 v);
std::string ValueText(Color v);
template <class T>
std::string ValueText(const Ref<T>& r) {
  if (!r) return "null";
  if constexpr (std::is_same_v<T, GameObject>)
    return r->name;
  else
    return r->gameObject()->name;
}
template <class T>
requires requires(const T& t) {
  ValueText(t);
}
std::string ValueText(const std::vector<T>& v) {
  std::string out = "[";
  for (size_t i = 0; i < v.size(); ++i) out += (i ? ", " : "") + ValueText(v[i]);
  return out + "]";
}
template <class M>
    struct IsPrintable : std::bool_constant < requires(const M& m) {
  ValueText(m);
} > {};

struct OpInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  std::function<void(Component&, const OpArg&)> call;
};

enum FramePass : unsigned { kFixedUpdatePass = 1, kUpdatePass = 2, kLateUpdatePass = 4 };
inline constexpr unsigned kAllFramePasses = 7;

// Which of FixedUpdate, Update and LateUpdate T declares itself (or through a base between it and
// Component). One it hides from us counts as declared.
template <class T>
constexpr unsigned FramePassesOf() {
  using Empty = void (Component::*)();
  unsigned m = 0;
  if constexpr (requires { &T::FixedUpdate; }) {
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), Empty>) m |= kFixedUpdatePass;
  } else {
    m |= kFixedUpdatePass;
  }
  if constexpr (requires { &T::Update; }) {
    if constexpr (!std::is_same_v<decltype(&T::Update), Empty>) m |= kUpdatePass;
  } else {
    m |= kUpdatePass;
  }
  if constexpr (requires { &T::LateUpdate; }) {
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), Empty>) m |= kLateUpdatePass;
  } else {
    m |= kLateUpdatePass;
  }
  return m;
}

// Whether T declares any trigger or collision callback (one it hides from us counts as declared);
// reports skip the types that declare none.
#define HAULER_DECLARES_(member, Empty)                                       \
  [] {                                                                        \
    if constexpr (requires { &T::member; })                                   \
      return !std::is_same_v<decltype(&T::member), void(Component::*) Empty>; \
    else                                                                      \
      return true;                                                            \
  }()
template <class T>
constexpr bool ReceivesContactsOf() {
  return HAULER_DECLARES_(OnTriggerEnter, (Collider&)) ||
         HAULER_DECLARES_(OnTriggerStay, (Collider&)) ||
         HAULER_DECLARES_(OnTriggerExit, (Collider&)) ||
         HAULER_DECLARES_(OnCollisionEnter, (const Collision&)) ||
         HAULER_DECLARES_(OnCollisionStay, (const Collision&)) ||
         HAULER_DECLARES_(OnCollisionExit, (const Collision&));
}
#undef HAULER_DECLARES_

struct TypeInfo {
  std::string name;
  std::type_index type = typeid(void);
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldInfo> fields;
  std::vector<OpInfo> ops;
  std::vector<FieldInfo> probes;
  // The per-frame callbacks the type overrides (FramePass bits); the frame loop calls no others.
  unsigned framePasses = kAllFramePasses;
  bool receivesContacts = true;  // declares a trigger or collision callback

  const FieldInfo* FindField(std::string_view n) const;
  const OpInfo* FindOp(std::string_view n) const;
  // A field or probe that can be read back as text.
  const FieldInfo* FindReadable(std::string_view n) const;
};

class Registry {
 public:
  static Registry& Get();
  TypeInfo& Add(std::string name, std::type_index type);
  const TypeInfo* Find(std::string_view name) const;
  const TypeInfo* Find(std::type_index type) const;
  std::vector<const TypeInfo*> All() const;
  // Creates a component of a registered type with its type info attached.
  std::unique_ptr<Component> Create(const TypeInfo& type) const;

 private:
  std::unordered_map<std::string, std::unique_ptr<TypeInfo>> byName_;
  std::unordered_map<std::type_index, TypeInfo*> byType_;
  std::vector<std::unique_ptr<TypeInfo>> nameClashes_;  // later types that reused a taken name
};

// Converts a bound argument to what an operation takes; nullopt when it cannot.
template <class A>
std::optional<A> ConvertArg(const OpArg& arg);

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  template <class M, class C, class = std::enable_if_t<std::is_base_of_v<C, T>>>
  TypeBuilder& Field(std::string name, M C::*member) {
    FieldInfo f;
    f.name = std::move(name);
    f.read = [member](Component& c, const nlohmann::json& j, LoadContext& ctx) {
      FieldCodec<M>::Read(j, ctx, static_cast<T&>(c).*member);
    };
    if constexpr (IsPrintable<M>::value)
      f.print = [member](const Component& c) {
        return ValueText(static_cast<const T&>(c).*member);
      };
    info_.fields.push_back(std::move(f));
    return *this;
  }
  // A read-only value for scripts and tests (e.g. a computed speed).
  template <class F>
  TypeBuilder& Probe(std::string name, F fn) {
    FieldInfo f;
    f.name = std::move(name);
    f.print = [fn](const Component& c) { return ValueText(fn(static_cast<const T&>(c))); };
    info_.probes.push_back(std::move(f));
    return *this;
  }

  // A class-wide operation: buttons and scripts name it on any component of the type.
  TypeBuilder& Op(std::string name, void (*fn)()) {
    info_.ops.push_back({std::move(name), ArgKind::None, [fn](Component&, const OpArg&) { fn(); }});
    return *this;
  }
  TypeBuilder& Op(std::string name, void (T::*fn)()) {
    info_.ops.push_back({std::move(name), ArgKind::None,
                         [fn](Component& c, const OpArg&) { (static_cast<T&>(c).*fn)(); }});
    return *this;
  }
  template <class A>
  TypeBuilder& Op(std::string name, void (T::*fn)(A)) {
    using Arg = std::decay_t<A>;
    info_.ops.push_back({std::move(name), KindOf<Arg>(), [fn](Component& c, const OpArg& a) {
                           if (auto v = ConvertArg<Arg>(a)) (static_cast<T&>(c).*fn)(*v);
                         }});
    return *this;
  }

 private:
  template <class Arg>
  static constexpr ArgKind KindOf() {
    if constexpr (std::is_same_v<Arg, int>)
      return ArgKind::Int;
    else if constexpr (std::is_same_v<Arg, bool>)
      return ArgKind::Bool;
    else if constexpr (std::is_same_v<Arg, float>)
      return ArgKind::Float;
    else if constexpr (std::is_same_v<Arg, std::string>)
      return ArgKind::String;
    else if constexpr (std::is_same_v<Arg, GameObject*>)
      return ArgKind::Object;
    else
      static_assert(sizeof(Arg) == 0,
                    "operation argument must be int, bool, float, string or GameObject*");
  }
  TypeInfo& info_;
};

template <class T>
struct RegisterType {
  explicit RegisterType(const char* name, void (*fill)(TypeBuilder<T>&)) {
    TypeInfo& info = Registry::Get().Add(name, typeid(T));
    info.create = [] { return std::unique_ptr<Component>(new T()); };
    info.framePasses = FramePassesOf<T>();
    info.receivesContacts = ReceivesContactsOf<T>();
    TypeBuilder<T> b(info);
    fill(b);
  }
};

// Empty when `arg` suits an operation taking `kind`, else why not ("takes an int, not the float
// 2.9"). Strict (scripts): the argument's own type, where an int also serves a float. Otherwise
// (scene bindings) no argument gives the default, an operation without one ignores what it is
// given, and a whole float serves an int.
std::string ArgMismatch(ArgKind kind, const OpArg& arg, bool strict);

// Calls a registered operation on a component by name; logs and returns false when it cannot
// (no such operation, an argument of the wrong type).
bool CallOperation(Component& target, std::string_view operation, const OpArg& arg = {});

}  // namespace engine

#define HAULER_COMPONENT(T)                                                      \
  static void HaulerRegister_##T(::engine::TypeBuilder<T>& t);                   \
  [[maybe_unused]] static const ::engine::RegisterType<T> hauler_registered_##T( \
      #T, &HaulerRegister_##T);                                                  \
  static void HaulerRegister_##T([[maybe_unused]] ::engine::TypeBuilder<T>& t)
