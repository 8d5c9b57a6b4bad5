#include "engine/settings_text.h"

#include <cstring>
#include <stdexcept>
#include <vector>

#include "engine/json_read.h"
#include "engine/settings.h"

namespace engine {
namespace {

using json = nlohmann::json;

struct Member {
  std::string key;
  size_t keyBegin, valueBegin, valueEnd;
};

struct Members {
  std::vector<Member> list;
  size_t close;  // the object's closing brace
};

struct Refused : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Parsed as the settings file is, so a hostile text cannot nest deep enough to matter here.
json Parse(std::string_view text) {
  std::string error;
  auto doc = ParseJsonBounded(text, "the settings text", error,
                              {Settings::kMaxFileBytes, Settings::kMaxDepth});
  if (!doc) throw Refused(error);
  return std::move(*doc);
}

// Walks JSON text with comments, knowing only where strings, values and members begin and end.
class Scanner {
 public:
  Scanner(const std::string& text, size_t at) : t_(text), i_(at) {}
  size_t at() const { return i_; }

  void SkipSpace() {
    while (i_ < t_.size()) {
      char c = t_[i_];
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
        ++i_;
      } else if (c == '/' && i_ + 1 < t_.size() && t_[i_ + 1] == '/') {
        size_t end = t_.find('\n', i_);
        i_ = end == std::string::npos ? t_.size() : end + 1;
      } else if (c == '/' && i_ + 1 < t_.size() && t_[i_ + 1] == '*') {
        size_t end = t_.find("*/", i_ + 2);
        if (end == std::string::npos) throw Refused("a comment that does not end");
        i_ = end + 2;
      } else {
        return;
      }
    }
  }

  void Expect(char c) {
    SkipSpace();
    if (i_ >= t_.size() || t_[i_] != c) throw Refused(std::string("expected '") + c + "'");
    ++i_;
  }

  void SkipString() {
    for (++i_; i_ < t_.size(); ++i_) {
      if (t_[i_] == '\\')
        ++i_;
      else if (t_[i_] == '"')
        break;
    }
    if (i_ >= t_.size()) throw Refused("a string that does not end");
    ++i_;
  }

  void SkipValue() {
    SkipSpace();
    if (i_ >= t_.size()) throw Refused("a value is missing");
    char c = t_[i_];
    if (c == '"') return SkipString();
    if (c == '{' || c == '[') {
      int depth = 0;
      while (i_ < t_.size()) {
        char d = t_[i_];
        if (d == '"') {
          SkipString();
          continue;
        }
        if (d == '/') {
          size_t before = i_;
          SkipSpace();
          if (i_ == before) throw Refused("a stray '/'");
          continue;
        }
        ++i_;
        if (d == '{' || d == '[') ++depth;
        if ((d == '}' || d == ']') && --depth == 0) return;
      }
      throw Refused("an object or array that does not end");
    }
    size_t begin = i_;
    while (i_ < t_.size() && !std::strchr(" \t\r\n,}]/", t_[i_])) ++i_;
    if (i_ == begin) throw Refused("a value is missing");
  }

  // The members of the object whose '{' is at the scanner's place.
  Members Object() {
    Expect('{');
    Members m;
    SkipSpace();
    if (i_ < t_.size() && t_[i_] == '}') {
      m.close = i_++;
      return m;
    }
    for (;;) {
      SkipSpace();
      if (i_ >= t_.size() || t_[i_] != '"') throw Refused("expected a key");
      size_t keyBegin = i_;
      SkipString();
      std::string key = json::parse(t_.substr(keyBegin, i_ - keyBegin)).get<std::string>();
      Expect(':');
      SkipSpace();
      size_t valueBegin = i_;
      SkipValue();
      m.list.push_back({std::move(key), keyBegin, valueBegin, i_});
      SkipSpace();
      if (i_ < t_.size() && t_[i_] == ',') {
        ++i_;
        continue;
      }
      if (i_ < t_.size() && t_[i_] == '}') {
        m.close = i_++;
        return m;
      }
      throw Refused("expected ',' or '}'");
    }
  }

