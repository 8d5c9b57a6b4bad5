// The catalogue kill test: the game fills the cross-promotion page from a loopback server and is
// killed with SIGKILL at random moments, while the catalogue moves to newer versions with other
// apps and its icons now and then fail, come slowly or are no image. After each kill a clean run
// against a healthy server fills the page again; then every icon of the cached descriptor must be
// the one served for that descriptor's version and index.
//
//   kill_test_catalogue --binary build/release/hauler --kills 100 [--seed N]
#include <fcntl.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "engine/image_encode.h"

namespace fs = std::filesystem;

namespace {

// Apps listed by a version: between one and five, changing from version to version.
int AppsOf(int version) {
  return 1 + (version * 3) % 5;
}

// A 2 x 2 picture of its own for every version and index, so a file tells whose icon it is.
std::string Icon(int version, int index) {
  engine::DecodedImage image;
  image.width = image.height = 2;
  image.rgba.assign(16, 255);
  for (int p = 0; p < 4; ++p) {
    image.rgba[std::size_t(p * 4)] = static_cast<unsigned char>(version);
    image.rgba[std::size_t(p * 4 + 1)] = static_cast<unsigned char>(index);
  }
  std::vector<std::uint8_t> bytes;
  std::string error;
  engine::EncodePng(image, bytes, error);
  return {bytes.begin(), bytes.end()};
}

struct Catalogue {
  std::mutex lock;
  int version = 1;
  bool faulty = false;
  std::mt19937 rng{1};
  int port = 0;

