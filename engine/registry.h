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
};

struct OpInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  std::function<void(Component&, const OpArg&)> call;
};

struct TypeInfo {
  std::string name;
  std::type_index type = typeid(void);
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldInfo> fields;
  std::vector<OpInfo> ops;

  const FieldInfo* FindField(std::string_view n) const;
  const OpInfo* FindOp(std::string_view n) const;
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
    info_.fields.push_back(
        {std::move(name), [member](Component& c, const nlohmann::json& j, LoadContext& ctx) {
           FieldCodec<M>::Read(j, ctx, static_cast<T&>(c).*member);
         }});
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
    TypeBuilder<T> b(info);
    fill(b);
  }
};

// Calls a registered operation on a component by name; logs and returns false when it cannot.
bool CallOperation(Component& target, std::string_view operation, const OpArg& arg = {});

}  // namespace engine

#define HAULER_COMPONENT(T)                                                      \
  static void HaulerRegister_##T(::engine::TypeBuilder<T>& t);                   \
  [[maybe_unused]] static const ::engine::RegisterType<T> hauler_registered_##T( \
      #T, &HaulerRegister_##T);                                                  \
  static void HaulerRegister_##T([[maybe_unused]] ::engine::TypeBuilder<T>& t)
