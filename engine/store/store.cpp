#include "engine/store/store.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <set>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/log.h"
#include "engine/safe_file.h"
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
    case Store::Status::ReadOnly:
      return "read-only";
  }
  return "?";
}

const char* SavingNotice(Store::Saving s) {
  switch (s) {
    case Store::Saving::Yes:
      return "";
    case Store::Saving::ReadOnly:
      return "Progress is not being saved: the save file is read-only";
    case Store::Saving::Failing:
      return "Progress is not being saved: the disk is full";
    case Store::Saving::Never:
      return "Progress will not be saved this session";
  }
  return "";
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

// SQLite's message, with the cause the system gave when a file could not be written or read:
// "disk I/O error: the file-size limit is reached".
std::string ErrorText(sqlite3* db) {
  std::string text = sqlite3_errmsg(db);
  int primary = sqlite3_extended_errcode(db) & 0xff;
  int err = sqlite3_system_errno(db);
  if (err != 0 && (primary == SQLITE_IOERR || primary == SQLITE_FULL ||
                   primary == SQLITE_CANTOPEN || primary == SQLITE_READONLY))
    text += ": " + FileErrorText(err);
  return text;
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
  bool locked = false;        // holds the folder's exclusive lock
  bool readOnly = false;      // the open database cannot be written
  bool writeFailing = false;  // a failed write was logged; log again only after a success
  // Keys changed in play and not yet in the file (removed ones included), and an erase of every
  // key that has not reached it.
  std::set<std::string, std::less<>> dirty;
  bool clearedAll = false;
  unsigned long long savedWrites = 0;  // flushes that reached the file
  std::chrono::steady_clock::time_point lastRetry{};

  // Opens `path` as the store's database: checks it, prepares the schema and loads the mirror
  // (unless `load` is false). A file that cannot be written opens read-only (`readOnly`).
  OpenOutcome OpenDatabase(const fs::path& path, std::string& reason, bool load = true,
                           bool check = true, bool forceReadOnly = false);
  void CloseDatabase(bool checkpoint);
  bool TryLock(const fs::path& dataDir, std::string& why);
  void ReleaseLock();
  void Reset();

  void Write(std::string_view key, const Value& v);
  void Delete(std::string_view key);
  void Changed(std::string_view key);
  void Save(std::string_view what);
  int Flush();
  int WriteKey(const std::string& key);
  bool Reopen();
  OpenOutcome OpenSnapshot(std::string& reason);
  void WriteFailed(std::string_view what, int rc);
  std::string Error() const { return db ? ErrorText(db) : "out of memory"; }

  // Values read back from a damaged file, kept for the fresh one.
  Mirror salvaged;
  int salvageLost = 0;
  bool salvageCut = false;
  void Salvage();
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

constexpr auto kRetryEvery = std::chrono::seconds(2);
// A damaged file gives up at most this many rows; a runaway table cannot take the memory.
constexpr size_t kMaxSalvagedRows = 1000000;

}  // namespace

void Store::Impl::Salvage() {
  salvaged.clear();
  salvageLost = 0;
  salvageCut = false;
  if (!db) return;
  bool isTable = false;
  Exec(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'prefs'",
       [&](sqlite3_stmt*) { isTable = true; });
  if (!isTable) return;
  // A damaged page ends a scan where it sits; reading from both ends reaches the rows on either
  // side of it. Every row is decoded and checked as on a normal open.
  std::set<std::string> unreadable;
  int anonymous = 0;
  for (const char* sql : {"SELECT key, type, value FROM prefs ORDER BY key",
                          "SELECT key, type, value FROM prefs ORDER BY key DESC"}) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
      salvageCut = true;
      continue;
    }
    bool first = sql[std::strlen(sql) - 1] == 'y';
    int rc;
    size_t rows = 0;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW && ++rows <= kMaxSalvagedRows) {
      if (sqlite3_column_type(st, 0) != SQLITE_TEXT) {
        anonymous += first;
        continue;
      }
      std::string key = ColumnText(st, 0);
      if (auto v = DecodeRow(st))
        salvaged.insert_or_assign(std::move(key), std::move(*v));
      else
        unreadable.insert(std::move(key));
    }
    if (rc != SQLITE_DONE) salvageCut = true;
    sqlite3_finalize(st);
  }
  for (auto& [k, v] : salvaged) unreadable.erase(k);
  salvageLost = int(unreadable.size()) + anonymous;
}

