#pragma once
// GL textures for Texture assets, uploaded on first use and again when the asset's pixels change.
#include <memory>
#include <unordered_map>

#include "engine/render/gl_util.h"

namespace engine::render {

class TextureCache {
 public:
  // The texture for `t`, or a white 1 x 1 texture when `t` is empty.
  GLuint Get(const std::shared_ptr<Texture>& t, bool mipmaps);
  GLuint white();
  // Drops textures whose assets are gone.
  void Purge();
  void Clear();

 private:
  struct Entry {
    GLuint id = 0;
    int version = 0;
    bool mipmaps = false;
    std::weak_ptr<Texture> source;
  };
  std::unordered_map<const Texture*, Entry> entries_;
  GLuint white_ = 0;
};

}  // namespace engine::render
