// Any bytes found as the store's file (and its write-ahead log) must leave a usable store: open
// never crashes, and whatever it decided, a value set afterwards reads back.
//
// Input: the first byte holds flags; bit 0 set splits the rest in two halves, database then log.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/log.h"
#include "engine/store/store.h"

namespace {
namespace fs = std::filesystem;

void WriteFile(const fs::path& p, const uint8_t* data, size_t size) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

const fs::path& Root() {
  static const fs::path root = [] {
    char tmpl[] = "/tmp/hauler-store-fuzz-XXXXXX";
    if (!mkdtemp(tmpl)) std::abort();
    engine::SetLogPrinting(false);
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(Root(), ec);
    });
    return fs::path(tmpl);
  }();
  return root;
}

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "store_fuzz: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using engine::Store;
  const fs::path dir = Root() / "data";
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(dir);

  const uint8_t flags = size > 0 ? data[0] : 0;
  const uint8_t* body = size > 0 ? data + 1 : data;
  const size_t bodySize = size > 0 ? size - 1 : 0;
  if (flags & 1) {
    WriteFile(dir / "prefs.db", body, bodySize / 2);
    WriteFile(dir / "prefs.db-wal", body + bodySize / 2, bodySize - bodySize / 2);
  } else {
    WriteFile(dir / "prefs.db", body, bodySize);
  }

  const bool onFile = Store::Open(dir);
  Store& s = Store::Get();
  Check(onFile != s.inMemory(), "Open's answer disagrees with the store");
  // Whatever the file held, reading it is safe.
  (void)s.GetInt("LEVEL", 1);
  (void)s.GetString("Mode", "free");
  s.SetInt("probe", 7);
  s.SetString("Mode", "challange");
  Check(s.GetInt("probe") == 7 && s.GetString("Mode") == "challange", "a set value reads back");

  if (onFile) {
    Store::Close();
    Check(Store::Open(dir), "a store that opened once opens again");
    Check(Store::Get().status() == Store::Status::Open, "a reopened store is healthy");
    Check(Store::Get().GetInt("probe") == 7, "a set value survives reopening");
  }
  Store::Close();
  engine::ClearLog();
  return 0;
}
