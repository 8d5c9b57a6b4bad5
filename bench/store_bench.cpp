// Get and Set of an int through the store, beside a plain hash map and a bare prepared SQLite
// statement on the same kind of file. Medians per call; goals: Get <= 1 us, durable Set <= 30 us.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/log.h"
#include "engine/store/store.h"

namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Figures {
  double median, p99;
};

// Times `op` in batches (fast calls) or one by one (batch 1); figures are microseconds per call.
Figures Measure(int samples, int batch, const std::function<void(int)>& op) {
  std::vector<double> us;
  us.reserve(size_t(samples));
  // Ten batches run untimed first: 10,000 calls for a batch of 1000, 10 calls for a batch of 1.
  // The timed loop below counts from 0 again.
  for (int i = 0; i < batch * 10; ++i) op(i);  // warm up
  int n = 0;
  for (int s = 0; s < samples; ++s) {
    auto t0 = Clock::now();
    // `n` runs on across batches, so a Set gets a new value on each timed call. Dividing by the
    // batch spreads the cost of reading the clock over its calls, but it also makes each sample an
    // average, so one slow call in 1000 hardly shows in the p99.
    for (int b = 0; b < batch; ++b) op(n++);
    auto t1 = Clock::now();
    us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count() / batch);
  }
  std::sort(us.begin(), us.end());
  // For an even count this is the upper of the two middle samples: 2000 samples give us[1000] as
  // the median and us[1980] as the p99. `samples` must be at least 1, as both indexes need a
  // non-empty vector.
  return {us[us.size() / 2], us[std::min(us.size() - 1, us.size() * 99 / 100)]};
}

