// The cross-promotion page against a loopback server with a data folder of the test's own: the
// first load, version checks, the icon cache, the own-app pick, the store links, and downloaded
// values treated as hostile.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <thread>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform/application.h"
#include "engine/random.h"
#include "engine/settings.h"
#include "engine/store/store.h"
#include "engine/ui/widgets.h"
#include "game/crosspromo/CrossPromoIconIndex.h"
#include "game/crosspromo/SelfCrossPromoUtils.h"
#include "game/crosspromo/SelfCrossPromotionHandler.h"
#include "tests/loopback_server.h"
#include "tests/temp_dir.h"

namespace game {
namespace {

using Utils = SelfCrossPromoUtils;

// The length is passed explicitly because the data contains zero bytes, and a string built from
// the pointer alone would stop at the first one. The fixture serves these bytes for its icons, and
// a sprite 1 pixel wide tells the tests that this image was shown.
const std::string kPng1(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00\x00"
    "\x01\x08\x06\x00\x00\x00\x1f\x15\xc4\x89\x00\x00\x00\x0d\x49\x44\x41\x54\x78\x9c\x63\x38\x21"
    "\x27\xf7\x1f\x00\x04\xba\x02\x04\x3e\x57\x1f\xc7\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60"
    "\x82",
    70);
// This image must differ from kPng1 in bytes and in size, so that a test can tell a cached icon
// from a fetched one by file or by sprite width. It also serves as the icon that exceeds a limit
// of 2 pixels.
const std::string kPng4(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x04\x00\x00\x00"
    "\x04\x08\x06\x00\x00\x00\xa9\xf1\x9e\x7e\x00\x00\x00\x12\x49\x44\x41\x54\x78\x9c\x63\x38\x21"
    "\x27\xf7\x1f\x19\x33\x90\x2e\x00\x00\x41\xb8\x20\x31\xfb\x35\x7b\x66\x00\x00\x00\x00\x49\x45"
    "\x4e\x44\xae\x42\x60\x82",
    75);

// What a cached icon holds before a test fetches anything: a real image, unlike what is served.
const std::string& kOld = kPng4;

// Each test gets a reset engine, cleared settings, its own server and a fresh data folder. The
// usual course is to serve a descriptor, optionally fill the cache, build a page with MakePage,
// run Settle, and then read the files, the widgets, the log and the server's hit counts.
class CrossPromo : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetAll();
    engine::Settings::Get().Clear();
    engine::Settings::Get().Set("crosspromo.store_url", "http://127.0.0.1:9/");
    // This flag is static and outlives a page and a test. Left true, it would keep a page with a
    // readable cache from asking for the descriptor, so tests that build several pages reset it
    // wherever they want another version check.
    SelfCrossPromotionHandler::_updatesChecked = false;
    data_.emplace("hauler-promo");
    // Six icons cover the longest list used here, five apps. A test changes an answer by serving
    // the same path again.
    for (int i = 0; i < 6; ++i) server.Serve("/icon" + std::to_string(i) + ".png", kPng1);
  }
  void TearDown() override {
    engine::ResetAll();
    engine::Settings::Get().Clear();
    data_.reset();
  }

