/*
 * Parses JSON descriptions of shapes into MeshShape trees and keeps named shapes in one
 * process-wide table. Read fills one node, calls itself for nested parts, then checks the limits
 * of that node, throwing FieldError with a path to the bad part. The table hands out shared
 * pointers to const shapes and bumps a version on every add or clear, so a user can tell that a
 * lookup may be out of date.
 */
#include "engine/render_data/mesh_shape.h"

#include <cmath>
#include <unordered_map>

namespace engine {
namespace {

// Bounds that keep one description from asking for an unbounded mesh.
constexpr size_t kMaxPoints = 256;
constexpr size_t kMaxParts = 256;
constexpr int kMaxDepth = 8;
constexpr int kMaxCopies = 4096;  // repeat x * y * z * around of one part

struct Table {
  std::unordered_map<std::string, std::shared_ptr<const MeshShape>> shapes;
  int version = 0;
};

// The function-local static is built on first use, so shapes can be added during static
// initialisation of other files.
Table& Shapes() {
  static Table t;
  return t;
}

bool Finite(Vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

void Read(const nlohmann::json& j, LoadContext& ctx, MeshShape& out, const std::string& where,
          int depth) {
  if (!j.is_object()) throw FieldError(where + ": expected an object");
  // The root is depth 0, so eight levels of parts below it are accepted and a ninth throws.
  if (depth > kMaxDepth)
    throw FieldError(where + ": parts nest deeper than " + std::to_string(kMaxDepth));
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    const nlohmann::json& v = it.value();
    // Recorded before the codec runs, so the context names the key being read if the value is bad.
    ctx.field = k;
    if (k == "shape") {
      FieldCodec<std::string>::Read(v, ctx, out.shape);
    } else if (k == "profile") {
      FieldCodec<std::vector<Vec3>>::Read(v, ctx, out.profile);
    } else if (k == "taper") {
      FieldCodec<float>::Read(v, ctx, out.taper);
    } else if (k == "bevel") {
      FieldCodec<float>::Read(v, ctx, out.bevel);
    } else if (k == "points") {
      FieldCodec<std::vector<Vec2>>::Read(v, ctx, out.points);
    } else if (k == "closed") {
      FieldCodec<bool>::Read(v, ctx, out.closed);
    } else if (k == "segments") {
      FieldCodec<int>::Read(v, ctx, out.segments);
    } else if (k == "ridges") {
      FieldCodec<int>::Read(v, ctx, out.ridges);
    } else if (k == "ridgeDepth") {
      FieldCodec<float>::Read(v, ctx, out.ridgeDepth);
    } else if (k == "smooth") {
      FieldCodec<bool>::Read(v, ctx, out.smooth);
    } else if (k == "seed") {
      FieldCodec<int>::Read(v, ctx, out.seed);
    } else if (k == "roughness") {
      FieldCodec<float>::Read(v, ctx, out.roughness);
    } else if (k == "position") {
      FieldCodec<Vec3>::Read(v, ctx, out.position);
    } else if (k == "rotation") {
      FieldCodec<Vec3>::Read(v, ctx, out.rotation);
    } else if (k == "size") {
      FieldCodec<Vec3>::Read(v, ctx, out.size);
    } else if (k == "step") {
      FieldCodec<Vec3>::Read(v, ctx, out.step);
    } else if (k == "repeat") {
      std::vector<int> r;
      FieldCodec<std::vector<int>>::Read(v, ctx, r);
      // Read into a temporary vector first because the target holds exactly three counts; a
      // shorter or longer list is refused before anything is copied.
      if (r.size() != 3) throw FieldError(where + ": repeat must be [x, y, z] counts");
      for (int i = 0; i < 3; ++i) out.repeat[i] = r[size_t(i)];
    } else if (k == "around") {
      FieldCodec<int>::Read(v, ctx, out.around);
    } else if (k == "parts") {
      if (!v.is_array()) throw FieldError(where + ": parts must be an array");
      if (v.size() > kMaxParts)
        throw FieldError(where + ": more than " + std::to_string(kMaxParts) + " parts");
      // Sized once before the recursion, so the reference passed for each part stays valid while
      // that part is filled.
      out.parts.resize(v.size());
      for (size_t i = 0; i < v.size(); ++i)
        Read(v[i], ctx, out.parts[i], where + " part " + std::to_string(i), depth + 1);
    } else {
      // Unknown keys are an error, so a misspelt property fails the load instead of silently
      // leaving its default. A new property needs a branch above.
      throw FieldError(where + ": unknown property \"" + k + "\"");
    }
  }
  if (out.points.size() > kMaxPoints || out.profile.size() > kMaxPoints)
    throw FieldError(where + ": more than " + std::to_string(kMaxPoints) + " points");
  for (Vec2 p : out.points)
    if (!std::isfinite(p.x) || !std::isfinite(p.y))
      throw FieldError(where + ": points must be numbers");
  for (Vec3 p : out.profile)
    if (!Finite(p)) throw FieldError(where + ": profile must be numbers");
  if (!Finite(out.position) || !Finite(out.rotation) || !Finite(out.size) || !Finite(out.step) ||
      !std::isfinite(out.taper) || !std::isfinite(out.bevel) || !std::isfinite(out.ridgeDepth) ||
      !std::isfinite(out.roughness))
    throw FieldError(where + ": values must be numbers");
  // The limits are tested after the loop, so they do not depend on key order and also cover values
  // the JSON left out.
  if (out.segments < 3 || out.segments > 128)
    throw FieldError(where + ": segments must be in 3..128");
  if (out.ridges < 0 || out.ridges > 64) throw FieldError(where + ": ridges must be in 0..64");
  long copies = long(out.around);
  for (int r : out.repeat) {
    if (r < 1 || r > 64) throw FieldError(where + ": repeat counts must be in 1..64");
    copies *= r;
  }
  if (out.around < 1 || out.around > 64) throw FieldError(where + ": around must be in 1..64");
  // Each count can be in range while the product is too large: repeat [16, 16, 4] with around 4
  // gives 4096 and passes, but around 5 gives 5120 and throws.
  if (copies > kMaxCopies)
    throw FieldError(where + ": more than " + std::to_string(kMaxCopies) + " copies");
}

}  // namespace

// If this throws, `out` may be partly filled, so discard it.
void ReadMeshShape(const nlohmann::json& j, LoadContext& ctx, MeshShape& out,
                   const std::string& where) {
  Read(j, ctx, out, where, 0);
}

std::shared_ptr<const MeshShape> FindMeshShape(const std::string& name) {
  auto it = Shapes().shapes.find(name);
  return it == Shapes().shapes.end() ? nullptr : it->second;
}

// Reusing a name replaces the table entry only; holders of the earlier pointer keep the old shape
// alive until they look it up again.
void AddMeshShape(const std::string& name, MeshShape shape) {
  Shapes().shapes[name] = std::make_shared<const MeshShape>(std::move(shape));
  ++Shapes().version;
}

// The version goes up here too rather than back to 0, so a number saved before the clear does not
// match afterwards.
void ClearMeshShapes() {
  Shapes().shapes.clear();
  ++Shapes().version;
}

int MeshShapesVersion() {
  return Shapes().version;
}

}  // namespace engine