// Together with std::equal_to<>, `is_transparent` lets find() take a string_view as it is, so the
// timed map calls build no std::string.
struct StringHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// Both statements are prepared once, so a timed call pays for bind, step and reset but not for
// parsing SQL.
struct BareSqlite {
  sqlite3* db = nullptr;
  sqlite3_stmt* get = nullptr;
  sqlite3_stmt* set = nullptr;
  explicit BareSqlite(const fs::path& file, const char* sync) {
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    // In WAL mode NORMAL does not sync the log at each commit, while FULL does; this setting is
    // what separates the two SQLite Set rows.
    sqlite3_exec(db, (std::string("PRAGMA synchronous=") + sync).c_str(), nullptr, nullptr,
                 nullptr);
    sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS t (key TEXT PRIMARY KEY, value) WITHOUT ROWID",
                 nullptr, nullptr, nullptr);
    // Preparing resolves the table name, so the table has to exist by now.
    sqlite3_prepare_v2(db, "SELECT value FROM t WHERE key = ?1", -1, &get, nullptr);
    sqlite3_prepare_v2(db,
                       "INSERT INTO t (key, value) VALUES (?1, ?2) "
                       "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                       -1, &set, nullptr);
  }
  // Statements go before the connection, because sqlite3_close returns SQLITE_BUSY while one is
  // still open.
  ~BareSqlite() {
    sqlite3_finalize(get);
    sqlite3_finalize(set);
    sqlite3_close(db);
  }
  int Get(std::string_view key) {
    // SQLITE_STATIC keeps the caller's pointer without a copy, so the key's bytes must stay alive
    // through the step. The value is read before the reset, which ends the row; a missing key
    // gives 0.
    sqlite3_bind_text(get, 1, key.data(), int(key.size()), SQLITE_STATIC);
    int v = sqlite3_step(get) == SQLITE_ROW ? sqlite3_column_int(get, 0) : 0;
    sqlite3_reset(get);
    return v;
  }
  // No transaction is opened around the step, so each call commits on its own and its time
  // includes that commit.
  void Set(std::string_view key, int v) {
    sqlite3_bind_text(set, 1, key.data(), int(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(set, 2, v);
    sqlite3_step(set);
    sqlite3_reset(set);
  }
};

}  // namespace

int main() {
  // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
  // pointer to a literal.
  char tmpl[] = "/tmp/hauler-store-bench-XXXXXX";
  if (!mkdtemp(tmpl)) return 1;
  const fs::path dir = tmpl;
  constexpr std::string_view kKey = "COINSEARNED";
  constexpr int kGetSamples = 2000, kGetBatch = 1000, kSetSamples = 5000;

  // A store of the size the game keeps: a few dozen keys.
  if (!engine::Store::Open(dir / "store")) return 1;
  engine::Store& store = engine::Store::Get();
  for (int i = 0; i < 40; ++i) store.SetInt("GetWatchVideo" + std::to_string(i), i);
  store.SetInt(kKey, 1);
  Figures storeGet = Measure(kGetSamples, kGetBatch,
                             [&](int) { benchmark::DoNotOptimize(store.GetInt(kKey, 0)); });
  Figures storeSet = Measure(kSetSamples, 1, [&](int i) { store.SetInt(kKey, i); });
  engine::Store::Close();

  std::unordered_map<std::string, int, StringHash, std::equal_to<>> map;
  for (int i = 0; i < 40; ++i) map["GetWatchVideo" + std::to_string(i)] = i;
  map[std::string(kKey)] = 1;
  Figures mapGet = Measure(kGetSamples, kGetBatch, [&](int) {
    auto it = map.find(kKey);
    benchmark::DoNotOptimize(it == map.end() ? 0 : it->second);
  });
  // The key is already there, so this times an overwrite and no insertion. ClobberMemory stops the
  // compiler from dropping all but the last write of a batch.
  Figures mapSet = Measure(kGetSamples, kGetBatch, [&](int i) {
    if (auto it = map.find(kKey); it != map.end()) it->second = i;
    benchmark::ClobberMemory();
  });

  Figures bareGet, bareSet, fullSet;
  {
    fs::create_directories(dir / "bare");
    // The block closes this connection before the folder is deleted below.
    BareSqlite bare(dir / "bare" / "bare.db", "NORMAL");
    bare.Set(kKey, 1);
    // A tenth of the samples and a tenth of the batch: 200 x 100 = 20,000 timed reads, against
    // 2,000,000 for the store and the map.
    bareGet = Measure(kGetSamples / 10, kGetBatch / 10,
                      [&](int) { benchmark::DoNotOptimize(bare.Get(kKey)); });
    bareSet = Measure(kSetSamples, 1, [&](int i) { bare.Set(kKey, i); });
  }
  {
    // For comparison only: an fsync on every Set, durable against a power cut as well.
    fs::create_directories(dir / "full");
    BareSqlite full(dir / "full" / "full.db", "FULL");
    fullSet = Measure(500, 1, [&](int i) { full.Set(kKey, i); });
  }

  // With an error_code a failed delete does not throw, so the figures still get printed.
  std::error_code ec;
  fs::remove_all(dir, ec);

  std::printf("\n%-28s %12s %12s\n", "", "median us", "p99 us");
  auto row = [](const char* name, Figures f) {
    std::printf("%-28s %12.4f %12.4f\n", name, f.median, f.p99);
  };
  row("store Get", storeGet);
  row("store Set (durable)", storeSet);
  row("hash map Get", mapGet);
  row("hash map Set", mapSet);
  row("bare SQLite Get", bareGet);
  row("bare SQLite Set (NORMAL)", bareSet);
  row("bare SQLite Set (FULL)", fullSet);
  std::printf("\n");
  std::printf("store_get_median: %.4f us\n", storeGet.median);
  std::printf("store_set_median: %.4f us\n", storeSet.median);
  std::printf("store_set_p99: %.4f us\n", storeSet.p99);
  std::printf("map_get_median: %.4f us\n", mapGet.median);
  std::printf("map_set_median: %.4f us\n", mapSet.median);
  std::printf("sqlite_get_median: %.4f us\n", bareGet.median);
  std::printf("sqlite_set_median: %.4f us\n", bareSet.median);
  std::printf("sqlite_full_sync_set_median: %.4f us\n", fullSet.median);
  // Goals are judged on the medians alone; a missed one prints 0 and leaves the exit code at 0.
  std::printf("store_get_goal_met: %d bool\n", storeGet.median <= 1.0 ? 1 : 0);
  std::printf("store_set_goal_met: %d bool\n", storeSet.median <= 30.0 ? 1 : 0);
  return 0;
}