  std::string Descriptor() {
    std::lock_guard<std::mutex> g(lock);
    nlohmann::json list = nlohmann::json::array();
    for (int i = 0; i < AppsOf(version); ++i)
      list.push_back(
          {{"AppTitle", "App " + std::to_string(version) + "." + std::to_string(i)},
           {"IconUrl", "http://127.0.0.1:" + std::to_string(port) + "/v" + std::to_string(version) +
                           "/icon" + std::to_string(i) + ".png"},
           {"Id", "org.example.app" + std::to_string(version) + "_" + std::to_string(i)}});
    return nlohmann::json{{"Version", version}, {"AppsList-Android", list}}.dump();
  }
};

// Plays one run; with `killAfterMs` >= 0 kills it then. The exit status, or -SIGNAL.
int Play(const std::string& binary, const fs::path& root, int killAfterMs) {
  pid_t child = fork();
  if (child == 0) {
    int devnull = ::open("/dev/null", O_WRONLY);
    if (devnull >= 0) {
      dup2(devnull, 1);
      dup2(devnull, 2);
    }
    std::string data = (root / "data").string(), config = (root / "config.json").string(),
                script = (root / "page.script").string();
    execl(binary.c_str(), binary.c_str(), "--headless", "--data-dir", data.c_str(), "--config",
          config.c_str(), "--script", script.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  if (killAfterMs >= 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(killAfterMs));
    kill(child, SIGKILL);
  } else {
    // A clean run has half a minute; one still going then has hung.
    for (int i = 0; i < 3000 && waitpid(child, &status, WNOHANG) == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    kill(child, SIGKILL);
  }
  waitpid(child, &status, 0);
  return WIFSIGNALED(status) ? -WTERMSIG(status) : WEXITSTATUS(status);
}

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// What is wrong with the cache after a clean run; empty when every icon is its app's.
std::string CheckCache(const fs::path& data, const std::map<std::string, std::string>& known) {
  nlohmann::json doc =
      nlohmann::json::parse(ReadAll(data / "Tolvan_SelfCrossPromo.json"), nullptr, false);
  if (!doc.is_object() || !doc["Version"].is_number_integer())
    return "the cached descriptor cannot be read";
  int version = doc["Version"].get<int>();
  int apps = int(doc["AppsList-Android"].size());
  for (int i = 0; i < apps; ++i) {
    fs::path icon = data / ("SelfCrossPromo_" + std::to_string(i) + ".png");
    if (!fs::exists(icon))
      return "icon " + std::to_string(i) + " of version " + std::to_string(version) + " is missing";
    std::string bytes = ReadAll(icon);
    if (bytes == Icon(version, i)) continue;
    auto it = known.find(bytes);
    return "icon " + std::to_string(i) + " of version " + std::to_string(version) + " holds " +
           (it == known.end() ? "bytes no server sent" : it->second);
  }
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  std::string binary;
  int kills = 20;
  unsigned seed = 20270104;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--binary" && i + 1 < argc)
      binary = argv[++i];
    else if (a == "--kills" && i + 1 < argc)
      kills = std::atoi(argv[++i]);
    else if (a == "--seed" && i + 1 < argc)
      seed = unsigned(std::strtoul(argv[++i], nullptr, 10));
    else {
      std::fprintf(stderr, "usage: kill_test_catalogue --binary HAULER [--kills N] [--seed N]\n");
      return 2;
    }
  }
  if (binary.empty() || kills < 1) {
    std::fprintf(stderr, "kill_test_catalogue: --binary is needed, --kills must be 1 or more\n");
    return 2;
  }
  char tmpl[] = "/tmp/hauler-kill-catalogue-XXXXXX";
  if (!mkdtemp(tmpl)) return 2;
  const fs::path root = tmpl;

  Catalogue cat;
  cat.rng.seed(seed);
  httplib::Server server;
  cat.port = server.bind_to_any_port("127.0.0.1");
  server.Get("/promo.json", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(cat.Descriptor(), "application/json");
  });
  server.Get(R"(/v(\d+)/icon(\d+)\.png)", [&](const httplib::Request& req, httplib::Response& res) {
    int version = std::stoi(req.matches[1]), index = std::stoi(req.matches[2]);
    int roll = 0;
    {
      std::lock_guard<std::mutex> g(cat.lock);
      roll = cat.faulty ? int(cat.rng() % 8) : 7;
    }
    if (roll == 0) {
      res.status = 404;
      return;
    }
    if (roll == 1) {
      res.set_content("<html>moved</html>", "text/html");
      return;
    }
    // Slow enough that kills land between icons and inside downloads.
    std::this_thread::sleep_for(std::chrono::milliseconds(roll * 4));
    res.set_content(Icon(version, index), "image/png");
  });
  std::thread serving([&] { server.listen_after_bind(); });

  std::ofstream(root / "config.json")
      << R"({"crosspromo.descriptor_url": "http://127.0.0.1:)" << cat.port << R"(/promo.json"})";
  std::ofstream(root / "page.script") << "store int policy 1\nload menu\nframes 5\n"
                                         "press /MenuCanvas/OtherGames\nwait-downloads 20\n"
                                         "frames 10\nwait-downloads 20\n";
  std::map<std::string, std::string> known;
  std::mt19937 rng(seed);
  int failures = 0, landed = 0;
  // Kills fall anywhere in a run as long as the last clean one.
  long runMs = 300;
  for (int round = 0; round < kills; ++round) {
    {
      std::lock_guard<std::mutex> g(cat.lock);
      if (round % 2 == 0) ++cat.version;  // every other round brings a newer catalogue
      cat.faulty = true;
      for (int i = 0; i < AppsOf(cat.version); ++i)
        known[Icon(cat.version, i)] =
            "the icon of version " + std::to_string(cat.version) + " index " + std::to_string(i);
    }
    int status = Play(binary, root, int(rng() % std::uint32_t(std::max(1L, runMs))));
    landed += status == -SIGKILL;
    {
      std::lock_guard<std::mutex> g(cat.lock);
      cat.faulty = false;
    }
    auto start = std::chrono::steady_clock::now();
    status = Play(binary, root, -1);
    runMs = long(std::chrono::duration_cast<std::chrono::milliseconds>(
                     std::chrono::steady_clock::now() - start)
                     .count());
    if (status != 0) {
      std::fprintf(stderr, "round %d: the clean run ended with status %d\n", round, status);
      ++failures;
      continue;
    }
    std::string fault = CheckCache(root / "data", known);
    if (!fault.empty()) {
      std::fprintf(stderr, "round %d: %s\n", round, fault.c_str());
      ++failures;
    }
  }
  server.stop();
  serving.join();
  std::error_code ec;
  fs::remove_all(root, ec);
  std::printf("kills: %d (%d landed before the run ended)\n", kills, landed);
  std::printf("failures: %d\n", failures);
  return failures == 0 ? 0 : 1;
}