  // A descriptor of `apps` apps, ids "app0".., icons from the test server.
  std::string Descriptor(int version, int apps) {
    // The text depends only on the arguments and the server's address, so tests can compare the
    // saved file with it byte for byte. For one app the list holds the title "App 0", the id
    // "app0" and the address of /icon0.png; the digit is also the app's index in the list.
    std::string list;
    for (int i = 0; i < apps; ++i)
      list += std::string(i ? "," : "") + R"({"AppTitle": "App )" + std::to_string(i) +
              R"(", "IconUrl": ")" + server.url("/icon" + std::to_string(i) + ".png") +
              R"(", "Id": "app)" + std::to_string(i) + R"("})";
    return R"({"Version": )" + std::to_string(version) + R"(, "AppsList-Android": [)" + list + "]}";
  }
  // A cache as a clean run leaves it: the descriptor and `icons` icons (kOld), each recorded
  // for the descriptor it was fetched for.
  void Cache(int version, int apps, int icons) {
    // The paths lead into the test's data folder, so this must run after SetUp has created it.
    std::ofstream(Utils::GetSettingsFilePath(), std::ios::binary) << Descriptor(version, apps);
    CrossPromoIconIndex index;
    for (int i = 0; i < icons; ++i) {
      // The file holds kOld although the record names an address that serves kPng1. If the file
      // later reads as kPng1, the icon was downloaded again.
      std::ofstream(Utils::GetImagePath(i), std::ios::binary) << kOld;
      index.Set(i, version, server.url("/icon" + std::to_string(i) + ".png"));
    }
    // A failed ASSERT leaves only this helper, not the test that called it, though the test is
    // still marked as failed.
    ASSERT_TRUE(index.Save());
  }
  // A file that is missing gives an empty string, so comparing the result with an expected image
  // also proves that the file exists.
  static std::string Read(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  // The pointers are borrowed from objects the engine holds; the page does not own them.
  struct Page {
    SelfCrossPromotionHandler* handler;
    engine::Button* play;
    engine::Button* ok;
    engine::Image* image;
    engine::GameObject* close;
    engine::Text* title;
  };
  Page MakePage(bool logOn = false) {
    auto& e = engine::Engine::Get();
    engine::GameObject* root = e.CreateObject("MoreGames");
    // The root stays inactive until the address and the widgets are set, so the handler is not
    // started half wired. New fields the handler needs at its start belong before the
    // SetActive(true) below.
    root->SetActive(false);
    Page p;
    p.play = e.CreateObject("Play", root)->AddComponent<engine::Button>();
    p.ok = e.CreateObject("Ok", root)->AddComponent<engine::Button>();
    p.image = e.CreateObject("Icon", root)->AddComponent<engine::Image>();
    p.close = e.CreateObject("Close", root);
    p.title = e.CreateObject("Title", root)->AddComponent<engine::Text>();
    p.handler = root->AddComponent<SelfCrossPromotionHandler>();
    p.handler->logOn = logOn;
    p.handler->configFileUrl = server.url("/promo.json");
    p.handler->PlayBtn = p.play;
    p.handler->OkBtn = p.ok;
    p.handler->PromoImage = p.image;
    p.handler->closeBtn = p.close;
    p.handler->TitleText = p.title;
    root->SetActive(true);
    return p;
  }
  // Frames until no routine of the page runs (downloads answer in real time), at most 5 s.
  static void Settle() {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // A single idle frame is not enough, since one routine may end just before the next begins.
    // Routine counts of 0, 0, 1, 0, 0, 0 give idle values of 1, 2, 0, 1, 2, 3, and the loop ends
    // after the sixth frame. Reaching the time limit reports nothing by itself; the checks after
    // the call have to notice.
    int idle = 0;
    while (std::chrono::steady_clock::now() < until && idle < 3) {
      engine::Engine::Get().Tick(1.0f / 60);
      idle = engine::Engine::Get().routines().count() == 0 ? idle + 1 : 0;
      // Frames advance game time without waiting, so the short sleep gives the server real time to
      // answer while a routine is still running.
      if (idle == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  testsupport::LoopbackServer server;
  // Being optional lets SetUp create the folder after the engine reset and lets TearDown remove it
  // after the engine has been reset again.
  std::optional<testdirs::TempDataDir> data_;
};

TEST_F(CrossPromo, FirstLoadWithoutACache) {
  server.Serve("/promo.json", Descriptor(5, 3));
  engine::LogCapture log;
  Page p = MakePage(true);
  Settle();
  EXPECT_EQ(Read(Utils::GetSettingsFilePath()), Descriptor(5, 3));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Read(Utils::GetImagePath(i)), kPng1) << i;
    EXPECT_EQ(server.hits("/icon" + std::to_string(i) + ".png"), 1) << i;
  }
  EXPECT_EQ(server.hits("/promo.json"), 1) << "the first filling starts no second check";
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "SelfCrossPromo: First time file load"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "SelfCrossPromo: Descriptor downloaded"));
  ASSERT_TRUE(p.image->sprite);
  EXPECT_EQ(p.image->sprite->width, 1);
  EXPECT_TRUE(p.close->activeSelf());
  // randomNumberofApps is the index of the picked app, and Descriptor numbers its titles by index,
  // so the check holds for any pick.
  EXPECT_EQ(p.title->text, "App " + std::to_string(p.handler->randomNumberofApps))
      << "the chosen app's title shows beside its icon";
  EXPECT_EQ(p.play->onClick.size(), 1u);
  EXPECT_EQ(p.ok->onClick.size(), 1u);
  // No temporary file may remain beside the descriptor once the load is over.
  EXPECT_FALSE(std::filesystem::exists(Utils::GetSettingsFilePath().string() + ".tmp"));
}

