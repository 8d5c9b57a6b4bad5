/*
 * Parses JSON and reads text files under a size limit and a nesting limit, reporting a refusal as
 * text naming the source. A file goes through ReadTextBounded into a string, then through
 * ParseJsonBounded, where a SAX handler counts open arrays and objects while its base builds the
 * document. The throwing variant wraps the same parse. No state outlives a call, and the size is
 * checked before parsing begins.
 */
#include "engine/json_read.h"

#include <fstream>
#include <iterator>

namespace engine {
namespace {

using json = nlohmann::json;
using DomSax = nlohmann::detail::json_sax_dom_parser<json>;

// The plain document builder with a depth count in front; returning false stops the parse.
class BoundedSax : public DomSax {
 public:
  // The false turns off the base's exceptions, so a syntax error ends as a failed parse with
  // is_errored() set.
  BoundedSax(json& out, int maxDepth) : DomSax(out, false), maxDepth_(maxDepth) {}

  // Deeper() runs first, so the base never opens a level past the limit. sax_parse is a template
  // that calls the handler by its own type, so these methods hide the base's without being
  // virtual.
  bool start_object(std::size_t n) { return Deeper() && DomSax::start_object(n); }
  bool start_array(std::size_t n) { return Deeper() && DomSax::start_array(n); }
  bool end_object() {
    --depth_;
    return DomSax::end_object();
  }
  bool end_array() {
    --depth_;
    return DomSax::end_array();
  }
  template <class Exception>
  bool parse_error(std::size_t pos, const std::string& token, const Exception& ex) {
    // The base keeps only an error flag here; the text is copied because ParseJsonBounded needs it
    // afterwards.
    message_ = ex.what();
    return DomSax::parse_error(pos, token, ex);
  }

  bool tooDeep() const { return tooDeep_; }
  const std::string& message() const { return message_; }

 private:
  bool Deeper() {
    // With a limit of 64, the 64th open level passes and the 65th stops the parse.
    if (++depth_ <= maxDepth_) return true;
    tooDeep_ = true;
    return false;
  }
  int maxDepth_;
  int depth_ = 0;
  bool tooDeep_ = false;
  std::string message_;
};

std::string TooBig(std::string_view source, size_t bytes, const JsonLimits& limits) {
  return std::string(source) + ": " + std::to_string(bytes) + " bytes, over the limit of " +
         std::to_string(limits.maxBytes) + " bytes for a JSON document";
}

}  // namespace

std::optional<json> ParseJsonBounded(std::string_view text, std::string_view source,
                                     std::string& error, const JsonLimits& limits) {
  if (text.size() > limits.maxBytes) {
    error = TooBig(source, text.size(), limits);
    return std::nullopt;
  }
  json out;
  BoundedSax sax(out, limits.maxDepth);
  // The two flags make trailing text after the document an error and let comments be skipped.
  bool ok = json::sax_parse(text, &sax, json::input_format_t::json, true, true);
  // Tested before the general failure: stopping for depth also makes ok false, but leaves no
  // parser message.
  if (sax.tooDeep()) {
    error = std::string(source) + ": nested deeper than the limit of " +
            std::to_string(limits.maxDepth) + " arrays and objects";
    return std::nullopt;
  }
  if (!ok || sax.is_errored()) {
    error = std::string(source) + ": invalid JSON: " +
            (sax.message().empty() ? std::string("unreadable") : sax.message());
    return std::nullopt;
  }
  return out;
}

bool ReadTextBounded(const std::filesystem::path& file, std::string_view source, std::string& text,
                     std::string& error, const JsonLimits& limits) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = std::string(source) + ": cannot be read";
    return false;
  }
  // Read one byte past the limit, so a huge (or endless) file is never taken in whole.
  text.clear();
  char buf[1 << 16];
  // At the 16 MiB default, 256 full chunks equal the limit and the loop runs once more; any byte
  // from that read proves the file too large.
  while (in && text.size() <= limits.maxBytes) {
    in.read(buf, sizeof buf);
    text.append(buf, size_t(in.gcount()));
  }
  // A short last read sets eof and fail, which is normal; bad() means a real read error.
  if (in.bad()) {
    error = std::string(source) + ": cannot be read";
    return false;
  }
  if (text.size() > limits.maxBytes) {
    std::error_code ec;
    auto size = std::filesystem::file_size(file, ec);
    error = TooBig(source, ec ? text.size() : size_t(size), limits);
    text.clear();
    return false;
  }
  return true;
}

std::optional<json> ReadJsonFileBounded(const std::filesystem::path& file, std::string_view source,
                                        std::string& error, const JsonLimits& limits) {
  std::string text;
  if (!ReadTextBounded(file, source, text, error, limits)) return std::nullopt;
  return ParseJsonBounded(text, source, error, limits);
}

json ParseJsonOrThrow(std::string_view text, std::string_view source, const JsonLimits& limits) {
  std::string error;
  auto j = ParseJsonBounded(text, source, error, limits);
  if (!j) throw JsonRefused(error);
  return std::move(*j);
}

}  // namespace engine
