#pragma once
// Draws the 3D scene from its data: every active, enabled MeshRenderer with its shared material,
// the current camera's sky, one directional light with optional shadow map. Objects that share a
// mesh and material are drawn instanced, one draw call per batch.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/render/effects_renderer.h"
#include "engine/render/gl_util.h"
#include "engine/render/mesh_gen.h"
#include "engine/render/terrain_renderer.h"
#include "engine/render/texture_cache.h"
#include "engine/render_data/render_data.h"

namespace engine::render {

struct SceneStats {
  int objects = 0;
  int batches = 0;
  int terrains = 0;
  bool shadows = false;
  bool staticShadowsRedrawn = false;  // the still casters' depth drawn again this frame
  bool camera = false;
};

class SceneRenderer {
 public:
  bool Init();
  void Shutdown();
  // Draws the current camera's view into the bound framebuffer of width x height pixels; with
  // no camera it only clears to black. Leaves that framebuffer bound.
  void Render(int width, int height);
  const SceneStats& stats() const { return stats_; }

 private:
  static constexpr int kInstanceFloats = 25;  // model matrix, then the normal matrix
  struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei count = 0;
    float bound = 0;  // a named mesh's bounding radius; 0 for the unit-box primitives
  };
  struct Item {
    GpuMesh* mesh;
    const Material* material;
    GLuint texture;
    bool flip;  // negative scale turns the winding around
    bool caster;
    bool blended;
    bool flat;
    Vec3 centre;
    float radius;    // bounding sphere, for culling
    float depth;     // along the view direction
    uint64_t key;    // the renderer's, so the next frame can tell whether it moved
    bool moved;      // since the last frame, or new
    float inst[25];  // model matrix, then the normal matrix
  };
  struct Batch {
    GpuMesh* mesh;
    const Material* material;
    GLuint texture;
    bool flip;
    int first, count;
    float order;  // opaque batches draw nearest first, so hidden pixels are not shaded
  };
  struct Plane {
    Vec3 n;
    float d;
  };
  using Frustum = std::vector<Plane>;
  static Frustum FrustumOf(const Mat4& viewProj);
  static bool Visible(const Frustum& f, Vec3 centre, float radius);

  // What the passes of one frame share: the camera's view, the light, the sky and the fog.
  struct FrameView {
    int width = 0, height = 0;
    bool detail = false;
    const Camera* camera = nullptr;
    Vec3 eye, right, up, fwd;
    float aspect = 1, zfar = 1;
    Mat4 viewProj;
    const Material* sky = nullptr;
    Vec3 lightDir;
    Color lightColor;
    const Light* light = nullptr;
    bool shadows = false;
    int shadowSize = 512;
    Mat4 lightViewProj;
    bool fogOn = false;
    Vec3 fogColor;
    float fogDensity = 0;
  };
  // Material, texture and winding last set, so repeats are skipped within a pass.
  struct Bound {
    const Material* material = nullptr;
    GLuint texture = ~0u;
    int flip = -1;
  };

  // The frame's steps, in the order Render runs them.
  FrameView ViewOf(const Camera& cam, int width, int height) const;
  void PickLight(FrameView& v) const;
  void PlanShadows(FrameView& v) const;
  void ShadowPass(const FrameView& v);
  void OpaquePass(const FrameView& v);
  void GroundAndSkyPass(const FrameView& v);
  void TransparentPass(const FrameView& v);
  void EffectsPass(const FrameView& v);
  void DrawBatches(size_t from, size_t to, Bound& bound);

  GpuMesh* Mesh(const std::string& name, bool detail);
  GpuMesh* LoftMesh(const MeshRenderer& r);
  void Upload(GpuMesh& m, const MeshData& data);
  void Collect(Vec3 eye, Vec3 forward, bool detail);
  void BuildBatches(const Frustum& view, const Frustum* light, const FrameView& v);
  void Emit(const std::vector<const Item*>& items, bool merge, bool byMeshOnly,
            std::vector<Batch>& out);
  void BindInstances(const Batch& b);
  void EnsureShadowMap(int size);
  void PlanStaticShadows(const FrameView& v, const std::vector<const Item*>& casters,
                         std::vector<const Item*>& moving, std::vector<const Item*>& still);

  Program mesh_, depth_, sky_;
  GLuint skyVao_ = 0;
  GLuint instanceVbo_ = 0;
  GLuint shadowFbo_ = 0, shadowTex_ = 0;
  int shadowSize_ = 0;
  // Casters that stand still are drawn once into their own depth map, which each frame copies into
  // the shadow map before the moving ones are drawn; it holds while the light's view stays and
  // none of them moves or goes.
  struct StaticShadows {
    GLuint fbo = 0, tex = 0;
    int size = 0;
    bool valid = false;
    Mat4 lightViewProj;
    std::unordered_set<uint64_t> keys;
  } static_;
  std::vector<Batch> staticBatches_;
  bool redrawStatic_ = false;
  struct Place {
    std::array<float, 16> model;
    const GpuMesh* mesh;
    bool operator==(const Place&) const = default;
  };
  std::unordered_map<uint64_t, Place> lastPlace_, place_;
  std::unordered_map<std::string, GpuMesh> meshes_;
  TextureCache textures_;
  TerrainRenderer terrain_;
  EffectsRenderer effects_;
  std::unordered_set<std::string> warnedMeshes_;
  int shapesVersion_ = -1;
  std::vector<Item> items_;
  std::vector<Batch> batches_, shadowBatches_;
  size_t opaqueBatches_ = 0;  // batches_ holds the opaque ones first, then the blended
  std::vector<float> instanceData_;
  Material defaultMaterial_;
  SceneStats stats_;
  int frame_ = 0;
};

}  // namespace engine::render