OpenOutcome Store::Impl::OpenDatabase(const fs::path& path, std::string& reason, bool load,
                                      bool check, bool forceReadOnly) {
  auto fail = [&](int rc, std::string why) {
    reason = std::move(why);
    if (IsDamageCode(rc) && load) Salvage();
    CloseDatabase(false);
    return IsDamageCode(rc) ? OpenOutcome::Damaged : OpenOutcome::Failed;
  };

  readOnly = forceReadOnly;
  int flags = (forceReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) |
              SQLITE_OPEN_NOFOLLOW;
  int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) return fail(rc, Error());
  sqlite3_extended_result_codes(db, 1);
  // The file may come from anywhere: no schema code runs with trust, and SQL cannot corrupt it.
  sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  // Closing a damaged file must not checkpoint into it: the player keeps it as it was.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_busy_timeout(db, 2000);

  // Checked before anything writes to the file (switching to WAL rewrites its header).
  if (check) {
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

  // SQLite opens a file it may not write read-only without saying so.
  if (sqlite3_db_readonly(db, "main") == 1) readOnly = true;
  if (!readOnly) {
    std::string mode;
    rc = Exec(db, "PRAGMA journal_mode=WAL", [&](sqlite3_stmt* st) { mode = ColumnText(st, 0); });
    if (rc != SQLITE_OK) return fail(rc, Error());
    // In WAL mode a commit is written to the log before Set returns; only the sync to the disk
    // surface is left to the system, so a killed process loses nothing. See DurabilityNote below.
    rc = Exec(db, "PRAGMA synchronous=NORMAL");
    if (rc != SQLITE_OK) return fail(rc, Error());
    // The log is cut back to 1 MB at each checkpoint instead of keeping its largest size.
    rc = Exec(db, "PRAGMA journal_size_limit=1048576", [](sqlite3_stmt*) {});
    if (rc != SQLITE_OK) return fail(rc, Error());
    if (mode != "wal")
      LogWarning("store: " + path.string() + " cannot use a write-ahead log here (journal mode " +
                 mode + "); saving still works, a little slower");

    rc = Exec(db,
              "CREATE TABLE IF NOT EXISTS prefs ("
              "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID");
    if (rc != SQLITE_OK) return fail(rc, Error());
    hasTable = true;
  }

  Mirror loaded;
  int skipped = 0;
  if (load && hasTable) {
    rc = Exec(db, "SELECT key, type, value FROM prefs", [&](sqlite3_stmt* st) {
      if (sqlite3_column_type(st, 0) != SQLITE_TEXT) return void(++skipped);
      if (auto v = DecodeRow(st))
        loaded.insert_or_assign(ColumnText(st, 0), std::move(*v));
      else
        ++skipped;
    });
    if (rc != SQLITE_OK) return fail(rc, Error());
  }

  if (!readOnly) {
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
  }

  if (skipped > 0)
    LogWarning("store: ignored " + std::to_string(skipped) + " unreadable value(s) in " +
               path.string() + "; those keys read as their defaults");
  if (load) mirror = std::move(loaded);
  return OpenOutcome::Ok;
}

void Store::Impl::CloseDatabase(bool checkpoint) {
  for (sqlite3_stmt** st : {&upsert, &erase, &eraseAll}) {
    sqlite3_finalize(*st);
    *st = nullptr;
  }
  if (db) {
    // A healthy file is folded back from its log so it is whole on its own.
    if (checkpoint && !readOnly)
      sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    sqlite3_close_v2(db);
    db = nullptr;
  }
}

