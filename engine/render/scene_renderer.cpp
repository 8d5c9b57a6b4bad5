/*
 * Builds the scene renderer's shaders, meshes and buffers, and turns the scene's MeshRenderers
 * into instanced draw batches. Each frame Collect makes one item per drawable renderer, with its
 * mesh, matrices, bounding sphere and whether it moved. BuildBatches then culls and sorts the
 * items, and Emit groups them into batches while filling one instance buffer that the colour and
 * shadow passes share. Batches are made from pointers into the item list, so Collect must finish
 * before BuildBatches runs. Meshes are built at first use and cached, failures included, until the
 * named shapes change or Shutdown runs.
 */
#include "engine/render/scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/render/lighting_glsl.h"
#include "engine/render/mesh_gen.h"
#include "engine/render/shape_gen.h"
#include "engine/render/sky.h"
#include "engine/time.h"

namespace engine::render {
namespace {

// The instance matrix takes locations 3 to 6, one per column, and the normal matrix 7 to 9. Upload
// enables these same numbers and BindInstances points them at the buffer, so the three must change
// together.
const char* kMeshVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 iModel;
layout(location = 7) in vec3 iN0;
layout(location = 8) in vec3 iN1;
layout(location = 9) in vec3 iN2;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec4 uUvTransform;
out vec3 vNormal;
out vec2 vUv;
out vec3 vWorld;
out vec4 vLightPos;
void main() {
  vec4 w = iModel * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vNormal = mat3(iN0, iN1, iN2) * aNormal;
  vUv = aUv * uUvTransform.xy + uUvTransform.zw;
  vLightPos = uLightViewProj * w;
  gl_Position = uViewProj * w;
}
)";

// Unlit materials skip the lighting but still get fog. The ambient follows the normal: n.y = 1
// takes the sky tint, -1 the ground tint and 0 an even mix. Faces turned from the light skip the
// shadow lookup, and highlights are worked out only at detail.
const std::string kMeshFs = std::string(R"(#version 330 core
in vec3 vNormal;
in vec2 vUv;
in vec3 vWorld;
in vec4 vLightPos;
uniform sampler2D uTex;
uniform vec4 uColor;
uniform int uHasTex;
uniform int uLit;
uniform int uDetail;
uniform vec2 uShadowTexel;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform float uShininess;
uniform float uSpecular;
out vec4 fragColor;
)") + kLightGlsl + kFogGlsl +
                            R"(
float Shadow(vec3 n) {
  vec3 p;
  if (!ShadowCoord(vLightPos, n, p)) return 1.0;
  // One linear-filtered compare already blends the four nearest texels; at detail four of them
  // a texel apart soften the edge over a 4 x 4 footprint.
  if (uDetail == 0) return texture(uShadowMap, p);
  vec2 t = uShadowTexel;
  float s = texture(uShadowMap, vec3(p.xy + vec2(-t.x, -t.y), p.z));
  s += texture(uShadowMap, vec3(p.xy + vec2(t.x, -t.y), p.z));
  s += texture(uShadowMap, vec3(p.xy + vec2(-t.x, t.y), p.z));
  s += texture(uShadowMap, vec3(p.xy + vec2(t.x, t.y), p.z));
  return s * 0.25;
}

void main() {
  // Untextured materials skip the fetch: on a software renderer it is the dearest step.
  vec4 albedo = uHasTex == 1 ? texture(uTex, vUv) * uColor : uColor;
  vec3 col = albedo.rgb;
  if (uLit == 1) {
    vec3 n = normalize(vNormal);
    float ndl = max(dot(n, -uLightDir), 0.0);
    float sh = (uShadows == 1 && ndl > 0.0) ? Shadow(n) : 1.0;
    // Ambient from the sky above and the ground below.
    vec3 ambient = uAmbient * mix(uGroundAmbient, uSkyAmbient, 0.5 + 0.5 * n.y);
    col = albedo.rgb * (ambient + uLightColor * ndl * sh);
    if (uDetail == 1) {
      vec3 v = normalize(uEye - vWorld);
      vec3 h = normalize(v - uLightDir);
      col += uLightColor * pow(max(dot(n, h), 0.0), uShininess) * uSpecular * sh * step(0.0, ndl);
    }
  }
  fragColor = vec4(Fogged(col, vWorld), albedo.a);
}
)";

