/*
 * Keeps one GL texture per asset address: Get generates and uploads the pixels on a miss or a
 * version change, and otherwise returns the stored id.
 */
#include "engine/render/texture_cache.h"

namespace engine::render {

GLuint TextureCache::white() {
  if (!white_) white_ = UploadTexture(Pixels{1, 1, {255, 255, 255, 255}}, false);
  return white_;
}

GLuint TextureCache::Get(const std::shared_ptr<Texture>& t, bool mipmaps) {
  if (!t) return white();
  Entry& e = entries_[t.get()];
  // The same address may now hold another texture: the weak pointer tells.
  if (e.id && (e.source.lock() != t || e.version != t->version)) {
    glDeleteTextures(1, &e.id);
    e.id = 0;
  }
  if (!e.id) {
    e.id = UploadTexture(GenerateTexture(*t), mipmaps);
    e.version = t->version;
    e.mipmaps = mipmaps;
    // A weak pointer, so the cache does not keep the asset alive and Purge can tell when it is
    // gone.
    e.source = t;
  } else if (e.mipmaps != mipmaps) {
    // Only the filtering differs, so the pixels are not generated again.
    SetTextureFiltering(e.id, mipmaps);
    e.mipmaps = mipmaps;
  }
  return e.id;
}

void TextureCache::Purge() {
  for (auto it = entries_.begin(); it != entries_.end();)
    if (it->second.source.expired()) {
      glDeleteTextures(1, &it->second.id);
      it = entries_.erase(it);
    } else {
      ++it;
    }
}

void TextureCache::Clear() {
  for (auto& [k, e] : entries_) glDeleteTextures(1, &e.id);
  entries_.clear();
  if (white_) glDeleteTextures(1, &white_);
  white_ = 0;
}

}  // namespace engine::render
