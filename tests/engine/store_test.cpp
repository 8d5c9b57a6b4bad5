/*
 * Exercises the key-value store through its public calls and through the files it leaves on disk.
 * Each StoreTest gets a new temporary root, and the data folder under it does not exist until a
 * test or Store::Open makes it. The store is one object shared by the whole process, so closing
 * and reopening it is how a test tells what reached the file from what was only in memory. Damage
 * tests plant a bad prefs.db, open the store, then check the status, the log and the copy that was
 * moved aside. Tests that need a second process, a file size limit or fewer privileges fork a
 * child, which answers over pipes or by its exit code.
 */
#include "engine/store/store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <random>

#include "engine/log.h"

namespace engine {
namespace {
namespace fs = std::filesystem;

// Stream buffer iterators take the bytes raw, with no whitespace skipped, so files can be compared
// exactly. A file that cannot be opened gives an empty string.
std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The folder must exist already: an ofstream does not create it, and a failed write is not
// reported here.
void WriteBytes(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
}

// The standard fixes the output of mt19937 for a given seed, so a case damages its file with the
// same bytes on each run.
std::string RandomBytes(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (char& c : s) c = char(rng() & 0xff);
  return s;
}

// Runs SQL on a database file outside the store, for building fixtures.
void Sql(const fs::path& file, const std::string& sql) {
  // A missing file is created by sqlite3_open, so fixtures can start from nothing. A failing
  // ASSERT returns from this helper only; the calling lambda or test goes on.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* err = nullptr;
  int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
  // err stays null on success. Its text is copied because sqlite3_free releases it, and the result
  // is asserted last so that a failed statement still closes the connection.
  std::string msg = err ? err : "";
  sqlite3_free(err);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << msg;
}

// Counts lines at Error or at a level ordered above it; each comparison adds 0 or 1.
int ErrorLines(const LogCapture& log) {
  int n = 0;
  for (const auto& l : log.lines()) n += l.level >= LogLevel::Error;
  return n;
}

// Skips the -wal and -shm companions, so one damaged store counts as one copy however many files
// were moved with it.
std::vector<fs::path> CorruptCopies(const fs::path& dir) {
  std::vector<fs::path> out;
  for (auto& e : fs::directory_iterator(dir)) {
    std::string n = e.path().filename().string();
    // rfind with start position 0 can match only at the front of the name, which makes it a prefix
    // test.
    if (n.rfind("prefs.db.corrupt-", 0) == 0 && n.find("-wal") == std::string::npos &&
        n.find("-shm") == std::string::npos)
      out.push_back(e.path());
  }
  return out;
}

// Gives each test its own folder and closes the shared store afterwards, so no open database
// carries over into the next test.
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the X's in place, so this has to be a writable array and not a pointer to
    // a literal.
    char tmpl[] = "/tmp/hauler-store-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root = tmpl;
    // Not created here: tests that open straight away also cover making the folder, and tests that
    // plant files create it first.
    dir = root / "data";
  }
  void TearDown() override {
    // Closing comes before the removal so the store no longer uses the files. The error_code
    // overload keeps a failed cleanup from throwing.
    Store::Close();
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  Store& store() { return Store::Get(); }

  fs::path root, dir;
};

// The same checks run twice, first on the open store and then after a close and reopen, when the
// values can only have come from the file.
TEST_F(StoreTest, TypedValuesComeBackExactlyAfterReopen) {
  // Pasted into SQL text, this key would end a quoted literal; it has to go in and come back as
  // plain data.
  const std::string oddKey = "x'); DROP TABLE prefs; --";
  // The explicit length keeps the bytes after the NUL. Built from the bare literal, the string
  // would stop at "a".
  const std::string withNul("a\0b", 3);
  ASSERT_TRUE(Store::Open(dir));
  EXPECT_EQ(store().status(), Store::Status::Open);
  EXPECT_FALSE(store().inMemory());

  auto write = [&] {
    store().SetInt("min", std::numeric_limits<int>::min());
    store().SetInt("max", std::numeric_limits<int>::max());
    store().SetFloat("tenth", 0.1f);
    store().SetFloat("negzero", -0.0f);
    store().SetFloat("inf", std::numeric_limits<float>::infinity());
    store().SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    // The literal is split because a hex escape takes as many hex digits as follow: "\x9fe" would
    // be read as one escape, swallowing the letter e.
    store().SetString("utf8",
                      "Stra\xc3\x9f"
                      "e \xe2\x9c\x93");
    store().SetString("empty", "");
    store().SetString("nul", withNul);
    store().SetString(oddKey, "kept");
  };
  auto check = [&](const char* when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(store().GetInt("min"), std::numeric_limits<int>::min());
    EXPECT_EQ(store().GetInt("max"), std::numeric_limits<int>::max());
    EXPECT_EQ(store().GetFloat("tenth"), 0.1f);
    // -0.0f compares equal to 0.0f, so only the sign bit shows that it survived. The default of 1
    // has a clear sign bit, so a missing key fails too.
    EXPECT_TRUE(std::signbit(store().GetFloat("negzero", 1)));
    EXPECT_EQ(store().GetFloat("inf"), std::numeric_limits<float>::infinity());
    // NaN is not equal to itself, which rules out EXPECT_EQ.
    EXPECT_TRUE(std::isnan(store().GetFloat("nan")));
    EXPECT_EQ(store().GetString("utf8"),
              "Stra\xc3\x9f"
              "e \xe2\x9c\x93");
    EXPECT_TRUE(store().HasKey("empty"));
    // A default other than "" tells a stored empty string from an absent key.
    EXPECT_EQ(store().GetString("empty", "def"), "");
    EXPECT_EQ(store().GetString("nul"), withNul);
    EXPECT_EQ(store().GetString(oddKey), "kept");
  };
  write();
  check("at once");
  Store::Close();
  // A closed store still answers calls, but from memory and without the keys that were in the
  // file.
  EXPECT_TRUE(store().inMemory());
  EXPECT_FALSE(store().HasKey("max"));
  ASSERT_TRUE(Store::Open(dir));
  check("after reopening");
}

// Getters do not convert: the int 5 read as a float gives the caller's default, not 5.0, and the
// same holds for the other mixed pairs tried here.
TEST_F(StoreTest, DefaultWhenAbsentOrOfAnotherType) {
  ASSERT_TRUE(Store::Open(dir));
  store().SetInt("i", 5);
  store().SetFloat("f", 2.5f);
  store().SetString("s", "text");
  EXPECT_EQ(store().GetInt("absent", 7), 7);
  EXPECT_EQ(store().GetFloat("absent", 1.5f), 1.5f);
  EXPECT_EQ(store().GetString("absent", "d"), "d");
  EXPECT_EQ(store().GetFloat("i", -1), -1);
  EXPECT_EQ(store().GetString("i", "d"), "d");
  EXPECT_EQ(store().GetInt("f", -1), -1);
  EXPECT_EQ(store().GetInt("s", -1), -1);
  EXPECT_EQ(store().GetFloat("s", -1), -1);
  // A set of another type replaces the value and its type.
  store().SetString("i", "now text");
  // Checked before and after reopening, because the new type has to replace the old one in the
  // file as well as in play.
  EXPECT_EQ(store().GetInt("i", -1), -1);
  Store::Close();
  ASSERT_TRUE(Store::Open(dir));
  EXPECT_EQ(store().GetString("i"), "now text");
  EXPECT_EQ(store().GetInt("i", -1), -1);
}

// Each kind of deletion is checked at once and again after a reopen. Deleting a key that does not
// exist must leave the others alone, so "b" still reads 2.
TEST_F(StoreTest, DeletesReachTheFile) {
  ASSERT_TRUE(Store::Open(dir));
  store().SetInt("a", 1);
  store().SetInt("b", 2);
  store().DeleteKey("a");
  store().DeleteKey("never there");
  EXPECT_FALSE(store().HasKey("a"));
  Store::Close();
  ASSERT_TRUE(Store::Open(dir));
  EXPECT_FALSE(store().HasKey("a"));
  EXPECT_EQ(store().GetInt("b"), 2);
  store().DeleteAll();
  EXPECT_FALSE(store().HasKey("b"));
  Store::Close();
  ASSERT_TRUE(Store::Open(dir));
  EXPECT_FALSE(store().HasKey("b"));
}

// The second OpenInMemory starts from nothing; values of the first one are not carried over.
TEST_F(StoreTest, InMemoryStoreWorksAndForgets) {
  Store::OpenInMemory();
  EXPECT_TRUE(store().inMemory());
  store().SetInt("a", 3);
  EXPECT_EQ(store().GetInt("a"), 3);
  Store::OpenInMemory();
  EXPECT_FALSE(store().HasKey("a"));
}

// SQLite takes a zero-byte file for an empty database, so this must end as Open, with no error
// logged and no copy set aside, and not as Recovered.
TEST_F(StoreTest, EmptyFileIsAFreshStoreNotADamagedOne) {
  fs::create_directories(dir);
  WriteBytes(dir / "prefs.db", "");
  LogCapture log;
  ASSERT_TRUE(Store::Open(dir));
  EXPECT_EQ(store().status(), Store::Status::Open);
  EXPECT_EQ(ErrorLines(log), 0);
  EXPECT_TRUE(CorruptCopies(dir).empty());
}

// Each case leaves a file at <dir>/prefs.db that is not a usable store.
struct DamageCase {
  // Becomes the last part of the gtest name, which allows only letters, digits and underscores.
  const char* name;
  std::function<void(const fs::path& file)> make;
  // When set, the test also plants a prefs.db-wal of random bytes, which has to move together with
  // the database.
  bool withWal = false;
};

class StoreDamageTest : public StoreTest, public ::testing::WithParamInterface<DamageCase> {};

// Opening must succeed despite the damage, log a single error and keep the old bytes under a new
// name. The second half writes a value and reopens, which shows that the replacement file is a
// normal store and that recovery does not repeat.
TEST_P(StoreDamageTest, FileIsMovedAsideAndGameStartsFromDefaults) {
  fs::create_directories(dir);
  const fs::path file = dir / "prefs.db";
  GetParam().make(file);
  const std::string wal = RandomBytes(5000, 9);
  if (GetParam().withWal) WriteBytes(dir / "prefs.db-wal", wal);
  // Read before Open, which moves the file away and puts a new one in its place.
  const std::string original = ReadBytes(file);

  LogCapture log;
  ASSERT_TRUE(Store::Open(dir));
  EXPECT_EQ(store().status(), Store::Status::Recovered);
  EXPECT_EQ(ErrorLines(log), 1);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "moved it aside as prefs.db.corrupt-"));

  auto copies = CorruptCopies(dir);
  // An ASSERT, because copies[0] is read next and an empty list would be indexed out of range.
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(ReadBytes(copies[0]), original) << "the damaged file is kept as it was";
  if (GetParam().withWal) {
    // SQLite looks for the log at the database's name plus "-wal", so the moved log has to follow
    // the new name to stay paired with it.
    EXPECT_EQ(ReadBytes(copies[0].string() + "-wal"), wal);
  }

  EXPECT_FALSE(store().HasKey("LEVEL"));
  store().SetInt("LEVEL", 4);
  Store::Close();
  // A second capture, so the error logged by the recovery above is not counted against the clean
  // reopen.
  LogCapture again;
  ASSERT_TRUE(Store::Open(dir));
  EXPECT_EQ(store().status(), Store::Status::Open);
  EXPECT_EQ(store().GetInt("LEVEL"), 4);
  EXPECT_EQ(ErrorLines(again), 0);
}

