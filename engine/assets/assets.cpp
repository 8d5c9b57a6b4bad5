/*
 * Fills shared tables of named assets from JSON and answers lookups in them. LoadFolder passes
 * each file to LoadJson, which checks an entry's keys, gets or creates the object of that name and
 * reads the fields into it. Sounds are not made here: a clip receives a function that makes its
 * samples and a length to report meanwhile. The codecs at the end turn a name in scene data into
 * the shared pointer held here, so assets must be loaded before the data that names them.
 */
#include "engine/assets/assets.h"

#include "engine/assets/clip_cache.h"
#include "engine/audio/sequencer.h"

#include <algorithm>
#include <filesystem>

#include "engine/json_read.h"

#include "engine/render_data/mesh_shape.h"
#include "engine/render_data/terrain.h"
#include "engine/ui/ui_theme.h"

namespace engine {

Assets& Assets::Get() {
  static Assets assets;
  return assets;
}

namespace {
using json = nlohmann::json;

// What a made sound depends on: its kind, its sample rate and its description as written.
std::string Recipe(const char* kind, int sampleRate, const json& description) {
  // The parsed JSON is dumped, so spacing and key order in the file do not matter, while a changed
  // value gives another recipe. Example: clip 22050 {"length":0.1,"wave":"sine"}.
  return std::string(kind) + " " + std::to_string(sampleRate) + " " + description.dump();
}
}  // namespace

// Reads sections in a fixed order, whatever their order in the file. A throw does not undo entries
// already read.
void Assets::LoadJson(const json& j, const std::string& file) {
  LoadContext ctx;
  ctx.file = file;
  if (!j.is_object()) throw FieldError(file + ": an asset file must be an object");
  // Refused before any section is read, so a misspelled section name is reported and nothing of
  // that file is loaded.
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.key() != "textures" && it.key() != "materials" && it.key() != "clips" &&
        it.key() != "surfaces" && it.key() != "terrains" && it.key() != "songs" &&
        it.key() != "meshes" && it.key() != "uiTheme")
      throw FieldError(file + ": unknown section \"" + it.key() + "\"");
  // The contains test must come first: operator[] on a const json may not be given a missing key.
  // uiTheme is not in this list because it is one description, not a table of names.
  for (const char* section :
       {"textures", "materials", "clips", "terrains", "songs", "meshes", "surfaces"})
    if (j.contains(section) && !j[section].is_object())
      throw FieldError(file + ": \"" + section + "\" must be an object of name: description");
  // Declared outside the try so that the handlers can tell which entry was being read; each entry
  // sets it before its first check.
  std::string where;
  try {
    // Textures go before materials, which look them up by name while being read.
    if (j.contains("textures")) {
      for (auto it = j["textures"].begin(); it != j["textures"].end(); ++it) {
        where = "texture '" + it.key() + "'";
        CheckKeys(it.value(), {"pattern", "a", "b", "c", "size", "scale", "file"}, where);
        auto t = AddTexture(it.key());
        ReadKey(it.value(), "pattern", ctx, t->pattern);
        ReadKey(it.value(), "a", ctx, t->a);
        ReadKey(it.value(), "b", ctx, t->b);
        ReadKey(it.value(), "c", ctx, t->c);
        ReadKey(it.value(), "size", ctx, t->size);
        ReadKey(it.value(), "scale", ctx, t->scale);
        ReadKey(it.value(), "file", ctx, t->file);
        // An out-of-range size is adjusted, not refused: 0 becomes 1 and 5000 becomes 1024.
        t->size = std::clamp(t->size, 1, 1024);
      }
    }
    if (j.contains("materials")) {
      for (auto it = j["materials"].begin(); it != j["materials"].end(); ++it) {
        where = "material '" + it.key() + "'";
        CheckKeys(it.value(),
                  {"shader", "color", "mainTexture", "mainTextureScale", "mainTextureOffset",
                   "skyTop", "skyHorizon", "ground", "smoothness"},
                  where);
        auto m = AddMaterial(it.key());
        ReadKey(it.value(), "shader", ctx, m->shader);
        ReadKey(it.value(), "color", ctx, m->color);
        // Without this key, a material that already existed keeps the texture it had.
        if (it.value().contains("mainTexture")) {
          auto& tj = it.value()["mainTexture"];
          if (!tj.is_string()) throw FieldError(where + ": mainTexture must name a texture");
          // The name is resolved now, so the texture must be in this file or one loaded earlier.
          // With LoadFolder's order, a.json cannot use a texture that first appears in b.json.
          m->mainTexture = texture(tj.get<std::string>());
          if (!m->mainTexture)
            throw FieldError(where + ": no texture '" + tj.get<std::string>() + "'");
        }
        ReadKey(it.value(), "mainTextureScale", ctx, m->mainTextureScale);
        ReadKey(it.value(), "mainTextureOffset", ctx, m->mainTextureOffset);
        ReadKey(it.value(), "skyTop", ctx, m->skyTop);
        ReadKey(it.value(), "skyHorizon", ctx, m->skyHorizon);
        ReadKey(it.value(), "ground", ctx, m->ground);
        ReadKey(it.value(), "smoothness", ctx, m->smoothness);
        m->smoothness = std::clamp(m->smoothness, 0.0f, 1.0f);
      }
    }
    if (j.contains("clips")) {
      for (auto it = j["clips"].begin(); it != j["clips"].end(); ++it) {
        where = "clip '" + it.key() + "'";
        CheckKeys(it.value(),
                  {"wave", "frequency", "length", "volume", "noise", "attack", "decay", "sustain",
                   "release", "sweep", "notes", "loop"},
                  where);
        ClipDesc d;
        auto& cj = it.value();
        ReadKey(cj, "wave", ctx, d.wave);
        ReadKey(cj, "frequency", ctx, d.frequency);
        ReadKey(cj, "length", ctx, d.length);
        ReadKey(cj, "volume", ctx, d.volume);
        ReadKey(cj, "noise", ctx, d.noise);
        ReadKey(cj, "attack", ctx, d.attack);
        ReadKey(cj, "decay", ctx, d.decay);
        ReadKey(cj, "sustain", ctx, d.sustain);
        ReadKey(cj, "release", ctx, d.release);
        ReadKey(cj, "sweep", ctx, d.sweep);
        ReadKey(cj, "notes", ctx, d.notes);
        ReadKey(cj, "loop", ctx, d.loop);
        // Both limits are tested before AddClip, so a refused description neither registers a name
        // nor alters an existing clip.
        if (d.length <= 0 || d.length > 60)
          throw FieldError(where + ": length must be in (0, 60] seconds");
        if (d.notes.size() > 4096) throw FieldError(where + ": too many notes");
        auto c = AddClip(it.key());
        // AddClip may return a clip that was already played. Emptying its samples and setting make
        // puts it back in the not yet made state, and Ready then makes the new sound.
        c->samples.clear();
        c->madeSeconds = ClipSeconds(d, c->sampleRate);
        // Captures copies because the function outlives this loop and the JSON. It takes the rate,
        // not the clip: a clip pointer stored in its own make would keep the clip alive.
        c->make = [d, rate = c->sampleRate, recipe = Recipe("clip", c->sampleRate, cj)] {
          return CachedSamples(recipe, [&] { return SynthesizeClip(d, rate); });
        };
        c->loop = d.loop;
      }
    }
    if (j.contains("songs")) {
      for (auto it = j["songs"].begin(); it != j["songs"].end(); ++it) {
        where = "song '" + it.key() + "'";
        Song song = ParseSong(it.value(), where);
        auto c = AddClip(it.key());
        c->samples.clear();
        c->loop = song.loop;
        // Rounded down to whole samples: 1.00003 s at 22050 Hz is 22050.66, so 22050 samples and
        // 1.0 s. This and loop must be read before song is moved into make below.
        c->madeSeconds =
            float(size_t(double(song.seconds()) * c->sampleRate)) / float(c->sampleRate);
        c->make = [song = std::move(song), rate = c->sampleRate,
                   recipe = Recipe("song", c->sampleRate, it.value())] {
          return CachedSamples(recipe, [&] { return RenderSong(song, rate); });
        };
      }
    }
    if (j.contains("uiTheme")) {
      where = "uiTheme";
      SetUiTheme(ReadUiTheme(j["uiTheme"], ctx));
    }
    if (j.contains("surfaces")) {
      for (auto it = j["surfaces"].begin(); it != j["surfaces"].end(); ++it) {
        where = "surface '" + it.key() + "'";
        CheckKeys(it.value(), {"grip", "rollingResistance", "kind"}, where);
        auto s = AddSurface(it.key());
        ReadKey(it.value(), "grip", ctx, s->grip);
        ReadKey(it.value(), "rollingResistance", ctx, s->rollingResistance);
        ReadKey(it.value(), "kind", ctx, s->kind);
        // Written as "not within range" so that NaN, which fails each comparison, is refused too.
        if (!(s->grip >= 0 && s->grip <= 4) ||
            !(s->rollingResistance >= 0 && s->rollingResistance <= 1))
          throw FieldError(where + ": grip must be 0..4 and rollingResistance 0..1");
      }
    }
    if (j.contains("meshes")) {
      for (auto it = j["meshes"].begin(); it != j["meshes"].end(); ++it) {
        where = "mesh '" + it.key() + "'";
        // Read into a local first, so a description that throws is never added.
        MeshShape shape;
        ReadMeshShape(it.value(), ctx, shape, where);
        AddMeshShape(it.key(), std::move(shape));
      }
    }
    if (j.contains("terrains")) {
      for (auto it = j["terrains"].begin(); it != j["terrains"].end(); ++it) {
        where = "terrain '" + it.key() + "'";
        // Parsed aside so that a failed read leaves an existing terrain of this name untouched.
        TerrainData parsed;
        ReadTerrainData(it.value(), ctx, parsed, where);
        auto d = AddTerrainData(it.key());
        // The assignment below replaces the whole object, so its name is carried over and its
        // version continued: a terrain at version 3 becomes 4. Assigning in place lets holders of
        // the object see the new data.
        parsed.name = d->name;
        parsed.version = d->version + 1;
        *d = std::move(parsed);
      }
    }
  } catch (const nlohmann::json::exception& e) {
    throw FieldError(file + ": " + where + ": " + e.what());
  } catch (const FieldError& e) {
    std::string msg = e.what();
    // Errors thrown in the loops above already begin with the entry, as in "clip 'horn': length
    // must be...", and get just the file name. Others, such as those from field codecs, first get
    // the entry and the field recorded in ctx.
    if (msg.rfind(where, 0) != 0 && !where.empty()) msg = where + ": " + ctx.field + ": " + msg;
    throw FieldError(file + ": " + msg);
  }
}