// Uses locations 0 and 3 as the mesh program does, so the same vertex arrays and BindInstances
// serve both. Here uViewProj receives the light's matrix.
const char* kDepthVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 3) in mat4 iModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * iModel * vec4(aPos, 1.0); }
)";

// Empty because the depth is written without it, and the shadow framebuffers have no colour to
// fill.
const char* kDepthFs = R"(#version 330 core
void main() {}
)";

// Needs no vertex data: ids 0, 1 and 2 give (-1,-1), (3,-1) and (-1,3), one triangle that covers
// the whole screen. With z equal to w the depth is 1, the far plane, so the sky passes GL_LEQUAL
// only where the cleared depth still stands.
const char* kSkyVs = R"(#version 330 core
out vec2 vNdc;
void main() {
  vec2 p = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Rebuilds the view ray of each pixel from the camera's axes: at the screen's right edge vNdc.x is
// 1 and uTan.x adds the full half-width of the view. Only the ray's height, d.y, picks the colour.
const std::string kSkyFs = std::string(R"(#version 330 core
in vec2 vNdc;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uForward;
uniform vec2 uTan;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
out vec4 fragColor;
)") + kSkyColorGlsl + R"(
void main() {
  vec3 d = normalize(uForward + uRight * vNdc.x * uTan.x + uUp * vNdc.y * uTan.y);
  fragColor = vec4(SkyColor(uTop, uHorizon, uGround, d.y), 1.0);
}
)";

// Model matrix and its normal matrix (rotation times inverse scale) for one renderer.
void InstanceOf(const Transform& t, const MeshRenderer& r, float out[25], bool& flip) {
  Vec3 s = t.lossyScale();
  Quat q = t.rotation();
  // The offset is applied inside the object's scale and rotation, while the size stretches the
  // mesh about its own origin and leaves the offset alone.
  Mat4 model = Mat4::TRS(t.position(), q, s) * Mat4::Translation(r.offset) * Mat4::Scaling(r.size);
  std::memcpy(out, model.m, sizeof(float) * 16);
  Vec3 total = Scale(s, r.size);
  // An odd number of negative scales mirrors the mesh and reverses its winding; DrawBatches then
  // switches the front face so that culling keeps the right side. Two negatives cancel out.
  flip = total.x * total.y * total.z < 0;
  // A flattened axis gives 0 instead of an infinite normal. With a scale of (2,1,1) and a size of
  // (1,3,1) the factors are 1/2, 1/3 and 1.
  auto inv = [](float v) { return std::fabs(v) < 1e-6f ? 0.0f : 1.0f / v; };
  Vec3 axes[3] = {q * Vec3::right() * inv(total.x), q * Vec3::up() * inv(total.y),
                  q * Vec3::forward() * inv(total.z)};
  // The axes go in as columns after the 16 floats of the model matrix, where BindInstances looks
  // for them.
  for (int i = 0; i < 3; ++i) {
    out[16 + i * 3 + 0] = axes[i].x;
    out[16 + i * 3 + 1] = axes[i].y;
    out[16 + i * 3 + 2] = axes[i].z;
  }
}

}  // namespace

bool SceneRenderer::Init() {
  if (!mesh_.Build("mesh", kMeshVs, kMeshFs.c_str()) ||
      !depth_.Build("depth", kDepthVs, kDepthFs) || !sky_.Build("sky", kSkyVs, kSkyFs.c_str()) ||
      !terrain_.Init() || !effects_.Init())
    return false;
  // Stays without attributes: the core profile wants a vertex array bound even for a draw that
  // reads no buffers.
  glGenVertexArrays(1, &skyVao_);
  glGenBuffers(1, &instanceVbo_);
  defaultMaterial_.color = {0.75f, 0.75f, 0.75f, 1};
  mesh_.Use();
  // Sampler units are kept by the program, so setting them once is enough. OpaquePass must go on
  // binding the shadow map to unit 1 and leave unit 0 active for the material textures.
  mesh_.Set("uTex", 0);
  mesh_.Set("uShadowMap", 1);
  return true;
}