TEST_F(CrossPromo, TheSameVersionTouchesNothingAndSaysSoOnlyWithLogOn) {
  for (bool logOn : {true, false}) {
    SCOPED_TRACE(logOn);
    SelfCrossPromotionHandler::_updatesChecked = false;
    Cache(5, 5, 5);
    // The served list has two apps and the cached one five under the same version, so a download
    // wrongly taken as new would show in the saved file.
    server.Serve("/promo.json", Descriptor(5, 2));
    engine::LogCapture log;
    MakePage(logOn);
    Settle();
    EXPECT_EQ(Read(Utils::GetSettingsFilePath()), Descriptor(5, 5));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Read(Utils::GetImagePath(i)), kOld);
    EXPECT_EQ(log.Contains("SelfCrossPromo: Downloaded version is not new."), logOn);
    if (!logOn) {
      // With logging off, no line of Info level may appear at all, not just the version message.
      for (auto& l : log.lines()) EXPECT_NE(l.level, engine::LogLevel::Info) << l.text;
    }
  }
  // Hits add up over both passes, so zero here means neither page fetched an icon.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(server.hits("/icon" + std::to_string(i) + ".png"), 0);
}

TEST_F(CrossPromo, ANewerVersionWithFewerAppsReplacesCacheAndIcons) {
  Cache(5, 5, 5);
  server.Serve("/promo.json", Descriptor(6, 3));
  Page p = MakePage();
  Settle();
  EXPECT_EQ(Read(Utils::GetSettingsFilePath()), Descriptor(6, 3));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Read(Utils::GetImagePath(i)), kPng1) << i;
  // The new list ends at index 2, so the icons of the old entries 3 and 4 must be deleted and not
  // merely ignored.
  EXPECT_FALSE(std::filesystem::exists(Utils::GetImagePath(3)));
  EXPECT_FALSE(std::filesystem::exists(Utils::GetImagePath(4)));
  EXPECT_EQ(server.hits("/promo.json"), 1);
  // Two fillings, two press actions on each button: one press opens two store pages.
  ASSERT_EQ(p.play->onClick.size(), 2u);
  ASSERT_EQ(p.ok->onClick.size(), 2u);
  p.play->Press();
  const auto& opened = engine::Application::openedUrls();
  ASSERT_EQ(opened.size(), 2u);
  // The pick is random, so only the start of the address is fixed; a find result of 0 means the
  // address begins with this text.
  for (auto& url : opened) EXPECT_EQ(url.find("http://127.0.0.1:9/store/apps/details?id=app"), 0u);
}

TEST_F(CrossPromo, AFailedOrUnreadableDownloadLeavesTheCache) {
  // Each body breaks the format in one way: a version given as text, no JSON at all, a numeric Id,
  // and an object in place of the list. The two with a numeric version 6 are newer than the cached
  // 5, so only the format check keeps them from replacing the cache.
  for (std::string body : {std::string("{\"Version\": \"6\"}"), std::string("not json"),
                           std::string(R"({"Version": 6, "AppsList-Android": [{"Id": 7}]})"),
                           std::string(R"({"Version": 6, "AppsList-Android": {}})")}) {
    SCOPED_TRACE(body);
    SelfCrossPromotionHandler::_updatesChecked = false;
    Cache(5, 2, 2);
    server.Serve("/promo.json", body);
    engine::LogCapture log;
    MakePage();
    Settle();
    EXPECT_EQ(Read(Utils::GetSettingsFilePath()), Descriptor(5, 2));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             "SelfCrossPromo: Error parsing downloaded descriptor file"));
  }
  SelfCrossPromotionHandler::_updatesChecked = false;
  // The cache left by the last pass, version 5 with two apps, is reused here. An HTTP error is
  // reported as such and not as a parsing error.
  server.Serve("/promo.json", "gone", 500);
  engine::LogCapture log;
  MakePage();
  Settle();
  EXPECT_EQ(Read(Utils::GetSettingsFilePath()), Descriptor(5, 2));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "SelfCrossPromo: WWW error: HTTP 500"));
}

