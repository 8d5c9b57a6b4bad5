/*
 * Fills a promotion page from a JSON catalogue and opens the store page of the app it picked.
 * Start shows a usable cached catalogue through updateUI, which then starts the check for a newer
 * one; without such a cache the download comes first. DownloadJsonDescriptor hands its text to
 * updateMoreAppsPage, which stores it and runs updateUI again. The routines share _currentDesc,
 * which may be replaced while one of them waits, so what was read from it before a wait must be
 * checked afterwards.
 */
#include "game/crosspromo/SelfCrossPromotionHandler.h"

#include <climits>

#include "engine/engine.h"
#include "engine/image_decode.h"
#include "engine/json_read.h"
#include "engine/log.h"
#include "engine/net/http.h"
#include "engine/platform/application.h"
#include "engine/random.h"
#include "engine/registry.h"
#include "engine/safe_file.h"
#include "engine/settings.h"
#include "game/crosspromo/CrossPromoIconIndex.h"
#include "game/crosspromo/SelfCrossPromoUtils.h"

namespace game {
namespace {

using Utils = SelfCrossPromoUtils;

// Every byte outside the unreserved set is percent-encoded, so an id cannot add a query key or a
// fragment to the store address.
std::string PercentEncode(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += char(c);
    } else {
      out += '%';
      // The high four bits give the first digit and the low four the second: '&' is 0x26 and
      // becomes %26. The loop variable is unsigned so that bytes above 0x7f give an index from 8
      // to 15 and not a negative one.
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

// The cached file, or nothing (logged) when it is over the cap or unreadable: the cap then refuses
// it as it would a download.
std::string ReadFile(const std::filesystem::path& path, std::size_t cap) {
  std::string text, error;
  if (engine::ReadFileCapped(path, cap, text, error) == engine::ReadResult::Refused)
    engine::LogError("SelfCrossPromo: " + error);
  return text;
}

// Looks at the request once a frame. The pointer is taken by value, so the coroutine shares
// ownership of the request for as long as it waits.
engine::Routine WaitFor(std::shared_ptr<engine::HttpRequest> request) {
  while (!request->isDone()) co_await engine::NextFrame{};
}

}  // namespace

void SelfCrossPromotionHandler::Info(const std::string& text) const {
  if (logOn) engine::LogInfo(text);
}

void SelfCrossPromotionHandler::Start() {
  // The catalogue's address is a service value: a setting replaces the scene's.
  configFileUrl = engine::Settings::Get().GetString("crosspromo.descriptor_url", configFileUrl);
  // Must be saved before updateUI runs, since that puts an app's icon in the same sprite.
  if (PromoImage) placeholder_ = PromoImage->sprite;
  if (Utils::ConfigFileExists()) {
    loadConfig();
    // A cache that cannot be read counts as none: the page downloads the catalogue.
    if (!_currentDesc)
      engine::LogWarning("SelfCrossPromo: the cached catalogue cannot be read; downloading it");
  }
  if (_currentDesc)
    StartCoroutine(updateUI(false));
  else
    checkForUpdates();
  Info("SelfCrossPromo: data path: " + Utils::GetSettingsFilePath().string());
}

// An entry with missing keys is still an item, with those texts empty. No value means that the
// entry is malformed, and parseResponse then drops the whole document.
std::optional<AppItem> SelfCrossPromotionHandler::parseItem(const nlohmann::json& node) {
  if (!node.is_object()) return std::nullopt;
  AppItem item;
  // A missing key reads as no text; a value of another type fails the whole document.
  for (auto [key, field] : {std::pair{"AppTitle", &item.AppTitle},
                            std::pair{"IconUrl", &item.IconUrl}, std::pair{"Id", &item.Id}}) {
    auto it = node.find(key);
    if (it == node.end()) continue;
    if (!it->is_string()) return std::nullopt;
    *field = it->get<std::string>();
  }
  return item;
}

// Used for both the cached file and a download, so both meet the same rules. A missing version
// reads as 0 and a missing list as no apps; a wrong type for either fails the document.
std::optional<CrossPromoDescriptor> SelfCrossPromotionHandler::parseResponse(
    const std::string& text) {
  auto fail = [] {
    engine::LogError("SelfCrossPromo: Json parse error");
    return std::nullopt;
  };
  std::string error;
  engine::JsonLimits limits;
  limits.maxBytes = Utils::MaxDescriptorBytes();
  limits.maxDepth = 8;
  auto doc = engine::ParseJsonBounded(text, "cross-promotion descriptor", error, limits);
  if (!doc || !doc->is_object()) {
    if (!error.empty()) engine::LogDebug(error);
    return fail();
  }
  CrossPromoDescriptor d;
  if (auto v = doc->find("Version"); v != doc->end()) {
    // A version written as 3.0 is a floating-point number in JSON and is refused here.
    if (!v->is_number_integer()) return fail();
    long long n = v->get<long long>();
    if (n < INT_MIN || n > INT_MAX) return fail();
    d.Version = int(n);
  }
  if (auto list = doc->find(kAppsListKey); list != doc->end()) {
    if (!list->is_array()) return fail();
    int cap = Utils::MaxApps();
    for (const auto& node : *list) {
      auto item = parseItem(node);
      if (!item) return fail();
      // Entries past the cap are not stored but are still parsed: with a cap of 50, a malformed
      // 55th entry fails the document.
      if (int(d.Items.size()) < cap) d.Items.push_back(std::move(*item));
    }
    if (int(list->size()) > cap)
      engine::LogWarning("SelfCrossPromo: the catalogue lists " + std::to_string(list->size()) +
                         " apps; the first " + std::to_string(cap) + " are read");
  }
  // Counted from the items kept, not read from the document, so loops up to AppsCount stay inside
  // Items.
  d.AppsCount = int(d.Items.size());
  return d;
}

// Once updateUI has picked an app with a title, that title is returned. Before that, the cached
// file is read and parsed on each call and its first app's title is used, which need not be the
// app picked later. The text is as the catalogue has it, without the cleaning of DisplayTitle.
std::string SelfCrossPromotionHandler::FeaturedTitle() {
  if (!featuredTitle.empty() || !Utils::ConfigFileExists()) return featuredTitle;
  auto cached = parseResponse(ReadFile(Utils::GetSettingsFilePath(), Utils::MaxDescriptorBytes()));
  return cached && !cached->Items.empty() ? cached->Items.front().AppTitle : std::string();
}

void SelfCrossPromotionHandler::loadConfig() {
  // A file that fails to parse leaves _currentDesc empty, which is how Start learns that the cache
  // is of no use.
  _currentDesc = parseResponse(ReadFile(Utils::GetSettingsFilePath(), Utils::MaxDescriptorBytes()));
}

void SelfCrossPromotionHandler::checkForUpdates() {
  // Set before the download starts. On a first run the download itself leads to updateUI(false),
  // and without the flag that call would end by starting another download.
  _updatesChecked = true;
  StartCoroutine(DownloadJsonDescriptor());
}

engine::Routine SelfCrossPromotionHandler::DownloadJsonDescriptor() {
  auto request = engine::HttpRequest::Get(configFileUrl);
  co_await StartCoroutine(WaitFor(request));
  std::string error = request->error();
  // The size is compared once the request is done, and only when it brought no error of its own,
  // so the first cause is the one logged.
  if (error.empty() && request->text().size() > Utils::MaxDescriptorBytes())
    error =
        "the descriptor is larger than " + std::to_string(Utils::MaxDescriptorBytes()) + " bytes";
  if (!error.empty()) {
    engine::LogError("SelfCrossPromo: WWW error: " + error);
    co_return;
  }
  Info("SelfCrossPromo: Descriptor downloaded");
  co_await StartCoroutine(updateMoreAppsPage(request->text()));
}

engine::Routine SelfCrossPromotionHandler::updateMoreAppsPage(std::string text) {
  // Parsed before a file is touched, so a broken download leaves the cached catalogue and its
  // icons as they are.
  std::optional<CrossPromoDescriptor> downloaded = parseResponse(text);
  if (!downloaded) {
    engine::LogError("SelfCrossPromo: Error parsing downloaded descriptor file");
    co_return;
  }
  bool forceReplace = false;
  if (Utils::ConfigFileExists()) {
    // An equal version counts as not new: with 7 cached, a downloaded 7 stops here and only 8 or
    // more goes on. A cache file that could not be parsed leaves _currentDesc empty, and then any
    // version is accepted.
    if (_currentDesc && _currentDesc->Version >= downloaded->Version) {
      Info("SelfCrossPromo: Downloaded version is not new.");
      co_return;
    }
    int oldCount = _currentDesc ? _currentDesc->AppsCount : 0;
    CrossPromoIconIndex icons = CrossPromoIconIndex::Load();
    // Removes the icons whose index no longer exists: going from 5 apps to 3 deletes icons 3 and 4
    // with their records. The lower indices are fetched again by updateUI.
    for (int i = downloaded->AppsCount; i < oldCount; ++i) {
      std::error_code ec;
      std::filesystem::remove(Utils::GetImagePath(i), ec);
      icons.Erase(i);
    }
    icons.Save();
    // Makes updateUI fetch each icon without asking whether the cached one is current.
    forceReplace = true;
  } else {
    Info("SelfCrossPromo: First time file load");
  }
  // The downloaded text is stored as it came, so the next start parses the same document. If the
  // write fails, _currentDesc keeps the older catalogue and the page is not refilled.
  if (!Utils::WriteFileAtomically(Utils::GetSettingsFilePath(), text)) co_return;
  _currentDesc = std::move(downloaded);
  co_await StartCoroutine(updateUI(forceReplace));
}

// Brings the icons up to date one after another, then picks one app at random and sets the page
// for it. A failed icon is logged and the loop goes on, so one bad address does not hold up the
// rest.
engine::Routine SelfCrossPromotionHandler::updateUI(bool forceReplace) {
  if (!_currentDesc) {
    engine::LogError("SelfCrossPromo: desciptor is NULL");
    co_return;
  }
  for (int i = 0; i < _currentDesc->AppsCount; ++i) {
    // Besides a missing icon, one fetched for another catalogue or damaged on disk is fetched.
    if (!forceReplace && IconIsCurrent(i)) continue;
    RoutineWithData fetch(this, downloadImage(i));
    fetch.result = co_await fetch.coroutine;
    // The pointer form of any_cast gives null for an empty or differently typed result instead of
    // throwing, and that counts as a failed download.
    const bool* ok = std::any_cast<bool>(&fetch.result);
    if (!ok || !*ok) engine::LogError("SelfCrossPromo: Failded to load image");
    // The loop condition reads _currentDesc again, so it must still hold a catalogue after the
    // wait.
    if (!_currentDesc) co_return;
  }
  if (_currentDesc->Items.empty()) {
    // Nothing to pick from: the page keeps the look the scene gave it.
    engine::LogWarning("SelfCrossPromo: the catalogue lists no apps; the page keeps its look");
  } else {
    randomNumberofApps = engine::Random::Range(0, int(_currentDesc->Items.size()));
    id = _currentDesc->Items[std::size_t(randomNumberofApps)].Id;
    featuredTitle = _currentDesc->Items[std::size_t(randomNumberofApps)].AppTitle;
    // The pick can be the running game itself; the page then hides its picture and close button
    // and clears the title instead of advertising the game to its own player.
    if (id == engine::Application::identifier()) {
      if (closeBtn) closeBtn->SetActive(false);
      if (PromoImage) PromoImage->SetEnabled(false);
      if (TitleText) TitleText->text.clear();
    } else {
      if (closeBtn) closeBtn->SetActive(true);
      if (TitleText)
        TitleText->text =
            DisplayTitle(_currentDesc->Items[std::size_t(randomNumberofApps)].AppTitle);
      if (PromoImage) {
        PromoImage->SetEnabled(true);
        // Never another app's picture under this app's store link: without its own icon the
        // page shows the scene's placeholder.
        PromoImage->sprite =
            IconIsCurrent(randomNumberofApps) ? Utils::GetSprite(randomNumberofApps) : placeholder_;
      }
    }
    if (PlayBtn) PlayBtn->onClick.push_back(getBtnAction(id));
    if (OkBtn) OkBtn->onClick.push_back(getBtnAction(id));
  }
  // Reached for an empty catalogue too, so a cached list without apps still leads to a check for a
  // newer one.
  if (!forceReplace && !_updatesChecked) checkForUpdates();
}

// Reports through the last value it yields, which updateUI reads as a bool: false on each failure
// path, otherwise whether the record was saved.
engine::Routine SelfCrossPromotionHandler::downloadImage(int index) {
  // Copied, because _currentDesc may hold another catalogue by the time the request is done; the
  // copy is compared with the current address after the wait.
  std::string url = _currentDesc && index < int(_currentDesc->Items.size())
                        ? _currentDesc->Items[std::size_t(index)].IconUrl
                        : std::string();
  if (!engine::IsWebAddress(url)) {
    // Only the web: a file: or other address in a downloaded document is never fetched.
    engine::LogError("SelfCrossPromo: WWW error: icon address '" + url.substr(0, 200) +
                     "' is not http or https");
    co_yield false;
    co_return;
  }
  auto request = engine::HttpRequest::Get(url);
  co_await StartCoroutine(WaitFor(request));
  std::string error = request->error();
  if (error.empty() && request->text().size() > Utils::MaxIconBytes())
    error = "the icon is larger than " + std::to_string(Utils::MaxIconBytes()) + " bytes";
  if (error.empty()) {
    // Bytes that are no image this game reads, or one past the size caps, are refused like a
    // failed download, so the next filling asks again.
    engine::DecodedImage image;
    std::string why;
    const std::string& body = request->text();
    if (!engine::DecodeImage({body.begin(), body.end()}, Utils::MaxIconSide(), Utils::MaxIconSide(),
                             image, why))
      error = "the icon cannot be shown: " + why;
  }
  if (!_currentDesc || index >= int(_currentDesc->Items.size()) ||
      _currentDesc->Items[std::size_t(index)].IconUrl != url)
    error = "the catalogue changed during the download";
  if (!error.empty()) {
    engine::LogError("SelfCrossPromo: WWW error: " + error);
    // A file left from another catalogue would stand in for this app's icon: gone, so the next
    // filling fetches it.
    std::error_code ec;
    // An icon that still matches its record survives a failed download. After a version change the
    // old record no longer matches, so the old picture is removed.
    if (!IconIsCurrent(index)) std::filesystem::remove(Utils::GetImagePath(index), ec);
    co_yield false;
    co_return;
  }
  // The record follows the icon: a kill between the two leaves an icon that is fetched again.
  if (!Utils::WriteFileAtomically(Utils::GetImagePath(index), request->text())) {
    co_yield false;
    co_return;
  }
  // Loaded afresh for each icon, so the records written for earlier icons of the same pass are
  // kept when this one is saved.
  CrossPromoIconIndex icons = CrossPromoIconIndex::Load();
  // Nothing waits between the catalogue check above and this line, so _currentDesc is still the
  // catalogue whose address was compared.
  icons.Set(index, _currentDesc->Version, url);
  co_yield icons.Save();
}

// Asks for a matching record, then for the file, then for a picture that decodes. Each call reads
// the record file again and may decode the whole icon, so it is costly to call often.
bool SelfCrossPromotionHandler::IconIsCurrent(int index) const {
  if (!_currentDesc || index < 0 || index >= int(_currentDesc->Items.size())) return false;
  const AppItem& item = _currentDesc->Items[std::size_t(index)];
  if (!CrossPromoIconIndex::Load().Matches(index, _currentDesc->Version, item.IconUrl))
    return false;
  std::error_code ec;
  if (!std::filesystem::exists(Utils::GetImagePath(index), ec)) return false;
  // Damaged on disk: the decoder says so (and the line names the file).
  return Utils::LoadPNG(Utils::GetImagePath(index)) != nullptr;
}

// Builds a click action that finds its target by name. The component and operation strings must
// equal the names registered at the end of the file, and a rename there has to be repeated here.
engine::Binding SelfCrossPromotionHandler::getBtnAction(const std::string& appId) {
  engine::Binding b;
  b.target = gameObject();
  b.component = "SelfCrossPromotionHandler";
  b.operation = "OpenStorePage";
  b.argument = appId;
  b.hasArgument = true;
  return b;
}

// Gives an empty string for an empty id, which OpenStorePage takes as nothing to open. Slashes at
// the end of the configured store address are dropped so that the path is not joined with a double
// one; the id "a&b" ends up as id=a%26b.
std::string SelfCrossPromotionHandler::StorePageUrl(const std::string& appId) {
  if (appId.empty()) return {};
  std::string store =
      engine::Settings::Get().GetString("crosspromo.store_url", "https://play.google.com");
  while (!store.empty() && store.back() == '/') store.pop_back();
  return store + "/store/apps/details?id=" + PercentEncode(appId);
}

// Drops control bytes, line breaks among them, and shortens the title to at most kMaxTitleBytes
// bytes without splitting a UTF-8 character.
std::string SelfCrossPromotionHandler::DisplayTitle(const std::string& title) {
  std::string out;
  for (unsigned char c : title)
    if (c >= 0x20 && c != 0x7f) out += char(c);
  if (out.size() <= kMaxTitleBytes) return out;
  // The text is longer than the limit here, so out[cut] exists. If it is a continuation byte, the
  // cut moves back to the character's first byte: with C3 A9 lying across the limit, A9 is stepped
  // over and both bytes are left out.
  std::size_t cut = kMaxTitleBytes;
  while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
  return out.substr(0, cut);
}

// Runs from the click bindings, with the app id that getBtnAction stored as the argument.
void SelfCrossPromotionHandler::OpenStorePage(std::string appId) {
  std::string url = StorePageUrl(appId);
  if (url.empty()) {
    engine::LogWarning("SelfCrossPromo: the chosen app has no id; no store page to open");
    return;
  }
  engine::Application::OpenURL(url);
}

HAULER_COMPONENT(SelfCrossPromotionHandler) {
  t.Field("logOn", &SelfCrossPromotionHandler::logOn)
      .Field("configFileUrl", &SelfCrossPromotionHandler::configFileUrl)
      .Field("PromoImage", &SelfCrossPromotionHandler::PromoImage)
      .Field("PlayBtn", &SelfCrossPromotionHandler::PlayBtn)
      .Field("OkBtn", &SelfCrossPromotionHandler::OkBtn)
      .Field("closeBtn", &SelfCrossPromotionHandler::closeBtn)
      .Field("TitleText", &SelfCrossPromotionHandler::TitleText)
      .Field("randomNumberofApps", &SelfCrossPromotionHandler::randomNumberofApps)
      .Field("id", &SelfCrossPromotionHandler::id)
      .Op("OpenStorePage", &SelfCrossPromotionHandler::OpenStorePage);
}

}  // namespace game
