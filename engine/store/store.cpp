#include "engine/store/store.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/log.h"
#include "engine/utc.h"
#include "engine/xdg.h"

namespace engine {
namespace fs = std::filesystem;

// ---------------------------------------------------------------------------------------------
// Data folder

namespace {
std::optional<fs::path>& DataDirSlot() {
  static std::optional<fs::path> dir;
  return dir;
}
}  // namespace

fs::path DefaultDataDir() {
  return XdgFolder("XDG_DATA_HOME", ".local/share", "data");
}

void SetDataDir(fs::path dir) {
  DataDirSlot() = std::move(dir);
}

const fs::path& DataDir() {
  auto& slot = DataDirSlot();
  if (!slot) slot = DefaultDataDir();
  return *slot;
}

const char* StoreStatusName(Store::Status s) {
  switch (s) {
    case Store::Status::InMemory:
      return "in memory";
    case Store::Status::Open:
      return "open";
    case Store::Status::Recovered:
      return "recovered";
    case Store::Status::FolderUnusable:
      return "folder unusable";
    case Store::Status::InUse:
      return "in use by another game";
  }
  return "?";
}

// ---------------------------------------------------------------------------------------------
// The store

namespace {

enum TypeCode : int { kInt = 1, kFloat = 2, kString = 3 };
using Value = std::variant<int32_t, float, std::string>;

struct KeyHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using Mirror = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;

// How opening a database file went.
enum class OpenOutcome { Ok, Damaged, Failed };

bool IsDamageCode(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

std::string UtcStamp() {
  return UtcText("%Y%m%dT%H%M%SZ");
}

// The files SQLite may keep beside a database.
constexpr const char* kSidecars[] = {"-wal", "-shm", "-journal"};

fs::path WithSuffix(const fs::path& p, std::string_view suffix) {
  return fs::path(p.string() + std::string(suffix));
}

bool AnyExists(const fs::path& base) {
  std::error_code ec;
  if (fs::exists(fs::symlink_status(base, ec))) return true;
  for (const char* s : kSidecars)
    if (fs::exists(fs::symlink_status(WithSuffix(base, s), ec))) return true;
  return false;
}

// Moves a damaged database and its sidecar files aside, never over an earlier damaged copy.
// Returns the new name of the database, or nullopt (with `error`) when it could not be moved.
std::optional<fs::path> MoveAside(const fs::path& file, std::string& error) {
  fs::path base = WithSuffix(file, ".corrupt-" + UtcStamp());
  for (int n = 2; AnyExists(base); ++n)
    base = WithSuffix(file, ".corrupt-" + UtcStamp() + "-" + std::to_string(n));
  std::error_code ec;
  fs::rename(file, base, ec);
  if (ec) {
    error = ec.message();
    return std::nullopt;
  }
  for (const char* s : kSidecars) {
    fs::path side = WithSuffix(file, s);
    if (fs::exists(fs::symlink_status(side, ec))) {
      fs::rename(side, WithSuffix(base, s), ec);
      // A sidecar left behind would be replayed into the fresh file; remove it instead.
      if (ec) fs::remove(side, ec);
    }
  }
  return base;
}

}  // namespace

struct Store::Impl {
  std::mutex mu;
  Mirror mirror;
  Status status = Status::InMemory;
  fs::path file;

  sqlite3* db = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* erase = nullptr;
  sqlite3_stmt* eraseAll = nullptr;
  int lockFd = -1;
  bool writeFailing = false;  // a failed write was logged; log again only after a success

  // Opens `path` as the store's database: checks it, prepares the schema and loads the mirror.
  OpenOutcome OpenDatabase(const fs::path& path, std::string& reason);
  void CloseDatabase(bool checkpoint);
  void ReleaseLock();
  void Reset();

