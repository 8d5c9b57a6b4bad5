// Writing the game's files: whole or not at all, never through a planted link, and a failure that
// says its real cause with no temporary left behind.
#include "engine/safe_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "tests/temp_dir.h"

namespace engine {
namespace {
namespace fs = std::filesystem;

// Exercises WriteFileAtomically, OpenForAppend, CreateFileAnew and ReadFileCapped against real
// files in a temporary directory that each test gets fresh. A test plants files, links, a pipe or
// a locked folder there, makes the call, then reads the bytes back with Slurp and looks at the
// directory entries themselves. The two failures that need a lowered file-size limit or another
// user run in a forked child, which sends its result text back through a pipe. The child shares
// the disk but not the memory, so the parent can still check what the failed write left behind.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void Put(const fs::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

// Runs `body` in a child process (for limits and identities this process must not take on) and
// hands back what it returned.
std::string InChild(const std::function<std::string()>& body) {
  int fds[2];
  if (pipe(fds) != 0) return "no pipe";
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    std::string text = body();
    ssize_t unused = write(fds[1], text.data(), text.size());
    (void)unused;
    // _exit skips static destructors, exit handlers and the stdio buffers copied from the parent,
    // so the child neither runs the rest of the test program nor prints its pending output twice.
    _exit(0);
  }
  // The read loop ends at end of file, which comes once every copy of the write end is closed.
  // With the parent's own copy left open it would wait forever.
  close(fds[1]);
  std::string out;
  char buf[512];
  ssize_t n;
  while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, size_t(n));
  close(fds[0]);
  int status = 0;
  // The wait comes after the pipe is drained: a child with more text than the pipe holds would
  // block in write, and waiting first would then never end.
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status))
    out += " [child killed by signal " + std::to_string(WTERMSIG(status)) + "]";
  return out;
}

class SafeFileTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = testdirs::MakeTempDir("hauler-safefile"); }
  void TearDown() override {
    std::error_code ec;
    fs::permissions(dir_, fs::perms::all, ec);
    fs::remove_all(dir_, ec);
  }
  fs::path dir_;
};

TEST_F(SafeFileTest, ReplacesTheFileWholeKeepingItsPermissionsAndLeavesNoTemporary) {
  fs::path file = dir_ / "sub" / "settings.json";
  std::string error;
  ASSERT_TRUE(WriteFileAtomically(file, "first", error)) << error;
  fs::permissions(file, fs::perms(0600));
  ASSERT_TRUE(WriteFileAtomically(file, "second", error)) << error;
  EXPECT_EQ(Slurp(file), "second");
  EXPECT_EQ(fs::status(file).permissions(), fs::perms(0600));
  // symlink_status looks at the entry itself, so even a dangling link left at the temporary's name
  // would count as existing.
  EXPECT_FALSE(fs::exists(fs::symlink_status(file.string() + ".tmp")));
}

TEST_F(SafeFileTest, PlantedLinksAreNeverWrittenThrough) {
  fs::path outside = dir_ / "outside";
  fs::create_directories(outside);
  fs::path data = dir_ / "data";
  fs::create_directories(data);
  Put(outside / "victim", "untouched");
  struct Plant {
    const char* name;
    std::function<void(const fs::path& file)> plant;
  };
  const Plant plants[] = {
      {"a link at the temporary's name",
       [&](const fs::path& f) { fs::create_symlink(outside / "victim", f.string() + ".tmp"); }},
      {"a dangling link at the temporary's name",
       [&](const fs::path& f) { fs::create_symlink(outside / "new", f.string() + ".tmp"); }},
      {"a hard link at the temporary's name",
       [&](const fs::path& f) { fs::create_hard_link(outside / "victim", f.string() + ".tmp"); }},
      {"a link at the file's own name",
       [&](const fs::path& f) { fs::create_symlink(outside / "victim", f); }},
      {"a hard link at the file's own name",
       [&](const fs::path& f) { fs::create_hard_link(outside / "victim", f); }},
  };
  for (const Plant& p : plants) {
    SCOPED_TRACE(p.name);
    // The pointer difference is the row's index, so the rows use f0 to f4 and no plant meets
    // another row's file.
    fs::path file = data / ("f" + std::to_string(&p - plants));
    p.plant(file);
    std::string error;
    EXPECT_TRUE(WriteFileAtomically(file, "game bytes", error)) << error;
    EXPECT_EQ(Slurp(outside / "victim"), "untouched");
    // The second row's link points at outside/new. Opening through it would create that file,
    // which the check on the victim alone would miss.
    EXPECT_FALSE(fs::exists(outside / "new"));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
    EXPECT_EQ(Slurp(file), "game bytes");
  }

  // The appended files and the files made anew take the same care.
  fs::create_symlink(outside / "victim", data / "events");
  fs::create_hard_link(outside / "victim", data / "log");
  std::string error;
  int a = OpenForAppend(data / "events", error);
  int b = CreateFileAnew(data / "log", error);
  ASSERT_GE(a, 0) << error;
  ASSERT_GE(b, 0) << error;
  EXPECT_EQ(write(a, "x", 1), 1);
  EXPECT_EQ(write(b, "y", 1), 1);
  close(a);
  close(b);
  EXPECT_EQ(Slurp(outside / "victim"), "untouched");
  // Just "x", not "untouchedx": the link gave way to a new, empty file, and the target's text was
  // not carried over.
  EXPECT_EQ(Slurp(data / "events"), "x");
  EXPECT_EQ(Slurp(data / "log"), "y");
}