void Assets::LoadFolder(const std::string& folder) {
  std::vector<std::filesystem::path> files;
  // With an error code, a folder that cannot be opened gives no files instead of throwing.
  std::error_code ec;
  for (auto& e : std::filesystem::directory_iterator(folder, ec))
    if (e.path().extension() == ".json") files.push_back(e.path());
  // Directory order is unspecified. Sorting fixes which file is read last when two describe the
  // same name, and which textures a material can find.
  std::sort(files.begin(), files.end());
  for (auto& f : files) {
    std::string error;
    auto j = ReadJsonFileBounded(f, f.filename().string(), error);
    if (!j) throw FieldError(error);
    LoadJson(*j, f.filename().string());
  }
}

// Like the three lookups below, returns null for an unknown name and uses find, so asking never
// adds an entry.
std::shared_ptr<Texture> Assets::texture(const std::string& n) const {
  auto it = textures_.find(n);
  return it == textures_.end() ? nullptr : it->second;
}
std::shared_ptr<Material> Assets::material(const std::string& n) const {
  auto it = materials_.find(n);
  return it == materials_.end() ? nullptr : it->second;
}
std::shared_ptr<AudioClip> Assets::clip(const std::string& n) const {
  auto it = clips_.find(n);
  return it == clips_.end() ? nullptr : it->second;
}