// The cases run from files that are not SQLite at all, through one with broken pages, to sound
// databases whose tables are not the store's.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoreDamageTest,
    ::testing::Values(
        DamageCase{"random_bytes", [](const fs::path& f) { WriteBytes(f, RandomBytes(8192, 1)); }},
        DamageCase{"text_file",
                   [](const fs::path& f) {
                     std::string s;
                     // Each line is 24 bytes, so the file has 200 * 24 = 4800 bytes of plain text.
                     for (int i = 0; i < 200; ++i) s += "LEVEL=3 COINSEARNED=100\n";
                     WriteBytes(f, s);
                   }},
        DamageCase{"header_then_garbage",
                   [](const fs::path& f) {
                     // Length 16 includes the NUL that ends SQLite's magic string. With 4080
                     // random bytes after it the file is 4096 bytes long, and only its first 16
                     // make sense.
                     WriteBytes(f, std::string("SQLite format 3\0", 16) + RandomBytes(4080, 2));
                   }},
        DamageCase{"random_bytes_with_wal",
                   [](const fs::path& f) { WriteBytes(f, RandomBytes(4096, 3)); }, true},
        DamageCase{"fails_integrity_check",
                   [](const fs::path& f) {
                     // The recursive query counts from 1 until i<2000 fails, giving 2000 rows.
                     // Pages of 1024 bytes spread them over many pages, so damage can hit rows and
                     // leave the file header whole.
                     Sql(f,
                         "PRAGMA page_size=1024; CREATE TABLE prefs (key TEXT PRIMARY KEY NOT "
                         "NULL, type INTEGER NOT NULL, value) WITHOUT ROWID;"
                         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE "
                         "i<2000) INSERT INTO prefs SELECT 'key' || i, 1, i FROM n;");
                     std::string bytes = ReadBytes(f);
                     // The loop below writes at offsets from 3080 up to less than 6144, inside
                     // pages 4 to 6, so a shorter file would be indexed past its end.
                     ASSERT_GT(bytes.size(), 8u * 1024);
                     // Scribble over interior pages of the table's b-tree.
                     for (size_t i = 3 * 1024 + 8; i < 6 * 1024; i += 7) bytes[i] = char(0xA5);
                     WriteBytes(f, bytes);
                   }},
        DamageCase{
            "another_programs_database",
            [](const fs::path& f) { Sql(f, "CREATE TABLE scores (name TEXT, points INT);"); }},
        DamageCase{"prefs_table_of_another_shape",
                   [](const fs::path& f) { Sql(f, "CREATE TABLE prefs (k TEXT, v TEXT);"); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Both recoveries may fall within the same second, so the copies need names that still differ;
// otherwise the second would replace the first. Seeds 10 and 11 make the two files different.
TEST_F(StoreTest, TwoDamagedFilesInOneSecondAreBothKept) {
  fs::create_directories(dir);
  for (unsigned i = 0; i < 2; ++i) {
    WriteBytes(dir / "prefs.db", RandomBytes(4096, 10 + i));
    ASSERT_TRUE(Store::Open(dir));
    Store::Close();
  }
  EXPECT_EQ(CorruptCopies(dir).size(), 2u);
}

// Each case makes the data folder unusable in a way that holds even for root.
struct UnusableCase {
  // Used as a gtest name suffix, with the same limits on characters as in DamageCase.
  const char* name;
  std::function<fs::path(const fs::path& root)> make;  // returns the data folder to open
};

class StoreUnusableTest : public StoreTest, public ::testing::WithParamInterface<UnusableCase> {};

// Open returns false, yet the store must stay usable: the loop writes 0 to 4 and the last value
// reads back, while the error count stays at one.
TEST_P(StoreUnusableTest, RunsInMemoryAndSaysSoOnce) {
  const fs::path target = GetParam().make(root);
  LogCapture log;
  EXPECT_FALSE(Store::Open(target));
  EXPECT_EQ(store().status(), Store::Status::FolderUnusable);
  EXPECT_TRUE(store().inMemory());
  EXPECT_EQ(ErrorLines(log), 1);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "playing on without saving"));
  for (int i = 0; i < 5; ++i) store().SetInt("COINSEARNED", i);
  EXPECT_EQ(store().GetInt("COINSEARNED"), 4);
  EXPECT_EQ(ErrorLines(log), 1) << "writes on the in-memory store log nothing further";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StoreUnusableTest,
    ::testing::Values(UnusableCase{"parent_is_a_file",
                                   [](const fs::path& r) {
                                     // No folder can be made beneath a regular file, whoever asks,
                                     // so creating the data folder fails.
                                     WriteBytes(r / "file", "x");
                                     return r / "file" / "data";
                                   }},
                      UnusableCase{"folder_is_a_file",
                                   [](const fs::path& r) {
                                     WriteBytes(r / "data", "x");
                                     return r / "data";
                                   }},
                      UnusableCase{"database_is_a_folder",
                                   [](const fs::path& r) {
                                     // The folder itself is fine here; only the database path is
                                     // taken, by something that cannot be opened as a file.
                                     fs::create_directories(r / "data" / "prefs.db");
                                     return r / "data";
                                   }},
                      UnusableCase{"lock_is_a_folder",
                                   [](const fs::path& r) {
                                     // Same idea for prefs.lock: the database could be created,
                                     // but the lock cannot, and that alone has to rule the folder
                                     // out.
                                     fs::create_directories(r / "data" / "prefs.lock");
                                     return r / "data";
                                   }},
                      UnusableCase{"read_only_folder",
                                   [](const fs::path& r) {
                                     // Root writes anywhere but in a read-only file system.
                                     if (geteuid() == 0) return fs::path("/proc/hauler-test/data");
                                     fs::create_directories(r / "data");
                                     // Read and execute without write let the folder be entered
                                     // and listed, but no file can be created in it.
                                     fs::permissions(r / "data",
                                                     fs::perms::owner_read | fs::perms::owner_exec);
                                     return r / "data";
                                   }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoreTest, SecondGameOnTheSameFolderIsRefused) {
  // The child writes to ready once it has opened the store; release keeps it alive until the
  // parent closes its end.
  int ready[2], release[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(release), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ready[0]);
    // Needed for the release to work: while the child held its own copy of the write end, its read
    // would not see end of file when the parent closes the other.
    close(release[1]);
    bool ok = Store::Open(dir);
    Store::Get().SetInt("owner", 1);
    char c = ok ? 'y' : 'n';
    (void)!write(ready[1], &c, 1);
    (void)!read(release[0], &c, 1);  // holds the folder until the parent lets go
    // Leaves without Store::Close, so the folder has to become free through the end of the process
    // alone.
    _exit(0);
  }
  // With this end closed, a child that dies early gives the parent an end of file, and the ASSERT
  // fails instead of the read blocking.
  close(ready[1]);
  close(release[0]);
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');

  {
    LogCapture log;
    EXPECT_FALSE(Store::Open(dir));
    EXPECT_EQ(store().status(), Store::Status::InUse);
    EXPECT_TRUE(store().inMemory());
    EXPECT_EQ(ErrorLines(log), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "another running game is using the data folder"));
    store().SetInt("owner", 2);  // must not reach the other game's file
  }

  // Closing the last write end makes the child's read return 0. Waiting for its exit comes before
  // the reopen, or the folder could still be held.
  close(release[1]);
  int status = 0;
  waitpid(child, &status, 0);
  close(ready[0]);
  ASSERT_TRUE(Store::Open(dir)) << "the folder is free once the first game has gone";
  // Shows two things: the child's value reached the file without a close, and the 2 set by the
  // refused store did not.
  EXPECT_EQ(store().GetInt("owner"), 1);
}

TEST_F(StoreTest, FailingWritesAreLoggedOnceAndTheGameGoesOn) {
  // In a child: a file size limit of zero makes every write to the log fail, as a full disk does.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (!Store::Open(dir)) _exit(10);
    // Going over the file size limit raises SIGXFSZ, which ends the process by default. Ignored,
    // it lets the write fail with an error the store can handle.
    signal(SIGXFSZ, SIG_IGN);
    // The limit applies to the whole process and the hard limit drops too, so it is set in a child
    // that exits right after.
    rlimit none{0, 0};
    setrlimit(RLIMIT_FSIZE, &none);
    LogCapture log;
    // All five writes fail, yet the value in play must end at 5 * 10 = 50 with a single error
    // logged for the whole run.
    for (int i = 1; i <= 5; ++i) Store::Get().SetInt("COINSEARNED", i * 10);
    if (Store::Get().GetInt("COINSEARNED") != 50) _exit(11);
    if (ErrorLines(log) != 1 || !log.Contains(LogLevel::Error, "could not save 'COINSEARNED'"))
      _exit(12);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // A child killed by a signal has no exit code, so this is checked before WEXITSTATUS is used.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "10: open failed, 11: value lost, 12: not logged once";
}

TEST(DataDirTest, FollowsXdgDataHomeThenHome) {
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  const char* oldHome = std::getenv("HOME");
  // Copied at once, since later setenv calls may invalidate the memory getenv points to; the old
  // pointers serve only as a "was set" test.
  std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";
  setenv("HOME", "/home/player", 1);
  setenv("XDG_DATA_HOME", "/data/xdg", 1);
  EXPECT_EQ(DefaultDataDir(), fs::path("/data/xdg/hauler"));
  // A relative XDG_DATA_HOME counts as unset, so the path falls back to HOME.
  setenv("XDG_DATA_HOME", "relative/ignored", 1);
  EXPECT_EQ(DefaultDataDir(), fs::path("/home/player/.local/share/hauler"));
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(DefaultDataDir(), fs::path("/home/player/.local/share/hauler"));
  if (oldXdg) setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
  if (oldHome) setenv("HOME", savedHome.c_str(), 1);

  // SetDataDir changes state for the whole process, so the earlier folder is put back at the end.
  const fs::path before = DataDir();
  SetDataDir("/tmp/given");
  EXPECT_EQ(DataDir(), fs::path("/tmp/given"));
  SetDataDir(before);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// A file of 2000 saved values, key1..key2000 holding 1..2000, with small pages.
void ManyValues(const fs::path& f) {
  Sql(f,
      "PRAGMA page_size=1024; CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER "
      "NOT NULL, value) WITHOUT ROWID; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM "
      "n WHERE i<2000) INSERT INTO prefs SELECT 'key' || i, 1, i FROM n;");
}

// -1 marks a key that is gone; it cannot clash with a saved value, as those run from 1 to 2000. A
// wrong value is recorded as a failure but still counted.
int KeptValues(Store& s) {
  int kept = 0;
  for (int i = 1; i <= 2000; ++i) {
    int v = s.GetInt("key" + std::to_string(i), -1);
    if (v == -1) continue;
    EXPECT_EQ(v, i) << "a carried value is exactly the saved one";
    ++kept;
  }
  return kept;
}

// Damage in one part of the file loses only what that part held.
TEST_F(StoreTest, ValuesThatCanStillBeReadAreCarriedOverFromADamagedFile) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> damage;
    int atLeast;  // values kept of 2000
  };
  const Case cases[] = {
      {"one scribbled page",
       [](const fs::path& f) {
         std::string bytes = ReadBytes(f);
         // Offsets 20488 up to less than 21504 lie in one 1024-byte page, the 21st, so just the
         // rows held there are at risk; up to 200 may go.
         for (size_t i = 20 * 1024 + 8; i < 21 * 1024; i += 5) bytes[i] = char(0xA5);
         WriteBytes(f, bytes);
       },
       1800},
      {"one unexpected schema object",
       [](const fs::path& f) { Sql(f, "CREATE TABLE notes (text TEXT);"); }, 2000},
      {"a stray index", [](const fs::path& f) { Sql(f, "CREATE INDEX byvalue ON prefs(value);"); },
       2000},
      {"a row of the wrong type",
       [](const fs::path& f) {
         // The extra table makes the store recover, as in the notes case above. The text in a row
         // typed as a number then costs key7 alone: 2000 - 1 = 1999.
         Sql(f, "UPDATE prefs SET value = 'text' WHERE key = 'key7'; CREATE TABLE junk (x);");
       },
       1999},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one fixture, so each starts by closing the store and wiping the folder.
    // Otherwise copies from earlier cases would spoil the count of one below.
    Store::Close();
    fs::remove_all(dir);
    fs::create_directories(dir);
    ManyValues(dir / "prefs.db");
    c.damage(dir / "prefs.db");
    LogCapture log;
    ASSERT_TRUE(Store::Open(dir));
    EXPECT_EQ(store().status(), Store::Status::Recovered);
    EXPECT_EQ(ErrorLines(log), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "moved it aside as prefs.db.corrupt-"));
    int kept = KeptValues(store());
    EXPECT_GE(kept, c.atLeast);
    // The number in the message is compared with the count just taken, not with atLeast, so the
    // log has to report exactly what was carried over.
    EXPECT_TRUE(log.Contains(LogLevel::Error, "started afresh with the " + std::to_string(kept) +
                                                  " saved value(s) that could still be read"));
    // They are in the fresh file, not only in play.
    Store::Close();
    LogCapture again;
    ASSERT_TRUE(Store::Open(dir));
    EXPECT_EQ(store().status(), Store::Status::Open);
    EXPECT_EQ(KeptValues(store()), kept);
    EXPECT_EQ(ErrorLines(again), 0);
    EXPECT_EQ(CorruptCopies(dir).size(), 1u);
  }
}