TEST_F(CrossPromo, AFailedIconIsFetchedAgainOnTheNextFilling) {
  server.Serve("/icon1.png", "", 404);
  server.Serve("/promo.json", Descriptor(5, 3));
  engine::LogCapture log;
  MakePage();
  Settle();
  EXPECT_FALSE(std::filesystem::exists(Utils::GetImagePath(1)));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "SelfCrossPromo: Failded to load image"));
  server.Serve("/icon1.png", kPng1);
  MakePage();  // a later page of the run: fills from the cache, checks the web no more
  Settle();
  EXPECT_EQ(Read(Utils::GetImagePath(1)), kPng1);
  // Icon 0 was stored and recorded by the first page, so the second page uses the file. Icon 1
  // counts two requests: the failed one and the retry.
  EXPECT_EQ(server.hits("/icon0.png"), 1);
  EXPECT_EQ(server.hits("/icon1.png"), 2);
  EXPECT_EQ(server.hits("/promo.json"), 1);
}

// Each case starts from a valid cache and then spoils one part of it. An icon may be used only if
// its file is a readable image and its record matches both the version and the address in the
// cached descriptor.
TEST_F(CrossPromo, AnIconNotFetchedForTheCachedCatalogueIsFetchedAgainAndNeverShown) {
  // Icon 0 of a cached version 6 with one app, in each way a run can leave it.
  struct Case {
    const char* what;
    std::function<void()> leave;
  } cases[] = {
      {"left from version 5 (its download for 6 failed)",
       [&] {
         // A new index holding just this record replaces the one Cache saved, so the icon file
         // stays as it was and only its record is out of step.
         CrossPromoIconIndex i;
         i.Set(0, 5, server.url("/icon0.png"));
         i.Save();
       }},
      {"fetched for another address under version 6",
       [&] {
         CrossPromoIconIndex i;
         i.Set(0, 6, server.url("/elsewhere.png"));
         i.Save();
       }},
      {"written but not recorded (killed between the two)",
       [] { std::filesystem::remove(CrossPromoIconIndex::Path()); }},
      {"recorded, then damaged on disk",
       [] { std::ofstream(Utils::GetImagePath(0), std::ios::binary) << kPng1.substr(0, 40); }},
      {"recorded, file gone", [] { std::filesystem::remove(Utils::GetImagePath(0)); }},
      {"records unreadable",
       [] { std::ofstream(CrossPromoIconIndex::Path(), std::ios::binary) << "{\"0\": [}"; }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (bool serverAnswers : {false, true}) {
      SCOPED_TRACE(serverAnswers);
      SelfCrossPromotionHandler::_updatesChecked = false;
      // The cache is rebuilt and spoiled again for each answer, because the previous pass has
      // either replaced the icon or deleted it. The order matters: leave changes what Cache has
      // just written.
      Cache(6, 1, 1);
      c.leave();
      server.Serve("/promo.json", Descriptor(6, 1));  // not new: only the cache's icons matter
      server.Serve("/icon0.png", kPng1, serverAnswers ? 200 : 404);
      // The count is taken just before the page is built, so the check below measures this pass
      // alone: one request, whether or not it succeeds.
      int before = server.hits("/icon0.png");
      Page p = MakePage();
      Settle();
      EXPECT_EQ(server.hits("/icon0.png"), before + 1);
      if (serverAnswers) {
        EXPECT_EQ(Read(Utils::GetImagePath(0)), kPng1);
        ASSERT_TRUE(p.image->sprite);
        EXPECT_EQ(p.image->sprite->width, 1) << "the fetched icon, not the cached one";
        EXPECT_TRUE(CrossPromoIconIndex::Load().Matches(0, 6, server.url("/icon0.png")));
      } else {
        EXPECT_FALSE(p.image->sprite) << "an icon not fetched for this catalogue is not shown";
        // The unusable file is gone even though its replacement could not be fetched, so a later
        // page cannot pick it up.
        EXPECT_FALSE(std::filesystem::exists(Utils::GetImagePath(0)));
      }
    }
  }
}

TEST_F(CrossPromo, AnIconThatIsNoImageIsRefusedAndAskedForAgain) {
  // The body arrives without an error status, so only trying to read it as an image reveals the
  // problem. It is neither kept nor shown, and the second page asks again.
  server.Serve("/icon0.png", "<html>moved</html>");
  server.Serve("/promo.json", Descriptor(3, 1));
  engine::LogCapture log;
  MakePage();
  Settle();
  EXPECT_FALSE(std::filesystem::exists(Utils::GetImagePath(0)));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "SelfCrossPromo: WWW error: the icon cannot"));
  server.Serve("/icon0.png", kPng1);
  Page p = MakePage();
  Settle();
  EXPECT_EQ(Read(Utils::GetImagePath(0)), kPng1);
  EXPECT_TRUE(p.image->sprite);
}

