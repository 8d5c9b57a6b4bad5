/*
 * Names the cache files, supplies the size caps and turns a cached icon file into a texture.
 * GetSprite runs the whole path: GetImagePath, LoadPNG, then SpriteFromTex2d, with a null texture
 * passed along as the sign of failure. Failures are reported by return value, with a log line for
 * most of them.
 */
#include "game/crosspromo/SelfCrossPromoUtils.h"

#include "engine/image_decode.h"
#include "engine/log.h"
#include "engine/safe_file.h"
#include "engine/settings.h"
#include "engine/store/store.h"

namespace game {
namespace {

// A setting of zero or below falls back to the default, so it cannot switch a cap off or turn into
// a huge unsigned size: -1 for the icon bytes gives 1048576.
std::size_t SizeSetting(const char* key, int def) {
  int v = engine::Settings::Get().GetInt(key, def);
  return v > 0 ? std::size_t(v) : std::size_t(def);
}

}  // namespace

std::filesystem::path SelfCrossPromoUtils::GetSettingsFilePath() {
  return engine::DataDir() / "Tolvan_SelfCrossPromo.json";
}

bool SelfCrossPromoUtils::ConfigFileExists() {
  std::error_code ec;
  // With the error code overload a file system error reads as "no file" instead of throwing.
  return std::filesystem::is_regular_file(GetSettingsFilePath(), ec);
}

std::filesystem::path SelfCrossPromoUtils::GetImagePath(int index) {
  return engine::DataDir() / ("SelfCrossPromo_" + std::to_string(index) + ".png");
}

std::size_t SelfCrossPromoUtils::MaxDescriptorBytes() {
  return SizeSetting("crosspromo.max_descriptor_bytes", 256 * 1024);
}
int SelfCrossPromoUtils::MaxApps() {
  return int(SizeSetting("crosspromo.max_apps", 50));
}
std::size_t SelfCrossPromoUtils::MaxIconBytes() {
  return SizeSetting("crosspromo.max_icon_bytes", 1024 * 1024);
}
// One number serves as the limit for both width and height in LoadPNG.
int SelfCrossPromoUtils::MaxIconSide() {
  return int(SizeSetting("crosspromo.max_icon_px", 1024));
}

std::shared_ptr<engine::Texture> SelfCrossPromoUtils::LoadPNG(const std::filesystem::path& path) {
  std::string bytes, error;
  engine::ReadResult read = engine::ReadFileCapped(path, MaxIconBytes(), bytes, error);
  if (read != engine::ReadResult::Ok) {
    // Only a refused file is logged here; a missing one is an ordinary case and returns null
    // quietly.
    if (read == engine::ReadResult::Refused) engine::LogError("SelfCrossPromo: " + error);
    return nullptr;
  }
  engine::DecodedImage image;
  if (!engine::DecodeImage({bytes.begin(), bytes.end()}, MaxIconSide(), MaxIconSide(), image,
                           error)) {
    engine::LogError("SelfCrossPromo: " + path.string() + ": " + error);
    return nullptr;
  }
  auto t = std::make_shared<engine::Texture>();
  t->name = path.filename().string();
  t->pattern = "image";
  t->width = image.width;
  t->height = image.height;
  t->pixels = std::move(image.rgba);
  return t;
}

std::shared_ptr<engine::Texture> SelfCrossPromoUtils::SpriteFromTex2d(
    const std::shared_ptr<engine::Texture>& texture) {
  if (!texture) {
    engine::LogError("SelfCrossPromo: no texture to make a sprite of");
    return nullptr;
  }
  // Copies the whole texture, so a later change to the sprite does not reach the texture it was
  // made from.
  return std::make_shared<engine::Texture>(*texture);
}

std::shared_ptr<engine::Texture> SelfCrossPromoUtils::GetSprite(int index) {
  return SpriteFromTex2d(LoadPNG(GetImagePath(index)));
}

bool SelfCrossPromoUtils::WriteFileAtomically(const std::filesystem::path& path,
                                              const std::string& bytes) {
  std::string error;
  if (engine::WriteFileAtomically(path, bytes, error)) return true;
  engine::LogError("SelfCrossPromo: " + error);
  return false;
}

}  // namespace game