// Takes the folder's lock; a lock file this process may only read still locks.
bool Store::Impl::TryLock(const fs::path& dataDir, std::string& why) {
  fs::path lockPath = dataDir / "prefs.lock";
  if (lockFd < 0) {
    std::error_code ec;
    if (fs::is_symlink(lockPath, ec)) fs::remove(lockPath, ec);  // a planted link, never opened
    lockFd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  }
  int err = lockFd < 0 ? errno : 0;
  if (lockFd < 0 && (err == EACCES || err == EROFS || err == EPERM)) {
    lockFd = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    // No lock file to read: the cause stays why it could not be made.
    if (lockFd < 0 && errno != ENOENT) err = errno;
  }
  if (lockFd < 0) {
    why = "cannot write " + lockPath.string() + ": " + FileErrorText(err);
    return false;
  }
  if (flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
    why = errno == EWOULDBLOCK ? "in use"
                               : "cannot lock " + lockPath.string() + ": " + strerror(errno);
    return false;
  }
  locked = true;
  return true;
}

void Store::Impl::ReleaseLock() {
  if (lockFd >= 0) {
    ::close(lockFd);  // drops the flock
    lockFd = -1;
  }
  locked = false;
}

void Store::Impl::Reset() {
  CloseDatabase(true);
  ReleaseLock();
  mirror.clear();
  file.clear();
  status = Status::InMemory;
  readOnly = false;
  writeFailing = false;
  dirty.clear();
  clearedAll = false;
  lastRetry = {};
}

void Store::Impl::WriteFailed(std::string_view what, int rc) {
  if (writeFailing) return;
  writeFailing = true;
  LogError("store: could not save " + std::string(what) + " to " + file.string() + " (" +
           (db ? ErrorText(db) : std::string(sqlite3_errstr(rc))) +
           "); the game keeps it in play, and it is saved with the next change the disk takes");
}

int Store::Impl::WriteKey(const std::string& key) {
  auto it = mirror.find(key);
  sqlite3_stmt* st = it == mirror.end() ? erase : upsert;
  sqlite3_bind_text(st, 1, key.data(), int(key.size()), SQLITE_STATIC);
  if (it != mirror.end()) {
    const Value& v = it->second;
    sqlite3_bind_int(st, 2, int(v.index()) + 1);
    if (auto* i = std::get_if<int32_t>(&v))
      sqlite3_bind_int(st, 3, *i);
    else if (auto* f = std::get_if<float>(&v))
      sqlite3_bind_double(st, 3, double(*f));
    else {
      const auto& s = std::get<std::string>(v);
      sqlite3_bind_text(st, 3, s.data(), int(s.size()), SQLITE_STATIC);
    }
  }
  int rc = sqlite3_step(st);
  sqlite3_reset(st);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Writes every unsaved change; one change is one commit, several are one transaction.
int Store::Impl::Flush() {
  if (dirty.empty() && !clearedAll) return SQLITE_OK;
  bool batch = clearedAll || dirty.size() > 1;
  int rc = batch ? Exec(db, "BEGIN IMMEDIATE") : SQLITE_OK;
  if (rc == SQLITE_OK && clearedAll) {
    rc = sqlite3_step(eraseAll);
    sqlite3_reset(eraseAll);
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
  }
  for (auto it = dirty.begin(); rc == SQLITE_OK && it != dirty.end(); ++it) rc = WriteKey(*it);
  if (batch && rc == SQLITE_OK) rc = Exec(db, "COMMIT");
  if (batch && rc != SQLITE_OK && !sqlite3_get_autocommit(db)) Exec(db, "ROLLBACK");
  if (rc != SQLITE_OK) return rc;
  dirty.clear();
  clearedAll = false;
  ++savedWrites;
  return SQLITE_OK;
}

void Store::Impl::Changed(std::string_view key) {
  if (file.empty()) return;  // in memory: there is nowhere to save
  dirty.emplace(key);
}

void Store::Impl::Save(std::string_view what) {
  if (file.empty()) return;
  if (!db || readOnly) {
    if (std::chrono::steady_clock::now() - lastRetry >= kRetryEvery) Reopen();
    return;
  }
  size_t pending = dirty.size() + clearedAll;
  int rc = Flush();
  if (rc != SQLITE_OK) return WriteFailed(what, rc);
  if (writeFailing) {
    writeFailing = false;
    LogInfo("store: saving to " + file.string() + " works again; " + std::to_string(pending) +
            " unsaved change(s) written");
  }
}

// Reads the values of a file that cannot even be opened read-only where it is (a write-ahead log
// needs a writable folder beside it): from a private copy of it and its log.
OpenOutcome Store::Impl::OpenSnapshot(std::string& reason) {
  std::string pattern = (fs::temp_directory_path() / "hauler-store-XXXXXX").string();
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) {
    reason = std::string("cannot make a private copy: ") + strerror(errno);
    return OpenOutcome::Failed;
  }
  fs::path temp = buf.data();
  std::error_code ec;
  fs::copy_file(file, temp / "prefs.db", ec);
  if (!ec && fs::exists(WithSuffix(file, "-wal")))
    fs::copy_file(WithSuffix(file, "-wal"), temp / "prefs.db-wal", ec);
  OpenOutcome out = OpenOutcome::Failed;
  if (ec)
    reason = "cannot make a private copy: " + ec.message();
  else
    out = OpenDatabase(temp / "prefs.db", reason, true, true, true);
  // Damage found in the copy cannot be dealt with here: the real file is not ours to move.
  if (out == OpenOutcome::Damaged) out = OpenOutcome::Failed;
  CloseDatabase(false);
  readOnly = true;
  fs::remove_all(temp, ec);
  return out;
}