  void Write(std::string_view key, const Value& v);
  void Delete(std::string_view key);
  void WriteFailed(std::string_view what, int rc);
  std::string Error() const { return db ? sqlite3_errmsg(db) : "out of memory"; }
};

namespace {

// Runs one statement with no parameters; each row goes to `row` when given.
int Exec(sqlite3* db, const char* sql, const std::function<void(sqlite3_stmt*)>& row = {}) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW)
    if (row) row(st);
  sqlite3_finalize(st);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string ColumnText(sqlite3_stmt* st, int i) {
  const unsigned char* t = sqlite3_column_text(st, i);
  return t ? std::string(reinterpret_cast<const char*>(t), size_t(sqlite3_column_bytes(st, i)))
           : std::string();
}

// A row as the store wrote it, or nullopt for anything else.
std::optional<Value> DecodeRow(sqlite3_stmt* st) {
  int type = sqlite3_column_int(st, 1);
  int stored = sqlite3_column_type(st, 2);
  switch (type) {
    case kInt: {
      if (stored != SQLITE_INTEGER) return std::nullopt;
      sqlite3_int64 v = sqlite3_column_int64(st, 2);
      if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        return std::nullopt;
      return Value(int32_t(v));
    }
    case kFloat:
      // SQLite keeps NaN as NULL.
      if (stored == SQLITE_NULL) return Value(std::numeric_limits<float>::quiet_NaN());
      if (stored != SQLITE_FLOAT && stored != SQLITE_INTEGER) return std::nullopt;
      return Value(float(sqlite3_column_double(st, 2)));
    case kString:
      if (stored != SQLITE_TEXT) return std::nullopt;
      return Value(ColumnText(st, 2));
  }
  return std::nullopt;
}

}  // namespace

OpenOutcome Store::Impl::OpenDatabase(const fs::path& path, std::string& reason) {
  auto fail = [&](int rc, std::string why) {
    reason = std::move(why);
    CloseDatabase(false);
    return IsDamageCode(rc) ? OpenOutcome::Damaged : OpenOutcome::Failed;
  };

  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) return fail(rc, Error());
  sqlite3_extended_result_codes(db, 1);
  // The file may come from anywhere: no schema code runs with trust, and SQL cannot corrupt it.
  sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  // Closing a damaged file must not checkpoint into it: the player keeps it as it was.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_busy_timeout(db, 2000);

  // Checked before anything writes to the file (switching to WAL rewrites its header).
  std::string verdict;
  rc = Exec(db, "PRAGMA integrity_check(1)", [&](sqlite3_stmt* st) {
    if (verdict.empty()) verdict = ColumnText(st, 0);
  });
  if (rc != SQLITE_OK) return fail(rc, Error());
  if (verdict != "ok") {
    for (char& c : verdict)
      if (c == '\n') c = ' ';
    return fail(SQLITE_CORRUPT, "integrity check: " + verdict);
  }

  std::string foreign;
  bool hasTable = false;
  rc = Exec(db, "SELECT type, name FROM sqlite_master", [&](sqlite3_stmt* st) {
    std::string type = ColumnText(st, 0), name = ColumnText(st, 1);
    if (type == "table" && name == "prefs")
      hasTable = true;
    else if (foreign.empty())
      foreign = type + " '" + name + "'";
  });
  if (rc != SQLITE_OK) return fail(rc, Error());
  if (!foreign.empty()) return fail(SQLITE_NOTADB, "not this game's store: it holds " + foreign);
  if (hasTable) {
    std::vector<std::string> columns;
    rc = Exec(db, "PRAGMA table_info(prefs)",
              [&](sqlite3_stmt* st) { columns.push_back(ColumnText(st, 1)); });
    if (rc != SQLITE_OK) return fail(rc, Error());
    if (columns != std::vector<std::string>{"key", "type", "value"})
      return fail(SQLITE_NOTADB, "not this game's store: its table has other columns");
  }

  std::string mode;
  rc = Exec(db, "PRAGMA journal_mode=WAL", [&](sqlite3_stmt* st) { mode = ColumnText(st, 0); });
  if (rc != SQLITE_OK) return fail(rc, Error());
  // In WAL mode a commit is written to the log before Set returns; only the sync to the disk
  // surface is left to the system, so a killed process loses nothing. See DurabilityNote below.
  rc = Exec(db, "PRAGMA synchronous=NORMAL");
  if (rc != SQLITE_OK) return fail(rc, Error());
  if (mode != "wal")
    LogWarning("store: " + path.string() + " cannot use a write-ahead log here (journal mode " +
               mode + "); saving still works, a little slower");

  rc = Exec(db,
            "CREATE TABLE IF NOT EXISTS prefs ("
            "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID");
  if (rc != SQLITE_OK) return fail(rc, Error());

  Mirror loaded;
  int skipped = 0;
  rc = Exec(db, "SELECT key, type, value FROM prefs", [&](sqlite3_stmt* st) {
    if (sqlite3_column_type(st, 0) != SQLITE_TEXT) return void(++skipped);
    if (auto v = DecodeRow(st))
      loaded.insert_or_assign(ColumnText(st, 0), std::move(*v));
    else
      ++skipped;
  });
  if (rc != SQLITE_OK) return fail(rc, Error());