TEST_F(CrossPromo, AJpegIconShowsWhateverItsFileIsCalled) {
  std::ifstream in(std::string(HAULER_SOURCE_DIR) + "/fuzz/corpus/image_decode_fuzz/rgb8.jpg",
                   std::ios::binary);
  // If the sample file could not be opened, jpeg would be empty and the comparison of the saved
  // file would still pass; the sprite check after it is what fails then.
  std::string jpeg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  server.Serve("/icon0.png", jpeg);
  server.Serve("/promo.json", Descriptor(2, 1));
  Page p = MakePage();
  Settle();
  EXPECT_EQ(Read(Utils::GetImagePath(0)), jpeg);
  ASSERT_TRUE(p.image->sprite);
  // The icon is saved under the same path the PNG icons use, so a sprite of the right size shows
  // that the format is taken from the content.
  EXPECT_EQ(p.image->sprite->width, 8);
  EXPECT_EQ(p.image->sprite->height, 8);
}

TEST_F(CrossPromo, AnUnreadableCacheCountsAsNone) {
  // The samples are JSON cut off midway, bytes that are not text, and well-formed JSON whose
  // version is a string. All three must lead to a fresh download.
  for (std::string cached : {std::string(R"({"Version": 5, "AppsList-Andr)"),
                             std::string("\xff\xfe"), std::string(R"({"Version": "5"})")}) {
    SCOPED_TRACE(cached);
    // With a readable cache this flag would suppress the request. The extra hit below shows that
    // an unreadable cache is handled as a first load, which ignores the flag.
    SelfCrossPromotionHandler::_updatesChecked = true;  // an earlier page of the run checked
    std::ofstream(Utils::GetSettingsFilePath(), std::ios::binary) << cached;
    server.Serve("/promo.json", Descriptor(5, 1));
    int before = server.hits("/promo.json");
    engine::LogCapture log;
    Page p = MakePage();
    Settle();
    EXPECT_EQ(server.hits("/promo.json"), before + 1);
    EXPECT_EQ(Read(Utils::GetSettingsFilePath()), Descriptor(5, 1));
    EXPECT_TRUE(p.image->sprite);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "cached catalogue cannot be read"));
    std::filesystem::remove(Utils::GetSettingsFilePath());
  }
}

TEST_F(CrossPromo, TheOwnAppPickHidesTheCloseControl) {
  // The list has a single app with this id, so the random pick lands on the game itself whatever
  // the seed.
  engine::Settings::Get().Set("app.identifier", "app0");
  server.Serve("/promo.json", Descriptor(1, 1));
  Page p = MakePage();
  Settle();
  EXPECT_EQ(p.handler->id, "app0");
  EXPECT_FALSE(p.close->activeSelf());
  EXPECT_FALSE(p.image->enabled());
  EXPECT_EQ(p.title->text, "") << "no title for the app itself";
  EXPECT_EQ(p.play->onClick.size(), 1u) << "the buttons still get the press action";
}

// The featured game a desktop's rewarded video shows: none without a catalogue, the cached
// catalogue's first app before the page has picked, then the page's own pick.
TEST_F(CrossPromo, TheFeaturedGameIsThePagesPickElseTheCachedFirstApp) {
  // The title is static, so a pick made by an earlier test would hide the empty case. It is
  // cleared again at the end for the tests that follow.
  SelfCrossPromotionHandler::featuredTitle.clear();
  EXPECT_EQ(SelfCrossPromotionHandler::FeaturedTitle(), "");
  Cache(1, 3, 3);
  EXPECT_EQ(SelfCrossPromotionHandler::FeaturedTitle(), "App 0");
  engine::Random::Seed(5);
  // The served version equals the cached one, so the page fills once, from the cache, and its pick
  // is not replaced by a second filling.
  server.Serve("/promo.json", Descriptor(1, 3));
  Page p = MakePage();
  Settle();
  EXPECT_EQ(SelfCrossPromotionHandler::FeaturedTitle(),
            "App " + std::to_string(p.handler->randomNumberofApps));
  SelfCrossPromotionHandler::featuredTitle.clear();
}