void SceneRenderer::Shutdown() {
  for (auto& [name, m] : meshes_) DeleteIndexedMesh(m.vao, m.vbo, m.ebo);
  meshes_.clear();
  textures_.Clear();
  terrain_.Shutdown();
  effects_.Shutdown();
  if (shadowTex_) glDeleteTextures(1, &shadowTex_);
  if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
  shadowTex_ = shadowFbo_ = 0;
  if (static_.tex) glDeleteTextures(1, &static_.tex);
  if (static_.fbo) glDeleteFramebuffers(1, &static_.fbo);
  static_ = {};
  // Zero makes EnsureShadowMap build the textures and framebuffers anew; with the old size it
  // would return early and leave the names at 0.
  shadowSize_ = 0;
  if (instanceVbo_) glDeleteBuffers(1, &instanceVbo_);
  if (skyVao_) glDeleteVertexArrays(1, &skyVao_);
  instanceVbo_ = skyVao_ = 0;
  mesh_.Destroy();
  depth_.Destroy();
  sky_.Destroy();
}

// Finds or builds the mesh of that name, or returns null when there is nothing to draw. Items keep
// the returned pointer for the frame, so entries of the cache must stay in place while others are
// added.
SceneRenderer::GpuMesh* SceneRenderer::Mesh(const std::string& name, bool detail) {
  if (shapesVersion_ != MeshShapesVersion()) {
    // Named meshes changed (assets reloaded): drop the ones built from the old descriptions.
    for (auto it = meshes_.begin(); it != meshes_.end();)
      if (it->first.rfind("@", 0) == 0) {
        DeleteIndexedMesh(it->second.vao, it->second.vbo, it->second.ebo);
        it = meshes_.erase(it);
      } else {
        ++it;
      }
    shapesVersion_ = MeshShapesVersion();
  }
  bool known = IsKnownMesh(name);
  bool round = name == "cylinder" || name == "sphere";
  // Built-in names stand as they are, and only the round ones have a second, detailed form: "box",
  // "sphere", "sphere+". Asset meshes become "@name" or "@name+", and that prefix is what the
  // purge above goes by.
  std::string key =
      known ? (round && detail ? name + "+" : name) : "@" + name + (detail ? "+" : "");
  auto it = meshes_.find(key);
  if (it != meshes_.end()) return it->second.count ? &it->second : nullptr;
  // The entry is made before the shape is looked up, so an unknown name stays cached with a count
  // of 0 and later frames return null at once. A change of the shapes version drops it and allows
  // another try.
  GpuMesh& m = meshes_[key];
  if (known) {
    Upload(m, MakeMesh(name, detail));
    return &m;
  }
  auto shape = FindMeshShape(name);
  if (!shape) {
    // The set holds the plain name, so a missing mesh is logged once, not once per detail level or
    // reload.
    if (warnedMeshes_.insert(name).second)
      LogWarning("MeshRenderer: unknown mesh '" + name +
                 "' (expected box, cylinder, wedge, plane, sphere, loft or a mesh of the asset "
                 "files); not drawn");
    return nullptr;
  }
  MeshData data = BuildShape(*shape, detail);
  Upload(m, data);
  // Only asset meshes get a bound here; for the others Collect falls back on the unit box.
  m.bound = BoundingRadius(data);
  return m.count ? &m : nullptr;
}

// Keyed by the shape's values rather than by renderer, so renderers with the same loft share one
// mesh and can share a draw call.
SceneRenderer::GpuMesh* SceneRenderer::LoftMesh(const MeshRenderer& r) {
  LoftShape shape{r.profile, r.taper, r.bevel};
  std::string key = LoftKey(shape);
  auto it = meshes_.find(key);
  if (it != meshes_.end()) return it->second.count ? &it->second : nullptr;
  GpuMesh& m = meshes_[key];
  Upload(m, MakeLoft(shape));
  return m.count ? &m : nullptr;
}

void SceneRenderer::Upload(GpuMesh& m, const MeshData& data) {
  glGenVertexArrays(1, &m.vao);
  glBindVertexArray(m.vao);
  glGenBuffers(1, &m.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(Vertex)),
               data.vertices.data(), GL_STATIC_DRAW);
  glGenBuffers(1, &m.ebo);
  // The vertex array records the index buffer, so this must be bound while m.vao is.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(uint32_t)),
               data.indices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, px));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, nx));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, u));
  // Enabled here with one step per instance, but given no pointers: each batch starts elsewhere in
  // the instance buffer, so BindInstances sets them before every draw.
  for (GLuint a = 3; a <= 9; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  glBindVertexArray(0);
  m.count = GLsizei(data.indices.size());
}

