#pragma once
// The persistent key-value store: typed values (32-bit int, 32-bit float, UTF-8 string) by key,
// kept in one SQLite file, <data folder>/prefs.db.
//
// Reads come from an in-process mirror of the file; every Set writes through to the file before
// it returns, so a value survives the process being killed the moment Set is back. The store owns
// the file alone: an exclusive lock on <data folder>/prefs.lock keeps a second running game away.
//
// Faults never stop the game. A damaged file is moved aside (kept for the player) and the game
// starts from defaults; an unusable folder, or one held by another running game, leaves the game
// on an in-memory store that forgets everything at exit. Each fault is one log line.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

// The data folder: --data-dir when given, else $XDG_DATA_HOME/hauler, else ~/.local/share/hauler.
std::filesystem::path DefaultDataDir();
void SetDataDir(std::filesystem::path dir);
// The folder set by SetDataDir, or DefaultDataDir() when none was set.
const std::filesystem::path& DataDir();

class Store {
 public:
  enum class Status {
    InMemory,        // never opened, closed, or OpenInMemory
    Open,            // the file opened as it was
    Recovered,       // the file was damaged, moved aside, and a fresh one started
    FolderUnusable,  // the folder or file could not be created or written: in memory
    InUse,           // another running game holds the folder: in memory
  };

  // The store everyone uses; an in-memory store until Open.
  static Store& Get();
  // Opens or creates <dataDir>/prefs.db. False when the game runs on an in-memory store instead
  // (the reason is logged once and kept in status()).
  static bool Open(const std::filesystem::path& dataDir);
  static void OpenInMemory();
  static void Close();

  int GetInt(std::string_view key, int def = 0);
  float GetFloat(std::string_view key, float def = 0.0f);
  std::string GetString(std::string_view key, std::string_view def = "");
  void SetInt(std::string_view key, int v);
  void SetFloat(std::string_view key, float v);
  void SetString(std::string_view key, std::string_view v);
  bool HasKey(std::string_view key);
  void DeleteKey(std::string_view key);
  void DeleteAll();

  bool inMemory() const;
  Status status() const;
  // The database file, empty while in memory.
  const std::filesystem::path& path() const;

  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  struct Impl;

 private:
  Store();
  std::unique_ptr<Impl> impl_;
};

const char* StoreStatusName(Store::Status s);

}  // namespace engine
