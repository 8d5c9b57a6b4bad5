/*
 * Turns height and weight grids into GL meshes and draws them with a four-layer splat shader. Draw
 * picks the usable terrains, sets the frame-wide uniforms before the first of them, has Upload
 * bring that terrain's mesh up to date, then binds its layers and issues one draw call. Meshes are
 * cached by the address of their data, so terrains that share data share a mesh and differ only in
 * the origin uniform. Init has to succeed before Draw. Texture unit 1 holds the shadow map and
 * units 2 to 5 the layers.
 */
#include "engine/render/terrain_renderer.h"

#include <algorithm>
#include <cstddef>

#include "engine/engine.h"
#include "engine/render/lighting_glsl.h"

namespace engine::render {
namespace {

// Vertices are relative to the terrain's corner and uOrigin moves them into the world. No rotation
// or scale is applied, so the normal can pass through unchanged.
const char* kTerrainVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aWeights;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec3 uOrigin;
out vec3 vNormal;
out vec3 vWorld;
out vec4 vWeights;
out vec4 vLightPos;
void main() {
  vec4 w = vec4(aPos + uOrigin, 1.0);
  vWorld = w.xyz;
  vNormal = aNormal;
  vWeights = aWeights;
  vLightPos = uLightViewProj * w;
  gl_Position = uViewProj * w;
}
)";

// Layers are addressed by world x and z over the tile size, so adjoining terrains with equal tiles
// continue the same texture. The weights are not normalised: a sum below 1 darkens the ground.
// Faces turned away from the light skip the shadow lookup, as ndl is already 0 there.
const std::string kTerrainFs = std::string(R"(#version 330 core
in vec3 vNormal;
in vec3 vWorld;
in vec4 vWeights;
in vec4 vLightPos;
uniform sampler2D uLayer0;
uniform sampler2D uLayer1;
uniform sampler2D uLayer2;
uniform sampler2D uLayer3;
uniform vec2 uTile[4];
uniform int uLayers;
out vec4 fragColor;
)") + kLightGlsl + kFogGlsl + R"(
float Shadow(vec3 n) {
  vec3 p;
  return ShadowCoord(vLightPos, n, p) ? texture(uShadowMap, p) : 1.0;
}

// Each layer once at its tile size and again 64 times finer: large tiles keep their broad
// variation and still show grain up close.
vec3 Layer(sampler2D t, vec2 uv) {
  return 0.5 * texture(t, uv).rgb + 0.5 * texture(t, uv * 64.0).rgb;
}

void main() {
  vec2 p = vWorld.xz;
  vec3 albedo = Layer(uLayer0, p / uTile[0]) * vWeights.x;
  if (uLayers > 1) albedo += Layer(uLayer1, p / uTile[1]) * vWeights.y;
  if (uLayers > 2) albedo += Layer(uLayer2, p / uTile[2]) * vWeights.z;
  if (uLayers > 3) albedo += Layer(uLayer3, p / uTile[3]) * vWeights.w;
  vec3 n = normalize(vNormal);
  float ndl = max(dot(n, -uLightDir), 0.0);
  float sh = (uShadows == 1 && ndl > 0.0) ? Shadow(n) : 1.0;
  vec3 col = albedo * (uAmbient * (0.8 + 0.2 * n.y) + uLightColor * ndl * sh);
  fragColor = vec4(Fogged(col, vWorld), 1.0);
}
)";

// Interleaved layout that Upload describes to GL as locations 0, 1 and 2; a changed field needs
// the matching attribute pointer and shader input changed too.
struct TerrainVertex {
  float px, py, pz;
  float nx, ny, nz;
  float w[4];
};

}  // namespace

bool TerrainRenderer::Init() {
  if (!program_.Build("terrain", kTerrainVs, kTerrainFs.c_str())) return false;
  program_.Use();
  // Samplers keep their unit as long as the program lives, so Draw only has to bind layer k to
  // unit 2 + k.
  program_.Set("uLayer0", 2);
  program_.Set("uLayer1", 3);
  program_.Set("uLayer2", 4);
  program_.Set("uLayer3", 5);
  program_.Set("uShadowMap", 1);
  return true;
}

void TerrainRenderer::Shutdown() {
  for (auto& [k, m] : meshes_) DeleteIndexedMesh(m.vao, m.vbo, m.ebo);
  // An entry left here with deleted GL names would pass for a finished mesh in a later Upload.
  meshes_.clear();
  program_.Destroy();
}