SceneRenderer::Frustum SceneRenderer::FrustumOf(const Mat4& m) {
  // Planes from the rows of the clip matrix: w + x, w - x, w + y, w - y, w + z, w - z.
  Frustum f;
  for (int axis = 0; axis < 3; ++axis)
    for (float sign : {1.0f, -1.0f}) {
      Vec3 n{m.at(3, 0) + sign * m.at(axis, 0), m.at(3, 1) + sign * m.at(axis, 1),
             m.at(3, 2) + sign * m.at(axis, 2)};
      float d = m.at(3, 3) + sign * m.at(axis, 3);
      float len = Length(n);
      // Dividing by the length turns d into a true distance, which Visible compares with a radius.
      // A plane without a direction is left out and so culls nothing.
      if (len > 0) f.push_back({n / len, d / len});
    }
  return f;
}

// Rejects a sphere only when it lies wholly outside one plane: a centre 3 outside is kept with
// radius 5 and dropped with radius 2. Near the corners a hidden sphere may pass, which costs a
// draw but loses nothing.
bool SceneRenderer::Visible(const Frustum& f, Vec3 c, float r) {
  for (const Plane& p : f)
    if (Dot(p.n, c) + p.d < -r) return false;
  return true;
}

void SceneRenderer::Collect(Vec3 eye, Vec3 forward, bool detail) {
  items_.clear();
  // Holds the places of an older frame after the swap at the end of the last Collect.
  place_.clear();
  Engine::Get().VisitObjects([&](GameObject& g) {
    auto* first = g.GetComponent<MeshRenderer>();
    if (!first || !g.activeInHierarchy()) return;
    for (MeshRenderer* r : g.GetComponents<MeshRenderer>()) {
      if (!r->enabled()) continue;
      GpuMesh* mesh = r->mesh == "loft" ? LoftMesh(*r) : Mesh(r->mesh, detail);
      if (!mesh) continue;
      const Material* mat = r->material ? r->material.get() : &defaultMaterial_;
      Item it{};
      it.mesh = mesh;
      it.material = mat;
      it.texture = textures_.Get(r->material ? r->material->mainTexture : nullptr, detail);
      it.caster = r->castShadows;
      it.flat = r->mesh == "plane";
      it.blended = mat->color.a < 0.999f;
      InstanceOf(g.transform, *r, it.inst, it.flip);
      it.centre = {it.inst[12], it.inst[13], it.inst[14]};
      // Half the diagonal of the scaled unit box bounds every primitive mesh; a named mesh
      // carries its own bound.
      Vec3 ax{it.inst[0], it.inst[1], it.inst[2]}, ay{it.inst[4], it.inst[5], it.inst[6]},
          az{it.inst[8], it.inst[9], it.inst[10]};
      // The longest axis is taken because a sphere must cover the worst stretch: a bound of 2
      // scaled by (1,3,1) gives 6. For a unit box scaled by (2,2,1) the half diagonal is 1.5.
      it.radius = mesh->bound > 0
                      ? mesh->bound * std::sqrt(std::max({Dot(ax, ax), Dot(ay, ay), Dot(az, az)}))
                      : 0.5f * std::sqrt(Dot(ax, ax) + Dot(ay, ay) + Dot(az, az));
      // Distance along the view direction, not from the eye; Emit orders by it and the blended
      // sort relies on it.
      it.depth = Dot(it.centre - eye, forward);
      const ObjectId id = r->id();
      // The generation fills the high half, so two objects that use the same slot in turn are not
      // taken for one another.
      it.key = (uint64_t(id.generation) << 32) | id.slot;
      Place place{{}, mesh};
      std::copy(it.inst, it.inst + 16, place.model.begin());
      auto last = lastPlace_.find(it.key);
      // Exact comparison: the smallest change of matrix, or another mesh after a switch of detail,
      // counts as a move. So does a first appearance or a return after being hidden, since a
      // skipped renderer leaves no place behind.
      it.moved = last == lastPlace_.end() || last->second != place;
      place_.emplace(it.key, place);
      items_.push_back(it);
    }
  });
  lastPlace_.swap(place_);
  stats_.objects = int(items_.size());
}