  const char* sql[] = {
      "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
      "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value",
      "DELETE FROM prefs WHERE key = ?1",
      "DELETE FROM prefs",
  };
  sqlite3_stmt** out[] = {&upsert, &erase, &eraseAll};
  for (int i = 0; i < 3; ++i) {
    rc = sqlite3_prepare_v3(db, sql[i], -1, SQLITE_PREPARE_PERSISTENT, out[i], nullptr);
    if (rc != SQLITE_OK) return fail(rc, Error());
  }

  if (skipped > 0)
    LogWarning("store: ignored " + std::to_string(skipped) + " unreadable value(s) in " +
               path.string() + "; those keys read as their defaults");
  mirror = std::move(loaded);
  return OpenOutcome::Ok;
}

void Store::Impl::CloseDatabase(bool checkpoint) {
  for (sqlite3_stmt** st : {&upsert, &erase, &eraseAll}) {
    sqlite3_finalize(*st);
    *st = nullptr;
  }
  if (db) {
    // A healthy file is folded back from its log so it is whole on its own.
    if (checkpoint) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    sqlite3_close_v2(db);
    db = nullptr;
  }
}

void Store::Impl::ReleaseLock() {
  if (lockFd >= 0) {
    ::close(lockFd);  // drops the flock
    lockFd = -1;
  }
}

void Store::Impl::Reset() {
  CloseDatabase(true);
  ReleaseLock();
  mirror.clear();
  file.clear();
  status = Status::InMemory;
  writeFailing = false;
}

void Store::Impl::WriteFailed(std::string_view what, int rc) {
  if (writeFailing) return;
  writeFailing = true;
  LogError("store: could not save " + std::string(what) + " to " + file.string() + " (" +
           sqlite3_errstr(rc) + "); progress from now on lasts only until the game closes");
}

