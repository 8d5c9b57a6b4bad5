#pragma once
// Small OpenGL helpers: programs with cached uniform locations, texture upload.
#include "engine/render/gl.h"

#include <string>
#include <unordered_map>

#include "engine/render/mat4.h"
#include "engine/render/texture_gen.h"

namespace engine::render {

// Which GL the context speaks. Shaders are written once as GLSL 3.30 core; on an OpenGL ES 3.0
// context their version line becomes GLSL ES 3.00 with default precisions, and HAULER_GLES is
// defined for the few lines that differ.
struct GlContext {
  static inline bool gles = false;
};
std::string ShaderSource(const char* source, bool gles);

class Program {
 public:
  // Compiles and links; on failure logs the driver's message and returns false.
  bool Build(const std::string& name, const char* vertex, const char* fragment);
  void Destroy();
  void Use() const { glUseProgram(id_); }
  GLint Loc(const char* uniform);
  void Set(const char* u, int v) { glUniform1i(Loc(u), v); }
  void Set(const char* u, float v) { glUniform1f(Loc(u), v); }
  void Set(const char* u, Vec2 v) { glUniform2f(Loc(u), v.x, v.y); }
  void Set(const char* u, Vec3 v) { glUniform3f(Loc(u), v.x, v.y, v.z); }
  void Set(const char* u, Color c) { glUniform4f(Loc(u), c.r, c.g, c.b, c.a); }
  void Set(const char* u, float x, float y, float z, float w) { glUniform4f(Loc(u), x, y, z, w); }
  void Set(const char* u, const Mat4& m) { glUniformMatrix4fv(Loc(u), 1, GL_FALSE, m.m); }
  GLuint id() const { return id_; }

 private:
  GLuint id_ = 0;
  std::unordered_map<std::string, GLint> locations_;
};

// Uploads RGBA8 pixels into a new 2D texture (repeat wrap). `mipmaps` picks trilinear filtering.
GLuint UploadTexture(const Pixels& p, bool mipmaps);
void SetTextureFiltering(GLuint tex, bool mipmaps);

// Frees an indexed mesh's vertex array and its two buffers.
void DeleteIndexedMesh(GLuint vao, GLuint vbo, GLuint ebo);

// Anisotropic filtering for mipmapped textures; the player turns it up on GPUs only, since a
// software renderer pays heavily for it.
struct TextureQuality {
  static inline float anisotropy = 1;
};

// Counts draw calls for the frame-time overlay and the benchmark.
struct DrawCounter {
  static inline int calls = 0;
};

}  // namespace engine::render
