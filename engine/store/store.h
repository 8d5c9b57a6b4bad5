#pragma once
// The persistent key-value store: typed values (32-bit int, 32-bit float, UTF-8 string) by key,
// kept in one SQLite file, <data folder>/prefs.db.
//
// Reads come from an in-process mirror of the file; every Set writes through to the file before
// it returns, so a value survives the process being killed the moment Set is back. The store owns
// the file alone: an exclusive lock on <data folder>/prefs.lock keeps a second running game away.
//
// Faults never stop the game and never hide saved progress. A damaged file is moved aside (kept
// for the player) and every value that can still be read from it is carried into a fresh one. A
// file that cannot be written is played read-only with its saved values, and a write the disk
// refuses (full) is kept in play; either way saving is retried and resumes by itself. An unusable
// folder, or one held by another running game, leaves the game on an in-memory store. Each fault
// is one log line, and one more when saving works again.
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
    ReadOnly,        // the file is read but cannot be written; writes are retried
  };

  // Whether changes reach the file, for the player's on-screen notice.
  enum class Saving {
    Yes,       // every change so far is in the file (or the store is in memory by choice)
    ReadOnly,  // the file cannot be written: changes last until the game closes unless it can be
               // written again before then
    Failing,   // the last write was refused (a full disk); unsaved changes are retried
    Never,     // no usable file at all this session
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
  Saving saving() const;
  // Changes in play that are not in the file yet.
  size_t unsavedChanges() const;
  // Tries at once to write what is unsaved (reopening a read-only file for writing); true when
  // nothing is left unsaved. Writes also retry on their own, at most every two seconds.
  bool RetrySave();
  // The database file, empty while in memory.
  const std::filesystem::path& path() const;
  // Writes that reached the file so far; a platform whose files need a flush of their own (the
  // browser's storage) flushes when it moves.
  unsigned long long savedWrites() const;

  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  struct Impl;

 private:
  Store();
  std::unique_ptr<Impl> impl_;
};

const char* StoreStatusName(Store::Status s);
// A short text for the player about saving, empty while everything is saved.
const char* SavingNotice(Store::Saving s);

}  // namespace engine
