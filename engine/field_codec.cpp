/*
 * Turns JSON values into typed fields, throwing FieldError when the shape or range is wrong. Plain
 * values are checked and stored at once, and the vector codecs share one float reader. Object
 * references are only recorded here: the LoadContext gets the path and a callback that fills the
 * field later.
 */
#include "engine/field_codec.h"

#include <cstdio>

#include "engine/component.h"

namespace engine {

// Each name carries its article because ThrowExpected puts it straight after "got ", as in
// "expected a number, got a string".
const char* JsonTypeName(const nlohmann::json& j) {
  switch (j.type()) {
    case nlohmann::json::value_t::null:
      return "null";
    case nlohmann::json::value_t::boolean:
      return "a bool";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
      return "an integer";
    case nlohmann::json::value_t::number_float:
      return "a number";
    case nlohmann::json::value_t::string:
      return "a string";
    case nlohmann::json::value_t::array:
      return "an array";
    case nlohmann::json::value_t::object:
      return "an object";
    default:
      return "a value of unknown type";
  }
}

// Never returns, so callers use the value right after the check without an else.
void ThrowExpected(const char* what, const nlohmann::json& got) {
  throw FieldError(std::string("expected ") + what + ", got " + JsonTypeName(got));
}

void FieldCodec<int>::Read(const nlohmann::json& j, LoadContext&, int& out) {
  // A float is refused even when whole: 3 passes, 3.0 does not.
  if (!j.is_number_integer()) ThrowExpected("an integer", j);
  // Read wide first, so 2147483648 fails the range check instead of wrapping to a negative int.
  auto v = j.get<long long>();
  if (v < INT32_MIN || v > INT32_MAX) throw FieldError("integer out of range");
  out = int(v);
}

void FieldCodec<float>::Read(const nlohmann::json& j, LoadContext&, float& out) {
  // Integers are accepted here too, so 2 reads as 2.0.
  if (!j.is_number()) ThrowExpected("a number", j);
  out = j.get<float>();
}

void FieldCodec<bool>::Read(const nlohmann::json& j, LoadContext&, bool& out) {
  if (!j.is_boolean()) ThrowExpected("true or false", j);
  out = j.get<bool>();
}

void FieldCodec<std::string>::Read(const nlohmann::json& j, LoadContext&, std::string& out) {
  if (!j.is_string()) ThrowExpected("a string", j);
  out = j.get<std::string>();
}

// The length must be exactly n. A bad element throws with earlier ones already written, so callers
// pass a local array and assign the field only on success.
static void ReadFloats(const nlohmann::json& j, float* out, size_t n, const char* what) {
  if (!j.is_array() || j.size() != n) ThrowExpected(what, j);
  for (size_t i = 0; i < n; ++i) {
    if (!j[i].is_number()) ThrowExpected(what, j[i]);
    out[i] = j[i].get<float>();
  }
}

void FieldCodec<Vec2>::Read(const nlohmann::json& j, LoadContext&, Vec2& out) {
  float v[2];
  ReadFloats(j, v, 2, "[x, y]");
  out = {v[0], v[1]};
}

void FieldCodec<Vec3>::Read(const nlohmann::json& j, LoadContext&, Vec3& out) {
  float v[3];
  ReadFloats(j, v, 3, "[x, y, z]");
  out = {v[0], v[1], v[2]};
}

// Rotations are written as three Euler angles, not as four quaternion components.
void FieldCodec<Quat>::Read(const nlohmann::json& j, LoadContext& ctx, Quat& out) {
  Vec3 e;
  FieldCodec<Vec3>::Read(j, ctx, e);
  out = FromEuler(e);
}

static int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void FieldCodec<Color>::Read(const nlohmann::json& j, LoadContext&, Color& out) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#')
      throw FieldError("expected a colour \"#rrggbb\" or \"#rrggbbaa\", got \"" + s + "\"");
    // Alpha stays 1 when the text or array gives only three channels.
    float c[4] = {1, 1, 1, 1};
    // i steps over digit pairs behind the '#': "#ff8000" gives 255, 128 and 0, stored as 1, about
    // 0.502 and 0.
    for (size_t i = 0; i + 1 < s.size(); i += 2) {
      int hi = Hex(s[i + 1]), lo = Hex(s[i + 2]);
      if (hi < 0 || lo < 0) throw FieldError("bad hex digit in colour \"" + s + "\"");
      c[i / 2] = float(hi * 16 + lo) / 255.0f;
    }
    out = {c[0], c[1], c[2], c[3]};
    return;
  }
  if (!j.is_array() || (j.size() != 3 && j.size() != 4))
    ThrowExpected("a colour [r, g, b(, a)] or \"#rrggbb\"", j);
  float c[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number()) ThrowExpected("a number in the colour", j[i]);
    // Array channels are kept as given, neither divided by 255 nor clamped.
    c[i] = j[i].get<float>();
  }
  out = {c[0], c[1], c[2], c[3]};
}

void SplitComponentRef(const std::string& text, std::string& path, std::string& type) {
  // The last '#' splits, so "A#1#Door" gives path "A#1" and type "Door"; without one, type comes
  // back empty.
  size_t hash = text.rfind('#');
  if (hash == std::string::npos) {
    path = text;
    type.clear();
  } else {
    path = text.substr(0, hash);
    type = text.substr(hash + 1);
  }
}

Component* FindComponentNamed(GameObject* g, const std::string& typeName) {
  return g ? g->GetComponentByTypeName(typeName) : nullptr;
}

void FieldCodec<Ref<GameObject>>::Read(const nlohmann::json& j, LoadContext& ctx,
                                       Ref<GameObject>& out) {
  // Cleared first, so the field is empty for null and until the deferred callback runs.
  out.reset();
  if (j.is_null()) return;
  if (!j.is_string()) ThrowExpected("an object path or null", j);
  // The callback keeps this address, so the field must not move or die before the context runs it.
  Ref<GameObject>* target = &out;
  ctx.Defer(j.get<std::string>(), [target](GameObject* g) -> std::string {
    *target = Ref<GameObject>(g);
    return {};
  });
}

}  // namespace engine