TerrainRenderer::GpuTerrain& TerrainRenderer::Upload(const std::shared_ptr<TerrainData>& data) {
  // A first use creates an empty entry, whose vao of 0 forces a build.
  GpuTerrain& m = meshes_[data.get()];
  // The address alone does not identify the data: a new object may be allocated where a freed one
  // was, and the weak pointer then no longer matches.
  if (m.vao && m.version == data->version && m.source.lock() == data) return m;
  data->EnsureHeights();
  const int n = data->resolution();
  // n points span n - 1 gaps, so a size of 100 with 5 points gives a step of 25. The resolution
  // must be at least 2.
  const float sx = data->size.x / float(n - 1), sz = data->size.z / float(n - 1);
  std::vector<TerrainVertex> verts;
  verts.reserve(size_t(n) * size_t(n));
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      TerrainVertex v{};
      v.px = float(i) * sx;
      v.py = data->HeightAt(i, j);
      v.pz = float(j) * sz;
      // Slope from the neighbours on both sides: with sx = 1, heights 3 on the left and 1 on the
      // right give x = 1, a normal leaning downhill. Border points ask for indices -1 and n, which
      // HeightAt has to accept.
      Vec3 nrm =
          Normalized(Vec3{(data->HeightAt(i - 1, j) - data->HeightAt(i + 1, j)) / (2 * sx), 1,
                          (data->HeightAt(i, j - 1) - data->HeightAt(i, j + 1)) / (2 * sz)});
      v.nx = nrm.x, v.ny = nrm.y, v.nz = nrm.z;
      auto w = data->WeightsAt(i, j);
      std::copy(w.begin(), w.end(), v.w);
      verts.push_back(v);
    }
  std::vector<uint32_t> idx;
  idx.reserve(size_t(n - 1) * size_t(n - 1) * 6);
  for (int j = 0; j + 1 < n; ++j)
    for (int i = 0; i + 1 < n; ++i) {
      // With n = 3 the first cell has a = 0, b = 1, c = 3, d = 4, giving the triangles 0 3 1 and 1
      // 3 4.
      auto a = uint32_t(j * n + i), b = a + 1, c = a + uint32_t(n), d = c + 1;
      // Counter-clockwise seen from above.
      idx.insert(idx.end(), {a, c, b, b, c, d});
    }
  // A rebuild keeps the same names; glBufferData below replaces their contents.
  if (!m.vao) {
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ebo);
  }
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(TerrainVertex)), verts.data(),
               GL_STATIC_DRAW);
  // The vertex array records this binding, so it has to be bound first and stay bound until the
  // attributes are set.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(uint32_t)), idx.data(),
               GL_STATIC_DRAW);
  const GLsizei stride = sizeof(TerrainVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(TerrainVertex, px));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(TerrainVertex, nx));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(TerrainVertex, w));
  glBindVertexArray(0);
  m.count = GLsizei(idx.size());
  m.version = data->version;
  m.source = data;
  return m;
}

int TerrainRenderer::Draw(const TerrainFrame& f, TextureCache& textures, bool mipmaps) {
  int drawn = 0;
  for (Terrain* t : Engine::Get().FindObjectsOfType<Terrain>()) {
    if (!t->isActiveAndEnabled() || !t->terrainData || t->terrainData->terrainLayers.empty())
      continue;
    const TerrainData& d = *t->terrainData;
    // The count doubles as a first-time flag, so a scene without terrain never touches the
    // program.
    if (!drawn) {
      program_.Use();
      program_.Set("uViewProj", f.viewProj);
      SetLight(program_, f.lightViewProj, f.lightDir, f.lightColor, f.ambient, f.shadowMap != 0);
      SetFog(program_, f.fog, f.fogColor, f.fogDensity, f.eye);
      glActiveTexture(GL_TEXTURE1);
      glBindTexture(GL_TEXTURE_2D, f.shadowMap);
    }
    GpuTerrain& m = Upload(t->terrainData);
    const int layers = std::min(int(d.terrainLayers.size()), kMaxTerrainLayers);
    float tiles[8] = {};
    // Units past the last layer repeat it: two layers bind as 0, 1, 1, 1. That gives each sampler
    // a texture, while uLayers keeps the repeats out of the sum.
    for (int k = 0; k < kMaxTerrainLayers; ++k) {
      const TerrainLayer& l = d.terrainLayers[size_t(std::min(k, layers - 1))];
      glActiveTexture(GLenum(GL_TEXTURE2 + k));
      glBindTexture(GL_TEXTURE_2D, textures.Get(l.diffuseTexture, mipmaps));
      // The shader divides by the tile size, so zero or less is raised to a small positive value.
      tiles[k * 2] = std::max(l.tileSize.x, 0.01f);
      tiles[k * 2 + 1] = std::max(l.tileSize.y, 0.01f);
    }
    // Later binds that choose no unit would otherwise replace the last layer's texture.
    glActiveTexture(GL_TEXTURE0);
    glUniform2fv(program_.Loc("uTile"), 4, tiles);
    program_.Set("uLayers", layers);
    program_.Set("uOrigin", t->transform().position());
    glBindVertexArray(m.vao);
    glDrawElements(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr);
    ++DrawCounter::calls;
    ++drawn;
  }
  glBindVertexArray(0);
  // Drop meshes of terrain data that is gone.
  for (auto it = meshes_.begin(); it != meshes_.end();)
    if (it->second.source.expired()) {
      // The entry holds the only record of these GL names, so they are deleted before it is
      // erased.
      DeleteIndexedMesh(it->second.vao, it->second.vbo, it->second.ebo);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  return drawn;
}

}  // namespace engine::render