// Appends each item's instance data and either extends the last batch or starts a new one. Only
// the last batch is tried, so callers sort first to bring equal items together.
void SceneRenderer::Emit(const std::vector<const Item*>& items, bool merge, bool byMeshOnly,
                         std::vector<Batch>& out) {
  for (const Item* it : items) {
    int index = int(instanceData_.size() / kInstanceFloats);
    instanceData_.insert(instanceData_.end(), it->inst, it->inst + kInstanceFloats);
    // Huge objects (the ground) hide little and are hidden a lot: they go last.
    float order = it->radius > 40 ? 1e9f : std::max(it->depth - it->radius, 0.0f);
    if (merge && !out.empty()) {
      Batch& b = out.back();
      // A batch draws one unbroken run of instances, so the new one must follow directly on its
      // last. Shadow batches ignore material, texture and flip, as the depth pass uses none of
      // them.
      bool same = b.mesh == it->mesh && b.first + b.count == index &&
                  (byMeshOnly ||
                   (b.material == it->material && b.texture == it->texture && b.flip == it->flip));
      if (same) {
        ++b.count;
        // The batch sorts by its nearest item: depth 12 with radius 2 gives 10, and an item that
        // reaches the eye gives 0.
        b.order = std::min(b.order, order);
        continue;
      }
    }
    out.push_back({it->mesh, it->material, it->texture, it->flip, index, 1, order});
  }
}

void SceneRenderer::BuildBatches(const Frustum& view, const Frustum* light, const FrameView& v) {
  batches_.clear();
  shadowBatches_.clear();
  staticBatches_.clear();
  instanceData_.clear();
  std::vector<const Item*> opaque, blended, casters;
  for (const Item& it : items_) {
    // The two tests are separate because an object outside the view can still throw its shadow
    // into it.
    if (Visible(view, it.centre, it.radius)) (it.blended ? blended : opaque).push_back(&it);
    // Flat planes (ground, markings) only receive shadows; casting them would fill the map.
    if (light && it.caster && !it.blended && !it.flat && Visible(*light, it.centre, it.radius))
      casters.push_back(&it);
  }
  // The order of the pointers means nothing in itself; it only puts items of equal state side by
  // side for Emit.
  std::sort(opaque.begin(), opaque.end(), [](const Item* a, const Item* b) {
    if (a->mesh != b->mesh) return a->mesh < b->mesh;
    if (a->material != b->material) return a->material < b->material;
    if (a->texture != b->texture) return a->texture < b->texture;
    return a->flip < b->flip;
  });
  Emit(opaque, true, false, batches_);
  // Moves whole batches only: each carries its first instance, so the instance data can stay where
  // it is.
  std::stable_sort(batches_.begin(), batches_.end(),
                   [](const Batch& a, const Batch& b) { return a.order < b.order; });
  // Must be read before the blended items are added, as OpaquePass and TransparentPass split the
  // list here. No blended item can join the last opaque batch, because alpha belongs to the
  // material and a batch has just one.
  opaqueBatches_ = batches_.size();
  std::sort(blended.begin(), blended.end(),
            [](const Item* a, const Item* b) { return a->depth > b->depth; });
  // Consecutive blended items of one material (panes of one glass) still share a draw call; the
  // instances keep their back-to-front order.
  Emit(blended, true, false, batches_);
  std::vector<const Item*> moving, still;
  if (light)
    PlanStaticShadows(v, casters, moving, still);
  else
    static_.valid = false;  // casters may move unseen while no shadows are drawn
  auto byMesh = [](const Item* a, const Item* b) { return a->mesh < b->mesh; };
  std::sort(moving.begin(), moving.end(), byMesh);
  Emit(moving, true, true, shadowBatches_);
  staticBatches_.clear();
  // Empty when the still casters' map is kept, and ShadowPass then skips drawing it.
  std::sort(still.begin(), still.end(), byMesh);
  Emit(still, true, true, staticBatches_);
  // Counts what the camera sees, replacing Collect's total; objects that only cast shadows are
  // left out.
  stats_.objects = int(opaque.size() + blended.size());
  // Uploaded once, after the last Emit, since all three batch lists index into this one buffer.
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceData_.size() * sizeof(float)),
               instanceData_.data(), GL_STREAM_DRAW);
}

}  // namespace engine::render
