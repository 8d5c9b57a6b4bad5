/*
 * Builds shader programs and textures for whichever GL the context speaks. Program::Build passes
 * both sources through Compile, which adapts them with ShaderSource, and logs the driver's message
 * on failure. GlContext::gles is read at each compile, so it must be set before the first Build.
 * Textures get their mip chain averaged on the CPU and their filtering set last.
 */
#include "engine/render/gl_util.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "engine/log.h"

namespace engine::render {
namespace {

// The compiler's or linker's message for a shader or program.
template <class GetIv, class GetLog>
std::string InfoLog(GLuint id, GetIv getIv, GetLog getLog) {
  GLint len = 0;
  getIv(id, GL_INFO_LOG_LENGTH, &len);
  // The reported length counts the closing null and is zero when there is no log, so at least one
  // byte is kept.
  std::string log(size_t(len > 1 ? len : 1), '\0');
  getLog(id, len, nullptr, log.data());
  return log;
}

// Returns 0 on failure, after logging; otherwise the caller owns the shader.
GLuint Compile(const std::string& name, GLenum kind, const char* source) {
  const std::string text = ShaderSource(source, GlContext::gles);
  const char* src = text.c_str();
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    std::string log = InfoLog(s, glGetShaderiv, glGetShaderInfoLog);
    LogError("shader '" + name + "' (" + (kind == GL_VERTEX_SHADER ? "vertex" : "fragment") +
             ") does not compile: " + log);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

std::string ShaderSource(const char* source, bool gles) {
  std::string text = source;
  constexpr std::string_view kDesktop = "#version 330 core";
  // The match is exact and at the very start: a source that opens differently is returned
  // unchanged, even on ES.
  if (!gles || text.compare(0, kDesktop.size(), kDesktop) != 0) return text;
  // The version line must come first, so it is replaced rather than preceded. ES fragment shaders
  // have no default float precision, and shadow samplers have none in either stage, hence the
  // precision lines.
  return "#version 300 es\n"
         "#define HAULER_GLES 1\n"
         "precision highp float;\n"
         "precision highp int;\n"
         "precision highp sampler2D;\n"
         "precision highp sampler2DShadow;\n" +
         text.substr(kDesktop.size());
}

bool Program::Build(const std::string& name, const char* vertex, const char* fragment) {
  GLuint vs = Compile(name, GL_VERTEX_SHADER, vertex);
  GLuint fs = Compile(name, GL_FRAGMENT_SHADER, fragment);
  // Both stages are compiled before this test, so one run reports the errors of both.
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return false;
  }
  id_ = glCreateProgram();
  glAttachShader(id_, vs);
  glAttachShader(id_, fs);
  glLinkProgram(id_);
  // Shaders still attached are only marked for deletion here; GL frees them along with the
  // program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(id_, GL_LINK_STATUS, &ok);
  if (!ok) {
    std::string log = InfoLog(id_, glGetProgramiv, glGetProgramInfoLog);
    LogError("shader program '" + name + "' does not link: " + log);
    glDeleteProgram(id_);
    id_ = 0;
    return false;
  }
  return true;
}

void Program::Destroy() {
  if (id_) glDeleteProgram(id_);
  id_ = 0;
  // Locations belong to one linked program and mean nothing for the next.
  locations_.clear();
}

GLint Program::Loc(const char* uniform) {
  auto it = locations_.find(uniform);
  if (it != locations_.end()) return it->second;
  // A missing uniform gives -1, which is cached too, and glUniform calls ignore that location. Set
  // writes to the program in use, so Use must come first.
  GLint l = glGetUniformLocation(id_, uniform);
  locations_.emplace(uniform, l);
  return l;
}

bool HasGlExtension(const char* name) {
#ifdef __EMSCRIPTEN__
  GLint n = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &n);
  for (GLint i = 0; i < n; ++i) {
    const char* e = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, GLuint(i)));
    if (e && std::string_view(e) == name) return true;
  }
  return false;
#else
  return epoxy_has_gl_extension(name);
#endif
}

void SetTextureFiltering(GLuint tex, bool mipmaps) {
  glBindTexture(GL_TEXTURE_2D, tex);
  // With mipmaps, this blends four texels of the single nearest level and does not blend between
  // levels.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                  mipmaps ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // The parameter is an error without the extension, and values below 1 are not accepted.
  if (HasGlExtension("GL_EXT_texture_filter_anisotropic"))
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT,
                    mipmaps ? std::max(TextureQuality::anisotropy, 1.0f) : 1.0f);
}

void DeleteIndexedMesh(GLuint vao, GLuint vbo, GLuint ebo) {
  glDeleteVertexArrays(1, &vao);
  glDeleteBuffers(1, &vbo);
  glDeleteBuffers(1, &ebo);
}

// The caller owns the returned texture, which is left bound.
GLuint UploadTexture(const Pixels& p, bool mipmaps) {
  GLuint tex = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, p.width, p.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               p.rgba.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  // Mip levels are averaged here rather than by glGenerateMipmap: a software renderer would
  // compile a blit shader for that, which costs more start-up time than the averaging.
  Pixels level = p;
  // Runs down to 1x1, since mipmapped sampling needs the full chain: 8x2 is followed by 4x1, 2x1
  // and 1x1.
  for (int l = 1; level.width > 1 || level.height > 1; ++l) {
    Pixels next{std::max(1, level.width / 2), std::max(1, level.height / 2), {}};
    next.rgba.resize(size_t(next.width) * size_t(next.height) * 4);
    for (int y = 0; y < next.height; ++y)
      for (int x = 0; x < next.width; ++x)
        for (int c = 0; c < 4; ++c) {
          int sum = 0;
          for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx) {
              // The clamp matters once one side has shrunk to a single texel: that row or column
              // is then read twice.
              int sx = std::min(x * 2 + dx, level.width - 1),
                  sy = std::min(y * 2 + dy, level.height - 1);
              sum += level.rgba[(size_t(sy) * size_t(level.width) + size_t(sx)) * 4 + size_t(c)];
            }
          // Adding 2 rounds to nearest: 10, 10, 11 and 11 sum to 42 and give 11, not 10. Four
          // times 255 still gives 255.
          next.rgba[(size_t(y) * size_t(next.width) + size_t(x)) * 4 + size_t(c)] =
              uint8_t((sum + 2) / 4);
        }
    glTexImage2D(GL_TEXTURE_2D, l, GL_RGBA8, next.width, next.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 next.rgba.data());
    level = std::move(next);
  }
  SetTextureFiltering(tex, mipmaps);
  return tex;
}

}  // namespace engine::render