void Store::Impl::Write(std::string_view key, const Value& v) {
  if (db) {
    sqlite3_bind_text(upsert, 1, key.data(), int(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(upsert, 2, int(v.index()) + 1);
    if (auto* i = std::get_if<int32_t>(&v))
      sqlite3_bind_int(upsert, 3, *i);
    else if (auto* f = std::get_if<float>(&v))
      sqlite3_bind_double(upsert, 3, double(*f));
    else {
      const auto& s = std::get<std::string>(v);
      sqlite3_bind_text(upsert, 3, s.data(), int(s.size()), SQLITE_STATIC);
    }
    int rc = sqlite3_step(upsert);
    sqlite3_reset(upsert);
    if (rc != SQLITE_DONE)
      WriteFailed("'" + std::string(key) + "'", rc);
    else
      writeFailing = false;
  }
  // The game goes on with the value even when the file refused it.
  if (auto it = mirror.find(key); it != mirror.end())
    it->second = v;
  else
    mirror.emplace(std::string(key), v);
}

void Store::Impl::Delete(std::string_view key) {
  if (db) {
    sqlite3_bind_text(erase, 1, key.data(), int(key.size()), SQLITE_STATIC);
    int rc = sqlite3_step(erase);
    sqlite3_reset(erase);
    if (rc != SQLITE_DONE) WriteFailed("the removal of '" + std::string(key) + "'", rc);
  }
  if (auto it = mirror.find(key); it != mirror.end()) mirror.erase(it);
}

// DurabilityNote: synchronous=NORMAL with WAL. Set returns after SQLite has written the commit
// to prefs.db-wal with write(2); from then on the data is the kernel's, and killing the process
// (SIGKILL, a crash) cannot lose it. Only a power cut or kernel crash in the next moments can
// drop the last few writes; the file stays consistent even then. FULL would fsync every Set,
// which costs milliseconds on phones and disks and would make every button press wait on it.

Store::Store() : impl_(std::make_unique<Impl>()) {}
Store::~Store() {
  impl_->Reset();
}

Store& Store::Get() {
  static Store store;
  return store;
}

bool Store::Open(const fs::path& dataDir) {
  Impl& s = *Get().impl_;
  std::lock_guard lock(s.mu);
  s.Reset();

  auto unusable = [&](const std::string& why) {
    s.Reset();
    s.status = Status::FolderUnusable;
    LogError("store: cannot keep progress in " + dataDir.string() + " (" + why +
             "); playing on without saving. Make the folder writable or start with --data-dir.");
    return false;
  };

  std::error_code ec;
  fs::create_directories(dataDir, ec);
  if (ec) return unusable("cannot create the folder: " + ec.message());
  if (!fs::is_directory(dataDir, ec)) return unusable("it is not a folder");

  fs::path lockPath = dataDir / "prefs.lock";
  s.lockFd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (s.lockFd < 0) return unusable("cannot write " + lockPath.string() + ": " + strerror(errno));
  if (flock(s.lockFd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) {
      s.Reset();
      s.status = Status::InUse;
      LogError("store: another running game is using the data folder " + dataDir.string() +
               "; this one plays on without saving progress. Close the other game first, or "
               "start this one with another --data-dir.");
      return false;
    }
    return unusable("cannot lock " + lockPath.string() + ": " + strerror(errno));
  }

  s.file = dataDir / "prefs.db";
  std::string reason;
  switch (s.OpenDatabase(s.file, reason)) {
    case OpenOutcome::Ok:
      s.status = Status::Open;
      return true;
    case OpenOutcome::Failed:
      return unusable(s.file.filename().string() + ": " + reason);
    case OpenOutcome::Damaged:
      break;
  }

  std::string moveError;
  auto aside = MoveAside(s.file, moveError);
  if (!aside)
    return unusable(s.file.filename().string() + " is damaged (" + reason +
                    ") and could not be moved aside: " + moveError);
  std::string again;
  if (s.OpenDatabase(s.file, again) != OpenOutcome::Ok)
    return unusable(s.file.filename().string() + " was damaged (" + reason + "), moved aside as " +
                    aside->filename().string() + ", and a fresh one cannot be made: " + again);
  s.status = Status::Recovered;
  LogError("store: " + s.file.string() + " was damaged (" + reason + "); moved it aside as " +
           aside->filename().string() + " and started from defaults");
  return true;
}

void Store::OpenInMemory() {
  Impl& s = *Get().impl_;
  std::lock_guard lock(s.mu);
  s.Reset();
}

void Store::Close() {
  OpenInMemory();
}

int Store::GetInt(std::string_view key, int def) {
  std::lock_guard lock(impl_->mu);
  auto it = impl_->mirror.find(key);
  if (it == impl_->mirror.end()) return def;
  const int32_t* v = std::get_if<int32_t>(&it->second);
  return v ? *v : def;
}

float Store::GetFloat(std::string_view key, float def) {
  std::lock_guard lock(impl_->mu);
  auto it = impl_->mirror.find(key);
  if (it == impl_->mirror.end()) return def;
  const float* v = std::get_if<float>(&it->second);
  return v ? *v : def;
}

std::string Store::GetString(std::string_view key, std::string_view def) {
  std::lock_guard lock(impl_->mu);
  auto it = impl_->mirror.find(key);
  if (it == impl_->mirror.end()) return std::string(def);
  const std::string* v = std::get_if<std::string>(&it->second);
  return v ? *v : std::string(def);
}

void Store::SetInt(std::string_view key, int v) {
  std::lock_guard lock(impl_->mu);
  impl_->Write(key, Value(int32_t(v)));
}

void Store::SetFloat(std::string_view key, float v) {
  std::lock_guard lock(impl_->mu);
  impl_->Write(key, Value(v));
}

void Store::SetString(std::string_view key, std::string_view v) {
  std::lock_guard lock(impl_->mu);
  impl_->Write(key, Value(std::string(v)));
}

bool Store::HasKey(std::string_view key) {
  std::lock_guard lock(impl_->mu);
  return impl_->mirror.find(key) != impl_->mirror.end();
}

void Store::DeleteKey(std::string_view key) {
  std::lock_guard lock(impl_->mu);
  impl_->Delete(key);
}

void Store::DeleteAll() {
  std::lock_guard lock(impl_->mu);
  Impl& s = *impl_;
  if (s.db) {
    int rc = sqlite3_step(s.eraseAll);
    sqlite3_reset(s.eraseAll);
    if (rc != SQLITE_DONE) s.WriteFailed("the erase of every value", rc);
  }
  s.mirror.clear();
}

bool Store::inMemory() const {
  return impl_->db == nullptr;
}
Store::Status Store::status() const {
  return impl_->status;
}
const fs::path& Store::path() const {
  return impl_->file;
}

}  // namespace engine
