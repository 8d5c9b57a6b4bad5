/*
 * Returns samples for a recipe text from a disk file when a matching one exists, and otherwise
 * calls the given maker and stores its result. The recipe's hash picks the file name, but the full
 * recipe is also kept inside the file, so Decode can tell two recipes with one hash apart. Encode
 * and Decode must agree on the byte layout, and both use the machine's own byte order.
 */
#include "engine/assets/clip_cache.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "engine/log.h"
#include "engine/safe_file.h"

namespace engine {
namespace {

// Bump when the synthesiser's output changes, so old files are not read as the new sounds.
constexpr std::string_view kMagic = "hauler-samples-1\n";
constexpr size_t kMaxBytes = size_t(1) << 30;

uint64_t Fnv1a(std::string_view text) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

std::filesystem::path FileFor(std::string_view recipe) {
  char name[32];
  std::snprintf(name, sizeof name, "%016llx.pcm", static_cast<unsigned long long>(Fnv1a(recipe)));
  return ClipCache::folder / name;
}

// Magic, the recipe's length and text (a hash collision reads as a miss), then the floats.
bool Decode(const std::string& bytes, std::string_view recipe, std::vector<float>& out) {
  // A 20-byte recipe gives a head of 17 + 8 + 20 = 45 bytes, so a 445-byte file holds 100 floats.
  // Checking this size first keeps the reads below inside the buffer.
  const size_t head = kMagic.size() + sizeof(uint64_t) + recipe.size();
  if (bytes.size() < head || bytes.compare(0, kMagic.size(), kMagic) != 0) return false;
  uint64_t n = 0;
  std::memcpy(&n, bytes.data() + kMagic.size(), sizeof n);
  if (n != recipe.size() || bytes.compare(kMagic.size() + sizeof n, n, recipe) != 0) return false;
  if ((bytes.size() - head) % sizeof(float) != 0) return false;
  out.resize((bytes.size() - head) / sizeof(float));
  if (!out.empty()) std::memcpy(out.data(), bytes.data() + head, out.size() * sizeof(float));
  return true;
}

std::string Encode(std::string_view recipe, const std::vector<float>& samples) {
  std::string bytes(kMagic);
  const uint64_t n = recipe.size();
  bytes.append(reinterpret_cast<const char*>(&n), sizeof n);
  bytes.append(recipe);
  bytes.append(reinterpret_cast<const char*>(samples.data()), samples.size() * sizeof(float));
  return bytes;
}

}  // namespace

std::vector<float> CachedSamples(std::string_view recipe,
                                 const std::function<std::vector<float>()>& make) {
  if (ClipCache::folder.empty()) return make();
  const std::filesystem::path file = FileFor(recipe);
  std::string bytes, error;
  std::vector<float> samples;
  ReadResult read = ReadFileCapped(file, kMaxBytes, bytes, error);
  if (read == ReadResult::Ok && Decode(bytes, recipe, samples)) return samples;
  // Only a refused read is logged here; a file that fails Decode is made again silently and
  // replaced under the same name.
  if (read == ReadResult::Refused) LogWarning("sound cache: " + error + "; making it again");
  samples = make();
  if (!WriteFileAtomically(file, Encode(recipe, samples), error))
    LogWarning("sound cache: " + error);
  return samples;
}

}  // namespace engine
