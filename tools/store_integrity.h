#pragma once
// SQLite's own integrity check of a store file, for the tests that kill a writing game. The file
// is opened read-only: closing a writable connection would checkpoint the log into the file and
// spare the store the recovery those tests are there to exercise.
#include <sqlite3.h>

#include <filesystem>
#include <string>

// "ok", SQLite's first complaint, or "cannot open".
inline std::string StoreIntegrityCheck(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  std::string verdict = "cannot open";
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
      verdict = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return verdict;
}