std::shared_ptr<Surface> Assets::surface(const std::string& n) const {
  auto it = surfaces_.find(n);
  return it == surfaces_.end() ? nullptr : it->second;
}

// Adding an existing name returns the existing asset, so shared pointers stay shared.
std::shared_ptr<Material> Assets::AddMaterial(const std::string& n) {
  // operator[] puts a null pointer in the table for a new name; m refers to that slot, so the next
  // line fills the table itself.
  auto& m = materials_[n];
  if (!m) m = std::make_shared<Material>();
  m->name = n;
  return m;
}
std::shared_ptr<Texture> Assets::AddTexture(const std::string& n) {
  auto& t = textures_[n];
  if (!t) t = std::make_shared<Texture>();
  t->name = n;
  return t;
}
std::shared_ptr<AudioClip> Assets::AddClip(const std::string& n) {
  auto& c = clips_[n];
  if (!c) c = std::make_shared<AudioClip>();
  c->name = n;
  return c;
}

std::shared_ptr<Surface> Assets::AddSurface(const std::string& n) {
  auto& s = surfaces_[n];
  if (!s) s = std::make_shared<Surface>();
  s->name = n;
  return s;
}

// Drops the tables' references; an asset still held elsewhere lives on but can no longer be found
// by name. Terrains, mesh shapes and the theme are kept outside this class, hence the separate
// calls.
void Assets::Clear() {
  surfaces_.clear();
  textures_.clear();
  materials_.clear();
  clips_.clear();
  ClearTerrainData();
  ClearMeshShapes();
  ResetUiTheme();
}

