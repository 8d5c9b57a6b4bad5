/*
 * Keeps a record per component class, reachable by name and by C++ type, and uses it to look up
 * fields, create components and call operations by name. Classes register through Add, and the
 * Find methods and Create work from the records afterwards. CallOperation looks up the operation,
 * has ArgMismatch judge the argument, then runs it. The ConvertArg specialisations turn a loosely
 * typed argument into a C++ value.
 */
#include "engine/registry.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "engine/log.h"

namespace engine {

// The article is part of the text because ArgMismatch puts it straight after "takes".
const char* ArgKindName(ArgKind k) {
  switch (k) {
    case ArgKind::None:
      return "no argument";
    case ArgKind::Int:
      return "an int";
    case ArgKind::Float:
      return "a float";
    case ArgKind::String:
      return "a string";
    case ArgKind::Object:
      return "an object";
    case ArgKind::Bool:
      return "a bool";
  }
  return "?";
}

namespace {
std::string ArgText(const OpArg& a) {
  if (auto* i = std::get_if<int>(&a)) return "the int " + std::to_string(*i);
  if (auto* f = std::get_if<float>(&a)) return "the float " + ValueText(*f);
  if (auto* s = std::get_if<std::string>(&a)) return "the string \"" + *s + "\"";
  if (std::holds_alternative<GameObjectRef>(a)) return "an object";
  return "no argument";
}
}  // namespace

// Returns an empty string when the argument fits, otherwise the tail of a message, such as "takes
// a bool (0 or 1), not the int 2". With strict off, a missing argument fits every kind, an
// operation without an argument accepts any value, and a whole float serves as an int.
std::string ArgMismatch(ArgKind kind, const OpArg& a, bool strict) {
  bool none = std::holds_alternative<std::monostate>(a);
  bool fits = false;
  switch (kind) {
    case ArgKind::None:
      // A slider's value goes to every operation it names; one without an argument ignores it.
      fits = none || !strict;
      break;
    case ArgKind::Int:
      // In the loose case below, 2.0 fits and 2.5 does not. NaN fails because it never equals
      // itself, and the bound keeps the value inside int's range.
      fits = std::holds_alternative<int>(a);
      // A slider hands its value over as a float; a whole one serves an int operation.
      if (auto* f = std::get_if<float>(&a); f && !strict)
        fits = std::trunc(*f) == *f && std::fabs(*f) < 2147483520.0f;
      break;
    case ArgKind::Float:
      fits = std::holds_alternative<float>(a) || std::holds_alternative<int>(a);
      break;
    case ArgKind::Bool:
      // A bool travels as an int, so a float is refused here even when strict is off.
      if (auto* i = std::get_if<int>(&a)) fits = *i == 0 || *i == 1;
      break;
    case ArgKind::String:
      fits = std::holds_alternative<std::string>(a);
      break;
    case ArgKind::Object:
      fits = std::holds_alternative<GameObjectRef>(a);
      break;
  }
  // Bindings without an argument give an operation its type's default, as the editor does.
  if (fits || (none && !strict)) return "";
  return std::string("takes ") + ArgKindName(kind) + (kind == ArgKind::Bool ? " (0 or 1)" : "") +
         ", not " + ArgText(a);
}

const FieldInfo* TypeInfo::FindField(std::string_view n) const {
  for (auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

// Probes come first, so one hides a field of the same name. A field without a print function is
// passed over, since its value could not be shown.
const FieldInfo* TypeInfo::FindReadable(std::string_view n) const {
  for (auto& f : probes)
    if (f.name == n) return &f;
  for (auto& f : fields)
    if (f.name == n && f.print) return &f;
  return nullptr;
}

std::string ValueText(int v) {
  return std::to_string(v);
}
std::string ValueText(float v) {
  char buf[32];
  // %g keeps six significant digits: 0.1 prints as "0.1", but 1234567 prints as "1.23457e+06", so
  // the text does not always restore the value.
  std::snprintf(buf, sizeof buf, "%g", double(v));
  return buf;
}
std::string ValueText(bool v) {
  return v ? "true" : "false";
}
std::string ValueText(const std::string& v) {
  return v;
}
std::string ValueText(Vec2 v) {
  return ValueText(v.x) + " " + ValueText(v.y);
}
std::string ValueText(Vec3 v) {
  return ValueText(v.x) + " " + ValueText(v.y) + " " + ValueText(v.z);
}
std::string ValueText(Color c) {
  return ValueText(c.r) + " " + ValueText(c.g) + " " + ValueText(c.b) + " " + ValueText(c.a);
}

const OpInfo* TypeInfo::FindOp(std::string_view n) const {
  for (auto& o : ops)
    if (o.name == n) return &o;
  return nullptr;
}

Registry& Registry::Get() {
  static Registry registry;
  return registry;
}

TypeInfo& Registry::Add(std::string name, std::type_index type) {
  auto& slot = byName_[name];
  // A slot typed void counts as free and is taken over by the class that arrives. The same class
  // registering again gets its existing record back.
  if (slot && slot->type != type && slot->type != std::type_index(typeid(void))) {
    // Sharing one record would let each class read the other's fields through a wrong cast.
    // The first keeps the name; this runs before main, so the line goes straight to stderr.
    std::fprintf(stderr,
                 "[error] component type name '%s' is registered by two classes (%s, %s); scene "
                 "files reach the first only: rename one\n",
                 name.c_str(), slot->type.name(), type.name());
    // This record is entered by type only, so Find by name and All do not see it. Holding it
    // through a unique_ptr keeps its address fixed for byType_ and the returned reference.
    auto& clash = nameClashes_.emplace_back(std::make_unique<TypeInfo>());
    clash->name = std::move(name);
    clash->type = type;
    byType_[type] = clash.get();
    return *clash;
  }
  if (!slot) slot = std::make_unique<TypeInfo>();
  slot->name = std::move(name);
  slot->type = type;
  byType_[type] = slot.get();
  return *slot;
}

const TypeInfo* Registry::Find(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* Registry::Find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> Registry::All() const {
  std::vector<const TypeInfo*> out;
  for (auto& [n, t] : byName_) out.push_back(t.get());
  return out;
}

std::unique_ptr<Component> Registry::Create(const TypeInfo& type) const {
  auto c = type.create();
  // The component keeps a bare pointer to the record, so the record must outlive it.
  c->type_ = &type;
  return c;
}

// In this and the following specialisations, a missing argument gives the type's default, and
// nullopt means the argument's kind cannot serve.
template <>
std::optional<int> ConvertArg<int>(const OpArg& a) {
  if (auto* i = std::get_if<int>(&a)) return *i;
  if (auto* f = std::get_if<float>(&a)) {
    // Casting a float outside int's range is undefined (and reads as INT_MIN on x86).
    if (std::isnan(*f)) return 0;
    // NaN is handled first because it fails both range checks and would reach the cast. Values out
    // of range are clamped, so 3e9 gives 2147483647, and the rest are cut toward zero, so -2.7
    // gives -2.
    if (*f >= 2147483520.0f) return INT32_MAX;
    if (*f <= -2147483648.0f) return INT32_MIN;
    return int(*f);
  }
  if (std::holds_alternative<std::monostate>(a)) return 0;
  return std::nullopt;
}
template <>
std::optional<bool> ConvertArg<bool>(const OpArg& a) {
  if (auto* i = std::get_if<int>(&a)) return *i != 0;
  if (std::holds_alternative<std::monostate>(a)) return false;
  return std::nullopt;
}
template <>
std::optional<float> ConvertArg<float>(const OpArg& a) {
  if (auto* f = std::get_if<float>(&a)) return *f;
  if (auto* i = std::get_if<int>(&a)) return float(*i);
  if (std::holds_alternative<std::monostate>(a)) return 0.0f;
  return std::nullopt;
}
template <>
std::optional<std::string> ConvertArg<std::string>(const OpArg& a) {
  if (auto* s = std::get_if<std::string>(&a)) return *s;
  if (std::holds_alternative<std::monostate>(a)) return std::string();
  return std::nullopt;
}
template <>
std::optional<GameObject*> ConvertArg<GameObject*>(const OpArg& a) {
  if (auto* r = std::get_if<GameObjectRef>(&a)) return r->get();
  // This is a null pointer inside a filled optional, which callers can tell apart from nullopt.
  if (std::holds_alternative<std::monostate>(a)) return static_cast<GameObject*>(nullptr);
  return std::nullopt;
}

// True means the operation ran to its end. An unknown name, an unfit argument or a std::exception
// is logged and returns false, so a bad binding does not stop the caller.
bool CallOperation(Component& target, std::string_view operation, const OpArg& arg) {
  const TypeInfo* t = target.typeInfo();
  const OpInfo* op = t ? t->FindOp(operation) : nullptr;
  if (!op) {
    LogError(std::string(target.typeName()) + " has no operation '" + std::string(operation) + "'");
    return false;
  }
  // The check is loose because bindings may omit the argument or pass a slider's float.
  if (std::string why = ArgMismatch(op->arg, arg, false); !why.empty()) {
    LogWarning(std::string(target.typeName()) + "." + std::string(operation) + " on '" +
               target.gameObject()->name + "' " + why + "; not called");
    return false;
  }
  try {
    op->call(target, arg);
  } catch (const std::exception& e) {
    LogException(std::string(target.typeName()) + "." + std::string(operation) +
                 " threw: " + e.what());
    return false;
  }
  return true;
}

}  // namespace engine
