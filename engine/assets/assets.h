#pragma once
// Shared assets by name: textures, materials, audio clips and ground surfaces. Assets come from the
// files in content/assets/ and are shared: changing a material changes every object that uses it.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/field_codec.h"
#include "engine/math.h"
#include "engine/physics/surface.h"

namespace engine {

// Procedural textures: a pattern and two colours. "image" loads a file from the data folder.
struct Texture {
  std::string name;
  // solid, noise, checker, stripes, grid, gradient, image; surfaces: asphalt, markings, grass,
  // snow, packedsnow, sand, rock, water, foliage
  std::string pattern = "solid";
  Color a = {1, 1, 1, 1};
  Color b = {0, 0, 0, 1};
  Color c = {1, 1, 1, 1};  // detail colour of the surface patterns (markings, cracks, frost)
  int size = 64;
  float scale = 8;   // pattern repeats per texture
  std::string file;  // for "image": path of a PNG (for downloaded icons)
  // Pixels for textures made at run time (downloaded icons); RGBA8, width x height.
  int width = 0, height = 0;
  std::vector<unsigned char> pixels;
  int version = 0;  // bumped when pixels change, so renderers re-upload
};

struct Material {
  std::string name;
  std::string shader = "lit";  // lit, unlit, sky
  Color color = {1, 1, 1, 1};
  std::shared_ptr<Texture> mainTexture;
  Vec2 mainTextureScale = {1, 1};  // tiling
  Vec2 mainTextureOffset = {0, 0};
  // Sky materials: gradient from horizon to top.
  Color skyTop = {0.3f, 0.5f, 0.9f, 1};
  Color skyHorizon = {0.8f, 0.9f, 1.0f, 1};
  Color ground = {0.35f, 0.35f, 0.35f, 1};
  // Highlight sharpness and strength (paint and glass high, tyres and ground low).
  float smoothness = 0.3f;
};

// Synthesised sound: a tone and/or noise with an envelope; `notes` makes a jingle or loop.
struct ClipDesc {
  std::string wave = "sine";  // sine, square, triangle, saw, pulse, noise
  float frequency = 440;
  float length = 0.1f;  // seconds (per note when notes are given)
  float volume = 0.5f;
  float noise = 0;  // 0..1 noise mixed in
  float attack = 0.005f, decay = 0.05f, sustain = 0.7f, release = 0.05f;
  float sweep = 0;           // frequency change per second (clicks, chirps)
  std::vector<float> notes;  // frequencies played one after another; 0 is a rest
  bool loop = false;
};

struct AudioClip {
  std::string name;
  int sampleRate = 22050;
  // Mono, -1..1. A synthesised clip stays empty until it is first played (Ready): a run that
  // never plays it (headless, no sound device) never pays for making it.
  mutable std::vector<float> samples;
  bool loop = false;
  // Makes the samples of a clip not yet made, and its length in seconds meanwhile.
  mutable std::function<std::vector<float>()> make;
  float madeSeconds = 0;
  const std::vector<float>& Ready() const {
    if (make) {
      samples = make();
      make = nullptr;
    }
    return samples;
  }
  float length() const {
    if (make) return madeSeconds;
    return samples.empty() ? 0 : float(samples.size()) / float(sampleRate);
  }
};

std::vector<float> SynthesizeClip(const ClipDesc& d, int sampleRate);
// The length SynthesizeClip's samples will have, without making them.
float ClipSeconds(const ClipDesc& d, int sampleRate);

class Assets {
 public:
  static Assets& Get();
  // Reads every *.json in a folder (materials, textures, clips); throws FieldError with the file.
  void LoadFolder(const std::string& folder);
  // Reads one asset file's JSON; `file` names it in messages.
  void LoadJson(const nlohmann::json& j, const std::string& file);

  std::shared_ptr<Texture> texture(const std::string& name) const;
  std::shared_ptr<Material> material(const std::string& name) const;
  std::shared_ptr<AudioClip> clip(const std::string& name) const;
  std::shared_ptr<Surface> surface(const std::string& name) const;
  std::shared_ptr<Material> AddMaterial(const std::string& name);
  std::shared_ptr<Texture> AddTexture(const std::string& name);
  std::shared_ptr<AudioClip> AddClip(const std::string& name);
  std::shared_ptr<Surface> AddSurface(const std::string& name);
  void Clear();

  const std::unordered_map<std::string, std::shared_ptr<Material>>& materials() const {
    return materials_;
  }

 private:
  std::unordered_map<std::string, std::shared_ptr<Texture>> textures_;
  std::unordered_map<std::string, std::shared_ptr<Material>> materials_;
  std::unordered_map<std::string, std::shared_ptr<AudioClip>> clips_;
  std::unordered_map<std::string, std::shared_ptr<Surface>> surfaces_;
};

// Asset fields in scene files name the asset; null leaves the field empty.
template <>
struct FieldCodec<std::shared_ptr<Material>> {
  static void Read(const nlohmann::json& j, LoadContext&, std::shared_ptr<Material>& out);
};
template <>
struct FieldCodec<std::shared_ptr<Texture>> {
  static void Read(const nlohmann::json& j, LoadContext&, std::shared_ptr<Texture>& out);
};
template <>
struct FieldCodec<std::shared_ptr<AudioClip>> {
  static void Read(const nlohmann::json& j, LoadContext&, std::shared_ptr<AudioClip>& out);
};
template <>
struct FieldCodec<std::shared_ptr<Surface>> {
  static void Read(const nlohmann::json& j, LoadContext&, std::shared_ptr<Surface>& out);
};

}  // namespace engine
