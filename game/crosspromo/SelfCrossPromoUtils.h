#pragma once
// Where the cross-promotion cache lives (the data folder) and how a cached icon becomes a sprite.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/assets/assets.h"

namespace game {

class SelfCrossPromoUtils {
 public:
  static std::filesystem::path GetSettingsFilePath();
  static bool ConfigFileExists();
  // The icon file name comes from the index alone, never from the downloaded document.
  static std::filesystem::path GetImagePath(int index);
  // The file's bytes decoded into a new texture; none when the file is missing or not an image
  // within the size caps (logged).
  static std::shared_ptr<engine::Texture> LoadPNG(const std::filesystem::path& path);
  // A copy of the texture for the page's image; none (and an error line) without a texture.
  static std::shared_ptr<engine::Texture> SpriteFromTex2d(
      const std::shared_ptr<engine::Texture>& texture);
  static std::shared_ptr<engine::Texture> GetSprite(int index);

  // Caps on downloaded data, all settings ("crosspromo.*").
  static std::size_t MaxDescriptorBytes();
  static int MaxApps();
  static std::size_t MaxIconBytes();
  static int MaxIconSide();

  // Writes beside the target and renames over it, so a crash mid-write leaves no half file.
  static bool WriteFileAtomically(const std::filesystem::path& path, const std::string& bytes);
};

}  // namespace game
