#pragma once
// Remote configuration: int and bool values by key with a default. The values come from a JSON
// object kept in the data folder ("remote_config.json"), written by the last fetch that
// succeeded. At start, when the setting "remote_config.url" names an address, the document is
// fetched again (HTTP GET, answered in a later frame); a good answer replaces the values at once
// and the file. Reading never blocks: a missing file, a bad document, a missing key or a value
// of the wrong type reads as the default, with one warning per key (or per document).
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace services {

class RemoteConfig {
 public:
  // Reads the file and starts the fetch; later calls do nothing until Reset. The first read
  // starts it when nobody did.
  static void Start();
  static int GetInt(std::string_view key, int def);
  static bool GetBool(std::string_view key, bool def);

  // Replaces the values with a document; false (values kept, one warning naming `source`) when
  // it is not a JSON object within the size cap.
  static bool Apply(std::string_view text, const std::string& source);
  static std::filesystem::path File();
  // Largest document read or fetched ("remote_config.max_bytes", default 64 KiB).
  static std::size_t MaxBytes();
  // True while the fetch of this run is on its way.
  static bool fetching();
  static void Reset();
};

}  // namespace services
