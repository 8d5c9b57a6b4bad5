// The bounded JSON reader: documents past the nesting or size limit are refused with the file and
// the limit named, and the readers built on it (settings, scenes) keep running.
#include "engine/json_read.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/log.h"
#include "engine/scene_file.h"
#include "engine/settings.h"

namespace engine {
namespace {

// Gives n levels in 2n bytes, one inside the other: 3 makes [[[]]].
std::string Nested(size_t n, char open = '[', char close = ']') {
  return std::string(n, open) + std::string(n, close);
}

TEST(JsonReadTest, DepthAndSizeLimits) {
  struct Case {
    const char* name;
    std::string text;
    JsonLimits limits;
    const char* error;  // nullptr: accepted
  };
  // In the mixed row the 40 outer arrays and the four objects reach 44, and the array under "d"
  // goes past it. Counting arrays alone would give 41 and let the text through. The size row is
  // 2000 spaces and two brackets, so 2002 bytes.
  const Case cases[] = {
      {"at the depth limit", Nested(64), {}, nullptr},
      {"one past it", Nested(65), {}, "nested deeper than the limit of 64"},
      {"10,000 arrays", Nested(10000), {}, "nested deeper than the limit of 64"},
      {"1,000,000 arrays", Nested(1000000), {}, "nested deeper than the limit of 64"},
      {"objects count too",
       std::string(40, '[') + R"({"a":{"b":{"c":{"d":[{"e":{}}]}}}})" + std::string(40, ']'),
       {size_t(1) << 20, 44},
       "limit of 44"},
      {"comments are fine", "// hi\n{\"a\": /* x */ [1, 2]}", {}, nullptr},
      {"over the size limit",
       "[" + std::string(2000, ' ') + "]",
       {1000, 64},
       "2002 bytes, over the limit of 1000 bytes"},
      {"broken", "{\"a\": ", {}, "invalid JSON"},
      {"trailing text", "{} x", {}, "invalid JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    // Rows with empty limits use the defaults, where the depth is 64.
    auto j = ParseJsonBounded(c.text, "doc.json", error, c.limits);
    if (!c.error) {
      EXPECT_TRUE(j.has_value()) << error;
      continue;
    }
    EXPECT_FALSE(j.has_value());
    EXPECT_EQ(error.rfind("doc.json: ", 0), 0u) << error;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

TEST(JsonReadTest, HugeFileIsRefusedWithoutReadingItWhole) {
  auto file = std::filesystem::temp_directory_path() /
              ("hauler-json-" + std::to_string(getpid()) + ".json");
  {
    // The inner block closes the stream, so the bracket is written before the file is stretched.
    std::ofstream out(file, std::ios::binary);
    out << "[";
  }
  std::filesystem::resize_file(file, 200u << 20);  // sparse: 200 MB of NULs after "["
  std::string error;
  // The error uses the name passed in and not the real path. It gives the full size, 200 times
  // 1048576, which is 209715200 bytes, against a limit of 16 times 1048576.
  EXPECT_FALSE(ReadJsonFileBounded(file, "big.json", error).has_value());
  EXPECT_NE(error.find("big.json: 209715200 bytes, over the limit of 16777216"), std::string::npos)
      << error;
  std::filesystem::remove(file);
}

TEST(JsonReadTest, DeepSettingsAndScenesAreRefusedAndNamed) {
  // LoadText returns only true or false, so the reason has to be read from the log.
  LogCapture log;
  auto& settings = Settings::Get();
  settings.Clear();
  // A value set beforehand shows that a refused load leaves the settings as they were and does not
  // empty them first.
  settings.Set("kept", 5);
  EXPECT_FALSE(settings.LoadText("{\"a\": " + Nested(100000) + "}", "deep.json"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "settings deep.json: nested deeper than the limit"));
  EXPECT_EQ(settings.GetInt("kept"), 5) << "earlier values stand";
  // The settings are shared by the whole process, so the value is removed again for later tests.
  settings.Clear();

  // The scene reader keeps to the same depth limit but hands its reason back in the build result.
  auto build = SceneBuilder::FromText("{\"objects\": " + Nested(10000) + "}", "deep_scene.json");
  EXPECT_FALSE(build.ok());
  EXPECT_NE(build.error.find("deep_scene.json: nested deeper than the limit of 64"),
            std::string::npos)
      << build.error;
}

}  // namespace
}  // namespace engine