TEST_F(CrossPromo, DownloadedValuesAreTreatedAsHostile) {
  // The id is escaped so that it remains one query value: "&" becomes %26 and "#" becomes %23.
  // Unescaped, the first would begin another parameter and the second would cut off the rest as a
  // fragment.
  EXPECT_EQ(SelfCrossPromotionHandler::StorePageUrl("a&b#c"),
            "http://127.0.0.1:9/store/apps/details?id=a%26b%23c");
  EXPECT_EQ(SelfCrossPromotionHandler::StorePageUrl(""), "");
  // A title is shown as one short line: control bytes go, a long one is cut between characters.
  const std::string longTitle(60, 'a');
  // These are 39 one-byte letters followed by two characters of two bytes each, 43 bytes in all.
  // With a limit of 40 bytes the cut would fall inside the first of them, so that character is
  // dropped whole and 39 letters remain.
  const std::string accents = std::string(39, 'a') + "\xc3\xa9\xc3\xa9";
  struct TitleCase {
    std::string in, shown;
  } titles[] = {
      {"Road Builder", "Road Builder"},
      {"Two\nLines\t\x7f!", "TwoLines!"},
      {longTitle, longTitle.substr(0, SelfCrossPromotionHandler::kMaxTitleBytes)},
      {accents, std::string(39, 'a')},
      {"", ""},
  };
  for (const TitleCase& c : titles)
    EXPECT_EQ(SelfCrossPromotionHandler::DisplayTitle(c.in), c.shown) << c.in;

  // A file: icon address is refused; a huge image and an oversized document are refused.
  engine::Settings::Get().Set("crosspromo.max_icon_px", 2);
  server.Serve("/icon1.png", kPng4);
  // The two entries fail for different reasons, the first by its address scheme and the second by
  // its image size, so each has its own log line and neither leaves a file at its index.
  server.Serve("/promo.json", R"({"Version": 1, "AppsList-Android": [
      {"Id": "", "IconUrl": "file:///etc/passwd"},
      {"Id": "x", "IconUrl": ")" + server.url("/icon1.png") +
                                  R"("}]})");
  engine::LogCapture log;
  Page p = MakePage();
  Settle();
  EXPECT_FALSE(std::filesystem::exists(Utils::GetImagePath(0)));
  EXPECT_FALSE(std::filesystem::exists(Utils::GetImagePath(1)));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "is not http or https"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "larger than 2 x 2"));
  // Pressing with an empty id opens nothing.
  engine::Application::Reset();
  p.handler->OpenStorePage("");
  EXPECT_TRUE(engine::Application::openedUrls().empty());

  engine::ResetAll();
  SelfCrossPromotionHandler::_updatesChecked = false;
  // The first half saved a descriptor, which has to go: the check below takes a missing file as
  // proof that the oversized one was not stored.
  std::filesystem::remove(Utils::GetSettingsFilePath());
  // Three app entries run well past 64 bytes, so the document is refused for its size although its
  // content is valid.
  engine::Settings::Get().Set("crosspromo.max_descriptor_bytes", 64);
  server.Serve("/promo.json", Descriptor(9, 3));
  engine::LogCapture big;
  MakePage();
  Settle();
  EXPECT_FALSE(Utils::ConfigFileExists());
  EXPECT_TRUE(big.Contains(engine::LogLevel::Error, "larger than 64 bytes"));
}

TEST_F(CrossPromo, AnEmptyListKeepsThePageAsItIs) {
  // A missing list is accepted and the descriptor is saved, unlike a list of the wrong type, which
  // rejects the whole download. With no app to pick, the buttons get no action and no icon is set.
  server.Serve("/promo.json", R"({"Version": 2})");
  engine::LogCapture log;
  Page p = MakePage();
  Settle();
  EXPECT_TRUE(Utils::ConfigFileExists());
  EXPECT_TRUE(p.play->onClick.empty());
  EXPECT_FALSE(p.image->sprite);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "lists no apps"));
}

}  // namespace
}  // namespace game