TEST_F(SafeFileTest, AFileThePlayerLinkedIsWrittenThroughToItsTargetWhenAsked) {
  fs::create_directories(dir_ / "dotfiles");
  Put(dir_ / "dotfiles" / "config.json", "old");
  fs::create_directories(dir_ / "cfg");
  fs::create_symlink("../dotfiles/config.json", dir_ / "cfg" / "config.json");
  std::string error;
  ASSERT_TRUE(
      WriteFileAtomically(dir_ / "cfg" / "config.json", "new", error, {.throughLink = true}))
      << error;
  // Without throughLink the link itself would be replaced by a regular file, as the planted links
  // above are.
  EXPECT_TRUE(fs::is_symlink(dir_ / "cfg" / "config.json"));
  EXPECT_EQ(Slurp(dir_ / "dotfiles" / "config.json"), "new");
}

TEST_F(SafeFileTest, AFailedWriteSaysWhyLeavesTheFileAsItWasAndRemovesItsTemporary) {
  fs::path file = dir_ / "remote_config.json";
  Put(file, "previous");
  // A write past the file-size limit: an error (not SIGXFSZ), handled as a full disk.
  std::string past = InChild([&] {
    IgnoreFileSizeSignal();
    struct rlimit limit {
      4096, 4096
    };
    // The hard limit drops too, and an unprivileged process cannot raise it again, hence the
    // child. 10000 bytes cannot fit in 4096, so the write is bound to fail.
    setrlimit(RLIMIT_FSIZE, &limit);
    std::string error;
    return WriteFileAtomically(file, std::string(10000, 'x'), error) ? "written" : error;
  });
  EXPECT_EQ(past, "cannot write " + file.string() + ": the file-size limit is reached");

  // A folder the user cannot write.
  fs::path locked = dir_ / "locked";
  fs::create_directories(locked);
  fs::permissions(locked, fs::perms(0555));
  fs::permissions(dir_, fs::perms(0755));
  std::string denied = InChild([&] {
    // Root passes over permission bits, so a root run gives up its identity first. The group goes
    // before the user, because after setuid the process may no longer change its group.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return std::string("setuid");
    std::string error;
    return WriteFileAtomically(locked / "x.json", "{}", error) ? "written" : error;
  });
  EXPECT_EQ(denied, "cannot write " + (locked / "x.json").string() + ": permission denied");

  EXPECT_EQ(Slurp(file), "previous");
  for (auto& e : fs::directory_iterator(dir_))
    EXPECT_EQ(e.path().extension(), e.path().filename() == "locked" ? "" : ".json") << e.path();
}

TEST_F(SafeFileTest, ReadsTakeTheFilesSizeNotTheCap) {
  fs::path file = dir_ / "cached.json";
  Put(file, R"({"AdPriority0": 1})");
  std::string out, error;
  ASSERT_EQ(ReadFileCapped(file, 2147483647, out, error), ReadResult::Ok) << error;
  EXPECT_EQ(out, R"({"AdPriority0": 1})");
  EXPECT_LT(out.capacity(), 4096u);

  struct Case {
    const char* name;
    fs::path path;
    size_t cap;
    ReadResult result;
    std::string error;
  };
  fs::create_directories(dir_ / "folder");
  // Nothing opens the other end, so a plain blocking open for reading would hang the test on this
  // entry.
  mkfifo((dir_ / "pipe").c_str(), 0644);
  const Case cases[] = {
      {"at the cap", file, 18, ReadResult::Ok, ""},
      {"one byte over", file, 17, ReadResult::Refused, "18 bytes, over the limit of 17 bytes"},
      {"missing", dir_ / "none", 100, ReadResult::Missing, ""},
      {"a folder", dir_ / "folder", 100, ReadResult::Refused, "is not a regular file"},
      {"a pipe (never waited on)", dir_ / "pipe", 100, ReadResult::Refused,
       "is not a regular file"},
  };
  // The text is 18 bytes long and the cap is inclusive: 18 passes, 17 is refused.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadFileCapped(c.path, c.cap, out, error), c.result);
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    // The "at the cap" row leaves 18 bytes in out, so the next row also shows that a refused read
    // clears the caller's string.
    if (c.result != ReadResult::Ok) {
      EXPECT_TRUE(out.empty());
    }
  }
}

}  // namespace
}  // namespace engine
