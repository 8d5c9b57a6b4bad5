#pragma once
// A set of layers (bit n = layer n). Scene data gives either the bit mask as an integer or a
// list of layer numbers: "layermask": 256 or "layermask": [8, 9].
#include <cstdint>
#include <initializer_list>

#include "engine/field_codec.h"

namespace engine {

struct LayerMask {
  int value = 0;

  constexpr LayerMask() = default;
  constexpr LayerMask(int bits) : value(bits) {}  // NOLINT: an int mask reads as a mask
  static constexpr LayerMask All() { return LayerMask(-1); }
  static LayerMask Of(std::initializer_list<int> layers) {
    LayerMask m;
    for (int l : layers)
      if (l >= 0 && l < 32) m.value |= int(1u << l);
    return m;
  }
  constexpr bool Contains(int layer) const {
    return layer >= 0 && layer < 32 && ((uint32_t(value) >> layer) & 1u) != 0;
  }
  constexpr operator int() const { return value; }
};

template <>
struct FieldCodec<LayerMask> {
  static void Read(const nlohmann::json& j, LoadContext&, LayerMask& out) {
    if (j.is_number_integer()) {
      out.value = int(j.get<int64_t>());
      return;
    }
    if (!j.is_array()) ThrowExpected("a layer mask (an integer or a list of layer numbers)", j);
    LayerMask m;
    for (const auto& e : j) {
      if (!e.is_number_integer() || e.get<int64_t>() < 0 || e.get<int64_t>() > 31)
        throw FieldError("layer numbers are 0..31, got " + e.dump());
      m.value |= int(1u << e.get<int>());
    }
    out = m;
  }
};

}  // namespace engine