template <class T, class Lookup>
static void ReadAsset(const json& j, std::shared_ptr<T>& out, const char* kind, Lookup lookup) {
  // Emptied first, so null and each failure below leave the field empty, not holding its earlier
  // asset.
  out.reset();
  if (j.is_null()) return;
  if (!j.is_string()) ThrowExpected(kind, j);
  out = lookup(j.get<std::string>());
  if (!out) throw FieldError(std::string("no ") + kind + " named '" + j.get<std::string>() + "'");
}

// This codec and the three after it differ just in the table searched and the word used in
// messages. The field receives the table's own pointer, so later changes to the asset show through
// it.
void FieldCodec<std::shared_ptr<Material>>::Read(const json& j, LoadContext&,
                                                 std::shared_ptr<Material>& out) {
  ReadAsset(j, out, "material", [](const std::string& n) { return Assets::Get().material(n); });
}
void FieldCodec<std::shared_ptr<Texture>>::Read(const json& j, LoadContext&,
                                                std::shared_ptr<Texture>& out) {
  ReadAsset(j, out, "texture", [](const std::string& n) { return Assets::Get().texture(n); });
}
void FieldCodec<std::shared_ptr<AudioClip>>::Read(const json& j, LoadContext&,
                                                  std::shared_ptr<AudioClip>& out) {
  ReadAsset(j, out, "audio clip", [](const std::string& n) { return Assets::Get().clip(n); });
}
void FieldCodec<std::shared_ptr<Surface>>::Read(const json& j, LoadContext&,
                                                std::shared_ptr<Surface>& out) {
  ReadAsset(j, out, "surface", [](const std::string& n) { return Assets::Get().surface(n); });
}
}  // namespace engine
