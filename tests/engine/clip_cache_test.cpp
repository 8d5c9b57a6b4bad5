// Made sounds kept between runs: read back as made, made again when the file is damaged or
// belongs to another description, and never in the way when the folder cannot be written.
#include "engine/assets/clip_cache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/temp_dir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Gets samples through a maker that counts its runs in made_, which tells a read from the folder
// apart from a fresh making. The folder is static state shared by the whole process. SetUp
// therefore points it into this test's own temp directory, and TearDown clears it before deleting
// that directory.
class ClipCacheTest : public ::testing::Test {
 protected:
  void SetUp() override { ClipCache::folder = dir_ / "sounds"; }
  void TearDown() override {
    ClipCache::folder.clear();
    fs::remove_all(dir_);
  }
  std::vector<float> Get(const std::string& recipe, float value) {
    return CachedSamples(recipe, [&] {
      ++made_;
      return std::vector<float>{value, -value, 0.25f};
    });
  }
  // Meaningful while the folder holds a single file; with several it returns whichever the
  // iteration reaches last.
  static fs::path OnlyFile() {
    fs::path found;
    for (auto& e : fs::directory_iterator(ClipCache::folder)) found = e.path();
    return found;
  }
  fs::path dir_ = testdirs::MakeTempDir("hauler-clip-cache");
  int made_ = 0;
};

TEST_F(ClipCacheTest, MadeOnceThenReadBack) {
  EXPECT_EQ(Get("song 22050 {\"tempo\":90}", 0.5f), (std::vector<float>{0.5f, -0.5f, 0.25f}));
  // The 0.9 goes to the maker alone, so getting 0.5 back shows the samples came from the first
  // making.
  EXPECT_EQ(Get("song 22050 {\"tempo\":90}", 0.9f), (std::vector<float>{0.5f, -0.5f, 0.25f}));
  EXPECT_EQ(made_, 1);
  EXPECT_EQ(Get("song 22050 {\"tempo\":91}", 0.9f)[0], 0.9f) << "another description is made";
  EXPECT_EQ(made_, 2);
}

TEST_F(ClipCacheTest, DamagedFilesAreMadeAgainAndReplaced) {
  const std::string recipe = "clip 22050 {\"wave\":\"saw\"}";
  Get(recipe, 0.5f);
  const fs::path file = OnlyFile();
  const auto whole = fs::file_size(file);
  // The casts give the list one element type. Each cut starts from the whole file the previous
  // pass put back, so three remakes after the first making give 4.
  for (auto damage : {whole - 2, uintmax_t(5), uintmax_t(0)}) {
    fs::resize_file(file, damage);
    EXPECT_EQ(Get(recipe, 0.5f)[1], -0.5f) << "cut to " << damage;
    EXPECT_EQ(fs::file_size(file), whole) << "replaced whole after a cut to " << damage;
  }
  EXPECT_EQ(made_, 4);
}

TEST_F(ClipCacheTest, AFolderThatCannotBeWrittenOnlyCostsTheMaking) {
  std::ofstream(dir_ / "blocker") << "a file where the folder should be";
  // No directory can be created below a regular file, so this path fails whatever the user's
  // permissions.
  ClipCache::folder = dir_ / "blocker" / "sounds";
  EXPECT_EQ(Get("clip 1", 0.5f).size(), 3u);
  EXPECT_EQ(Get("clip 1", 0.5f).size(), 3u);
  EXPECT_EQ(made_, 2);
}

TEST_F(ClipCacheTest, NoFolderNoFiles) {
  ClipCache::folder.clear();
  Get("clip 1", 0.5f);
  Get("clip 1", 0.5f);
  EXPECT_EQ(made_, 2);
  EXPECT_FALSE(fs::exists(dir_ / "sounds"));
}

}  // namespace
}  // namespace engine