 private:
  const std::string& t_;
  size_t i_;
};

// The blanks that begin the line `pos` is on.
std::string IndentAt(const std::string& t, size_t pos) {
  size_t line = pos == 0 ? 0 : t.rfind('\n', pos - 1);
  line = line == std::string::npos ? 0 : (pos == 0 ? 0 : line + 1);
  size_t end = line;
  while (end < pos && (t[end] == ' ' || t[end] == '\t')) ++end;
  return t.substr(line, end - line);
}

bool Flat(const json& array) {
  for (const json& v : array)
    if (v.is_structured()) return false;
  return true;
}

// As the defaults file lays values out: two blanks a level, a list of plain values on one line.
std::string Pretty(const json& v, const std::string& indent) {
  if (v.is_array() && Flat(v)) {
    std::string out = "[";
    for (const json& x : v) out += (out.size() > 1 ? ", " : "") + x.dump();
    return out + "]";
  }
  if (!v.is_structured() || v.empty()) return v.dump();
  const std::string inner = indent + "  ";
  std::string out = v.is_object() ? "{\n" : "[\n";
  bool first = true;
  for (auto it = v.begin(); it != v.end(); ++it) {
    out += (first ? "" : ",\n") + inner;
    if (v.is_object()) out += json(it.key()).dump() + ": ";
    out += Pretty(*it, inner);
    first = false;
  }
  return out + "\n" + indent + (v.is_object() ? "}" : "]");
}

void SetIn(std::string& t, size_t objectAt, const std::string& key, const json& value) {
  Members m = Scanner(t, objectAt).Object();
  const Member* found = nullptr;
  for (const Member& x : m.list)
    if (x.key == key) found = &x;  // the last of two equal keys is the one read
  if (found) {
    json old =
        Parse(std::string_view(t).substr(found->valueBegin, found->valueEnd - found->valueBegin));
    if (old == value) return;
    if (old.is_object() && value.is_object()) {
      // Members change in place, so comments between them stay; the object's own place holds.
      for (auto it = value.begin(); it != value.end(); ++it)
        SetIn(t, found->valueBegin, it.key(), *it);
      return;
    }
    t.replace(found->valueBegin, found->valueEnd - found->valueBegin,
              Pretty(value, IndentAt(t, found->keyBegin)));
    return;
  }
  if (m.list.empty()) {
    std::string indent = IndentAt(t, objectAt);
    t.insert(m.close, "\n" + indent + "  " + json(key).dump() + ": " +
                          Pretty(value, indent + "  ") + "\n" + indent);
    return;
  }
  const Member& last = m.list.back();
  const std::string indent = IndentAt(t, last.keyBegin);
  const std::string member = json(key).dump() + ": " + Pretty(value, indent);
  size_t line = t.rfind('\n', m.close);
  bool ownLine = line != std::string::npos && line >= last.valueEnd &&
                 t.find_first_not_of(" \t\r", line + 1) == m.close;
  if (ownLine) {
    // After whatever follows the last value on its line (a comment stays with its value).
    t.insert(line + 1, indent + member + "\n");
    t.insert(last.valueEnd, ",");
  } else {
    t.insert(last.valueEnd, ", " + member);
  }
}

}  // namespace

bool SetSettingInText(std::string& text, std::string_view key, const json& value,
                      std::string& error) {
  try {
    json before = Parse(text);
    if (!before.is_object()) throw Refused("not a JSON object");
    Scanner s(text, 0);
    s.SkipSpace();
    std::string edited = text;
    SetIn(edited, s.at(), std::string(key), value);

    // What the file must read as afterwards: the one value changed, nothing else.
    json expected = before;
    json& slot = expected[std::string(key)];
    if (slot.is_object() && value.is_object())
      slot.update(value, true);
    else
      slot = value;
    if (Parse(edited) != expected) throw Refused("the edit would change other values");
    text = std::move(edited);
    return true;
  } catch (const std::exception& e) {
    auto* type = dynamic_cast<const json::type_error*>(&e);
    std::string why = type && type->id == 316 ? "it holds text that is not valid UTF-8" : e.what();
    error = "cannot write " +
            json(std::string(key)).dump(-1, ' ', false, json::error_handler_t::replace) +
            " into the settings text: " + why;
    return false;
  }
}

}  // namespace engine