// Runs `child` in a forked process (as an unprivileged user when the test runs as root, so that
// file permissions hold), `parent` between its steps: the child writes one byte per step.
int InChild(const std::function<int(int step)>& child, const std::function<void(int step)>& parent,
            int steps) {
  // The two sides take turns: child(i), then parent(i), and so on. After the last turn the child
  // runs once more with step == steps, and that result is its exit code. With steps = 1 the order
  // is child(0), parent(0), child(1).
  int toParent[2], toChild[2];
  if (pipe(toParent) != 0 || pipe(toChild) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    close(toParent[0]);
    close(toChild[1]);
    if (geteuid() == 0 && setuid(65534) != 0) _exit(90);
    for (int i = 0; i < steps; ++i) {
      int r = child(i);
      // A non-zero result ends the child early. Its pipe ends close with it, so the parent's next
      // read returns 0 and its loop stops.
      if (r != 0) _exit(r);
      char c = 's';
      if (write(toParent[1], &c, 1) != 1 || read(toChild[0], &c, 1) != 1) _exit(91);
    }
    _exit(child(steps));
  }
  close(toParent[1]);
  close(toChild[0]);
  for (int i = 0; i < steps; ++i) {
    char c;
    if (read(toParent[0], &c, 1) != 1) break;
    parent(i);
    if (write(toChild[1], &c, 1) != 1) break;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  close(toParent[0]);
  close(toChild[1]);
  // Death by signal N is reported as 100 + N, which keeps it apart from 90, 91 and the codes the
  // steps return.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

void Writable(const fs::path& dir, bool on) {
  // Root-owned files are closed to the unprivileged child at 0644/0755 and open at 0666/0777.
  const bool root = geteuid() == 0;
  auto file = on ? fs::perms(0666) : (root ? fs::perms(0644) : fs::perms(0444));
  auto folder = on ? fs::perms(0777) : (root ? fs::perms(0755) : fs::perms(0555));
  for (auto& e : fs::directory_iterator(dir)) fs::permissions(e.path(), file);
  fs::permissions(dir, folder);
  // mkdtemp makes the root with mode 0700, which would keep the unprivileged child from reaching
  // the data folder at all.
  fs::permissions(dir.parent_path(), fs::perms(0755));
}

TEST_F(StoreTest, AReadOnlyFileIsPlayedWithItsProgressAndSavingResumes) {
  ASSERT_TRUE(Store::Open(dir));
  store().SetInt("COINSEARNED", 120);
  store().SetString("Mode", "challange");
  // Closed before the child starts, so the parent does not hold the folder the child has to open.
  Store::Close();
  Writable(dir, false);

  int result = InChild(
      [&](int step) {
        Store& s = Store::Get();
        if (step == 0) {
          LogCapture log;
          if (!Store::Open(dir)) return 10;
          if (s.status() != Store::Status::ReadOnly || s.saving() != Store::Saving::ReadOnly)
            return 11;
          if (s.GetInt("COINSEARNED", -1) != 120 || s.GetString("Mode") != "challange") return 12;
          if (!log.Contains(LogLevel::Error, "cannot be written; playing with the saved progress"))
            return 13;
          s.SetInt("COINSEARNED", 130);
          s.DeleteKey("Mode");
          // One set and one delete make two pending changes; both show in play although neither is
          // in the file.
          if (s.GetInt("COINSEARNED") != 130 || s.unsavedChanges() != 2) return 14;
          if (s.RetrySave()) return 15;  // still read-only
          return 0;
        }
        // The parent has made the file writable.
        LogCapture log;
        // Runs only after the parent has restored write access, and must write the pending set and
        // delete without the store being reopened.
        if (!s.RetrySave()) return 20;
        if (s.saving() != Store::Saving::Yes || s.unsavedChanges() != 0) return 21;
        if (!log.Contains(LogLevel::Info, "saving resumed with 2 unsaved change(s) written"))
          return 22;
        s.SetInt("LEVEL", 3);
        Store::Close();
        return 0;
      },
      [&](int) { Writable(dir, true); }, 1);
  EXPECT_EQ(result, 0) << "1x: read-only open, 2x: resuming (see the child's steps)";
  ASSERT_TRUE(Store::Open(dir));
  EXPECT_EQ(store().GetInt("COINSEARNED"), 130);
  EXPECT_FALSE(store().HasKey("Mode"));
  EXPECT_EQ(store().GetInt("LEVEL"), 3);
}

TEST_F(StoreTest, AFullDiskKeepsChangesInPlayAndSavesThemOnceItTakesWritesAgain) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (!Store::Open(dir)) _exit(10);
    Store& s = Store::Get();
    // Saved while there is still room, so the store is known to work before the limit is lowered.
    s.SetInt("LEVEL", 1);
    signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit falls to zero. The hard limit stays unlimited, which lets the child
    // raise it again later even without privileges.
    rlimit full{0, RLIM_INFINITY};
    setrlimit(RLIMIT_FSIZE, &full);
    LogCapture log;
    for (int i = 1; i <= 5; ++i) s.SetInt("COINSEARNED", i * 10);
    s.SetString("Mode", "challange");
    // Pending changes are counted by key: five writes to COINSEARNED are one, and Mode is the
    // second.
    if (s.saving() != Store::Saving::Failing || s.unsavedChanges() != 2) _exit(11);
    if (ErrorLines(log) != 1 ||
        !log.Contains(LogLevel::Error, "it is saved with the next change the disk takes"))
      _exit(12);
    rlimit room{RLIM_INFINITY, RLIM_INFINITY};
    setrlimit(RLIMIT_FSIZE, &room);
    // This change takes the two waiting ones along, which is why the log line speaks of 3 written.
    s.SetInt("LEVEL", 2);
    if (s.saving() != Store::Saving::Yes || s.unsavedChanges() != 0) _exit(13);
    if (!log.Contains(LogLevel::Info, "works again; 3 unsaved change(s) written")) _exit(14);
    _exit(0);  // no clean close: what is saved is in the file already
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0) << "11: not failing, 12: not said once, 13/14: not resumed";
  ASSERT_TRUE(Store::Open(dir));
  EXPECT_EQ(store().GetInt("COINSEARNED"), 50);
  EXPECT_EQ(store().GetString("Mode"), "challange");
  EXPECT_EQ(store().GetInt("LEVEL"), 2);
}

}  // namespace
}  // namespace engine
