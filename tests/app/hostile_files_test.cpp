// Hostile files and failing disks, each run through the hauler binary: the exit status and the
// message that says what happened. One table, so a new hostile input is one more row.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/store/store.h"
#include "tests/loopback_server.h"

namespace {
namespace fs = std::filesystem;

// How one row starts the game. The constructor takes what nearly every row needs, and a row that
// wants limits, another user or a skip sets those fields on the object before returning it.
struct Launch {
  Launch(std::vector<std::string> a, std::string c = "")
      : args(std::move(a)), content(std::move(c)) {}
  std::vector<std::string> args;
  std::string content;        // HAULER_CONTENT, empty: the game's own
  bool unprivileged = false;  // as a user whom file permissions bind (when the test is root)
  long fileLimit = -1;        // bytes a file may grow to (ulimit -f); -1: no limit
  long memoryLimit = -1;      // bytes of address space (ulimit -v); not under the sanitizers
  std::string skip;           // why this machine cannot play the case (it is then left out)
};

// What a run left behind. The status stays -1 when no pipe could be made, which no row expects.
struct Outcome {
  int status = -1;
  std::string output;
};

// Forks, prepares the child by pointing its output at a pipe and applying the row's limits, then
// replaces it with the game. The parent gathers the output until the pipe closes and only then
// collects the exit status. Statuses 96 to 99 mark a child that failed before the game began.
Outcome Exec(const Launch& run) {
  int out[2];
  if (pipe(out) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    // Both streams share one pipe, so a message is found whichever of them the game prints it to.
    dup2(out[1], 1);
    dup2(out[1], 2);
    close(out[0]);
    if (!run.content.empty()) setenv("HAULER_CONTENT", run.content.c_str(), 1);
    // The group goes first: once the user is no longer root, the process may not change its group.
    if (run.unprivileged && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(99);
#if !defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer reserves far more address space than such a limit allows, so the limit is
    // compiled out there.
    if (run.memoryLimit >= 0) {
      struct rlimit limit {
        rlim_t(run.memoryLimit), rlim_t(run.memoryLimit)
      };
      if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(96);
    }
#endif
    // Resource limits survive execv, so one set here binds the game and leaves the test process
    // alone.
    if (run.fileLimit >= 0) {
      struct rlimit limit {
        rlim_t(run.fileLimit), rlim_t(run.fileLimit)
      };
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(97);
    }
    // The first argument is by custom the program itself, and execv needs a null pointer to end
    // the list. The pointers lead into `run`, which outlives the call.
    std::vector<char*> argv{const_cast<char*>(HAULER_BINARY)};
    for (auto& a : run.args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(HAULER_BINARY, argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and the buffered output the
    // child inherited from the test.
    _exit(98);
  }
  // While the parent holds its copy of the write end, read would never report the end of the
  // output.
  close(out[1]);
  Outcome o;
  // The pipe is drained before waitpid: a child with more output than the pipe holds would block
  // on writing while the parent waited for it to exit.
  char buf[4096];
  ssize_t n;
  while ((n = read(out[0], buf, sizeof buf)) > 0) o.output.append(buf, size_t(n));
  close(out[0]);
  int raw = 0;
  waitpid(pid, &raw, 0);
  // A death by signal becomes 128 plus its number, as a shell reports it: a segmentation fault,
  // signal 11, reads as 139 and so cannot pass for an exit status a row expects.
  o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  return o;
}

// Makes the parent folders as needed and replaces an existing file's content; binary mode keeps
// the bytes exactly as given.
void Write(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// A file that cannot be opened reads as an empty string, so comparing with known content also
// catches a missing file.
std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The entries under `dir` that are not regular files or whose name says temporary.
std::vector<std::string> OddEntries(const fs::path& dir) {
  // The status is taken of the entry itself and not of what it points to, so a link to a regular
  // file still counts as odd. Subfolders count too.
  std::vector<std::string> out;
  for (auto& e : fs::recursive_directory_iterator(dir))
    if (!fs::is_regular_file(e.symlink_status()) || e.path().extension() == ".tmp")
      out.push_back(e.path().lexically_relative(dir).string());
  return out;
}

// Nested(2) is "[[]]": well-formed JSON of 2n bytes, so depth or size is the only ground for
// refusing it.
std::string Nested(size_t n) {
  return std::string(n, '[') + std::string(n, ']');
}

// ASSERT needs a function returning void, and a failed one leaves only this helper; the calling
// row goes on.
void Sql(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
}

// Gives the test an empty folder of its own; the rows then take numbered subfolders of it.
class HostileFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's files.
    dir_ = fs::temp_directory_path() / ("hauler-hostile-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // Set explicitly because the umask may have narrowed it, and a child running as another user
    // must be able to pass through.
    fs::permissions(dir_, fs::perms(0755));
  }
  void TearDown() override {
    // Closed before the folder is removed, in case a row's store is still open when the test ends
    // early.
    engine::Store::Close();
    // With an error code, remove_all reports a failure instead of throwing out of TearDown.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path dir_;
};

TEST_F(HostileFiles, EachIsRefusedOrSurvivedWithAMessageThatSaysWhatHappened) {
  // One row of the table. `make` runs in the test process just before the game starts, `messages`
  // must all occur in the output in any order, and `after` looks at the folder once the game has
  // ended.
  struct Case {
    const char* name;
    // Lays out the case's files under `d` and says how to run the game.
    std::function<Launch(const fs::path& d)> make;
    int status;
    std::vector<std::string> messages;
    // Checks the files the run left (when the messages are not enough).
    std::function<void(const fs::path& d)> after = nullptr;
  };
  // Returns the arguments alone, so a row can wrap them in a Launch and then set its limits.
  auto script = [](const fs::path& d, const std::string& text) {
    Write(d / "s.script", text);
    return std::vector<std::string>{"--headless", "--data-dir", (d / "data").string(), "--script",
                                    (d / "s.script").string()};
  };
  // With no script, the run is just a tenth of a second long, enough to load the settings.
  auto withConfig = [](const fs::path& d, const std::string& settings) {
    Write(d / "settings.json", settings);
    return Launch{{"--headless", "--seconds", "0.1", "--data-dir", (d / "data").string(),
                   "--config", (d / "settings.json").string()}};
  };
  // A content folder whose one scene holds `scene`, with the prefabs given.
  auto content = [](const fs::path& d, const std::string& scene,
                    const std::vector<std::pair<std::string, std::string>>& prefabs) {
    // The build list names one scene, so the game has to load the row's file at the start.
    Write(d / "content" / "build.json", R"({"scenes": ["boom"]})");
    Write(d / "content" / "scenes" / "boom.json", scene);
    for (auto& [name, text] : prefabs) Write(d / "content" / "prefabs" / (name + ".json"), text);
    return Launch{{"--headless", "--seconds", "0.1", "--data-dir", (d / "data").string()},
                  (d / "content").string()};
  };
  // The game with its settings file at d/config.json and a script.
  auto settingsRun = [](const fs::path& d, const std::string& settings, const std::string& text) {
    Write(d / "config.json", settings);
    Write(d / "s.script", text);
    return Launch{{"--headless", "--data-dir", (d / "data").string(), "--config",
                   (d / "config.json").string(), "--script", (d / "s.script").string()}};
  };
  // The comma after the last entry is the error. The parser meets it at the closing brace, the
  // fifth line counting the comment, which is the line the row expects in the message.
  const std::string brokenSettings =
      "// mine\n{\n  \"audio.music_volume\": 0.2,\n  \"controls\": {\"keyboard\": {}},\n}\n";
  // Each change is followed by a second of rest, which gives the game two separate occasions to
  // save its settings.
  const std::string twoSliderRests =
      "load 1\npress /MenuCanvas/Main/Settings\n"
      "slider /MenuCanvas/SettingsPanel/Window/Music 0.3\nseconds 1\n"
      "slider /MenuCanvas/SettingsPanel/Window/Music 0.6\nseconds 1\n";
  // What the links planted in the folders lead to; none of it may change.
  testsupport::LoopbackServer server;
  // The rows' lambdas hold the server by reference; it is declared before the table and lives
  // until the loop below has finished.
  server.Serve("/remote.json", R"({"AdPriority0": 2})");
  // A real 1 x 1 PNG: an icon that is no image is refused and never written.
  server.Serve("/icon0.png",
               std::string("\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52"
                           "\x00\x00\x00\x01\x00\x00\x00\x01\x08\x06\x00\x00\x00\x1f"
                           "\x15\xc4\x89\x00\x00\x00\x0d\x49\x44\x41\x54\x78\x9c\x63"
                           "\x38\x21\x27\xf7\x1f\x00\x04\xba\x02\x04\x3e\x57\x1f\xc7"
                           "\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
                           70));
  // A little over 200,000 bytes: more than the 160 KB disk holds, yet below the 1,048,576 bytes
  // its row allows, so the disk and not the size cap stops it.
  server.Serve("/big.json", R"({"AdPriority0": 2, "pad": ")" + std::string(200000, 'x') + "\"}");
  // The icon address leads back to this server, so fetching the catalogue leads on to fetching the
  // icon.
  server.Serve("/promo.json", R"({"Version": 3, "AppsList-Android": [{"AppTitle": "A", "Id": "a",
                                  "IconUrl": ")" +
                                  server.url("/icon0.png") + R"("}]})");
  // Writes the file the links lead to and returns its path as the link target.
  auto outside = [](const fs::path& d) {
    Write(d / "outside" / "victim", "untouched");
    return d / "outside" / "victim";
  };
  // The second check catches a write through the dangling link, which would create a file where
  // none was.
  auto outsideUntouched = [](const fs::path& d) {
    EXPECT_EQ(Read(d / "outside" / "victim"), "untouched");
    EXPECT_FALSE(fs::exists(d / "outside" / "new"));
  };
  // A store that a first run saved, for the store cases.
  auto savedStore = [&](const fs::path& d) {
    // The game itself writes the store, in a run that has exited before the row changes anything.
    // It saves two values, COINSEARNED and Mode.
    Launch first{script(d, "store int COINSEARNED 777\nstore string Mode challange\n")};
    return Exec(first).status == 0;
  };

  // Paths are built from the folder handed to each row, so no row depends on the files of another.
  const Case cases[] = {
      {"settings: a syntax error survives two slider rests byte for byte",
       [&](const fs::path& d) {
         return settingsRun(d, brokenSettings,
                            twoSliderRests +
                                "expect toast \"Settings file could not be read: changes are not "
                                "saved this run\"\n");
       },
       0,
       {"parse error at line 5",
        "the changes of this run are not saved and the file stays as it is", "script passed"},
       [&](const fs::path& d) {
         // Equality covers the comment and the stray comma too, so rewriting the file in tidier
         // form would fail just as losing it would.
         EXPECT_EQ(Read(d / "config.json"), brokenSettings);
         EXPECT_FALSE(fs::exists(d / "config.json.bak"));
       }},
      {"settings: a key name of invalid UTF-8 from a script",
       [&](const fs::path& d) {
         // The bytes ff and fe occur nowhere in valid UTF-8. The key is offered while the Throttle
         // row waits for one, and the untouched "{}" afterwards shows that nothing was bound and
         // saved.
         return settingsRun(
             d, "{}",
             "load 1\npress /MenuCanvas/Main/Settings\n"
             "press /MenuCanvas/SettingsPanel/Window/Keys\n"
             "press /MenuCanvas/ControlsPage/Window/Rows/Throttle\n"
             "call /MenuCanvas/ControlsPage#ControlsPage KeyPressed string:\xff\xfe\n"
             "expect text /MenuCanvas/ControlsPage/Window/Prompt \"That key cannot "
             "be bound; pick another key\"\n");
       },
       0,
       {"refused a key name that is not 1 to 40 bytes of UTF-8 text", "script passed"},
       [&](const fs::path& d) { EXPECT_EQ(Read(d / "config.json"), "{}"); }},
      {"settings: 10,000 nested arrays (20 KB)",
       [&](const fs::path& d) { return withConfig(d, "{\"adFill\": " + Nested(10000) + "}"); },
       0,
       {"settings.json: nested deeper than the limit of 64 arrays and objects; using defaults"}},
      {"settings: 1,000,000 nested arrays (2 MB)",
       [&](const fs::path& d) { return withConfig(d, "{\"adFill\": " + Nested(1000000) + "}"); },
       0,
       {"settings.json: 2000012 bytes, over the limit of 1048576 bytes"}},
      {"scene: 10,000 nested arrays",
       [&](const fs::path& d) { return content(d, "{\"objects\": " + Nested(10000) + "}", {}); },
       2,
       {"boom.json: nested deeper than the limit of 64"}},
      {"scene: a 200 MB file",
       [&](const fs::path& d) {
         Launch r = content(d, "{", {});
         // The file keeps its one byte and grows to 200 x 1,048,576 = 209,715,200 bytes, the size
         // in the message. Being sparse, it takes next to no disk space.
         fs::resize_file(d / "content" / "scenes" / "boom.json", 200u << 20);  // sparse
         return r;
       },
       2,
       {"boom.json: 209715200 bytes, over the limit of 16777216 bytes"}},
      {"31 prefabs that each hold two copies of the next",
       [&](const fs::path& d) {
         // Every level doubles the count: p30 alone would be built 2^30 times, over a thousand
         // million objects from a few small files. The chain is 31 prefabs deep, within the depth
         // limit of 32, so it is the object limit that has to stop it.
         std::vector<std::pair<std::string, std::string>> p;
         for (int i = 0; i < 30; ++i) {
           std::string next = "p" + std::to_string(i + 1);
           p.push_back({"p" + std::to_string(i), R"({"name": "n", "children": [{"prefab": ")" +
                                                     next + R"("}, {"prefab": ")" + next +
                                                     R"("}]})"});
         }
         p.push_back({"p30", R"({"name": "leaf"})"});
         return content(d, R"({"objects": [{"prefab": "p0"}]})", p);
       },
       2,
       {"builds more than 500000 objects (setting scene.maxObjects)",
        "prefab chain: boom.json > p0 > p1 > p2"}},
      {"40 prefabs, each inside the next",
       [&](const fs::path& d) {
         // Here each prefab holds a single child, so the objects stay few and only depth can stop
         // the load. q0 to q31 make 32 levels, and q32 is the first one too many.
         std::vector<std::pair<std::string, std::string>> p;
         for (int i = 0; i < 40; ++i)
           p.push_back({"q" + std::to_string(i), R"({"name": "n", "children": [{"prefab": "q)" +
                                                     std::to_string(i + 1) + R"("}]})"});
         p.push_back({"q40", R"({"name": "leaf"})"});
         return content(d, R"({"objects": [{"prefab": "q0"}]})", p);
       },
       2,
       {"prefab \"q32\" nests deeper than 32 prefabs (setting scene.maxPrefabDepth)",
        "prefab chain: boom.json > q0 > q1"}},
      {"--seconds inf",
       [&](const fs::path& d) {
         return Launch{{"--headless", "--seconds", "inf", "--data-dir", (d / "data").string()}};
       },
       2,
       {"--seconds needs a number of seconds in 0..86400, got 'inf'"}},
      {"--seconds 1e39",
       [&](const fs::path& d) {
         // Finite as a double but beyond the largest float, about 3.4e38, so it would turn into
         // infinity if narrowed before the range check.
         return Launch{{"--headless", "--seconds", "1e39", "--data-dir", (d / "data").string()}};
       },
       2,
       {"got '1e39'"}},
      {"script: timescale 1e9",
       [&](const fs::path& d) { return Launch{script(d, "timescale 1e9\n")}; },
       2,
       {"'1e9' is out of range"}},
      {"script: timescale inf",
       [&](const fs::path& d) { return Launch{script(d, "timescale inf\n")}; },
       2,
       {"'inf' is not a number"}},
      {"script: frames -5",
       [&](const fs::path& d) { return Launch{script(d, "frames -5\n")}; },
       2,
       {"'-5' is out of range"}},
      {"script: expect file-contains ../../../../etc/passwd",
       [&](const fs::path& d) {
         // The expected message is about the path, so a refusal for merely not finding the text
         // would not pass.
         return Launch{script(d, "expect file-contains ../../../../etc/passwd \"root\"\n")};
       },
       2,
       {"must name a file inside the data folder"}},
      {"script: a link out of the data folder",
       [&](const fs::path& d) {
         fs::create_directories(d / "data");
         // The name itself stays inside the folder; only following the link shows that it leads
         // out.
         fs::create_symlink("/etc/passwd", d / "data" / "link");
         return Launch{script(d, "expect file-contains link \"root\"\n")};
       },
       2,
       {"'link' leads out of the data folder"}},
      {"script: float:2.9 to an int operation",
       [&](const fs::path& d) {
         // A silent conversion would add 2 coins; the row wants the call refused instead. Scene 2
         // is loaded first because it is the one whose manager the script calls.
         return Launch{script(d,
                              "store string Mode challange\nload 2\n"
                              "call /GameManager#LevelManger AddCoins float:2.9\n")};
       },
       2,
       {"LevelManger.AddCoins takes an int, not the float 2.9"}},
      {"script: a string to an int operation",
       [&](const fs::path& d) {
         return Launch{script(d,
                              "store string Mode challange\nload 2\n"
                              "call /GameManager#LevelManger AddCoins string:lots\n")};
       },
       2,
       {"takes an int, not the string \"lots\""}},
      {"store: a file that cannot be written",
       [&](const fs::path& d) {
         EXPECT_TRUE(savedStore(d));
         // Under root the files belong to root and the game runs as someone else, so 0644 and 0755
         // already deny it writing. Otherwise the game runs as the files' owner, and the write
         // bits have to go.
         bool root = geteuid() == 0;
         for (auto& e : fs::directory_iterator(d / "data"))
           fs::permissions(e.path(), root ? fs::perms(0644) : fs::perms(0444));
         fs::permissions(d / "data", root ? fs::perms(0755) : fs::perms(0555));
         fs::permissions(d, fs::perms(0777));
         // The first two checks need the saved values to be readable; the last two need a new
         // value to hold for the rest of the run although it cannot reach the disk.
         Launch r{script(d,
                         "expect store int COINSEARNED 777\nexpect store string Mode challange\n"
                         "store int COINSEARNED 800\nexpect store int COINSEARNED 800\n")};
         r.unprivileged = true;
         return r;
       },
       0,
       {"cannot be written; playing with the saved progress", "script passed"}},
      {"a file-size limit (ulimit -f) of 4 KB",
       [&](const fs::path& d) {
         // The 9,000-byte string alone is larger than the 4,096 bytes a file may reach. Going past
         // that limit raises SIGXFSZ, which ends a process by default, so status 0 also shows that
         // the game outlives the signal.
         Launch r{script(d, "store int COINSEARNED 5\nstore string trail " +
                                std::string(9000, 'x') + "\nexpect store int COINSEARNED 5\n")};
         r.fileLimit = 4096;
         return r;
       },
       0,
       {"disk I/O error: the file-size limit is reached", "script passed"}},
      {"links planted at the names every writer writes",
       [&](const fs::path& d) {
         fs::path victim = outside(d);
         // The script makes the writers run: both downloads and the icon, a settings save from the
         // slider, and the analytics from loading a level. Its closing checks prove that the files
         // were written and not just skipped.
         Launch r = settingsRun(
             d,
             R"({"remote_config.url": ")" + server.url("/remote.json") +
                 R"(", "crosspromo.descriptor_url": ")" + server.url("/promo.json") + R"("})",
             "store string Mode challange\nload 1\ncall /Overlays/MoreGamesPage#MenuPanel Show\n"
             "wait-downloads 30\n"
             "press /MenuCanvas/Main/Settings\n"
             "slider /MenuCanvas/SettingsPanel/Window/Music 0.3\nseconds 1\n"
             "load 2\nseconds 1\n"
             "expect file-contains remote_config.json \"AdPriority0\"\n"
             "expect file-contains SelfCrossPromo_0.png \"IHDR\"\n"
             "expect file-contains analytics.jsonl \"progression\"\n");
         fs::create_directories(d / "data");
         // The names cover the settings' backup and temporary file, the downloads' temporary
         // files, the analytics log and the files beside the database. All lead to the one victim,
         // so a write through any of them changes it.
         for (const char* name : {"config.json.bak", "config.json.tmp",
                                  "data/remote_config.json.tmp", "data/SelfCrossPromo_0.png.tmp",
                                  "data/Tolvan_SelfCrossPromo.json.tmp", "data/analytics.jsonl",
                                  "data/prefs.db-wal", "data/prefs.db-journal", "data/prefs.lock"})
           fs::create_symlink(victim, d / name);
         // A dangling link: its target does not exist, and opening it for writing would create the
         // file outside.
         fs::create_symlink(d / "outside" / "new", d / "data" / "SelfCrossPromo_0.png");
         // A hard link looks like an ordinary file, so a test for symbolic links misses it.
         // Writing in place would alter the victim, while putting a new file under the name leaves
         // it alone.
         fs::create_hard_link(victim, d / "data" / "remote_config.json");
         return r;
       },
       0,
       {"script passed"},
       [&](const fs::path& d) {
         outsideUntouched(d);
         // By the end, each link planted in the data folder must have been replaced or removed,
         // and no temporary file may remain.
         EXPECT_TRUE(OddEntries(d / "data").empty())
             << ::testing::PrintToString(OddEntries(d / "data"));
         EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(d / "config.json.bak")));
         // The new volume shows that the save went through in spite of the links planted beside
         // the settings file.
         EXPECT_NE(Read(d / "config.json").find("\"audio.music_volume\": 0.3"), std::string::npos);
       }},
      {"size caps of 2 GB and cached files of 18 bytes, in 1 GB of memory",
       [&](const fs::path& d) {
         // The cached files are tiny while the caps are almost 2 GB. A reader that reserved the
         // whole cap, instead of the file's size, would fail under the memory limit below.
         Write(d / "data" / "remote_config.json", R"({"AdPriority0": 1})");
         Write(d / "data" / "Tolvan_SelfCrossPromo.json", R"({"AppsList-Android": [{"Id": "a"}]})");
         Write(d / "data" / "SelfCrossPromo_0.png", "eighteen bytes....");
         // Recorded as fetched for this catalogue, so the cached icon is read.
         Write(d / "data" / "SelfCrossPromo_icons.json", R"({"0": {"Version": 0, "IconUrl": ""}})");
         Launch r = settingsRun(d,
                                R"({"remote_config.max_bytes": 2147483647,
                                    "crosspromo.max_icon_bytes": 2147483647,
                                    "crosspromo.max_descriptor_bytes": 2147483647})",
                                "load 1\ncall /Overlays/MoreGamesPage#MenuPanel Show\nseconds 1\n");
         // 2^30 bytes of address space, about half of one cap.
         r.memoryLimit = 1l << 30;
         return r;
       },
       0,
       {"SelfCrossPromo_0.png: not a PNG or JPEG image", "script passed"}},
      {"a full disk (a 160 KB data folder) and a remote document of 200 KB",
       [&](const fs::path& d) {
         fs::create_directories(d / "data");
         Launch r = settingsRun(d,
                                R"({"remote_config.url": ")" + server.url("/big.json") +
                                    R"(", "remote_config.max_bytes": 1048576})",
                                "store int COINSEARNED 5\nload 1\nwait-downloads 30\n"
                                "expect store int COINSEARNED 5\n");
         // Mounted after the settings and script are written, which lie outside the data folder,
         // and before the game starts. Mounting takes privileges a test run may lack, so a failure
         // leaves the row out and does not fail it.
         if (mount("hauler-test", (d / "data").c_str(), "tmpfs", 0, "size=160k") != 0)
           r.skip = std::string("no tmpfs can be mounted here: ") + strerror(errno);
         return r;
       },
       0,
       {"remote config: cannot write", "remote_config.json: the disk is full", "script passed"},
       [&](const fs::path& d) {
         // Looked at before unmounting, since the empty folder underneath would pass these checks
         // whatever the game had left.
         EXPECT_FALSE(fs::exists(d / "data" / "remote_config.json.tmp"));
         EXPECT_FALSE(fs::exists(d / "data" / "remote_config.json"));
         // Detaching works even if something still holds the mount, and lets TearDown remove the
         // folder.
         umount2((d / "data").c_str(), MNT_DETACH);
       }},
      {"a read-only data folder",
       [&](const fs::path& d) {
         fs::create_directories(d / "data");
         Launch r =
             settingsRun(d, R"({"remote_config.url": ")" + server.url("/remote.json") + R"("})",
                         "load 1\nwait-downloads 30\n");
         // The mount is read-only as a whole, so even root cannot write here, unlike with
         // permission bits.
         if (mount("hauler-test", (d / "data").c_str(), "tmpfs", MS_RDONLY, "size=16k") != 0)
           r.skip = std::string("no tmpfs can be mounted here: ") + strerror(errno);
         return r;
       },
       0,
       {"prefs.lock: the file system is read-only",
        "remote_config.json: the file system is read-only", "script passed"},
       [&](const fs::path& d) { umount2((d / "data").c_str(), MNT_DETACH); }},
      {"store: prefs.db a link out of the data folder",
       [&](const fs::path& d) {
         fs::create_directories(d / "data");
         // The database file itself is the link. The script still has to read back its own value,
         // so the run plays on without writing to the linked file.
         fs::create_symlink(outside(d), d / "data" / "prefs.db");
         return Launch{script(d, "store int COINSEARNED 5\nexpect store int COINSEARNED 5\n")};
       },
       0,
       {"prefs.db is a link to", "and the game writes through no link", "script passed"},
       outsideUntouched},
      {"a data folder that cannot be written",
       [&](const fs::path& d) {
         fs::create_directories(d / "data");
         // Without write permission no new file can be made in the folder. Root would pass over
         // that, hence the unprivileged run.
         fs::permissions(d / "data", fs::perms(0555));
         Launch r =
             settingsRun(d, R"({"remote_config.url": ")" + server.url("/remote.json") + R"("})",
                         "load 1\nwait-downloads 30\n");
         r.unprivileged = true;
         return r;
       },
       0,
       {"prefs.lock: permission denied", "remote_config.json: permission denied"},
       [&](const fs::path& d) { EXPECT_TRUE(fs::is_empty(d / "data")); }},
      {"store: one damaged page",
       [&](const fs::path& d) {
         fs::create_directories(d / "data");
         auto file = d / "data" / "prefs.db";
         // About 2,000 rows on 1,024-byte pages spread the table over many pages, so that harm to
         // one leaves plenty to recover.
         Sql(file,
             "PRAGMA page_size=1024; CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type "
             "INTEGER NOT NULL, value) WITHOUT ROWID; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
             "SELECT i+1 FROM n WHERE i<2000) INSERT INTO prefs SELECT 'key' || i, 1, i FROM n; "
             "INSERT INTO prefs VALUES ('COINSEARNED', 1, 777);");
         std::string bytes;
         {
           // The inner block closes the stream before the same file is written again.
           std::ifstream in(file, std::ios::binary);
           bytes.assign(std::istreambuf_iterator<char>(in), {});
         }
         // Spoils every fifth byte of the 21st page, offsets 20,488 to 21,503, and leaves the
         // page's first 8 bytes alone. The script then asks for three rows that have to come
         // through.
         for (size_t i = 20 * 1024 + 8; i < 21 * 1024; i += 5) bytes[i] = char(0xA5);
         Write(file, bytes);
         return Launch{script(d,
                              "expect store int COINSEARNED 777\nexpect store int key1 1\n"
                              "expect store int key999 999\n")};
       },
       0,
       {"was damaged", "started afresh with the", "script passed"}},
      {"store: an unexpected schema object",
       [&](const fs::path& d) {
         EXPECT_TRUE(savedStore(d));
         // The table is added to a store that is otherwise sound, so both saved values must be
         // carried over; that is the 2 in the message.
         Sql(d / "data" / "prefs.db", "CREATE TABLE surprise (x);");
         return Launch{script(d, "expect store int COINSEARNED 777\n")};
       },
       0,
       {"it holds table 'surprise'", "started afresh with the 2 saved value(s)", "script passed"}},
      {"store: a second game on the same data folder",
       [&](const fs::path& d) {
         // Opened in the test process and left open while the child runs; the loop below closes it
         // after Exec.
         EXPECT_TRUE(engine::Store::Open(d / "data"));  // this test is the first game
         return Launch{script(d, "frames 1\n")};
       },
       3,
       {"another running game is using the data folder", "this one stops"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The row's position in the table, taken by pointer difference, names its folder.
    fs::path d = dir_ / std::to_string(&c - cases);
    fs::create_directories(d);
    // Open to everyone, so a game running as another user can create its data folder here.
    fs::permissions(d, fs::perms(0777));
    Launch run = c.make(d);
    // A row left out also skips its `after`, which is right for the mounting rows: their mount
    // failed, so there is nothing to unmount.
    if (!run.skip.empty()) {
      std::printf("left out: %s (%s)\n", c.name, run.skip.c_str());
      continue;
    }
    Outcome o = Exec(run);
    // Releases the store a row may have opened in this process, before its files are checked and
    // the next row starts.
    engine::Store::Close();
    EXPECT_EQ(o.status, c.status) << o.output;
    // Each text may stand anywhere in the combined output; on a mismatch the whole output is
    // printed to show what was said instead.
    for (const auto& m : c.messages)
      EXPECT_NE(o.output.find(m), std::string::npos) << m << "\n" << o.output;
    if (c.after) c.after(d);
    // Asked of every row, so a memory error reported by a sanitizer build fails the row even when
    // status and messages match.
    EXPECT_EQ(o.output.find("AddressSanitizer"), std::string::npos) << o.output;
  }
}

}  // namespace