// Opens the file for writing again and writes what waited; false while it still cannot be.
bool Store::Impl::Reopen() {
  lastRetry = std::chrono::steady_clock::now();
  std::string why;
  if (!locked && !TryLock(file.parent_path(), why)) return false;
  CloseDatabase(false);
  std::string reason;
  // The file was checked when it was first opened; the values in play are the newer ones.
  if (OpenDatabase(file, reason, false, false) != OpenOutcome::Ok || readOnly) {
    CloseDatabase(false);
    return false;
  }
  size_t pending = dirty.size() + clearedAll;
  int rc = Flush();
  if (rc != SQLITE_OK) {
    WriteFailed("the changes made while it was read-only", rc);
    status = Status::Open;
    return false;
  }
  status = Status::Open;
  LogInfo("store: " + file.string() + " can be written again; saving resumed with " +
          std::to_string(pending) + " unsaved change(s) written");
  return true;
}

void Store::Impl::Write(std::string_view key, const Value& v) {
  // The game goes on with the value even when the file refuses it.
  if (auto it = mirror.find(key); it != mirror.end())
    it->second = v;
  else
    mirror.emplace(std::string(key), v);
  Changed(key);
  Save("'" + std::string(key) + "'");
}

void Store::Impl::Delete(std::string_view key) {
  if (auto it = mirror.find(key); it != mirror.end()) mirror.erase(it);
  Changed(key);
  Save("the removal of '" + std::string(key) + "'");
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
  if (!fs::is_directory(dataDir, ec))
    return unusable(ec ? "cannot create the folder: " + ec.message() : "it is not a folder");

  const fs::path file = dataDir / "prefs.db";
  const bool fileExists = fs::is_regular_file(file, ec);
  std::string lockWhy;
  if (!s.TryLock(dataDir, lockWhy)) {
    if (lockWhy == "in use") {
      s.Reset();
      s.status = Status::InUse;
      LogError("store: another running game is using the data folder " + dataDir.string() +
               "; this one cannot save there. Close the other game first, or start this one "
               "with another --data-dir.");
      return false;
    }
    // No lock can be made in a read-only folder; saved progress is still read.
    if (!fileExists) return unusable(lockWhy);
  }

  // SQLite writes where a link at the file's name or its sidecars' leads: the database must be a
  // file of this folder, and a link at a sidecar's name (which SQLite only ever makes as a file)
  // is removed before SQLite can open it.
  if (fs::is_symlink(file, ec))
    return unusable("prefs.db is a link to " + fs::read_symlink(file, ec).string() +
                    ", and the game writes through no link");
  if (s.locked)
    for (const char* side : kSidecars)
      if (fs::is_symlink(WithSuffix(file, side), ec)) fs::remove(WithSuffix(file, side), ec);

  s.file = file;
  std::string reason;
  OpenOutcome outcome = s.OpenDatabase(s.file, reason, true, true, !s.locked);
  if (outcome == OpenOutcome::Failed && fileExists) {
    // A file (or folder) that refuses writing still holds the player's progress.
    std::string again;
    if (s.OpenSnapshot(again) == OpenOutcome::Ok)
      outcome = OpenOutcome::Ok;
    else
      reason += "; read-only, too: " + again;
  }
  switch (outcome) {
    case OpenOutcome::Ok:
      if (s.readOnly) {
        s.status = Status::ReadOnly;
        s.lastRetry = std::chrono::steady_clock::now();
        LogError("store: " + s.file.string() +
                 " cannot be written; playing with the saved progress, but changes are not saved "
                 "this session unless the file can be written again (retried every few seconds)");
        return true;
      }
      s.status = Status::Open;
      return true;
    case OpenOutcome::Failed:
      return unusable(s.file.filename().string() + ": " + reason);
    case OpenOutcome::Damaged:
      break;
  }
  if (!s.locked) return unusable(s.file.filename().string() + " is damaged (" + reason + ")");

  std::string moveError;
  auto aside = MoveAside(s.file, moveError);
  if (!aside)
    return unusable(s.file.filename().string() + " is damaged (" + reason +
                    ") and could not be moved aside: " + moveError);
  Mirror kept = std::move(s.salvaged);
  int lost = s.salvageLost;
  bool cut = s.salvageCut;
  std::string again;
  if (s.OpenDatabase(s.file, again) != OpenOutcome::Ok || s.readOnly)
    return unusable(s.file.filename().string() + " was damaged (" + reason + "), moved aside as " +
                    aside->filename().string() + ", and a fresh one cannot be made: " + again);
  s.status = Status::Recovered;
  // Every value that could still be read goes on into the fresh file.
  for (auto& [k, v] : kept) s.dirty.insert(k);
  s.mirror = std::move(kept);
  int rc = s.Flush();
  std::string carried = s.mirror.empty()
                            ? "started from defaults"
                            : "started afresh with the " + std::to_string(s.mirror.size()) +
                                  " saved value(s) that could still be read";
  LogError("store: " + s.file.string() + " was damaged (" + reason + "); moved it aside as " +
           aside->filename().string() + " and " + carried + ", " + std::to_string(lost) +
           " unreadable value(s) lost" +
           (cut ? " (a damaged part of the file may have held more)" : ""));
  if (rc != SQLITE_OK) s.WriteFailed("the values kept from the damaged file", rc);
  return true;
}

