#pragma once
// Draws Terrain components: one mesh per terrain data (rebuilt when its version changes), up to
// four splat layers blended by the per-point weights, lit like the meshes and receiving the
// same shadow map.
#include <memory>
#include <unordered_map>

#include "engine/render/gl_util.h"
#include "engine/render/texture_cache.h"
#include "engine/render_data/terrain.h"

namespace engine::render {

struct TerrainFrame {
  Mat4 viewProj;
  Mat4 lightViewProj;
  GLuint shadowMap = 0;  // 0: no shadows
  Vec3 lightDir, lightColor, ambient, eye, fogColor;
  bool fog = false;
  float fogDensity = 0.004f;
};

class TerrainRenderer {
 public:
  bool Init();
  void Shutdown();
  // Draws every active, enabled terrain; returns how many.
  int Draw(const TerrainFrame& f, TextureCache& textures, bool mipmaps);

 private:
  struct GpuTerrain {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei count = 0;
    int version = -1;
    std::weak_ptr<TerrainData> source;
  };
  GpuTerrain& Upload(const std::shared_ptr<TerrainData>& data);

  Program program_;
  std::unordered_map<const TerrainData*, GpuTerrain> meshes_;
};

}  // namespace engine::render