void Store::OpenInMemory() {
  Impl& s = *Get().impl_;
  std::lock_guard lock(s.mu);
  s.Reset();
}

void Store::Close() {
  Impl& s = *Get().impl_;
  {
    std::lock_guard lock(s.mu);
    // One last try for what is unsaved.
    if (!s.file.empty() && (!s.dirty.empty() || s.clearedAll)) {
      if (!s.db || s.readOnly)
        s.Reopen();
      else
        s.Save("the unsaved changes");
    }
  }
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
  s.mirror.clear();
  if (s.file.empty()) return;
  s.dirty.clear();
  s.clearedAll = true;
  s.Save("the erase of every value");
}

bool Store::RetrySave() {
  std::lock_guard lock(impl_->mu);
  Impl& s = *impl_;
  if (s.file.empty()) return true;
  if (!s.db || s.readOnly) return s.Reopen() && s.dirty.empty();
  s.Save("the unsaved changes");
  return s.dirty.empty() && !s.clearedAll;
}

bool Store::inMemory() const {
  return impl_->db == nullptr && impl_->status != Status::ReadOnly;
}
Store::Status Store::status() const {
  return impl_->status;
}
Store::Saving Store::saving() const {
  const Impl& s = *impl_;
  switch (s.status) {
    case Status::FolderUnusable:
      return Saving::Never;
    case Status::ReadOnly:
      return Saving::ReadOnly;
    default:
      return s.writeFailing ? Saving::Failing : Saving::Yes;
  }
}
unsigned long long Store::savedWrites() const {
  return impl_->savedWrites;
}

size_t Store::unsavedChanges() const {
  return impl_->dirty.size() + impl_->clearedAll;
}
const fs::path& Store::path() const {
  return impl_->file;
}

}  // namespace engine
